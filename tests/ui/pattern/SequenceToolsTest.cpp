// The SEQUENCE window's TOOLS through its menu and the engine's cells: the
// menu's items and when they are enabled, each tool as one undo step named
// "Edit MOD n Sequence" (none for a tool that changes nothing), the range
// (selection or LENGTH), snapping, RANDOM refusing value tools, and the
// playing step taking a changed value in the next block.
#include "SequenceRig.h"
#include "support/Measure.h"
#include "support/ProcessorDrive.h"
#include "support/ui/DialogScript.h"
#include "support/ui/UiFixture.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

namespace
{
/** Picks a TOOLS item through the menu, as a user does. */
void pickTool (SequenceRig& rig, DialogScript& script, int id)
{
    auto& seq = rig.seq();
    rig.seqDriver->click (rig.seqAt ((float) seq.toolsButton.getBounds().getCentreX(), (float) seq.toolsButton.getBounds().getCentreY()));
    ASSERT_TRUE (script.menuOpen());
    ASSERT_TRUE (script.chooseId (id));
    ASSERT_TRUE (drainMessages());
}

std::vector<float> values (SequenceRig& rig, int count)
{
    std::vector<float> v;
    for (int i = 0; i < count; ++i)
        v.push_back (rig.pattern().values[(size_t) i]);
    return v;
}
} // namespace

TEST (SequenceTools, TheMenuListsTheToolsWithTheirKeysAndDisablesWhatCannotRun)
{
    SequenceRig rig;
    DialogScript script;
    auto& seq = rig.openWindow();
    rig.seqDriver->click (rig.seqAt ((float) seq.toolsButton.getBounds().getCentreX(), (float) seq.toolsButton.getBounds().getCentreY()));
    ASSERT_EQ (script.menus.size(), 1u);
    std::vector<std::pair<int, bool>> items;
    juce::StringArray texts;
    for (const auto& item : script.menus[0])
        if (! item.separator)
        {
            items.push_back ({ item.id, item.enabled });
            texts.add (item.text);
        }
    const std::vector<std::pair<int, bool>> expected = { { 1, true }, { 2, false }, { 3, true }, { 4, true },  { 5, true }, { 6, true },
                                                         { 7, true }, { 8, true },  { 9, true }, { 10, false }, { 11, true } };
    EXPECT_EQ (items, expected);
    EXPECT_EQ (texts.joinIntoString ("|"), "SELECT ALL|CLEAR SELECTION|SHIFT LEFT|SHIFT RIGHT|REVERSE|INVERT|RANDOMIZE VALUES|"
                                           "RANDOMIZE PROBABILITY|COPY|PASTE|CLEAR");
    script.dismissMenu();

    // In RANDOM only SELECT ALL, RANDOMIZE PROBABILITY and COPY stay (with a selection, CLEAR SELECTION too).
    rig.processor().getModEngine().slots[2].steps.direction = 3;
    seq.selStart = 0;
    seq.selEnd = 1;
    rig.seqDriver->click (rig.seqAt ((float) seq.toolsButton.getBounds().getCentreX(), (float) seq.toolsButton.getBounds().getCentreY()));
    ASSERT_EQ (script.menus.size(), 2u);
    std::vector<int> enabled;
    for (const auto& item : script.menus[1])
        if (! item.separator && item.enabled)
            enabled.push_back (item.id);
    EXPECT_EQ (enabled, (std::vector<int> { 1, 2, 8, 9 }));
}

TEST (SequenceTools, ShiftLeftMovesValuesWithProbabilitiesAsOneUndoStep)
{
    SequenceRig rig (sequenceStepsText (4, 0, 0, { 0.01f, 0.02f, 0.03f, 0.04f, 0.9f }, { 0.1f, 0.2f, 0.3f, 0.4f }));
    DialogScript script;
    rig.openWindow();
    pickTool (rig, script, VeskSequenceEditor::ShiftLeft);

    EXPECT_EQ (values (rig, 5), (std::vector<float> { 0.02f, 0.03f, 0.04f, 0.01f, 0.9f })) << "only the LENGTH moves";
    EXPECT_FLOAT_EQ (rig.pattern().probabilities[3], 0.1f);
    EXPECT_FLOAT_EQ (rig.pattern().probabilities[0], 0.2f);
    ASSERT_EQ (rig.undoSteps(), 1);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Edit MOD 3 Sequence");
    EXPECT_EQ (rig.pattern().count.get(), 4);

    rig.undo().undo();
    rig.processor().reloadStructuralFromState();
    EXPECT_EQ (values (rig, 4), (std::vector<float> { 0.01f, 0.02f, 0.03f, 0.04f }));
    EXPECT_FLOAT_EQ (rig.pattern().probabilities[0], 0.1f);

    // A tool that changes nothing makes no step: CLEAR twice.
    rig.undo().clearUndoHistory();
    pickTool (rig, script, VeskSequenceEditor::Clear);
    pickTool (rig, script, VeskSequenceEditor::Clear);
    EXPECT_EQ (rig.undoSteps(), 1);
    EXPECT_EQ (values (rig, 5), (std::vector<float> { 0.0f, 0.0f, 0.0f, 0.0f, 0.9f }));
}

TEST (SequenceTools, InvertFollowsSnapAndTheValueGrid)
{
    struct Case
    {
        int valueGridId;
        bool snap;
        float expected;
    };
    const Case cases[] = { { 1, true, -0.3f }, { 2, true, -0.5f }, { 2, false, -0.3f }, { 7, true, -0.3f } };
    for (const auto& c : cases)
    {
        SequenceRig rig (sequenceStepsText (1, 0, 0, { 0.3f }));
        DialogScript script;
        auto& seq = rig.openWindow();
        seq.valueGridCombo.setSelectedId (c.valueGridId, juce::sendNotificationSync);
        if (seq.snapButton.getToggleState() != c.snap)
            rig.seqDriver->click (rig.seqAt ((float) seq.snapButton.getBounds().getCentreX(), (float) seq.snapButton.getBounds().getCentreY()));
        ASSERT_EQ (seq.snapOn, c.snap);
        pickTool (rig, script, VeskSequenceEditor::Invert);
        EXPECT_FLOAT_EQ (rig.pattern().values[0], c.expected) << "grid " << c.valueGridId << " snap " << c.snap;
    }
}

TEST (SequenceTools, CopyTakesTheLengthAndPasteAtASelectionStopsAtTheLength)
{
    std::vector<float> start;
    for (int i = 0; i < 8; ++i)
        start.push_back (0.1f * (float) (i + 1));
    SequenceRig rig (sequenceStepsText (8, 0, 0, start));
    DialogScript script;
    auto& seq = rig.openWindow();
    pickTool (rig, script, VeskSequenceEditor::Copy);
    EXPECT_TRUE (seq.clipValid);
    EXPECT_EQ (seq.clip.count, 8);
    EXPECT_EQ (rig.undoSteps(), 0) << "COPY changes nothing";

    seq.selStart = 6;
    seq.selEnd = 7;
    pickTool (rig, script, VeskSequenceEditor::Paste);
    EXPECT_FLOAT_EQ (rig.pattern().values[5], 0.6f);
    EXPECT_FLOAT_EQ (rig.pattern().values[6], 0.1f);
    EXPECT_FLOAT_EQ (rig.pattern().values[7], 0.2f);
    EXPECT_FLOAT_EQ (rig.pattern().values[8], 0.0f);
    EXPECT_EQ (rig.undoSteps(), 1);

    // SELECT ALL with LENGTH 20 selects 0..19 although 32 columns show.
    rig.processor().setStepCount (2, 20);
    pickTool (rig, script, VeskSequenceEditor::SelectAll);
    EXPECT_EQ (seq.selStart, 0);
    EXPECT_EQ (seq.selEnd, 19);
    rig.tickWindow();
    EXPECT_EQ (seq.columns(), 32);
}

TEST (SequenceTools, RandomRefusesValueToolsButRandomizesProbabilities)
{
    SequenceRig rig (sequenceStepsText (4, 3, 0, { 0.5f, 0.5f, 0.5f, 0.5f }));
    auto& seq = rig.openWindow();
    for (const int tool : { VeskSequenceEditor::ShiftLeft, VeskSequenceEditor::Reverse, VeskSequenceEditor::Invert,
                            VeskSequenceEditor::RandomizeValues, VeskSequenceEditor::Clear })
        seq.applyTool (tool);
    EXPECT_EQ (values (rig, 4), (std::vector<float> { 0.5f, 0.5f, 0.5f, 0.5f }));
    EXPECT_EQ (rig.undoSteps(), 0);

    for (int attempt = 0; attempt < 5 && rig.undoSteps() == 0; ++attempt)
        seq.applyTool (VeskSequenceEditor::RandomizeProbability);
    ASSERT_EQ (rig.undoSteps(), 1);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Edit MOD 3 Sequence");
    for (int i = 0; i < 4; ++i)
    {
        const float p = rig.pattern().probabilities[(size_t) i];
        EXPECT_GE (p, 0.05f - 1e-6f);
        EXPECT_NEAR (p * 20.0f, std::round (p * 20.0f), 1e-4f);
    }
    EXPECT_FLOAT_EQ (rig.pattern().probabilities[4], 1.0f) << "outside the LENGTH";
}

TEST (SequenceTools, ClearingThePlayingStepIsHeardInTheNextBlock)
{
    // A slow 4-step pattern at +1 on PITCH: CLEAR takes the playing step to 0 at once.
    SequenceRig rig (sequenceStepsText (4, 0, 0, { 1.0f, 1.0f, 1.0f, 1.0f }));
    vesktest::setPlain (rig.processor(), "lfo3_depth", 1.0f);
    vesktest::setPlain (rig.processor(), "lfo3_rate", 0.0f);
    vesktest::setPlain (rig.processor(), "lfo3_glide", 0.0f);
    rig.processor().setRouting (2, vesktest::targetIndex ("pitch"), 0.25f);
    rig.host.addMidi (juce::MidiMessage::noteOn (1, 57, 0.8f), rig.host.samplesRendered());
    rig.host.render (40);
    const auto before = rig.host.render (4);
    const double hzBefore = vesktest::measure::fundamentalHz (before.audio, 0, 48000.0, 0, -1, 50.0, 4000.0);

    auto& seq = rig.openWindow();
    seq.applyTool (VeskSequenceEditor::Clear);
    rig.host.render (1);
    const auto after = rig.host.render (4);
    EXPECT_EQ (vesktest::measure::nonFiniteCount (after.audio), 0);
    const double hzAfter = vesktest::measure::fundamentalHz (after.audio, 0, 48000.0, 0, -1, 50.0, 4000.0);
    EXPECT_LT (hzAfter, hzBefore / 1.5) << hzBefore << " -> " << hzAfter;
}
