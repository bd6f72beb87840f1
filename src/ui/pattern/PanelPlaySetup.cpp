#include "ui/editor/VeskEditorContent.h"

// The PLAY panel's set-up and the panel's entry points into the pattern windows.

void VeskEditorContent::setupPlayControls()
{
    playSlotBinder.processor = &processor;
}

void VeskEditorContent::openPatternWindow() {}
void VeskEditorContent::openSequenceEditor() {}
