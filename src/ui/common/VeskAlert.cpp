/*
 * Builds alert windows and readies them for display. `Alert` joins the list behind `liveAlerts`
 * when constructed and leaves it when destroyed; in between, callers add inputs and buttons and
 * pass the window to `finishAlert`. That function enlarges the inputs and widens the button gap
 * before it centres the window, because both steps can change its height. Afterwards a timer keeps
 * the alert above its owner, and `onActiveChange` switches the ink on or off. Other JUCE alert
 * windows skip the steps that need an `Alert`.
 */
#include "ui/common/VeskAlert.h"

#include "platform/WindowOwner.h"
#include "ui/common/HouseColours.h"
#include "ui/common/VeskBorder.h"
#include "ui/common/VeskDialogs.h"

#include <algorithm>
#include <cmath>

namespace VeskDialogs
{
namespace
{
constexpr int inputHeight = 22;

/** Rounds to the nearest integer, halves to even. */
int roundHalfEven (float v) { return (int) std::nearbyint (v); }

bool isButton (const juce::Component* c) { return dynamic_cast<const juce::Button*> (c) != nullptr; }

/** Lays the alert's window over its owner's: a child window where the
    platform can, else always on top. */
void keepAbove (juce::AlertWindow& alert, juce::Component* owner)
{
    auto* ownerPeer = owner != nullptr ? owner->getPeer() : nullptr;
    // Both windows must exist on the desktop before attaching is tried. The follow timer calls
    // this again, so an alert that was not yet on the desktop in `finishAlert` gets attached on a
    // later tick.
    const bool attached = alert.isOnDesktop() && ownerPeer != nullptr
                          && veskplatform::windows::attachToOwner (alert, ownerPeer->getComponent());
    alert.setAlwaysOnTop (! attached);
}

// The nearest component carrying the property decides, even when its index is outside 0..5: a
// window published with -1 leaves the alert's outline as it was instead of passing the search on
// to its parents.
void applyOutline (juce::AlertWindow& alert, juce::Component* owner)
{
    for (auto* c = owner; c != nullptr; c = c->getParentComponent())
    {
        const auto* value = c->getProperties().getVarPointer (veskborder::propId());
        if (value == nullptr)
            continue;
        const int index = (int) *value;
        if (index >= 0 && index <= 5)
            alert.setColour (juce::AlertWindow::outlineColourId, veskborder::colour (index).withAlpha ((juce::uint8) 0x66));
        return;
    }
}

/** Marks the button Return presses as the default one. In an alert without
    text fields it is also first in the focus order, so whenever the alert
    takes the keyboard (when it opens, and again when the display's focus
    event for its new window arrives) the keys land on it, never on a
    button beside it that Space would press. */
void markDefaultButton (juce::AlertWindow& alert)
{
    // Collected in a full pass first, since a text editor that comes after the buttons must still
    // suppress the focus order below.
    std::vector<juce::Button*> buttons;
    bool hasFields = false;
    for (auto* child : alert.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child))
            buttons.push_back (button);
        hasFields = hasFields || dynamic_cast<juce::TextEditor*> (child) != nullptr;
    }
    const auto isDefault = [] (juce::Button* b) { return b->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)); };
    const bool hasDefault = std::any_of (buttons.begin(), buttons.end(), isDefault);
    for (auto* button : buttons)
    {
        const bool isTheDefault = isDefault (button);
        // A lone button gets no mark, but it can still receive focus order 1 below.
        if (isTheDefault && buttons.size() >= 2)
            button->getProperties().set ("vkDefaultButton", true);
        // The framework gives every alert button the same first place.
        if (hasDefault && ! hasFields)
            button->setExplicitFocusOrder (isTheDefault ? 1 : 2);
    }
}
} // namespace

std::vector<Alert*>& liveAlerts()
{
    // The pointers do not own the alerts; each entry stays valid because `~Alert` erases it.
    static std::vector<Alert*> alerts;
    return alerts;
}

juce::Colour inkColour()
{
    // A fully opaque text colour becomes alpha 204 (255 * 0.8), or stays at 255 in high contrast.
    const float factor = vkHighContrastOn ? 1.0f : 0.8f;
    const int alpha = std::min (255, roundHalfEven ((float) vkText.getAlpha() * factor));
    return vkText.withAlpha ((juce::uint8) alpha);
}

Alert::Alert (const juce::String& title, const juce::String& message, juce::MessageBoxIconType)
    : juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon, nullptr),
      veskcarapace::WindowSkin (*this, "houseAlert:" + title)
{
    // The framework lays an invisible copy of the message over the text
    // area for screen readers; it is the only child so far and is no input.
    for (auto* child : getChildren())
        if (dynamic_cast<juce::Label*> (child) != nullptr)
            messageLabel = child;

    if (auto* house = houseLookAndFeel())
    {
        setLookAndFeel (house);
        usesHouseLookAndFeel = true;
    }
    onActiveChange = [this] (bool on) {
        if (on != inkOn)
            setInk (on);
    };
    // Starts in ink without waiting for a callback when the mode is already 1. A later
    // `onActiveChange (true)` then does nothing, as `inkOn` is set.
    if (veskcarapace::globalSkinMode().load() == 1 && ! inkOn)
        setInk (true);
    followTimer.alert = this;
    liveAlerts().push_back (this);
}

Alert::~Alert()
{
    followTimer.stopTimer();
    auto& alerts = liveAlerts();
    alerts.erase (std::remove (alerts.begin(), alerts.end(), this), alerts.end());
    if (usesHouseLookAndFeel)
        setLookAndFeel (nullptr);
    // Each component leaves the alert window's custom list before it is deleted, or the base class
    // would keep a dangling pointer. The index counts down so that a removal does not shift
    // entries still to be checked.
    while (! ownedComponents.empty())
    {
        auto* last = ownedComponents.back().get();
        for (int i = getNumCustomComponents(); --i >= 0;)
            if (getCustomComponent (i) == last)
                removeCustomComponent (i);
        ownedComponents.pop_back();
    }
}

void Alert::addOwnedComponent (std::unique_ptr<juce::Component> component)
{
    if (component == nullptr)
        return;
    addCustomComponent (component.get());
    ownedComponents.push_back (std::move (component));
}

void Alert::setInk (bool on)
{
    // Must be set before `restyleInputs`, which reads it to choose the style.
    inkOn = on;
    if (on)
        setColour (juce::AlertWindow::textColourId, inkColour());
    else
        removeColour (juce::AlertWindow::textColourId);
    restyleInputs();
    repaint();
}

void Alert::restyleInputs()
{
    for (auto* child : getChildren())
    {
        auto* editor = dynamic_cast<juce::TextEditor*> (child);
        if (editor == nullptr)
            continue;
        if (inkOn)
        {
            const auto ink = inkColour();
            editor->getProperties().set ("vkFrost", true);
            editor->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
            editor->setColour (juce::TextEditor::textColourId, ink);
            // Recolours text already in the editor; the colour id by itself only governs text
            // added later.
            editor->applyColourToAllText (ink);
            editor->setColour (juce::TextEditor::textColourId, ink);
        }
        else
        {
            editor->getProperties().remove ("vkFrost");
            editor->removeColour (juce::TextEditor::backgroundColourId);
            editor->removeColour (juce::TextEditor::textColourId);
            // Looked up after the override is removed, otherwise this would return the ink colour
            // again.
            const auto plain = editor->findColour (juce::TextEditor::textColourId);
            editor->applyColourToAllText (plain);
            editor->setColour (juce::TextEditor::textColourId, plain);
        }
        editor->repaint();
    }
}

std::vector<juce::Component*> Alert::buttons() const
{
    std::vector<juce::Component*> found;
    for (auto* child : getChildren())
        if (isButton (child))
            found.push_back (child);
    return found;
}

void Alert::moveButtonsDown (int amount)
{
    // Buttons and window height change by the same amount, so the margin below the buttons stays
    // the same.
    for (auto* button : buttons())
        button->setTopLeftPosition (button->getX(), button->getY() + amount);
    setSize (getWidth(), getHeight() + amount);
}

// Run once per alert: the shifts are relative to the current positions, so a second call would
// push the inputs down again.
void Alert::scaleInputsLayout()
{
    const float s = vkClampedAlertScale();
    if (s <= 1.02f)
        return;
    std::vector<juce::Component*> inputs;
    for (auto* child : getChildren())
        if (dynamic_cast<juce::TextEditor*> (child) != nullptr || dynamic_cast<juce::ComboBox*> (child) != nullptr)
            inputs.push_back (child);
    // Top to bottom, because each input moves by the growth of those above it. At scale 1.5 the
    // height is 33, so three inputs move by 0, 11 and 22.
    std::stable_sort (inputs.begin(), inputs.end(), [] (auto* a, auto* b) { return a->getY() < b->getY(); });

    const int h = roundHalfEven ((float) inputHeight * s);
    int offset = 0;
    for (auto* input : inputs)
    {
        input->setBounds (input->getX(), input->getY() + offset, input->getWidth(), h);
        offset += h - inputHeight;
    }
    const int n = (int) inputs.size();
    // Buttons move only once the growth exceeds 18 per input. Two inputs at scale 2 give 2 * 22 -
    // 36 = 8; at 1.5 the result is negative and only `keepButtonGap` may move them.
    const int extra = n * (h - inputHeight) - 18 * n;
    if (extra > 0)
        moveButtonsDown (extra);
}

void Alert::keepButtonGap()
{
    const auto found = buttons();
    if (found.empty() || getNumChildComponents() == 0)
        return;
    int lowest = 0;
    for (auto* child : getChildren())
        if (child != messageLabel && child->isVisible() && ! isButton (child))
            lowest = std::max (lowest, child->getBottom());
    // With no visible input there is nothing to keep clear of, so a plain message keeps its
    // layout.
    if (lowest == 0)
        return;
    int buttonsTop = getHeight();
    for (auto* button : found)
        buttonsTop = std::min (buttonsTop, button->getY());
    const int gap = roundHalfEven (16.0f * std::max (vkClampedAlertScale(), 1.0f));
    // With the lowest input ending at 150, buttons at 158 and a gap of 16, the buttons move down
    // by 8. A gap that is already wider is never reduced.
    if (lowest + gap - buttonsTop > 0)
        moveButtonsDown (lowest + gap - buttonsTop);
}

void Alert::FollowTimer::timerCallback()
{
    if (alert == nullptr)
        return;
    auto* owner = alert->ownerRef.getComponent();
    // The safe pointer turns null when the owner is deleted, which ends the timer; a merely hidden
    // alert just skips the tick.
    if (owner == nullptr)
    {
        stopTimer();
        return;
    }
    if (! (alert->isOnDesktop() && alert->isVisible()))
        return;
    keepAbove (*alert, owner);
}

void finishAlert (juce::AlertWindow* alertWindow, juce::Component* owner)
{
    if (alertWindow == nullptr)
        return;
    auto& alert = *alertWindow;
    auto* house = dynamic_cast<Alert*> (alertWindow);

    applyOutline (alert, owner);
    if (house != nullptr)
    {
        // Scaling comes first so that the gap is measured from the enlarged inputs.
        house->scaleInputsLayout();
        house->keepButtonGap();
    }
    keepAbove (alert, owner);
    if (house != nullptr)
    {
        house->ownerRef = owner;
        if (owner != nullptr && ! house->followTimer.isTimerRunning())
            house->followTimer.startTimer (66);
    }
    alert.centreAroundComponent (owner, alert.getWidth(), alert.getHeight());
    markDefaultButton (alert);
    if (house != nullptr)
    {
        // Editors added after construction missed the styling done by `setInk`, so they get it
        // here.
        house->restyleInputs();
        house->start();
    }
}
} // namespace VeskDialogs
