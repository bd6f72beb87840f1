/*
 * Builds the slider's buttons and number box so that a popup click misses them and lands on the
 * slider beneath, whose mouseDown then calls onRightClick. The children do this by failing their
 * hit test, so no click has to be forwarded. The slider owns its look and must attach and detach
 * it around its own lifetime.
 */
#include "ui/editor/VeskEditorContent.h"

#include "ui/common/VeskClicks.h"

namespace
{
// A hit test receives only a position, so the click type has to come from the current modifier
// state.
bool popupClickNow() { return veskclick::isPopupClick (juce::ModifierKeys::currentModifiers); }
} // namespace

bool VeskEditorContent::SyncDivLnf::RightClickPassButton::hitTest (int x, int y)
{
    return ! popupClickNow() && juce::TextButton::hitTest (x, y);
}

// The inherited handler would pass the wheel on to the slider and change its value; the empty body
// stops it here.
void VeskEditorContent::SyncDivLnf::RightClickPassLabel::mouseWheelMove (const juce::MouseEvent&,
                                                                        const juce::MouseWheelDetails&)
{
}

bool VeskEditorContent::SyncDivLnf::RightClickPassLabel::hitTest (int x, int y)
{
    // While text is being edited the label keeps the click.
    if (popupClickNow() && ! isBeingEdited())
        return false;
    return juce::Label::hitTest (x, y);
}

std::unique_ptr<juce::AccessibilityHandler> VeskEditorContent::SyncDivLnf::RightClickPassLabel::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::ignored);
}

juce::Button* VeskEditorContent::SyncDivLnf::createSliderButton (juce::Slider&, bool isIncrement)
{
    // The slider takes ownership of the returned button, as it does of the text box below.
    auto* button = new RightClickPassButton();
    button->setButtonText (isIncrement ? "+" : "-");
    return button;
}

juce::Label* VeskEditorContent::SyncDivLnf::createSliderTextBox (juce::Slider& slider)
{
    auto* label = new RightClickPassLabel();
    label->setJustificationType (juce::Justification::centred);
    label->setKeyboardType (juce::TextInputTarget::decimalKeyboard);
    // The label colours serve the resting box and the TextEditor colours the editor opened on it,
    // so both match the slider.
    const std::pair<int, int> copied[] = {
        { juce::Label::textColourId, juce::Slider::textBoxTextColourId },
        { juce::Label::backgroundColourId, juce::Slider::textBoxBackgroundColourId },
        { juce::Label::outlineColourId, juce::Slider::textBoxOutlineColourId },
        { juce::TextEditor::textColourId, juce::Slider::textBoxTextColourId },
        { juce::TextEditor::backgroundColourId, juce::Slider::textBoxBackgroundColourId },
        { juce::TextEditor::outlineColourId, juce::Slider::textBoxOutlineColourId },
        { juce::TextEditor::highlightColourId, juce::Slider::textBoxHighlightColourId },
    };
    for (const auto& [labelId, sliderId] : copied)
        label->setColour (labelId, slider.findColour (sliderId));
    return label;
}

juce::Slider::SliderLayout VeskEditorContent::SyncDivLnf::getSliderLayout (juce::Slider& slider)
{
    const int w = slider.getWidth(), h = slider.getHeight();
    juce::Slider::SliderLayout layout;
    const auto position = slider.getTextBoxPosition();
    if (position == juce::Slider::NoTextBox)
    {
        layout.sliderBounds = { 0, 0, w, h };
        return layout;
    }
    // The box leaves at least 2 px of the slider free, and the inner jmax keeps the upper limit
    // from going negative on a tiny slider. At width 100, a 40 px box on the right starts at x 60
    // and leaves 60 px for the slider area.
    const int tw = juce::jlimit (0, juce::jmax (0, w - 2), slider.getTextBoxWidth());
    const int th = juce::jlimit (0, juce::jmax (0, h - 2), slider.getTextBoxHeight());
    const int ty = (h - th) / 2;
    switch (position)
    {
        case juce::Slider::TextBoxRight:
            layout.textBoxBounds = { w - tw, ty, tw, th };
            layout.sliderBounds = { 0, 0, w - tw, h };
            break;
        case juce::Slider::TextBoxLeft:
            layout.textBoxBounds = { 0, ty, tw, th };
            layout.sliderBounds = { tw, 0, w - tw, h };
            break;
        // For the above and below positions the box sits at the left, over a slider area that
        // fills the whole component.
        default:
            layout.textBoxBounds = { 0, ty, tw, th };
            layout.sliderBounds = { 0, 0, w, h };
            break;
    }
    return layout;
}

VeskEditorContent::SyncDivSlider::SyncDivSlider() { setLookAndFeel (&lnf); }

// The look is a member and is destroyed before the Slider base, so it must be detached first.
VeskEditorContent::SyncDivSlider::~SyncDivSlider() { setLookAndFeel (nullptr); }

void VeskEditorContent::SyncDivSlider::mouseDown (const juce::MouseEvent& e)
{
    // The popup click is the division menu's; passing it on would start a
    // drag or step the value under the menu.
    if (veskclick::isPopupClick (e))
    {
        if (onRightClick)
            onRightClick();
        return;
    }
    juce::Slider::mouseDown (e);
}
