#include "ui/editor/VeskEditorContent.h"

// The RERE8R menus: the MODE box's side-chain menu and the display's SCALE menu.

void VeskEditorContent::showRezSideChainMenu() {}
void VeskEditorContent::showRezScaleMenu() {}
