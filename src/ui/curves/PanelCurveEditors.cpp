#include "ui/editor/VeskEditorContent.h"

// The panel's entry points into the curve editor window.

void VeskEditorContent::openMsegEditor (int) {}
void VeskEditorContent::openRemapEditor (int, int, int) {}
// The curve editor has no drawing surface and no close control yet: opened,
// it would dim and block the panel with no way back. Until it has them the
// pencil and a DRAW pick open nothing; the pick still selects DRAW.
void VeskEditorContent::openDrawEditor (int, int) {}
