#include "ui/editor/VeskEditorContent.h"

// The panel's entry points into the modulation pop-outs and the matrix window.

void VeskEditorContent::openXyPopout() {}
void VeskEditorContent::openModMatrix() {}
void VeskEditorContent::reconcileXyRouting (int, int) {}
void VeskEditorContent::removeLfo (int) {}
void VeskEditorContent::showSyncDivMenu (int) {}
