/*
 * Shows a small floating slider panel that is rebound to one of two engine parameters at each
 * opening. Opening swaps the slider attachment, restyles the panel, then registers a desktop-wide
 * mouse listener. An outside press or a plain Escape ends in the same closing routine, which
 * undoes the registration and the binding. The open flag guards both of those paths.
 */
#include "ui/editor/VeskAirColorPopup.h"

VeskAirColorPopup::VeskAirColorPopup()
{
    setVisible (false);
    setWantsKeyboardFocus (true);

    caption.setJustificationType (juce::Justification::centredLeft);
    caption.setInterceptsMouseClicks (false, false);

    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 52, 16);
    slider.setRange (0.0, 1.0, 0.001);
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    slider.getProperties().set ("winSkin", "engineslot");
    addAndMakeVisible (slider);
    addAndMakeVisible (caption);
}

VeskAirColorPopup::~VeskAirColorPopup()
{
    // The desktop keeps a plain pointer to this listener, so it must go even if the popup is
    // destroyed while open; `onClose` is not called here.
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

void VeskAirColorPopup::openFor (juce::AudioProcessorValueTreeState& state, bool engineB, juce::Colour accentColour,
                                 juce::Time opened)
{
    forEngineB = engineB;
    accent = accentColour;
    openTime = opened;

    slider.getProperties().set ("accentColour", (juce::int64) accent.getARGB());
    slider.setColour (juce::Slider::textBoxTextColourId, accent);

    // Unbind first, so the old parameter never sees the new binding's value.
    attachment.reset();
    const juce::String paramId = engineB ? "aircolor_b" : "aircolor";
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, paramId, slider);
    slider.getProperties().set ("midiParam", paramId);

    caption.setText (engineB ? "AIR COLOR B   (0.50 = white)" : "AIR COLOR   (0.50 = white)",
                     juce::dontSendNotification);
    caption.setColour (juce::Label::textColourId, accent);

    isOpen = true;
    setBounds (getX(), getY(), popupWidth, popupHeight);
    setVisible (true);
    auto& desktop = juce::Desktop::getInstance();
    // A second opening without a dismiss arrives here still registered; removing first leaves one
    // registration either way.
    desktop.removeGlobalMouseListener (this);
    desktop.addGlobalMouseListener (this);
    grabKeyboardFocus();
    repaint();
}

void VeskAirColorPopup::dismiss()
{
    isOpen = false;
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    attachment.reset();
    setVisible (false);
    // Runs last, so the callback finds the popup unbound and hidden. There is no open check here:
    // each direct call notifies again.
    if (onClose)
        onClose();
}

void VeskAirColorPopup::mouseDown (const juce::MouseEvent& e)
{
    if (! isOpen || e.eventTime == openTime)
        return;
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;
    // The press may come from any component, so it is converted to the parent's space, which
    // getBounds() uses. With the popup at x = 100, the inside is 100 to 275 and a press at 276
    // closes it.
    const auto at = parent->getLocalPoint (e.eventComponent, e.position).roundToInt();
    if (getBounds().contains (at))
        return;
    if (isOpen)
        dismiss();
}

void VeskAirColorPopup::paint (juce::Graphics& g)
{
    // The inset keeps the 1 px outline inside the component: 176 x 78 gives 174 x 76, and tiny
    // sizes stop at zero.
    const auto area = juce::Rectangle<float> (1.0f, 1.0f, (float) juce::jmax (getWidth() - 2, 0),
                                              (float) juce::jmax (getHeight() - 2, 0));
    g.setColour (juce::Colour (0xF0101114));
    g.fillRoundedRectangle (area, 5.0f);
    g.setColour (accent.withAlpha ((juce::uint8) 0xA6));
    g.drawRoundedRectangle (area, 5.0f, 1.0f);
}

bool VeskAirColorPopup::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Escape with a modifier stays unhandled and can travel on to the parent; plain Escape is
    // consumed even when already closed.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown()
        || mods.isCommandDown())
        return false;
    if (isOpen)
        dismiss();
    return true;
}

void VeskAirColorPopup::resized()
{
    caption.setBounds (10, 5, 156, 16);
    slider.setBounds (12, 30, 152, 42);
}
