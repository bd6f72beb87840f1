/*
 * Turns mouse input on the grid into edits of the engine's step pattern and works out which page
 * of it is in view. Both the poll and the hit test go through currentView(), so a pointer position
 * maps to a cell of the page being shown. A press opens the undo transaction, drags add to it, and
 * a double click first takes back what its opening click changed. Reads use the clamped
 * tableSlot(), while step writes also require writableSlot().
 */
#include "ui/modulation/VeskStepGridUI.h"

#include "processor/PluginProcessor.h"
#include "ui/common/VeskClicks.h"

#include <cstring>

// The step grid's page, playhead and editing. Every edit goes through the
// processor's step writers (relaxed stores the audio thread reads) and then
// into the state tree inside the gesture's one undo transaction.

namespace
{
constexpr int randomStepDirection = 3;
constexpr int cellsPerPage = 16;

// Keeps the count within 1..maxSteps, so page arithmetic has at least one step and loops over the
// sequence stay inside its arrays.
int stepCount (const tarvol::StepPattern& pattern) noexcept
{
    return juce::jlimit (1, tarvol::StepPattern::maxSteps, (int) pattern.count);
}

juce::uint32 bitsOf (float v) noexcept
{
    juce::uint32 bits;
    std::memcpy (&bits, &v, sizeof (bits));
    return bits;
}
} // namespace

VeskStepGridUI::View VeskStepGridUI::currentView() const
{
    View view;
    if (processor == nullptr)
        return view;
    const auto& pattern = processor->getModEngine().slots[(size_t) tableSlot()].steps;
    view.steps = stepCount (pattern);
    // Rounds up: 20 steps give (20 + 15) / 16 = 2 pages, and the second page starts at step 16
    // with 4 cells.
    view.pages = (view.steps + cellsPerPage - 1) / cellsPerPage;
    const int lastPage = view.pages - 1;

    // While sequences move, the view follows the playhead and leaves the member `page` alone, so
    // the page chosen with the wheel comes back when they stop.
    if (processor->panelFeed.sequencesMoving.get())
    {
        // The same order the sequence plays in: direction, then ROTATE.
        const double phase = processor->modDisplay().phase[(size_t) tableSlot()].get();
        view.playhead = tarvol::stepIndexAt (pattern, phase);
        view.page = juce::jmin (lastPage, view.playhead / cellsPerPage);
    }
    else
        view.page = juce::jlimit (0, lastPage, page);

    view.first = cellsPerPage * view.page;
    view.cells = juce::jlimit (1, cellsPerPage, view.steps - view.first);
    return view;
}

// Dereferences the processor unchecked; callers test it for null first.
bool VeskStepGridUI::randomOrder() const
{
    return processor->getModEngine().slots[(size_t) tableSlot()].steps.direction == randomStepDirection;
}

// Covers direction, values and probabilities but not the length, which tick() compares separately.
// The arithmetic is unsigned so that overflow wraps.
int VeskStepGridUI::sequenceHash (int steps) const
{
    const auto& pattern = processor->getModEngine().slots[(size_t) tableSlot()].steps;
    auto h = (juce::uint32) (int) pattern.direction;
    for (int i = 0; i < steps; ++i)
        h = ((h * 31u) ^ bitsOf (pattern.values[(size_t) i])) * 31u ^ bitsOf (pattern.probabilities[(size_t) i]);
    return (int) h;
}

void VeskStepGridUI::tick()
{
    if (processor == nullptr)
        return;
    const auto view = currentView();
    const int hash = sequenceHash (view.steps);
    // shownStep starts at -2, which differs from the -1 of a stopped sequence, so the first tick
    // repaints.
    if (view.page == shownPage && view.playhead == shownStep && view.steps == shownSteps && hash == shownHash)
        return;
    shownPage = view.page;
    shownStep = view.playhead;
    shownSteps = view.steps;
    shownHash = hash;
    repaint();
}

int VeskStepGridUI::cellAt (const juce::MouseEvent& e) const
{
    const auto view = currentView();
    const float k = (float) view.cells;
    // Cell width plus the 2 px gap. At 318 px and 16 cells this is (318 - 30) / 16 + 2 = 20, so x
    // = 45 falls in column 2, which is step 18 on the second page.
    const float pitch = juce::jmax ((getWidth() - 2.0f * (k - 1.0f)) / k + 2.0f, 1.0f);
    const int column = juce::jlimit (0, view.cells - 1, (int) (e.position.x / pitch));
    return view.first + column;
}

// Passing the undo manager records the change in the transaction that mouseDown() opened; no new
// one is started here, so a drag stays a single history step.
void VeskStepGridUI::writeToState()
{
    processor->getModEngine().writeNodeConfigToState (processor->getParameterState().state,
                                                       &processor->getUndoManager());
}

void VeskStepGridUI::applyDrag (const juce::MouseEvent& e)
{
    const int w = getWidth(), h = getHeight();
    if (processor == nullptr || w < 4 || h < 4)
        return;
    const int cell = cellAt (e);
    if (! writableSlot() || cell >= tarvol::StepPattern::maxSteps)
    {
        repaint();
        return;
    }

    const float y = e.position.y;
    // Probability runs from 1 at the top edge to 0 at the bottom, without the margins that values
    // have.
    if (veskclick::isPopupClick (e))
        processor->setStepProbability (slot, cell, juce::jlimit (0.0f, 1.0f, 1.0f - y / (float) juce::jmax (h, 1)));
    else
    {
        // The centre is 0; 2 px margins at the top and bottom reach +1 and -1.
        const float half = h / 2.0f;
        // For a height of 64, half is 32: y = 2 gives 30 / 30 = 1, y = 17 gives 0.5, and y = 62
        // gives -1.
        processor->setStepValue (slot, cell, juce::jlimit (-1.0f, 1.0f, (half - y) / juce::jmax (half - 2.0f, 1.0f)));
    }
    writeToState();
    repaint();
}

void VeskStepGridUI::mouseDown (const juce::MouseEvent& e)
{
    // The second press of a double click must leave editedByClick and the transaction untouched,
    // because mouseDoubleClick() relies on both.
    if (e.getNumberOfClicks() > 1)
        return;
    editedByClick = false;
    if (processor == nullptr || randomOrder())
        return; // generated values are not edited

    // The whole gesture, press and drag, is one step in the history.
    processor->getUndoManager().beginNewTransaction ("Edit MOD " + juce::String (slot + 1) + " Step");
    const int cell = cellAt (e);
    // A reference to the live pattern, so reading it again after applyDrag() shows whether the
    // press changed anything.
    const auto& pattern = processor->getModEngine().slots[(size_t) tableSlot()].steps;
    const auto cellIndex = (size_t) juce::jlimit (0, tarvol::StepPattern::maxSteps - 1, cell);
    const bool probabilityEdit = veskclick::isPopupClick (e);
    const float before = probabilityEdit ? pattern.probabilities[cellIndex] : pattern.values[cellIndex];

    if (probabilityEdit)
    {
        applyDrag (e);
        editedByClick = (float) pattern.probabilities[cellIndex] != before;
    }
    else if (veskclick::isCommandClick (e))
    {
        if (writableSlot() && cell < tarvol::StepPattern::maxSteps)
        {
            processor->setStepValue (slot, cell, 0.0f);
            writeToState();
        }
        editedByClick = before != 0.0f;
        repaint();
    }
    else
    {
        applyDrag (e);
        editedByClick = (float) pattern.values[cellIndex] != before;
    }
}

void VeskStepGridUI::mouseDrag (const juce::MouseEvent& e)
{
    // A command click only resets the step on the press; dragging on would otherwise overwrite the
    // 0 with the pointer's height.
    if (e.getNumberOfClicks() > 1 || processor == nullptr || randomOrder() || veskclick::isCommandClick (e))
        return;
    applyDrag (e);
}

void VeskStepGridUI::mouseDoubleClick (const juce::MouseEvent&)
{
    if (processor != nullptr && editedByClick)
    {
        // The double click's first click changed a step: take that change back.
        processor->getParameterState().copyState();
        // The undo reverts the state tree only, so the engine must be reloaded from it afterwards;
        // otherwise the grid, which reads the engine, would keep showing the clicked value.
        processor->getUndoManager().undo();
        processor->reloadStructuralFromState();
        editedByClick = false;
        repaint();
    }
    if (onDoubleClick)
        onDoubleClick();
}

void VeskStepGridUI::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const int count = processor != nullptr ? (int) processor->getModEngine().slots[(size_t) tableSlot()].steps.count : 0;
    if (count <= cellsPerPage)
    {
        // A short sequence has one page: the wheel scrolls the panel instead.
        for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
            if (parent->isEnabled())
            {
                // The event is converted to the ancestor's coordinates, and the first enabled
                // ancestor takes it.
                parent->mouseWheelMove (e.getEventRelativeTo (parent), wheel);
                return;
            }
        return;
    }
    // For 20 steps the last page is 35 / 16 - 1 = 1. Wheel up goes back a page, wheel down goes
    // forward, and a zero delta leaves the page where it is.
    const int lastPage = (juce::jmin (count, tarvol::StepPattern::maxSteps) + cellsPerPage - 1) / cellsPerPage - 1;
    const int move = wheel.deltaY > 0.0f ? -1 : wheel.deltaY < 0.0f ? 1 : 0;
    page = juce::jlimit (0, lastPage, page + move);
    tick();
    repaint();
}
