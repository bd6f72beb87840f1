// The knob context menu: which mode items a parameter gets, what picking
// them does to the parameters and the undo history, and the MIDI items.
#include "EditorOnDesktop.h"
#include "support/ui/DialogScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

using vesktest::ui::DialogScript;
using vesktest::ui::EditorOnDesktop;

namespace
{
// Keeps menu order, so a test can compare a whole menu or just its first or last rows.
std::vector<juce::String> textsOf (const std::vector<veskassign::ExtraItem>& items)
{
    std::vector<juce::String> out;
    for (const auto& item : items)
        out.push_back (item.text);
    return out;
}

// An open editor with no MIDI bindings and the AMP ENV section expanded, plus a script that
// answers its menus. Clearing the learn map makes a knob's menu end in a plain MIDI LEARN,
// whatever bindings the processor started with. The map is edited directly, so it has to be
// published afterwards. The section is expanded before open(), so the envelope knobs are on screen
// to be clicked. The dialogs member is built before the constructor body runs and is therefore
// ready when the editor opens.
struct MenuRig : EditorOnDesktop
{
    MenuRig()
    {
        for (auto& id : processor().learnMap.ids)
            id.clear();
        processor().midiLearnPublish();
        processor().getParameterState().state.setProperty (VeskEditorContent::collapseKey (AmpEnv), false, nullptr);
        open();
    }

    // The unnormalised value, read straight from the parameter. The id must exist, because JUCE
    // returns a null pointer for an unknown one.
    float plain (const char* id) { return processor().getParameterState().getRawParameterValue (id)->load(); }
    juce::String lastUndo() { return undo().getUndoDescription(); }

    DialogScript dialogs;
};

using Items = std::vector<juce::String>;
} // namespace

TEST (PanelKnobMenu, TheAttackKnobOffersItsTimeRangeAndAPickIsOneNamedUndoStep)
{
    MenuRig rig;
    auto& panel = rig.panel();
    rig.driver->rightClick (rig.driver->centreOf (panel.ampKnobs[0]));
    ASSERT_TRUE (rig.dialogs.menuOpen());
    // The knob is a modulation target: its own items follow the ASSIGN TO entries.
    const auto& menu = rig.dialogs.menus.back();
    // If the item is not found, this index equals the menu's size, and the assertion below stops
    // the test before menu[first] is read.
    const auto first = (size_t) std::distance (
        menu.begin(), std::find_if (menu.begin(), menu.end(), [] (const auto& item) { return item.text == "TIME: x1"; }));
    ASSERT_LT (first + 2, menu.size());
    // An index above 0 proves that other entries come before the knob's own items.
    EXPECT_GT (first, 0u);
    EXPECT_TRUE (menu[first].ticked);
    EXPECT_EQ (menu[first + 1].text, "TIME: x10 (UP TO 300 s)");
    EXPECT_FALSE (menu[first + 1].ticked);
    EXPECT_EQ (menu.back().text, "MIDI LEARN");
    // Ids run on without gaps from 3001: x1 has 3001 and x10 has 3002. Less 3001, they give the
    // index that knobMenuPick takes, so x10 is index 1.
    for (size_t j = first; j < menu.size(); ++j)
        EXPECT_EQ (menu[j].id, 3001 + (int) (j - first));

    ASSERT_TRUE (rig.dialogs.choosePath ("TIME: x10 (UP TO 300 s)"));
    // The choice is acted on through the message queue, so the queue is emptied before the
    // parameter is read.
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_GT (rig.plain ("aenvtimex"), 0.5f);
    // JUCE's parameter tree copies parameter changes into the state, and so into the undo history,
    // later than the change itself. Without the flush the step would not be there to read.
    rig.flushParameters();
    EXPECT_EQ (rig.lastUndo(), "ENV TIME x10");
    const int steps = rig.undoSteps();

    // Already x10: the same pick records nothing.
    panel.knobMenuPick ("aattack", 1, nullptr);
    rig.flushParameters();
    EXPECT_EQ (rig.undoSteps(), steps);

    // One undo must be enough to return to x1, as the pick was a single step.
    rig.undo().undo();
    EXPECT_LT (rig.plain ("aenvtimex"), 0.5f);

    // A dismissed menu changes nothing.
    rig.driver->rightClick (rig.driver->centreOf (panel.ampKnobs[0]));
    ASSERT_TRUE (rig.dialogs.dismissMenu());
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_LT (rig.plain ("aenvtimex"), 0.5f);
    EXPECT_TRUE (rig.processor().armedId.isEmpty());
}

TEST (PanelKnobMenu, ModeItemsPickTheirParameterWithTheirUndoName)
{
    // Here items lists just the start of the menu, as MIDI and other rows may follow, and index
    // counts from the menu's first own item. For the gain knob, index 1 is therefore AFTER POST
    // LIMIT.
    const struct
    {
        const char* knob;
        Items items;
        int index;
        const char* param;
        float value;
        const char* undoName;
    } cases[] = {
        { "frelease", { "TIME: x1", "TIME: x10 (UP TO 300 s)" }, 1, "fenvtimex", 1.0f, "ENV TIME x10" },
        { "lfo7_hold", { "TIME: x1", "TIME: x10 (UP TO 300 s)" }, 1, "lfo7_timex", 1.0f, "ENV TIME x10" },
        { "gain", { "POSITION: BEFORE POST LIMIT", "POSITION: AFTER POST LIMIT" }, 1, "gainpos", 1.0f,
          "GAIN AFTER POST LIMIT" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.knob);
        // A fresh rig for each case, so the undo name at the end can come from this pick alone.
        MenuRig rig;
        auto& panel = rig.panel();
        auto texts = textsOf (panel.knobMenuItems (c.knob));
        ASSERT_GE (texts.size(), c.items.size());
        EXPECT_EQ (Items (texts.begin(), texts.begin() + (long) c.items.size()), c.items);
        panel.knobMenuPick (c.knob, c.index, nullptr);
        EXPECT_FLOAT_EQ (rig.plain (c.param), c.value);
        rig.flushParameters();
        EXPECT_EQ (rig.lastUndo(), c.undoName);
    }
}

TEST (PanelKnobMenu, AScaleStageAmountSwitchesItsX10Range)
{
    MenuRig rig;
    auto& panel = rig.panel();
    // Slot and stage count from 0 here but from 1 in the parameter ids: (2, 0) is lfo3_p1amt and
    // (2, 1) is lfo3_p2amt.
    rig.processor().setLfoProcType (2, 0, 1);
    rig.processor().setLfoProcType (2, 1, 9); // slot 3's second stage: SCALE
    EXPECT_EQ (textsOf (panel.knobMenuItems ("lfo3_p2amt")),
               (Items { "SCALE RANGE x10 (UP TO x20)", "EDIT RESPONSE CURVE...", "MIDI LEARN" }));
    EXPECT_EQ (textsOf (panel.knobMenuItems ("lfo3_p1amt")), (Items { "EDIT RESPONSE CURVE...", "MIDI LEARN" }));

    // The range item is a switch: the same index 0 turns x10 on and, picked again, off. Each
    // direction has its own undo name.
    panel.knobMenuPick ("lfo3_p2amt", 0, nullptr);
    EXPECT_TRUE (rig.processor().lfoProcScaleX10 (2, 1));
    EXPECT_TRUE (panel.knobMenuItems ("lfo3_p2amt")[0].ticked);
    rig.flushParameters();
    EXPECT_EQ (rig.lastUndo(), "PROC SCALE x10");
    panel.knobMenuPick ("lfo3_p2amt", 0, nullptr);
    EXPECT_FALSE (rig.processor().lfoProcScaleX10 (2, 1));
    rig.flushParameters();
    EXPECT_EQ (rig.lastUndo(), "PROC SCALE x2");

    // Another stage type: no range item, and the later items move up by one.
    rig.processor().setLfoProcType (2, 1, 4);
    EXPECT_EQ (textsOf (panel.knobMenuItems ("lfo3_p2amt")), (Items { "EDIT RESPONSE CURVE...", "MIDI LEARN" }));
    // Index 1 was EDIT RESPONSE CURVE while the range item stood first; now it is MIDI LEARN. The
    // pick has to be resolved against the current menu, so it arms the knob and leaves the x10
    // flag alone.
    panel.knobMenuPick ("lfo3_p2amt", 1, nullptr);
    EXPECT_FALSE (rig.processor().lfoProcScaleX10 (2, 1));
    EXPECT_EQ (rig.processor().armedId, "lfo3_p2amt");
    panel.midiDisarm();
}

TEST (PanelKnobMenu, TheShiftModeGoesToTheEditedPlaySlotOrTheLiveParameter)
{
    MenuRig rig;
    auto& panel = rig.panel();
    EXPECT_EQ (textsOf (panel.knobMenuItems ("play_shift")),
               (Items { "MODE: SEMITONES", "MODE: SCALE DEGREES", "MIDI LEARN" }));

    // Slot 5 (index 4) empty and being edited: its snapshot takes the mode.
    ASSERT_FALSE (rig.processor().getPlaySlotBank().slots[4].used);
    rig.processor().editSlot = 4;
    // editSlot was written directly, so the binder is told to catch up before the menu is used.
    panel.playSlotBinder.sync();
    panel.knobMenuPick ("play_shift", 1, nullptr);
    // Picking a mode is enough to turn an empty slot into a used one.
    EXPECT_TRUE (rig.processor().getPlaySlotBank().slots[4].used);
    float mode = 0.0f;
    ASSERT_TRUE (VeskAudioProcessor::playSnapshotParamRaw (rig.processor().getSlotSnapshot (4).params,
                                                           "play_shiftmode", mode));
    EXPECT_FLOAT_EQ (mode, 1.0f);
    // The live parameter keeps semitones (0) while the slot's snapshot holds scale degrees (1).
    EXPECT_FLOAT_EQ (rig.plain ("play_shiftmode"), 0.0f);
    // No parameter flush is needed first: the live parameter did not change, and the slot edit is
    // already in the history under its one-based number.
    EXPECT_EQ (rig.lastUndo(), "Edit PLAY slot 5");
    // The menu ticks the edited slot's mode, not the live one.
    EXPECT_TRUE (panel.knobMenuItems ("play_shift")[1].ticked);

    // The live content: the parameter itself, as one named step.
    rig.processor().editSlot = -1;
    panel.playSlotBinder.sync();
    // The transpose knob shares the mode with the shift knob: its index 1 also sets
    // play_shiftmode.
    panel.knobMenuPick ("play_transpose", 1, nullptr);
    EXPECT_FLOAT_EQ (rig.plain ("play_shiftmode"), 1.0f);
    rig.flushParameters();
    EXPECT_EQ (rig.lastUndo(), "PLAY SHIFT MODE");
}

TEST (PanelKnobMenu, ResponseCurveItemsCallTheCurveEditor)
{
    MenuRig rig;
    auto& panel = rig.panel();
    std::vector<juce::String> calls;
    // The hook belongs to the class rather than to one panel, so it sees the calls of whichever
    // editor is open.
    VeskEditorContent::responseCurveHook() = [&calls] (VeskEditorContent&, const juce::String& id, bool reset) {
        calls.push_back ((reset ? "reset " : "edit ") + id);
    };
    EXPECT_EQ (textsOf (panel.knobMenuItems ("cutoff")), (Items { "EDIT RESPONSE CURVE...", "MIDI LEARN" }));
    panel.knobMenuPick ("cutoff", 0, nullptr);

    ASSERT_TRUE (rig.processor().setParamCurve ("cutoff", "N 0,0 0.5,0.8 1,1 | 0 0 | 1 1", false).wasOk());
    EXPECT_EQ (textsOf (panel.knobMenuItems ("cutoff")),
               (Items { "EDIT RESPONSE CURVE...", "RESET RESPONSE CURVE", "MIDI LEARN" }));
    // With a curve set, index 1 is the reset row; without one it would have been MIDI LEARN.
    panel.knobMenuPick ("cutoff", 1, nullptr);
    // The hook holds a reference to the local list, so it is cleared before that list goes away.
    VeskEditorContent::responseCurveHook() = nullptr;
    EXPECT_EQ (calls, (std::vector<juce::String> { "edit cutoff", "reset cutoff" }));
}

TEST (PanelKnobMenu, ABoundKnobOffersItsCcAndRelearnsFromTheFirstItem)
{
    MenuRig rig;
    auto& panel = rig.panel();
    // Binding writes the map directly, so it takes a publish, as in the rig's constructor.
    rig.processor().learnMap.bind (7, "asustain");
    rig.processor().midiLearnPublish();
    const auto items = textsOf (panel.knobMenuItems ("asustain"));
    ASSERT_GE (items.size(), 2u);
    // Compares the last two rows alone, since the sustain knob may have other items above them.
    EXPECT_EQ (Items (items.end() - 2, items.end()), (Items { "MIDI LEARN (CC 7)", "FORGET CC 7" }));

    rig.driver->rightClick (rig.driver->centreOf (panel.ampKnobs[2]));
    ASSERT_TRUE (rig.dialogs.choosePath ("MIDI LEARN (CC 7)"));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (rig.processor().armedId, "asustain");
    // The overlay must point at the very knob that was clicked; index 2 of the envelope knobs is
    // sustain.
    EXPECT_EQ (panel.midiArmOverlay.armedTarget.getComponent(), &panel.ampKnobs[2]);

    // Forgetting the armed id disarms first.
    panel.knobMenuPick ("asustain", (int) items.size() - 1, nullptr);
    EXPECT_TRUE (rig.processor().armedId.isEmpty());
    // The map is indexed by controller number, and an empty id means the controller is free.
    EXPECT_TRUE (rig.processor().learnMap.ids[7].isEmpty());
}
