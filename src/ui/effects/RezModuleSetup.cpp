#include "ui/editor/VeskEditorContent.h"

// The RERE8R module's own controls, set up with the other effect modules.

void VeskEditorContent::setupRezModule (FxModuleUI&) {}
