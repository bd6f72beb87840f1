// Importing an audio file into the patch: the rendered result, the lock
// report, the MOD slots and their memory, the refine source and source
// record, undo as the editor wraps it, and files that cannot be used.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/LoadSample.h"
#include "engine/wavetable/SourceFileHash.h"
#include "processor/PluginProcessor.h"
#include "state/LockGroups.h"
#include "support/ImportSources.h"
#include "support/Measure.h"
#include "support/PresetLoads.h"
#include "support/ProcessorDrive.h"
#include "support/StateTrees.h"
#include "support/TestHost.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

using vesktest::TestHost;
using namespace vesktest::samples;
namespace measure = vesktest::measure;

namespace
{
// Writes synthetic notes with known pitch, tremolo, glide, decay or filter movement to audio
// files, imports them into a plugin hosted in the test, and checks what comes of it. The checks
// read the parameters, modulation slots and source record, or play a key and measure the rendered
// audio. Most tests share one fixture, whose import wrapper also checks that the load-fade gate is
// raised once for a file that is used, not at all for a refused one, and is released either way.
// Locks and slot set-ups must be in place before the import, and the host must be prepared before
// a note is rendered.
constexpr double rate = 48000.0;
constexpr double twoPi = 6.283185307179586;
// Each lock group is an index, and the lock mask holds one bit per index, so a group has to be
// shifted before it goes to setPresetLockMask. The outcome's lockedGroups holds the plain indices
// instead.
constexpr int enginesBit = 1 << vesklocks::engines, modBit = 1 << vesklocks::mod, playBit = 1 << vesklocks::play;

// Takes the note by value, so the caller's samples stay as they were. The gain function gets the
// time in seconds from the first sample, counting any lead-in before the onset.
std::vector<float> scaledBy (std::vector<float> x, const std::function<double (double)>& gainAt)
{
    for (size_t i = 0; i < x.size(); ++i)
        x[i] *= (float) gainAt ((double) i / rate);
    return x;
}

Channels sawNote() { return { saw (220.0, 2.0, rate, 0.5f) }; }

// The gain swings between 2/3 and 4/3 five times a second, a ratio of two or about 6 dB from
// trough to crest. The pitch of 110 Hz is key 45, the key the tremolo test plays.
Channels tremoloNote()
{
    return { scaledBy (adsrNote (110, 3.5, rate, 0.02, 0.1, 1.0f, 3.0, 0.3),
                       [] (double t) { return 1.0 + std::sin (twoPi * 5.0 * t) / 3.0; }) };
}

/** A note that starts a fifth sharp and falls into tune within a tenth of a second. */
Channels glideNote()
{
    // A tenth of a second of silence, 4800 zeros, comes before the note, so its onset is not at
    // the first sample of the file.
    std::vector<float> x ((size_t) (0.1 * rate), 0.0f);
    const double f0 = 220.0;
    double phase = 0.0;
    for (int i = 0; i < (int) (1.5 * rate); ++i)
    {
        const double t = i / rate;
        double v = 0.0;
        // Eight harmonics falling as 1/k. Even at the sharp start the highest is near 2640 Hz, far
        // below half the sample rate, so nothing folds back.
        for (int k = 1; k <= 8; ++k)
            v += std::sin (k * phase) / k;
        x.push_back ((float) (0.5 * v));
        // The phase is summed step by step because the frequency changes: at t = 0 the ratio is
        // 2^(7/12), about 330 Hz, and at 0.05 s some 2.6 semitones are left. Wrapping at a full
        // turn makes no click, since a whole-numbered harmonic of the phase is at the same point
        // after the wrap.
        phase = std::fmod (phase + twoPi * f0 * std::pow (2.0, 7.0 * std::exp (-t / 0.05) / 12.0) / rate, twoPi);
    }
    return { x };
}

// Keeps the outcome beside the success flag, so a test can print the message when the import it
// needed did not go through.
struct Import
{
    bool ok = false;
    VeskAudioProcessor::SampleImportOutcome outcome;
};

// The test framework builds a new fixture for each test, so patch, locks and files do not carry
// over from one to the next. The folder is declared before the host and so outlives it on
// teardown.
class SampleImportTest : public ::testing::Test
{
protected:
    vesktest::TempFolder folder;
    TestHost host;
    VeskAudioProcessor& p() { return host.vesk(); }

    // Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function
    // that returns a file. A failed write therefore fails the test but still hands the file back.
    juce::File write (const juce::String& name, const Channels& channels)
    {
        const auto file = folder.file (name);
        EXPECT_TRUE (writeAudio (file, channels, rate, 32));
        return file;
    }

    // By default the patch is reset before the import; pass false to import over the patch as it
    // stands, which tests need when they prepare slots or curves that have to survive until then.
    Import import (const juce::File& file, bool resetFirst = true, juce::UndoManager* undo = nullptr)
    {
        Import result;
        const auto gate = p().getLoadFade().gateSerial.load();
        result.ok = p().importSample (file, resetFirst, undo, &result.outcome);
        // The gate, once raised, is released on every path.
        EXPECT_EQ (p().getLoadFade().gateReleased.load(), p().getLoadFade().gateSerial.load());
        // A used file moves the serial up by exactly one and a refused one leaves it, so a second
        // raise within one import would fail here as well.
        EXPECT_EQ (p().getLoadFade().gateSerial.load(), result.ok ? gate + 1 : gate);
        return result;
    }

    // The routing depths lie in one flat table, a run of numTargets entries for each slot, so slot
    // 2 begins at 2 * numTargets. This is the depth of one routing, not the slot's own depth knob,
    // which slotPlain reads.
    float depth (int slot, const char* target)
    {
        return p().getModEngine().depth[(size_t) (slot * VeskAudioProcessor::numTargets + vesktest::targetIndex (target))];
    }
    bool active (int slot) { return p().getModEngine().slots[(size_t) slot].active; }
    // Slots count from 0 in the engine but from 1 in the parameter names: slot 1 with the key
    // "sus" reads "lfo2_sus".
    float slotPlain (int slot, const char* key) { return vesktest::plainOf (p(), "lfo" + juce::String (slot + 1) + "_" + key); }

    // The note-on is stamped with the count of samples rendered so far, so the note begins at the
    // start of the returned audio. No note-off is sent, and the key is held to the end of the
    // buffer.
    juce::AudioBuffer<float> playNote (int note, double seconds)
    {
        host.addMidi (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), host.samplesRendered());
        return host.renderSeconds (seconds).audio;
    }
};

// Writes each parameter as text with five decimals, so a tiny rounding difference after a round
// trip does not count as a change. Being a set, it also ignores the order of the children.
std::set<juce::String> paramSet (const juce::ValueTree& state)
{
    std::set<juce::String> s;
    for (const auto& child : state)
        if (child.hasType ("PARAM"))
            s.insert (child["id"].toString() + "=" + juce::String ((double) child["value"], 5));
    return s;
}

// Children other than parameters are compared as whole XML text, their own nested children
// included. Only the order of these outermost children is ignored.
std::set<juce::String> childSet (const juce::ValueTree& state)
{
    std::set<juce::String> s;
    for (const auto& child : state)
        if (! child.hasType ("PARAM"))
            s.insert (child.toXmlString (juce::XmlElement::TextFormat().singleLine()));
    return s;
}

std::set<juce::String> propertySet (const juce::ValueTree& state)
{
    std::set<juce::String> s;
    for (int i = 0; i < state.getNumProperties(); ++i)
        s.insert (state.getPropertyName (i).toString() + "=" + state[state.getPropertyName (i)].toString());
    return s;
}

// Looser than ValueTree's isEquivalentTo, which also wants the children in the same order: undo
// and redo may rebuild the tree in another order and still restore the same patch. Three separate
// sets show in a failure which kind of content differs.
void expectSameState (const juce::ValueTree& a, const juce::ValueTree& b)
{
    EXPECT_EQ (paramSet (a), paramSet (b));
    EXPECT_EQ (childSet (a), childSet (b));
    EXPECT_EQ (propertySet (a), propertySet (b));
}
} // namespace

TEST_F (SampleImportTest, SawImportsAndPlaysA3At220WithItsHarmonics)
{
    const auto file = write ("saw.wav", sawNote());
    // Offline mode is set before prepare, so the processor is already in it when it is prepared.
    host.processor().setNonRealtime (true);
    host.prepare (rate, 256);
    const auto result = import (file);
    ASSERT_TRUE (result.ok) << result.outcome.message;
    EXPECT_TRUE (result.outcome.lockedGroups.empty());
    EXPECT_EQ (result.outcome.message, "");
    EXPECT_FALSE (result.outcome.playSlotsCarried);

    const auto audio = playNote (57, 1.0);
    EXPECT_EQ (measure::nonFiniteCount (audio), 0);
    // The window runs from 0.4 to 0.8 s, past the onset. At 220 Hz it holds 88 whole periods, and
    // whole numbers of periods of the harmonics too, so the tone readings hardly leak into each
    // other.
    const int start = (int) (0.4 * rate), length = (int) (0.4 * rate);
    const double hz = measure::fundamentalHz (audio, 0, rate, start, length, 50.0, 2000.0);
    // The distance from 220 Hz in cents; 5 cents is about 0.6 Hz here.
    EXPECT_NEAR (1200.0 * std::log2 (hz / 220.0), 0.0, 5.0) << hz;

    // The saw's harmonics fall as 1/k: 6 and 9.5 dB below the fundamental.
    const double h1 = measure::toneAmplitude (audio, 0, rate, 220.0, start, length);
    // Stops if the fundamental is missing, since the harmonic levels below are ratios to it and
    // would mean nothing against silence.
    ASSERT_GT (h1, 1.0e-3);
    for (int k : { 2, 3, 4 })
    {
        const double db = 20.0 * std::log10 (measure::toneAmplitude (audio, 0, rate, 220.0 * k, start, length) / h1);
        // The fourth harmonic, for one, should lie near -12 dB and may be read anywhere from -16
        // to -8 dB.
        EXPECT_NEAR (db, -20.0 * std::log10 ((double) k), 4.0) << "harmonic " << k;
    }

    // The refine source holds both cycles of the analysis, and the source record names the file.
    std::vector<float> a (4096), b (4096);
    // The file is analysed a second time, apart from the plugin, and the cycles are compared
    // sample for sample. This holds only while the analysis gives identical output for the same
    // file.
    ASSERT_TRUE (VeskSampleImport::loadSample (file, a.data(), b.data()).ok);
    EXPECT_TRUE (std::equal (a.begin(), a.end(), p().refineSource.cycleA.begin()));
    EXPECT_TRUE (std::equal (b.begin(), b.end(), p().refineSource.cycleB.begin()));
    EXPECT_TRUE (p().refineSource.refineAvailable);
    EXPECT_EQ (p().sourcePath, file.getFullPathName());
    EXPECT_EQ (p().sourceHash, veskHashFileContents (file));
    EXPECT_EQ (p().sourceKind, "sample");
    EXPECT_EQ (p().sourceData, nullptr);
}

TEST_F (SampleImportTest, TremoloFileMovesTheLevelAtFiveHertz)
{
    host.processor().setNonRealtime (true);
    host.prepare (rate, 256);
    const auto result = import (write ("tremolo.wav", tremoloNote()));
    ASSERT_TRUE (result.ok) << result.outcome.message;
    const int slot = p().sampleModSlots[VeskAudioProcessor::tremoloRole];
    // A role that found no slot is remembered as -1. The test has to stop there, because the slot
    // is used as an index below.
    ASSERT_GE (slot, 0);
    EXPECT_TRUE (active (slot));
    EXPECT_FLOAT_EQ (depth (slot, "gain"), 1.0f);

    // Level per 10 ms over a held second; its strongest movement is near 5 Hz.
    const auto audio = playNote (45, 2.0);
    std::vector<double> level;
    const int hop = (int) (0.01 * rate);
    // Leaves out the first half second and the last 0.2 s, so neither the onset nor the end of the
    // buffer counts as movement. Two seconds give 130 level readings.
    for (int s = (int) (0.5 * rate); s + hop <= audio.getNumSamples() - (int) (0.2 * rate); s += hop)
        level.push_back (measure::rms (audio, 0, s, hop));
    // The mean is taken off each reading below; left in, the steady level would leak into the
    // lowest trial frequencies and could outweigh the tremolo.
    double mean = 0.0;
    for (double v : level)
        mean += v / (double) level.size();
    double best = 0.0, bestHz = 0.0;
    // Correlates the level with a sine and cosine at each trial frequency, in steps of 0.25 Hz,
    // and keeps the strongest. The pair makes the result independent of where in its swing the
    // tremolo starts.
    for (double f = 2.0; f <= 15.0; f += 0.25)
    {
        double re = 0.0, im = 0.0;
        for (size_t i = 0; i < level.size(); ++i)
        {
            // The factor 0.01 turns the index into seconds and has to match the hop; with a
            // different hop the found frequency would be scaled by the same ratio.
            re += (level[i] - mean) * std::cos (twoPi * f * (double) i * 0.01);
            im += (level[i] - mean) * std::sin (twoPi * f * (double) i * 0.01);
        }
        if (std::hypot (re, im) > best)
            best = std::hypot (re, im), bestHz = f;
    }
    EXPECT_NEAR (bestHz, 5.0, 0.5) << "depth knob " << slotPlain (slot, "depth") << ", rate " << slotPlain (slot, "rate")
                                   << ", level " << mean;
}

TEST (SampleImportLevel, ResonantFilterSweepHoldsAtTheLevelOfItsOpenFilter)
{
    // A saw under a resonant 24 dB low-pass that opens from the fundamental
    // to 2 kHz and holds there, against the same saw through the same filter
    // held at 2 kHz throughout: the two holds sound alike, so each render
    // holds at the same level against its source. The ring at the opening
    // is the filter's, not a fall of the note's level.
    const vesktest::TempFolder folder;
    const double hz = 110.0;
    // Each file gets its own host, so the second render inherits nothing from the first. The
    // result is the render's level relative to its own source in dB, which takes out any
    // difference in loudness between the two files.
    const auto heldOverSource = [&folder] (const char* name, const std::vector<float>& x) {
        const auto file = folder.file (name);
        EXPECT_TRUE (writeAudio (file, { x }, rate, 32));
        TestHost host;
        host.processor().setNonRealtime (true);
        host.prepare (rate, 256);
        EXPECT_TRUE (host.vesk().importSample (file, true, nullptr, nullptr));
        host.renderSeconds (0.25);
        host.addMidi (juce::MidiMessage::noteOn (1, 45, (juce::uint8) 100), host.samplesRendered());
        const auto audio = host.renderSeconds (1.9).audio;
        EXPECT_EQ (measure::nonFiniteCount (audio), 0);
        // The window from 1.5 to 1.8 s lies after the opening ends at 1.4 s and before the source
        // ends at 2.2 s. Source and render are both read from the note's start, so one window
        // serves both.
        const int start = (int) (1.5 * rate), length = (int) (0.3 * rate);
        juce::AudioBuffer<float> source (1, (int) x.size());
        source.copyFrom (0, 0, x.data(), (int) x.size());
        return 20.0 * std::log10 (measure::rms (audio, 0, start, length) / measure::rms (source, 0, start, length));
    };
    // The cutoff rises by equal ratios in equal times: 110 Hz at the start, about 469 Hz at 0.7 s,
    // 2000 Hz at 1.4 s. The min holds it there for the rest of the note.
    const auto opening = [hz] (double t) { return hz * std::pow (2000.0 / hz, std::min (t, 1.4) / 1.4); };
    const double swept = heldOverSource ("sweep.wav", sweepFilter (saw (hz, 2.2, rate), rate, 0, true, opening, 2.0));
    const double open = heldOverSource ("open.wav", sweepFilter (saw (hz, 2.2, rate), rate, 0, true,
                                                                 [] (double) { return 2000.0; }, 2.0));
    EXPECT_NEAR (swept, open, 3.0) << "swept " << swept << " dB, open " << open << " dB";
}

TEST_F (SampleImportTest, ModalStrikeSwitchesFilterTwoToTheResonator)
{
    const auto result = import (write ("strike.wav", { modalStrike() }));
    ASSERT_TRUE (result.ok) << result.outcome.message;
    EXPECT_TRUE (p().filter2ActiveInState());
    EXPECT_FLOAT_EQ (vesktest::plainOf (p(), "f2_filttype"), 9.0f);
    // A property that is absent also converts to false, so this passes whether the bypass was
    // cleared or never written.
    EXPECT_FALSE ((bool) p().getParameterState().state["filter2Bypass"]);
}

TEST_F (SampleImportTest, EnginesLockedKeepsEnginesDrawnCyclesAndSource)
{
    // The first import gives the engines a source and cycles of their own. The second file is a
    // different sound, so an engine section that was overwritten would show.
    ASSERT_TRUE (import (write ("first.wav", tremoloNote())).ok);
    const auto refine = p().refineSource.cycleA;
    const auto path = p().sourcePath;
    const float bright = vesktest::plainOf (p(), "bright");
    const auto drawn = p().drawnCycles;

    p().setPresetLockMask (enginesBit);
    const auto result = import (write ("saw.wav", sawNote()));
    // A lock does not make the import fail: the other sections are still imported and the message
    // names what was left alone.
    ASSERT_TRUE (result.ok);
    EXPECT_EQ (result.outcome.message, "Locked sections not changed: ENGINES");
    EXPECT_EQ (result.outcome.lockedGroups, (std::vector<int> { vesklocks::engines }));
    EXPECT_EQ (vesktest::plainOf (p(), "bright"), bright);
    EXPECT_EQ (p().refineSource.cycleA, refine);
    EXPECT_EQ (p().sourcePath, path);
    EXPECT_EQ (p().drawnCycles, drawn);
}

TEST_F (SampleImportTest, TheMasterGainTakesBackWhatAFiltersDividedOutTopCostsOnceAndAMasterLockKeepsIt)
{
    // A saw under a low-pass that opens slowly, read with the filter
    // divided out: the drawn cycle's top comes back lifted, far over its
    // power, and the gain plays the note as loud as the wave heard.
    const auto note = vesktest::sources::familyNoteAt ("bowed brightening", "bowed brightening 46", 46, 0.0);
    // This note is made at the rate of the shared sources, so it is written with that rate and not
    // through the fixture's write.
    const auto file = folder.file ("brightening.wav");
    ASSERT_TRUE (writeAudio (file, note.channels, vesktest::sources::sourceRate, 32));
    const float fresh = vesktest::plainOf (p(), "gain");
    ASSERT_TRUE (import (file).ok);
    const float raised = vesktest::plainOf (p(), "gain");
    EXPECT_GE (raised - fresh, 6.0f);
    // The import runs over the patch whose gain is already raised. A gain added to the current
    // value would climb by the same step again, at least 6 more.
    ASSERT_TRUE (import (file, false).ok) << "a second read of the file over the patch";
    EXPECT_FLOAT_EQ (vesktest::plainOf (p(), "gain"), raised) << "the gain is set, not stepped";

    // A value neither import would set, so finding it afterwards shows that both the reset and the
    // gain correction left the locked section alone.
    vesktest::setPlain (p(), "gain", -20.0f);
    p().setPresetLockMask (1 << vesklocks::master);
    const auto locked = import (file);
    ASSERT_TRUE (locked.ok);
    EXPECT_EQ (locked.outcome.message, "Locked sections not changed: MASTER");
    EXPECT_FLOAT_EQ (vesktest::plainOf (p(), "gain"), -20.0f);

    p().setPresetLockMask (0);
    // With the lock off, the import has to bring the gain back from -20 to the fresh value, not
    // merely leave it where it was.
    ASSERT_TRUE (import (write ("saw.wav", sawNote())).ok);
    EXPECT_FLOAT_EQ (vesktest::plainOf (p(), "gain"), fresh) << "a cycle read through no filter plays at a fresh patch's gain";
}

TEST_F (SampleImportTest, ModLockedTouchesNoSlotAndKeepsTheMemory)
{
    ASSERT_TRUE (import (write ("tremolo.wav", tremoloNote())).ok);
    // Copied by value before the second import, so the comparison is with the memory as it was,
    // not with itself.
    const auto memory = p().sampleModSlots;
    const int slot = memory[VeskAudioProcessor::tremoloRole];
    ASSERT_GE (slot, 0);

    p().setPresetLockMask (modBit);
    // ValueTree objects are handles onto shared data, so a deep copy is taken; otherwise a change
    // made by the import could show up on both sides of the comparison.
    const auto routings = p().captureFullState().getChildWithName ("modRoutings").createCopy();
    const auto result = import (write ("tremolo2.wav", tremoloNote()));
    ASSERT_TRUE (result.ok);
    EXPECT_EQ (result.outcome.message, "Locked sections not changed: MOD");
    EXPECT_EQ (p().sampleModSlots, memory);
    EXPECT_TRUE (active (slot));
    EXPECT_TRUE (p().captureFullState().getChildWithName ("modRoutings").isEquivalentTo (routings));
}

TEST_F (SampleImportTest, ASecondImportReplacesTheSlotsOfTheFirst)
{
    const auto file = write ("tremolo.wav", tremoloNote());
    ASSERT_TRUE (import (file).ok);
    const int first = p().sampleModSlots[VeskAudioProcessor::tremoloRole];
    ASSERT_GE (first, 0);

    // Kept patch (re-analyse): the remembered slot is cleared, then the first free slot set up again.
    ASSERT_TRUE (import (file, false, &p().getUndoManager()).ok);
    // Getting the same slot again depends on the clearing coming first: were the old slot still
    // on, the set-up would have to take a later one.
    EXPECT_EQ (p().sampleModSlots[VeskAudioProcessor::tremoloRole], first);
    // Counts over all twelve slots, because a tremolo left behind in another slot would play on
    // top of the new one without showing in the memory.
    int slotsOn = 0;
    for (int s = 0; s < 12; ++s)
        slotsOn += depth (s, "gain") != 0.0f ? 1 : 0;
    EXPECT_EQ (slotsOn, 1) << "no second tremolo slot";
}

TEST_F (SampleImportTest, WithAnUndoManagerTheChosenSlotIsResetFirst)
{
    const auto file = write ("tremolo.wav", tremoloNote());
    // A free slot left with settings of an earlier use: the re-analyse resets it before the set-up.
    vesktest::setPlain (p(), "lfo2_syncon", 1.0f);
    // These names belong to slot 1 counted from 0, the one the import will choose. The patch is
    // not reset here, so only the reset of the chosen slot can clear them.
    vesktest::setPlain (p(), "lfo2_sus", 0.3f);
    ASSERT_TRUE (import (file, false, &p().getUndoManager()).ok);
    const int slot = p().sampleModSlots[VeskAudioProcessor::tremoloRole];
    ASSERT_EQ (slot, 1) << "slot 1 is on in a fresh patch";
    EXPECT_FLOAT_EQ (slotPlain (slot, "syncon"), 0.0f);
    EXPECT_TRUE (vesktest::atDefault (p(), "lfo2_sus"));
}

TEST_F (SampleImportTest, AllTwelveSlotsBusyImportsNoModulation)
{
    for (int s = 0; s < 12; ++s)
        p().setLfoActive (s, true, nullptr);
    // The patch is kept, since a reset would put the slots back to their defaults and free some of
    // them. Finding no slot is no failure: the import succeeds and the tremolo's role stays at -1.
    const auto result = import (write ("tremolo.wav", tremoloNote()), false);
    ASSERT_TRUE (result.ok);
    EXPECT_EQ (p().sampleModSlots[VeskAudioProcessor::tremoloRole], -1);
    for (int s = 0; s < 12; ++s)
        EXPECT_EQ (depth (s, "gain"), 0.0f);
}

TEST_F (SampleImportTest, AFallInTwoRatesRingsOnOnTheAmpsSustainOrElseOnOneDecay)
{
    // A held note falling fast onto a slow ring: with a slot free the amp's
    // sustain falls away on an envelope under the fast decay; with MOD locked
    // or every slot busy the amp plays its one decay instead, never the fast
    // decay onto a sustain of nothing, which would die away within the hold.
    // (With MOD locked the stage curves, which belong to MOD, stay the
    // player's, so the one decay is played on them and its level is not
    // the note's.)
    const auto note = vesktest::sources::twoRateNote ({ "two rates", 52, 10.0, 0.12, 8.0, 0.0, 1.0, 1.0 });
    const auto file = write ("two rates.wav", note.channels);
    // Compares 50 ms at the start with 50 ms beginning 0.9 s later. The floor keeps the logarithm
    // finite: a note of level 0.1 that has died away wholly reads -160 dB, not minus infinity.
    const auto dropDb = [] (const juce::AudioBuffer<float>& audio, int start) {
        const double top = measure::rms (audio, 0, start, (int) (0.05 * rate));
        const double late = measure::rms (audio, 0, start + (int) (0.9 * rate), (int) (0.05 * rate));
        return 20.0 * std::log10 (std::max (late, 1.0e-9) / std::max (top, 1.0e-9));
    };
    juce::AudioBuffer<float> source (1, (int) note.channels.front().size());
    source.copyFrom (0, 0, note.channels.front().data(), source.getNumSamples());
    // The source has its strike at its onset, while the render below starts with the note, hence
    // the different starting points for the same measurement.
    const double sourceDrop = dropDb (source, (int) std::lround (note.onset * rate));

    // The last two flags are expectations, not settings: sustainSlot says whether a slot should
    // move the amp's sustain, and playsTheFall whether the rendered drop can be held against the
    // source's.
    struct Case
    {
        const char* name;
        int lockMask;
        bool slotsBusy, sustainSlot, playsTheFall;
    };
    for (const auto& c : { Case { "a slot free", 0, false, true, true }, Case { "MOD locked", modBit, false, false, false },
                           Case { "every slot busy", 0, true, false, true } })
    {
        TestHost h;
        auto& v = h.vesk();
        h.processor().setNonRealtime (true);
        h.prepare (rate, 256);
        v.setPresetLockMask (c.lockMask);
        // The flag stands in the loop's condition, so the loop does not run at all in the cases
        // that leave the slots free.
        for (int s = 0; s < 12 && c.slotsBusy; ++s)
            v.setLfoActive (s, true, nullptr);
        VeskAudioProcessor::SampleImportOutcome outcome;
        // The patch is reset except where the slots were made busy by hand, which a reset would
        // undo.
        ASSERT_TRUE (v.importSample (file, ! c.slotsBusy, nullptr, &outcome)) << c.name << ": " << outcome.message;
        int routed = 0;
        for (int s = 0; s < 12; ++s)
            routed += v.getModEngine().depth[(size_t) (s * VeskAudioProcessor::numTargets + vesktest::targetIndex ("asustain"))] != 0.0f;
        EXPECT_EQ (routed, c.sustainSlot ? 1 : 0) << c.name << ": slots moving the amp's sustain";
        EXPECT_EQ (v.sampleModSlots[VeskAudioProcessor::sustainFallRole] >= 0, c.sustainSlot) << c.name;

        h.renderSeconds (0.25);
        h.addMidi (juce::MidiMessage::noteOn (1, 52, (juce::uint8) 100), h.samplesRendered());
        // One second is just enough: the later level window ends 0.95 s after the strike.
        const auto audio = h.renderSeconds (1.0).audio;
        EXPECT_EQ (measure::nonFiniteCount (audio), 0) << c.name;
        if (c.playsTheFall)
            EXPECT_NEAR (dropDb (audio, 0), sourceDrop, 2.0) << c.name << ": dB from the strike to 0.9 s in";
    }
}

TEST_F (SampleImportTest, PitchGlideTakesAnEnvelopeSlotAtItsDepth)
{
    const auto result = import (write ("glide.wav", glideNote()));
    ASSERT_TRUE (result.ok);
    std::array<float, 4096> a {}, b {};
    // The expected depth comes from a separate analysis of the same file, so the test checks how
    // the reading is put into the patch, not how exact the reading is.
    const auto info = VeskSampleImport::loadSample (folder.file ("glide.wav"), a.data(), b.data());
    ASSERT_TRUE (info.pitchEnvValid);
    const int slot = p().sampleModSlots[VeskAudioProcessor::pitchEnvRole];
    ASSERT_GE (slot, 0);
    EXPECT_EQ (p().sampleModSlots[VeskAudioProcessor::pitchEnv2Role], -1) << "one slot reaches 96 semitones";
    EXPECT_EQ (p().getModEngine().slots[(size_t) slot].source.get(), tarvol::SourceType::env);
    const float range = p().targetSpan (vesktest::targetIndex ("pitch"));
    // The amount is in cents and the knob covers twice the target's span in semitones. With a span
    // of 48, a glide of 700 cents needs 7 / 96, about 0.073.
    EXPECT_NEAR (slotPlain (slot, "depth"), std::abs (info.pitchEnvAmount / 100.0f) / (2.0f * range), 1.0e-3f);
    // The knob holds only the size of the glide; its direction is the sign of the routing, so a
    // glide from below the note gives -1.
    EXPECT_EQ (depth (slot, "pitch"), info.pitchEnvAmount < 0.0f ? -1.0f : 1.0f);
    // With no sustain the envelope ends at zero and leaves the held note at its own pitch.
    EXPECT_FLOAT_EQ (slotPlain (slot, "sus"), 0.0f);
}

TEST_F (SampleImportTest, PlayLockedKeepsThePlayFedSlots)
{
    // Slots 1..11 busy, slot 3 fed by the pattern player; a fresh import with PLAY locked carries it.
    p().setLfoActive (3, true, nullptr);
    p().setLfoSource (3, tarvol::SourceType::play);
    p().setRouting (3, vesktest::targetIndex ("cutoff"), 0.5f);
    p().setPresetLockMask (playBit);
    const auto result = import (write ("tremolo.wav", tremoloNote()));
    ASSERT_TRUE (result.ok);
    EXPECT_TRUE (result.outcome.playSlotsCarried);
    EXPECT_TRUE (result.outcome.playSlotsCapture.isValid());
    EXPECT_TRUE (result.outcome.droppedPlaySlots.empty());
    int playSlots = 0;
    // Looks through all slots for the pattern player as source, since a carried slot need not come
    // back at the index it had.
    for (int s = 0; s < 12; ++s)
        if (active (s) && p().getModEngine().slots[(size_t) s].source.get() == tarvol::SourceType::play)
        {
            ++playSlots;
            EXPECT_FLOAT_EQ (depth (s, "cutoff"), 0.5f);
        }
    EXPECT_EQ (playSlots, 1);
}

TEST_F (SampleImportTest, UndoOfTheEditorsStepRestoresThePatchAndRedoTheImport)
{
    // An edit made before the import, so undo has to bring back the patch as the player left it
    // and not just a default one.
    vesktest::setPlain (p(), "bright", 0.9f);
    const auto file = write ("tremolo.wav", tremoloNote());
    const auto before = p().captureFullState();
    const auto beforeId = p().captureLoadIdentity ({}, {});
    Import result;
    // The assignment inside the assertion is meant: it stores the result and tests it. No undo
    // manager is passed, because the step is built by hand from the states captured before and
    // after.
    ASSERT_TRUE (result.ok = p().importSample (file, true, nullptr, &result.outcome));
    const auto after = p().captureFullState();
    p().commitLoadUndo ("Load Sample: tremolo", before, after, beforeId, p().captureLoadIdentity ({}, {}));
    // Without a real difference between the two states, the undo and redo checks below would pass
    // even if neither did anything.
    ASSERT_FALSE (before.isEquivalentTo (after));

    ASSERT_TRUE (p().getUndoManager().undo());
    expectSameState (p().captureFullState(), before);
    // The source kind is a member of the processor and is read there directly, besides the
    // comparison of the trees.
    EXPECT_EQ (p().sourceKind, "");
    ASSERT_TRUE (p().getUndoManager().redo());
    expectSameState (p().captureFullState(), after);
    EXPECT_EQ (p().sourceKind, "sample");
}

TEST_F (SampleImportTest, UnusableFilesChangeNothingAndSayWhy)
{
    vesktest::setPlain (p(), "bright", 0.9f);
    const auto stateBefore = host.saveState();
    const auto gate = p().getLoadFade().gateSerial.load();

    auto shortNote = saw (220.0, 0.1, rate);
    shortNote.resize (2047); // one sample short of a cycle
    // The list fixes the order the indices below rely on: the first file is never created, the
    // next three are filled in by hand, and the last is written here.
    std::vector<juce::File> files { folder.file ("missing.wav"), folder.file ("empty.wav"), folder.file ("text.wav"),
                                    folder.file ("cut.wav"), write ("short.wav", { shortNote }) };
    ASSERT_TRUE (files[1].create().wasOk());
    ASSERT_TRUE (files[2].replaceWithText ("just some text, not audio at all"));
    {
        const auto good = write ("good.wav", sawNote());
        juce::MemoryBlock bytes;
        ASSERT_TRUE (good.loadFileAsData (bytes));
        // Keeps only the first 30 bytes of a good file, less than the 44 of a plain WAV header, so
        // the file starts like audio but breaks off before any sample.
        ASSERT_TRUE (files[3].replaceWithData (bytes.getData(), 30));
    }
    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        const auto result = import (file);
        EXPECT_FALSE (result.ok);
        EXPECT_TRUE (result.outcome.message.isNotEmpty());
        EXPECT_FALSE (result.outcome.playSlotsCarried);
        EXPECT_TRUE (result.outcome.lockedGroups.empty());
    }
    // Read once after the loop, so it covers all the refused files together, as does the
    // comparison of the saved state.
    EXPECT_EQ (p().getLoadFade().gateSerial.load(), gate) << "no gate raised for a file that is not used";
    EXPECT_EQ (host.saveState(), stateBefore);
}

TEST_F (SampleImportTest, SoundlessFilesAreRefusedAndHugeSamplesAreBounded)
{
    vesktest::setPlain (p(), "bright", 0.9f);
    const auto second = (size_t) rate;
    auto spiky = saw (220.0, 1.0, rate, 0.5f);
    // Twelve spikes, alternating between 1e30 and infinity: index 1000 gives 0 and so 1e30, index
    // 5000 gives 1 and so infinity. The finite ones matter too, since their square is beyond the
    // range of a float.
    for (size_t i = 1000; i < spiky.size(); i += 4000)
        spiky[i] = (i / 4000) % 2 == 0 ? 1.0e30f : std::numeric_limits<float>::infinity();

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes; // raw file; empty: the channels below are written
        Channels channels;
        const char* reason;      // words of the refusal; null: imported
    };
    std::vector<Case> cases;
    cases.push_back ({ "silent.wav", {}, { std::vector<float> (second, 0.0f) }, "only silence or a constant level" });
    cases.push_back ({ "dc.wav", {}, { std::vector<float> (second, 0.5f) }, "only silence or a constant level" });
    cases.push_back ({ "nan.wav", {}, { std::vector<float> (second, std::numeric_limits<float>::quiet_NaN()) },
                       "only silence or a constant level" });
    cases.push_back ({ "channels.wav", withTone (wavHeader (65535, 44100, 0x7ffffff0, 0x7ffffff8), 4096), {},
                       "The file has 65535 channels; at most 64 can be analysed." });
    cases.push_back ({ "spikes.wav", {}, { spiky }, nullptr });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.file (c.name);
        if (c.bytes.isEmpty())
            ASSERT_TRUE (writeAudio (file, c.channels, rate, 32));
        else
            ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        // Taken afresh for each file, so a refusal is measured against the patch just before it,
        // whatever earlier files did.
        const auto stateBefore = host.saveState();
        const auto result = import (file);
        if (c.reason != nullptr)
        {
            EXPECT_FALSE (result.ok);
            EXPECT_TRUE (result.outcome.message.contains (c.reason)) << result.outcome.message;
            EXPECT_TRUE (host.saveState() == stateBefore) << "a refused file leaves the patch as it was";
            continue;
        }
        ASSERT_TRUE (result.ok) << result.outcome.message;
        // One value that is not finite, in a parameter or a cycle, could spread through the
        // rendering, so the patch is checked before it is played.
        for (auto* param : p().getParameters())
            EXPECT_TRUE (std::isfinite (param->getValue()));
        for (const auto& cycle : p().drawnCycles)
            for (float v : cycle)
                ASSERT_TRUE (std::isfinite (v));
        for (float v : p().refineSource.cycleA)
            ASSERT_TRUE (std::isfinite (v));
        host.prepare (rate, 256);
        const auto audio = playNote (57, 1.0);
        EXPECT_EQ (measure::nonFiniteCount (audio), 0);
        // Silence would pass the check for finite samples, so the note must also be heard, between
        // 0.2 and 0.4 s.
        EXPECT_GT (measure::rms (audio, 0, (int) (0.2 * rate), (int) (0.2 * rate)), 1.0e-3);
    }
}

TEST_F (SampleImportTest, StereoFileWithEqualChannelsIsCentred)
{
    const auto note = saw (220.0, 2.0, rate, 0.5f);
    // A caller that asks for no report still gets the import.
    ASSERT_TRUE (p().importSample (write ("stereo.wav", { note, note }), true, nullptr, nullptr));
    EXPECT_EQ (vesktest::plainOf (p(), "pan"), 0.5f);
    EXPECT_EQ (vesktest::plainOf (p(), "pan_b"), 0.5f);
}

TEST_F (SampleImportTest, CycleNoEngineReproducesIsPlayedDrawnOnBothEngines)
{
    // Sixteen harmonics with every fourth one 24 dB above the rest: no timbre setting comes near.
    std::vector<std::pair<double, double>> sines;
    // Harmonics 4, 8, 12 and 16 get 0.3 and the others 0.02, a ratio of 15 or about 23.5 dB.
    for (int k = 1; k <= 16; ++k)
        sines.emplace_back (k * 220.0, k % 4 == 0 ? 0.3 : 0.02);
    const auto file = write ("drawn.wav", { partials (sines, 2.0, rate) });
    const int drawnBefore = p().drawnVersion.load();
    ASSERT_TRUE (import (file).ok);

    EXPECT_EQ (vesktest::plainOf (p(), "shape"), 7.0f);
    EXPECT_EQ (vesktest::plainOf (p(), "shape_b"), 7.0f);
    EXPECT_EQ (p().drawnCycles[0], p().drawnCycles[2]) << "engine B copies engine A's cycle";
    // The analysis cycle's first period, turned to the phase the note starts at.
    const auto& drawnA = p().drawnCycles[0];
    const int period = (int) drawnA.size();
    bool turned = false;
    // Tries every rotation of the cycle until one matches exactly, each attempt stopping at its
    // first wrong sample. Exact equality is wanted: the cycle may be turned but not resampled or
    // rescaled.
    for (int shift = 0; shift < period && ! turned; ++shift)
    {
        turned = true;
        for (int i = 0; i < period && turned; ++i)
            turned = drawnA[(size_t) i] == p().refineSource.cycleA[(size_t) ((i + shift) % period)];
    }
    EXPECT_TRUE (turned) << "the first period of the analysis cycle";
    // The version has to move along with the cycles, so that a change can be told without
    // comparing them.
    EXPECT_GT (p().drawnVersion.load(), drawnBefore);

    // One drawn-cycle tree holding that cycle, so it survives a save.
    const auto drawn = p().getParameterState().state.getChildWithName ("VeskDrawnCycles");
    ASSERT_TRUE (drawn.isValid());
    int trees = 0;
    // Looking a child up by name gives only the first match, so the children are counted to catch
    // a second tree left by an earlier write.
    for (const auto& child : p().getParameterState().state)
        trees += child.hasType ("VeskDrawnCycles") ? 1 : 0;
    EXPECT_EQ (trees, 1);
}

TEST_F (SampleImportTest, PlayFedSlotsThatFindNoRoomAreListed)
{
    // Twelve PLAY-fed slots; the default patch keeps its first slot, so one captured slot has no room.
    for (int s = 0; s < 12; ++s)
    {
        p().setLfoActive (s, true, nullptr);
        p().setLfoSource (s, tarvol::SourceType::play);
        p().setRouting (s, vesktest::targetIndex ("cutoff"), 0.25f);
    }
    p().setPresetLockMask (playBit);
    const auto result = import (write ("saw.wav", sawNote()));
    ASSERT_TRUE (result.ok);
    EXPECT_TRUE (result.outcome.playSlotsCarried);
    // Twelve slots were captured and eleven are free after the reset, so exactly one is left over.
    // The import still succeeds and reports it.
    EXPECT_EQ (result.outcome.droppedPlaySlots.size(), 1u);
}

TEST_F (SampleImportTest, AResonantSweepRunsFilterTwoInSeriesWithFilterOnesStageCurvesWhateverWasLocked)
{
    // Filter 2 plays filter 1's second section: in series whatever its
    // routing was left at, and with filter 1's stage curves as they stand
    // after the import (fitted, or the player's own where MOD is locked).
    const auto file = write ("sweep.wav", vesktest::sources::familyNote ("filter sweep").channels);
    for (const int lockMask : { 0, modBit })
    {
        SCOPED_TRACE (lockMask == 0 ? "nothing locked" : "MOD locked");
        // Lifts the lock left by the previous pass, so both passes prepare the patch under the
        // same conditions.
        p().setPresetLockMask (0);
        vesktest::setPlain (p(), "filt2route", 1.0f); // PARALLEL, filter 2 off
        p().filterShape.types[0] = 4;
        // A recognisable curve stands in for the player's own. The import below keeps the patch,
        // so the curve is still there when the import decides whether to fit a new one.
        p().filterShape.bends[0] = 0.5f;
        p().setPresetLockMask (lockMask);
        ASSERT_TRUE (import (file, false).ok);
        EXPECT_TRUE (p().filter2ActiveInState());
        EXPECT_EQ (vesktest::plainOf (p(), "filt2route"), 0.0f) << "SERIAL";
        // Filter 2 is compared with filter 1 as it is now, not with fixed values, because the
        // curves differ between the two passes.
        for (size_t k = 0; k < 3; ++k)
        {
            EXPECT_EQ (p().filter2Shape.types[k].get(), p().filterShape.types[k].get()) << k;
            EXPECT_EQ (p().filter2Shape.bends[k].get(), p().filterShape.bends[k].get()) << k;
        }
        // The loop above would also pass if both filters had been given a fitted curve, so under
        // the lock filter 1 is checked against the type set before the import.
        if (lockMask != 0)
            EXPECT_EQ (p().filterShape.types[0].get(), 4) << "the player's curve stays under a MOD lock";
    }
}
