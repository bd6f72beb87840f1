// The tempo-division and SEED slider looks: their layouts and the popup
// clicks that fall through the division slider's buttons and number box.
#include "support/ui/PeerDriver.h"
#include "support/ui/Snapshot.h"
#include "support/ui/UiFixture.h"
#include "ui/common/HouseColours.h"
#include "ui/editor/VeskEditorContent.h"

#include <gtest/gtest.h>

namespace
{
// Checks the two slider looks by asking them for layouts directly, by hit-testing the division
// slider's child controls under faked modifier keys, by sending real clicks through a desktop
// window, and by rendering a button to pixels. The direct hit tests show what a child answers; the
// window test then shows that the refused click ends up at the slider underneath. Modifier keys
// are process-wide state in the framework, so the tests that fake them do it in short scopes.
// Child controls are looked up among the slider's children by type and button text, since the
// slider creates them itself.
juce::Slider::SliderLayout layoutOf (juce::LookAndFeel& lnf, int w, int h, juce::Slider::TextEntryBoxPosition position,
                                     int boxW, int boxH)
{
    // The look is asked directly and never installed on this slider, so there is no look-and-feel
    // pointer to clear afterwards.
    juce::Slider slider;
    slider.setSliderStyle (juce::Slider::IncDecButtons);
    slider.setTextBoxStyle (position, false, boxW, boxH);
    slider.setSize (w, h);
    return lnf.getSliderLayout (slider);
}

/** Sets the modifiers the framework reports as current for the test's scope. */
struct HeldModifiers
{
    explicit HeldModifiers (juce::ModifierKeys mods) { juce::ModifierKeys::currentModifiers = mods; }
    // Resets to no modifiers at all and does not restore the earlier value, so these scopes must
    // not be nested: the inner one would clear the outer one's keys.
    ~HeldModifiers() { juce::ModifierKeys::currentModifiers = {}; }
};
} // namespace

TEST (SyncDivLnf, TextBoxSitsBesideTheSliderAreaAndLeavesItTwoPixels)
{
    using R = juce::Rectangle<int>;
    struct Case
    {
        const char* name;
        int w, h;
        juce::Slider::TextEntryBoxPosition position;
        int boxW, boxH;
        R textBox, sliderArea;
    };
    // The box is centred vertically and limited to the slider's size less two pixels. A 200 wide
    // box in a 120 wide slider becomes 118 and starts at x = 2, which is the strip left for the
    // slider area; a 20 high box becomes 18 at y = 1. A 15 high box in 40 sits at (40 - 15) / 2 =
    // 12, rounded down. "Below" is not treated as a row of its own: the box stays at the left edge
    // and the slider area keeps the full size.
    const Case cases[] = {
        { "right", 120, 20, juce::Slider::TextBoxRight, 60, 20, { 60, 1, 60, 18 }, { 0, 0, 60, 20 } },
        { "right, box too wide", 120, 20, juce::Slider::TextBoxRight, 200, 20, { 2, 1, 118, 18 }, { 0, 0, 2, 20 } },
        { "left", 120, 20, juce::Slider::TextBoxLeft, 40, 10, { 0, 5, 40, 10 }, { 40, 0, 80, 20 } },
        { "below", 120, 40, juce::Slider::TextBoxBelow, 50, 15, { 0, 12, 50, 15 }, { 0, 0, 120, 40 } },
        { "no box", 120, 20, juce::Slider::NoTextBox, 60, 20, {}, { 0, 0, 120, 20 } },
    };
    VeskEditorContent::SyncDivLnf lnf;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto layout = layoutOf (lnf, c.w, c.h, c.position, c.boxW, c.boxH);
        EXPECT_EQ (layout.textBoxBounds, c.textBox);
        EXPECT_EQ (layout.sliderBounds, c.sliderArea);
    }
}

TEST (SyncDivLnf, PopupClickPassesThroughButtonsAndTheNumberBoxUnlessItIsEdited)
{
    VeskEditorContent::SyncDivSlider slider;
    slider.setSliderStyle (juce::Slider::IncDecButtons);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 60, 20);
    slider.setSize (120, 20);
    slider.setRange (0.0, 10.0, 1.0);

    juce::Button* plus = nullptr;
    juce::Label* box = nullptr;
    for (auto* child : slider.getChildren())
    {
        if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->getButtonText() == "+")
            plus = b;
        if (auto* l = dynamic_cast<juce::Label*> (child))
            box = l;
    }
    ASSERT_NE (plus, nullptr);
    ASSERT_NE (box, nullptr);
    // hitTest takes coordinates local to the component asked, so both points are measured from the
    // child's own corner, not the slider's.
    const juce::Point<int> inPlus { plus->getWidth() / 2, plus->getHeight() / 2 };
    const juce::Point<int> inBox { box->getWidth() / 2, box->getHeight() / 2 };

    {
        // hitTest receives a position but no mouse event, so the button being pressed can be known
        // only from the current modifiers. Answering false makes the framework look for the
        // component beneath, here the slider.
        HeldModifiers right (juce::ModifierKeys::rightButtonModifier);
        EXPECT_FALSE (plus->hitTest (inPlus.x, inPlus.y));
        EXPECT_FALSE (box->hitTest (inBox.x, inBox.y));
    }
    {
        // On macOS the framework's isPopupMenu() is also true for Ctrl with the left button, so a
        // hit test built on it would fail here; the right button itself has to decide.
        HeldModifiers leftWithCtrl (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
        EXPECT_TRUE (plus->hitTest (inPlus.x, inPlus.y)) << "Ctrl with the left button is no popup click here";
        EXPECT_TRUE (box->hitTest (inBox.x, inBox.y));
    }
    box->setEditable (true);
    box->showEditor();
    {
        HeldModifiers right (juce::ModifierKeys::rightButtonModifier);
        EXPECT_TRUE (box->hitTest (inBox.x, inBox.y)) << "while typing, right clicks stay in the box";
    }
    // Passing true discards the typed text, so closing the editor cannot alter the value read
    // next.
    box->hideEditor (true);

    const double before = slider.getValue();
    // The wheel event is handed straight to the box. The slider rests at its minimum of 0 and the
    // turn is upward, so a step could not be hidden by clamping at the end of the range.
    box->mouseWheelMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f,
                                           0.0f, 0.0f, box, box, juce::Time::getCurrentTime(), {},
                                           juce::Time::getCurrentTime(), 1, false),
                         juce::MouseWheelDetails { 0.0f, 1.0f, false, false, false });
    EXPECT_EQ (slider.getValue(), before);
    // The cast also shows that the box was made by SyncDivLnf and is not the framework's stock
    // label. The ignored role keeps it out of the accessibility tree.
    auto* passLabel = dynamic_cast<VeskEditorContent::SyncDivLnf::RightClickPassLabel*> (box);
    ASSERT_NE (passLabel, nullptr);
    EXPECT_EQ (passLabel->createAccessibilityHandler()->getRole(), juce::AccessibilityRole::ignored);
}

// The box is 92 wide whatever width or side the slider asks for: both calls request 46, one on the
// left and one on the right. The buttons start after a gap of 6, so at width 150 they get x = 98
// and 150 - 98 = 52 pixels.
TEST (SeedLnf, NumberBoxIsFixedAndButtonsTakeTheRest)
{
    VeskEditorContent::SeedLnf lnf;
    const auto wide = layoutOf (lnf, 150, 20, juce::Slider::TextBoxLeft, 46, 20);
    EXPECT_EQ (wide.textBoxBounds, juce::Rectangle<int> (0, 0, 92, 20));
    EXPECT_EQ (wide.sliderBounds, juce::Rectangle<int> (98, 0, 52, 20));
    // At width 90 the fixed box is wider than the slider itself. Nothing is left for the buttons,
    // and their area must come out empty, not negative.
    const auto narrow = layoutOf (lnf, 90, 20, juce::Slider::TextBoxRight, 46, 20);
    EXPECT_EQ (narrow.textBoxBounds, juce::Rectangle<int> (0, 0, 92, 20));
    EXPECT_TRUE (narrow.sliderBounds.isEmpty());
}

TEST (SyncDivLnf, RightClickOnThePlusButtonReachesTheSliderThroughTheWindow)
{
    struct PressCounter : juce::MouseListener
    {
        // Sorts presses by the modifiers carried in the event, so one listener can tell the right
        // click that fell through from a left click that should not have.
        void mouseDown (const juce::MouseEvent& e) override { ++(e.mods.isPopupMenu() ? popup : plain); }
        int popup = 0, plain = 0;
    } slidersOwnPresses;
    juce::Component window;
    window.setSize (200, 40);
    VeskEditorContent::SyncDivSlider slider;
    slider.setSliderStyle (juce::Slider::IncDecButtons);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 60, 20);
    slider.setRange (0.0, 10.0, 1.0);
    slider.setIncDecButtonsMode (juce::Slider::incDecButtonsNotDraggable);
    slider.setBounds (10, 10, 120, 20);
    window.addAndMakeVisible (slider);
    slider.addMouseListener (&slidersOwnPresses, false); // presses aimed at the slider itself, not its children

    juce::Component* plus = nullptr;
    // The search comes after the style calls because juce::Slider rebuilds its buttons and text
    // box when those change, which would leave an earlier pointer dangling.
    for (auto* child : slider.getChildren())
        if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->getButtonText() == "+")
            plus = b;
    ASSERT_NE (plus, nullptr);

    // The window needs a native peer before clicks can be sent to it. From there the framework
    // picks the target through hitTest, the part that calling hitTest by hand leaves out.
    vesktest::ui::DesktopWindow onDesktop (window);
    vesktest::ui::PeerDriver driver (window);
    const auto onPlus = driver.centreOf (*plus);
    driver.rightClick (onPlus);
    // Both halves matter: the slider got the press, and the value still at 0 shows that the button
    // did not step as well.
    EXPECT_EQ (slidersOwnPresses.popup, 1);
    EXPECT_EQ (slider.getValue(), 0.0);

    driver.click (onPlus);
    EXPECT_EQ (slidersOwnPresses.plain, 0) << "a left click presses the button";
    // One left click adds one interval of the range, 0 to 1.
    EXPECT_EQ (slider.getValue(), 1.0);
    slider.removeMouseListener (&slidersOwnPresses);
}

TEST (SeedLnf, PressVeilOnlyOnAnEnabledButton)
{
    struct Backdrop : juce::Component
    {
        // Fills a known opaque colour behind the button, so a sampled pixel is that colour mixed
        // with whatever the look drew on top. The button has no text that could cover the sampled
        // centre.
        void paint (juce::Graphics& g) override { g.fillAll (vkBgDark); }
    } backdrop;
    VeskEditorContent::SeedLnf lnf;
    juce::TextButton button;
    button.setLookAndFeel (&lnf);
    backdrop.setSize (40, 20);
    button.setBounds (0, 0, 40, 20);
    backdrop.addAndMakeVisible (button);

    button.setState (juce::Button::buttonDown);
    const auto pressed = vesktest::ui::renderComponent (backdrop);
    button.setState (juce::Button::buttonOver);
    const auto hovered = vesktest::ui::renderComponent (backdrop);
    // Disabling the parent is enough, as a component counts as enabled only when its parents are
    // too. The down state is set again afterwards because the button resets its state when its
    // enablement changes.
    backdrop.setEnabled (false);
    button.setState (juce::Button::buttonDown);
    const auto disabled = vesktest::ui::renderComponent (backdrop);
    vesktest::ui::writeSnapshot (pressed, "SeedLnf", "pressed");

    // Without a skin or skin image only the veil shows: 50 % white pressed, 20 % on hover.
    const auto veil = [] (float alpha) { return vkBgDark.interpolatedWith (juce::Colours::white, alpha); };
    // Pixel (20, 10) is the centre of the 40 by 20 button. The alphas are written as 8-bit steps,
    // 128 / 255 and 51 / 255, and the tolerance of 3 absorbs rounding in the blend.
    EXPECT_TRUE (vesktest::ui::coloursNear (pressed.getPixelAt (20, 10), veil (128.0f / 255.0f), 3));
    EXPECT_TRUE (vesktest::ui::coloursNear (hovered.getPixelAt (20, 10), veil (51.0f / 255.0f), 3));
    EXPECT_TRUE (vesktest::ui::coloursNear (disabled.getPixelAt (20, 10), vkBgDark, 3));
    EXPECT_TRUE (vesktest::ui::coloursNear (pressed.getPixelAt (1, 1), vkBgDark, 3)) << "the veil is inset by 2";
    button.setLookAndFeel (nullptr);
}
