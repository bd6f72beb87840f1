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
        window.onClosed = [this] { followEditorWindowOpen(); };
    }
    auto& window = *popouts.listenPanel;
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
