#include "ui/editor/VeskEditorContent.h"

#include "ui/editor/PanelServiceCalls.h"

// The panel's preset box, browser and save entry points.

void VeskEditorContent::openPresetBrowser() { veskservicecalls::report ("openPresetBrowser"); }
void VeskEditorContent::refreshPresetBox() {}
void VeskEditorContent::savePreset (bool overwrite)
{
    veskservicecalls::report (overwrite ? "savePreset overwrite" : "savePreset");
}
void VeskEditorContent::showPresetCurrent() {}
void VeskEditorContent::stepPreset (int direction) { veskservicecalls::report ("stepPreset " + juce::String (direction)); }
