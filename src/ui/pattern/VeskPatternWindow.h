#pragma once

#include "play/Pattern.h"
#include "play/PlayEngine.h"
#include "play/PlayParams.h"
#include "ui/common/PopoutContentHooks.h"
#include "ui/common/VeskPickCombo.h"
#include "ui/common/VeskWindowKnob.h"
#include "ui/common/VeskZoomAwareCombo.h"
#include "ui/pattern/VeskPlaySlotBinder.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

class VeskAudioProcessor;

namespace veskpat
{
inline constexpr int numRows = 13;
/** The rows' content height: 160 for the PATTERN grid, 70 for ACCENT and the
    two TIMBRE rows, 44 for the others, and 8 below each. */
inline constexpr int laneContentHeight = 870;

/** How a row shows and edits its values. */
enum class LaneKind : int
{
    pattern = 0,
    percent,
    signedValue,
    count,
    onOff
};

struct LaneSpec
{
    const char* name;
    const char* arpHint;
    const char* seqHint;
    LaneKind kind;
    int max;
};

/** The thirteen rows: the PATTERN grid, then the twelve lanes in lane order. */
extern const std::array<LaneSpec, numRows> laneSpecs;

/** The RANDOM / RAND START / RAND END jump times of the TIME box, in beats. */
inline constexpr std::array<float, 7> timeStepBeats { 0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f };

/** A GEN toggle whose right-click (or Ctrl-click) asks for the row's range
    instead of toggling. */
class GenButton : public juce::TextButton
{
public:
    GenButton() : juce::TextButton ("GEN") {}
    ~GenButton() override = default;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    std::function<void()> onRightClick;
    bool rightPressed = false;
};

/** The handle a MIDI file of the pattern is dragged out of: one export per press. */
class DragMidiHandle : public juce::Component, public juce::SettableTooltipClient
{
public:
    ~DragMidiHandle() override = default;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    std::function<void()> onDragOut;
    bool dragStarted = false;
};
} // namespace veskpat

/** The PLAY PATTERN window's content: the step pattern, its twelve lanes and
    the PLAY settings of the PLAY slot being edited, as working copies that
    every control writes and then commits (the live content, or a stored
    slot). A 33 ms tick follows the edited slot, the live state and the
    ACCENT 303 routing. */
class VeskPatternWindow : public juce::Component,
                          public juce::TooltipClient,
                          public VeskPopoutContentHooks,
                          private juce::Timer
{
public:
    VeskPatternWindow();
    ~VeskPatternWindow() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    juce::String getTooltip() override;
    void timerCallback() override;

    /** CLOSE: stops the tick, hides the content and tells the window. */
    void closeContent() override;
    /** The 33 ms tick, started when the window is built and at every opening. */
    void startTicking() { startTimer (33); }

    // Opening and following the edited slot --------------------------------------------
    /** Connects the freshly built window to the processor (once). */
    void attach (VeskAudioProcessor* p, const juce::Colour* slotColours);
    /** Reloads the working copies and every control showing them; `recentre`
        also moves the grid's value range onto the pattern. */
    void refreshFromEditSlot (bool recentre);
    /** The MOD slot carrying the ACCENT 303 routing, or -1. */
    int findAccent303Slot() const;
    /** ACCENT 303's toggle and tooltip from the routing. */
    void followAccent303();
    /** Whether the edits go to the live content (else to the stored slot `editedSlot`). */
    bool editsLive() const;
    int editedSlot() const;

    // Commits ----------------------------------------------------------------------------
    /** Writes the working pattern and lanes back (live content or stored slot). */
    void pushEdit (bool withUndo);
    /** Writes the working order and ARP/SEQ mode back, always undoable. */
    void commitParamsEdit();
    /** Runs a slot menu pick for slot `slot`. */
    void handleSlotMenuResult (int id, int slot);
    /** RENAME: the in-place name editor over slot `slot`'s chip. */
    void startSlotRename (int slot);
    juce::String editLiveHeaderText() const;
    /** The chip caption of a slot: its number, or its key's note name while TRIGGER OCTAVE is on. */
    juce::String slotLabel (int slot) const;

    // Row actions ------------------------------------------------------------------------
    void nudgeLength (int row, int delta);
    void setRowLength (int row, int length);
    int rowLength (int row) const;
    bool rowLocked (int row) const;
    void genClicked (int row);
    void keepClicked();
    void newSeedClicked();
    void polymeterClicked();

    // Captions and enablement ------------------------------------------------------------
    juce::String genTip (int row) const;
    void refreshGenCaptions();
    void updatePlayRelevanceEnablement();

    // Mouse editing ------------------------------------------------------------------------
    /** Writes the cell of `row` under `point` into the working copy and publishes it without undo. */
    void paintAt (int row, juce::Point<int> point);
    void handleLaneMouseDown (const juce::MouseEvent& e);
    /** Toggles a row's lock when the press is on its lock icon. */
    bool handleLaneLockMouseDown (const juce::MouseEvent& e);
    /** The MOD slot a row's MOD dot stands for (ACCENT, TIMBRE A, TIMBRE B rows), or -1. */
    int modDotSlotFor (int lane) const;
    /** The first active PLAY slot with this output routed to an available target, or -1. */
    int routedPlaySlot (int output) const;

    // PLAY outputs to MOD slots --------------------------------------------------------------
    /** An active slot's routing to an available target with a depth that counts. */
    bool routingPresent (int slot, int target) const;
    bool hasAnyRouting (int slot) const;
    /** The slot a PLAY output would use (its own PLAY slot, else the first free one), or -1. */
    int findOrPreviewPlaySlot (int output) const;
    /** Makes `slot` an active PLAY slot reading `output`, its depth opened when it was shut. */
    void commitPlaySlotForOutput (int slot, int output);
    /** TARGET: the menu of targets a lane output is routed to. */
    void openLaneTargetMenu (int output, const juce::String& name);
    /** A target picked from that menu: one undo step "Route PLAY <name>". */
    void routeLaneTo (int slot, int output, const juce::String& name, int target);
    void accent303Clicked();

    // DRAG MIDI --------------------------------------------------------------------------
    /** Renders one pass to the export file and starts its drag; false when
        nothing played or the file could not be written whole (no drag then). */
    bool exportPatternAsMidiDrag();
    juce::File midiExportFile() const;
    /** Where the export file goes; the system's temporary folder unless set. */
    juce::File exportFolder;
    /** Starts the external drag of the written file; the system's file drag unless set. */
    std::function<void (const juce::StringArray& files)> startFileDrag;

    // Generator --------------------------------------------------------------------------
    /** DICE: new random values for the row's steps, within its generator range. */
    void randomizeRow (int row);
    /** GEN right-click: the row's range popup. */
    void showGenRange (int row);
    /** What the range popup reports, in the row's units; `final` commits an undo step. */
    void genRangeChanged (int row, int lo, int hi, bool final);
    int slotChipAt (juce::Point<int> p) const;
    void selectSlotForEditing (int slot);
    void showSlotMenu (int slot);
    /** The working copy to the audio side without an undo step or a state write. */
    void publishWorkingCopy();
    void dragLengthTo (int row, int x);
    int longestLength() const;

    // Layout -----------------------------------------------------------------------------
    void layoutLaneRows();
    juce::Font lettersFontOf (float height) const;
    /** The grid's top value for the pattern (or for `centre` without recentring). */
    int gridTopFor (bool recentre) const;

    // Callbacks the opener fills ---------------------------------------------------------
    std::function<void (int slot)> onFocusModSlot;
    std::function<void()> onLayoutChanged;

    // Model and view state ---------------------------------------------------------------
    VeskAudioProcessor* processor = nullptr;
    const juce::Colour* colours = nullptr;
    VeskPlay::Pattern pattern;
    VeskPlay::Lanes lanes;
    VeskPlay::Pattern livePattern;
    VeskPlay::Lanes liveLanes;
    bool liveValid = false;
    VeskPlay::Params params;
    bool polymeter = false;
    int seenEditSlot = -1, seenActiveSlot = -1;
    int gridViewTop = 12;
    int laneScroll = 0;
    int firstVisibleStep = 0;
    int paintRow = -1, lengthDragRow = -1;
    /** The row whose press landed on a step past its end (-1 none): its hint lights while held. */
    int pastEndPressRow = -1;
    bool paintErase = false, gridRangeDragging = false, windowDragging = false, laneScrollDragging = false;
    /** What the header and the chips showed at the last tick. */
    juce::String shownBank;
    std::array<int, 3> shownDotSlots { -1, -1, -1 };
    /** The undo name of the next live commit, left by the action that commits (one step). */
    juce::String pendingUndoName;

    juce::Rectangle<float> headerTextArea;
    juce::Rectangle<int> slotBankArea, laneArea;
    std::array<juce::Rectangle<int>, 12> slotChipAreas;
    int headerRowCount = 1;
    int renamingSlot = -1;

    struct RowAreas
    {
        juce::Rectangle<int> label, cells;
    };
    std::array<RowAreas, veskpat::numRows> laneRowAreas;
    std::array<juce::Rectangle<int>, veskpat::numRows> laneLockAreas, lengthTextAreas, modDotAreas;
    juce::Rectangle<int> laneScrollBarArea, gridRangeBarArea, gridLabelArea;

    // Children, in construction order ----------------------------------------------------
    juce::Component laneLayer;
    juce::Label slotNameEditor;
    juce::TooltipWindow tooltipWindow { this, 500 };
    juce::TextButton arpButton { "ARP" }, seqButton { "SEQ" }, closeButton { "CLOSE" }, polymeterButton { "POLYMETER" };
    veskpat::DragMidiHandle dragHandle;
    VeskPickCombo orderBox, playheadBox, randomTimeBox, stepModeBox;
    std::array<juce::TextButton, veskpat::numRows> laneMinusButtons, lanePlusButtons, laneDiceButtons;
    std::array<veskpat::GenButton, veskpat::numRows> laneGenButtons;
    juce::TextButton timbreATargetButton { "TARGET" }, timbreBTargetButton { "TARGET" }, accent303Button { "ACCENT 303" };
    std::unique_ptr<juce::Drawable> lockIcon, lockOpenIcon;
    VeskWindowKnob triggerOctaveKnob, velDecayKnob, velTargetKnob, retrigEveryNKnob;
    juce::Label triggerOctaveLabel, velDecayLabel, velTargetLabel, retrigEveryNLabel, launchQuantLabel;
    VeskZoomAwareCombo launchQuantBox;
    juce::TextButton midiOutButton { "MIDI OUT" }, velRetrigButton { "VEL RETRIG" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> triggerOctaveAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> launchQuantAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> midiOutAttachment;
    juce::TextButton wrapButton { "WRAP" };
    VeskWindowKnob wrapPitchKnob, wrapRangeKnob;
    juce::Label wrapPitchLabel, wrapRangeLabel;
    VeskWindowKnob lockKnob, driftKnob, homeKnob;
    juce::Label lockLabel, driftLabel, homeLabel;
    juce::TextButton keepButton { "KEEP" }, newSeedButton { "NEW SEED" };
    VeskWindowKnob harmAmountKnob, harmWidthKnob;
    juce::Label harmAmountLabel, harmWidthLabel;
    VeskPlaySlotBinder slotBinder;

private:
    juce::UndoManager& processorUndo() const;
    void applyLaneScroll (int y);
    void applyGridRange (int y);
    void paintSlotBank (juce::Graphics&, bool skinned, float inkAlpha);
    void paintLaneRows (juce::Graphics&, bool skinned, float inkAlpha);
    void paintPatternCell (juce::Graphics&, juce::Rectangle<int> column, juce::Rectangle<int> inner, int step,
                           bool showLive, const VeskPlay::Pattern& shown, int cellAlpha, bool skinned, float inkAlpha);
    void paintLaneCell (juce::Graphics&, int row, juce::Rectangle<int> cells, juce::Rectangle<int> inner, float shown,
                        float drawn, bool ghost, int cellAlpha, bool skinned, float inkAlpha);
    void paintGridLabels (juce::Graphics&, juce::Rectangle<int> cells, const VeskPlay::PlayDisplay& display,
                          bool skinned, float inkAlpha);
    /** Over the columns of a row that lie past its end: what they are and how to reach them. */
    void paintPastEndHint (juce::Graphics&, int row, juce::Rectangle<int> cells, int length, float inkAlpha);
    /** Over the PATTERN grid while the ARP order does not play it: why, and what would. */
    void paintUnplayedGridNote (juce::Graphics&, juce::Rectangle<int> cells, float inkAlpha);
    juce::Font numbersFontOf (float height) const;
    void setupKnob (VeskWindowKnob& knob, juce::Label& label, const juce::String& caption);
    void styleCaption (juce::Label& label, const juce::String& caption);
    void setTriggerOctaveText();
    void layoutHeader();
    int layoutFooter();
    /** The working copy's value of a wrap knob, committed by its own rule. */
    void wrapKnobChanged (VeskWindowKnob& knob, int& field);
};
