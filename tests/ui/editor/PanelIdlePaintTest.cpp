// What the panel's poll paints with nothing moving, in both skins, and that a
// real change (a parameter moved by the host, a note's playhead) still shows.
#include "EditorOnDesktop.h"
#include "support/ui/ManualClock.h"
#include "support/ui/RepaintRecorder.h"
#include "ui/common/CarapaceSkin.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

struct SkinMode
{
    explicit SkinMode (int mode) { veskcarapace::globalSkinMode() = mode; }
    ~SkinMode() { veskcarapace::globalSkinMode() = -1; }
};

/** A see-through layer over the whole editor: every paint of any part of the
    window paints it too, clipped to what was asked for. */
struct PaintProbe : juce::Component
{
    PaintProbe() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics& g) override
    {
        ++paints;
        painted = painted.getUnion (g.getClipBounds());
    }
    int paints = 0;
    juce::Rectangle<int> painted;
};

struct IdleEditor : EditorOnDesktop
{
    explicit IdleEditor (int skin) : skinMode (skin)
    {
        setAllCollapsed (false);
        open();
        editor->addAndMakeVisible (probe);
        probe.setAlwaysOnTop (true);
        probe.setBounds (editor->getLocalBounds());
        asked = &RepaintRecorder::installOn (*editor);
        // Let the opening settle: the window's first paints, the first ticks'
        // fades and, in the carapace skin, the field's first frame.
        run (60);
        if (skin == 1)
            EXPECT_TRUE (vesktest::TestHost::pumpMessagesUntil (
                [this] {
                    run (1);
                    return panel().fieldRef->get().hasFrame;
                },
                20000));
        run (5);
        probe.paints = 0;
        probe.painted = {};
        asked->clear();
    }

    /** Paints whatever the ticks asked for, as the window system would. */
    void flush()
    {
        drainMessages();
        window->peer().performAnyPendingRepaintsNow();
        drainMessages();
    }

    /** Ticks the poll as its timer would, 33 ms apart, painting after each. */
    void run (int ticks)
    {
        for (int i = 0; i < ticks; ++i)
        {
            clock.advance (33);
            tick();
            flush();
        }
    }

    SkinMode skinMode;
    ManualClock clock;
    PaintProbe probe;
    RepaintRecorder* asked = nullptr; // what the editor's code asks to repaint after the settle
};

class PanelIdlePaint : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P (PanelIdlePaint, HundredTicksWithNothingMovingPaintNothing)
{
    IdleEditor rig (GetParam());
    const bool carapace = GetParam() == 1;
    ASSERT_EQ (rig.panel().carapaceActive(), carapace);
    const auto framesBefore = carapace ? rig.panel().fieldRef->get().frameCount : 0u;
    rig.run (100);
    if (! carapace)
    {
        // Counted as asked by the code: the window system may still repaint
        // the window once on its own (a late first expose on a busy machine).
        ASSERT_NE (rig.asked, nullptr);
        EXPECT_TRUE (rig.asked->nothingAsked()) << rig.asked->areas.size() << " areas, all " << rig.asked->all;
        return;
    }
    // The carapace texture keeps drifting on its own thread, too slowly to
    // see from one frame to the next: only a frame that moved visibly from
    // the one on screen repaints, far fewer than the frames that came.
    const auto frames = (int) (rig.panel().fieldRef->get().frameCount - framesBefore);
    EXPECT_LE (rig.probe.paints, frames / 8 + 1) << frames << " field frames";
}

TEST_P (PanelIdlePaint, AParameterMovedByTheHostRepaintsOnlyWhatShowsIt)
{
    IdleEditor rig (GetParam());
    rig.setParam ("position", 0.8f);
    rig.run (3);
    // What the code asked to repaint (the window system may add a late expose of its own).
    EXPECT_FALSE (rig.asked->all);
    juce::Rectangle<int> asked;
    for (const auto& area : rig.asked->areas)
        asked = asked.isEmpty() ? area : asked.getUnion (area);
    const auto painted = rig.panel().getLocalArea (rig.editor.get(), asked);
    EXPECT_FALSE (painted.isEmpty());
    EXPECT_LT (painted.getWidth() * painted.getHeight(), rig.panel().getWidth() * rig.panel().getHeight() / 10)
        << painted.toString();
}

TEST (PanelIdlePaintCarapace, AnOnsetLightsAGlowThatRepaintsOnEveryTickWhileItLives)
{
    IdleEditor rig (1);
    // The audio thread publishes an onset as it does for every eighth struck note.
    auto& onsets = rig.processor().skinOnsets;
    onsets.eventLevel = 0.8f;
    onsets.events += 1;
    rig.run (1);
    ASSERT_EQ (rig.panel().glow.count, 1);
    rig.probe.paints = 0;
    // Its rise and fall follow the tick, whatever the field does meanwhile.
    rig.run (10);
    EXPECT_GE (rig.probe.paints, 10);
}

INSTANTIATE_TEST_SUITE_P (BothSkins, PanelIdlePaint, ::testing::Values (0, 1),
                          [] (const auto& info) { return info.param == 0 ? "Plain" : "Carapace"; });
