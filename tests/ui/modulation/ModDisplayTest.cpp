// The MOD drawer's module graph as the panel holds it: the envelope's stage
// geometry, bending a stage by a drag and picking its curve from the menu
// (each one named undo step of its own), and what each view draws, probed
// on rendered images.
#include "support/ui/DialogScript.h"
#include "support/ui/MouseEvents.h"
#include "support/ui/RepaintRecorder.h"
#include "support/ui/Snapshot.h"
#include "support/ui/UiFixture.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/editor/PanelRig.h"
#include "ui/modulation/ModGraphMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace
{
using namespace vesktest::ui;
using Source = tarvol::SourceType;

// Pure green, so a pixel's green level alone tells how strongly the graph's colour was drawn
// there; the brightness checks further down rely on this.
const juce::Colour accent { 0xFF00FF00 };

// The green floor of 140 leaves out dimmed strokes: at 45 % brightness the accent has a green of
// about 115 and does not count. The red and blue ceilings leave out white, so the playhead dot is
// not taken for a curve.
bool isAccent (juce::Colour c) { return c.getGreen() > 140 && c.getRed() < 110 && c.getBlue() < 110; }

/** The accent pixel of a column nearest to y, if the column has any. */
std::optional<int> nearestAccent (const juce::Image& image, int x, float y)
{
    // The strict comparison keeps the upper row on a tie. A column without accent gives an empty
    // optional, which callers assert on before they read the row.
    std::optional<int> best;
    for (int row = 0; row < image.getHeight(); ++row)
        if (isAccent (image.getPixelAt (x, row)) && (! best || std::abs (row - y) < std::abs (*best - y)))
            best = row;
    return best;
}

/** The accent pixels of a column, top and bottom. */
juce::Range<int> accentSpan (const juce::Image& image, int x)
{
    // Gaps between accent pixels count as part of the span, so a short span also proves that
    // nothing else in the column is bright. A column without accent gives -1 to 0, a range of
    // length 1; test the start, not the length, to detect it.
    int top = -1, bottom = -1;
    for (int row = 0; row < image.getHeight(); ++row)
        if (isAccent (image.getPixelAt (x, row)))
        {
            top = top < 0 ? row : top;
            bottom = row;
        }
    return { top, bottom + 1 };
}

/** One panel for the suite; each case sets up the slot it shows. The graph
    gets the drawer's size and the slot, view and colour the drawer's layout
    writes into it. */
class ModGraph : public SharedPanelSuite
{
protected:
    static VeskAudioProcessor& processor() { return rig->processor(); }
    static VeskModDisplayUI& graph() { return rig->panel->modDisplay; }
    static juce::UndoManager& undo() { return processor().getUndoManager(); }
    static int steps() { return undo().getUndoDescriptions().size(); }
    // The bends and curve types the processor holds right now, as opposed to the copy in the
    // parameter state's tree.
    static const tarvol::EnvShape& shape (int slot) { return processor().modShapes[(size_t) slot]; }
    // Slots count from 0 here and from 1 in parameter names and undo texts: slot 2 with "atk" is
    // "lfo3_atk", and its steps are named "MOD 3".
    static juce::String param (int slot, const char* key) { return "lfo" + juce::String (slot + 1) + "_" + key; }

    /** The slot on, with this source, shown in the graph; a block rendered so the display values are fresh. */
    static void show (int slot, Source source)
    {
        processor().setLfoActive (slot, true, nullptr);
        processor().setLfoSource (slot, source);
        processor().getParameterState().copyState(); // parameters flushed before the history starts
        // Shown as the user shows it: the slot focused, the drawer laid out
        // (which gives the graph its slot, view, colour and size).
        rig->panel->slotColour[(size_t) slot] = accent;
        rig->panel->setFocusedLfo (slot);
        rig->panel->layoutLfoDrawer();
        auto& g = graph();
        // These four checks guard what the cases build on: the pixel constants below hold only for
        // a graph of 164 x 104.
        EXPECT_EQ (g.slot, slot);
        EXPECT_EQ (g.viewKind, (int) source);
        EXPECT_EQ (g.getWidth(), 164);
        EXPECT_EQ (g.getHeight(), 104);
        rig->host.render (2);
        // Comes last so that none of the setup counts as a step: after show() a case can expect
        // steps() to start from 0.
        undo().clearUndoHistory();
    }

    /** An envelope on the slot: times in seconds. */
    static void envelope (int slot, float attack, float hold, float decay, float sustain, float release)
    {
        rig->setParam (param (slot, "atk"), attack);
        rig->setParam (param (slot, "hold"), hold);
        rig->setParam (param (slot, "dec"), decay);
        rig->setParam (param (slot, "sus"), sustain);
        rig->setParam (param (slot, "rel"), release);
        // The parameters are set before show(), so its flush and its clearing of the history cover
        // them too. Each call therefore also drops the undo steps made so far.
        show (slot, Source::env);
    }

    // The three calls go straight to the graph's handlers in the graph's own coordinates. A
    // gesture needs all of them in the order press, drag, release.
    static void press (float x, float y, juce::ModifierKeys mods = {}) { graph().mouseDown (mouseAt (graph(), { x, y }, mods)); }
    static void dragTo (float x, float y) { graph().mouseDrag (mouseAt (graph(), { x, y }, juce::ModifierKeys::leftButtonModifier)); }
    static void release (float x, float y) { graph().mouseUp (mouseAt (graph(), { x, y })); }

    /** The undo arrow's action. */
    static void undoOnce() { rig->panel->undoOrRedo (false); }

};

// 8 pixels go at each side and 20 at top and bottom: 164 - 16 = 148 and 104 - 40 = 64.
constexpr float innerWidth = 148.0f, innerHeight = 64.0f; // a 164 x 104 graph less its margins
// The inner area therefore runs from 8 to 156 across and from 20 to 84 down. Level 0 of an
// envelope lies at 84 and level 1 at 20.
constexpr float left = 8.0f, right = left + innerWidth, top = 20.0f, bottom = top + innerHeight;
} // namespace

TEST_F (ModGraph, EnvelopeStagesAreAsWideAsTheSquareRootsOfTheirTimes)
{
    // sqrt: 0.2, 0.3, 0.4 and 0.6 of a total 1.5.
    envelope (2, 0.04f, 0.09f, 0.16f, 0.75f, 0.36f);
    // With these times the attack ends at 8 + 148 * 0.2 / 1.5 = 27.7, the hold at 57.3 and the
    // decay at 96.8. The other 59.2 pixels belong to plateau and release, which meet at 120.5.
    auto g = graph().computeEnvGeom();
    ASSERT_TRUE (g.valid);
    EXPECT_NEAR (g.attack, 0.04f, 1.0e-4f);
    EXPECT_NEAR (g.left, left, 1.0e-4f);
    EXPECT_NEAR (g.attackEnd, left + innerWidth * 0.2f / 1.5f, 0.01f);
    EXPECT_NEAR (g.holdEnd, left + innerWidth * 0.5f / 1.5f, 0.01f);
    EXPECT_NEAR (g.decayEnd, left + innerWidth * 0.9f / 1.5f, 0.01f);
    EXPECT_NEAR (g.right, right, 1.0e-4f);
    EXPECT_NEAR (g.sustainEnd, g.decayEnd + 0.4f * (right - g.decayEnd), 0.01f); // plateau 40 %, release 60 %
    // Levels are measured upwards from the bottom: 84 - 0.75 * 64 = 36.
    EXPECT_NEAR (g.sustainY, bottom - 0.75f * innerHeight, 0.01f);
    EXPECT_EQ (g.top, top);
    EXPECT_EQ (g.bottom, bottom);

    // Every time at its floor and no hold: three equal stages.
    envelope (2, 0.0f, 0.0f, 0.0f, 0.75f, 0.0f);
    g = graph().computeEnvGeom();
    // A time of 0 comes back as 0.001 s, so attack, decay and release keep a width. The hold has
    // no such floor and collapses to nothing, which leaves 148 / 3 = 49.3 pixels for each of the
    // three.
    EXPECT_NEAR (g.attack, 0.001f, 1.0e-6f);
    EXPECT_EQ (g.holdEnd, g.attackEnd);
    EXPECT_NEAR (g.attackEnd - g.left, innerWidth / 3.0f, 0.01f);
    EXPECT_NEAR (g.decayEnd - g.holdEnd, innerWidth / 3.0f, 0.01f);

    // Too small to draw in: no geometry.
    graph().setSize (164, 43);
    EXPECT_FALSE (graph().computeEnvGeom().valid);
    graph().setSize (164, 104);
}

// In these two modes the release gets no width: the square roots 0.2 and 0.4 share the whole 148
// pixels, so the attack takes a third and ends at 57.3.
TEST_F (ModGraph, OneShotAndLoopEnvelopesEndTheirDecayAtTheRightEdge)
{
    envelope (4, 0.04f, 0.0f, 0.16f, 0.5f, 0.36f);
    for (int mode : { 1, 2 })
    {
        SCOPED_TRACE (mode);
        DialogScript script;
        auto& box = rig->panel->lfoModules[4].envModeCombo;
        // The box is first put on the other mode's item, silently, because a combo box reports a
        // pick only when the selection changes. Item ids are the mode plus 1.
        box.setSelectedItemIndex (mode == 1 ? 2 : 1, juce::dontSendNotification);
        box.showPopup();
        ASSERT_TRUE (script.chooseId (mode + 1));
        // JUCE delivers the menu's result and the combo box's change through the message queue, so
        // the mode has not reached the processor until the queue is drained.
        ASSERT_TRUE (drainMessages());
        rig->host.render (1);
        const auto g = graph().computeEnvGeom();
        EXPECT_EQ (g.mode, mode);
        EXPECT_NEAR (g.attackEnd, left + innerWidth / 3.0f, 0.01f); // sqrt 0.2 of 0.6
        EXPECT_NEAR (g.decayEnd, right, 0.01f);
        EXPECT_NEAR (g.sustainEnd, right, 0.01f);
    }
}

TEST_F (ModGraph, StageDragIsOneNamedStepThatUndoTakesBackAlone)
{
    envelope (2, 0.04f, 0.09f, 0.16f, 0.75f, 0.36f);
    // An earlier step the drag must not join.
    auto& polarity = rig->panel->lfoModules[2].polarityButton;
    // Read rather than assumed, since the panel outlives a single case. The button is set silently
    // to the current state so that the click flips it; triggerClick() is asynchronous and needs
    // the drain below.
    const bool bipolar = processor().getModEngine().slots[2].bipolar;
    polarity.setToggleState (bipolar, juce::dontSendNotification);
    polarity.triggerClick();
    ASSERT_TRUE (drainMessages());
    ASSERT_EQ (steps(), 1);

    const auto g = graph().computeEnvGeom();
    // The middle of the decay proper, past the hold: (57.3 + 96.8) / 2 = 77.
    const float x = (g.holdEnd + g.decayEnd) / 2.0f;
    press (x, 50.0f);
    // The full height of 64 pixels is worth a bend of 2, and up is positive: 8 pixels give 8 / 64
    // * 2 = 0.25 and 16 give 0.5.
    dragTo (x, 42.0f);
    EXPECT_NEAR (shape (2).bends[1].get(), 0.25f, 1.0e-5f) << "the sound follows the drag at once";
    dragTo (x, 34.0f);
    release (x, 34.0f);

    EXPECT_NEAR (shape (2).bends[1].get(), 0.5f, 1.0e-5f); // up by a quarter of the height: +0.5
    // Two drag events and the release add one step to the polarity's, not one per event.
    EXPECT_EQ (steps(), 2);
    EXPECT_EQ (undo().getUndoDescription(), "Set MOD 3 Decay Bend");
    // The bend must also reach the state tree, not just the live shape. The check is a plain text
    // search for the number.
    const auto stored = processor().getParameterState().state.getChildWithName ("modEnvShapes");
    EXPECT_TRUE (stored.toXmlString().contains ("0.5")) << stored.toXmlString();

    undoOnce();
    EXPECT_EQ (shape (2).bends[1].get(), 0.0f);
    EXPECT_NE ((bool) processor().getModEngine().slots[2].bipolar, bipolar) << "the earlier step stays";
    EXPECT_EQ (undo().getUndoDescription(), "Set MOD 3 Polarity");
}

TEST_F (ModGraph, APressPicksTheStageUnderItAndDragsKeepTheBendInRange)
{
    envelope (2, 0.04f, 0.09f, 0.16f, 0.75f, 0.36f);
    const auto g = graph().computeEnvGeom();
    struct Case
    {
        float x;
        int stage; // -1: outside the envelope, nothing happens
        const char* name;
    };
    // An end point belongs to the stage on its left, so a press exactly on attackEnd bends the
    // attack and one pixel further the decay. The last two positions lie outside the inner area,
    // which runs from 8 to 156.
    const Case cases[] = {
        { g.left + 1.0f, 0, "Set MOD 3 Attack Bend" },
        { g.attackEnd, 0, "Set MOD 3 Attack Bend" },
        { g.attackEnd + 1.0f, 1, "Set MOD 3 Decay Bend" }, // the hold belongs to the decay
        { g.decayEnd, 1, "Set MOD 3 Decay Bend" },
        { g.decayEnd + 1.0f, 2, "Set MOD 3 Release Bend" }, // the plateau to the release
        { g.right - 1.0f, 2, "Set MOD 3 Release Bend" },
        { 4.0f, -1, "" },
        { 160.0f, -1, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "x " << c.x);
        press (c.x, 60.0f);
        // Twice the height would be a bend of +4; it has to stop at 1.
        dragTo (c.x, 60.0f - 2.0f * innerHeight); // far beyond the range
        release (c.x, 60.0f - 2.0f * innerHeight);
        // All three stages are read each time, so a drag that also bent a neighbour would fail
        // here.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ (shape (2).bends[(size_t) k].get(), k == c.stage ? 1.0f : 0.0f) << "stage " << k;
        if (c.stage < 0)
        {
            EXPECT_EQ (steps(), 0);
            continue;
        }
        EXPECT_EQ (undo().getUndoDescription(), c.name);
        undoOnce();
        EXPECT_EQ (shape (2).bends[(size_t) c.stage].get(), 0.0f);
        // The next case counts from an empty history; the positions outside the envelope expect
        // exactly 0 steps.
        undo().clearUndoHistory();
    }

    // Back to where it started: the start bend, and no step.
    press (g.left + 4.0f, 60.0f);
    // 60 pixels up asks for 1.875 and is held at 1. Coming back must give exactly 0, so the bend
    // has to follow the distance from the press: adding up moves from the limited value would end
    // at 1 - 1.875 = -0.875.
    dragTo (g.left + 4.0f, 0.0f);
    dragTo (g.left + 4.0f, 60.0f);
    release (g.left + 4.0f, 60.0f);
    EXPECT_EQ (shape (2).bends[0].get(), 0.0f);
    EXPECT_EQ (steps(), 0);

    // Other views are not editors.
    graph().viewKind = 0;
    press (g.left + 4.0f, 60.0f);
    dragTo (g.left + 4.0f, 0.0f);
    release (g.left + 4.0f, 0.0f);
    EXPECT_EQ (shape (2).bends[0].get(), 0.0f);
    graph().viewKind = 1;
}

TEST_F (ModGraph, CurveMenuPickIsOneNamedStepThatUndoTakesBack)
{
    envelope (6, 0.04f, 0.0f, 0.16f, 0.75f, 0.36f);
    const auto g = graph().computeEnvGeom();
    // In place before the right press, so that the menu the press opens is recorded and can be
    // answered.
    DialogScript script;
    graph().mouseDown (rightPressAt (graph(), { (g.left + g.attackEnd) / 2.0f, 50.0f }));
    ASSERT_EQ (script.menus.size(), 1u);
    const auto& items = script.menus.back();
    ASSERT_EQ (items.size(), 5u);
    const char* texts[] = { "CURVE", "LINE", "HOLD (STEP)", "EXP", "S-CURVE" };
    for (int k = 0; k < 5; ++k)
    {
        // Item ids are the curve type plus 1, because JUCE reserves the menu result 0 for a
        // dismissed menu. Picking id 4 therefore stores type 3, EXP, and LINE is type 1.
        EXPECT_EQ (items[(size_t) k].id, k + 1);
        EXPECT_EQ (items[(size_t) k].text, texts[k]);
        EXPECT_EQ (items[(size_t) k].ticked, k == 1) << "a new envelope's stages are LINE";
    }
    EXPECT_EQ (graph().dragSegment, -1) << "a popup click starts no drag";

    ASSERT_TRUE (script.chooseId (4));
    ASSERT_TRUE (drainMessages());
    EXPECT_EQ (shape (6).types[0].get(), 3);
    EXPECT_EQ (steps(), 1);
    EXPECT_EQ (undo().getUndoDescription(), "Set MOD 7 Attack Curve");

    // A dismissed menu changes nothing.
    graph().mouseDown (rightPressAt (graph(), { g.right - 2.0f, 50.0f }));
    ASSERT_TRUE (script.dismissMenu());
    ASSERT_TRUE (drainMessages());
    EXPECT_EQ (shape (6).types[2].get(), 1);
    EXPECT_EQ (steps(), 1);

    undoOnce();
    EXPECT_EQ (shape (6).types[0].get(), 1);
}

TEST_F (ModGraph, EnvelopeViewDrawsTheCurveWhereTheStagesLie)
{
    envelope (3, 0.04f, 0.0f, 0.16f, 0.75f, 0.36f);
    auto g = graph().computeEnvGeom();
    auto image = renderComponent (graph());
    writeSnapshot (image, "ModGraph", "envelope");
    const float sustainY = bottom - 0.75f * innerHeight;
    struct Probe
    {
        float x, y;
    };
    // All stages are straight lines here. Halfway through the attack the level is 0.5, on the
    // plateau 0.75, and halfway through the release 0.75 / 2 = 0.375.
    for (const auto& p : { Probe { (g.left + g.attackEnd) / 2.0f, bottom - 0.5f * innerHeight },
                           Probe { (g.decayEnd + g.sustainEnd) / 2.0f, sustainY },
                           Probe { (g.sustainEnd + g.right) / 2.0f, bottom - 0.375f * innerHeight } })
    {
        SCOPED_TRACE (testing::Message() << "x " << p.x);
        const auto found = nearestAccent (image, juce::roundToInt (p.x), p.y);
        ASSERT_TRUE (found.has_value());
        EXPECT_NEAR ((float) *found, p.y, 3.0f);
    }

    // An EXP decay bent up holds high for longer: above the straight line in the middle of the stage.
    DialogScript script;
    graph().mouseDown (rightPressAt (graph(), { (g.attackEnd + g.decayEnd) / 2.0f, 50.0f }));
    ASSERT_TRUE (script.chooseId (4));
    ASSERT_TRUE (drainMessages());
    const float x = (g.attackEnd + g.decayEnd) / 2.0f;
    // 16 pixels up is a bend of 16 / 64 * 2 = 0.5, the value passed to veskEnvSegmentValue()
    // below.
    press (x, 60.0f);
    dragTo (x, 44.0f);
    release (x, 44.0f);
    image = renderComponent (graph());
    writeSnapshot (image, "ModGraph", "envelope-exp-decay");
    // The arguments are curve type, bend, start level, end level and position within the stage:
    // EXP, 0.5, from 1 to 0.75, halfway. The painted curve is thus held to the same function the
    // test calls.
    const float expected = bottom - veskEnvSegmentValue (3, 0.5f, 1.0f, 0.75f, 0.5f) * innerHeight;
    const auto found = nearestAccent (image, juce::roundToInt (x), expected);
    ASSERT_TRUE (found.has_value());
    EXPECT_NEAR ((float) *found, expected, 2.0f);
    // A straight decay passes the middle at (1 + 0.75) / 2 = 0.875, which is y = 28. The bent one
    // must lie above 26, or the probe could not tell the two apart.
    EXPECT_LT (expected, bottom - 0.875f * innerHeight - 2.0f); // visibly off the line
    EXPECT_TRUE (identical (image, renderComponent (graph()))) << "nothing in the paint depends on time";
    // One undo for the bend and one for the curve. These go to the undo manager directly, so the
    // processor is then made to reload from its state. Other cases use this slot and expect
    // straight stages.
    undo().undo();
    undo().undo();
    processor().reloadStructuralFromState();
}

TEST_F (ModGraph, ShapeViewDrawsTheLfoShapeAboveAndBelowTheCentreLine)
{
    rig->setParam (param (1, "shape"), 2.0f); // SAW
    rig->setParam (param (1, "depth"), 1.0f);
    show (1, Source::lfo);
    ASSERT_NEAR (processor().modDisplay().level[1].get(), 1.0f, 1.0e-4f);
    const float centre = top + innerHeight / 2.0f;

    auto image = renderComponent (graph());
    writeSnapshot (image, "ModGraph", "shape-saw-bipolar");
    for (float x : { 0.1f, 0.3f, 0.5f, 0.7f, 0.9f })
    {
        SCOPED_TRACE (x);
        // A full swing is 0.46 of the height, or 29.4 pixels, to either side of the centre at 52.
        // At x = 0.1 the saw is at -0.8, so the curve lies at 52 + 23.6 = 75.6.
        const float y = centre - (2.0f * x - 1.0f) * 0.46f * innerHeight;
        const auto found = nearestAccent (image, juce::roundToInt (left + x * innerWidth), y);
        ASSERT_TRUE (found.has_value());
        EXPECT_NEAR ((float) *found, y, 2.0f);
    }

    // Unipolar: the same saw in the upper half only.
    auto& polarity = rig->panel->lfoModules[1].polarityButton;
    polarity.setToggleState (true, juce::dontSendNotification);
    polarity.triggerClick();
    ASSERT_TRUE (drainMessages());
    ASSERT_FALSE (processor().getModEngine().slots[1].bipolar);
    image = renderComponent (graph());
    writeSnapshot (image, "ModGraph", "shape-saw-unipolar");
    for (float x : { 0.1f, 0.5f, 0.9f })
    {
        SCOPED_TRACE (x);
        // The swing upwards is unchanged, but the saw now runs from 0 to 1: at x = 0.9 the curve
        // lies at 52 - 26.5 = 25.5.
        const float y = centre - x * 0.46f * innerHeight;
        const auto found = nearestAccent (image, juce::roundToInt (left + x * innerWidth), y);
        ASSERT_TRUE (found.has_value());
        EXPECT_NEAR ((float) *found, y, 2.0f);
        // The whole accent span is checked, since a leftover lower half would not disturb the
        // nearest-pixel probe. Two pixels allow for the thickness of the line.
        EXPECT_LE (accentSpan (image, juce::roundToInt (left + x * innerWidth)).getEnd(), (int) centre + 2);
    }
    undoOnce();
}

TEST_F (ModGraph, LevelViewBarFollowsTheValue)
{
    rig->setParam (param (5, "macro"), 0.75f);
    show (5, Source::macro);
    for (bool bipolar : { true, false })
    {
        SCOPED_TRACE (bipolar);
        if ((bool) processor().getModEngine().slots[5].bipolar != bipolar)
        {
            auto& polarity = rig->panel->lfoModules[5].polarityButton;
            polarity.setToggleState (! bipolar, juce::dontSendNotification);
            polarity.triggerClick();
            ASSERT_TRUE (drainMessages());
            // A few blocks, so that the displayed value has caught up with the new polarity before
            // it is read.
            rig->host.render (4);
        }
        // The expected bar is worked out from the value the graph itself is given, not from the
        // macro's setting.
        const float v = processor().modDisplay().sourceValue[5];
        const float centre = top + innerHeight / 2.0f;
        // A bipolar bar grows from the centre, up or down, by at most 29.4 pixels. A unipolar one
        // grows from the bottom over the full height: a value of 0.75 would give 48 pixels with
        // the top at 36.
        const float length = bipolar ? innerHeight * std::abs (v) * 0.46f : juce::jlimit (0.0f, 1.0f, v) * innerHeight;
        const float barTop = bipolar ? (v >= 0.0f ? centre - length : centre) : bottom - length;

        const auto image = renderComponent (graph());
        writeSnapshot (image, "ModGraph", bipolar ? "level-macro-bipolar" : "level-macro-unipolar");
        // Column 82 is the middle of the 164 pixels, inside the bar whatever its length.
        const auto span = accentSpan (image, 82);
        EXPECT_NEAR ((float) span.getStart(), barTop, 1.0f);
        // Even a value of 0 leaves a bar 2 pixels high, hence the lower limit on the expected
        // length.
        EXPECT_NEAR ((float) span.getLength(), juce::jmax (length, 2.0f), 1.5f);
        // 28 pixels wide, centred.
        EXPECT_TRUE (isAccent (image.getPixelAt (69, span.getStart() + 1)));
        // The bar covers columns 68 to 95, so 69 and 95 lie inside it and 66 and 98 outside.
        EXPECT_TRUE (isAccent (image.getPixelAt (95, span.getStart() + 1)));
        EXPECT_FALSE (isAccent (image.getPixelAt (66, span.getStart() + 1)));
        EXPECT_FALSE (isAccent (image.getPixelAt (98, span.getStart() + 1)));
    }
    undo().clearUndoHistory();
}

TEST_F (ModGraph, TheSlotsSourceChoosesTheView)
{
    struct Case
    {
        Source source;
        const char* title;
    };
    const Case cases[] = {
        { Source::lfo, "SHAPE" },     { Source::env, "ENVELOPE" }, { Source::mseg, "MSEG" },
        { Source::context, "LEVEL" }, { Source::macro, "LEVEL" },  { Source::follow, "LEVEL" },
        { Source::pachinko, "LEVEL" }, { Source::play, "LEVEL" }, // an X/Y slot's drawer shows its pad instead
    };
    const auto font = veskLettersFont (10.0f, 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        show (7, c.source);
        const auto image = renderComponent (graph());
        // Named by the source's number because several sources share the title LEVEL and would
        // overwrite each other's snapshot.
        writeSnapshot (image, "ModGraph", juce::String ("view-") + juce::String ((int) c.source));
        // The title's ink in the band above the inner area, against the face.
        const juce::Rectangle<int> band (8, 4, 148, 13);
        // The face colour is taken at the right end of the band, which the left-aligned titles do
        // not reach. Comparing the ink's width with the text's measured width identifies the title
        // without reading it.
        const auto ink = inkBounds (image, band, image.getPixelAt (150, 10), 24);
        EXPECT_NEAR ((float) ink.getWidth(), veskTextWidth (font, c.title), 2.0f);
        EXPECT_LE (ink.getX(), 9);
    }
}

TEST_F (ModGraph, TooSmallAGraphShowsOnlyItsFace)
{
    show (8, Source::env);
    graph().setSize (19, 43);
    const auto envelopeView = renderComponent (graph());
    graph().viewKind = 0;
    // Two different views that paint the same image show that neither drew anything of its own.
    // The next show() writes the view again.
    EXPECT_TRUE (identical (envelopeView, renderComponent (graph())));
    graph().setSize (164, 104);
}

TEST_F (ModGraph, MsegViewDrawsTheCurveAndItsLoop)
{
    // A rising ramp looping over its middle half.
    rig->setParam (param (9, "depth"), 1.0f);
    show (9, Source::mseg);
    // The two points after N are the ends of the ramp, 0,0 and 1,1, and the numbers after L are
    // the loop's start and end.
    processor().setMsegModel (9, "N 0.0000,0.0000 1.0000,1.0000 | 0.0000 | 1 | L 0.2500 0.7500");
    rig->host.render (1);
    const float centre = top + innerHeight / 2.0f;
    for (bool bipolar : { false, true })
    {
        SCOPED_TRACE (bipolar);
        if ((bool) processor().getModEngine().slots[9].bipolar != bipolar)
        {
            auto& polarity = rig->panel->lfoModules[9].polarityButton;
            polarity.setToggleState (! bipolar, juce::dontSendNotification);
            polarity.triggerClick();
            ASSERT_TRUE (drainMessages());
        }
        const auto image = renderComponent (graph());
        writeSnapshot (image, "ModGraph", bipolar ? "mseg-bipolar" : "mseg-unipolar");
        for (float p : { 0.1f, 0.5f, 0.9f })
        {
            SCOPED_TRACE (p);
            // Unlike the shape view, a unipolar MSEG uses the full height: p = 0.1 lies at 84 -
            // 6.4 = 77.6. The bipolar one swings 0.46 of the height around the centre, as there.
            const float y = bipolar ? centre - (2.0f * p - 1.0f) * 0.46f * innerHeight : bottom - p * innerHeight;
            const auto found = nearestAccent (image, juce::roundToInt (left + p * innerWidth), y);
            ASSERT_TRUE (found.has_value());
            EXPECT_NEAR ((float) *found, y, 2.0f);
        }
        // The loop's markers at a quarter and three quarters, the band between them lighter than outside.
        const auto green = [&image] (int x) { return image.getPixelAt (x, 24).getGreen(); };
        const int start = juce::roundToInt (left + 0.25f * innerWidth), end = juce::roundToInt (left + 0.75f * innerWidth);
        const auto marker = [&green] (int x) { return juce::jmax (green (x - 1), green (x)); }; // a line between two pixels
        // The loop starts at column 45 and ends at 119, so this is column 26, inside the graph but
        // left of the loop.
        const int outside = green (start / 2 + 4);
        EXPECT_GT (marker (start), outside + 40);
        EXPECT_GT (marker (end), outside + 40);
        EXPECT_GT (green ((start + end) / 2), outside + 10);
        // The upper limit keeps the band a faint tint: it must not come near the brightness of the
        // curve.
        EXPECT_LT (green ((start + end) / 2), 60);
    }
    undo().clearUndoHistory();
}

TEST_F (ModGraph, ABypassedSlotDrawsAtReducedBrightness)
{
    rig->setParam (param (10, "shape"), 2.0f);
    rig->setParam (param (10, "depth"), 1.0f);
    show (10, Source::lfo);
    const int column = juce::roundToInt (left + 0.3f * innerWidth);
    // The peak green is measured instead of searching for accent pixels, because the dimmed curve
    // falls below what isAccent() accepts.
    const auto brightest = [column] (const juce::Image& image) {
        int most = 0;
        for (int row = 0; row < image.getHeight(); ++row)
            most = juce::jmax (most, (int) image.getPixelAt (column, row).getGreen());
        return most;
    };
    const int lit = brightest (renderComponent (graph()));
    processor().setLfoBypass (10, true, nullptr);
    const auto image = renderComponent (graph());
    writeSnapshot (image, "ModGraph", "shape-bypassed");
    // Taken off before the checks, so that a failed one cannot leave the shared slot bypassed.
    processor().setLfoBypass (10, false, nullptr);
    EXPECT_GE (lit, 250);
    EXPECT_NEAR (brightest (image), 0.45f * 255.0f, 8.0f);
}

TEST_F (ModGraph, AFollowerTappingAMissingSideChainSaysSoInPlaceOfItsBar)
{
    show (11, Source::follow);
    DialogScript script;
    auto& tap = rig->panel->lfoModules[11].tapCombo;
    tap.showPopup();
    ASSERT_TRUE (script.chooseId (2)); // SIDECHAIN
    ASSERT_TRUE (drainMessages());
    rig->host.render (2);
    // Asserted first: without this flag the graph would have no reason to replace the bar, and the
    // image checks would mean nothing.
    ASSERT_TRUE (processor().modDisplay().noSidechain[11].get());

    const auto image = renderComponent (graph());
    writeSnapshot (image, "ModGraph", "level-no-sidechain");
    const juce::Rectangle<int> inner (8, 20, (int) innerWidth, (int) innerHeight);
    for (int y = inner.getY(); y < inner.getBottom(); ++y)
        for (int x = inner.getX(); x < inner.getRight(); ++x)
            ASSERT_FALSE (isAccent (image.getPixelAt (x, y))) << "no bar at " << x << ", " << y;
    // Only the middle rows, 40 to 63, are searched for the text. The background is sampled near
    // the left edge, where the centred message does not reach.
    const auto ink = inkBounds (image, inner.withTrimmedTop (20).withTrimmedBottom (20), image.getPixelAt (12, 30), 30);
    EXPECT_NEAR ((float) ink.getWidth(), veskTextWidth (veskLettersFont (10.0f, 0), "NO SIDECHAIN"), 2.0f);
    EXPECT_NEAR ((float) ink.getCentreX(), inner.getCentreX(), 2.0f);
    undo().clearUndoHistory();
}

TEST_F (ModGraph, WithASecondInputTheShapeAfterItsFunctionIsDrawnOverAFaintOriginal)
{
    rig->setParam (param (0, "shape"), 2.0f); // SAW
    rig->setParam (param (0, "depth"), 1.0f);
    show (0, Source::lfo);
    DialogScript script;
    auto& module = rig->panel->lfoModules[0];
    for (auto [box, id] : { std::pair { &module.inputBCombo, 3 }, std::pair { &module.funcCombo, 8 } }) // CONTEXT, MULTIPLY
    {
        box->showPopup();
        ASSERT_TRUE (script.chooseId (id));
        ASSERT_TRUE (drainMessages());
    }
    // The function's value is the menu id less 1: id 8 gives 7.
    ASSERT_EQ (processor().getModEngine().slots[0].func.get(), 7);
    rig->host.render (2);

    const auto& d = processor().modDisplay();
    // Read after the last render, so it is the same value the graph paints with.
    const float b = juce::jlimit (-1.0f, 1.0f, d.inputB[0].get());
    const auto image = renderComponent (graph());
    writeSnapshot (image, "ModGraph", "shape-with-input-b");
    const float centre = top + innerHeight / 2.0f;
    // The middle is left out: the saw is 0 there, so the product and the original both lie on the
    // centre line and cannot be told apart.
    for (float x : { 0.1f, 0.3f, 0.7f, 0.9f })
    {
        if (std::abs (x - d.phase[0].get()) * innerWidth < 6.0f)
            continue; // under the dot
        SCOPED_TRACE (x);
        const int column = juce::roundToInt (left + x * innerWidth);
        const float saw = 2.0f * x - 1.0f;
        // With b at 0.5, for example, the saw's 0.8 at x = 0.9 becomes 0.4 and lies at 52 - 11.8 =
        // 40.2, while the faint original stays at 28.4.
        const float y = centre - juce::jlimit (-1.0f, 1.0f, saw * b) * 0.46f * innerHeight;
        const auto span = accentSpan (image, column);
        // An empty column would pass the length check with its length of 1, so the start is tested
        // first.
        ASSERT_GE (span.getStart(), 0);
        EXPECT_LE (span.getLength(), 4) << "only the function's curve is bright";
        EXPECT_NEAR ((float) span.getStart() + (float) span.getLength() / 2.0f, y, 2.0f);
        // The shape itself stays, faint.
        const int row = juce::roundToInt (centre - saw * 0.46f * innerHeight);
        int faint = 0;
        // The row is rounded and the line may fall between two pixels, so the brightest of three
        // rows counts. The upper limit of 130 stays below isAccent()'s 140.
        for (int r = row - 1; r <= row + 1; ++r)
            faint = juce::jmax (faint, (int) image.getPixelAt (column, r).getGreen());
        EXPECT_GT (faint, 50);
        EXPECT_LT (faint, 130);
    }
    // One undo for each of the two menu picks.
    undo().undo();
    undo().undo();
    processor().reloadStructuralFromState();
}

TEST_F (ModGraph, ThePlayheadDotFollowsTheHeldAndReleasedNote)
{
    envelope (3, 0.04f, 0.0f, 0.16f, 0.75f, 0.36f);
    const auto g = graph().computeEnvGeom();
    const auto& d = processor().modDisplay();
    const auto white = [] (juce::Colour c) { return c.getRed() > 180 && c.getGreen() > 180 && c.getBlue() > 180; };
    auto& host = rig->host;

    host.addMidi (juce::MidiMessage::noteOn (1, 60, 0.8f), host.samplesRendered());
    // Attack and decay take 0.04 + 0.16 = 0.2 s, so after half a second the envelope rests on its
    // sustain level.
    host.renderSeconds (0.5);
    ASSERT_EQ (d.envStage[3].get(), 4); // holding on the sustain level
    auto image = renderComponent (graph());
    writeSnapshot (image, "ModGraph", "envelope-dot-sustain");
    // A held note's dot waits at the start of the plateau, here x = 82 and y = 36, and does not
    // travel along it.
    EXPECT_TRUE (white (image.getPixelAt (juce::roundToInt (g.decayEnd), juce::roundToInt (g.sustainY))));

    host.addMidi (juce::MidiMessage::noteOff (1, 60), host.samplesRendered());
    host.renderSeconds (0.1);
    ASSERT_EQ (d.envStage[3].get(), 5);
    // The release lasts 0.36 s, so after 0.1 s the dot is a little over a quarter of the way. The
    // processor's own stage time is used because rendering moves in whole blocks.
    const float p = juce::jlimit (0.0f, 1.0f, d.envStageTime[3].get() / g.release);
    ASSERT_GT (p, 0.1f);
    const float x = g.sustainEnd + p * (g.right - g.sustainEnd);
    // A straight fall from 0.75 to 0, the same function as for the drawn curve, so the dot must
    // sit on the line.
    const float y = g.bottom - veskEnvSegmentValue (1, 0.0f, 0.75f, 0.0f, p) * g.height;
    image = renderComponent (graph());
    writeSnapshot (image, "ModGraph", "envelope-dot-release");
    EXPECT_TRUE (white (image.getPixelAt (juce::roundToInt (x), juce::roundToInt (y))));
    EXPECT_FALSE (white (image.getPixelAt (juce::roundToInt (g.decayEnd), juce::roundToInt (g.sustainY))));
    // Longer than the release, so the note has died away before another case uses the panel.
    host.renderSeconds (1.0);
}

TEST_F (ModGraph, ItRepaintsOnlyWhenWhatItDrawsChanged)
{
    envelope (3, 0.04f, 0.0f, 0.16f, 0.75f, 0.36f);
    auto& g = graph();
    // JUCE ignores repaint() on a hidden component, so the recorder would have nothing to see.
    g.setVisible (true);
    auto& asked = RepaintRecorder::installOn (g);
    // The first call brings the graph up to date with the values as they stand; its requests are
    // dropped, and only then does a second call prove that unchanged values ask for nothing.
    g.followLiveValues();
    asked.clear();

    g.followLiveValues();
    EXPECT_TRUE (asked.nothingAsked()) << "nothing moved";

    // A bend drag on the stage: the table changed.
    const auto geom = g.computeEnvGeom();
    press (geom.right - 2.0f, 60.0f);
    dragTo (geom.right - 2.0f, 50.0f);
    // The drag may ask for repaints itself. Clearing them here means the next check sees only what
    // followLiveValues() asks for.
    asked.clear();
    g.followLiveValues();
    EXPECT_FALSE (asked.nothingAsked());
    release (geom.right - 2.0f, 50.0f);

    // A note: the envelope's dot moves.
    g.followLiveValues();
    asked.clear();
    rig->host.addMidi (juce::MidiMessage::noteOn (1, 64, 0.8f), rig->host.samplesRendered());
    rig->host.render (2);
    g.followLiveValues();
    EXPECT_FALSE (asked.nothingAsked());

    rig->host.addMidi (juce::MidiMessage::noteOff (1, 64), rig->host.samplesRendered());
    rig->host.renderSeconds (1.0);
    // Takes the recorder off the shared graph again; asked refers to it and must not be used past
    // this point.
    g.setCachedComponentImage (nullptr);
    // Takes back the release bend, since the playhead case on this slot expects a straight
    // release.
    undoOnce();
}
