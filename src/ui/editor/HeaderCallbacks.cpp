#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "platform/MessageClock.h"

#include <cmath>

// What the header's own controls do when clicked: undo and redo, hover help,
// the render scale of the WAVETABLE display and the stand-alone tempo.

void VeskEditorContent::undoOrRedo (bool redo)
{
    // Copying the state flushes every parameter into the tree, so a knob just turned is in the history.
    processor.getParameterState().copyState();
    auto& undo = processor.getUndoManager();
    if (redo)
        undo.redo();
    else
        undo.undo();
    refreshAfterUndoRedo();
}

void VeskEditorContent::applyHelpMode()
{
    helpEnabled = helpButton.getToggleState();
    clearHelpBox();
}

juce::String VeskEditorContent::renderScaleCaption (double scale)
{
    return scale <= 0.26 ? "1/4" : (scale <= 0.51 ? "1/2" : "FULL");
}

double VeskEditorContent::snapRenderScale (double stored)
{
    if (std::abs (stored - 0.25) <= 0.01)
        return 0.25;
    if (std::abs (stored - 0.5) <= 0.01)
        return 0.5;
    return 1.0;
}

void VeskEditorContent::stepDisplayRenderScale()
{
    // The levels bounce between the ends: the step that reaches an end turns the direction.
    const int level = displayRenderScale <= 0.26 ? 0 : (displayRenderScale <= 0.51 ? 1 : 2);
    const int target = level + displayRenderScaleStep;
    const int clamped = juce::jlimit (0, 2, target);
    if (clamped == 2)
        displayRenderScaleStep = -1;
    else if (clamped == 0)
        displayRenderScaleStep = 1;

    displayRenderScale = target <= 0 ? 0.25 : (target == 1 ? 0.5 : 1.0);
    const auto caption = renderScaleCaption (displayRenderScale);
    if (displayScaleButton.getButtonText() != caption)
    {
        displayScaleButton.setButtonText (caption);
        displayScaleButton.repaint();
    }

    processor.getParameterState().state.setProperty ("displayRenderScale", displayRenderScale, nullptr);
    processor.settings().setValue ("displayRenderScale", displayRenderScale);
    waterfallCache.image = {};
    repaint (wavetableBodyRect);
}

void VeskEditorContent::showProcessorTempo() { showTempo (processor.getStandaloneTempo()); }

void VeskEditorContent::showTempo (double tempo)
{
    if (std::abs (tempo - bpmField.tempo) > 0.000001)
    {
        bpmField.tempo = tempo;
        bpmField.repaint();
    }
}

void VeskEditorContent::tempoEntered (double bpm)
{
    processor.setStandaloneTempo (bpm);
    tapTempo.clear();
}

void VeskEditorContent::tapTempoPressed()
{
    if (const auto tempo = tapTempo.tap (veskclock::nowMs() / 1000.0))
    {
        processor.setStandaloneTempo (*tempo);
        showProcessorTempo();
    }
}
