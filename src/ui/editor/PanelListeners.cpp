#include "ui/common/UndoGesture.h"
#include "ui/common/VeskClicks.h"
#include "ui/editor/VeskEditorContent.h"

void VeskEditorContent::installPanelListeners()
{
    sliderDragListener.panel = this;
    undoGestureListener.panel = this;
    midiArmMouse.panel = this;
    addMouseListener (&sliderDragListener, true);
    addMouseListener (&undoGestureListener, true);

    juce::Component* hovered[] = { &modRandButton, &fxRandButton, &fxModules[0].polyButton,
                                   &fxModules[1].polyButton, &fxModules[2].polyButton, &fxModules[3].polyButton };
    for (size_t i = 0; i < randHoverListeners.size(); ++i)
    {
        auto& listener = randHoverListeners[i];
        listener.panel = this;
        listener.shown = &randHoverShown[i];
        listener.position = &randHoverPos[i];
        hovered[i]->addMouseListener (&listener, false);
    }
}

void VeskEditorContent::SliderDragListener::mouseDown (const juce::MouseEvent& e)
{
    if (dynamic_cast<juce::Slider*> (e.eventComponent) != nullptr)
        panel->sliderDragActive = true;
}

void VeskEditorContent::SliderDragListener::mouseUp (const juce::MouseEvent&) { panel->sliderDragActive = false; }

void VeskEditorContent::UndoGestureListener::mouseDown (const juce::MouseEvent& e)
{
    // A control that edits from the press on (the step grid) opens the
    // gesture's step itself and keeps writing into it while the drag lasts.
    if (e.eventComponent != nullptr && e.eventComponent->getProperties().contains (veskundo::pressOpensStep))
        return;
    // The pressed control's own handler has run already: a step it has just
    // named, whose changes are still to come, keeps its name.
    const auto& undo = panel->processor.getUndoManager();
    if (undo.getNumActionsInCurrentTransaction() == 0 && undo.getCurrentTransactionName().isNotEmpty())
        return;
    panel->processor.setPendingUndoName ({}, true);
}

void VeskEditorContent::MidiArmMouse::mouseDown (const juce::MouseEvent& e)
{
    if (veskclick::isPopupClick (e))
        panel->midiDisarm();
}

void VeskEditorContent::RandHoverListener::mouseEnter (const juce::MouseEvent& e)
{
    *position = e.getEventRelativeTo (panel).getPosition();
    *shown = true;
    panel->repaint();
}

void VeskEditorContent::RandHoverListener::mouseMove (const juce::MouseEvent& e) { mouseEnter (e); }

void VeskEditorContent::RandHoverListener::mouseExit (const juce::MouseEvent&)
{
    *shown = false;
    panel->repaint();
}
