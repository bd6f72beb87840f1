// The WAVETABLE display: back lines by render scale, the view tabs by the
// table set's layout, and the waterfall cache's rebuilds.
#include "support/ui/Snapshot.h"
#include "ui/editor/PanelRig.h"
#include "ui/editor/WaterfallPlot.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

/** Publishes a set of flat (silent) frames, so every frame line is straight. */
const VeskTableSet* publishFlatSet (VeskAudioProcessor& processor, int layout, int tables)
{
    auto set = std::make_unique<VeskTableSet> (tables);
    set->layout = layout;
    set->axisParam = 4;
    set->axisEngine = 1;
    set->axis2Param = 9;
    const auto* raw = set.get();
    processor.getTableGenerator().publish (std::move (set));
    return raw;
}

void paintPanel (VeskEditorContent& panel)
{
    juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    juce::Graphics g (image);
    panel.paint (g);
}

/** Runs of ink down a vertical scanline of the cached back lines. */
int linesCrossing (const juce::Image& image, int x)
{
    int runs = 0;
    bool inside = false;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const bool ink = image.getPixelAt (x, y).getAlpha() > 20;
        runs += ink && ! inside ? 1 : 0;
        inside = ink;
    }
    return runs;
}
} // namespace

TEST (WavetableDisplay, RenderScaleThinsTheBackLines)
{
    EXPECT_EQ (veskwaterfall::frameStep (1.0), 2);
    EXPECT_EQ (veskwaterfall::frameStep (0.5), 4);
    EXPECT_EQ (veskwaterfall::frameStep (0.25), 8);
    EXPECT_EQ (veskwaterfall::trailStep (1.0), 1);
    EXPECT_EQ (veskwaterfall::trailStep (0.25), 4);

    PanelRig rig;
    auto& panel = rig.build();
    ASSERT_FALSE (panel.wavetableBodyRect.isEmpty());
    publishFlatSet (rig.processor(), 0, 1);
    const int scanX = (int) (veskwaterfall::Geometry (panel.wavetableBodyRect).depthX) + 24;
    for (auto [scale, lines] : { std::pair { 0.25, 8 }, std::pair { 0.5, 16 } })
    {
        panel.displayRenderScale = scale;
        paintPanel (panel);
        EXPECT_EQ (linesCrossing (panel.waterfallCache.image, scanX), lines) << scale;
    }
}

TEST (WavetableDisplay, LayoutZeroShowsNoTabsAndForcesTheMasterView)
{
    PanelRig rig;
    auto& panel = rig.build();
    publishFlatSet (rig.processor(), 2, 9);
    panel.displayView = 1;
    paintPanel (panel);
    EXPECT_EQ (panel.displayView, 1);
    const auto d = panel.wavetableBodyRect;
    EXPECT_EQ (panel.masterTabRect, juce::Rectangle<int> (d.getX() + 100, d.getY() + 3, 52, 15));
    EXPECT_FALSE (panel.stripTabRect.isEmpty());

    publishFlatSet (rig.processor(), 0, 1);
    paintPanel (panel);
    EXPECT_EQ (panel.displayView, 0);
    EXPECT_TRUE (panel.masterTabRect.isEmpty());
    EXPECT_TRUE (panel.stripTabRect.isEmpty());
    EXPECT_STREQ (veskwaterfall::stripName (4), "WARP");
    EXPECT_STREQ (veskwaterfall::stripName (42), "CYCLE");
}

TEST (WavetableDisplay, CacheIsRebuiltOnlyWhenItsSourceChanges)
{
    PanelRig rig;
    auto& panel = rig.build();
    publishFlatSet (rig.processor(), 0, 1);
    paintPanel (panel);
    const int rebuilds = panel.waterfallCache.rebuilds;

    // Playback moves only the front line and the trail.
    rig.processor().panelFeed.morphPosition = 0.7f;
    panel.playheadTrail = { { 0.2f, 0.0f }, { 0.4f, 0.1f } };
    paintPanel (panel);
    paintPanel (panel);
    EXPECT_EQ (panel.waterfallCache.rebuilds, rebuilds);

    publishFlatSet (rig.processor(), 0, 1);
    paintPanel (panel);
    EXPECT_EQ (panel.waterfallCache.rebuilds, rebuilds + 1);
    // A set object the generator reuses for a new build counts as new as well.
    rig.processor().getTableGenerator().buildCount += 1;
    paintPanel (panel);
    EXPECT_EQ (panel.waterfallCache.rebuilds, rebuilds + 2);
    panel.displayRenderScale = 0.5;
    paintPanel (panel);
    EXPECT_EQ (panel.waterfallCache.rebuilds, rebuilds + 3);
}
