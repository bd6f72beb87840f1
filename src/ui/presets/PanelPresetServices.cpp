#include "ui/editor/VeskEditorContent.h"

// The panel's preset box, browser and save entry points.

void VeskEditorContent::openPresetBrowser() {}
void VeskEditorContent::loadPreset (const PresetEntry&, bool, bool) {}
void VeskEditorContent::refreshPresetBox() {}
void VeskEditorContent::savePreset (bool) {}
void VeskEditorContent::showPresetCurrent() {}
void VeskEditorContent::stepPreset (int) {}
