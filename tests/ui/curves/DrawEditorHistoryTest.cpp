/*
 * Checks the editor's undo history and what it hands to its owner on commit, on cancel and on a
 * live tick. The editor runs without a window: tests set its fields, call its methods and timer
 * callback directly, and capture the results in callbacks. A change marks the editor as
 * live-dirty, a tick sends it if LIVE and a callback allow, and commit or cancel ends the session.
 * Whether cancel sends anything back depends on what went out before it.
 */
#include "CurveWindowRig.h"
#include "engine/post/EqModel.h"
#include "ui/curves/VeskDrawEditor.h"

#include <gtest/gtest.h>

#include <cmath>

using vesktest::ui::peakOf;

namespace
{
/** A drawn-cycle editor laid out at the default size, with a line from (0, 0) to (1, 0). */
struct HistoryRig
{
    // The size comes first because the layout sets how many columns the raster has. Nodes, bends
    // and types must agree, with one bend and one type per gap, before rasterize reads them.
    HistoryRig()
    {
        editor.setSize (760, 476);
        editor.nodes = { { 0, 0 }, { 1, 0 } };
        editor.bends = { 0.0f };
        editor.segTypes = { 1 };
        editor.rasterize();
    }

    /** One edit as a gesture makes it: a step recorded, then the model changed. */
    void edit (float y)
    {
        // Recorded before the change, since the step holds the state to return to.
        editor.pushUndo();
        editor.nodes[1].y = y;
        editor.rasterize();
    }

    // The height each edit sets, which tells the tests which state is current.
    float lastY() const { return editor.nodes[1].y; }

    VeskDrawEditor editor;
};

} // namespace

// The state before edit k has height (k - 1) / 200. Of 130 such states the last 128 stay, so the
// oldest left is the one before edit 3, at 2/200. The two surplus undos find an empty stack and
// change nothing.
TEST (DrawEditorHistory, UndoKeeps128StepsAndANewEditClearsRedo)
{
    HistoryRig rig;
    for (int k = 1; k <= 130; ++k)
        rig.edit ((float) k / 200.0f);
    EXPECT_EQ (rig.editor.undoStack.size(), 128u);
    for (int k = 0; k < 130; ++k)
        rig.editor.undo();
    EXPECT_EQ (rig.lastY(), 2.0f / 200.0f); // the state after the second edit, not the one at open

    rig.editor.redo();
    EXPECT_EQ (rig.lastY(), 3.0f / 200.0f);
    rig.editor.undo();
    rig.edit (-0.5f);
    rig.editor.redo(); // the new edit emptied redo
    EXPECT_EQ (rig.lastY(), -0.5f);
    EXPECT_TRUE (rig.editor.redoStack.empty());
}

// The step was taken at 732 columns and is restored at 500 - 28 = 472. A constant curve makes the
// resampled result exact.
TEST (DrawEditorHistory, UndoAfterAResizeRestoresTheOldCurveAtTheNewWidth)
{
    HistoryRig rig;
    rig.editor.mode = VeskDrawEditor::penMode;
    rig.editor.penCurve.assign (rig.editor.penCurve.size(), 0.5f);
    rig.editor.pushUndo();
    rig.editor.penCurve.assign (rig.editor.penCurve.size(), -0.5f);
    rig.editor.setSize (500, 476);
    rig.editor.undo();
    EXPECT_EQ (rig.editor.penCurve, std::vector<float> (472, 0.5f));
    EXPECT_TRUE (rig.editor.liveDirty);
}

// A start height up to 0.002 still counts as the diagonal and 0.003 no longer does. A cleared
// curve is handed over as empty text with the identity flag set.
TEST (DrawEditorHistory, AResponseCurveOnTheDiagonalCommitsAsCleared)
{
    struct Case
    {
        float startY;
        bool cleared;
    };
    for (const auto& c : std::vector<Case> { { 0.0f, true }, { 0.002f, true }, { 0.003f, false } })
    {
        VeskDrawEditor e;
        e.remapKind = e.responseKind = true;
        e.setSize (760, 476);
        e.nodes = { { 0, c.startY }, { 1, 1 } };
        e.bends = { 0.0f };
        e.segTypes = { 1 };
        juce::String text;
        bool clear = false;
        int closes = 0;
        e.onApplyText = [&] (const juce::String& t, bool identity) {
            text = t;
            clear = identity;
        };
        e.onClose = [&] { ++closes; };
        e.commit();
        EXPECT_EQ (clear, c.cleared) << c.startY;
        EXPECT_EQ (text, c.cleared ? juce::String() : e.serializeModel()) << c.startY;
        EXPECT_EQ (closes, 1);
        EXPECT_FALSE (e.isVisible());
    }
}

// The text lists the nodes, then the bends, then the types, split by bars. The flat cycle also
// shows that normalising silence yields zeros.
TEST (DrawEditorHistory, ADrawnCycleCommitsItsTextAndItsCycle)
{
    HistoryRig rig;
    auto& e = rig.editor;
    juce::String text;
    std::vector<float> table;
    e.onApplyModelText = [&] (const juce::String& t) { text = t; };
    e.onApplyTable = [&] (const float* t) { table.assign (t, t + VeskDrawEditor::cycleLength); };
    e.commit();
    EXPECT_EQ (text, "N 0.0000,0.0000 1.0000,0.0000 | 0.0000 | 1");
    EXPECT_EQ (table, std::vector<float> (VeskDrawEditor::cycleLength, 0.0f));

    // Commit leaves this flag set, so it is lowered to let the same editor commit a second time.
    e.committed = false;
    rig.edit (1.0f);
    e.commit();
    EXPECT_NEAR (peakOf (table), 0.9f, 1.0e-6f);

    // A cancel after the commit reverts nothing.
    int reverted = 0;
    e.onLiveTable = [&] (const float*) { ++reverted; };
    // A non-zero opening cycle is in place, and reverting would pass it to the live callback
    // counted above.
    e.cycle.assign (VeskDrawEditor::cycleLength, 0.1f);
    e.cancel();
    EXPECT_EQ (reverted, 0);
}

// What counts is whether a cycle was sent, not how LIVE stands at the cancel. In the second case
// the tick sends one and the cancel another, two in all, although LIVE is off by then.
TEST (DrawEditorHistory, CancelPutsBackTheCycleOfTheOpeningWheneverALiveCycleWasSent)
{
    struct Case
    {
        const char* what;
        bool liveAtEdit, liveAtCancel;
        bool reverted;
    };
    const std::vector<Case> cases = {
        { "LIVE on throughout", true, true, true },
        { "LIVE switched off after a live update", true, false, true },
        { "LIVE off throughout: nothing was sent", false, false, false },
    };
    for (const auto& c : cases)
    {
        HistoryRig rig;
        auto& e = rig.editor;
        e.cycle.assign (VeskDrawEditor::cycleLength, 0.25f);
        // Starts with nothing pending, so the flag read after the tick comes from the edit below.
        e.liveDirty = false;
        std::vector<std::vector<float>> sent;
        e.onLiveTable = [&] (const float* t) { sent.emplace_back (t, t + VeskDrawEditor::cycleLength); };

        e.livePreview = c.liveAtEdit;
        rig.edit (0.8f);
        // Called by hand, so the test does not wait for the timer.
        e.timerCallback();
        EXPECT_EQ (sent.size(), c.liveAtEdit ? 1u : 0u) << c.what;
        EXPECT_EQ (e.liveDirty, ! c.liveAtEdit) << c.what;

        e.livePreview = c.liveAtCancel;
        e.cancel();
        // An assertion that stops the test, because sent.back() below needs at least one entry.
        ASSERT_EQ (sent.size(), (c.liveAtEdit ? 1u : 0u) + (c.reverted ? 1u : 0u)) << c.what;
        if (c.reverted)
            EXPECT_EQ (sent.back(), std::vector<float> (VeskDrawEditor::cycleLength, 0.25f)) << c.what;
    }
}

// These kinds work with text instead of a table, and their cancel calls onRevert rather than
// sending an old state itself.
TEST (DrawEditorHistory, OtherKindsSendTheirTextsLiveAndRevertOnCancel)
{
    VeskDrawEditor e;
    e.msegKind = true;
    e.setSize (760, 476);
    e.resetMseg();
    juce::String live;
    int reverts = 0;
    e.timerCallback(); // no live callback: the change stays pending
    EXPECT_TRUE (e.liveDirty);
    e.onLiveText = [&] (const juce::String& t) { live = t; };
    e.onRevert = [&] { ++reverts; };
    e.timerCallback();
    EXPECT_EQ (live, VeskDrawEditor::defaultMsegText);
    EXPECT_FALSE (e.liveDirty);
    e.cancel();
    EXPECT_EQ (reverts, 1);

    // The EQ kind hands back its bands with their switches.
    VeskDrawEditor eq;
    eq.eqKind = true;
    eq.setSize (760, 476);
    veskpost::VeskEqModel model;
    model.nodes = { { 0, 500.0f, 3.0f, 1.0f, false }, { 2, 6000.0f, -2.0f, 0.7f, true } };
    eq.loadEqModel (model);
    juce::String applied;
    eq.onApplyText = [&] (const juce::String& t, bool) { applied = t; };
    eq.commit();
    veskpost::VeskEqModel back;
    // Parsing the text back checks the switches without tying the test to the way the text is
    // written.
    veskpost::veskParseEqModel (applied, back);
    ASSERT_EQ (back.nodes.size(), 2u);
    EXPECT_FALSE (back.nodes[0].enabled);
    EXPECT_TRUE (back.nodes[1].enabled);
}
