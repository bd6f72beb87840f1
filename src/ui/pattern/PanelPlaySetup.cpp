#include "ui/editor/VeskEditorContent.h"

// The PLAY panel's set-up and the panel's entry points into the pattern windows.

void VeskEditorContent::setupPlayControls() {}
void VeskEditorContent::openPatternWindow() {}
