#include "ui/editor/VeskEditorContent.h"

// What the MOD drawer's unattached widgets write into their slot's node
// configuration, each edit one named undo step.

void VeskEditorContent::lfoFieldChanged (int, LfoField) {}
void VeskEditorContent::renameLfoFromTitle (int) {}
void VeskEditorContent::toggleModChainFrom (int) {}
void VeskEditorContent::toggleSequenceWindow() {}
