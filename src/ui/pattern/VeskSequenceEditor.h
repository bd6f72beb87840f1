#pragma once

#include "engine/modulation/ModEngine.h"
#include "engine/modulation/SeqGrids.h"
#include "ui/common/PopoutContentHooks.h"
#include "ui/common/VeskPickCombo.h"
#include "ui/common/VeskZoomAwareSlider.h"
#include "ui/pattern/SequenceCells.h"

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

class VeskAudioProcessor;

/** The SEQUENCE window's content: the 64 cells (value and probability) of
    the STEP slot the main panel's focused MOD slot selects, with LENGTH, the
    time and value grids, SNAP, LINE and the TOOLS. It follows that slot on
    its 33 ms timer and closes itself when no STEP slot is left. Every edit
    goes through the processor's step writers and is one undo step. */
class VeskSequenceEditor : public VeskPopoutContentHooks, public juce::Component, private juce::Timer
{
public:
    struct Caption
    {
        juce::String text;
        juce::Rectangle<int> bounds;
    };

    enum Tool : int
    {
        SelectAll = 1,
        ClearSelection,
        ShiftLeft,
        ShiftRight,
        Reverse,
        Invert,
        RandomizeValues,
        RandomizeProbability,
        Copy,
        Paste,
        Clear
    };

    enum class Gesture : int
    {
        None = 0,
        Draw,
        Probability,
        Length,
        Select,
        Line
    };

    VeskSequenceEditor();
    ~VeskSequenceEditor() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void timerCallback() override;

    /** Stops the timer, hides the typed-value editor and the content, and tells the window. */
    void closeContent() override;

    // Window ------------------------------------------------------------------------------
    /** Reads the view settings of the processor (defaults without a store). */
    void readSettings();
    /** Takes the slot the source names and shows it, or closes when there is none. */
    void showSlot();
    void layoutCellEditor();
    juce::Font lettersFontOf (float height) const;

    // View --------------------------------------------------------------------------------
    void refresh (bool force);
    juce::String defaultStatus() const;
    juce::String noRowsNote() const;
    juce::String cellText (int cell) const;
    /** The visible columns: LENGTH raised to the next multiple of 16. */
    int columns() const noexcept;
    int lengthOf() const noexcept;
    /** The status strip at the bottom. */
    juce::Rectangle<int> statusBounds() const;

    // Cell tools --------------------------------------------------------------------------
    void applyTool (int tool);
    void showToolsMenu();
    bool targetMode() const;
    std::vector<float> snapLevels (bool free) const;
    bool hasSelection() const noexcept { return selStart >= 0 && selEnd >= 0; }
    /** The chosen target grid with its rows, or null. */
    const veskseq::TargetGrid* chosenGrid() const;
    /** The grid id used for divisions: VALUE GRID, or the last division grid in TARGET mode. */
    int divisionGridId() const noexcept;

    // Gestures ----------------------------------------------------------------------------
    void beginGesture();
    void drawAt (float x, float value);
    void drawProbAt (float x, float probability);
    float dragProbValue (float y) const;
    void beginLine (float x, float value, bool free);
    void lineDragTo (float x, float value, bool free);
    float snappedValue (float value, bool free) const;
    int cellAt (float x) const noexcept;
    float valueAt (float y) const noexcept;
    /** The typed-value editor's commit. */
    void commitTypedValue (const juce::String& text);

    juce::TextButton closeButton { "X" };
    VeskZoomAwareSlider lengthSlider;
    VeskPickCombo timeGridCombo, valueGridCombo, targetCombo;
    juce::TextButton snapButton { "SNAP" }, lineButton { "LINE" }, toolsButton { "TOOLS" };
    bool probFromValueArea = false;

    VeskAudioProcessor* processor = nullptr;
    const juce::Colour* slotColours = nullptr;
    std::function<int()> slotSource;
    int slot = -1;
    tarvol::StepPattern config;
    std::vector<veskseq::TargetGrid> targetGrids;
    int targetIndex = -1;
    int followedTarget = -1;
    int timeGrid = 0;
    int valueGrid = 1;
    bool snapOn = true;
    double stepQuarters = 0.0;
    int timeSigNum = 4, timeSigDen = 4;
    bool playing = false;
    int playCell = -1;
    int refreshCount = 0;
    bool syncing = false;
    bool gestureActive = false, headerDrag = false, gestureChanged = false, hoverCells = false;
    Gesture gesture = Gesture::None;
    int lastCell = -1;
    float lastValue = std::numeric_limits<float>::quiet_NaN();
    float lastLabelY = -10000.0f;
    int editCell = -1;
    int gridLeft = 56;
    juce::String noteText;
    int noteTicks = 0;
    int lastDivisionGrid = 4;
    juce::Label cellEditor;
    int selStart = -1, selEnd = -1;
    bool lineOn = false;
    veskseq::Cells lineBase;
    int lineStartCell = 0;
    float lineStartValue = 0.0f;
    veskseq::Clip clip;
    bool clipValid = false;
    juce::String lastSignature;
    juce::String statusText;
    std::vector<Caption> captions;
    juce::TooltipWindow tooltipWindow { this, 500 };

private:
    /** The engine's record of the shown slot. */
    const tarvol::StepPattern& engineSteps() const;
    veskseq::Cells cellsOf (const tarvol::StepPattern& pattern) const;
    /** Writes the cells that differ from `before` into the engine, then the state tree, in the open undo step. */
    void writeCells (const veskseq::Cells& before, const veskseq::Cells& after);
    void writeStateTree();
    juce::Colour slotColour() const;
    void storeSetting (const char* key, int value);
    void paintView (juce::Graphics&, bool skinned, float ink);

    JUCE_DECLARE_WEAK_REFERENCEABLE (VeskSequenceEditor)
    JUCE_DECLARE_NON_COPYABLE (VeskSequenceEditor)
};
