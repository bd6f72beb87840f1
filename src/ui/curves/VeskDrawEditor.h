#pragma once

#include "engine/modulation/CurveText.h"
#include "engine/modulation/RoutingRemaps.h"
#include "engine/post/EqModel.h"
#include "ui/common/PopoutContentHooks.h"
#include "ui/common/VeskZoomAwareSlider.h"
#include "ui/curves/BrushShapes.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <functional>
#include <map>
#include <vector>

/** The curve editor content: one drawn single cycle, an MSEG, the post-EQ
    curve, a knob's response curve or a routing remap. The opener sets the
    kind and fills the callbacks through which results go back. */
class VeskDrawEditor : public VeskPlainPopoutContent, private juce::Timer
{
public:
    static constexpr int cycleLength = 2048;
    static constexpr int harmonicCount = 32;

    /** Edit modes: the raster follows the nodes, is drawn directly, or is
        synthesised from the harmonics (drawn cycles only). */
    enum Mode : int { nodesMode = 0, penMode = 1, harmMode = 2 };

    /** One breakpoint of the curve. */
    struct Node
    {
        float x = 0.0f, y = 0.0f;
        bool selected = false;
    };

    /** A text button whose popup click (right button) runs `onRightClick` and nothing else. */
    class RightClickButton : public juce::TextButton
    {
    public:
        using juce::TextButton::TextButton;
        ~RightClickButton() override;
        void mouseDown (const juce::MouseEvent& e) override;
        std::function<void()> onRightClick;
    };

    /** An invisible strip over the title text that carries its help text. */
    class TitleTooltip : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        ~TitleTooltip() override = default;
    };

    /** One step of the edit history: a copy of the curve model. */
    struct Snapshot
    {
        int mode = 0;
        std::vector<Node> nodes;
        std::vector<float> bends;
        std::vector<int> segTypes;
        std::vector<float> penCurve, harmonics;
        std::vector<int> eqTypes;
        std::vector<float> eqQs;
        std::vector<bool> eqEnabled;
        float loopStart = 0.0f, loopEnd = 1.0f;
    };

    VeskDrawEditor();
    ~VeskDrawEditor() override;

    /** The window's close (Escape, a forced close): the same as CANCEL. */
    void closeContent() override { cancel(); }

    // The window ------------------------------------------------------------------
    /** Shows the controls of the curve kind the opener set. */
    void applyRemapVisibility();
    /** Refreshes the toolbar's captions and states from the model. */
    void syncButtons();
    void updateTitleTooltip();
    juce::Font lettersFontOf (float height) const;
    juce::String modSlotText (int slot) const;
    /** The editor's per-user settings, through the opener's callbacks when it gave them. */
    int userGet (const char* key, int defaultValue) const;
    void userSet (const char* key, int value);
    void paint (juce::Graphics& g) override;
    void resized() override;

    // Edit history and the result -------------------------------------------------
    static constexpr int maxUndoSteps = 128;
    Snapshot takeSnapshot() const;
    void restore (const Snapshot& s);
    /** Records the model before an edit. */
    void pushUndo();
    void undo();
    void redo();
    /** Hands the result to the owner by kind and closes. */
    void commit();
    /** Closes without a result and has the owner put back what it had at open. */
    void cancel();
    /** Starts the 33 ms tick that sends live updates. */
    void startLiveUpdates() { startTimer (33); }
    /** One tick: the live update of a changed model. */
    void timerCallback() override;

    // The curve model ------------------------------------------------------------
    /** The node curve text, or its harmonic ("H ...") or pen ("P") form. */
    juce::String serializeModel() const;
    /** Reads any of the three forms; false (and the model as it was, apart
        from the mode of a node text) when the text is not usable. */
    bool deserializeModel (const juce::String& text);
    /** The MSEG text of the nodes, bends, segment types and loop. */
    juce::String serializeMsegModel() const;
    void loadMsegModel (const VeskMsegModel& model);
    /** Loads the default MSEG shape. */
    void resetMseg();
    /** Brings the raster up to date from the model and marks it for the live update. */
    void rasterize();
    /** Fills the raster from the harmonics, peaking at 0.9. */
    void synthHarm();
    /** The drawn single cycle of the raster: resampled to 2048 values, mean
        removed, peak 0.9 (all zeros for a flat curve). */
    void buildCycle (float* out) const;
    /** Resizes the raster to `width` columns keeping its shape. */
    void resampleCurveToWidth (int width);

    static const char* const defaultMsegText;

    // The routing remap kind ----------------------------------------------------
    /** Puts the editor into the REMAP kind for one routing and shows it: the
        TIME view when the routing's time remap is active, else the VALUE view. */
    void openRemap (const juce::String& valueCurve, bool bipolar, const juce::String& title, juce::Colour accent,
                    const veskremaptime::Cfg& cfg);
    /** Switches between the VALUE and the TIME curve; each keeps its text, the history goes. */
    void setRemapView (bool toTime);
    /** The TIME row's states, captions, values and enabled states from the working settings. */
    void syncTimeControls();
    void showTimeSourceMenu();
    /** Picks a TIME SOURCE: id 1 the clock, 100 + s MOD slot s; anything else, or no change, does nothing. */
    void chooseTimeSource (int menuId);
    /** The routing's remap as the canvas and the working settings say now. */
    veskremaptime::Edit buildRemapEdit();
    /** The identity diagonal (output = input), rasterised. */
    void loadIdentityDiagonal();
    void wireRemapControls();

    /** Working copy of the routing's time settings; in the VALUE view its model holds the TIME curve text. */
    veskremaptime::Cfg remapCfg;
    /** The VALUE curve text while the TIME view is shown. */
    juce::String valueCurveText;
    /** The MOD slot of the routing being edited. */
    int ownSlot = 0;
    std::function<void (const veskremaptime::Edit&)> onApplyRemap, onLiveRemap;
    std::function<float()> getTimePhase;
    std::function<bool (int)> timeSourceAvailable;
    std::function<bool()> timeRemapPoolFull;

    // The post-EQ kind ------------------------------------------------------------
    /** The bands of the editor nodes, in order, as the post EQ's model. */
    veskpost::VeskEqModel buildEqModelFromNodes() const;
    /** Replaces the bands (or the drawn curve) by the model's. */
    void loadEqModel (const veskpost::VeskEqModel& model);
    /** The EQ model text of the bands, or of the drawn curve in PEN mode. */
    juce::String serializeEqModel() const;
    /** The response in dB of the bands into the raster (NODES mode). */
    void rasterizeEq();
    /** The bands as live modulation moves them now, and their response, for drawing. */
    void updateLiveEq();
    /** Band i's present modulation offset, field 0 frequency, 1 gain, 2 Q (normalised); empty: no live curve. */
    std::function<float (int band, int field)> eqLiveOffset;
    veskpost::VeskEqModel liveEqModel;
    std::vector<float> liveEqCurve;
    bool liveEqActive = false;
    std::array<bool, veskpost::VeskEqLiveResult::modulatedNodes> liveEqBandMoved {};

    /** Per band: type, Q and the on switch of the POST panel. */
    std::vector<int> eqTypes;
    std::vector<float> eqQs;
    std::vector<bool> eqEnabled;
    /** Writes the response in dB of a model at `count` frequencies. */
    std::function<void (const veskpost::VeskEqModel&, const float* frequencies, float* out, int count)> renderEqResponse;

    /** The drawn-cycle kind is the one with none of these set. */
    bool remapKind = false, responseKind = false, msegKind = false, eqKind = false;
    bool strokeActive = false, strokePending = false;
    /** The edited curve holds changes the owner has not been handed yet. */
    bool liveDirty = false;
    /** MSEG, remap and response curves draw with the pen through this flag
        and keep `mode` at NODES, since their strokes become nodes. */
    bool penTool = false;

    int mode = nodesMode;
    std::vector<Node> nodes;
    std::vector<float> bends;
    std::vector<int> segTypes;
    /** One value per column of the curve area, in the kind's value range. */
    std::vector<float> penCurve;
    std::vector<float> harmonics = std::vector<float> (harmonicCount, 0.0f);
    float msegLoopStart = 0.0f, msegLoopEnd = 1.0f;
    /** Width in pixels of the curve area (at least 2 wherever it is used). */
    int curveWidth = 2;

    /** The drawn cycle as it was when the editor opened. */
    std::vector<float> cycle;

    std::vector<Snapshot> undoStack, redoStack;
    /** A result was handed back: a cancel after it reverts nothing. */
    bool committed = false;
    /** A live cycle reached the owner since the editor opened. */
    bool liveTableSent = false;

    // What the opener sets ---------------------------------------------------------
    juce::String title;
    juce::Colour accent;
    bool msegBipolar = false, msegSyncOn = false;
    int msegSyncNum = 1, msegSyncDen = 1;
    double msegCycleSeconds = 1.0;
    float valueMarker = -1.0f, msegPlayhead = -1.0f, timePlayhead = -1.0f;

    std::function<void (const float*)> onApplyTable, onLiveTable;
    std::function<const float*()> getCurrentTable;
    std::function<juce::String()> getModelText;
    std::function<void (const juce::String&)> onApplyModelText;
    std::function<void (const juce::String&, bool)> onApplyText;
    std::function<void (const juce::String&)> onLiveText;
    std::function<void()> onRevert;
    std::function<float()> getMsegPhase, getCurrentValue;
    std::function<juce::String (int)> timeSourceName;
    std::function<juce::File()> getPresetsFolder;
    std::function<int (const juce::String&, int)> userGetInt;
    std::function<void (const juce::String&, int)> userSetInt;

    // Mouse editing --------------------------------------------------------------
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    juce::MouseCursor getMouseCursor() override;

    /** The first node, in node order, within 7 pixels of the point; -1 when none. */
    int nodeAt (juce::Point<float> p) const;
    /** The first segment whose bend handle lies within 6.5 pixels; -1 when none. */
    int bendAt (juce::Point<float> p) const;
    /** The value of a vertical pixel position in the kind's range. */
    float pyToAmp (float py) const;
    float pxToX (float px) const;
    float xToPx (float x) const;
    float ampToPy (float v) const;
    /** Pixels from the centre line to the top of the bipolar value range. */
    float bipolarHalfSpan() const;
    /** The lowest and highest value of the kind: -1..1, 0..1, or -24..24 dB. */
    float valueLow() const noexcept { return isEqKind() ? -24.0f : lowestValue(); }
    float valueHigh() const noexcept { return isEqKind() ? 24.0f : 1.0f; }
    /** x and values on the grid columns and value steps. */
    float snapX (float x) const;
    float snapValue (float v) const;

    void moveNode (int index, juce::Point<float> p, bool alt);
    void moveBend (int segment, juce::Point<float> p, bool alt);
    void groupMove (juce::Point<float> p);
    void ctrlFalloffMove (int index, juce::Point<float> p, bool alt);
    void addNodeAt (juce::Point<float> p);
    /** A node at x on the present raster unless one is there (or x is at an end); no rasterising. */
    void ensureNodeAt (float x);
    /** Moves the selected nodes by a step (NODES mode); the caller takes the undo step. */
    void nudge (float dx, float dy);
    /** Removes node i with the bend and type of the segment that starts at it. */
    void eraseNode (int index);
    /** Removes band i with its type, Q and on switch. */
    void eraseBand (int band);
    /** Makes the segment types exactly as many as the bends. */
    void syncSeg();
    void applyRubber (bool additive);
    void deselectAllNodes();
    void editHarm (const juce::MouseEvent& e);
    void updateReadout (const juce::MouseEvent& e);
    /** The segment type menu for the segment under a mouse x. */
    void showSegmentTypeMenu (float mouseX);

    // EQ bands
    void moveEqNode (juce::Point<float> p);
    void altQDrag (juce::Point<float> p);
    /** Restores frequency order around one band and follows it with the index. */
    void eqReorderNode (int& index);
    void showEqTypeMenuFor (int band);
    /** A new PEAK band at Q 1 in its frequency place, unless there are 16 already. */
    void addEqBandAt (juce::Point<float> p);
    /** Removes a band, unless it is the last one. */
    void removeEqBand (int band);
    /** The Alt-drag that shifts the gain of the whole curve. */
    void beginGainShift (juce::Point<float> p);
    void followGainShift (juce::Point<float> p);
    /** The nearest of the decade frequencies 20, 50, 100, 200 ... 20000 Hz (the lower on a tie). */
    static float snapBandFrequency (float hz);
    static constexpr int maxBands = 16;

    // Pen strokes
    void penPaint (const juce::MouseEvent& e);
    void beginPenStroke (const juce::MouseEvent& e);
    /** Rebuilds the node curve from the copy taken at the press and the stroked part of the raster. */
    void applyPenSplice();
    void finishPenStroke();

    /** Reduces the node curve to fewer nodes of the same shape; with `withUndo` a changed curve is one undo step. */
    void simplifyNodes (bool withUndo);

    /** Drops the step taken at a press when the gesture left the curve as it was. */
    void dropStepIfUnchanged();

    int dragKind = 0, dragIndex = -1;
    juce::Point<float> lastDragPos;
    bool rubberActive = false;
    juce::Point<float> rubberAnchor;
    juce::Rectangle<float> rubberRect;
    std::vector<bool> rubberBaseSelection;
    int loopDrag = 0;
    bool falloffActive = false;
    std::vector<float> falloffWeights;
    bool titleDragActive = false;
    bool hover = false;
    float readoutX = 0.0f, readoutValue = 0.0f, readoutY = 0.0f;
    int readoutColumn = 0;
    int hoveredBand = -1;
    int penLastX = -1;
    /** The press started a gesture whose undo step goes if it changes nothing. */
    bool pressStepTaken = false;
    /** The node a click added, so that the double click it starts keeps it. */
    int clickAddedNode = -1;

    bool gainShiftActive = false;
    float gainShiftStart = 0.0f, gainShiftDelta = 0.0f;
    std::vector<float> gainShiftBase;

    struct StrokeBase
    {
        std::vector<Node> nodes;
        std::vector<float> bends;
        std::vector<int> segTypes;
    };
    StrokeBase strokeBase;
    int strokeMin = 1073741824, strokeMax = -1;

    // Painting ---------------------------------------------------------------------
    juce::Font numbersFontOf (float height) const;
    /** The top of a 14-pixel label beside the pixel height py, kept inside the curve area. */
    int leftLabelY (float py) const;
    /** Strokes one value per pixel column across the curve area. */
    void paintCurveBuffer (juce::Graphics& g, const std::vector<float>& values, juce::Colour colour, float thickness = 1.6f) const;
    void paintGrid (juce::Graphics& g) const;
    void paintAxes (juce::Graphics& g) const;
    /** A vertical line at the phase and a dot on the curve there; nothing for a negative phase. */
    void paintMarker (juce::Graphics& g, float phase, int lineAlpha) const;
    /** The cycle as the synth plays it, harmonics 1..256 only. */
    void paintBandLimited (juce::Graphics& g);
    void paintHarmonicBars (juce::Graphics& g) const;
    void paintNodes (juce::Graphics& g) const;
    void paintMsegOverlays (juce::Graphics& g) const;
    /** Labels of the grid positions below the curve (none for a null `labelAt`), the unit caption and a playhead. */
    void paintTimeStrip (juce::Graphics& g, const std::function<juce::String (float)>& labelAt, const juce::String& caption,
                         float playhead) const;
    void paintRemapTimeOverlays (juce::Graphics& g) const;
    /** REMAP TIME view: a MOD slot, not the clock, moves along the curve. */
    bool timeSourceDrives() const;
    /** The clock's cycle in bars: NUM / DEN, each at least 1. */
    double timeCycleBars() const noexcept;
    /** REMAP TIME view on a synced clock longer than 8 bars: bar lines and numbers instead of the grid. */
    bool timeAxisInBars() const;
    void paintEqGrid (juce::Graphics& g) const;
    /** The EQ curve while modulation moves bands: the edited response faint, the live one, the moved bands' dots. */
    void paintLiveEqCurves (juce::Graphics& g) const;
    /** The outline of one analyser spectrum; empty when the owner has none. */
    juce::Path buildEqAnalyzerFill (bool second) const;
    /** The corner readout: where the mouse is, in the kind's units, or the brush width being set. */
    juce::String readoutText() const;
    void paintReadout (juce::Graphics& g) const;

    bool skinActive = false;
    float inkAlpha = 1.0f;
    std::vector<float> bandLimitedCurve;
    /** The EQ frequency grid shows octaves instead of decades. */
    bool eqOctaveGrid = false;
    /** The routing's source is bipolar: its VALUE axis reads -1..+1. */
    bool remapBipolar = false;
    /** The text of a curve value in the owner's units (response curves). */
    std::function<juce::String (float)> valueText;
    /** Writes analyser levels in dB at the frequencies; false when there is no data. */
    std::function<bool (const float* frequencies, float* levels, int count, bool second)> fillEqAnalyzer;

    // Keys -------------------------------------------------------------------------
    bool keyPressed (const juce::KeyPress& key) override;
    /** Escape: ends a gain shift, else drops the brush, else cancels. */
    void escapeOneLevel();
    /** Sets the brush and ends any stroke or width drag of the old one. */
    void chooseBrush (int chosen);
    /** Delete in NODES mode: one step, then the selected nodes (never the ends) or bands go. */
    void deleteSelectedNodes();

    // Toolbar actions ----------------------------------------------------------------
    void wireToolbar();
    void switchMode();
    void smoothPen();
    void cycleGrid();
    void cycleEqGrid();
    void showBrushMenu();
    /** A menu of numbered items under a button whose choice goes to `action`. */
    void showActionMenu (juce::Component& button, std::initializer_list<const char*> captions, void (VeskDrawEditor::*action) (int));
    void showSeedMenu();
    /** SEED shape 1..5: SINE, SAW, TRIANGLE, SQUARE, PULSE 20%. */
    void seedShape (int id);
    /** HARM mode becomes PEN with the synthesised raster. */
    void leaveHarmForPen();
    void invertCurve();
    void reverseCurve();
    void normaliseCurve();
    void showSpecMenu();
    /** Spectral tool 1..4: tilt up, tilt down, odd only, even only. */
    void reshapeSpectrum (int tool);
    void showSimplifyMenu();
    void clearCurve();
    void mirrorCurve();
    void mirrorBands();
    void mirrorNodes();

    // Presets ------------------------------------------------------------------------
    void showPresetsMenu();
    void showEqPresetsMenu();
    /** Loads a curve preset (y 0..1) into the kind's range as one step. */
    void applyPresetModel (const VeskMsegModel& model, bool scaleCurveBends);
    /** Runs a generator on a scratch curve and returns what it drew; the curve stays as it was. */
    VeskMsegModel captureScratchModel (const std::function<void()>& generator);
    void builtInGate();
    void builtInEightRandomSteps();
    void showPresetSaveAsDialog();
    void showEqPresetSaveAsDialog();
    void askPresetName (const juce::String& title, std::function<void (const juce::String&)> save);
    void writePresetFile (const juce::String& name, const char* extension, const juce::String& text);

    // Brushes ------------------------------------------------------------------------
    enum Brush : int { brushOff = 0, brushSine, brushTri, brushSaw, brushRamp, brushSquare, brushPulse };
    /** A point of a node run and the type of the segment that starts at it. */
    struct BrushPoint
    {
        float x = 0.0f, y = 0.0f;
        int type = 0;
    };
    /** Grid cells across the curve: GRID (16 when off), doubled by the split outside the EQ kind. */
    int brushCellCount() const;
    int gridCellOf (float x) const;
    float nearestGridLine (float x) const;
    /** The span of brush cell i; false when it lies wholly outside the canvas. */
    bool brushCellSpan (int i, float& x0, float& x1) const;
    int brushCellAt (float x) const;
    bool brushStrokeCanStart (const juce::ModifierKeys& mods) const;
    /** A press with a brush: a Ctrl press sets the width first, any other starts painting. */
    void beginBrushGesture (const juce::MouseEvent& e);
    void startBrushStroke (const juce::MouseEvent& e, float anchor);
    void followWidthDrag (const juce::MouseEvent& e);
    /** A drag of a width drag, brush or step stroke; false when none is under way. */
    bool continueBrushGesture (const juce::MouseEvent& e);
    bool endBrushGesture();
    void beginStepStroke (juce::Point<float> p);
    void beginBrushBlend (const juce::ModifierKeys& mods);
    void paintBrushSweep (juce::Point<float> p);
    void paintEqBrushSweep (juce::Point<float> p);
    void paintStepSweep (juce::Point<float> p);
    void paintEqStepSweep (juce::Point<float> p);
    void paintBrushShape (int shape, float x0, float x1, float value, float lo);
    void paintBlendCell (float x0, float x1, float amount);
    void paintEqBrushCell (int i0, int i1, int shape, float amplitude);
    /** Replaces the nodes from the run's first x to its last by the run. */
    void paintBrushCell (const std::vector<BrushPoint>& run);
    veskbrush::Snap makeNodeSnap();

    // Toolbar state ----------------------------------------------------------------
    int gridDivisions = 8;
    bool splitGrid = false, snapOn = false;
    /** A `Brush`: 0 none, 1 SINE, 2 TRI, 3 SAW, 4 RAMP, 5 SQUARE, 6 PULSE. */
    int brush = 0;
    bool brushActive = false;
    int brushLastCell = -1000000;
    /** Cell width in x set by a Ctrl-drag; 0 = the grid steps. */
    float brushWidth = 0.0f, brushAnchor = 0.0f;
    bool widthDragActive = false, widthDragWhole = false;
    float widthDragStart = 0.0f, widthDragValue = 0.0f;
    /** 0 plain, 1 ADD, 2 MULTIPLY. */
    int blendMode = 0;
    veskbrush::Snap blendSnap;
    std::vector<std::pair<float, float>> blendCells;
    bool stepActive = false;
    int stepLastCell = -1;
    int eqGridDb = 6;
    bool livePreview = true, bandLimitPreview = false;
    juce::dsp::FFT cycleFft { 11 };
    /** The REMAP kind shows its TIME view. */
    bool remapTimeView = false;

    // Child controls, in z-order --------------------------------------------------
    juce::TextButton modeButton, smoothButton { "SMOOTH" }, gridButton, splitGridButton, snapButton { "SNAP" },
        brushButton, bandLimitButton { "BL" }, liveButton { "LIVE" }, seedButton { "SEED" },
        presetsButton { "PRESETS" }, mirrorButton { "MIRROR" }, invertButton { "INVERT" },
        reverseButton { "REVERSE" }, normButton { "NORM" }, specButton { "SPEC" };
    RightClickButton simplifyButton { "SIMPLIFY" };
    juce::ToggleButton autoSimplifyToggle { "AUTO" };
    juce::TextButton clearButton { "CLEAR" }, okButton { "OK" }, cancelButton { "CANCEL" };
    TitleTooltip titleTooltip;
    juce::TextButton remapValueButton { "VALUE" }, remapTimeButton { "TIME" }, timeSyncButton { "SYNC" },
        retrigButton { "RETRIG OFF" }, remapBothButton { "BOTH" }, modThroughCurveButton { "MOD THROUGH CURVE" },
        timeSourceButton { "SOURCE: CLOCK" };
    VeskZoomAwareSlider syncNumSlider, syncDenSlider, rateSlider;
    juce::Label syncSlashLabel;

    std::map<juce::String, int> localSettings;
    juce::TooltipWindow tooltipWindow { this, 600 };

    // Layout, written by resized ---------------------------------------------------
    juce::Rectangle<int> frameArea, titleArea, loopStrip, curveArea, timeStrip;

    bool isDrawKind() const noexcept { return ! (remapKind || responseKind || msegKind || eqKind); }
    bool isEqKind() const noexcept { return eqKind && ! remapKind; }
    bool isMsegKind() const noexcept { return msegKind && ! remapKind; }
    /** The kinds whose pen strokes become nodes. */
    bool strokesBecomeNodes() const noexcept { return msegKind || remapKind || responseKind; }
    /** The lowest value a node or the raster takes in this kind. */
    float lowestValue() const noexcept { return isDrawKind() ? -1.0f : 0.0f; }
};
