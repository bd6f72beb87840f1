// House popup menus: shown with the newest live house look-and-feel, their
// options passed through the process-wide hook.
#include "support/ui/DialogScript.h"
#include "support/ui/UiFixture.h"
#include "ui/common/VeskDialogs.h"
#include "ui/common/VeskLookAndFeel.h"

#include <gtest/gtest.h>

TEST (HouseMenu, OptionsPassThroughTheHook)
{
    vesktest::ui::DialogScript script;
    VeskDialogs::menuOptionsHook() = [] (juce::PopupMenu::Options o) { return o.withMinimumWidth (123); };
    juce::PopupMenu menu;
    menu.addItem (1, "one");
    VeskDialogs::showMenu (menu, juce::PopupMenu::Options().withMinimumWidth (10), {});
    VeskDialogs::menuOptionsHook() = nullptr;
    VeskDialogs::showMenu (menu, juce::PopupMenu::Options().withMinimumWidth (10), {});
    ASSERT_EQ (script.menuOptions.size(), 2u);
    EXPECT_EQ (script.menuOptions[0].getMinimumWidth(), 123);
    EXPECT_EQ (script.menuOptions[1].getMinimumWidth(), 10);
}

TEST (HouseMenu, RealMenuDrawsWithTheNewestLiveHouseLookAndFeel)
{
    VeskLookAndFeel older, newer;
    VeskDialogs::registerHouseLookAndFeel (older);
    VeskDialogs::registerHouseLookAndFeel (newer);

    auto& desktop = juce::Desktop::getInstance();
    const int windowsBefore = desktop.getNumComponents();
    juce::PopupMenu menu;
    menu.addItem (1, "one");
    int chosen = -1;
    VeskDialogs::showMenu (menu, juce::PopupMenu::Options().withTargetScreenArea ({ 300, 300, 1, 1 }),
                           [&] (int id) { chosen = id; });
    EXPECT_TRUE (vesktest::ui::drainMessages());
    ASSERT_EQ (desktop.getNumComponents(), windowsBefore + 1);
    EXPECT_EQ (&desktop.getComponent (windowsBefore)->getLookAndFeel(), &newer);

    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (chosen, 0);
    VeskDialogs::unregisterHouseLookAndFeel (newer);
    VeskDialogs::unregisterHouseLookAndFeel (older);
}
