// The house combo boxes: their popup (rows, ticks, the no-choices row, the
// owner's hooks), the synchronous pick and the wheel rules.
#include "support/ui/DialogScript.h"
#include "support/ui/ManualClock.h"
#include "support/ui/MouseEvents.h"
#include "support/ui/UiFixture.h"
#include "ui/common/VeskPickCombo.h"
#include "ui/common/VeskZoomAwareCombo.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

// Puts ids 1 and 2 at the top level and id 3 in a submenu, so the tests can check that a selection
// is also found below the root menu.
void fill (juce::ComboBox& box)
{
    box.addItem ("SINE", 1);
    box.addItem ("TRI", 2);
    juce::PopupMenu more;
    more.addItem (3, "SAW");
    box.getRootMenu()->addSubMenu ("MORE", more);
}

// Gives the first row with this text, or nullptr if there is none. The pointer refers into the
// given vector and lasts only while that vector is left unchanged.
const DialogScript::MenuItem* itemWithText (const std::vector<DialogScript::MenuItem>& items, const juce::String& text)
{
    for (const auto& item : items)
        if (item.text == text)
            return &item;
    return nullptr;
}
} // namespace

TEST (HouseCombo, PopupRowsFollowTheBoxHeight)
{
    DialogScript script;
    // A row is two pixels lower than its box: 18 gives 16, 19 gives 17 and 40 gives 38.
    for (const auto& [boxHeight, rowHeight] : { std::pair { 18, 16 }, { 19, 17 }, { 40, 38 } })
    {
        VeskPickCombo pick;
        VeskZoomAwareCombo zoom;
        for (juce::ComboBox* box : { static_cast<juce::ComboBox*> (&pick), static_cast<juce::ComboBox*> (&zoom) })
        {
            fill (*box);
            box->setSize (120, boxHeight);
            box->showPopup();
            ASSERT_TRUE (script.menuOpen());
            const auto& options = script.menuOptions.back();
            EXPECT_EQ (options.getStandardItemHeight(), rowHeight) << boxHeight;
            EXPECT_EQ (options.getMinimumWidth(), 120);
            EXPECT_EQ (options.getMaximumNumColumns(), 1);
            EXPECT_EQ (options.getTargetComponent(), box);
            script.dismissMenu();
            // Lets the menu's answer arrive while the boxes still exist, since both are destroyed
            // at the end of this pass.
            drainMessages();
        }
    }
}

TEST (HouseCombo, SelectedIdIsTickedWhereverItSitsButNotInTheOwnersExtension)
{
    DialogScript script;
    VeskPickCombo box;
    fill (box);
    // A combo box reports id 0 when nothing is selected, so a row with that id cannot be treated
    // as the selected one.
    box.getRootMenu()->addItem (juce::PopupMenu::Item ("ZERO").setID (0).setTicked (true));
    box.setSelectedId (3, juce::dontSendNotification);
    // The added row reuses the selected id 3 on purpose. Ticks must therefore be set on the box's
    // own rows before the owner's are appended, or both SAW and DRAW... would carry one.
    box.extendMenu = [] (juce::PopupMenu& menu) {
        menu.addSeparator();
        menu.addItem (3, "DRAW...");
    };
    box.showPopup();
    ASSERT_EQ (script.menus.size(), 1u);
    const auto& items = script.menus[0];
    ASSERT_EQ (items.back().text, "DRAW...");
    EXPECT_FALSE (items.back().ticked);
    EXPECT_TRUE (itemWithText (items, "SAW")->ticked);
    EXPECT_EQ (itemWithText (items, "SAW")->path, "MORE/SAW");
    EXPECT_FALSE (itemWithText (items, "SINE")->ticked);
    EXPECT_TRUE (itemWithText (items, "ZERO")->ticked); // id 0 is left as the owner set it
    // The selected id is also the row the menu must keep in view, even when it sits in a submenu.
    EXPECT_EQ (script.menuOptions[0].getItemThatMustBeVisible(), 3);
    EXPECT_TRUE (box.popupOpen);
    script.dismissMenu();
    drainMessages();
    EXPECT_FALSE (box.popupOpen);
}

TEST (HouseCombo, EmptyListShowsOneDisabledNoChoicesRow)
{
    DialogScript script;
    VeskPickCombo pick;
    // A separator is not a choice, so a menu holding nothing else still gets the extra row. That
    // gives two rows here and one for the wholly empty zoom box.
    juce::PopupMenu::Item separator;
    separator.isSeparator = true;
    pick.getRootMenu()->addItem (separator);
    VeskZoomAwareCombo zoom;
    zoom.setTextWhenNoChoicesAvailable ("(none)");
    int changes = 0;
    // Both boxes share one counter, which must still be zero after both menus are dismissed.
    pick.onChange = zoom.onChange = [&] { ++changes; };

    pick.showPopup();
    ASSERT_EQ (script.menus.size(), 1u);
    ASSERT_EQ (script.menus[0].size(), 2u);
    EXPECT_TRUE (script.menus[0][0].separator);
    EXPECT_EQ (script.menus[0][1].text, "NO CHOICES AVAILABLE");
    // The id differs from 0, the value of an empty selection, and from the positive ids of real
    // items.
    EXPECT_EQ (script.menus[0][1].id, -1);
    EXPECT_FALSE (script.menus[0][1].enabled);
    script.dismissMenu();

    zoom.showPopup();
    ASSERT_EQ (script.menus.size(), 2u);
    ASSERT_EQ (script.menus[1].size(), 1u);
    EXPECT_EQ (script.menus[1][0].text, "(none)");
    script.dismissMenu();
    drainMessages();
    EXPECT_EQ (pick.getSelectedId(), 0);
    EXPECT_EQ (changes, 0);
}

TEST (HouseCombo, PickNotifiesSynchronouslyUnlessTheOwnerInterceptsIt)
{
    DialogScript script;
    VeskPickCombo box;
    fill (box);
    box.setSelectedId (1, juce::dontSendNotification);
    std::vector<int> changes;
    // Stores the id seen inside the callback, which shows that the selection is already updated
    // when onChange runs.
    box.onChange = [&] { changes.push_back (box.getSelectedId()); };
    std::vector<int> intercepted;
    // Returning true claims the pick: the box keeps its old selection and onChange stays silent.
    // Here id 3 is claimed and id 2 goes through.
    box.interceptPick = [&] (int id) {
        intercepted.push_back (id);
        return id == 3;
    };

    // A failed ASSERT in here leaves only the lambda, so the checks after each call still run.
    auto pick = [&] (int id) {
        box.showPopup();
        ASSERT_TRUE (script.chooseId (id));
        // One drain runs the menu's answer; a change posted from inside it
        // (an asynchronous notification) would still be waiting afterwards.
        ASSERT_TRUE (drainMessages (1));
    };

    pick (3);
    EXPECT_EQ (box.getSelectedId(), 1);
    EXPECT_TRUE (changes.empty());

    pick (2);
    EXPECT_EQ (box.getSelectedId(), 2);
    EXPECT_EQ (changes, std::vector<int> ({ 2 }));

    pick (2); // the selected item again: nobody is told
    EXPECT_EQ (changes.size(), 1u);
    // The hook is asked at every pick, even a repeated one, so it hears 3, 2, 2 while onChange
    // reports a single 2.
    EXPECT_EQ (intercepted, std::vector<int> ({ 3, 2, 2 }));
    EXPECT_FALSE (box.popupOpen);

    VeskZoomAwareCombo zoom;
    fill (zoom);
    int zoomChanges = 0;
    zoom.onChange = [&] { ++zoomChanges; };
    zoom.showPopup();
    ASSERT_TRUE (script.chooseId (2));
    ASSERT_TRUE (drainMessages (1));
    EXPECT_EQ (zoom.getSelectedId(), 2);
    EXPECT_EQ (zoomChanges, 1);
}

TEST (HouseCombo, DisabledBoxOpensNothing)
{
    DialogScript script;
    juce::Component parent;
    VeskPickCombo box;
    fill (box);
    parent.addAndMakeVisible (box);
    // A component counts as disabled when its parent is, so the box itself needs no setEnabled
    // call.
    parent.setEnabled (false);
    box.showPopup();
    EXPECT_TRUE (script.menus.empty());
    EXPECT_FALSE (box.popupOpen);
}

TEST (HouseCombo, ModifierWheelGoesToTheWindowAndPlainWheelStampsThePickBox)
{
    // Time moves by hand in this test, so the edges of the touch windows can be checked exactly.
    ManualClock clock (5000);
    WheelRecorder window;
    VeskPickCombo pick;
    VeskZoomAwareCombo zoom;
    for (juce::ComboBox* box : { static_cast<juce::ComboBox*> (&pick), static_cast<juce::ComboBox*> (&zoom) })
    {
        fill (*box);
        box->setSelectedId (2, juce::dontSendNotification);
        // Wheel stepping is off by default in a combo box. With it on, a selection that stays at 2
        // shows that the modified wheel was passed on and not used.
        box->setScrollWheelEnabled (true);
        box->setBounds (0, 0, 100, 20);
        window.addAndMakeVisible (*box);
    }

    for (auto mods : { juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier })
    {
        pick.mouseWheelMove (mouseAt (pick, { 5.0f, 5.0f }, juce::ModifierKeys (mods)), wheelStep (1.0f));
        zoom.mouseWheelMove (mouseAt (zoom, { 5.0f, 5.0f }, juce::ModifierKeys (mods)), wheelStep (1.0f));
    }
    // Two modifiers on two boxes make four events.
    EXPECT_EQ (window.heard.size(), 4u);
    EXPECT_EQ (pick.getSelectedId(), 2);
    EXPECT_EQ (zoom.getSelectedId(), 2);
    // The window of 1000000 reaches back past the clock's start at 5000, so any touch recorded so
    // far would count.
    EXPECT_FALSE (pick.userTouchedWithin (1000000u)) << "zoom wheels are no touch";

    clock.advance (10);
    // A downward step moves to the next id, from 2 to 3, and so crosses into the submenu.
    pick.mouseWheelMove (mouseAt (pick, { 5.0f, 5.0f }), wheelStep (-1.0f));
    EXPECT_TRUE (pick.userTouchedWithin (1u));
    EXPECT_EQ (pick.getSelectedId(), 3) << "wheel stepping is on for this box";

    clock.advance (10);
    // The limit is exclusive: a touch 10 ago is outside a window of 10, while one at the present
    // time is inside a window of 1.
    EXPECT_FALSE (pick.userTouchedWithin (10u));
    // A key press counts as a touch as well and renews the expired stamp.
    pick.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_TRUE (pick.userTouchedWithin (1u));
}
