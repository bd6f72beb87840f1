/*
 * Passes zoom wheels to the plain component handler, so the selection stays put, and applies a
 * menu pick once the popup is hidden. An answer of 0 only hides the popup.
 */
#include "ui/common/VeskZoomAwareCombo.h"

#include "ui/common/HouseComboPopup.h"
#include "ui/common/VeskClicks.h"
#include "ui/common/VeskDialogs.h"

void VeskZoomAwareCombo::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (veskclick::isZoomWheel (e.mods))
        juce::Component::mouseWheelMove (e, wheel);
    else
        juce::ComboBox::mouseWheelMove (e, wheel);
}

void VeskZoomAwareCombo::showPopup()
{
    auto popup = veskcombo::preparePopup (*this, {});
    if (! popup)
        return;
    // Turns null when the box is deleted, which the callback checks before touching it.
    juce::Component::SafePointer<VeskZoomAwareCombo> self (this);
    VeskDialogs::showMenu (popup->menu, popup->options, [self] (int id) {
        if (self == nullptr)
            return;
        self->hidePopup();
        if (id != 0)
            self->setSelectedId (id, juce::sendNotificationSync);
    });
}
