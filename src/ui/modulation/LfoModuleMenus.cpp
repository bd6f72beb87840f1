#include "ui/editor/VeskEditorContent.h"

// The MOD module's own menus: ASSIGN TO, ANCHOR and the SHAPE combo's DRAW... entry.

void VeskEditorContent::showAssignMenu (int) {}
void VeskEditorContent::showAnchorMenu (int) {}
void VeskEditorContent::extendShapeMenu (juce::PopupMenu&) {}
bool VeskEditorContent::shapeMenuPicked (int, int) { return false; }
