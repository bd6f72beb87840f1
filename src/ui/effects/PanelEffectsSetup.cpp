#include "ui/editor/VeskEditorContent.h"

// The set-up of the panel's effect modules and post chain controls.

void VeskEditorContent::setupFxModules() {}
void VeskEditorContent::setupPostModules() {}
