#include "ui/editor/VeskEditorContent.h"

// The panel's entry points into the curve editor window.

void VeskEditorContent::openMsegEditor (int) {}
void VeskEditorContent::openRemapEditor (int, int, int) {}
void VeskEditorContent::openDrawEditor (int engine, int shapeIndex)
{
    // The editor hands its cycle back to the engine and shape it was opened for.
    drawEditorEngine = juce::jlimit (0, 1, engine);
    drawEditorShape = juce::jlimit (0, 1, shapeIndex);
    auto& window = VeskPanelPopouts::ensure (popouts.drawEditor, "drawEditor");
    auto& editor = window.content;
    editor.remapKind = editor.responseKind = editor.msegKind = editor.eqKind = false;
    openPopout (window);
}
