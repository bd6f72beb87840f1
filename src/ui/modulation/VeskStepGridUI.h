#pragma once

#include "ui/common/HouseColours.h"
#include "ui/common/UndoGesture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class VeskAudioProcessor;

/** The step grid of a STEP slot in the MOD drawer: one page of at most 16
    steps of the slot's sequence, drawn as bipolar bars that fade with their
    probability, with the playing step marked. A drag sets values, a right
    drag probabilities, a command click resets a value; the wheel pages a long
    sequence and a double click opens the sequence editor. The grid keeps no
    copy of the sequence: it reads and writes the engine's pattern. */
class VeskStepGridUI : public juce::Component
{
public:
    VeskStepGridUI() { getProperties().set (veskundo::pressOpensStep, true); }

    /** Binds the grid to its slot; called once by the panel that owns it. */
    void setUp (VeskAudioProcessor& p, int slotIndex, juce::Colour accentColour)
    {
        processor = &p;
        slot = slotIndex;
        accent = accentColour;
    }

    /** What the grid shows now: the page in view, its first step and number
        of cells, the page count and the playing step (-1 when none). */
    struct View
    {
        int page = 0, first = 0, cells = 1, pages = 1, steps = 1, playhead = -1;
    };
    View currentView() const;

    /** The panel's poll: repaints when the page, the playhead, the step count
        or the sequence changed since the last look. */
    void tick();
    /** Edits the step under the pointer: value, or probability with the popup button. */
    void applyDrag (const juce::MouseEvent& e);
    /** The absolute step (0..63) under the pointer on the page in view. */
    int cellAt (const juce::MouseEvent& e) const;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

    juce::Colour accent = vkViolet;
    std::function<void()> onDoubleClick;
    VeskAudioProcessor* processor = nullptr;
    int slot = 0;
    int page = 0;
    int shownPage = 0, shownStep = -2, shownSteps = 0, shownHash = 0;
    bool editedByClick = false;

private:
    int tableSlot() const noexcept { return juce::jlimit (0, 11, slot); }
    bool writableSlot() const noexcept { return slot >= 0 && slot < 12; }
    bool randomOrder() const;
    int sequenceHash (int steps) const;
    void writeToState();
};
