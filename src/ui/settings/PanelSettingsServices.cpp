#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "ui/editor/PanelServiceCalls.h"

// The panel's settings menu, randomize actions, help texts and update dialog.

void VeskEditorContent::ensureSampleBrowser() { veskservicecalls::report ("ensureSampleBrowser"); }
void VeskEditorContent::randomizeModulation() { veskservicecalls::report ("randomizeModulation"); }
void VeskEditorContent::randomizeEffects() { veskservicecalls::report ("randomizeEffects"); }
juce::File VeskEditorContent::lastBrowseDir (const juce::String&) const { return {}; }
void VeskEditorContent::randomizePatch() {}
void VeskEditorContent::refreshContrastMode() {}
void VeskEditorContent::refreshUiBorder() {}
void VeskEditorContent::showSettingsMenu() { veskservicecalls::report ("showSettingsMenu"); }
void VeskEditorContent::setupHelpText() {}
