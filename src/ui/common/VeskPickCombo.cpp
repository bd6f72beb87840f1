/*
 * Hands the box's menu to the dialog layer and applies the answer in applyPick, which also lowers
 * popupOpen. Wheel and key events pass through noteUserTouch before the base class acts, so a
 * listener that runs during the change already sees the touch.
 */
#include "ui/common/VeskPickCombo.h"

#include "ui/common/HouseComboPopup.h"
#include "platform/MessageClock.h"
#include "ui/common/VeskClicks.h"
#include "ui/common/VeskDialogs.h"

VeskPickCombo::VeskPickCombo() : juce::ComboBox (juce::String())
{
    setTextWhenNoChoicesAvailable ("NO CHOICES AVAILABLE");
}

VeskPickCombo::~VeskPickCombo() = default;

void VeskPickCombo::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (veskclick::isZoomWheel (e.mods))
    {
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }
    noteUserTouch();
    juce::ComboBox::mouseWheelMove (e, wheel);
}

bool VeskPickCombo::keyPressed (const juce::KeyPress& key)
{
    noteUserTouch();
    return juce::ComboBox::keyPressed (key);
}

void VeskPickCombo::noteUserTouch()
{
    userTouched = true;
    lastUserMs = veskclock::nowMs();
}

bool VeskPickCombo::userTouchedWithin (juce::uint32 holdMs) const
{
    // Without the flag, the initial lastUserMs of 0 would count as a touch while the clock still
    // reads less than holdMs.
    return userTouched && veskclock::nowMs() - lastUserMs < holdMs;
}

void VeskPickCombo::showPopup()
{
    auto popup = veskcombo::preparePopup (*this, extendMenu);
    if (! popup)
        return;
    popupOpen = true;
    // Reads null once the box is deleted, so a late answer does nothing.
    juce::Component::SafePointer<VeskPickCombo> self (this);
    VeskDialogs::showMenu (popup->menu, popup->options, [self] (int id) {
        if (self != nullptr)
            self->applyPick (id);
    });
}

void VeskPickCombo::applyPick (int itemId)
{
    popupOpen = false;
    hidePopup();
    if (itemId == 0)
        return;
    if (interceptPick && interceptPick (itemId))
        return;
    // Picking the current item again sends no change notification.
    if (itemId != getSelectedId())
        setSelectedId (itemId, juce::sendNotificationSync);
}
