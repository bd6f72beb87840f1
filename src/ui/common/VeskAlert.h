#pragma once

#include "ui/common/CarapaceWindowSkin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace VeskDialogs
{
/** The house alert: an alert window that draws through the newest live house
    look-and-feel, carries the window skin (its lettering turns into ink while
    the skin is on), keeps itself above the window that opened it, and grows
    its inputs and button gap when the editor is scaled up. Callers add
    buttons and inputs as on any alert window, then call `finishAlert` just
    before making it modal. Message thread. */
class Alert : public juce::AlertWindow, public veskcarapace::WindowSkin
{
public:
    Alert (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon);
    ~Alert() override;

    /** Keeps the alert above its owner's window while it is shown. */
    struct FollowTimer : juce::Timer
    {
        void timerCallback() override;
        Alert* alert = nullptr;
    };

    FollowTimer followTimer;
    juce::Component::SafePointer<juce::Component> ownerRef;
    bool inkOn = false;
    bool usesHouseLookAndFeel = false;
    std::vector<std::unique_ptr<juce::Component>> ownedComponents;

    /** Adds a custom component that the alert owns and destroys with itself. */
    void addOwnedComponent (std::unique_ptr<juce::Component> component);

    /** Applies the ink style to every text editor of the alert, or removes it. */
    void restyleInputs();
    /** At a display scale above 1 makes the inputs taller and moves the ones
        below (and the buttons, when needed) down to make room. */
    void scaleInputsLayout();
    /** Keeps a gap (16 px, more when scaled up) between the lowest input and the buttons. */
    void keepButtonGap();

private:
    void setInk (bool on);
    std::vector<juce::Component*> buttons() const;
    void moveButtonsDown (int amount);

    juce::Component* messageLabel = nullptr;

    JUCE_DECLARE_NON_COPYABLE (Alert)
};

/** Every constructed, not yet destroyed house alert, oldest first. */
std::vector<Alert*>& liveAlerts();

/** Prepares an alert window just before it becomes modal: outline colour
    from the owner's window, parenting (always on top here), centring over
    the owner and the default button; house alerts also get their input
    scaling, follow timer, ink and skin. The owner may be null. */
void finishAlert (juce::AlertWindow* alert, juce::Component* owner);

/** The colour of lettering drawn as ink over the skin. */
juce::Colour inkColour();
} // namespace VeskDialogs
