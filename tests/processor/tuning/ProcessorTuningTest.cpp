/*
 * Drives a whole VeskAudioProcessor through a TestHost and checks which frequency each key gets,
 * either from the local scale and keyboard map texts or from an attached MTS master. The local
 * texts travel as properties of the parameter state and are applied by tuningSyncFromState(); a
 * master is picked up by refreshMtsState() or, in the last test, while audio renders. The attached
 * master is state outside the processor, so a scope object detaches it before the next test
 * starts.
 */
#include "platform/MtsEsp.h"
#include "processor/PluginProcessor.h"
#include "support/Measure.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using vesktest::TestHost;

namespace
{
/** A master that tunes every note a quarter tone sharp (channel 0) or flat
    (other channels), answers nonsense for note 10 and filters note 61. */
struct FakeMaster : veskplatform::mts::Master
{
    double noteToFrequency (int note, int channel) const override
    {
        if (note == 10)
            return std::numeric_limits<double>::quiet_NaN();
        // Note 69 gives about 452.9 Hz on channel 0 and about 427.5 Hz on channel 1; a negative
        // channel gets no offset and gives 440 Hz.
        const double cents = channel == 0 ? 50.0 : (channel < 0 ? 0.0 : -50.0);
        return 440.0 * std::pow (2.0, (note - 69 + cents / 100.0) / 12.0);
    }
    bool shouldFilterNote (int note, int) const override { return note == 61; }
};

struct MasterScope
{
    // Passes the master by address, so declare the master before the scope: locals die in reverse
    // order, and the detach then comes while the master still exists.
    explicit MasterScope (const veskplatform::mts::Master& m) { veskplatform::mts::attachMaster (&m); }
    ~MasterScope() { veskplatform::mts::attachMaster (nullptr); }
};

void setTuning (VeskAudioProcessor& p, const juce::String& scl, const juce::String& kbm)
{
    // A ValueTree copy shares its data with the original, so setting properties here changes the
    // processor's own state.
    auto root = p.getParameterState().state;
    root.setProperty ("tuningScl", scl, nullptr);
    root.setProperty ("tuningKbm", kbm, nullptr);
    p.tuningSyncFromState();
}
} // namespace

TEST (ProcessorTuning, MalformedTextsPublishTwelveTetAndRepeatsPublishNothing)
{
    TestHost host;
    auto& p = host.vesk();
    setTuning (p, "s\n3\n100.\n200.\n1200.\n", {});
    EXPECT_FALSE (p.isTuningStandard());
    const int index = p.tuningSlotIndex();
    p.tuningSyncFromState();
    EXPECT_EQ (p.tuningSlotIndex(), index);

    // The name is not part of the table, so a rename shows in tuningName() but publishes no new
    // slot.
    p.getParameterState().state.setProperty ("tuningName", "renamed", nullptr);
    p.tuningSyncFromState();
    EXPECT_EQ (p.tuningSlotIndex(), index);
    EXPECT_EQ (p.tuningName(), "renamed");
    EXPECT_TRUE (p.tuningHasScl());
    EXPECT_FALSE (p.tuningHasKbm());

    // The negative ratio makes the text unreadable, and the fallback must be 12-TET, not the
    // three-note scale set before.
    setTuning (p, "s\n3\n100.\n-3/2\n1200.\n", {});
    EXPECT_TRUE (p.isTuningStandard());
    EXPECT_DOUBLE_EQ (p.noteHz (69), 440.0);
    // Note numbers above 127 get the frequency of note 127.
    EXPECT_DOUBLE_EQ (p.noteHz (200), p.noteHz (127));
}

TEST (ProcessorTuning, NearestNoteFollowsTheTable)
{
    TestHost host;
    auto& p = host.vesk();
    EXPECT_EQ (p.tuningNearestNoteForHz (0.0), 0);
    EXPECT_EQ (p.tuningNearestNoteForHz (440.0), 69);
    EXPECT_EQ (p.tuningNearestNoteForHz (1.0e9), 127);

    setTuning (p, {}, "0\n60\n72\n60\n69\n440\n0\n");
    EXPECT_EQ (p.tuningNearestNoteForHz (100.0), 60); // lowest mapped note
    EXPECT_TRUE (p.tuningFiltersNote (59, 0));
    EXPECT_FALSE (p.tuningFiltersNote (60, 0));

    // Every other key silent, one degree per two keys.
    setTuning (p, "s\n1\n1200.\n", "2\n0\n127\n60\n60\n440\n0\n0\nx\n");
    EXPECT_TRUE (p.tuningFiltersNote (61, 0));
    EXPECT_EQ (p.tuningNearestNoteForHz (440.0), 60); // nearest mapped key in the table
}

TEST (ProcessorTuning, MtsMasterRetunesFiltersAndCanBeIgnored)
{
    TestHost host;
    auto& p = host.vesk();
    FakeMaster master;
    MasterScope scope (master);

    p.refreshMtsState();
    ASSERT_TRUE (p.isMtsActiveForUi());
    EXPECT_NEAR (p.noteHz (69), 440.0 * std::pow (2.0, 0.5 / 12.0), 1e-9); // channel 0 tuning
    EXPECT_DOUBLE_EQ (p.noteHz (10), p.currentTuning().hz[10]);             // NaN answer ignored
    EXPECT_NEAR (p.noteHzOnChannel (69, p.mtsChannelFor (2)), 440.0 * std::pow (2.0, -0.5 / 12.0), 1e-9);
    // MIDI channels count from 1 and the master's from 0, so 16 becomes 15; 0 stays 0 instead of
    // turning negative.
    EXPECT_EQ (p.mtsChannelFor (0), 0);
    EXPECT_EQ (p.mtsChannelFor (16), 15);
    EXPECT_TRUE (p.tuningFiltersNote (61, 0));
    EXPECT_FALSE (p.tuningFiltersNote (60, 0));
    EXPECT_EQ (p.tuningNearestNoteForHz (270.0), 60); // 61 is filtered; 60 is the nearer neighbour

    // The master stays attached from here on; the property alone has to bring the local tuning
    // back.
    p.getParameterState().state.setProperty ("tuningIgnoreMts", true, nullptr);
    p.tuningSyncFromState();
    p.refreshMtsState();
    EXPECT_FALSE (p.isMtsActiveForUi());
    EXPECT_DOUBLE_EQ (p.noteHz (69), 440.0);
    EXPECT_FALSE (p.tuningFiltersNote (61, 0));
}

TEST (ProcessorTuning, AMasterDecidesAloneWhichKeysSound)
{
    // The local map leaves every key outside 60..72 unmapped; the master maps
    // all keys but 61 and tunes channel 1 a quarter tone sharp.
    struct Played
    {
        float level;
        double hz;
    };
    auto play = [] (bool withMaster, int note) {
        TestHost host;
        host.prepare (48000.0, 256);
        setTuning (host.vesk(), {}, "0\n60\n72\n60\n69\n440\n0\n");
        FakeMaster master;
        // Stays empty in runs without a master, and is declared after the master so that it
        // detaches first.
        std::optional<MasterScope> scope;
        if (withMaster)
            scope.emplace (master);
        host.addMidi (juce::MidiMessage::noteOn (1, note, 1.0f), 0);
        const auto out = host.render (60).audio;
        // Measuring starts at sample 4800, 0.1 s in at 48 kHz, to leave out the note's onset.
        return Played { vesktest::measure::rms (out, 0, 4800, 9600),
                        vesktest::measure::fundamentalHz (out, 0, 48000.0, 4800, 9600, 50.0, 2000.0) };
    };

    const auto unmappedWithMaster = play (true, 48);
    EXPECT_GT (unmappedWithMaster.level, 1.0e-3f) << "the master maps the key the local map leaves out";
    // MIDI channel 1 is the master's channel 0, hence sharp: about 134.6 Hz, where plain 12-TET
    // gives 130.8.
    EXPECT_NEAR (unmappedWithMaster.hz, 440.0 * std::pow (2.0, (48 - 69 + 0.5) / 12.0), 0.3);

    EXPECT_LT (play (true, 61).level, 1.0e-6f) << "the master filters a key the local map maps";
    EXPECT_LT (play (false, 48).level, 1.0e-6f) << "without a master the local map decides";
    // Key 61 does sound without the master, which shows that its silence above came from the
    // filter.
    EXPECT_GT (play (false, 61).level, 1.0e-3f);
}
