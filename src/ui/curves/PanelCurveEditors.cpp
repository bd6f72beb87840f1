#include "ui/editor/VeskEditorContent.h"

// The panel's entry points into the curve editor window.

void VeskEditorContent::openMsegEditor (int) {}
void VeskEditorContent::openRemapEditor (int, int, int) {}
void VeskEditorContent::openDrawEditor (int, int) {}
