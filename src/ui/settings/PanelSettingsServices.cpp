#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "ui/editor/PanelServiceCalls.h"
#include "ui/settings/FolderMemory.h"

// The panel's settings menu, randomize actions, help texts and update dialog.

juce::File VeskEditorContent::lastBrowseDir (const juce::String& purposeKey) const { return VeskFolderMemory::lastBrowseDir (purposeKey); }
