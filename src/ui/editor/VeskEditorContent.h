#pragma once

#include <unordered_map>

#include "ui/common/CarapaceField.h"
#include "ui/common/CarapaceFrameChange.h"
#include "ui/common/CarapaceGlow.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/CarapaceStretch.h"
#include "ui/common/ParamReader.h"
#include "ui/common/SkinImages.h"
#include "ui/common/TempoHeader.h"
#include "ui/common/VeskIconButtons.h"
#include "ui/common/VeskKnob.h"
#include "ui/common/VeskLookAndFeel.h"
#include "ui/common/VeskMidiArmOverlay.h"
#include "ui/common/VeskPickCombo.h"
#include "ui/editor/DormantRoutingWatch.h"
#include "ui/editor/PanelPollClock.h"
#include "ui/editor/PanelPopouts.h"
#include "ui/editor/ShowingWatch.h"
#include "ui/editor/PanelWidgets.h"
#include "ui/editor/TapTempo.h"
#include "ui/editor/VeskAirColorPopup.h"
#include "ui/editor/VeskMidiLearnHost.h"
#include "ui/effects/PostDisplays.h"
#include "ui/effects/ResonatorDisplay.h"
#include "ui/modulation/ModDrawerWidgets.h"
#include "ui/modulation/VeskModOverlay.h"
#include "ui/pattern/PlayPanelParts.h"
#include "ui/presets/PresetLibraryScan.h"
#include "ui/presets/SectionFolders.h"
#include "ui/presets/VeskPresetSaveDialog.h"
#include "ui/settings/HelpTooltipOverlay.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

/** Index of a collapsible section of the main panel. It indexes the collapse
    flags, the header rectangles, the persistence keys and the digit keys. */
enum PanelSection : int
{
    Modulation = 0, Filter = 1, AmpEnv = 2, Wavetable = 3, Controls = 4,
    Engines = 5, Effects = 6, Post = 7, Play = 8, Fm = 9
};

/** Width of a header caption, truncated to whole pixels: the lettering font
    at height 10 with extra kerning 0.08. Header dots are placed after it. */
int veskHeaderCaptionWidth (const juce::String& text);

/** Moves the "*.xml" files directly inside the old modulation preset folder
    into the new one, keeping any whose name the new folder already holds,
    and deletes the old folder once nothing at all is left in it. Nothing
    happens when the old folder does not exist; file errors are ignored. */
void veskMoveLegacyModPresets (const juce::File& oldFolder, const juce::File& newFolder);

/** The dial square of a knob: the largest square centred in the slider once
    its value text box side is taken off, in the slider's parent's coordinates. */
juce::Rectangle<int> dialRectFor (const juce::Slider& slider);

/** Count of live main panels in this process. */
extern int veskLiveEditorCount;
/** The zebra mode the first panel of the process decided; -1 until then. */
extern std::atomic<int> globalZebraMode;

class VeskPresetBrowser;
namespace VeskAudition
{
class SnapshotAudition;
}

/** The main panel: one tall column of ten collapsible sections with every
    control, display and overlay of the instrument's main window, designed
    900 px wide. The editor window holds one and scales it. Message thread only. */
class VeskEditorContent : public juce::Component,
                          public veskcarapace::SkinHost,
                          public VeskMidiLearnHost
{
public:
    // Component classes of the panel ------------------------------------------
    /** The look of the tempo-division sliders: the house look, with buttons and a
        number box that let a popup click fall through to the slider (which opens
        its division menu) and the number box laid out beside the slider area. */
    class SyncDivLnf : public VeskLookAndFeel
    {
    public:
        /** A slider button that a popup click passes through. */
        class RightClickPassButton : public juce::TextButton
        {
        public:
            bool hitTest (int x, int y) override;
        };

        /** The number box: a popup click passes through unless it is being edited;
            the wheel does nothing over it; hidden from accessibility clients. */
        class RightClickPassLabel : public juce::Label
        {
        public:
            void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
            bool hitTest (int x, int y) override;
            std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
        };

        juce::Button* createSliderButton (juce::Slider&, bool isIncrement) override;
        juce::Label* createSliderTextBox (juce::Slider&) override;
        juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    };

    /** A tempo-division slider: it wears its own SyncDivLnf. A popup click
        goes to `onRightClick` (nothing when it is empty), never to the slider. */
    class SyncDivSlider : public juce::Slider
    {
    public:
        SyncDivSlider();
        ~SyncDivSlider() override;

        void mouseDown (const juce::MouseEvent&) override;

        std::function<void()> onRightClick;

    private:
        SyncDivLnf lnf;
    };

    /** The look of the SEED slider: its +/- buttons on the skinned window face
        (or the square skin image when there is no skin) and a number box of a
        fixed 92 px on the left. */
    class SeedLnf : public VeskLookAndFeel
    {
    public:
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background, bool highlighted,
                                   bool down) override;
        juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    };

    /** A slider attachment that also names the slider's parameter ("midiParam"). */
    class SliderAtt
    {
    public:
        SliderAtt (juce::AudioProcessorValueTreeState& state, const juce::String& paramId, juce::Slider& slider);
        ~SliderAtt();

        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
        juce::Slider* slider;
        juce::String paramId;
    };

    using ComboAtt = juce::AudioProcessorValueTreeState::ComboBoxAttachment;
    using ButtonAtt = juce::AudioProcessorValueTreeState::ButtonAttachment;

    /** A SHAPE selector of an engine. Its popup goes through the house menu
        presenter; a pick made there is applied with a synchronous change
        notification while `pickedFromPopup` is up, so the change callback can
        tell a pick in the list from a value that came from the parameter. */
    class ShapeComboBox : public juce::ComboBox
    {
    public:
        void showPopup() override;
        /** Applies the answer of the popup (0: dismissed). */
        void popupFinished (int result);

        bool pickedFromPopup = false;
    };

    /** The header's preset name box. A name too wide for the box scrolls
        sideways on the box's own timer, a copy following 24 px behind it. */
    class PresetComboBox : public juce::ComboBox, private juce::Timer
    {
    public:
        ~PresetComboBox() override;
        /** A popup click goes to `onRightClick`; any other to `onLeftClick` when set, else the list opens. */
        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        void resized() override;

        /** Measures the name and starts the scrolling when it does not fit, else stops it. */
        void restartMarquee();
        void setMarqueeEnabled (bool enabled);

        std::function<void()> onRightClick;
        std::function<void()> onLeftClick;
        bool marqueeEnabled = false;
        int marqueePhase = 0; // 0 resting before the scroll, 1 scrolling
        double marqueeElapsedMs = 0.0;
        float marqueeOffset = 0.0f, marqueeOverflow = 0.0f, marqueeTextWidth = 0.0f;
        bool showModifiedDot = false;

        /** One 33 ms step of the scroll; public so a test clock can drive it. */
        void timerCallback() override;
        using juce::Timer::isTimerRunning;
    };

    /** A row of the preset box. */
    using PresetEntry = ::PresetEntry;

    /** Starts a fresh undo step at every mouse-down on the panel, so each
        press is its own transaction unless a command names it. */
    class UndoGestureListener : public juce::MouseListener
    {
    public:
        void mouseDown (const juce::MouseEvent&) override;

        VeskEditorContent* panel = nullptr;
    };

    /** Focuses a MOD slot when its module's title is clicked. */
    class LfoTitleListener : public juce::MouseListener
    {
    public:
        explicit LfoTitleListener (VeskEditorContent& p) : panel (p) {}
        void mouseDown (const juce::MouseEvent&) override;

        VeskEditorContent& panel;
    };

    /** A text button whose popup click goes to `onRightClick` when set and
        never presses the button. */
    class AssignButton : public juce::TextButton
    {
    public:
        using juce::TextButton::TextButton;
        void mouseDown (const juce::MouseEvent&) override;

        std::function<void()> onRightClick;
    };

    /** The widgets of one MOD slot's module in the MOD drawer: every control
        any source type needs. The panel's constructor sets them up and binds
        them; the drawer layout shows the ones the slot's source uses. */
    class LfoModuleUI
    {
    public:
        juce::Label title;
        VeskKnob rateKnob, depthKnob;
        juce::Label rateLabel, depthLabel, shapeLabel;
        VeskSyncCaption syncCaption;
        VeskPickCombo shapeCombo;
        AssignButton syncButton { "S" };
        SyncDivSlider syncNumSlider, syncDenSlider;
        juce::Label syncSlashLabel;
        juce::TextButton retrigButton { "RETRIG" };
        AssignButton assignButton { "ASSIGN" };
        VeskPickCombo sourceCombo;
        juce::Label sourceLabel;
        juce::TextButton polarityButton { "BI" };
        juce::Label polarityLabel;
        juce::TextButton flipButton { "FLIP" }, chainButton { "FUNC + PROC" };
        VeskPickCombo envModeCombo;
        juce::Label envModeLabel;
        VeskPickCombo triggerCombo;
        juce::Label triggerLabel;
        VeskKnob atkKnob, holdKnob, decKnob, susKnob, relKnob;
        juce::Label atkLabel, holdLabel, decLabel, susLabel, relLabel;
        VeskKnob carryKnob;
        juce::Label carryLabel;
        VeskPickCombo contextCombo;
        juce::Label valueLabel;
        VeskKnob ccSlider;
        juce::Label ccLabel;
        VeskKnob stepsSlider, rotateSlider;
        juce::Label stepsLabel, rotateLabel;
        VeskPickCombo dirCombo;
        juce::Label dirLabel;
        VeskPickCombo randomTypeCombo;
        juce::TextButton randomLockButton { "LOCK" }, stepEditButton { "EDIT" };
        VeskKnob glideKnob;
        juce::Label glideLabel;
        VeskStepGridUI stepGrid;
        VeskKnob lengthSlider;
        juce::Label lengthLabel;
        VeskKnob pachLockKnob, scatterKnob, tiltKnob, gridKnob;
        juce::Label pachLockLabel, scatterLabel, tiltLabel, gridLabel;
        VeskPickCombo voicingCombo;
        juce::Label voicingLabel;
        juce::TextButton msegEditButton { "EDIT" };
        VeskPickCombo outputCombo;
        juce::Label outputLabel;
        VeskKnob playSmoothKnob;
        juce::Label playSmoothLabel;
        VeskKnob macroKnob;
        juce::Label macroLabel;
        VeskPickCombo detectCombo, bandCombo;
        juce::Label detectLabel, bandLabel;
        VeskKnob followAtkKnob, followRelKnob, followGainKnob, followFreqKnob;
        juce::Label followAtkLabel, followRelLabel, followGainLabel, followFreqLabel;
        VeskPickCombo tapCombo;
        juce::Label tapLabel;
        VeskPickCombo msCombo;
        juce::Label msLabel;
        VeskPickCombo inputBCombo, inputBSlotCombo, inputBContextCombo, funcCombo, outModeCombo;
        juce::Label inputBLabel, funcLabel, outModeLabel;
        juce::Label threshLabel, widthLabel, slewLabel;
        VeskKnob threshKnob, widthKnob, slewKnob;
        juce::Label probLabel, everyNLabel;
        VeskKnob probKnob, everyNSlider;
        VeskPickCombo proc1Combo, proc2Combo;
        juce::Label proc1Label, proc2Label, proc1AmtLabel, proc2AmtLabel;
        VeskKnob proc1AmtKnob, proc2AmtKnob;

        // The 31 parameter bindings, destroyed before the widgets they hold.
        std::array<std::unique_ptr<SliderAtt>, 28> sliderAtts;
        std::unique_ptr<ComboAtt> shapeAtt;
        std::unique_ptr<ButtonAtt> retrigAtt, syncAtt;
    };

    /** The fields of a MOD slot's node configuration that the drawer's
        unattached widgets edit, one handler each. */
    enum class LfoField
    {
        source, polarity, flip, context, ccNumber, mode, trigger, steps, rotate, direction, randomType,
        randomLock, length, voicing, output, detector, band, tap, ms, inputB, inputBSlot, inputBContext,
        func, outMode, proc1, proc2
    };

    /** Hover listener of the RAND and POLY/MONO buttons: keeps the pointer
        position (panel coordinates) and a hover flag of the panel's, and
        repaints the panel, which draws the hover warning. */
    class RandHoverListener : public juce::MouseListener
    {
    public:
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;

        VeskEditorContent* panel = nullptr;
        bool* shown = nullptr;
        juce::Point<int>* position = nullptr;
    };

    /** An edge button of the X/Y cluster: the popup click and the plain click go to their own callbacks,
        and the button is never pressed; a dashed underline marks an edge whose routing has a remap. */
    class XyEdgeButton : public juce::TextButton
    {
    public:
        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

        std::function<void()> onLeftClick, onRightClick;
        bool remapped = false;
        juce::Colour lineColour = juce::Colours::violet;
    };

    /** The controls of one filter page; filter 2's ids carry the prefix "f2_". */
    class FilterPanelUI
    {
    public:
        FilterPanelUI();

        VeskKnob cutoffKnob, resoKnob, envAmountKnob, attackKnob, decayKnob, sustainKnob, releaseKnob, keyTrackKnob;
        // CUTOFF, RESO, ENV AMT, ATK, DEC, SUS, REL, TYPE, KEY TRACK
        std::array<juce::Label, 9> captions;
        juce::ComboBox typeCombo;
        std::array<std::unique_ptr<SliderAtt>, 8> knobAtts;
        std::unique_ptr<ComboAtt> typeAtt;
        juce::ComboBox materialCombo;
        std::unique_ptr<ComboAtt> materialAtt;
        // MODES, INHARM, DAMP, POSITION, EXCITE, SPREAD, MIX
        std::array<VeskKnob, 7> resoBankKnobs;
        std::array<juce::Label, 7> resoBankCaptions;
        std::array<std::unique_ptr<SliderAtt>, 7> resoBankAtts;
        VeskKnob resoGainKnob;
        juce::Label resoGainCaption;
        std::unique_ptr<SliderAtt> resoGainAtt;
        juce::TextButton autoGainButton { "AUTO GAIN" };
        std::unique_ptr<ButtonAtt> autoGainAtt;
        juce::ComboBox slopeCombo, stagesCombo, shiftCombo;
        juce::Label slopeCaption, stagesCaption, shiftCaption, materialCaption;
        std::unique_ptr<ComboAtt> slopeAtt, stagesAtt, shiftAtt;
        int lastSeenType = -1;
        VeskEnvDisplay envDisplay;
        VeskKnob anchorKnob;
        juce::Label anchorCaption;
        std::unique_ptr<SliderAtt> anchorAtt;

        /** The eight knobs of the main row in layout order (CUTOFF .. KEY TRACK). */
        std::array<VeskKnob*, 8> mainKnobs();
        /** Their captions in the same order. */
        std::array<juce::Label*, 8> mainCaptions();
    };

    /** The controls of one effect module; the FX setup fills what it uses. */
    class FxModuleUI
    {
    public:
        static constexpr int maxKnobs = 24;

        FxModuleUI();

        juce::String displayName;
        VeskKnob mainKnob;
        juce::Label mainCaption;
        std::unique_ptr<SliderAtt> mainAtt;
        juce::String mainParamId;
        bool hasType = false;
        juce::ComboBox typeCombo;
        juce::Label typeCaption;
        std::unique_ptr<ComboAtt> typeAtt;
        juce::String typeParamId;
        const std::atomic<float>* typeValue = nullptr; // typeParamId's value, found on first use
        juce::StringArray typeNames;
        juce::String typeHelpBase, typeDormantSignature;
        juce::String typeCaptionText { "TYPE" };
        std::array<juce::Slider, maxKnobs> knobs;
        std::array<juce::Label, maxKnobs> knobCaptions;
        std::array<std::unique_ptr<SliderAtt>, maxKnobs> knobAtts;
        std::array<int, maxKnobs> knobTypeFilter;
        std::array<juce::String, maxKnobs> knobParamIds;
        std::array<int, maxKnobs> knobPage;
        std::array<int, maxKnobs> knobColumn {};
        std::array<int, maxKnobs> knobModeMask {};
        veskrez::PageButton pageButton;
        juce::Label pageCaption;
        bool hasRezSelectors = false;
        juce::ComboBox chordCombo, timbreCombo, scaleCombo, snapCombo;
        juce::Label chordCaption, timbreCaption;
        std::unique_ptr<ComboAtt> chordAtt, timbreAtt, scaleAtt, snapAtt;
        int knobCount = 0;
        bool hasSync = false;
        int syncFollowsKnob = -1;
        juce::TextButton syncButton { "S" };
        SyncDivSlider syncNumerator, syncDenominator;
        juce::Label syncSlash;
        std::unique_ptr<ButtonAtt> syncAtt;
        std::unique_ptr<SliderAtt> syncNumeratorAtt, syncDenominatorAtt;
        std::array<bool, 2> hasToggle {};
        juce::TextButton firstToggle { "WIDEN" };
        juce::TextButton limitToggle { "LIMIT" };
        std::array<std::unique_ptr<ButtonAtt>, 2> toggleAtts;
        bool hasExtraCombo = false;
        juce::ComboBox extraCombo;
        juce::Label extraCaption;
        std::unique_ptr<ComboAtt> extraAtt;
        int extraComboType = -1;
        bool hasPoly = false;
        juce::TextButton polyButton;
        std::unique_ptr<ButtonAtt> polyAtt;
        bool hasOversampling = false;
        juce::TextButton oversamplingButton;
        juce::Label oversamplingCaption;
    };

    /** Popup clicks on the RERE8R MODE box (and its children) open its side-chain menu. */
    class RezModeMouse : public juce::MouseListener
    {
    public:
        std::function<void (const juce::MouseEvent&)> onPopupClick;
        void mouseDown (const juce::MouseEvent& e) override;
    };

    /** Listens to the effect, filter and snap type parameters and resyncs the
        type selectors later on the message thread. */
    class FxTypeWatcher : private juce::AudioProcessorValueTreeState::Listener, private juce::AsyncUpdater
    {
    public:
        explicit FxTypeWatcher (juce::AudioProcessorValueTreeState& state) : parameters (state) {}
        ~FxTypeWatcher() override { detach(); }

        /** Stops listening to the previous ids and listens to these. */
        void attach (const juce::StringArray& idsToWatch);
        /** Stops listening, forgets the ids and drops a pending update. */
        void detach();

        std::function<void()> onChange;
        juce::StringArray ids;

    private:
        void parameterChanged (const juce::String&, float) override { triggerAsyncUpdate(); }
        void handleAsyncUpdate() override
        {
            if (onChange)
                onChange();
        }

        juce::AudioProcessorValueTreeState& parameters;
    };

    /** Hover help: follows the mouse over the panel and every control inside it
        (and over the header controls); clicks, drags and the wheel pass by. */
    class HelpMouseListener : public juce::MouseListener
    {
    public:
        void mouseMove (const juce::MouseEvent&) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;

        VeskEditorContent* owner = nullptr;
    };

    /** Global mouse listener while MIDI learn is armed: a popup click
        anywhere disarms it. */
    class MidiArmMouse : public juce::MouseListener
    {
    public:
        void mouseDown (const juce::MouseEvent&) override;

        VeskEditorContent* panel = nullptr;
    };

    /** Notes knob drags (the animation may pause while one runs). */
    class SliderDragListener : public juce::MouseListener
    {
    public:
        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

        VeskEditorContent* panel = nullptr;
    };

    /** One-shot timer that applies the page scroll gathered from the wheel. */
    class ScrollFlushTimer : public juce::Timer
    {
    public:
        void timerCallback() override
        {
            stopTimer();
            if (callback)
                callback();
        }

        std::function<void()> callback;
    };

    /** A pop-out window attached to the panel: its knobs open the panel's knob
        menu, show and take modulation through an overlay laid over the window,
        and wear the MIDI-learn ring; Escape in the window cancels an arm. */
    struct WinSurface : public juce::KeyListener
    {
        explicit WinSurface (VeskEditorContent& panel) : owner (panel) {}
        ~WinSurface() override;
        bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;

        VeskEditorContent& owner;
        juce::Component::SafePointer<juce::Component> window;
        VeskMidiLearnHost* knobHost = nullptr;
        VeskModOverlay ownOverlay;
        VeskModOverlay* overlay = nullptr; // ownOverlay, or the opener's (not owned)
        VeskMidiArmOverlay armOverlay;
        bool ownsOverlay = true;
        juce::String targetSignature; // the targets last registered on the own overlay
        juce::uint32 routeStamp = 0;  // hash of their routings at the last repaint
    };

    // Life ---------------------------------------------------------------------
    explicit VeskEditorContent (VeskAudioProcessor& processor);
    ~VeskEditorContent() override;

    /** The shared styling of a main-panel knob and its caption. */
    void styleKnob (juce::Slider& knob, juce::Label& caption, const juce::String& text, juce::Colour accent);
    /** A SHAPE selector: its "SHAPE" caption, the eight shapes (ids 1 to 8) in
        the accent colour; a pick relays out the panel. */
    void styleShapeCombo (juce::ComboBox& combo, juce::Label& caption, juce::Colour accent);
    /** The pencil beside a SHAPE selector (engine 0 A, 1 B; layer 0 SHAPE, 1 SHAPE 2), added hidden. */
    void styleDrawButton (juce::TextButton& button, juce::Colour accent, int engine, int layer);
    /** The linear slider that crossfades SHAPE into SHAPE 2. */
    void styleBlendSlider (juce::Slider& slider, juce::Colour accent);
    /** A stepper (STEPS, ROTATE, LENGTH) and its caption. */
    void styleStepBox (juce::Slider& slider, juce::Label& caption, const juce::String& text);
    /** An axis slider of the X/Y cluster, added hidden to the MOD drawer. */
    void styleXyAxisSlider (juce::Slider& slider, bool vertical);
    /** Gives engine B's and filter 2's controls this look-and-feel (null: the panel's). */
    void setEngineBLookAndFeel (juce::LookAndFeel* lookAndFeel);

    // Component, skin host, MIDI-learn host --------------------------------------
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    /** The pointer resting on a MOD or FILTER dot asks the poll for a preview. */
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    /** The page scroll: Ctrl, Alt or Cmd with the wheel does nothing; a page
        that fits passes the event up; otherwise the wheel stamps
        `lastWheelTime` and moves the page by the vertical delta times -300 px. */
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    /** The layout pass: stacks the sections and places every control. */
    void resized() override;

    bool carapaceActive() const override;
    float carapaceInkAlpha() const override;
    float carapaceModAlpha() const override;
    void carapaceWindowBackdrop (juce::Graphics&, juce::Component&, juce::Rectangle<int> area) override;

    void showKnobMidiMenu (juce::Component& knob, const juce::String& paramId) override;

    // Painting ------------------------------------------------------------------------
    /** One section header strip with its arrow, marks, caption, dots and lock icon. */
    void drawSectionHeader (juce::Graphics&, int section, const juce::String& caption);
    /** The recessed well behind a section dot. */
    void drawDotWell (juce::Graphics&, juce::Rectangle<int> dot) const;
    /** The shape-row digits and the ENGINE A / ENGINE B tags, dimmed by the engine mode. */
    void paintEngineOverlays (juce::Graphics&, int top);
    /** The top bar's version label (and the stand-alone "BPM" caption). */
    void paintVersionLabel (juce::Graphics&, float alpha);
    /** Refreshes the native copies of the field's pictures for its newest frame. */
    void ensureNativeImages (veskcarapace::Field& field);
    /** The soft texture (and the half-strength glow) behind `area` of `component`,
        on the canvas of `origin` scrolled by `scroll`. */
    void drawBackdropCore (juce::Graphics&, juce::Component& component, juce::Component& origin,
                           juce::Rectangle<int> area, int scroll);
    /** The WAVETABLE display: the waterfall, playhead lines and view tabs. */
    void paintWavetableDisplay (juce::Graphics&);
    /** The engine mode the paint shows: the one in effect on the audio side. */
    int paintedEngineMode() const;
    /** A root flag of the state tree (bypass switches), false when absent unless `fallback`. */
    bool rootFlag (const char* property, bool fallback = false) const;

    /** The PLAY status panel's texts and colours, from the processor and the PLAY controls. */
    struct PlayStatus
    {
        juce::String inputText;     // empty unless the player follows the input
        bool inputPresent = false;
        juce::String statusText, voicesText;
        bool voicesHot = false;     // the voices text in orange
        juce::String slotLine;      // the PLAY header's EDITING ... line; empty when no slot is edited
    };
    PlayStatus playStatus() const;
    /** Height of a section's area below its header when expanded. */
    int sectionBodyHeight (int section) const;
    /** The FX BAR and POST bar dots with their names. */
    void paintDotBars (juce::Graphics&);
    /** The PLAY status panel in `playDetailRect`. */
    void paintPlayStatusPanel (juce::Graphics&);
    /** The scroll thumb as painted now; empty while it is not drawn. */
    juce::Rectangle<float> scrollThumbRect() const;
    /** "v" and the program version. */
    static juce::String versionLabelText();
    /** The version label's font height: 10, smaller for a long text, at least 6. */
    float versionLabelHeight() const;

    // Animations of the poll timer ----------------------------------------------------
    /** The scroll thumb's fade towards its target. */
    void tickScrollbarFade();
    /** The carapace skin: the processor's live switch, impacts, field poll and repaints. */
    void tickCarapaceSkin (bool paused);
    /** Adds a glow for an onset of the given strength, spread away from the recent ones. */
    void spawnImpact (float strength);
    /** Whether an impact glow is still lighting the texture at this hi-res time. */
    bool glowLive (double nowMs) const;
    /** The playhead trail and the wavetable display's repaint. */
    void tickPlayheadTrail (bool paused);
    /** The tick's paused flag: animations wait while a knob drags or a scroll just happened. */
    bool animationPaused() const;
    /** The live modulation of every shown overlay (unless paused), then the pop-out surfaces' refresh. */
    void animateOverlays (bool paused);

    // Section stack ----------------------------------------------------------------
    static constexpr int designWidth = 900;
    static constexpr int topStripHeight = 52;
    static constexpr int headerHeight = 22;

    /** Persistence key of a section ("lfoCollapsed" ...). */
    static const char* collapseKey (int section);
    /** Whether a section starts collapsed when its key is missing. */
    static bool collapsedByDefault (int section);
    /** Sections in stack order, top to bottom. */
    static const std::array<int, 10>& stackOrder();

    /** Height of the whole column: the top strip, every section and 10 px. */
    int totalHeight() const;
    /** Height of a section from its header's top to the next header's top. */
    int sectionHeight (int section) const;
    /** Height of the MOD drawer for the shown slot: 191, 302 or 346. */
    int modDrawerHeight() const;
    /** The slot the MOD drawer shows: the preview slot when set, else the focused one. */
    int shownSlot() const;

    /** Rereads the collapse keys and the body-row parameters; when anything
        differs from what the panel shows, applies it and resizes the panel. */
    void followSectionFlags();
    /** Stores a section's collapse flag in the state tree and the settings,
        applies the visibility and resizes the panel. */
    void setSectionCollapsed (int section, bool collapsed);
    /** Shows and hides the section controls for the collapse and row flags. */
    void applySectionVisibility();
    /** Enables engine A's controls unless the mode is 2, engine B's unless it is 0. */
    void applyEngineDimming (int engineMode);
    /** Switches between the plain (0) and the animated (above 0) skin. */
    void applySkinMode (int mode);

    // MOD dot row and slot focus ---------------------------------------------------
    void layoutLfoDotRow();
    void setFocusedLfo (int slot);
    int nearestActiveLfo (int slot) const;

    // Section dots and dot menus ---------------------------------------------------------
    /** Whether the point lies on one of the eight section bypass dots (each grown by 3). */
    bool isBypassOnlyDotAt (juce::Point<int> p) const;
    /** Switches the first section bypass under the point, in the fixed order
        AMP ENV, FILTER, FM, UNISON, EFFECTS, POST, MODULATION, PLAY. */
    void toggleBypassOnlyDotAt (juce::Point<int> p);
    void toggleLfoBypassUi (int slot);
    /** 0 filter 1, any other value filter 2. */
    void toggleFilterBypassUi (int filter);
    void toggleFxBypassUi (int module);
    /** 0 COMP, 1 EQ, 2 IMAGE, 3 LIMIT. */
    void togglePostBypassUi (int module);
    void addFilter2Ui();
    void removeFilter2Ui();
    void toggleFilterRoute();
    /** An FX dot grown by 3; empty when the dot is. */
    juce::Rectangle<int> fxDotZone (int module) const;
    void setFocusedFx (int module);
    void setFocusedPost (int module);
    /** The dot menus, shown at the mouse through the house presenter. */
    void showModDotMenu (int slot);
    void showFilterDotMenu (int filter);
    void showPlaySlotMenu (int slot);
    /** The main overlay's ASSIGN TO menu of a target, when it is one that can be modulated now. */
    void showAssignToMenuFor (int target);
    /** The menus' answers (0: dismissed). */
    void modDotMenuPicked (int slot, int itemId);
    void filterDotMenuPicked (int filter, int itemId);
    void playSlotMenuPicked (int slot, int itemId);
    /** Opens the inline editor over a PLAY slot's square; closing it renames the slot. */
    void startPlaySlotRename (int slot);
    /** Brings the modulation and filter part of the panel in step after an
        undo, a redo or an edit that rewrote the modulation structure. */
    void refreshAfterUndoRedo();

    // Pointer, keys and wheel ----------------------------------------------------------------
    /** A header click or digit key: flips the section, stores the flag in the
        state tree (unrecorded) and the settings, and relayouts the panel. */
    void toggleSectionCollapsed (int section);
    /** The scrollbar: the scroll position for a pointer at panel height y. */
    void scrollFromBar (int y);
    /** Applies and clears the wheel movement gathered since the last flush. */
    void applyPendingScroll();
    /** Moves the panel to scroll position `target` (already within range) and relayouts it. */
    void scrollTo (int target);

    // Steps of the poll timer --------------------------------------------------------------
    /** The MOD and FILTER dot dwell previews: they act once the pointer rests 400 ms. */
    void followDwellPreviews();
    /** UNDO and REDO follow the undo manager. */
    void followUndoArrows();
    /** MOD slots switched on or off elsewhere relayout the dot row. */
    void followSlotActivity();
    /** Bypass flags switched elsewhere repaint their header dots. */
    void followBypassDots();
    /** MATRIX and PLAY EDIT are lit while their windows show. */
    void followWindowToggles();

    // Section steps of the construction (filled by their sections) -------------------
    void buildEngineSections();
    void buildHeaderControls();
    void buildModSlotModules();
    void buildModSharedControls();
    // MODULATION section header buttons (SHOW ALL, MATRIX, the two RAND) and the overlays' shared routing callbacks
    void buildModSectionButtons();
    /** SHOW ALL on or off on every modulation overlay, those of pop-out windows included. */
    void applyShowAll (bool on);
    /** Connect, remap, routing edit and the waiting X/Y edge: the same on every overlay, pop-outs' included. */
    void wireRoutingCallbacks (VeskModOverlay& overlay);
    /** The EFFECTS header's RAND: random effect settings as one undo step "Randomize Effects". */
    void randomizeEffects();
    void buildFilterAmpBodySections();
    void loadSkinImages();
    void migrateLegacyModPresetsIfNeeded();

    // Services of the neighbouring subsystems ------------------------------------------
    juce::File presetsDir() const;
    juce::File sectionsRootDir() const;

    // layout and section wiring
    /** Switches on the lowest free MOD slot as one undo step ("Add MOD n", or
        "Paste MOD n" with settings) and focuses it; -1 when all twelve are on. */
    int addNextLfo (int sourceType, const juce::ValueTree& savedSettings = {});
    bool anyDesktopEditorWindowOpen() const;
    /** Stores and reports a change of `anyDesktopEditorWindowOpen`. */
    void followEditorWindowOpen();
    /** Closes the pop-outs when the editor is hidden: the curve editors
        cancel (their owners keep what they had at open); the MOD MATRIX stays open. */
    void forceClosePopoutsOnHide();
    /** Opens a pop-out window beside the editor (beside the panel when it has no parent). */
    template <typename T>
    void openPopout (VeskDesktopContentWindow<T>& window)
    {
        auto* editor = getParentComponent();
        window.openWindow (&processor, editor != nullptr ? editor->getScreenBounds() : getScreenBounds(), editor);
        window.content.setVisible (true);
        followEditorWindowOpen();
    }
    /** Opens the X/Y PADS or the MACROS window: one pane per slot of its kind, kept in step with the processor. */
    template <typename T>
    void openSlotKindPopout (VeskDesktopContentWindow<T>& window)
    {
        if (window.isOnDesktop() && window.isVisible())
        {
            window.toFront (true);
            return;
        }
        window.setLookAndFeel (&mainLookAndFeel);
        window.content.processor = &processor;
        window.content.slotColours = slotColour.data();
        veskLinkPopoutMidiLearn (window.content, processor);
        // Arming from a pop-out lights the panel's own MIDI-learn highlight too.
        juce::Component::SafePointer<VeskEditorContent> self (this);
        window.content.midiLink.armParam = [self] (const juce::String& id) {
            if (self != nullptr)
                self->midiArm (id, nullptr, false);
        };
        openPopout (window);
        window.content.sync (true);
        window.content.resized();
        window.content.startSync();
    }
    void applyFilterPanelVisibility();
    void applyLoadIdentity (const VeskAudioProcessor::LoadIdentity& identity);
    void attachWindowSurface (juce::Component& window, VeskMidiLearnHost* knobHost, VeskModOverlay* overlay);
    int filterTypeValue (int filterIndex) const;
    juce::Component* findMidiKnob (const juce::String& paramId);
    juce::Slider* findTaggedSlider (juce::Component& window, const juce::String& paramId, VeskModOverlay* overlay,
                                    VeskMidiArmOverlay* armOverlay, bool flag);
    void knobMenuPick (const juce::String& paramId, int itemIndex, juce::Component* knob);
    void layoutAirColorPopup();
    void layoutFilterDotRow();
    void layoutFxDetail();
    void layoutFxDotBar();
    // FX DETAIL pages (fx-panels)
    void layoutFxModuleDetail (FxModuleUI& module, juce::Rectangle<int> area);
    void layoutRezPage (juce::Rectangle<int> area);
    void layoutLfoDrawer();
    /** PROC amount readouts, called by the drawer layout: gives the AMT knobs of
        the slot's stages whose type is not NONE the value texts of their type,
        under the response-curve wrapping. */
    void installProcAmtTexts (int slot);
    void layoutPlayDetail();
    void layoutPostDetail();
    void layoutPostDotBar();
    void layoutXyCluster();
    juce::String lfoDisplayName (int slot) const;
    static juce::String lfoNameProp (int slot);
    void midiArm (const juce::String& paramId, juce::Component* knob, bool flag);
    void midiDisarm();
    void onFilterTypeChanged();
    void refreshAfterLoadUndoRedo();
    void refreshEditorAfterStateReload();
    void refreshEnvTimeModeText();
    void refreshFilterTypeDormantMarkers();
    void refreshFxSatOsButton();
    void refreshFxTypeDormantMarkers();
    /** Both dormant refreshes, run only when something they count or show moved. */
    void refreshDormantMarkers();
    void refreshListenUi();
    void refreshModUiAfterLoad();
    void refreshPatternModOutlines();
    /** The AIR caption marks and the AIR knobs' help: the slots routed to AIR COLOR and its colour. */
    void refreshAirMarkers();
    void refreshPresetFavStar();
    void refreshSectionModMasks();
    void refreshStandaloneHeader();
    void refreshSyncButtons();
    void refreshWindowSurface (WinSurface& surface);
    void registerAirColorPopupTarget();
    void registerFilterModTargets();
    void registerFxModTargets();
    /** A linear slider as a bar target on `overlay`: a strip 8 px high above it. Nothing
        when the id is no target or the slider is hidden. Touches no panel member. */
    static void registerModLineTarget (VeskModOverlay& overlay, juce::Slider& slider, const juce::String& targetId);
    /** A knob as a dial target on `overlay`: its dial square and value text box.
        Nothing when the id is no target or the slider is hidden. Touches no panel member. */
    static void registerModTarget (VeskModOverlay& overlay, juce::Slider& slider, const juce::String& targetId);
    /** Adds the live PLAY knobs and the ORDER bar (none while a stored slot is edited);
        the caller removes the old ones. */
    void registerPlayKnobModTargets();
    /** After the PLAY panel is bound to another slot: drops the PLAY knob targets,
        registers them again and repaints the overlay. */
    void replacePlayKnobModTargets();
    void registerPlayBoxModTargets();
    /** Whether a popup click at `p` (overlay coordinates) belongs to the panel
        control below the main overlay, which keeps its own context menu. */
    bool popupClickPassesThrough (juce::Point<int> p) const;
    /** Places the live dot of the PLAY slot bar on the used slot cell a
        modulated slot choice selects; false for every other target. */
    bool playSlotMarkerX (int target, float value, std::optional<float>& x) const;
    void registerPostModTargets();
    void resetToDefaults();
    bool rezPageHasRouting (int page) const;
    void syncFilterUi();
    void syncPlayOrderSeqDim (bool sequencerMode);
    void tickRezDisplay (bool paused, bool flag);
    void toggleAssignMode (int slot);
    void updateFilterTypeVisibility();
    bool updateKnownNewer() const;
    void updateModChainLit();
    void wireModOverlayCommon (VeskModOverlay& overlay);
    void wrapKnobTextForCurve (juce::Slider& knob, bool mapTypedText);
    /** The SHAPE 1 row of an engine (0 A, 1 B): selector, caption and pencil. */
    void layoutShapeRow1 (int rowTop, int engine, float offsetX);
    /** The SHAPE 2 row: selector, caption, pencil and the BLEND slider; WAVE
        is offered only while a literal wavetable is loaded. */
    void layoutShapeRow2 (int rowTop, int engine, float offsetX, bool literalWavetable);
    /** Opens the AIR COLOR popup under an engine's AIR knob (0 A, 1 B) when that
        knob is visible; `opened` is the time of the event that asked. Returns
        whether the popup is open. */
    bool openAirColor (int engine, juce::Time opened);
    /** Puts the panel's open popups (today the AIR COLOR popup) above every
        section, directly behind the main modulation overlay, which marks the
        popups' own modulation targets. */
    void raisePopups();
    /** The FILTER page whose controls show: -1 while FILTER is collapsed. */
    int shownFilterPage() const;
    /** The RESO knob captions ("DECAY" for a RESO type) and their value texts. */
    void refreshResoCaptions();
    /** Width of a list's widest item text in the lettering font, plus 16. */
    int comboWidthForItems (const juce::ComboBox& combo) const;
    /** Poll step: applies a changed filter-2 state or filter type. */
    void followFilterState();
    /** Poll step: applies a changed engine mode in effect and reads the FM bypass flag. */
    void followEngineMode();
    /** The x10 time-mode texts of an envelope time knob, read through `modeId`. */
    void installEnvTimeText (juce::Slider& knob, const juce::String& modeId);
    /** The attachments of the engine, CONTROLS, FM and H-BODY rows, with their value texts. */
    void attachEngineControls();
    /** The filter, BODY, AMP and UNISON attachments and value texts. */
    void attachFilterAmpBodyControls();
    /** The last steps of the value texts and the engine dimming the panel opens with. */
    void finishTimeTextsAndEngineMode();
    /** The MOD drawer's X/Y pad, X/Y cluster and pop-out button callbacks. */
    void wireModDrawerCallbacks();
    /** The drawer pad moved to (x, y), both 0..1 with y growing downward: the
        shown slot's pad position, a table regeneration and the axis sliders. */
    void drawerPadMoved (float x, float y);
    // X/Y cluster: edge captions, edge buttons, sign toggles and axis sliders around the drawer pad
    void wireXyCluster();
    /** An axis slider moved the shown slot's pad to (x, y): the processor and the pad's dot follow. */
    void xyAxisMoved (float x, float y);
    /** The routing menu of an edge's target; nothing for an edge without one. */
    /** The routing menu of an X/Y axis (remap, reset, copy, paste, bypass, remove); none for an axis without a target. */
    void showXyEdgeMenu (int edge);
    void xyEdgeMenuPicked (int id, int axis, int slot, int target);
    bool xyRoutingBypassed (int slot, int target) const;
    void xyEdgeSignClicked (int edge);
    // modulation panel UI
    void openXyPopout();
    void openMacroPopout();
    // MOD drawer modules: their set-up, the field handlers and the module's menus
    void setUpLfoModules();
    void lfoFieldChanged (int slot, LfoField field);
    void renameLfoFromTitle (int slot);
    void toggleModChainFrom (int slot);
    void toggleSequenceWindow();
    void showAssignMenu (int slot);
    void showAnchorMenu (int slot);
    void extendShapeMenu (juce::PopupMenu& menu);
    bool shapeMenuPicked (int slot, int itemId);
    // effects and post UI
    void setupFxModules();
    /** The RERE8R group's page, option boxes, toggles, page knobs and display
        items; part of setupFxModules. */
    void setupRezModule (FxModuleUI& group);
    // RERE8R page (fx-rez)
    /** Sets a choice or integer parameter to `index` as one named undo step;
        nothing (and no step) when the id is unknown or the value would not change. */
    void setRezParamIndex (const char* paramId, int index, const char* undoName);
    /** The page button's step: the focused page moves by one, wrapping, and is
        kept in the state tree without an undo step. */
    void stepRezPage (int direction);
    /** Opens the resonator analyser window, or brings it to the front. */
    void openRezPopout();
    /** The analyser's status record and side-chain pitch trail, from the parameters and the tracker. */
    void syncRezPopoutStatus (veskrez::RezPopout& analyser);
    /** The side-chain menu of the MODE box and the SCALE menu of the display. */
    void showRezSideChainMenu();
    void showRezScaleMenu();
    // effect module menus (fx-panels)
    /** The tempo-division menu of an FX sync group; a pick sets its numerator (or denominator). */
    void showFxSyncDivMenu (int module, bool numerator);
    /** The tempo-sync multiplier entries of CHORUS, DELAY and SMEAR; empty for the others. */
    std::vector<veskassign::ExtraItem> fxSyncReadoutMenuItems (int module) const;
    void fxSyncReadoutMenuPick (int module, int item);
    void setupPostModules();
    // POST pages: the PRE click (0 COMP, 1 EQ, 2 IMAGE), RESET of the focused page, the EQ side panel, the
    // LIMIT style buttons ("postLim_style" rounded, limited to 0..2) and the poll step feeding the displays
    void styleDisplay (VeskPostDisplayBase& display, juce::Colour accent);
    void togglePostPre (int module);
    void resetPostPage();
    void refreshPostEqSidePanel();
    /** Shows the selected node's type in the EQ type box unless the user is stepping it. */
    void syncPostEqTypeBox();
    // the EQ page's side panel and grid caption, wired to the EQ display's selected node
    void setupPostEqSidePanel();
    void showLimitStyle (int style);
    int limitStyleValue() const;
    void tickPostDisplays();
    void tickCompMeters();
    void tickImageScope();
    void tickLimitDisplay();
    // modulation matrix window
    void openModMatrix();
    /** Shows an active MOD slot in the MOD drawer, opening the drawer when it is
        collapsed, and fits the panel's height to it; nothing for any other slot. */
    void showModSlotInDrawer (int slot);
    /** After a state reload, the open matrix window follows the new state:
        stored positions re-read and the view fitted, or (after RESET and a
        sample load) every position forgotten and laid out afresh. */
    void refreshOpenModMatrix (bool forgetPositions);
    /** Points axis 0..3 of an X/Y slot at a target (or none, -1) as one step of its
        own ("Connect MOD" / "Disconnect MOD"), its routing and remap with it. */
    void setXyAxisTarget (int slot, int axis, int target);
    /** Drops an X/Y slot's plain routing (depth and remap) to a target none of its
        axes points at any longer, recorded in the open undo step. */
    void dropUnusedXyRouting (int slot, int target);
    void removeLfo (int slot);
    /** The sync menu of a MOD slot; a division pick sets the numerator field
        (or the denominator); `anchor` is the component it belongs to, null for the panel. */
    void showSyncDivMenu (int slot, bool numerator = true, juce::Component* anchor = nullptr);
    /** Carries out a pick in the sync menu (0 when dismissed). */
    void syncDivMenuPicked (int slot, bool numerator, int id);
    // curve draw editor
    void openMsegEditor (int slot);
    /** The full EQ editor of the POST panel's EQ page, loaded from the processor's post EQ. */
    void openEqEditor();
    /** The curve editor on the response curve of one curved parameter. */
    void openResponseEditor (const juce::String& paramId);
    /** Removes a parameter's response curve as one undo step. */
    void resetResponseCurve (const juce::String& paramId);
    /** The hover help's note on a knob that carries a response curve; empty otherwise. */
    juce::String curveHelpSuffix (const juce::Component* component) const;
    /** Poll step: the main panel's knobs whose response curve appeared, changed or went
        since the last tick take or lose their mark and show their value text again. */
    void followCurveMarkers();
    int curveBankVersionSeen = -1;                      // the curve bank's generation the marks follow
    std::map<juce::String, juce::String> curveSignatures; // per curved id: its node text, "|T" when modulation runs through it
    /** The curve presets folder and the per-user settings of a curve editor. */
    void installCurveEditorServices (VeskDrawEditor& editor);
    void openRemapEditor (int slot, int target, int view);
    void openDrawEditor (int engine, int shapeIndex);
    /** The curve editor window in `slot`, built with the panel's look and its closed callback on first use. */
    VeskDesktopContentWindow<VeskDrawEditor>& curveEditorWindow (std::unique_ptr<VeskDesktopContentWindow<VeskDrawEditor>>& slot,
                                                                 const char* key);
    // pattern and sequence windows
    void openPatternWindow();
    /** The PLAY pattern window's knobs as targets of its overlay (none while a stored slot is edited). */
    void registerPatternModTargets();
    void openSequenceEditor();
    // SEQUENCE window: the slot it shows (the focused slot when it is a STEP slot that is on, else the lowest such, else -1)
    int sequenceSlot() const;
    void setupPlayControls();
    // preset browser window
    /** Shows the preset browser over the editor (built on the first call), up to date with the editor and the stored choices. */
    void openPresetBrowser();
    /** The browser's requests to the editor, installed once when the browser is built. */
    void installPresetBrowserCallbacks (VeskPresetBrowser& browser);
    // What the browser asks of the editor; the preset, section and variation actions report until they land.
    void browseOrLoadEntry (const ::PresetEntry& entry, bool browsing);
    void reanalyzePresetEntry (const ::PresetEntry& entry);
    void deletePresetEntry (const ::PresetEntry& entry);
    void followMovedPresetFile (const juce::File& oldFile, const juce::File& newFile);
    void endUncommittedBrowse();
    void revertToSaved();
    void switchAbSlot (bool slotA);
    /** A/B: the snapshot replaces every group, then the preset counts as modified (nothing for an invalid one). */
    void applyAbSnapshot (const juce::ValueTree& snapshot);
    /** Puts a captured whole state back under the lock mask without an undo step and brings the panel in line; false when nothing applied. */
    bool applyWholeStateSnapshot (const juce::ValueTree& snapshot, int lockMask);
    void copyStateToOtherAbSlot();
    void applySectionPresetEntry (const vesksections::SectionPresetEntry& entry);
    void appendSectionPresetEntry (const vesksections::SectionPresetEntry& entry);
    void editSectionPresetInfo (const vesksections::SectionPresetEntry& entry);
    void deleteSectionPresetEntry (const vesksections::SectionPresetEntry& entry);
    void saveSectionFromCurrent();
    void auditionSectionPresetEntry (const vesksections::SectionPresetEntry& entry);
    void stopSectionAudition();
    void syncSectionAuditionState();
    void applyMutation (const std::map<juce::String, float>& variation);
    void auditionMutation (const std::map<juce::String, float>& variation);
    void stopMutationAudition();
    void keepMutation (const std::map<juce::String, float>& variation);
    /** Brings the panel up to date after one family of the patch changed (an apply, an audition or its end). */
    void refreshEditorAfterSectionApply (vesksections::Family family);
    /** The phrase a preview audition plays: the loaded preset's own or its TYPE's, looped by "presetLoopPreview". */
    VeskAudition::AuditionPhrase previewAuditionPhrase();
    /** Builds the section form of the save dialog for one family (EDIT INFO, SAVE SECTION FROM CURRENT). */
    void openSectionSaveForm (bool isUpdate, vesksections::Family family, const VeskPresetMeta& meta, const juce::File& file);
    /** The variation audition's trial of the patch; built on the first audition. */
    std::unique_ptr<VeskAudition::SnapshotAudition> mutateAudition;
    bool mutateAuditionActive() const noexcept;
    std::unique_ptr<VeskPresetBrowser> presetBrowser;
    /** The section audition's trial of the patch; built on the first audition. */
    std::unique_ptr<VeskAudition::SnapshotAudition> sectionAudition;
    bool sectionAuditionActive() const noexcept;
    juce::File sectionAuditionFile;
    vesksections::Family sectionAuditionFamily = vesksections::engines;
    // preset files, packs and save dialog
    void loadPreset (const PresetEntry& entry, bool firstOption, bool secondOption);
    void refreshPresetBox();
    void savePreset (bool overwrite);
    /** The loaded preset's metadata for saving a copy: its pack, or "User" unless it is Unsorted or lies under User. */
    VeskPresetMeta savedCopyMeta() const;
    /** The save dialog for the whole patch with this metadata; an update form is for the loaded file. */
    void openWholePatchSaveForm (const VeskPresetMeta& meta, bool isUpdate);
    void showPresetCurrent();
    void stepPreset (int direction);
    // saving presets: the save request's target and stamps, and the preset file writer
    /** Every distinct tag of the library, spelled as first met, sorted ignoring case. */
    struct TagScan
    {
        juce::StringArray tags;
    };
    static TagScan scanPresetTags (const std::vector<::PresetEntry>& entries);
    /** The save dialog's request: chooses the file, stamps the metadata and asks before overwriting another preset. */
    void presetSaveRequested (VeskPresetMeta meta, const juce::String& pack, bool embedSource, bool isUpdate,
                              const juce::File& openedFor);
    /** Writes the preset file and makes it the current preset; a failure changes nothing. */
    void commitPresetSave (VeskPresetMeta meta, const juce::File& target, bool embedSource);
    /** The folder a pack's presets are saved to: the library's folder of that pack, else the name made safe. */
    juce::File presetSaveFolder (const juce::String& pack) const;
    /** Where the panel's alerts go: its parent (the editor) while showing, else the panel. */
    juce::Component* presetAlertOwner();
    /** The save request of a section preset: its family's folder, the stamps and the overwrite question. */
    void sectionSaveRequested (VeskPresetMeta meta);
    /** Has the processor write the section preset; the current preset and the library stay as they are. */
    void commitSectionSave (vesksections::Family family, VeskPresetMeta meta, const juce::File& file);
    // settings, listen and sample UI
    /** The sample browser's window, built with its callbacks on the first call. */
    void ensureSampleBrowser();
    /** SAMPLE menu FILE...: the sample browser in its LOAD SAMPLE mode. */
    void importSampleFile();
    /** Shows the built browser in the mode (a `VeskSampleBrowser::Mode`) at the folder remembered under the key. */
    void openSampleBrowser (int mode, const juce::String& folderKey);
    // LISTEN window: built on first open, then shown again or brought to the front
    void openListenPanel();
    void randomizeModulation();
    juce::File lastBrowseDir (const juce::String& purposeKey) const;
    void randomizePatch();
    void refreshContrastMode();
    void refreshUiBorder();
    void showSettingsMenu();
    // tuning files and the settings menu's TUNING actions
    void loadTuningFile (bool keyboardMap);
    /** The chooser's answer: the file is checked, then stored as one undo step or refused with an alert. */
    void tuningFileChosen (bool keyboardMap, const juce::File& file);
    juce::String tuningStateText() const;
    void clearKeyboardMap();
    void resetTuning();
    void toggleIgnoreMts();
    // settings menu: its pick against the mappings and MIDI inputs it listed, and the border colour row's pick
    void settingsMenuPicked (int id, const std::vector<std::pair<int, juce::String>>& mappings,
                             const juce::Array<juce::MidiDeviceInfo>& devices);
    /** Asks before CLEAR ALL MIDI LEARN empties every CC slot; `listed` is the count the menu showed. */
    void confirmClearAllMidiLearn (int listed);
    /** Stores the border colour index (-1..5) in the project without undo and outlines every window in it. */
    void pickUiBorder (int index);
    // help text
    void setupHelpText();
    /** The effect modules' part of the help table, keyed by the parameters they edit. */
    void setupFxHelpText();
    /** The pointer at `mouse` (panel coordinates): records the MOD and FILTER dot under it
        as the poll's pending dwell previews. */
    void updateAssignHoverPreview (juce::Point<int> mouse);
    // update check
    /** Shows "VESK UPDATE AVAILABLE" for the snapshot's newest release; returns at once. */
    void showUpdateDialog (const veskupdate::Snapshot& snapshot);
    // The update check: this panel's start decision (first tick), a result still
    // to handle, and whether the user asked for it.
    bool updateCheckStarted = false, updateAwaiting = false, updateManual = false;
    void followUpdateCheck();
    /** A check the user asked for: answered with a message or the dialog. */
    void startManualUpdateCheck();
    juce::String updateLatestKnown() const;
    mutable std::optional<juce::String> latestKnownSeen; // the latest known version last read into a number
    mutable std::int64_t latestKnownNumber = -1;

    // Members, in declaration order ---------------------------------------------------
    // 1 window callbacks
    std::function<void()> onLayoutChanged;
    std::function<void (bool)> onEditorWindowOpenChanged;

    // 2 plain state of the layout and paint passes
    int scrollY = 0;                 // current scroll offset, 0..maxScrollY
    int maxScrollY = 0;              // 0 or less when the page fits
    juce::uint32 lastWheelTime = 0;  // clock of the last wheel event the page scroll took; 0 = never
    juce::uint32 lastScrollMs = 0;   // clock of the last scroll activity
    bool scrollRangeSeen = false;    // the page could scroll at least once
    bool resoRowShown = false;       // the shown filter page has type RESO
    int filterPage = 0;              // FILTER page picked in the dot row: 0 FILTER 1, 1 FILTER 2
    int filterPagePreview = -1;      // page shown instead for a while, -1 none
    int pendingHoverFilter = -1;     // page the assign hover preview is about to show, -1 none
    bool filter2ActiveShown = false, filter1BypassShown = false, filter2BypassShown = false;
    int filterRouteShown = 0;        // 0 SERIAL, 1 PARALLEL, as last applied
    int filterClipboard = -1;       // filter whose settings the dot menu copied, -1 none
    int modSlotClipboard = -1;       // MOD slot the dot menu copied, -1 none
    int playRenameSlot = -1;         // PLAY slot whose name the inline editor edits, -1 none
    juce::uint32 filter2AddedTime = 0;  // clock when filter 2 was last added (double-click guard)
    float pendingScroll = 0.0f;      // wheel movement not applied yet, px; positive scrolls down
    juce::uint32 lastScrollFlush = 0;   // clock of the last flush of pendingScroll
    int pendingHoverLfo = -1;        // MOD dot under the pointer waiting for the dwell time, -1 none
    int hoveredLfoDot = -1, hoveredFilterDot = -1;  // dots under the pointer as last seen, -1 none
    juce::uint32 pendingHoverLfoTime = 0, pendingHoverFilterTime = 0;
    std::array<bool, 5> bypassSeen {};  // AMP ENV, FILTER, FM, UNISON, MOD master as last painted
    std::array<bool, 12> slotBypassSeen {}, slotActiveSeen {};
    bool fxMasterBypassSeen = false, postMasterBypassSeen = false;
    int fxTypeIndexSeen = -2;        // type index of the focused FX module at the last FX DETAIL layout
    bool helpEnabled = false;        // hover help on, mirrored by the "?" button; never saved
    juce::String helpText;           // text of the help box shown, empty while hidden
    juce::Rectangle<int> helpBox;    // the help box in panel coordinates, empty while hidden
    juce::TextLayout helpLayout;     // helpText laid out, rebuilt only when the text changes
    /** The help text of each control of the panel, keyed by the control; entries are replaced, never erased. */
    std::unordered_map<const juce::Component*, juce::String> helpTexts;
    juce::String presetBoxHelpBase;  // the preset box's help before the modified note
    /** Stores a control's help text, replacing what it held. */
    void storeHelp (const juce::Component& control, const juce::String& text) { helpTexts[&control] = text; }
    /** A control's own help text; empty when it has none. */
    juce::String helpTextOf (const juce::Component& control) const;
    /** Builds the help text for the component under the mouse (panel coordinates) and shows, moves or hides the box. */
    void updateHelpFor (juce::Component* component, juce::Point<int> mouse);
    /** Hides the help box at once (the help line switched on or off). */
    void clearHelpBox();
    /** The help of the panel's painted area under a point (panel coordinates); empty over none. */
    juce::String paintedAreaHelp (juce::Point<int> p) const;
    /** The live sync-multiplier result of CHORUS, DELAY or SMEAR (rack index 2, 3, 5); false when there is none. */
    bool fxSyncMultLiveColumns (int module, juce::String& multiplier, juce::String& division, bool& waiting) const;
    /** The hover note on the sync multiplier of a MOD slot (0..11); empty when it runs at x1 unmodulated. */
    juce::String modSyncHelpNote (int slot) const;
    /** The live note of a control the help line knows more about: the anchor of a MOD slot's SYNC, the
        sync multipliers of a MOD slot or an effect; empty for any other. */
    juce::String controlNote (const juce::Component& found) const;
    /** Whether a sync-multiplier target is driven by some active MOD slot. */
    bool syncMultTargetModulated (int target) const;
    std::array<juce::Rectangle<int>, 2> filterDotRect;
    juce::Rectangle<int> addFilterDotRect, filterRouteRect;
    bool fmBypassShown = false;      // the processor's FM bypass flag as last read
    int drawEditorEngine = -1, drawEditorShape = -1;  // the drawn cycle the draw editor was last opened for
    int envTimeModeMask = -1;        // x10 time modes as last rendered; -1 matches none
    bool editorWindowOpen = false;
    int focusedSlot = 0;             // MOD slot shown in the drawer
    int previewSlot = -1;            // slot previewed instead of the focused one, -1 none

    // Assign mode and the X/Y pad edge waiting for a target ----------------------
    int assignSlot = -1;             // MOD slot in assign mode, -1 off
    int pendingXyEdge = -1;          // drawer pad edge 0..3 waiting for a target, -1 none
    /** The slot the MOD drawer shows: the previewed one, else the focused one. */
    int drawerSlot() const noexcept { return previewSlot >= 0 ? previewSlot : focusedSlot; }
    void xyRoutingChanged (int target, bool connected);
    void showRoutingInMatrix (int slot, int target);
    bool liveValuesOnPanel (int target, float& base, float& effective) const;
    static bool liveValuesInDrawer (const VeskAudioProcessor& processor, int target, float& base, float& effective);
    int engineModeShown = -1;
    int skinMode = 0;                // 0 plain skin images, 1 the animated carapace
    std::unique_ptr<juce::SharedResourcePointer<veskcarapace::Field>> fieldRef;  // held while the skin is animated
    juce::Rectangle<int> wavetableBodyRect;
    std::array<juce::Rectangle<int>, 2> engineBodyRect;
    juce::Rectangle<int> playBodyRect, playSlotStripRect;
    std::array<juce::Rectangle<int>, 12> playSlotRect;
    juce::Rectangle<int> fxBarRect, fxDetailRect, postBarRect, postDetailRect;
    std::array<juce::Rectangle<int>, 10> sectionDotRect;   // by section; empty where a header has no dot
    int unisonCaptionX = 0;
    juce::Rectangle<int> unisonDotRect;
    std::array<juce::Rectangle<int>, 12> lockIconRect;     // by lock group
    std::array<juce::Rectangle<int>, 12> modDotRect;       // by MOD slot; empty when inactive
    juce::Rectangle<int> addDotRect;

    // 3 the processor
    VeskAudioProcessor& processor;

    // 4, 5 look-and-feels
    VeskLookAndFeel mainLookAndFeel;
    VeskLookAndFeel engineBLookAndFeel;

    // 6 engine timbre knobs (BRIGHT .. FORMANT), engine A then engine B
    std::array<std::array<VeskKnob, 8>, 2> engineKnobs;
    std::array<std::array<juce::Label, 8>, 2> engineCaptions;

    // 7 shape selectors: "shape", "shape_b", "shape2", "shape2_b"
    std::array<ShapeComboBox, 4> shapeCombos;

    // 8 the rest of the engine blocks, by engine
    std::array<juce::TextButton, 4> drawButtons;          // SHAPE and SHAPE 2 of A, then of B
    std::array<juce::Label, 2> blendCaptions;
    std::array<juce::Slider, 2> blendSliders;             // "shapeinf", "shapeinf_b"
    std::array<juce::Label, 4> shapeCaptions;             // same order as the selectors
    std::array<juce::Label, 2> pulseCaptions, crushCaptions, cycleCaptions, weightCaptions, shapeAmountCaptions;
    std::array<VeskKnob, 2> pulseKnobs, crushKnobs, cycleKnobs, weightKnobs, shapeAmountKnobs;
    std::array<juce::TextButton, 2> keyButtons;           // "cyclekey", "cyclekey_b"

    // 9 AIR and MESH
    std::array<juce::Label, 2> airCaptions, meshCaptions;
    std::array<VeskKnob, 2> airKnobs, meshKnobs;

    // 10 the AIR COLOR popup
    VeskAirColorPopup airColorPopup;

    // 11, 12 PAN and the CONTROLS row in layout order:
    // POSITION, CURVE, BLUR, SPREAD, BLEND, DETAIL, RANDOM, ENGINE, GLIDE, GL TIME, PITCH, GAIN
    std::array<juce::Label, 2> panCaptions;
    std::array<VeskKnob, 2> panKnobs;
    std::array<VeskKnob, 12> controlKnobs;
    std::array<juce::Label, 12> controlCaptions;

    // 13 FM row: MODE .. CLEAN
    std::array<VeskKnob, 9> fmKnobs;
    std::array<juce::Label, 9> fmCaptions;

    // 14 H-BODY row: H-BODY, WIDTH, H1, G1, H2, G2, H3, G3
    std::array<VeskKnob, 8> hbodyKnobs;
    std::array<juce::Label, 8> hbodyCaptions;

    // 15 SEED
    SeedLnf seedLookAndFeel;
    VeskKnob seedKnob;
    juce::Label seedCaption;

    // 16
    juce::TextButton randomizeButton { "RANDOMIZE" };

    // 17, 18 header row
    PresetComboBox presetBox;
    juce::TextButton prevPresetButton { "<" }, nextPresetButton { ">" };
    VeskStarButton starButton;
    juce::TextButton saveButton { "SAVE" }, deleteButton { "DEL" }, resetButton { "RESET" };
    VeskArrowButton undoButton { false }, redoButton { true };
    UndoGestureListener undoGestureListener;
    VeskPanicButton panicButton;
    juce::TextButton exportButton { "EXPORT" }, importButton { "IMPORT" }, sampleButton { "SAMPLE" },
        refineButton { "REFINE" };

    // 19 rows behind the preset box
    std::vector<PresetEntry> presetEntries;

    // 20 state snapshots of the browser's audition and compare
    juce::ValueTree auditionRestoreState { "VESK" }, auditionState { "VESK" }, compareStateA { "VESK" },
        compareStateB { "VESK" };

    // 21 MOD modules
    LfoTitleListener lfoTitleListener { *this };
    std::array<LfoModuleUI, 12> lfoModules;

    // 22 slot colours, by MOD slot
    std::array<juce::Colour, 12> slotColour;

    // 23 MOD header buttons; the hover listeners of the RAND and POLY/MONO buttons
    juce::TextButton showAllButton { "SHOW ALL" }, matrixButton { "MATRIX" }, modRandButton { "RAND" },
        fxRandButton { "RAND" };
    std::array<RandHoverListener, 6> randHoverListeners;

    // 24 MOD drawer
    VeskLfoDrawerContent modDrawer;
    VeskModDisplayUI modDisplay;
    // Step grid poll: the shown STEP slot's grid follows its page, playhead and cells.
    void followStepGrid (bool paused);
    VeskXyPad xyPad;
    VeskPopOutButton xyPopOutButton, macrosPopOutButton;
    juce::Image xyWindowSkin;
    std::array<juce::Label, 4> xyEdgeCaptions;
    std::array<XyEdgeButton, 4> xyEdgeButtons;
    std::array<juce::TextButton, 4> xyButtons;
    VeskKnob xAxisSlider, yAxisSlider;
    VeskInputBMeterUI inputBMeter;

    // 25 lock icons and the MOD chain view
    std::unique_ptr<juce::Drawable> lockIcon, lockOpenIcon;
    bool modChainOpen = false;

    // 26 modulation overlays: over the sections, inside the MOD drawer, for the PLAY pattern window
    VeskModOverlay mainOverlay, drawerOverlay, patternOverlay;

    // 27 filter 1 and filter 2
    std::array<FilterPanelUI, 2> filterPanels;

    // 28 BODY row: BODY, Q, F1 Hz, G1, F2 Hz, G2, F3 Hz, G3
    std::array<VeskKnob, 8> bodyKnobs;
    std::array<juce::Label, 8> bodyCaptions;

    // 29 AMP ENV
    std::array<VeskKnob, 4> ampKnobs;
    std::array<juce::Label, 4> ampCaptions;
    VeskEnvDisplay ampEnvDisplay;
    // Envelope graph poll: the AMP and filter graphs repaint when what they draw moved.
    void followEnvGraphs();

    // 30 UNISON: VOICES, DETUNE, WIDTH, BLEND, PHASE
    std::array<VeskKnob, 5> unisonKnobs;
    std::array<juce::Label, 5> unisonCaptions;

    // 31 effect modules in rack order: SATURATE, GRIND, CHORUS, DELAY, REVERB, SMEAR, RERE8R
    std::array<FxModuleUI, 7> fxModules;

    // 32 resonator display
    veskrez::Display rezDisplay;
    int rezFocusedPage = 0; // 0 RESONATE, 1 MOTION, 2 DYNAMICS
    std::uint32_t rezPictureSeen = 0; // number of the last resonator picture taken
    /** The RERE8R display's texts from the parameters: size, range, scale and side-chain lines. */
    void refreshRezDisplayTexts();
    /** Per page knob slot: its parameter's row in the modulation-target table, -1 for none. */
    std::array<int, FxModuleUI::maxKnobs> rezKnobTargets {};

    // 33
    RezModeMouse rezModeMouse;
    VeskKnob fxMixKnob;
    juce::Label fxMixCaption;
    std::unique_ptr<SliderAtt> fxMixAtt;   // after its knob: released first

    // 34
    FxTypeWatcher fxTypeWatcher;

    // 35 post placement toggles and reset
    std::array<juce::TextButton, 3> postPreButtons;
    juce::TextButton postResetButton { "RESET" };

    // 36 PLAY panel
    std::array<VeskKnob, 5> playKnobs;            // RATE, SWING, GATE, OCTAVES, VELOCITY
    std::array<juce::Label, 5> playCaptions;
    juce::TextButton playSyncButton { "S" };
    SyncDivSlider playSyncNumerator, playSyncDenominator;
    juce::Label playSyncSlash;
    VeskSyncCaption playSyncCaption;
    std::array<juce::ComboBox, 6> playCombos;
    std::array<juce::Label, 6> playComboCaptions;
    juce::TextButton latchButton { "LATCH" };
    AssignButton thruButton { "THRU" };
    std::array<VeskKnob, 5> playGenKnobs;         // CHANCE, SHIFT, RANGE, OFFSET, REPEATS
    std::array<juce::Label, 5> playGenCaptions;
    VeskKnob transposeKnob, lockKnob;
    juce::Label transposeCaption, lockCaption;
    std::array<juce::ComboBox, 3> playOrderCombos;
    std::array<juce::Label, 3> playOrderCaptions;
    juce::ComboBox playExtraCombo;
    juce::Label playExtraCaption;
    VeskPlaySlotBinder playSlotBinder;
    juce::TextButton playEditButton { "EDIT" };
    juce::Label playEditCaption;
    juce::Label playRenameEditor;                 // inline editor of a PLAY slot's name, hidden
    // PLAY panel wiring: the direct attachments, the PLAY menus, value texts, detail layout and readout menus
    std::unique_ptr<SliderAtt> playSyncNumeratorAtt, playSyncDenominatorAtt;
    std::unique_ptr<ButtonAtt> latchAtt;
    std::unique_ptr<ComboAtt> playSourceAtt;
    bool playOrderDimmed = false; // the PLAY mode last applied to ORDER: true SEQ
    void setupShiftKnobText();
    void refreshPlayVelocityEnabled();
    void refreshThruText();
    void playEditSlotChanged();
    void showPlaySyncDivMenu (bool numerator);
    void showThruVoiceMenu();
    void thruVoiceMenuPicked (int itemId);
    void playEditClicked();
    std::vector<juce::Component*> playDetailControls();
    std::vector<veskassign::ExtraItem> playSyncReadoutMenuItems() const;
    void playSyncReadoutMenuPick (int item);
    std::vector<veskassign::ExtraItem> modSyncReadoutMenuItems (int slot) const;
    void modSyncReadoutMenuPick (int slot, int item);
    void flipSyncMultShowLive();

    // 37 post COMP: DEPTH, TIME, IN, OUT, LOW, MID, HIGH, MIX, LO X, HI X
    std::array<VeskKnob, 10> compKnobs;
    std::array<juce::Label, 10> compCaptions;
    VeskPostCompMeters compMeters;

    // 38 post EQ
    VeskPostEqDisplay postEqDisplay;
    juce::TextButton eqNodesButton { "NODES" };
    juce::Label eqNodesCaption;
    VeskPickCombo eqBandCombo;
    std::array<VeskKnob, 4> eqKnobs;              // FREQ, GAIN, Q, OUTPUT
    std::array<juce::Label, 4> eqCaptions;
    juce::TextButton eqEditButton { "EDIT" }, eqDecadeButton { "DECADE" };

    // 39 post IMAGE
    std::array<VeskKnob, 3> imageKnobs;           // WIDTH, BASS MONO, SPACE
    std::array<juce::Label, 3> imageCaptions;
    juce::TextButton monoCheckButton { "MONO CHECK" };
    VeskPostImageDisplay imageDisplay;

    // 40 post LIMIT
    std::array<VeskKnob, 4> limitKnobs;           // DRIVE, CEILING, RELEASE, LINK
    std::array<juce::Label, 4> limitCaptions;
    std::array<juce::TextButton, 6> limitButtons; // CLEAN, PUNCH, CLIP, AUTO, TRUE PEAK, DELTA
    VeskPostLimitDisplay limitDisplay;

    // POST pages: their attachments (after their controls, so released first), the PRE flags last shown,
    // the LIMIT style last shown on CLEAN/PUNCH/CLIP and the detail area last laid out
    std::array<std::unique_ptr<SliderAtt>, 10> compAtts;
    std::array<std::unique_ptr<SliderAtt>, 3> imageAtts;
    std::array<std::unique_ptr<SliderAtt>, 4> limitAtts;
    std::unique_ptr<SliderAtt> eqOutAtt;
    std::array<std::unique_ptr<ButtonAtt>, 2> limitToggleAtts; // AUTO, TRUE PEAK
    std::array<bool, 3> postPreShown {};
    int limitStyleSeen = -1;
    juce::Rectangle<int> postDetailShownRect;

    // 41 the WAVETABLE display
    double displayRenderScale = 1.0;
    int displayRenderScaleStep = 1;
    std::array<bool, 10> sectionCollapsed {};
    std::array<juce::Rectangle<int>, 10> sectionHeaderRect;
    juce::TextButton displayScaleButton { "FULL" };
    std::unique_ptr<juce::Drawable> logoDrawable, titleDrawable;
    static constexpr int displayFftOrder = 12;
    std::vector<float> displayAnalyserBuffer;

    // 42 hover help and MIDI-learn arming
    juce::TextButton helpButton { "?" };
    HelpMouseListener helpMouseListener;
    HelpTooltipOverlay helpOverlay;
    VeskMidiArmOverlay midiArmOverlay;
    MidiArmMouse midiArmMouse;

    // 43 settings button and the stand-alone tempo header
    VeskGearButton gearButton;
    VeskBpmField bpmField;
    VeskTapButton tapButton;

    // panel widgets: the panel's own mouse listeners (installed by installPanelListeners)
    /** Ties the panel's mouse listeners to it and installs the slider-drag,
        undo-gesture and randomize-hover listeners. */
    void installPanelListeners();
    bool sliderDragActive = false; // a press on a slider is held

    // 44 view flags and the body rows
    bool pauseAnimOnDrag = false, highContrast = false, zebra = false, keyShortcuts = false,
         syncMultShowLive = false, hidePlayheadTrails = false, scrollPresetNames = false;
    SliderDragListener sliderDragListener;
    ScrollFlushTimer scrollFlushTimer;
    std::unique_ptr<PanelPollClock> pollClock; // runs timerCallback; made once the panel is built
    bool showBodyAlways = false, harmonicBodyShown = false, bodyFilterShown = false;

    // 45 attachments of the rows above, dropped before the controls they bind
    std::array<std::array<std::unique_ptr<SliderAtt>, 8>, 2> engineAtts;
    std::array<std::unique_ptr<ComboAtt>, 4> shapeAtts;   // same order as the selectors
    std::array<std::unique_ptr<SliderAtt>, 2> pulseAtts, crushAtts, cycleAtts, weightAtts, shapeAmountAtts,
        blendAtts, airAtts, meshAtts, panAtts;
    std::array<std::unique_ptr<ButtonAtt>, 2> keyAtts;
    std::array<std::unique_ptr<SliderAtt>, 12> controlAtts;
    std::unique_ptr<SliderAtt> seedAtt;
    std::array<std::unique_ptr<SliderAtt>, 9> fmAtts;
    std::array<std::unique_ptr<SliderAtt>, 8> hbodyAtts, bodyAtts;
    std::array<std::unique_ptr<SliderAtt>, 4> ampAtts;
    std::array<std::unique_ptr<SliderAtt>, 5> unisonAtts;


    // MIDI learn from the panel and the knob context menu ---------------------------
    /** The knob menu's items for a parameter id, in menu order. */
    std::vector<veskassign::ExtraItem> knobMenuItems (const juce::String& paramId) const;
    /** The parameter id of a knob target whose menu items join its ASSIGN TO menu; empty for
        targets with no knob on the panel and for the tempo-sync readouts. */
    juce::String knobIdOfTarget (int target);
    std::vector<veskassign::ExtraItem> knobExtrasFor (int target);
    /** Sets a two-state parameter as one named undo step; nothing when it already has that value. */
    void setChoiceParamUndoable (const juce::String& paramId, int choiceIndex, const juce::String& undoName);
    /** Readable upper-case label of a learned id (a parameter or a pad axis). */
    juce::String midiParamLabel (const juce::String& id) const;
    /** " MIDI: CC n." for the nearest control carrying an id bound to CC n, else empty. */
    juce::String midiHelpSuffix (juce::Component& control) const;
    /** Drops the controller bound to the id (disarming first when it is the armed one). */
    void forgetMidiBinding (const juce::String& id);
    /** The CC bound to the id, -1 when none. */
    int midiCcOf (const juce::String& id) const;
    /** Tick step: mirrors the processor's armed and learned state onto the rings. */
    void followMidiArm();
    /** A parameter id or an X/Y pad id: what MIDI learn and the knob menu accept. */
    bool isMidiLearnable (const juce::String& id) const;
    /** The PLAY shift mode for the live content or, while a slot is edited, for that slot. */
    void pickPlayShiftMode (float value);
    /** Opens the response-curve editor or resets a knob's curve; replaceable so
        the knob menu can be driven before that editor exists. */
    static std::function<void (VeskEditorContent&, const juce::String& paramId, bool reset)>& responseCurveHook();

    juce::String midiArmedId;                                // id shown as armed; empty = none
    juce::Component::SafePointer<juce::Component> armedKnob; // control carrying the ring
    int armCounterSeen = 0;                                  // processor's learn change counter last handled
    bool midiArmMouseInstalled = false;                      // midiArmMouse registered with the desktop
    bool suppressFocusGrab = false;                          // a pop-out's pick must not pull focus here
    int shiftModeShown = -1;                                 // PLAY shift mode as last rendered; -1 none
    int procScaleMaskShown = -1;                             // PROC x10 ranges as last rendered; -1 none
    // Parameters the poll reads on every tick, each set found by id on its first use.
    veskui::ParamReader procScaleSwitches; // lfo<n>_p1x10 and _p2x10, at 2 * slot + stage
    veskui::ParamReader envTimeSwitches;   // the three envelope time modes, then lfo<n>_timex
    veskui::ParamReader syncValues;        // syncon, syncnum, syncden: MOD slots, PLAY, then each rack readout
    veskui::ParamReader bodyRowAmounts;    // hb_amt, body_mix
    /** Filter 2's routing, both filters' types and the saturator's oversampling, at these indices. */
    enum FilterRead : size_t { filterRouteRead, filterTypeRead, filter2TypeRead, satOversamplingRead };
    veskui::ParamReader filterReads { processor.getParameterState(), { "filt2route", "filttype", "f2_filttype", "fxSat_os" } };
    /** The AIR colours, the morph position and PLAY's shift mode and mode, at these indices. */
    enum PollRead : size_t { airColourRead, airColourBRead, positionRead, playShiftModeRead, playModeRead };
    veskui::ParamReader pollReads { processor.getParameterState(),
                                    { "aircolor", "aircolor_b", "position", "play_shiftmode", "play_mode" } };
    int syncSlashOnShown = -1;             // which sync slashes are drawn as on (bit per readout); -1 none yet

    // 46 painting: skin sheets, the carapace backdrop, the animations of the poll and the wavetable display
    /** The section sheets the panel paints; null images are simply not drawn. */
    struct SkinSheets
    {
        using Sheet = veskskin::SkinSheet;
        Sheet display { "Vesk_01_DISPLAY.png" }, engines { "Vesk_02_ENGINES_2.png" },
            enginesUnlit { "Vesk_02_ENGINES_UNLIT_2.png" }, controls { "Vesk_03_CONTROLS.png" },
            amp { "Vesk_04_AMP.png" }, filter { "Vesk_05_FILTER.png" }, modulation { "Vesk_06_MODULATION.png" },
            modulationXy { "Vesk_06_MODULATION_XY.png" }, fxBar { "Vesk_07_FXBAR.png" },
            fxDetail { "Vesk_08_FXDETAIL.png" }, play { "Vesk_13_PLAY-2.png" }, glass { "Vesk_09_GLASS.png" },
            header { "Vesk_HEADER.png" }, topBar { "Vesk_00_TOPBAR.png" }, bevel { "Vesk_10_BEVEL.png" },
            modBevel { "Vesk_11_MODBEVEL.png" }, ctrlBevel { "Vesk_12_CTRLBEVEL.png" }, dotWell { "Vesk_DOTWELL.png" };
    };
    SkinSheets sheets;
    juce::Image nativeFull, nativeHalf, brightScratch, nativeBright;
    juce::uint32 lastFrameCount = 0xffffffffu;
    veskcarapace::StretchedBand fieldBand { true }; // the stretched field's rows the panel shows
    veskcarapace::StretchedBand glassBand { false }; // the glass over the wavetable display, at its size
    /** The brightened field behind each section's header strip, stretched as over the whole panel. */
    std::array<veskcarapace::StretchedBand, 10> headerBands = veskcarapace::stretchedBands<10> (true);
    veskcarapace::glow::GlowLayer glow;
    veskcarapace::FrameChange fieldShown; // the field frame the panel last repainted for
    float scrollbarFade = 0.0f;
    bool scrollbarDragging = false;
    bool skinLiveSeen = false;
    ShowingWatch showingWatch { *this }; // whether the panel shows, for the carapace animation
    juce::uint32 impactCounterSeen = 0, fieldFrameSeen = 0;
    std::array<juce::Point<float>, 6> recentImpacts;
    int recentImpactCount = 0, recentImpactNext = 0;
    juce::Random impactRandom { juce::Time::currentTimeMillis() };
    /** Recent morph positions as (position, age in seconds), newest last. */
    std::vector<std::pair<float, float>> playheadTrail;
    float lastTrailPos = -1.0f;
    std::vector<float> voiceTrailPos;
    const VeskTableSet* tableSetSeen = nullptr;
    const VeskDisplayTable* displayTableSeen = nullptr;
    float displayPosSeen = -1.0f;
    bool displayDirty = false;
    int displayView = 0;             // 0 MASTER, 1 STRIP
    juce::Rectangle<int> masterTabRect, stripTabRect;
    /** The waterfall's back lines at the screen's pixel scale, and what they were drawn from. */
    struct WaterfallCache
    {
        /** What the cached lines were drawn from. */
        struct Key
        {
            const void* set = nullptr;
            int setBuilds = -1;      // the generator's build count: it reuses retired set objects
            const void* display = nullptr;
            juce::Rectangle<int> area;
            int view = -1, layout = -1, engine = -1;
            float pixelScale = 0.0f, renderScale = 0.0f;

            bool matches (const Key& other) const noexcept
            {
                return set == other.set && setBuilds == other.setBuilds && display == other.display
                       && area == other.area && view == other.view && layout == other.layout
                       && engine == other.engine && std::abs (pixelScale - other.pixelScale) <= 0.001f
                       && std::abs (renderScale - other.renderScale) <= 0.001f;
            }
        };

        juce::Image image;
        Key key;
        int rebuilds = 0;
    };
    WaterfallCache waterfallCache;
    std::array<juce::Rectangle<int>, 7> fxDotRect;
    std::array<juce::Rectangle<int>, 7> fxNameRect;   // by module: its dot and name in the FX bar
    /** Power bars of the seven FX modules (by module) and of FILTER 2 (7); empty: no bar. */
    std::array<juce::Rectangle<int>, 8> powerBarRect;
    std::array<juce::Rectangle<int>, 4> postDotRect;
    int fxCaptionCentreX = 0;
    int focusedFx = 0, focusedPost = 0;
    bool fxDragActive = false, postDragActive = false;
    float fxDragPressX = 0.0f, postDragPressX = 0.0f;
    std::array<juce::Rectangle<int>, 7> fxCellRect;   // FX BAR cells by module
    int fxDragIndex = -1, postDragIndex = -1, fxDropTarget = -1, postDropTarget = -1;
    juce::Rectangle<int> playDetailRect;
    std::array<juce::uint16, 10> sectionModMask {}, sectionLiveModMask {};
    bool sectionMarksShown = false;
    std::array<juce::uint16, 2> airModMask {}, airLiveModMask {};
    std::array<bool, 2> airColoured {};
    // The first poll rebuilds both AIR help texts.
    std::array<juce::uint16, 2> airRoutedMask { 0xFFFF, 0xFFFF };
    std::array<float, 2> airColorSeen { 0.5f, 0.5f };
    juce::uint16 patternModMask = 0, patternLiveModMask = 0;
    // modulation markers: the panel section of each target, the slots routed to PATTERN knobs, the filter type signatures
    std::array<std::uint8_t, 1024> targetSectionCache {};
    bool targetSectionCacheFilled = false;
    juce::uint16 patternRoutedMask = 0;
    juce::uint32 patternRouteHash = 0;
    std::array<juce::String, 2> filterDormantSignature, filterTypeHelpBase;
    std::unique_ptr<veskui::DormantRoutingWatch> dormantWatch; // made on the first poll
    std::array<bool, 6> randHoverShown {};
    std::array<juce::Point<int>, 6> randHoverPos;

    // Header controls: their callbacks, the stand-alone tempo header and the SAMPLE button's LISTEN state ---
    /** Installs the callbacks, colours and tooltips of the header buttons. */
    void wireHeaderButtons();
    /** The tempo field and TAP button of the stand-alone application; nothing in a plug-in host. */
    void setupStandaloneHeader();
    /** One step of the WAVETABLE display's render scale: FULL, 1/2, 1/4 and back, bouncing at the ends. */
    void stepDisplayRenderScale();
    /** The caption of the render-scale button for a scale. */
    static juce::String renderScaleCaption (double scale);
    /** A scale as stored, snapped to 0.25, 0.5 or 1.0. */
    static double snapRenderScale (double stored);
    /** UNDO (or REDO): flushes the parameters into the state first, so a knob just turned is part of the step. */
    void undoOrRedo (bool redo);
    /** The "?" button: hover help on or off. */
    void applyHelpMode();
    /** A TAP press: the tapped tempo goes to the processor and the tempo field. */
    void tapTempoPressed();
    /** A tempo set in the tempo field: to the processor; the taps start over. */
    void tempoEntered (double bpm);
    /** The tempo field takes the processor's tempo when it differs. */
    void showProcessorTempo();
    /** The tempo field shows this tempo (repainted only when it moved). */
    void showTempo (double tempo);
    /** The preset box's popup click: SHOW IN FOLDER, UPDATE PRESET, CANCEL. */
    void showPresetNameMenu();
    void presetNameMenuPicked (int itemId);
    void toggleFavoritePreset();
    void deleteLoadedPreset();
    /** EXPORT: asks where to write the wavetable and writes it as a WAV. */
    void exportWavetable();
    /** IMPORT: the sample browser in its IMPORT WAVETABLE mode. */
    void importWavetable();
    /** The browser's LOAD in IMPORT WAVETABLE: the literal table or an estimate, by "wtFullTable". */
    void importWavetableFile (const juce::File& file);
    /** SAMPLE: the sample source menu. */
    void showSampleMenu();
    void refineImportedEstimate();
    /** REFINE shows while an import has left an estimate to refine. */
    void followRefineAvailable();
    /** Poll step: the SAMPLE button follows the processor's LISTEN state. */
    void followListenState();
    /** Poll step: the tempo header's sync lock, REFINE and the gear's marks. */
    void followHeaderState();

    VeskTapTempo tapTempo;
    bool standaloneHeaderShown = false;   // the stand-alone tempo header was set up
    bool listenShown = false;             // LISTEN as the SAMPLE button last showed it
    int listenTargetShown = 1;            // the LISTEN target it last showed
    juce::File currentPresetFile;         // the loaded preset's file; none until a preset is loaded from disk

    // whole-state loads: their undo steps, the browse baseline and the revert point
    /** The before-half of one load step; a scope that is not valid commits nothing. */
    struct LoadUndoScope
    {
        juce::ValueTree beforeState;
        VeskAudioProcessor::LoadIdentity identity;
        bool valid = false;
    };
    LoadUndoScope beginLoadUndoScope();
    /** Records one step from the scope to the state now, unless neither the state nor the identity changed. */
    void commitLoadUndoScope (const LoadUndoScope& scope, const juce::String& name, int abSide);
    /** The scope of a whole-state replacement: the browse baseline while one is pending, else the state now. */
    LoadUndoScope takeLoadUndoScope();
    void reportDroppedPlayModSlots (const juce::ValueTree& snapshot, const juce::Array<int>& droppedSlots);
    /** The full state for A/B and revert; never marks the preset modified. */
    void captureAbSnapshot (juce::ValueTree& out);
    void armPresetPreview();
    VeskPresetMeta currentPresetMeta;      // metadata of currentPresetFile
    LoadUndoScope browseBaseline;          // the state before a series of browse loads began
    bool browseBaselinePending = false;    // the next committed load starts from browseBaseline
    bool abSideIsA = true;                 // side A of the A/B compare is current
    bool abCapturedA = false, abCapturedB = false; // the compare slot holds a capture
    juce::ValueTree revertState;           // the revert point, taken by armPresetPreview
    juce::File revertFile;
    VeskPresetMeta revertMeta;
    bool revertDirty = false;
    int revertUndoDepth = 0;

    // The header preset bar: the last library scan behind the box and the arrows, and what is loaded.
    std::vector<::PresetEntry> libraryEntries;
    std::vector<PresetPackInfo> libraryPacks;
    // The save dialog, built on the first save and reused; the section-save fields the browser sets before it opens it.
    std::unique_ptr<VeskPresetSaveDialog> presetSaveDialog;
    void ensurePresetSaveDialogBuilt();
    bool sectionSaveMode = false;
    vesksections::Family sectionSaveFamily = vesksections::engines;
    juce::File sectionSaveFile;
    /** Whether the preset file lies in a pack whose "pack.json" marks it read-only (by the last library scan). */
    bool presetIsReadOnly (const juce::File& file) const;
    /** Asks before the preset goes to the trash; a read-only pack's preset is refused with a message. */
    void confirmPresetDelete (const juce::File& file, const juce::String& pack, const juce::String& name);
    /** The answer YES: the file to the trash; when it was the loaded preset, the preset identity goes. */
    void trashPresetFile (const juce::File& file);
    /** Poll step: the name box's modified dot. */
    void followPresetModified();

    // Audio files loaded as a patch (dropped on the window or picked in the sample browser).
    /** An existing file, not a folder, with a sample extension (wav, aif, aiff, flac, ogg, mp3, any case). */
    static bool isDroppableSampleFile (const juce::File& file);
    /** Imports an audio file as a whole patch in one undo step "Load Sample: <name>". */
    void loadSampleFile (const juce::File& file);

    // pop-out windows, last so that they go first
    VeskPanelPopouts popouts;
    /** The pop-out windows attached to the panel, in attach order. Declared
        after the windows so that every surface goes while its window lives. */
    std::vector<std::unique_ptr<WinSurface>> windowSurfaces;

    /** The 33 ms poll: follows everything that changes outside the panel's own controls. */
    void timerCallback();

private:
    /** Empties the main overlay's targets and registers every section's targets again. */
    void registerPanelModTargets();
    /** Runs the FX type watcher's resync of the type selectors. */
    void resyncFxTypes();
    /** Rereads the collapse flags from the state tree. */
    void readCollapseFlags();
    /** The H-BODY and BODY rows show when their amount is above 0.0001 or "showBodyAlways" is set. */
    void readBodyRowFlags();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskEditorContent)
};
