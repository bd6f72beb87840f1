// The MOD, FILTER and PLAY slot dot menus, opened through the editor window:
// their items, what copying and pasting do and which of them are undo steps;
// and the ASSIGN TO menus of the switches that the dots and menus offer.
#include "EditorOnDesktop.h"
#include "processor/params/ModTargets.h"
#include "support/ui/DialogScript.h"
#include "support/ui/Snapshot.h"

#include <gtest/gtest.h>

using vesktest::ui::DialogScript;
using vesktest::ui::EditorOnDesktop;

namespace
{
const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };

/** Id, text, enabled and ticked of each item that is not a separator. */
std::vector<std::tuple<int, juce::String, bool, bool>> itemsOf (const std::vector<DialogScript::MenuItem>& menu)
{
    // Indexes into the result count no separators, whereas direct indexing into
    // `script.menus.back()` does. Section headers stay in.
    std::vector<std::tuple<int, juce::String, bool, bool>> items;
    for (const auto& item : menu)
        if (! item.separator)
            items.emplace_back (item.id, item.text, item.enabled, item.ticked);
    return items;
}

/** Answers the open menu and lets the answer arrive, as a real menu's would. */
void choose (DialogScript& script, int id)
{
    // A failed ASSERT returns from this helper only: the failure is recorded and the calling test
    // runs on.
    ASSERT_TRUE (script.chooseId (id));
    ASSERT_TRUE (vesktest::ui::drainMessages());
}

// Ids of filter 1. The paste test finds the filter 2 counterpart by putting "f2_" in front, so
// "cutoff" pairs with "f2_cutoff". A parameter missing from this list is neither set nor compared
// there.
const char* const filterIds[] = { "filttype", "cutoff", "resonance", "filtenv", "keytrack", "keytrack_anchor",
                                  "filtslope", "filtstages", "filtshift", "fattack", "fdecay", "fsustain",
                                  "frelease", "fenvtimex", "filtreso_material", "filtreso_modes",
                                  "filtreso_inharm", "filtreso_damp", "filtreso_pos", "filtreso_excite",
                                  "filtreso_spread", "filtreso_mix", "filtreso_autogain", "filtreso_gain" };
} // namespace

TEST (DotMenus, ModDotMenuCopiesWithoutAnUndoStepAndPastesAsOne)
{
    EditorOnDesktop rig;
    // The gap at index 1 shows that rectangles and captions follow the slot's own index:
    // `modDotRect[2]` belongs to MOD 3, although it is the second active slot.
    rig.setActiveSlots ({ 0, 2 });
    auto& panel = rig.open();
    DialogScript script;
    // Counted after opening, so steps recorded during setup stay out of the comparisons.
    const int steps = rig.undoSteps();

    rig.driver->rightClick (rig.centre (panel.modDotRect[0]), shift);
    ASSERT_TRUE (script.menuOpen());
    using Item = std::tuple<int, juce::String, bool, bool>;
    EXPECT_EQ (itemsOf (script.menus.back()), (std::vector<Item> { { 1, "COPY MOD 1", true, false },
                                                                   { 2, "PASTE", false, false } }));
    choose (script, 1);
    // The clipboard field holds a zero-based slot index, so 0 means MOD 1, the name the PASTE item
    // shows further down.
    EXPECT_EQ (panel.modSlotClipboard, 0);
    EXPECT_EQ (rig.undoSteps(), steps);
    EXPECT_FALSE (rig.processor().getModEngine().slots[0].bypass); // Shift+right click opens the menu only

    // Pasting onto the copied slot itself is offered disabled.
    rig.driver->rightClick (rig.centre (panel.modDotRect[0]), shift);
    EXPECT_FALSE (std::get<2> (itemsOf (script.menus.back())[1]));
    ASSERT_TRUE (script.dismissMenu());

    rig.driver->rightClick (rig.centre (panel.modDotRect[2]), shift);
    EXPECT_EQ (itemsOf (script.menus.back()), (std::vector<Item> { { 1, "COPY MOD 3", true, false },
                                                                   { 2, "PASTE (FROM MOD 1)", true, false } }));
    choose (script, 2);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Paste MOD 3");
    // One step more than at the start, although a copy and a paste have run: the copy added none.
    EXPECT_EQ (rig.undoSteps(), steps + 1);

    // A plain right click on a MOD dot bypasses the slot as its own step.
    rig.driver->rightClick (rig.centre (panel.modDotRect[2]));
    EXPECT_TRUE (rig.processor().getModEngine().slots[2].bypass);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Toggle MOD 3 bypass");
}

TEST (DotMenus, FilterPasteCopiesTheSettingsAndShapeButNotTheBypass)
{
    EditorOnDesktop rig;
    auto& panel = rig.open();
    auto& p = rig.processor();
    auto& parameters = p.getParameterState();
    DialogScript script;

    rig.driver->click (rig.centre (panel.addFilterDotRect));
    ASSERT_TRUE (p.rootMirrors().filter2Active.load());
    // A plain right click toggles the bypass. It makes the two filters differ in just the state
    // that the paste has to leave alone; with equal bypasses the check after the paste would prove
    // nothing.
    rig.driver->rightClick (rig.centre (panel.filterDotRect[0])); // filter 1 bypassed
    ASSERT_TRUE (p.rootMirrors().filter1Bypass.load());

    // Filter 1 away from its defaults, its envelope shape with a bend past the range.
    int n = 0;
    for (const auto* id : filterIds)
    {
        auto* param = parameters.getParameter (id);
        ASSERT_NE (param, nullptr) << id;
        // Normalised values rise by 0.031 per id: 0.15 for "filttype", 0.181 for "cutoff", up to
        // 0.863 for the 24th, so the limit is not reached. Using a different value for each id
        // helps to expose a paste that mixes up parameters.
        param->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, 0.15f + 0.031f * (float) n++));
    }
    p.filterShape.types[0] = 2;
    p.filterShape.types[1] = 3;
    p.filterShape.types[2] = 4;
    p.filterShape.bends[0] = 0.25f;
    p.filterShape.bends[1] = -1.6f;
    p.filterShape.bends[2] = 1.7f;

    rig.driver->rightClick (rig.centre (panel.filterDotRect[0]), shift);
    ASSERT_TRUE (script.menuOpen());
    EXPECT_EQ (script.menus.back()[0].text, "COPY FILTER 1");
    EXPECT_FALSE (script.menus.back()[1].enabled);
    // The parameter changes above reach the undo history only on a flush. Flushing before the
    // count keeps them from being taken for steps of the copy or the paste.
    rig.flushParameters();
    const int steps = rig.undoSteps();
    choose (script, 1);
    EXPECT_EQ (rig.undoSteps(), steps);

    rig.driver->rightClick (rig.centre (panel.filterDotRect[1]), shift);
    EXPECT_EQ (script.menus.back()[1].text, "PASTE (FROM FILTER 1)");
    EXPECT_TRUE (script.menus.back()[1].enabled);
    choose (script, 2);
    // Brings the pasted parameter values into the history before it is counted, so the later
    // `steps + 1` shows that they share one step with the shape.
    rig.flushParameters();

    for (const auto* id : filterIds)
        EXPECT_EQ (parameters.getParameter ("f2_" + juce::String (id))->getValue(), parameters.getParameter (id)->getValue())
            << id;
    const int types[] = { 2, 3, 4 };
    // The paste holds bends to -1..1: -1.6 arrives as -1 and 1.7 as 1, while 0.25 passes
    // unchanged.
    const float bends[] = { 0.25f, -1.0f, 1.0f };
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ ((int) p.filter2Shape.types[(size_t) k], types[k]);
        EXPECT_EQ ((float) p.filter2Shape.bends[(size_t) k], bends[k]);
    }
    // Filter 1 is still bypassed here, so false means that its bypass was not carried over.
    EXPECT_FALSE (p.rootMirrors().filter2Bypass.load());
    EXPECT_TRUE (p.rootMirrors().filter2Active.load());
    EXPECT_EQ (rig.undo().getUndoDescription(), "Paste FILTER 2");
    EXPECT_EQ (rig.undoSteps(), steps + 1);

    // The pasted shape is part of the patch: a fresh instance restored from it has it.
    {
        vesktest::TestHost fresh;
        fresh.restoreState (rig.host.saveState());
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ ((int) fresh.vesk().filter2Shape.types[(size_t) k], types[k]);
            EXPECT_EQ ((float) fresh.vesk().filter2Shape.bends[(size_t) k], bends[k]);
        }
    }

    // Undo puts filter 2 back as it was before the paste, in one step.
    ASSERT_TRUE (rig.undo().undo());
    // The loop above found both cutoffs equal, so a difference now can only come from the undo.
    // Filter 1 was set before the paste step and keeps its value.
    EXPECT_NE (parameters.getParameter ("f2_cutoff")->getValue(), parameters.getParameter ("cutoff")->getValue());
}

TEST (DotMenus, PlaySlotMenuCapturesCopiesAndPastes)
{
    EditorOnDesktop rig;
    // The rig collapses every section, so PLAY has to be expanded before `open` for its slots to
    // be clickable. The null undo manager keeps this change out of the undo history.
    rig.processor().getParameterState().state.setProperty ("playCollapsed", false, nullptr);
    auto& panel = rig.open();
    auto& p = rig.processor();
    DialogScript script;
    const int steps = rig.undoSteps();

    rig.driver->rightClick (rig.centre (panel.playSlotRect[0]));
    ASSERT_TRUE (script.menuOpen());
    using Item = std::tuple<int, juce::String, bool, bool>;
    // An empty slot with an empty clipboard: RENAME, COPY, PASTE and CLEAR have nothing to work on
    // and are disabled.
    EXPECT_EQ (itemsOf (script.menus.back()),
               (std::vector<Item> { { 1, "CAPTURE CURRENT", true, false }, { 2, "RENAME", false, false },
                                    { 3, "COPY", false, false }, { 4, "PASTE", false, false },
                                    { 5, "CLEAR", false, false }, { 6, "SWITCH: QUANTIZED", true, true },
                                    { 7, "SWITCH: IMMEDIATE", true, false }, { 8, "ASSIGN TO...", true, false } }));
    choose (script, 1);
    EXPECT_TRUE (p.getPlaySlotBank().slots[0].used);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Capture PLAY slot 1");
    EXPECT_EQ (rig.undoSteps(), steps + 1);

    rig.driver->rightClick (rig.centre (panel.playSlotRect[0]));
    // Position 2 is COPY, whose id is 3: ids in this menu start at 1, tuple positions at 0.
    // Capturing has enabled it.
    EXPECT_TRUE (std::get<2> (itemsOf (script.menus.back())[2]));
    choose (script, 3);
    EXPECT_TRUE (p.playClipboardFull);
    EXPECT_EQ (rig.undoSteps(), steps + 1);

    rig.driver->rightClick (rig.centre (panel.playSlotRect[1]));
    EXPECT_TRUE (std::get<2> (itemsOf (script.menus.back())[3]));
    choose (script, 4);
    EXPECT_TRUE (p.getPlaySlotBank().slots[1].used);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Paste PLAY slot 2");
    // Two steps in total, the capture and the paste.
    EXPECT_EQ (rig.undoSteps(), steps + 2);
}

TEST (DotMenus, SnapshotOfTheModDotMenuAsShown)
{
    EditorOnDesktop rig;
    rig.setActiveSlots ({ 0, 1 });
    auto& panel = rig.open();
    // Set directly instead of through a COPY, and to a slot other than the clicked one, since
    // PASTE onto the copied slot is disabled.
    panel.modSlotClipboard = 1;
    auto& desktop = juce::Desktop::getInstance();
    const int before = desktop.getNumComponents();

    // The house presenter itself shows the menu as a window of its own.
    rig.driver->rightClick (rig.centre (panel.modDotRect[0]), shift);
    ASSERT_TRUE (vesktest::ui::drainMessages());
    juce::Component* menuWindow = nullptr;
    // The loop has no break, so of several matches the one with the lowest index wins. If `before`
    // is 1, the search covers index 0 upwards and the pointer comparison rules out the editor.
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i); c != rig.editor.get() && c->isVisible() && i >= before - 1)
            menuWindow = c;
    ASSERT_NE (menuWindow, nullptr);
    ASSERT_GT (desktop.getNumComponents(), before);

    const auto image = menuWindow->createComponentSnapshot (menuWindow->getLocalBounds());
    vesktest::ui::writeSnapshot (image, "DotMenus", "mod_dot_menu");
    EXPECT_GT (image.getWidth(), 60);
    EXPECT_GT (image.getHeight(), 30);
    // Two rows of text on the menu's face.
    const auto face = image.getPixelAt (2, image.getHeight() / 2);
    // The pixel near the left edge at half height stands for the background colour. The inset of 4
    // pixels keeps the menu's border from counting as text.
    EXPECT_GT (vesktest::ui::countInk (image, image.getBounds().reduced (4), face), 100);

    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (panel.modSlotClipboard, 1); // dismissed: nothing chosen
}

TEST (DotMenus, DotsAndMenusOfSwitchesOfferThemToTheModSlots)
{
    EditorOnDesktop rig;
    rig.setActiveSlots ({ 0 });
    // Expanded before `open`, so that the FX dots and PLAY slots have places to click.
    for (const int section : { Effects, Play })
        rig.processor().getParameterState().state.setProperty (VeskEditorContent::collapseKey (section), false, nullptr);
    auto& panel = rig.open();
    auto& p = rig.processor();
    DialogScript script;
    rig.driver->click (rig.centre (panel.addFilterDotRect));
    ASSERT_TRUE (p.rootMirrors().filter2Active.load());

    // `open` must end with the ASSIGN TO menu showing, however many clicks that takes. The loop
    // below then treats every case alike.
    struct Case
    {
        juce::String what, target;
        std::function<void()> open;
    };
    std::vector<Case> cases;
    // `j` is captured by value because the lambda runs after this loop has ended; the other
    // captures are locals that outlive the cases.
    for (int j = 0; j < 7; ++j)
        cases.push_back ({ "FX dot " + juce::String (j), kAllTargetsVec[(size_t) vesktargets::fxOnTarget (j)].id,
                           [&, j] { rig.driver->rightClick (rig.centre (panel.fxDotRect[(size_t) j]), shift); } });
    cases.push_back ({ "PLAY dot", "play_mute",
                       [&] { rig.driver->rightClick (rig.centre (panel.sectionDotRect[Play]), shift); } });
    // Two menus deep: item 3 of the dot menu opens the ASSIGN TO menu that the loop inspects.
    cases.push_back ({ "FILTER 2 dot menu", "f2_on", [&] {
                          rig.driver->rightClick (rig.centre (panel.filterDotRect[1]), shift);
                          ASSERT_TRUE (script.menuOpen());
                          EXPECT_EQ (script.menus.back().back().text, "ASSIGN TO");
                          choose (script, 3);
                      } });
    cases.push_back ({ "PLAY slot menu", "play_slot", [&] {
                          rig.driver->rightClick (rig.centre (panel.playSlotRect[3]));
                          ASSERT_TRUE (script.menuOpen());
                          choose (script, 8);
                      } });

    const auto fxBypass = p.getFxRack().bypass;
    auto* play = p.getParameterState().getRawParameterValue ("play_on");
    const float playOn = play->load();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The index is used to address `depth`, so an unknown id, which would give a negative one,
        // has to stop the test first.
        const int target = vesktargets::modTargetIndex (c.target);
        ASSERT_GE (target, 0);
        const auto depth = [&] { return p.getModEngine().depth[(size_t) target].get(); }; // MOD 1's row
        const int steps = rig.undoSteps();
        c.open();
        ASSERT_TRUE (script.menuOpen());
        const auto& menu = script.menus.back();
        ASSERT_TRUE (menu[0].sectionHeader);
        EXPECT_EQ (menu[0].text, "ASSIGN TO");
        // Drops a bracketed suffix if there is one; without " (" the whole text is compared.
        EXPECT_EQ (menu[1].text.upToFirstOccurrenceOf (" (", false, false), "MOD 1");
        choose (script, 1000); // MOD 1
        EXPECT_FLOAT_EQ (depth(), 1.0f);
        EXPECT_EQ (rig.undo().getUndoDescription(), "Connect MOD");
        EXPECT_EQ (rig.undoSteps(), steps + 1);
        // Undoing through the panel's own button also disconnects MOD 1 again before the next
        // case.
        rig.driver->click (rig.driver->centreOf (panel.undoButton));
        EXPECT_FLOAT_EQ (depth(), 0.0f);
    }
    // The Shift gestures open the menu only: no bypass, no PLAY switch.
    for (size_t j = 0; j < 7; ++j)
        EXPECT_EQ ((bool) p.getFxRack().bypass[j], (bool) fxBypass[j]) << j;
    EXPECT_EQ (play->load(), playOn);

    // FILTER 1 has no switch of its own to offer.
    rig.driver->rightClick (rig.centre (panel.filterDotRect[0]), shift);
    ASSERT_TRUE (script.menuOpen());
    for (const auto& item : script.menus.back())
        EXPECT_FALSE (item.text.startsWith ("ASSIGN"));
    script.dismissMenu();
}
