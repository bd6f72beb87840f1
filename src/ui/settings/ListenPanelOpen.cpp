/*
 * Opens the listen panel as a window of its own: the first call creates and wires it, later calls
 * reuse that window, and a call while it is already up only raises it.
 */
#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "ui/editor/PanelPopouts.h"

void VeskEditorContent::openListenPanel()
{
    if (popouts.listenPanel == nullptr)
    {
        auto& window = VeskPanelPopouts::ensure (popouts.listenPanel, "listenPanel");
        window.setLookAndFeel (&mainLookAndFeel);
        window.content.processor = &processor;
        // The callback holds a bare this, so it must not run once the editor is gone.
        window.onClosed = [this] { followEditorWindowOpen(); };
        // Its controls speak in the help table as in their tooltips; every lock,
        // SHAPE's too, with the general rule of locking.
        auto& panel = window.content;
        const auto asTooltip = [this] (auto& control) { storeHelp (control, control.getTooltip()); };
        for (auto* button : { &panel.listenButton, &panel.targetA, &panel.targetB, &panel.targetBoth,
                              &panel.trackPitchButton, &panel.quantizeButton, &panel.rangeButton, &panel.freezeButton,
                              &panel.closeButton })
            asTooltip (*button);
        for (auto* knob : { &panel.amountKnob, &panel.speedKnob, &panel.smoothKnob })
            asTooltip (*knob);
        for (auto& lock : panel.lockButtons)
            storeHelp (lock, lock.getHelpText());
    }
    auto& window = *popouts.listenPanel;
    // This path returns early, so a panel that is already up gets the focus but neither refresh()
    // nor refreshListenUi(); those run only when it goes from hidden to showing.
    if (veskPopoutShowing (popouts.listenPanel))
    {
        window.toFront (true);
        window.content.grabKeyboardFocus();
        return;
    }
    openPopout (window);
    window.content.grabKeyboardFocus();
    window.content.refresh();
    refreshListenUi();
}
