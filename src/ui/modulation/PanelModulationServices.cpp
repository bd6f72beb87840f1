#include "ui/editor/VeskEditorContent.h"

// The panel's entry points into the modulation pop-outs and the matrix window.

void VeskEditorContent::openXyPopout()
{
    auto& window = VeskPanelPopouts::ensure (popouts.xyPopout, "xyPopout");
    window.setLookAndFeel (&mainLookAndFeel);
    window.content.processor = &processor;
    window.content.slotColours = slotColour.data();
    veskLinkPopoutMidiLearn (window.content, processor);
    openPopout (window);
    window.content.sync (true);
    window.content.resized();
    window.content.startSync();
}
void VeskEditorContent::openModMatrix() {}
void VeskEditorContent::reconcileXyRouting (int, int) {}
void VeskEditorContent::removeLfo (int) {}
void VeskEditorContent::showSyncDivMenu (int) {}
