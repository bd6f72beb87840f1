// The AMP, FILTER and FILTER 2 envelope graphs on the editor window: each
// bend drag and curve pick is one named undo step, an AMP curve change is
// heard in the attack, and the dot follows the display voice on AMP and
// FILTER only.
#include "../editor/EditorOnDesktop.h"
#include "support/Measure.h"
#include "support/ProcessorDrive.h"
#include "support/ui/DialogScript.h"
#include "support/ui/RepaintRecorder.h"
#include "support/ui/Snapshot.h"
#include "support/ui/UiFixture.h"

#include <gtest/gtest.h>

using vesktest::ui::EditorOnDesktop;

namespace
{
/** The editor on the desktop with the FILTER and AMP ENV sections open,
    FILTER 2 on and the given filter page picked. */
struct EnvGraphRig : EditorOnDesktop
{
    explicit EnvGraphRig (int filterPage = 0)
    {
        auto& state = processor().getParameterState().state;
        state.setProperty (VeskEditorContent::collapseKey (Filter), false, nullptr);
        state.setProperty (VeskEditorContent::collapseKey (AmpEnv), false, nullptr);
        state.setProperty ("filter2Active", true, nullptr);
        auto& p = open();
        p.followFilterState();
        p.filterPage = filterPage;
        p.applyFilterPanelVisibility();
        undo().clearUndoHistory();
    }

    VeskEnvDisplay& graph (int which)
    {
        return which == 0 ? panel().ampEnvDisplay : panel().filterPanels[(size_t) which - 1].envDisplay;
    }

    /** Window point of a graph point. */
    juce::Point<int> at (VeskEnvDisplay& g, juce::Point<float> p) { return editor->getLocalPoint (&g, p.roundToInt()); }

    /** The middle of a stage (0 attack, 1 decay, 2 release) at mid height. */
    juce::Point<float> stageMiddle (VeskEnvDisplay& g, int stage)
    {
        const auto geom = g.computeGeom();
        const float x = stage == 0 ? (geom.left + geom.attackEnd) / 2.0f
                      : stage == 1 ? (geom.attackEnd + geom.decayEnd) / 2.0f
                                   : (geom.sustainEnd + geom.right) / 2.0f;
        return { x, (geom.top + geom.bottom) / 2.0f };
    }

    void bendDrag (VeskEnvDisplay& g, int stage, int up)
    {
        const auto from = stageMiddle (g, stage);
        driver->drag (at (g, from), at (g, from.translated (0.0f, (float) -up)));
    }

    bool pickCurve (VeskEnvDisplay& g, int stage, const juce::String& text)
    {
        vesktest::ui::DialogScript script;
        driver->rightClick (at (g, stageMiddle (g, stage)));
        if (! vesktest::ui::drainMessages() || script.menus.size() != 1 || ! script.choosePath (text))
            return false;
        return vesktest::ui::drainMessages();
    }
};

tarvol::EnvShape& shapeOf (VeskAudioProcessor& p, int which)
{
    return which == 0 ? p.ampShape : which == 1 ? p.filterShape : p.filter2Shape;
}

/** The attack's level at a quarter and at half of a 0.5 s attack, against the full level. */
std::pair<double, double> attackContour (EnvGraphRig& rig)
{
    rig.host.addMidi (juce::MidiMessage::noteOn (1, 57, 0.9f), rig.host.samplesRendered());
    const auto note = rig.host.renderSeconds (0.7);
    rig.host.addMidi (juce::MidiMessage::noteOff (1, 57), rig.host.samplesRendered());
    rig.host.renderSeconds (0.5);
    EXPECT_EQ (vesktest::measure::nonFiniteCount (note.audio), 0);
    const int onset = juce::jmax (0, vesktest::measure::onsetSample (note.audio));
    const auto level = [&] (double seconds) {
        return (double) vesktest::measure::rms (note.audio, 0, onset + (int) (seconds * 48000.0) - 480, 960);
    };
    const double full = level (0.62);
    EXPECT_GT (full, 1.0e-3);
    return { level (0.125) / full, level (0.25) / full };
}

/** Pixels of the white dot: light on every channel, unlike the curves. */
int dotPixels (const juce::Image& image)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto c = image.getPixelAt (x, y); c.getRed() > 205 && c.getGreen() > 205 && c.getBlue() > 205)
                ++n;
    return n;
}
} // namespace

TEST (EnvGraph, EachBendDragAndCurvePickIsOneNamedStepThatUndoTakesBack)
{
    struct Case
    {
        int graph, filterPage;
        const char* envelope;
    };
    const Case cases[] = { { 0, 0, "AMP" }, { 1, 0, "FILTER" }, { 2, 1, "FILTER 2" } };
    const char* stages[] = { "Attack", "Decay", "Release" };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.envelope);
        EnvGraphRig rig (c.filterPage);
        auto& g = rig.graph (c.graph);
        ASSERT_TRUE (g.isShowing());
        EXPECT_EQ (g.envelopeName(), c.envelope);
        auto& shape = shapeOf (rig.processor(), c.graph);

        for (int stage = 0; stage < 3; ++stage)
        {
            const float bend = shape.bends[(size_t) stage].get();
            rig.bendDrag (g, stage, 20);
            EXPECT_GT (shape.bends[(size_t) stage].get(), bend + 0.2f) << stages[stage];
            EXPECT_EQ (rig.undoSteps(), 1);
            EXPECT_EQ (rig.undo().getUndoDescription(), juce::String ("Set ") + c.envelope + " " + stages[stage] + " Bend");

            ASSERT_TRUE (rig.pickCurve (g, stage, "EXP"));
            EXPECT_EQ (shape.types[(size_t) stage].get(), 3);
            EXPECT_EQ (rig.undoSteps(), 2);
            EXPECT_EQ (rig.undo().getUndoDescription(), juce::String ("Set ") + c.envelope + " " + stages[stage] + " Curve");

            rig.panel().undoOrRedo (false);
            EXPECT_EQ (shape.types[(size_t) stage].get(), 1);
            rig.panel().undoOrRedo (false);
            EXPECT_FLOAT_EQ (shape.bends[(size_t) stage].get(), bend);
            rig.undo().clearUndoHistory();
        }

        // A press that moves nothing leaves no step.
        rig.bendDrag (g, 1, 0);
        EXPECT_EQ (rig.undoSteps(), 0);
    }
}

TEST (EnvGraph, AnAmpBendDragHeardOnceTheAttackTurnsFromLineToExp)
{
    EnvGraphRig rig;
    vesktest::setPlain (rig.processor(), "aattack", 0.5f);
    vesktest::setPlain (rig.processor(), "asustain", 1.0f);
    vesktest::setPlain (rig.processor(), "arelease", 0.01f);
    rig.host.renderSeconds (0.1);
    auto& amp = rig.graph (0);

    const auto line = attackContour (rig);
    EXPECT_NEAR (line.second, 0.5, 0.15) << "a LINE attack is half way at half time";

    // LINE keeps to its straight line whatever the bend; EXP bends by it.
    rig.bendDrag (amp, 0, 30);
    ASSERT_GT (rig.processor().ampShape.bends[0].get(), 0.5f);
    const auto bentLine = attackContour (rig);
    EXPECT_NEAR (bentLine.second, line.second, 0.02);

    ASSERT_TRUE (rig.pickCurve (amp, 0, "EXP"));
    const auto exp = attackContour (rig);
    // A positive bend starts slowly: well under half way at half time.
    EXPECT_LT (exp.second, line.second - 0.15) << line.second << " -> " << exp.second;
    EXPECT_LT (exp.first, line.first - 0.1) << line.first << " -> " << exp.first;
}

TEST (EnvGraph, TheDotFollowsAmpAndFilterButFilterTwoHasNone)
{
    for (int page = 0; page < 2; ++page)
    {
        EnvGraphRig rig (page);
        vesktest::setPlain (rig.processor(), "asustain", 0.6f);
        vesktest::setPlain (rig.processor(), "f2_fsustain", 0.6f);
        auto& amp = rig.graph (0);
        auto& filter = rig.graph (1 + page);

        const auto idleAmp = vesktest::ui::renderComponent (amp);
        const auto idleFilter = vesktest::ui::renderComponent (filter);
        EXPECT_EQ (dotPixels (idleAmp), 0);
        EXPECT_EQ (dotPixels (idleFilter), 0);

        rig.host.addMidi (juce::MidiMessage::noteOn (1, 57, 0.9f), rig.host.samplesRendered());
        rig.host.renderSeconds (1.5);
        rig.tick();
        const auto playingAmp = vesktest::ui::renderComponent (amp);
        const auto playingFilter = vesktest::ui::renderComponent (filter);
        const juce::String filterName = page == 0 ? "filter" : "filter2";
        vesktest::ui::writeSnapshot (playingAmp, "EnvGraph", "amp-sustaining");
        vesktest::ui::writeSnapshot (playingFilter, "EnvGraph", filterName + "-sustaining");
        vesktest::ui::writeSnapshot (idleFilter, "EnvGraph", filterName + "-idle");
        EXPECT_TRUE (vesktest::ui::identical (playingAmp, vesktest::ui::renderComponent (amp)));

        EXPECT_GT (dotPixels (playingAmp), 12);
        if (page == 0)
            EXPECT_GT (dotPixels (playingFilter), 12);
        else
            EXPECT_EQ (dotPixels (playingFilter), 0);

        // The curve is drawn in the graph's inner area, not in its margins.
        const auto geom = filter.computeGeom();
        ASSERT_TRUE (geom.valid);
        const auto background = idleFilter.getPixelAt (2, filter.getHeight() / 2);
        EXPECT_GT (vesktest::ui::countInk (idleFilter, { (int) geom.left, (int) geom.top - 1, (int) (geom.right - geom.left),
                                                          (int) geom.height + 2 }, background, 40), 40);
    }
}

TEST (EnvGraph, ThePollRepaintsAGraphOnlyWhileItsDotMoves)
{
    EnvGraphRig rig;
    vesktest::setPlain (rig.processor(), "aattack", 0.2f);
    auto& recorder = vesktest::ui::RepaintRecorder::installOn (rig.graph (0));
    rig.tick (2);
    recorder.clear();
    rig.tick (20);
    EXPECT_TRUE (recorder.nothingAsked());

    // Through the attack the dot moves every block; held at the sustain, it rests.
    rig.host.addMidi (juce::MidiMessage::noteOn (1, 57, 0.9f), rig.host.samplesRendered());
    rig.host.render (4);
    rig.tick();
    EXPECT_FALSE (recorder.nothingAsked());
    rig.host.renderSeconds (2.0);
    rig.tick();
    recorder.clear();
    rig.host.render (4);
    rig.tick (5);
    EXPECT_TRUE (recorder.nothingAsked());
}
