#include "ui/editor/VeskEditorContent.h"

// The menus of the effect modules' controls.

void VeskEditorContent::showFxSyncDivMenu (int, bool) {}
