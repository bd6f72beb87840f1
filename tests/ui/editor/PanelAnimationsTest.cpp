// The poll's animations: impact glows, the playhead trail, the carapace
// field that runs only while its skin is shown, and the live modulation rings
// of the MOD drawer and the PLAY PATTERN window.
#include "EditorOnDesktop.h"
#include "processor/params/ModTargets.h"
#include "support/ui/RepaintRecorder.h"
#include "support/ui/ScopedSkinMode.h"
#include "support/ui/Snapshot.h"
#include "support/ui/ManualClock.h"
#include "support/ui/UiFixture.h"
#include "ui/editor/PanelRig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace vesktest::ui;

using SkinMode = ScopedSkinMode;
} // namespace

TEST (PanelAnimations, NeverMoreThanTwoGlows)
{
    PanelRig rig;
    auto& panel = rig.build();
    panel.maxScrollY = panel.getHeight() - 800;
    for (int i = 0; i < 4; ++i)
        panel.spawnImpact (0.5f);
    EXPECT_EQ (panel.glow.count, 2);
    EXPECT_EQ (panel.recentImpactCount, 2);
    for (int i = 0; i < panel.glow.count; ++i)
    {
        const auto& spot = panel.glow.spots[(size_t) i];
        EXPECT_GE (spot.y, 52.0f); // only below the top band of the visible part
        EXPECT_LE (spot.y, 800.0f);
        EXPECT_GE (spot.radius, 0.18f * 900.0f);
        EXPECT_LE (spot.radius, 0.25f * 900.0f);
        EXPECT_FLOAT_EQ (spot.level, 0.5f);
    }
    // An expired glow makes room for the next.
    panel.glow.spots[0].startMs -= 3600.0;
    panel.spawnImpact (1.0f);
    EXPECT_EQ (panel.glow.count, 2);
    EXPECT_FLOAT_EQ (panel.glow.spots[1].level, 1.0f);
}

TEST (PanelAnimations, TrailTakesOnlyRealMovesAndKeepsFortyEight)
{
    PanelRig rig;
    auto& panel = rig.build();
    auto& feed = rig.processor().panelFeed;
    // Stands in for the audio thread publishing the voices' own positions: none yet.
    auto& shown = const_cast<veskvoice::DisplayPositions&> (rig.processor().getDisplayPositions());
    float positions[16] {};
    shown.publish (positions, 0);
    feed.morphPosition = 0.5f;
    panel.tickPlayheadTrail (false);
    ASSERT_EQ (panel.playheadTrail.size(), 1u);
    for (float small : { 0.5029f, 0.4972f }) // moves of 0.003 or less add nothing
    {
        feed.morphPosition = small;
        panel.tickPlayheadTrail (false);
        EXPECT_EQ (panel.playheadTrail.size(), 1u) << small;
    }
    feed.morphPosition = 0.5035f;
    panel.tickPlayheadTrail (false);
    EXPECT_EQ (panel.playheadTrail.size(), 2u);

    // A steady playhead lets the trail empty within half a second (15 ticks).
    for (int i = 0; i < 15; ++i)
        panel.tickPlayheadTrail (false);
    EXPECT_TRUE (panel.playheadTrail.empty());

    // Sixteen moving voices and the main playhead: at most 48 entries, newest kept.
    for (int tick = 0; tick < 6; ++tick)
    {
        for (int v = 0; v < 16; ++v)
            positions[v] = 0.01f * (float) (tick * 16 + v) / 2.0f;
        shown.publish (positions, 16);
        feed.morphPosition = 0.1f * (float) tick;
        panel.tickPlayheadTrail (false);
        EXPECT_LE (panel.playheadTrail.size(), 48u);
    }
    EXPECT_EQ (panel.playheadTrail.size(), 48u);
    EXPECT_FLOAT_EQ (panel.playheadTrail.back().first, 0.01f * (5 * 16 + 15) / 2.0f);
    EXPECT_FLOAT_EQ (panel.playheadTrail.back().second, 0.0f);
}

TEST (PanelAnimations, PausedTickHoldsTheDisplayRepaint)
{
    PanelRig rig;
    auto& panel = rig.build();
    auto& feed = rig.processor().panelFeed;
    panel.tickPlayheadTrail (false);
    feed.morphPosition = feed.morphPosition.get() + 0.2f;
    panel.tickPlayheadTrail (true);
    EXPECT_TRUE (panel.displayDirty);
    panel.tickPlayheadTrail (false);
    EXPECT_FALSE (panel.displayDirty);
}

TEST (PanelAnimations, FieldRunsOnlyWhileTheCarapaceSkinIsShownAndLive)
{
    {
        SkinMode plain (0);
        PanelRig rig;
        auto& panel = rig.build();
        DesktopWindow window (panel);
        panel.tickCarapaceSkin (false);
        EXPECT_EQ (panel.fieldRef, nullptr);
        EXPECT_FALSE (rig.processor().reactiveSkin.load());
    }
    SkinMode carapace (1);
    PanelRig rig;
    auto& panel = rig.build();
    ASSERT_NE (panel.fieldRef, nullptr);
    auto& field = panel.fieldRef->get();
    field.demandMs = 0;

    // Built but not on screen: not live, no demand for frames.
    panel.tickCarapaceSkin (false);
    EXPECT_FALSE (rig.processor().reactiveSkin.load());
    EXPECT_EQ (field.demandMs.load(), 0u);

    DesktopWindow window (panel);
    panel.tickCarapaceSkin (true); // paused
    EXPECT_FALSE (rig.processor().reactiveSkin.load());
    EXPECT_EQ (field.demandMs.load(), 0u);

    // Onsets counted before the skin went live are dropped.
    rig.processor().skinOnsets.events += 3;
    panel.tickCarapaceSkin (false);
    EXPECT_TRUE (rig.processor().reactiveSkin.load());
    EXPECT_NE (field.demandMs.load(), 0u);
    EXPECT_EQ (panel.glow.count, 0);
    rig.processor().skinOnsets.eventLevel = 0.75f;
    rig.processor().skinOnsets.events += 1;
    panel.tickCarapaceSkin (false);
    ASSERT_EQ (panel.glow.count, 1);
    EXPECT_FLOAT_EQ (panel.glow.spots[0].level, 0.75f);

    // A host that hides the window stops the demand and the detector on the
    // next tick; shown again, the next tick starts them again.
    for (const bool shown : { false, true, false, true })
    {
        panel.setVisible (shown);
        field.demandMs = 0;
        panel.tickCarapaceSkin (false);
        EXPECT_EQ (rig.processor().reactiveSkin.load(), shown) << shown;
        EXPECT_EQ (field.demandMs.load() != 0u, shown) << shown;
    }

    // Switching the skin off stops the demand and the audio side's detector.
    veskcarapace::globalSkinMode() = 0;
    panel.tickCarapaceSkin (false);
    EXPECT_EQ (panel.fieldRef, nullptr);
    EXPECT_FALSE (rig.processor().reactiveSkin.load());
    EXPECT_EQ (panel.glow.count, 0);
}

TEST (PanelAnimations, ScrollThumbFadesInAfterAScrollAndOutAgain)
{
    ManualClock clock;
    PanelRig rig;
    auto& panel = rig.build();
    panel.lastScrollMs = clock.nowMs() - 5000;

    // Nothing to scroll: the thumb fades to 0.
    panel.maxScrollY = 0;
    panel.scrollbarFade = 0.22f;
    for (int i = 0; i < 30 && panel.scrollbarFade > 0.0f; ++i)
        panel.tickScrollbarFade();
    EXPECT_EQ (panel.scrollbarFade, 0.0f);

    // A scroll raises it by a quarter of the distance per tick.
    panel.maxScrollY = 500;
    panel.lastScrollMs = clock.nowMs();
    panel.tickScrollbarFade();
    EXPECT_FLOAT_EQ (panel.scrollbarFade, 0.055f);
    panel.tickScrollbarFade();
    EXPECT_FLOAT_EQ (panel.scrollbarFade, 0.055f + (0.22f - 0.055f) * 0.25f);
    for (int i = 0; i < 40; ++i)
        panel.tickScrollbarFade();
    EXPECT_EQ (panel.scrollbarFade, 0.22f); // the last small step snaps

    // 900 ms after the last scroll it falls back to 0.
    clock.advance (899);
    panel.tickScrollbarFade();
    EXPECT_EQ (panel.scrollbarFade, 0.22f);
    clock.advance (1);
    for (int i = 0; i < 40; ++i)
        panel.tickScrollbarFade();
    EXPECT_EQ (panel.scrollbarFade, 0.0f);
}

namespace
{
/** The editor with MOD 1 (a quick LFO) routed to MOD 2's RATE and to PLAY's DRIFT,
    MOD 2 in the drawer and the PLAY PATTERN window open; each overlay's repaints recorded. */
struct MovingRings : vesktest::ui::EditorOnDesktop
{
    MovingRings()
    {
        auto& p = processor();
        setActiveSlots ({ 0, 1 });
        setParam ("lfo1_rate", 0.45f);
        setParam ("lfo1_depth", 1.0f);
        p.setRouting (0, vesktargets::modTargetIndex ("lfo2_rate"), 0.8f);
        p.setRouting (0, vesktargets::modTargetIndex ("play_drift"), 0.8f);
        p.getParameterState().state.setProperty ("lfoCollapsed", false, nullptr);
        auto& panel = open();
        driver->click (centre (panel.modDotRect[1]));
        panel.openPatternWindow();
        EXPECT_TRUE (veskPopoutShowing (panel.popouts.patternWindow));
        tick();
        drawer = &RepaintRecorder::installOn (panel.drawerOverlay);
        pattern = &RepaintRecorder::installOn (panel.patternOverlay);
    }

    /** Where a knob lies on an overlay. */
    static juce::Rectangle<int> on (VeskModOverlay& overlay, juce::Component& knob)
    {
        return overlay.getLocalArea (knob.getParentComponent(), knob.getBounds());
    }
    static bool askedFor (const RepaintRecorder& asked, juce::Rectangle<int> area)
    {
        return std::any_of (asked.areas.begin(), asked.areas.end(), [area] (auto r) { return r.intersects (area); });
    }

    RepaintRecorder* drawer = nullptr;
    RepaintRecorder* pattern = nullptr;
};
} // namespace

TEST (PanelAnimations, TheDrawersAndThePatternWindowsRingsMoveWithTheirModulation)
{
    MovingRings rig;
    auto& panel = rig.panel();
    auto& rateKnob = panel.lfoModules[1].rateKnob;
    auto& driftKnob = panel.popouts.patternWindow->content.driftKnob;
    const auto rateArea = MovingRings::on (panel.drawerOverlay, rateKnob);
    const auto driftArea = MovingRings::on (panel.patternOverlay, driftKnob);

    std::vector<juce::Image> rings, drifts;
    for (int k = 0; k < 2; ++k)
    {
        rig.host.renderSeconds (0.15);
        rig.drawer->clear();
        rig.pattern->clear();
        rig.tick();
        EXPECT_TRUE (MovingRings::askedFor (*rig.drawer, rateArea)) << k;
        EXPECT_TRUE (MovingRings::askedFor (*rig.pattern, driftArea)) << k;
        rings.push_back (renderComponent (panel.drawerOverlay).getClippedImage (rateArea.expanded (11)));
        drifts.push_back (renderComponent (panel.patternOverlay).getClippedImage (driftArea.expanded (11)));
    }
    // The live arcs stand elsewhere as the LFO moves on.
    EXPECT_FALSE (identical (rings[0], rings[1]));
    EXPECT_FALSE (identical (drifts[0], drifts[1]));
    // As the user sees them, the recorders taken off: the editor and the pattern window around each knob.
    panel.drawerOverlay.setCachedComponentImage (nullptr);
    panel.patternOverlay.setCachedComponentImage (nullptr);
    auto& content = panel.popouts.patternWindow->content;
    writeSnapshot (renderComponent (*rig.editor).getClippedImage (
                       rig.editor->getLocalArea (&panel.drawerOverlay, rateArea.expanded (40))),
                   "PanelAnimations", "drawer-rate-ring-live");
    writeSnapshot (renderComponent (content).getClippedImage (
                       content.getLocalArea (&panel.patternOverlay, driftArea.expanded (40))),
                   "PanelAnimations", "pattern-drift-ring-live");
    rig.drawer = &RepaintRecorder::installOn (panel.drawerOverlay);
    rig.pattern = &RepaintRecorder::installOn (panel.patternOverlay);

    // A window that is not shown costs nothing: no repaint asked of its overlay.
    panel.popouts.patternWindow->forceClose();
    rig.driver->click (rig.centre (panel.sectionHeaderRect[Modulation]));
    ASSERT_TRUE (panel.sectionCollapsed[Modulation]);
    rig.host.renderSeconds (0.15);
    rig.drawer->clear();
    rig.pattern->clear();
    rig.tick (2);
    EXPECT_TRUE (rig.drawer->nothingAsked());
    EXPECT_TRUE (rig.pattern->nothingAsked());
}
