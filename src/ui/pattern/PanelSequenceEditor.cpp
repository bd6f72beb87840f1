#include "ui/editor/VeskEditorContent.h"

// The main panel's side of the SEQUENCE window: which STEP slot it shows and
// every opening (the window is built once and reused).

int VeskEditorContent::sequenceSlot() const
{
    const auto& slots = processor.getModEngine().slots;
    const auto isStep = [&slots] (int k) {
        return slots[(size_t) k].active.get() && slots[(size_t) k].source.get() == tarvol::SourceType::step;
    };
    if (focusedSlot >= 0 && focusedSlot < 12 && isStep (focusedSlot))
        return focusedSlot;
    for (int k = 0; k < 12; ++k)
        if (isStep (k))
            return k;
    return -1;
}

void VeskEditorContent::openSequenceEditor()
{
    if (sequenceSlot() < 0)
        return;
    const bool created = popouts.sequenceEditor == nullptr;
    auto& window = VeskPanelPopouts::ensure (popouts.sequenceEditor, "sequenceEditor");
    auto& editor = window.content;
    if (created)
        window.setLookAndFeel (&mainLookAndFeel);
    editor.processor = &processor;
    editor.slotColours = slotColour.data();
    juce::Component::SafePointer<VeskEditorContent> self (this);
    editor.slotSource = [self] { return self != nullptr ? self->sequenceSlot() : -1; };
    editor.readSettings();

    openPopout (window);
    editor.showSlot();
}
