#include "ui/curves/VeskDrawEditor.h"
#include "processor/params/NumberText.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/VeskClicks.h"
#include "ui/common/VeskLookAndFeel.h"

#include <algorithm>
#include <cmath>

// The curve editor window: its controls, what each kind shows, and the layout.

VeskDrawEditor::RightClickButton::~RightClickButton()
{
    onRightClick = nullptr;
}

void VeskDrawEditor::RightClickButton::mouseDown (const juce::MouseEvent& e)
{
    if (veskclick::isPopupClick (e))
    {
        if (onRightClick)
            onRightClick();
        return;
    }
    juce::TextButton::mouseDown (e);
}

namespace
{
const char* const brushNames[] = { "", "SINE", "TRI", "SAW", "RAMP", "SQUARE", "PULSE" };

void setupSlider (juce::Slider& slider, double low, double high, double step, int boxWidth)
{
    slider.setSliderStyle (juce::Slider::IncDecButtons);
    slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, boxWidth, 26);
    slider.setColour (juce::Slider::textBoxTextColourId, vkText);
    slider.setColour (juce::Slider::textBoxBackgroundColourId, vkBgMid);
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    slider.getProperties().set ("winSkin", "square");
    slider.setRange (low, high, step);
}
} // namespace

VeskDrawEditor::VeskDrawEditor()
{
    accent = vkAcid;
    setWantsKeyboardFocus (true);

    struct Control
    {
        juce::Component& component;
        const char* tooltip;
        bool toggles;
    };
    const Control controls[] = {
        { modeButton, "Switch NODES (place/drag control points; drag a segment's midpoint to bend it) vs PEN (freehand - drag across the canvas to paint the curve).", false },
        { smoothButton, "Smooth the curve - a moving-average pass that tames jaggies (mainly for PEN).", false },
        { gridButton, "Cycle the background grid density.", false },
        { splitGridButton, "Split each grid step in half (GRID 24 becomes 48, 32 becomes 64). SNAP, BRUSH and the arrow keys follow the split grid.", true },
        { snapButton, "Snap nodes / pen positions to the grid.", true },
        { brushButton, "Pick a paint brush (SINE/TRI/SAW/RAMP/SQUARE/PULSE, or OFF). While active, any click-drag paints that shape into each grid cell (Escape or OFF to stop). Ctrl-drag sets the brush width; Ctrl+Alt-drag snaps the width to whole grid steps. Alt-drag (Option on Mac) ADDS the shape on top of the existing curve (drag above the line for hills, below for dips); Alt+Shift-drag MULTIPLIES the curve by the shape (cursor height = strength: top chops fully, bottom does nothing).", false },
        { bandLimitButton, "Band-limit preview (what the synth plays)", true },
        { liveButton, "Live audition: hear edits while playing", true },
        { seedButton, "Generate a starting waveform from a preset (menu).", false },
        { presetsButton, "Load a built-in or saved curve preset, or save the current curve as one.", false },
        { mirrorButton, "Mirror the curve about its center point.", false },
        { invertButton, "Invert the curve vertically (flip its amplitude).", false },
        { reverseButton, "Reverse the curve in time (flip it left-to-right).", false },
        { normButton, "Normalize the curve to full amplitude.", false },
        { specButton, "Spectral tools (tilt, odd/even harmonics)", false },
        { simplifyButton, "Removes extra nodes while keeping the shape. Right-click for strength.", false },
        { autoSimplifyToggle, "Simplify automatically after each brush or pen stroke.", false },
        { clearButton, "Clear to a flat line (in harmonic mode, zero all partials).", false },
        { okButton, "Apply this drawn cycle to the SHAPE slot and close.", false },
        { cancelButton, "Discard changes and close (reverts any live-auditioned edits).", false },
        { titleTooltip, nullptr, false },
        { remapValueButton, "VALUE view: the routing's response curve. X is the modulator's value, Y is what reaches the target (diagonal = unchanged). Switching views never loses either curve.", false },
        { remapTimeButton, "TIME view: the routing's contribution is shaped over time. The modulator passes through unchanged and is multiplied by this curve (top = full depth, bottom = silent). Starts flat at 100% so nothing changes until you draw. The VALUE curve is kept, but only one view is active at a time.", false },
        { timeSyncButton, "TIME clock SYNC. ON: the curve is one cycle of NUM / DEN bars (1/1 = one bar), locked to the host's bar grid (it restarts on the downbeat); when the host is stopped it free-runs at the last tempo. OFF: RATE sets the cycle length in seconds.", true },
        { retrigButton, "RETRIG (click to cycle). OFF: the curve follows the shared clock. VOICE: restart on every new note (per-voice targets use each voice's own note age, global targets follow the newest note; under PLAY that is every arp note). FIRST KEY: restart only on the first key pressed after all keys were released, counted before PLAY, so a held key plays a TIME-arranged song from its start with the transport stopped (older builds read it as VOICE).", false },
        { remapBothButton, "BOTH: the routing uses the VALUE curve AND the TIME curve together: the source goes through the VALUE curve, then the TIME curve scales it, then DEPTH. Click VALUE or TIME to pick which curve you are editing; click BOTH again to go back to the one you are viewing. (Older builds read BOTH as TIME only.)", false },
        { modThroughCurveButton, "ON: modulation moves the knob along this curve. OFF: modulation is added on top of the curved value.", true },
        { timeSourceButton, "TIME SOURCE. CLOCK: the curve runs on SYNC / RATE / RETRIG. A MOD slot: that slot's output (0 to 100%; a bipolar slot maps -1..+1 to 0..100%) is the position along the curve instead, so a STEP, LFO, MSEG or random slot conducts how much of this routing gets through, and it can differ every pass. SYNC, NUM / DEN, RATE and RETRIG are greyed out then (their values are kept). The slot is read one block late, so slots can follow each other without loops. Picking this routing's own slot makes the curve a response shaper on its own output. If the source slot is removed the curve falls back to CLOCK.", false },
        { syncNumSlider, "SYNC numerator - the cycle length's top number (e.g. 1 over 4 = a quarter-note cycle, 2 over 1 = two bars). Double-click to type a value. Used when SYNC is on.", false },
        { syncDenSlider, "SYNC denominator - the cycle length's bottom number (1 over 16 = a sixteenth, 1 over 12 = an eighth-note triplet). Double-click to type a value. Used when SYNC is on.", false },
        { rateSlider, "RATE - the TIME curve's cycle length in seconds (0.05 to 60), free-running. Drag the value, or double-click to type. Used when SYNC is off.", false },
        { syncSlashLabel, nullptr, false },
    };
    for (const auto& c : controls)
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (&c.component))
        {
            button->setColour (juce::TextButton::buttonColourId, vkBgPanel);
            button->setColour (juce::TextButton::buttonOnColourId, accent.withAlpha ((juce::uint8) 0x4C));
            button->setColour (juce::TextButton::textColourOffId, vkText);
            button->setColour (juce::TextButton::textColourOnId, accent);
            button->setClickingTogglesState (c.toggles);
        }
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (&c.component); client != nullptr && c.tooltip != nullptr)
            client->setTooltip (juce::CharPointer_UTF8 (c.tooltip));
        addAndMakeVisible (c.component);
    }

    splitGridButton.setButtonText (juce::String (juce::CharPointer_UTF8 ("\xc3\x97")) + "2");
    liveButton.setToggleState (true, juce::dontSendNotification);
    autoSimplifyToggle.setColour (juce::ToggleButton::textColourId, vkDim);
    autoSimplifyToggle.setColour (juce::ToggleButton::tickColourId, accent);
    autoSimplifyToggle.setColour (juce::ToggleButton::tickDisabledColourId, vkDim.withAlpha ((juce::uint8) 0x80));

    setupSlider (syncNumSlider, 1.0, 99.0, 1.0, 40);
    setupSlider (syncDenSlider, 1.0, 99.0, 1.0, 40);
    setupSlider (rateSlider, 0.05, 60.0, 0.01, 62);
    rateSlider.setSkewFactorFromMidPoint (2.0);
    rateSlider.setIncDecButtonsMode (juce::Slider::incDecButtonsDraggable_AutoDirection);
    rateSlider.textFromValueFunction = [] (double v) {
        return juce::String (v, v < 10.0 ? 2 : 1) + " s";
    };
    rateSlider.valueFromTextFunction = [] (const juce::String& text) { return (double) veskparams::leadingNumber (text); };
    rateSlider.updateText();

    syncSlashLabel.setText ("/", juce::dontSendNotification);
    syncSlashLabel.setJustificationType (juce::Justification::centred);
    syncSlashLabel.setColour (juce::Label::textColourId, vkDim);
    syncSlashLabel.setFont (veskLettersFont (20.0f, juce::Font::bold));
    syncSlashLabel.setBorderSize ({});
    syncSlashLabel.setMinimumHorizontalScale (1.0f);

    cancelButton.onClick = [this] { cancel(); };
    okButton.onClick = [this] { commit(); };
    simplifyButton.onClick = [this] { simplifyNodes (true); };
    wireToolbar();
    wireRemapControls();
    autoSimplifyToggle.onClick = [this] { userSet ("simplifyAuto", autoSimplifyToggle.getToggleState() ? 1 : 0); };
}

VeskDrawEditor::~VeskDrawEditor()
{
    stopTimer();
}

void VeskDrawEditor::applyRemapVisibility()
{
    const bool draw = isDrawKind();
    const bool remapOnly = remapKind && ! responseKind;
    smoothButton.setVisible (draw || (eqKind && ! remapKind));
    for (auto* c : std::initializer_list<juce::Component*> { &seedButton, &specButton, &bandLimitButton, &normButton, &liveButton })
        c->setVisible (draw);
    for (auto* c : std::initializer_list<juce::Component*> { &simplifyButton, &autoSimplifyToggle })
        c->setVisible (remapKind || msegKind || draw);
    modThroughCurveButton.setVisible (responseKind);
    for (auto* c : std::initializer_list<juce::Component*> { &remapValueButton, &remapTimeButton, &remapBothButton, &timeSourceButton,
                                                             &timeSyncButton, &syncNumSlider, &syncSlashLabel, &syncDenSlider,
                                                             &rateSlider, &retrigButton })
        c->setVisible (remapOnly);
    if (remapKind || msegKind)
        penTool = false;
}

void VeskDrawEditor::syncButtons()
{
    const bool penKinds = remapKind || msegKind;
    if (eqKind && ! remapKind && mode != penMode && brush != 0)
    {
        brush = 0;
        brushActive = false;
        brushLastCell = -1000000;
    }
    const auto caption = [] (juce::Button& b, const juce::String& text) {
        if (b.getButtonText() != text)
            b.setButtonText (text);
    };

    const bool eq = eqKind && ! penKinds;
    if (penKinds)
        caption (modeButton, penTool ? "PEN" : "NODES");
    else if (eq)
        caption (modeButton, mode == nodesMode ? "NODES" : "PEN");
    else
        caption (modeButton, mode == nodesMode ? "NODES" : (mode == penMode ? "PEN" : "HARM"));
    modeButton.setToggleState (penKinds ? penTool : mode != nodesMode, juce::dontSendNotification);

    smoothButton.setEnabled ((isDrawKind() || eq) && mode == penMode);
    const bool simplifies = ! eq && (penKinds || mode == nodesMode);
    simplifyButton.setEnabled (simplifies);
    autoSimplifyToggle.setEnabled (simplifies);
    autoSimplifyToggle.setToggleState (userGet ("simplifyAuto", 0) != 0, juce::dontSendNotification);
    autoSimplifyToggle.setColour (juce::ToggleButton::tickColourId, accent);

    if (eq)
        caption (gridButton, "GRID " + juce::String (eqGridDb) + " dB");
    else
        caption (gridButton, gridDivisions <= 0 ? juce::String ("GRID OFF")
                                                : "GRID " + juce::String (gridDivisions * (splitGrid ? 2 : 1)));
    splitGridButton.setToggleState (splitGrid, juce::dontSendNotification);
    splitGridButton.setEnabled (! eq && gridDivisions > 0);
    snapButton.setToggleState (snapOn, juce::dontSendNotification);

    const int b = juce::jlimit (0, 6, brush);
    caption (brushButton, b == 0 ? juce::String ("BRUSH") : "BRUSH: " + juce::String (brushNames[b]));
    brushButton.setToggleState (b != 0, juce::dontSendNotification);
    brushButton.setEnabled (! (eq && mode != penMode));

    const bool timeCurve = remapKind && ! responseKind && remapTimeView;
    caption (clearButton, isMsegKind() || eq ? "RESET" : remapKind ? (timeCurve ? "FLAT" : "LINEAR") : "CLEAR");
    clearButton.setTooltip (isMsegKind() ? "Reset to the default MSEG shape."
                            : eq         ? "Reset to the default EQ curve."
                            : timeCurve  ? "Reset the TIME curve to flat at 100% (full routing depth, unchanged)."
                            : remapKind  ? "Reset to the identity diagonal (output = input, unchanged)."
                                         : "Clear to a flat line (in harmonic mode, zero all partials).");
    if (remapKind && ! responseKind)
        syncTimeControls();

    updateTitleTooltip();
}

void VeskDrawEditor::updateTitleTooltip()
{
    const auto font = lettersFontOf (16.0f).boldened();
    const int textWidth = (int) std::ceil (veskTextWidth (font, title));
    titleTooltip.setBounds (titleArea.getX(), titleArea.getY(),
                            std::max (0, std::min (titleArea.getWidth(), textWidth + 2)), titleArea.getHeight());

    juce::String help;
    const bool penKinds = remapKind || msegKind;
    if (penTool && penKinds)
    {
        const juce::String kindWord = msegKind && ! remapKind ? "MSEG"
                                    : responseKind            ? "RESPONSE"
                                    : remapTimeView           ? "REMAP, TIME view"
                                                              : "REMAP";
        help = kindWord
               + " PEN - drag across the canvas to draw freehand. The stroke is fitted into straight-line nodes that replace only the part you drew; everything outside it keeps its nodes and bends. Switch to NODES to move or bend them.";
    }
    else if (remapKind && responseKind)
        help = "RESPONSE CURVE - X is how far the knob is turned, Y is the value it produces (labeled in the knob's own units). Diagonal = unchanged. Any shape works: bends, steps, wobbles. Modulation is added on top of the curve, or moves the knob along it with MOD THROUGH CURVE. Right-click a segment for its curve type, PRESETS has SHAPES. The dot shows the knob's current position. Typing a value into the knob picks the nearest position on the curve.";
    else if (remapKind && remapTimeView)
        help = "REMAP, TIME view - shapes this routing over time: X is the cycle (bars/beats when SYNC is on, seconds otherwise), Y is how much of the routing's depth gets through (top = 100%, bottom = none). The modulator itself passes through unchanged. Right-click a segment for its curve type. The white playhead shows where the cycle is now.";
    else if (remapKind)
        help = "REMAP - draws this routing's response curve: X is the modulator's value, Y is what reaches the target. Diagonal = unchanged. Right-click a segment for its curve type. The dot shows the live input. Flip to TIME to shape the routing over time instead.";
    else if (msegKind)
        help = "MSEG - X is time (one pass = the slot's RATE / SYNC period), Y is the output. Drag the two markers above the curve to set the loop: SUSTAIN loops between them while held, LOOP cycles them, ONE-SHOT ignores them. Double-click adds or removes a node; right-click a segment for its curve type.";
    else if (eqKind)
        help = "EQ: X is frequency, Y is gain. NODES: double-click adds a band, drag moves it, wheel or Alt-drag on a band sets Q, right-click a band for its type. PEN: draw any response; BRUSH paints shapes (Ctrl-drag sets the brush width), Shift-drag paints steps. Alt-drag on empty canvas shifts the whole curve's gain. OK writes it into the POST EQ.";
    else if (mode == penMode)
        help = "drag to draw freehand";
    else if (mode == harmMode)
        help = "additive: drag a bar to set each harmonic's level - SPEC for tilt / odd / even";
    else
        help = "click add - drag move/select - shift +/- - Del removes - drag mid = bend - right-click = seg type - ctrl-drag w/ BRUSH = width - alt-drag w/ BRUSH = add - alt+shift-drag = multiply";
    titleTooltip.setTooltip (help);
}

juce::Font VeskDrawEditor::lettersFontOf (float height) const { return vesklook::windowLetters (*this, height); }

juce::String VeskDrawEditor::modSlotText (int slot) const
{
    return (timeSourceName ? timeSourceName (slot) : "MOD " + juce::String (slot + 1)).toUpperCase();
}

int VeskDrawEditor::userGet (const char* key, int defaultValue) const
{
    if (userGetInt)
        return userGetInt (key, defaultValue);
    const auto found = localSettings.find (key);
    return found != localSettings.end() ? found->second : defaultValue;
}

void VeskDrawEditor::userSet (const char* key, int value)
{
    if (userSetInt)
        userSetInt (key, value);
    else
        localSettings[key] = value;
}

void VeskDrawEditor::resized()
{
    const int w = getWidth(), h = getHeight();
    frameArea = { 0, 0, w, h };
    const int a = std::max (0, w - 28);
    const int right = 14 + a;
    juce::Rectangle<int> rest (14, 10, a, std::max (0, h - 29));
    const auto take = [&rest] (int height) { return rest.removeFromTop (std::min (height, rest.getHeight())); };

    titleArea = take (24);
    take (4);

    const auto flow = [&] (std::initializer_list<std::pair<juce::Component*, int>> group) {
        auto row = take (26);
        int x = 14;
        bool firstInRow = true;
        for (const auto& [control, width] : group)
        {
            if (! control->isVisible())
                continue;
            if (! firstInRow && x + width > right)
            {
                row = take (26);
                x = 14;
            }
            control->setBounds (x, row.getY(), width, 26);
            x += width + 6;
            firstInRow = false;
        }
        take (6);
    };

    if (remapKind && ! responseKind)
        flow ({ { &remapValueButton, 66 }, { &remapTimeButton, 58 }, { &remapBothButton, 58 }, { &timeSourceButton, 150 },
                { &timeSyncButton, 58 }, { &syncNumSlider, 58 }, { &syncSlashLabel, 14 }, { &syncDenSlider, 58 },
                { &rateSlider, 80 }, { &retrigButton, 136 } });
    flow ({ { &modeButton, 74 }, { &smoothButton, 74 }, { &gridButton, 86 }, { &splitGridButton, 36 }, { &snapButton, 64 },
            { &brushButton, 110 }, { &bandLimitButton, 44 }, { &liveButton, 48 } });
    flow ({ { &seedButton, 64 }, { &presetsButton, 82 }, { &mirrorButton, 70 }, { &invertButton, 70 }, { &reverseButton, 78 },
            { &normButton, 56 }, { &specButton, 56 }, { &simplifyButton, 84 }, { &autoSimplifyToggle, 62 },
            { &modThroughCurveButton, 160 } });

    if (msegKind && ! remapKind)
    {
        loopStrip = take (14);
        take (2);
    }
    else
    {
        loopStrip = {};
    }

    const auto buttons = rest.removeFromBottom (std::min (34, rest.getHeight()));
    rest.removeFromBottom (std::min (8, rest.getHeight()));
    const int cancelW = std::min (90, a);
    cancelButton.setBounds (right - cancelW, buttons.getY(), cancelW, buttons.getHeight());
    const int okRight = std::max (14, cancelButton.getX() - 8);
    const int okW = std::min (90, okRight - 14);
    okButton.setBounds (okRight - okW, buttons.getY(), okW, buttons.getHeight());
    clearButton.setBounds (14, buttons.getY(), std::min (90, okButton.getX() - 14), buttons.getHeight());

    if ((msegKind && ! remapKind) || (remapKind && ! responseKind && remapTimeView))
    {
        rest.removeFromBottom (std::min (2, rest.getHeight()));
        timeStrip = rest.removeFromBottom (std::min (18, rest.getHeight()));
    }
    else
    {
        timeStrip = {};
    }
    curveArea = rest;

    curveWidth = a;
    resampleCurveToWidth (a < 3 ? 2 : a);
    rasterize();
    updateTitleTooltip();
}
