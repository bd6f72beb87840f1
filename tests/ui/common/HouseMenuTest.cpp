// House popup menus: shown with the newest live house look-and-feel, their
// options passed through the process-wide hook, a pick handled once the
// windows under the menu have painted again.
#include "support/TestHost.h"
#include "support/ui/DialogScript.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/UiFixture.h"
#include "ui/common/VeskDialogs.h"
#include "ui/common/VeskLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
/** Whether a popup menu's window is on the desktop and visible. */
bool menuOnScreen()
{
    // Relies on the name the framework gives its popup windows, so it notices any open popup in
    // the process, not just the one a test has opened.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == "menu" && c->isVisible())
            return true;
    return false;
}
} // namespace

TEST (HouseMenu, OptionsPassThroughTheHook)
{
    vesktest::ui::DialogScript script;
    // The hook sees the caller's options and has the last word: the 10 asked for below becomes
    // 123.
    VeskDialogs::menuOptionsHook() = [] (juce::PopupMenu::Options o) { return o.withMinimumWidth (123); };
    juce::PopupMenu menu;
    menu.addItem (1, "one");
    VeskDialogs::showMenu (menu, juce::PopupMenu::Options().withMinimumWidth (10), {});
    // The hook is process-wide, so it is cleared before the first ASSERT could return early and
    // leave it set for other tests. The second call then shows the caller's width arriving
    // unchanged.
    VeskDialogs::menuOptionsHook() = nullptr;
    VeskDialogs::showMenu (menu, juce::PopupMenu::Options().withMinimumWidth (10), {});
    ASSERT_EQ (script.menuOptions.size(), 2u);
    EXPECT_EQ (script.menuOptions[0].getMinimumWidth(), 123);
    EXPECT_EQ (script.menuOptions[1].getMinimumWidth(), 10);
}

TEST (HouseMenu, RealMenuDrawsWithTheNewestLiveHouseLookAndFeel)
{
    // Both stay registered while the menu opens, so the check below can tell the later one from
    // the earlier.
    VeskLookAndFeel older, newer;
    VeskDialogs::registerHouseLookAndFeel (older);
    VeskDialogs::registerHouseLookAndFeel (newer);

    auto& desktop = juce::Desktop::getInstance();
    // The menu's window is added after the existing ones, so this count is also its index.
    const int windowsBefore = desktop.getNumComponents();
    juce::PopupMenu menu;
    menu.addItem (1, "one");
    // Starts at -1 because a dismissed menu answers 0; a callback that never ran would leave -1.
    int chosen = -1;
    VeskDialogs::showMenu (menu, juce::PopupMenu::Options().withTargetScreenArea ({ 300, 300, 1, 1 }),
                           [&] (int id) { chosen = id; });
    EXPECT_TRUE (vesktest::ui::drainMessages());
    ASSERT_EQ (desktop.getNumComponents(), windowsBefore + 1);
    EXPECT_EQ (&desktop.getComponent (windowsBefore)->getLookAndFeel(), &newer);

    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (chosen, 0);
    // The registration outlasts this test, so both objects are taken out while they still exist.
    VeskDialogs::unregisterHouseLookAndFeel (newer);
    VeskDialogs::unregisterHouseLookAndFeel (older);
}

// A pick is handled only after the windows the menu covered have painted
// again, so a dialog the pick opens never stands over the menu's picture.
TEST (HouseMenu, APickIsHandledAfterTheWindowsUnderTheMenuHavePaintedAgain)
{
    // Counts only the paints made while no menu is on screen. A repaint with the menu still up
    // does not show that the covered area is back.
    struct Painted : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colours::darkgrey);
            if (! menuOnScreen())
                ++paintsWithoutMenu;
        }
        int paintsWithoutMenu = 0;
    };
    struct Case
    {
        const char* what;
        int downs; // Down presses before Return
        int picked;
    };
    // The first Down press highlights row 1, so three presses reach row 3, and each row's id
    // equals its position.
    for (const auto& c : { Case { "the first row", 1, 1 }, Case { "a row further down", 3, 3 } })
    {
        SCOPED_TRACE (c.what);
        VeskLookAndFeel house;
        VeskDialogs::registerHouseLookAndFeel (house);
        Painted owner;
        owner.setSize (400, 300);
        vesktest::ui::DesktopWindow window (owner, { 60, 60 });
        // Paints at once, so the window has a finished picture before the menu covers it.
        window.peer().performAnyPendingRepaintsNow();
        ASSERT_TRUE (vesktest::ui::drainMessages()); // the display has taken the picture
        ASSERT_GT (owner.paintsWithoutMenu, 0);

        juce::PopupMenu menu;
        for (int id = 1; id <= 4; ++id)
            menu.addItem (id, "row " + juce::String (id));
        // Zero means no pick yet. A dismissal would also answer 0, so it would run into the
        // timeout below and fail there.
        int chosen = 0, paintsBeforePick = 0, paintsAtPick = 0;
        bool menuGoneAtPick = false;
        VeskDialogs::showMenu (menu, juce::PopupMenu::Options().withTargetScreenArea ({ 100, 100, 1, 1 }),
                               [&] (int id) {
                                   chosen = id;
                                   // Both values are read inside the callback. Read later, they
                                   // would include paints and a closing that came after the pick,
                                   // and would prove nothing about the order.
                                   paintsAtPick = owner.paintsWithoutMenu;
                                   menuGoneAtPick = ! menuOnScreen();
                               });
        ASSERT_TRUE (vesktest::ui::drainMessages());
        ASSERT_TRUE (menuOnScreen());
        // Taken with the menu up, so only a paint made after it has gone can raise the count.
        paintsBeforePick = owner.paintsWithoutMenu;

        paintsBeforePick = owner.paintsWithoutMenu;
        vesktest::ui::PeerDriver keys (owner);
        for (int i = 0; i < c.downs; ++i)
            keys.keyPress (juce::KeyPress (juce::KeyPress::downKey));
        keys.keyPress (juce::KeyPress (juce::KeyPress::returnKey));
        // The answer waits for a repaint, so messages are pumped until it comes, for at most 5000
        // ms.
        ASSERT_TRUE (vesktest::TestHost::pumpMessagesUntil ([&] { return chosen != 0; }, 5000));
        EXPECT_EQ (chosen, c.picked);
        EXPECT_TRUE (menuGoneAtPick);
        EXPECT_GT (paintsAtPick, paintsBeforePick) << "the window under the menu painted before the pick ran";
        VeskDialogs::unregisterHouseLookAndFeel (house);
    }
}
