// The MOD module's popup-click widgets: a right click on a division slider
// (its buttons, its number box or itself) or on an AssignButton goes to the
// owner's callback and never moves the value or presses the button.
#include "support/ui/PeerDriver.h"
#include "support/ui/UiFixture.h"
#include "ui/editor/VeskEditorContent.h"

#include <gtest/gtest.h>

namespace
{
/** A division slider as a MOD module sets one up, in a window on the desktop. */
struct DivisionInWindow
{
    // Style, range and value are set before the callbacks are assigned, so the setup cannot count
    // as a menu or a gesture. The window goes on the desktop once its child is in place, and the
    // driver is then built on that window. The callbacks capture this, so a fixture must not be
    // copied or moved.
    DivisionInWindow()
    {
        window.setSize (200, 40);
        slider.setSliderStyle (juce::Slider::IncDecButtons);
        // The number box asks for 40 of the slider's 120 px, which leaves 80 px for the two
        // buttons.
        slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 40, 20);
        slider.setRange (1.0, 32.0, 1.0);
        // 4 lies well inside 1 to 32, so a stray step would show as 3 or 5 and not be hidden by a
        // clamp at either end.
        slider.setValue (4.0, juce::dontSendNotification);
        slider.setBounds (10, 10, 120, 20);
        window.addAndMakeVisible (slider);
        slider.onRightClick = [this] { ++menus; };
        slider.onDragStart = [this] { ++gestures; }; // an attachment's gesture to the host
        onDesktop = std::make_unique<vesktest::ui::DesktopWindow> (window);
        driver = std::make_unique<vesktest::ui::PeerDriver> (window);
    }

    // Finds a child by its kind: a button by its caption, the number box by being a Label. A name
    // that matches nothing falls through to the slider itself, so a caller that needs a real child
    // must rule that out.
    juce::Component& part (const juce::String& which)
    {
        for (auto* child : slider.getChildren())
        {
            if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->getButtonText() == which)
                return *b;
            if (dynamic_cast<juce::Label*> (child) != nullptr && which == "text")
                return *child;
        }
        return slider;
    }

    juce::Component window;
    VeskEditorContent::SyncDivSlider slider;
    // Declared after the window and the slider, so both helpers are destroyed while the component
    // they were built on still exists.
    std::unique_ptr<vesktest::ui::DesktopWindow> onDesktop;
    std::unique_ptr<vesktest::ui::PeerDriver> driver;
    int menus = 0, gestures = 0;
};
} // namespace

TEST (SyncDivSlider, RightClickAnywhereOnItOpensTheMenuAndKeepsTheValue)
{
    for (const char* where : { "+", "-", "text" })
    {
        SCOPED_TRACE (where);
        DivisionInWindow rig;
        auto& part = rig.part (where);
        // Without this guard a child that was not found would quietly turn the pass into a click
        // on the slider itself.
        ASSERT_NE (&part, &rig.slider);
        const auto at = rig.driver->centreOf (part);

        rig.driver->rightClick (at);
        EXPECT_EQ (rig.menus, 1);
        EXPECT_EQ (rig.slider.getValue(), 4.0);
        EXPECT_EQ (rig.gestures, 0) << "the slider itself never sees the press";
    }
}

TEST (SyncDivSlider, LeftClicksStillStepAndAnEmptyCallbackLeavesTheValue)
{
    DivisionInWindow rig;
    rig.driver->click (rig.driver->centreOf (rig.part ("-")));
    EXPECT_EQ (rig.slider.getValue(), 3.0);
    // Ctrl is this platform's command key, not the popup click: the button steps.
    rig.driver->click (rig.driver->centreOf (rig.part ("+")), juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    // Back from 3 to 4 by one interval of 1.
    EXPECT_EQ (rig.slider.getValue(), 4.0);
    EXPECT_EQ (rig.menus, 0);

    rig.slider.onRightClick = nullptr;
    rig.driver->rightClick (rig.driver->centreOf (rig.part ("+")));
    rig.driver->rightClick (rig.driver->centreOf (rig.part ("text")));
    EXPECT_EQ (rig.slider.getValue(), 4.0);
}

TEST (AssignButton, PopupClickGoesToItsCallbackAndNeverPressesTheButton)
{
    struct Case
    {
        const char* name;
        bool withCallback;
    };
    const Case cases[] = { { "with a callback", true }, { "without a callback", false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Component window;
        window.setSize (120, 40);
        VeskEditorContent::AssignButton button { "ASSIGN" };
        // Gives a press two traces, the click count and the toggle state.
        button.setClickingTogglesState (true);
        button.setBounds (10, 10, 80, 20);
        window.addAndMakeVisible (button);
        int clicks = 0, popups = 0;
        button.onClick = [&clicks] { ++clicks; };
        if (c.withCallback)
            button.onRightClick = [&popups] { ++popups; };
        vesktest::ui::DesktopWindow onDesktop (window);
        vesktest::ui::PeerDriver driver (window);
        const auto at = driver.centreOf (button);

        // The right click comes first, while the toggle is still off, so a press that slipped
        // through would switch it on.
        driver.rightClick (at);
        EXPECT_EQ (popups, c.withCallback ? 1 : 0);
        EXPECT_EQ (clicks, 0);
        EXPECT_FALSE (button.getToggleState());

        driver.click (at);
        EXPECT_EQ (clicks, 1) << "a left click still clicks";
        EXPECT_TRUE (button.getToggleState());
        EXPECT_EQ (popups, c.withCallback ? 1 : 0);
    }
}
