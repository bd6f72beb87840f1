// The panel's poll feeding the POST displays from audio rendered through the
// processor: the EQ analyser's spectra, taken at most every 50 ms from the
// newest 2048 samples of both EQ taps.
#include "PostWindow.h"
#include "support/ui/ManualClock.h"

#include <gtest/gtest.h>

using vesktest::ui::ManualClock;
using vesktest::ui::PostWindow;

namespace
{
using namespace vesktest::ui::post;

/** The POST window with the EQ running and its page shown. */
struct EqAnalyserRig : PostWindow
{
    EqAnalyserRig()
    {
        processor().setPostBypass (1, false, nullptr);
        focus (eq);
    }

    /** Lets 50 ms pass and runs one poll. */
    void analyseOnce()
    {
        clock.advance (50);
        tick();
    }

    VeskPostEqDisplay& display() { return panel().postEqDisplay; }

    ManualClock clock;
};

template <typename Spectrum>
void expectEveryBin (const Spectrum& spectrum, float db)
{
    for (size_t k = 0; k < spectrum.size(); ++k)
        ASSERT_FLOAT_EQ (spectrum[k], db) << "bin " << k;
}
} // namespace

TEST (PostPoll, NoSpectrumUntilBothEqTapsHold2048SamplesAndSilenceReadsMinus114)
{
    EqAnalyserRig rig;
    ASSERT_TRUE (rig.processor().eqTapEnabled.load());
    rig.host.render (7); // 1792 samples through the EQ
    rig.analyseOnce();
    EXPECT_FALSE (rig.display().spectrumValid);

    rig.host.render (1); // 2048
    rig.tick();          // within 50 ms of the last look: nothing yet
    EXPECT_FALSE (rig.display().spectrumValid);
    rig.analyseOnce();
    ASSERT_TRUE (rig.display().spectrumValid);
    expectEveryBin (rig.display().spectrumIn, -114.0f);
    expectEveryBin (rig.display().spectrumOut, -114.0f);
}

TEST (PostPoll, FirstAnalysisIsStoredAsItIsAndLaterOnesAverageByHalves)
{
    EqAnalyserRig rig;
    auto& display = rig.display();
    rig.host.render (10);
    rig.analyseOnce();
    ASSERT_TRUE (display.spectrumValid);
    expectEveryBin (display.spectrumIn, -114.0f); // not halfway to the zeros it started from

    // A note: averaged with the silence before it.
    rig.host.addMidi (juce::MidiMessage::noteOn (1, 69, 1.0f), rig.host.samplesRendered());
    rig.host.renderSeconds (0.3);
    rig.analyseOnce();
    const auto withNote = display.spectrumIn;
    const auto loudest = *std::max_element (withNote.begin(), withNote.end());
    EXPECT_GT (loudest, -100.0f);
    EXPECT_LT (loudest, (-114.0f + 6.0f) * 0.5f + 1.0f); // half of at most a full-scale bin above the floor

    // Silence again: halfway from there to the floor, bin by bin.
    rig.host.addMidi (juce::MidiMessage::noteOff (1, 69), rig.host.samplesRendered());
    rig.host.renderSeconds (3.0);
    rig.analyseOnce();
    for (size_t k = 0; k < withNote.size(); ++k)
        ASSERT_NEAR (display.spectrumIn[k], (withNote[k] - 114.0f) * 0.5f, 1.0e-4f) << "bin " << k;

    // Leaving the EQ page forgets the spectra: the next first analysis is stored as it is.
    rig.focus (comp);
    EXPECT_FALSE (display.analyserLive);
    EXPECT_FALSE (rig.processor().eqTapEnabled.load());
    EXPECT_FALSE (display.spectrumValid);
    rig.focus (eq);
    rig.analyseOnce();
    expectEveryBin (display.spectrumIn, -114.0f);
    expectEveryBin (display.spectrumOut, -114.0f);
}
