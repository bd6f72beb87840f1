// The COMP meters, the IMAGE scope and the LIMIT display, fed by the panel's
// poll from audio rendered through the processor, and what they paint.
#include "PostWindow.h"
#include "support/ui/Snapshot.h"
#include "ui/editor/PanelInk.h"

#include <gtest/gtest.h>

using vesktest::ui::PostWindow;

namespace
{
using namespace vesktest::ui::post;
using vesktest::ui::countInk;
using vesktest::ui::identical;
using vesktest::ui::inkBounds;
using vesktest::ui::renderComponent;
using vesktest::ui::writeSnapshot;

void noteOn (PostWindow& rig, int note = 57) { rig.host.addMidi (juce::MidiMessage::noteOn (1, note, 1.0f), rig.host.samplesRendered()); }
void noteOff (PostWindow& rig, int note = 57) { rig.host.addMidi (juce::MidiMessage::noteOff (1, note), rig.host.samplesRendered()); }

/** Renders one poll's worth of audio (33 ms) and runs the poll, `times` over. */
void playAndTick (PostWindow& rig, int times)
{
    for (int i = 0; i < times; ++i)
    {
        rig.host.renderSeconds (0.033);
        rig.tick();
    }
}

/** The width of a text's ink inside a row of an image. */
int inkWidthIn (const juce::Image& image, juce::Rectangle<int> row)
{
    return inkBounds (image, row, juce::Colours::transparentBlack, 40).getWidth();
}

/** The POST detail area of the panel as a user sees it, written for people to look at. */
juce::Image snapshotPage (PostWindow& rig, const juce::String& name)
{
    auto& panel = rig.panel();
    const auto image = panel.createComponentSnapshot (panel.postDetailRect, true, 1.0f);
    writeSnapshot (image, "PostDisplays", name);
    EXPECT_TRUE (identical (image, panel.createComponentSnapshot (panel.postDetailRect, true, 1.0f))) << name;
    return image;
}
} // namespace

TEST (PostDisplays, CompMetersFollowTheBandsAndTheFooterNamesTheCrossovers)
{
    PostWindow rig;
    auto& panel = rig.panel();
    auto& meters = panel.compMeters;
    rig.processor().setPostBypass (0, false, nullptr);
    rig.focus (comp);
    EXPECT_EQ (meters.footerText(), "LO X 90   HI X 2.50k");
    const auto plain = renderComponent (meters);
    const juce::Rectangle<int> footer (0, meters.getHeight() - 12, meters.getWidth(), 12);
    EXPECT_NEAR (inkWidthIn (plain, footer), veskink::textWidth (meters.labelFont, meters.footerText()), 2);

    // The crossover knobs rename the footer as they turn.
    rig.setParam ("postComp_xhi", 1000.0f);
    rig.setParam ("postComp_xlo", 399.6f);
    EXPECT_EQ (meters.footerText(), "LO X 400   HI X 1.00k");

    // A loud note moves the band meters by 0.42 of the way each tick, towards what COMP publishes.
    rig.setParam ("postComp_depth", 1.0f);
    noteOn (rig);
    playAndTick (rig, 30);
    const auto& published = rig.processor().getPostChain().comp.meters;
    bool moved = false;
    for (size_t b = 0; b < 3; ++b)
    {
        moved = moved || std::abs (meters.bandGain[b]) > 0.5f;
        const float before = meters.bandGain[b], target = published[b].load();
        rig.tick();
        EXPECT_NEAR (meters.bandGain[b], before + (target - before) * 0.42f, 1.0e-5f);
    }
    EXPECT_TRUE (moved);
    snapshotPage (rig, "comp");
}

TEST (PostDisplays, ImageScopeOfAMonoSignalLiesOnTheMidAxisWithCorrelationPlusOne)
{
    PostWindow rig;
    auto& scope = rig.panel().imageDisplay;
    rig.processor().setPostBypass (2, false, nullptr);
    rig.setParam ("postImg_width", 0.0f); // IMAGE folds the output to mono
    rig.focus (image);
    ASSERT_TRUE (rig.processor().imageTapEnabled.load());
    noteOn (rig);
    playAndTick (rig, 24);
    ASSERT_TRUE (scope.hasTrace);
    EXPECT_EQ ((int) scope.scopePoints.size(), VeskPostImageDisplay::maxPoints);
    float side = 0.0f, mid = 0.0f;
    for (auto p : scope.scopePoints)
    {
        side = juce::jmax (side, std::abs (p.x));
        mid = juce::jmax (mid, std::abs (p.y));
    }
    EXPECT_LT (side, 1.0e-6f);
    EXPECT_GT (mid, 0.01f);
    EXPECT_GT (scope.correlation, 0.99f);
    EXPECT_EQ (scope.correlationText(), "+1.00");
    snapshotPage (rig, "image-mono");

    // When the samples stop, the trace stays four ticks and goes on the fifth; bypassed, it says so.
    noteOff (rig);
    rig.tick (4);
    EXPECT_TRUE (scope.hasTrace);
    rig.tick();
    EXPECT_FALSE (scope.hasTrace);
    EXPECT_EQ (scope.correlationText(), "--");
    rig.processor().setPostBypass (2, true, nullptr);
    playAndTick (rig, 6);
    EXPECT_TRUE (scope.bypassShown);
    snapshotPage (rig, "image-bypassed");
}

TEST (PostDisplays, LimitPeakHolds45TicksThenFalls1Point2DbPerTickAndBypassReadsGrDashes)
{
    PostWindow rig;
    auto& view = rig.panel().limitDisplay;
    rig.processor().setPostBypass (3, false, nullptr);
    rig.setParam ("gain", 12.0f);
    rig.setParam ("postLim_drive", 12.0f);
    rig.focus (limit);
    EXPECT_EQ (view.readoutText(), "GR 0.0 dB");
    noteOn (rig);
    rig.host.renderSeconds (2.6); // more than the 510 records the display keeps
    playAndTick (rig, 15);
    ASSERT_TRUE (view.hasData);
    EXPECT_LT (view.grShown, -1.0f);
    EXPECT_TRUE (view.readoutText().startsWith ("GR -"));
    EXPECT_EQ ((int) view.history.size(), VeskPostLimitDisplay::maxEntries);
    const float held = view.outPeak;
    EXPECT_GT (held, -3.0f);
    snapshotPage (rig, "limit-limiting");

    // Silence: the peak holds 45 ticks, then falls 1.2 dB a tick.
    noteOff (rig);
    rig.host.renderSeconds (3.0);
    rig.tick();
    const float start = view.outPeak;
    ASSERT_NEAR (start, held, 0.5f);
    ASSERT_GE (view.peakHoldTicks, 1);
    while (view.peakHoldTicks < 45)
    {
        rig.tick();
        ASSERT_FLOAT_EQ (view.outPeak, start) << "tick " << view.peakHoldTicks;
    }
    rig.tick();
    EXPECT_FLOAT_EQ (view.outPeak, start - 1.2f);
    rig.tick();
    EXPECT_FLOAT_EQ (view.outPeak, start - 2.4f);

    // Bypassed: no data, the readout dashes, the meters settle.
    rig.processor().setPostBypass (3, true, nullptr);
    rig.tick (20);
    EXPECT_FALSE (view.hasData);
    EXPECT_EQ (view.readoutText(), "GR --");
    EXPECT_NEAR (view.grShown, 0.0f, 0.01f);
    snapshotPage (rig, "limit-bypassed");
    const auto drawn = renderComponent (view);
    const juce::Rectangle<int> readout (10, 8, 90, 14);
    EXPECT_NEAR (inkBounds (drawn, readout, juce::Colour (0xFF15151A), 12).getWidth(),
                 veskink::textWidth (view.valueFont, "GR --"), 2);
}
