// What the panel's poll paints with nothing moving, in both skins, and that a
// real change (a parameter moved by the host, a note's playhead) still shows.
#include "EditorOnDesktop.h"
#include "support/ui/ManualClock.h"
#include "support/ui/RepaintRecorder.h"
#include "support/ui/Snapshot.h"
#include "processor/params/ModTargets.h"
#include "ui/common/CarapaceSkin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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
    /** `onlySection`: that section alone open (the rest collapsed), for a case about one of its controls. */
    explicit IdleEditor (int skin, int onlySection = -1) : skinMode (skin)
    {
        if (onlySection < 0)
            setAllCollapsed (false);
        else
            processor().getParameterState().state.setProperty (VeskEditorContent::collapseKey (onlySection), false,
                                                               nullptr);
        open();
        editor->addAndMakeVisible (probe);
        probe.setAlwaysOnTop (true);
        probe.setBounds (editor->getLocalBounds());
        asked = &RepaintRecorder::installOn (*editor);
        if (skin == 1)
        {
            auto& field = panel().fieldRef->get();
            EXPECT_TRUE (field.precompute ([] { return false; }));
        }
        // Let the opening settle: the window's first paints, the first ticks'
        // fades and, in the carapace skin, the field's first frame.
        run (skin == 1 || onlySection < 0 ? 60 : 10, skin == 1);
        if (skin == 1)
            EXPECT_TRUE (panel().fieldRef->get().hasFrame);
        run (5);
        probe.paints = 0;
        probe.painted = {};
        asked->clear();
        ticksAsking = 0;
    }

    /** Paints whatever the ticks asked for, as the window system would. */
    void flush()
    {
        drainMessages();
        window->peer().performAnyPendingRepaintsNow();
        drainMessages();
    }

    /** Ticks the poll as its timer would, 33 ms apart, painting after each;
        with `fieldFrames` the carapace field renders a frame before each tick,
        as its thread would while the editor asks for frames. */
    void run (int ticks, bool fieldFrames = false)
    {
        for (int i = 0; i < ticks; ++i)
        {
            clock.advance (33);
            if (fieldFrames)
            {
                fieldMs += 33.0;
                FieldDrivenByTest::frame (panel().fieldRef->get(), fieldMs);
            }
            const auto askedBefore = asked != nullptr ? asked->asks : 0;
            tick();
            if (asked != nullptr && asked->asks != askedBefore)
                ++ticksAsking;
            flush();
        }
    }

    FieldDrivenByTest fieldDriver; // before the editor opens and makes the field
    SkinMode skinMode;
    ManualClock clock;
    PaintProbe probe;
    RepaintRecorder* asked = nullptr; // what the editor's code asks to repaint after the settle
    int ticksAsking = 0;              // the ticks after the settle on which the code asked for any repaint
    double fieldMs = 0.0;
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
    rig.run (100, carapace);
    if (! carapace)
    {
        // Counted as asked by the code: the window system may still repaint
        // the window once on its own (a late first expose on a busy machine).
        ASSERT_NE (rig.asked, nullptr);
        EXPECT_TRUE (rig.asked->nothingAsked()) << rig.asked->areas.size() << " areas, all " << rig.asked->all;
        return;
    }
    // The carapace texture keeps drifting, too slowly to see from one frame
    // to the next: only a frame that moved visibly from the one on screen
    // repaints, far fewer than the frames that came. Counted as asked by the
    // code, as above: on a display shared with other windows every one that
    // opens or closes over this one repaints it too.
    const auto frames = (int) (rig.panel().fieldRef->get().frameCount - framesBefore);
    EXPECT_LE (rig.ticksAsking, frames / 8 + 1) << frames << " field frames";
}

TEST_P (PanelIdlePaint, AParameterMovedByTheHostRepaintsOnlyWhatShowsIt)
{
    IdleEditor rig (GetParam());
    rig.setParam ("position", 0.8f);
    rig.run (3);
    // What the code asked to repaint (the window system may add a late expose
    // of its own): the knob and its value, plus at most a button the pointer
    // happens to rest on, far apart, so it is their areas that count, not the
    // box around them all.
    EXPECT_FALSE (rig.asked->all);
    EXPECT_FALSE (rig.asked->areas.empty());
    int askedPixels = 0;
    juce::String areas;
    for (const auto& area : rig.asked->areas)
    {
        askedPixels += area.getWidth() * area.getHeight();
        areas << area.toString() << "; ";
    }
    EXPECT_LT (askedPixels, rig.editor->getWidth() * rig.editor->getHeight() / 10) << areas;
}

TEST (PanelIdlePaint, AKnobTheAudioModulatesRepaintsOnEveryTickAndOnceMoreWhenItsRoutingGoes)
{
    IdleEditor rig (0, Controls);
    auto& p = rig.processor();
    const int position = vesktargets::modTargetIndex ("position");
    const auto& knob = rig.panel().controlKnobs[0];
    const auto knobArea = rig.editor->getLocalArea (&knob, knob.getLocalBounds());
    const auto knobAsked = [&rig, knobArea] {
        const bool asked = std::any_of (rig.asked->areas.begin(), rig.asked->areas.end(),
                                        [knobArea] (const auto& area) { return area.intersects (knobArea); });
        rig.asked->clear();
        return asked;
    };
    const auto sum = [&p, position] { return p.getTargetModSums()[(size_t) position].load(); };

    // MOD 1 an X/Y pad whose right edge drives POSITION, the dot moving to
    // that edge: each block moves the knob's ring off the knob's position.
    p.setLfoSource (0, tarvol::SourceType::xy);
    p.xyEdgeTarget[0][1] = position;
    p.setRouting (0, position, 1.0f);
    rig.run (1);
    rig.asked->clear();
    for (int i = 0; i < 3; ++i)
    {
        p.setXyPad (0, 0.7f + 0.1f * (float) i, 0.5f);
        rig.host.render (1);
        ASSERT_GT (std::abs (sum()), 0.01f);
        rig.run (1);
        EXPECT_TRUE (knobAsked()) << "tick " << i;
    }

    // The routing removed: the next block leaves the knob alone; the ring is
    // taken off once, then nothing more is asked of it.
    p.setRouting (0, position, 0.0f);
    rig.host.render (1);
    ASSERT_EQ (sum(), 0.0f);
    rig.run (1);
    EXPECT_TRUE (knobAsked());
    rig.host.render (1);
    rig.run (2);
    EXPECT_FALSE (knobAsked());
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

TEST (PanelIdlePaintCarapace, AFieldFrameThatMovedShowsInThePanelRepaintedForIt)
{
    IdleEditor rig (1);
    auto& panel = rig.panel();
    ASSERT_EQ (panel.scrollY, 0);
    const int W = panel.getWidth(), H = panel.getHeight();
    // The field as the framework stretches it over the panel, from one picture.
    const auto stretched = [W, H] (const juce::Image& picture) {
        juce::Image image (juce::Image::ARGB, W, H, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (picture, 0, 0, W, 2560, 0, 0, picture.getWidth(), picture.getHeight());
        return image;
    };
    const auto before = stretched (panel.nativeFull);
    const auto shownBefore = vesktest::ui::renderComponent (panel);

    // The field drifts for a while at once (as after a stall), and the window
    // repaints the panel for the frame that moved.
    // One tick first: the field renders only while the editor's ticks keep
    // asking for frames (within half a second of real time), and the pictures
    // taken above can take longer than that in a slow build.
    rig.run (1);
    rig.probe.paints = 0;
    const auto frameOnScreen = panel.lastFrameCount;
    rig.fieldMs += 20000.0;
    for (int i = 0; i < 10 && (rig.probe.paints == 0 || panel.lastFrameCount == frameOnScreen); ++i)
        rig.run (1, true);
    ASSERT_GT (rig.probe.paints, 0);
    ASSERT_NE (panel.lastFrameCount, frameOnScreen);

    // Where the two frames differ, the panel shows the new one wherever its
    // backdrop shows through the controls.
    const auto shown = vesktest::ui::renderComponent (panel);
    vesktest::ui::writeSnapshot (shown, "PanelIdlePaintCarapace", "panel-after-a-field-frame");
    const auto after = stretched (panel.nativeFull);
    int showsNew = 0, showsOld = 0;
    for (int y = 0; y < H; y += 2)
        for (int x = 0; x < W - 1; x += 2)
        {
            const auto oldPixel = before.getPixelAt (x, y), newPixel = after.getPixelAt (x, y);
            if (oldPixel == newPixel)
                continue;
            const auto here = shown.getPixelAt (x, y);
            showsNew += here == newPixel ? 1 : 0;
            showsOld += here == oldPixel ? 1 : 0;
        }
    EXPECT_GT (showsNew, 1000);
    EXPECT_LT (showsOld, showsNew / 20) << showsNew << " pixels show the new frame";

    // The header strips show the brightened frame: a good share of their
    // pixels move with it (about half, depending on how far the field drifted;
    // strips left at the old frame move under 1 %).
    int stripPixels = 0, stripMoved = 0;
    for (const auto& header : panel.sectionHeaderRect)
        for (int y = header.getY(); y < header.getBottom() && y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                ++stripPixels;
                stripMoved += shown.getPixelAt (x, y) != shownBefore.getPixelAt (x, y) ? 1 : 0;
            }
    ASSERT_GT (stripPixels, 0);
    EXPECT_GT (stripMoved, stripPixels / 4) << stripMoved << " of " << stripPixels << " header pixels";
}

INSTANTIATE_TEST_SUITE_P (BothSkins, PanelIdlePaint, ::testing::Values (0, 1),
                          [] (const auto& info) { return info.param == 0 ? "Plain" : "Carapace"; });
