// Tap tempo in the stand-alone header: the TAP button clicked through the
// window at times the test sets, the tempo read back from the processor, the
// tempo field and the settings.
#include "HeaderRig.h"
#include "support/ui/ManualClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace vesktest::ui;

// A row with n gaps makes n + 1 taps, and bpm is the tempo expected after the last of them, not
// after each one.
struct Case
{
    const char* what;
    std::vector<juce::uint32> gapsMs; // before each tap after the first
    double bpm;
};
} // namespace

TEST (TapTempo, TappedBeatsSetTheStandaloneTempo)
{
    // A gap of g ms means 60000 / g BPM, so 500 ms gives 120. In the bounce row the taps fall at
    // 0, 40 and 500 ms; with the second ignored, the interval is 500. After the long pause only
    // the 400 ms gap counts, which gives 150. Four gaps of 500 and one of 900 would average 580
    // ms, about 103 BPM, if the stray one were kept. Gaps of 100 ms would mean 600 BPM, hence the
    // stop at 300.
    const Case cases[] = {
        { "ten taps half a second apart", { 500, 500, 500, 500, 500, 500, 500, 500, 500 }, 120.0 },
        { "a bounce 40 ms after a tap is ignored", { 40, 460 }, 120.0 },
        { "a pause above 2 s starts a new measurement", { 500, 2500, 400 }, 150.0 },
        { "one stray interval among five is left out", { 500, 500, 500, 500, 900 }, 120.0 },
        { "up to three intervals give their mean", { 400, 600 }, 120.0 },
        { "fast tapping stops at 300", { 100, 100, 100, 100 }, 300.0 },
    };
    for (const auto& c : cases)
    {
        HeaderOnDesktop rig (juce::AudioProcessor::wrapperType_Standalone);
        // No row expects 90, so a tempo the taps left untouched fails the checks below.
        rig.processor().setStandaloneTempo (90.0);
        auto& panel = rig.openHeader();
        ManualClock clock;
        rig.click (panel.tapButton);
        for (auto gap : c.gapsMs)
        {
            clock.advance (gap);
            rig.click (panel.tapButton);
        }
        EXPECT_NEAR (rig.processor().getStandaloneTempo(), c.bpm, 1.0e-9) << c.what;
        EXPECT_NEAR (panel.bpmField.tempo, c.bpm, 1.0e-9) << c.what;
        // The fallback of 0.0 makes a setting that was never written fail here.
        EXPECT_NEAR (rig.processor().settings().getDouble ("standaloneTempo", 0.0), c.bpm, 1.0e-9) << c.what;
    }
}

TEST (TapTempo, OneTapAloneOrAfterARestartSetsNoTempo)
{
    HeaderOnDesktop rig (juce::AudioProcessor::wrapperType_Standalone);
    rig.processor().setStandaloneTempo (90.0);
    auto& panel = rig.openHeader();
    ManualClock clock;
    rig.click (panel.tapButton);
    EXPECT_DOUBLE_EQ (rig.processor().getStandaloneTempo(), 90.0);

    clock.advance (500);
    rig.click (panel.tapButton);
    ASSERT_DOUBLE_EQ (rig.processor().getStandaloneTempo(), 120.0);
    // Measured as a beat, 2500 ms would give 24 BPM. The pause makes this tap a first tap instead,
    // so 120 stays.
    clock.advance (2500);
    rig.click (panel.tapButton);
    EXPECT_DOUBLE_EQ (rig.processor().getStandaloneTempo(), 120.0);
}

TEST (TapTempo, ATempoSetInTheFieldStartsTheTapsOver)
{
    HeaderOnDesktop rig (juce::AudioProcessor::wrapperType_Standalone);
    auto& panel = rig.openHeader();
    ManualClock clock;
    rig.click (panel.tapButton);
    clock.advance (500);
    rig.click (panel.tapButton);
    ASSERT_DOUBLE_EQ (rig.processor().getStandaloneTempo(), 120.0);

    ASSERT_TRUE (panel.bpmField.onTempoChange);
    panel.bpmField.onTempoChange (100.0); // what the field reports when the user types 100
    EXPECT_DOUBLE_EQ (rig.processor().getStandaloneTempo(), 100.0);

    // The next tap is a first tap again: without the reset it would measure 0.5 s and set 120.
    clock.advance (500);
    rig.click (panel.tapButton);
    EXPECT_DOUBLE_EQ (rig.processor().getStandaloneTempo(), 100.0);
}

TEST (TapTempo, OnlyTheStandaloneShowsTheTempoHeader)
{
    {
        // Each rig has its own block, so the stand-alone editor is gone before the plug-in one is
        // built.
        HeaderOnDesktop rig (juce::AudioProcessor::wrapperType_Standalone);
        auto& panel = rig.openHeader();
        EXPECT_EQ (panel.tapButton.getParentComponent(), &rig.editor->bar());
        EXPECT_TRUE (panel.tapButton.isVisible() && panel.bpmField.isVisible());
        EXPECT_TRUE (panel.bpmField.onTempoChange && panel.tapButton.onTap);
    }
    {
        HeaderOnDesktop rig (juce::AudioProcessor::wrapperType_LV2);
        auto& panel = rig.openHeader();
        // The panel still has both controls as members in a plug-in, but they get no parent and no
        // callbacks.
        EXPECT_EQ (panel.tapButton.getParentComponent(), nullptr);
        EXPECT_EQ (panel.bpmField.getParentComponent(), nullptr);
        EXPECT_FALSE (panel.tapButton.isShowing() || panel.bpmField.isShowing());
        EXPECT_FALSE (panel.bpmField.onTempoChange || panel.tapButton.onTap);
    }
}
