// The main panel's keyboard shortcuts, typed into the editor window.
#include "EditorOnDesktop.h"

#include <gtest/gtest.h>

using vesktest::ui::EditorOnDesktop;

namespace
{
// The character serves as both key code and text character, so a handler that reads either one
// sees the same key. Shifted keys are passed as they arrive from a keyboard: 'W' or '~' together
// with the shift modifier.
juce::KeyPress typed (juce::juce_wchar c, juce::ModifierKeys mods = {}) { return juce::KeyPress ((int) c, mods, c); }

/** Opens the editor with the "keyShortcuts" setting as given and the panel focused. */
VeskEditorContent& openFocused (EditorOnDesktop& rig, bool shortcuts)
{
    // Written before open(), so the setting is in place whether the panel reads it while being
    // built or at a key press.
    rig.processor().settings().setValue ("keyShortcuts", shortcuts ? 1 : 0);
    auto& panel = rig.open();
    panel.grabKeyboardFocus();
    // The false argument asks for focus on the panel itself, not on a child. Key presses sent
    // through the window go to the focused component, so the tests below depend on this.
    EXPECT_TRUE (panel.hasKeyboardFocus (false));
    return panel;
}
} // namespace

TEST (PanelKeys, DigitsFollowTheOnScreenOrderOfTheSections)
{
    struct Case
    {
        juce::juce_wchar key;
        int section;
    };
    // Keys run 1 to 9 and then 0, so '0' stands for the tenth section on screen. The table names
    // the sections instead of counting, because a section's number need not be its place in the
    // stack.
    const Case cases[] = { { '1', Wavetable }, { '2', Engines }, { '3', Controls }, { '4', Fm },
                           { '5', Play },      { '6', AmpEnv },  { '7', Filter },   { '8', Modulation },
                           { '9', Effects },   { '0', Post } };
    EditorOnDesktop rig;
    auto& panel = openFocused (rig, true);
    auto& state = rig.processor().getParameterState().state;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::charToString (c.key));
        // Read from the panel rather than assumed, since sections may start open or collapsed; the
        // test checks that the key flips the state, whatever it was.
        const bool before = panel.sectionCollapsed[(size_t) c.section];
        rig.driver->keyPress (typed (c.key));
        EXPECT_NE (panel.sectionCollapsed[(size_t) c.section], before);
        // The flag in the panel and the property in the state tree must change together, otherwise
        // a saved state would disagree with the screen.
        EXPECT_EQ ((bool) state.getProperty (VeskEditorContent::collapseKey (c.section)), ! before);
        // A second press puts the section back, so the next digit starts from the same stack.
        rig.driver->keyPress (typed (c.key));
        EXPECT_EQ (panel.sectionCollapsed[(size_t) c.section], before);
    }
}

TEST (PanelKeys, EndPanicsShiftLetterBypassesARackPositionAndTildeSwitchesHelp)
{
    EditorOnDesktop rig;
    auto& panel = openFocused (rig, true);
    auto& p = rig.processor();

    rig.driver->keyPress (juce::KeyPress (juce::KeyPress::endKey));
    EXPECT_TRUE (p.panicRequested.load());

    // Shift+W: the module at rack position 2 (GRIND in the default order).
    const bool grind = p.getFxRack().bypass[1];
    // The key toggles rather than sets: bypass[1], the zero-based index of position 2, must differ
    // from the value read just before.
    rig.driver->keyPress (typed ('W', juce::ModifierKeys::shiftModifier));
    EXPECT_NE ((bool) p.getFxRack().bypass[1], grind);
    // The undo text carries the module's name, so this line also shows which module sits at that
    // position.
    EXPECT_EQ (rig.undo().getUndoDescription(), "Toggle GRIND bypass");

    // The same key switches help on and then off, and the help button must follow the key just as
    // it would follow a click.
    rig.driver->keyPress (typed ('~', juce::ModifierKeys::shiftModifier));
    EXPECT_TRUE (panel.helpEnabled);
    EXPECT_TRUE (panel.helpButton.getToggleState());
    rig.driver->keyPress (typed ('~', juce::ModifierKeys::shiftModifier));
    EXPECT_FALSE (panel.helpEnabled);
}

TEST (PanelKeys, WithShortcutsOffOnlyEscapeWorks)
{
    EditorOnDesktop rig;
    rig.processor().getParameterState().state.setProperty ("enginesCollapsed", false, nullptr); // AIR shows
    auto& panel = openFocused (rig, false);
    const auto collapsed = panel.sectionCollapsed;
    rig.driver->keyPress (typed ('1'));
    rig.driver->keyPress (juce::KeyPress (juce::KeyPress::endKey));
    EXPECT_EQ (panel.sectionCollapsed, collapsed);
    EXPECT_FALSE (rig.processor().panicRequested.load());
    // Called directly to see the return value: false tells JUCE the key was not used, so it can
    // travel on to other components.
    EXPECT_FALSE (panel.keyPressed (typed ('1')));

    ASSERT_TRUE (panel.openAirColor (0, juce::Time::getCurrentTime()));
    // Takes the focus back in case opening the popup moved it, so that Escape reaches the panel.
    panel.grabKeyboardFocus();
    rig.driver->keyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (panel.airColorPopup.isOpen);
}

TEST (PanelKeys, NothingIsTakenWhileAnEditorWindowIsOpen)
{
    EditorOnDesktop rig;
    auto& panel = openFocused (rig, true);
    auto& listen = VeskPanelPopouts::ensure (panel.popouts.listenPanel, "listenPanel");
    panel.openPopout (listen);
    // The open flag is read after a tick, here and again after the window closes below.
    rig.tick();
    ASSERT_TRUE (panel.editorWindowOpen);

    const auto collapsed = panel.sectionCollapsed;
    // The handler is called directly, so the refusal is seen in its return value and does not
    // depend on which window holds the focus.
    EXPECT_FALSE (panel.keyPressed (typed ('1')));
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress (juce::KeyPress::endKey)));
    EXPECT_EQ (panel.sectionCollapsed, collapsed);
    EXPECT_FALSE (rig.processor().panicRequested.load());

    listen.content.closeContent();
    rig.tick();
    // The same key is accepted again once the window has closed, which shows that the open window
    // caused the refusal and not the shortcut setting.
    EXPECT_TRUE (panel.keyPressed (typed ('1')));
}

TEST (PanelKeys, EscapeLeavesAssignModeAfterMidiLearnAndWithShortcutsOff)
{
    // Each pass builds its own rig, so nothing armed or focused in the first pass reaches the
    // second.
    for (const bool shortcuts : { true, false })
    {
        SCOPED_TRACE (shortcuts ? "shortcuts on" : "shortcuts off");
        EditorOnDesktop rig;
        // Slots count from 0, so index 2 is MOD 3. It has to be active to own a dot in the header
        // row, and the drawer has to be open for its ASSIGN button to show.
        rig.processor().setLfoActive (0, true, nullptr);
        rig.processor().setLfoActive (2, true, nullptr);
        rig.processor().getParameterState().state.setProperty ("lfoCollapsed", false, nullptr);
        auto& panel = openFocused (rig, shortcuts);
        const auto escape = [&rig] { rig.driver->keyPress (juce::KeyPress (juce::KeyPress::escapeKey)); };

        // MOD 3's ASSIGN, clicked in the drawer: the keys stay with the window.
        rig.driver->click (rig.centre (panel.modDotRect[2]));
        auto& assign = panel.lfoModules[2].assignButton;
        ASSERT_TRUE (assign.isShowing());
        rig.driver->click (rig.driver->centreOf (assign));
        ASSERT_EQ (panel.assignSlot, 2);
        ASSERT_TRUE (panel.mainOverlay.assignMode);

        // An armed MIDI learn is the first thing Escape takes back; assign mode stays.
        panel.midiArm ("cutoff", nullptr, false);
        ASSERT_TRUE (panel.midiArmedId.isNotEmpty());
        // Escape undoes one layer per press: the first clears the armed id and leaves slot 2
        // assigning, the second ends assign mode.
        escape();
        EXPECT_TRUE (panel.midiArmedId.isEmpty());
        EXPECT_EQ (panel.assignSlot, 2);

        escape();
        // Here -1 means that no slot is assigning. The button and the three overlays hold their
        // own copies of the mode, so each is checked.
        EXPECT_EQ (panel.assignSlot, -1);
        EXPECT_FALSE (assign.getToggleState());
        for (auto* overlay : { &panel.mainOverlay, &panel.drawerOverlay, &panel.patternOverlay })
            EXPECT_FALSE (overlay->assignMode);
        // Leaving assign mode does not move the focus: MOD 3 stays the slot being shown.
        EXPECT_EQ (panel.focusedSlot, 2);

        // With nothing left to leave, Escape is not taken.
        EXPECT_FALSE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    }
}
