/*
 * Opens the pattern window for the panel and keeps the panel's EDIT button in step with it. Wiring
 * is done only by the call that creates the window, while the steps from openPopout() on run at
 * every opening. The callbacks stored in the window reach the panel through a SafePointer, so they
 * do nothing once the panel is gone.
 */
#include "ui/editor/VeskEditorContent.h"

// The main panel's side of the PLAY PATTERN window: building and wiring it
// on first use, and every opening (the window is kept and reused).

void VeskEditorContent::openPatternWindow()
{
    // Read before ensure(), since afterwards a new window could not be told from a kept one.
    const bool created = popouts.patternWindow == nullptr;
    auto& window = VeskPanelPopouts::ensure (popouts.patternWindow, "patternWindow");
    auto& content = window.content;
    if (created)
    {
        window.setLookAndFeel (&mainLookAndFeel);
        content.attach (&processor, slotColour.data());
        content.addAndMakeVisible (patternOverlay);

        juce::Component::SafePointer<VeskEditorContent> self (this);
        content.onLayoutChanged = [self] {
            if (self != nullptr)
                self->registerPatternModTargets();
        };
        attachWindowSurface (window, &window, &patternOverlay);
        window.onClosed = [self] {
            if (self == nullptr)
                return;
            // Without a notification, so clearing the toggle does not run the button's onClick.
            self->playEditButton.setToggleState (false, juce::dontSendNotification);
            self->followEditorWindowOpen();
        };
        content.onFocusModSlot = [self] (int slot) {
            if (self != nullptr)
                self->showModSlotInDrawer (slot);
        };
    }

    openPopout (window);
    content.startTicking();
    content.grabKeyboardFocus();
    content.refreshFromEditSlot (true);
    content.seenEditSlot = processor.editSlot;
    content.seenActiveSlot = processor.liveSlot;
    content.followAccent303();
    content.repaint();
    registerPatternModTargets();
    playEditButton.setToggleState (true, juce::dontSendNotification);
}
