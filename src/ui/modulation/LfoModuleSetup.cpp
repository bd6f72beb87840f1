#include "ui/editor/VeskEditorContent.h"

// The twelve MOD modules set up once by the panel's constructor.

void VeskEditorContent::setUpLfoModules() {}
