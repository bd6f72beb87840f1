/*
 * Opens an editor window for five kinds of curve (MSEG, remap, drawn wave, EQ and response) and
 * ties it to the processor. An opening takes what the processor holds now, installs callbacks,
 * opens the popout, sets the kind flags and the content, and then shows the editor. Windows are
 * reused, so state and callbacks from an earlier opening must be replaced. Live and revert
 * callbacks write without the undo manager, while the apply callbacks of MSEG, remap, EQ and
 * response go through it. The drawn wave shares one callback between live and apply.
 */
#include "ui/curves/VeskDrawEditor.h"
#include "engine/post/EqModule.h"
#include "processor/params/CurveParam.h"
#include "processor/params/DisplayNames.h"
#include "processor/params/ModTargets.h"
#include "ui/common/HouseColours.h"
#include "ui/editor/VeskEditorContent.h"

#include <algorithm>
#include <cmath>

// The panel's entry points into the curve editor window: each fills the
// editor for its curve kind, installs the callbacks through which the
// result reaches the processor, and shows the window.

void VeskEditorContent::installCurveEditorServices (VeskDrawEditor& editor)
{
    // Creates the folder on demand. openEqEditor installs its own folder after calling this, and
    // the order matters, as this call would put the MSEG folder back.
    editor.getPresetsFolder = [this] {
        auto folder = presetsDir().getChildFile ("MSEG");
        folder.createDirectory();
        return folder;
    };
    editor.userGetInt = [this] (const juce::String& key, int fallback) { return processor.settings().getInt (key, fallback); };
    editor.userSetInt = [this] (const juce::String& key, int value) { processor.settings().setValue (key, value); };
}

namespace
{

/** MOD THROUGH CURVE is offered for modulation targets other than pitch, gain and pan. */
bool modThroughAvailable (const juce::String& id)
{
    if (id == "pitch" || id == "gain" || id == "pan" || id == "pan_b")
        return false;
    // A parameter that is not in the target table is refused as well.
    return std::any_of (kAllTargetsVec.begin(), kAllTargetsVec.end(), [&id] (const TgtDef& t) { return id == t.id; });
}

/** The steps every opening shares before the content is loaded. */
void beginOpening (VeskDrawEditor& editor)
{
    // Clears what the previous opening left in the reused editor. The kind flags are set before
    // this runs, so the controls are laid out for the new kind, and the content loads after it,
    // because the mode is reset and penCurve blanked here.
    editor.applyRemapVisibility();
    editor.undoStack.clear();
    editor.redoStack.clear();
    editor.committed = false;
    editor.liveTableSent = false;
    editor.valueMarker = -1.0f;
    editor.msegPlayhead = -1.0f;
    editor.mode = VeskDrawEditor::nodesMode;
    // Keeps at least two samples, so that code dividing by the size minus one is defined.
    editor.penCurve.assign ((size_t) std::max (2, editor.curveWidth), 0.0f);
}

/** The steps after the content is loaded: layout, keys, captions. */
void showEditor (VeskDrawEditor& editor)
{
    editor.resized();
    editor.setVisible (true);
    // JUCE expects a component to be on screen before it takes the keyboard focus.
    if (editor.isShowing())
        editor.grabKeyboardFocus();
    editor.syncButtons();
    editor.repaint();
}
} // namespace

VeskDesktopContentWindow<VeskDrawEditor>& VeskEditorContent::curveEditorWindow (
    std::unique_ptr<VeskDesktopContentWindow<VeskDrawEditor>>& slot, const char* key)
{
    // Read before ensure fills the slot. The look and feel and the close handler are set here
    // once, when the window is new. openEqEditor and openResponseEditor set their own close
    // handler on each opening.
    const bool created = slot == nullptr;
    auto& window = VeskPanelPopouts::ensure (slot, key);
    if (created)
    {
        window.setLookAndFeel (&mainLookAndFeel);
        window.onClosed = [this] { followEditorWindowOpen(); };
    }
    return window;
}

void VeskEditorContent::openMsegEditor (int slotArgument)
{
    const int slot = juce::jlimit (0, 11, slotArgument);
    const juce::String prefix = "lfo" + juce::String (slot + 1);
    auto& window = curveEditorWindow (popouts.msegEditor, "msegEditor");
    auto& editor = window.content;

    // A slot without a shape of its own shows (and after a cancel keeps) the default.
    auto atOpen = processor.getModEngine().msegs[(size_t) slot].text;
    if (atOpen.isEmpty())
        atOpen = VeskDrawEditor::defaultMsegText;

    const auto repaintOverlays = [this] {
        for (auto* overlay : { &mainOverlay, &drawerOverlay, &patternOverlay })
            overlay->repaint();
    };
    editor.onApplyText = [this, slot, repaintOverlays] (const juce::String& text, bool) {
        processor.setPendingUndoName ("MSEG " + lfoDisplayName (slot), true);
        processor.setMsegModel (slot, text, &processor.getUndoManager());
        repaintOverlays();
    };
    editor.onLiveText = [this, slot] (const juce::String& text) { processor.setMsegModel (slot, text); };
    // atOpen is captured by value, so a cancel restores the shape from before the live changes.
    editor.onRevert = [this, slot, atOpen, repaintOverlays] {
        processor.setMsegModel (slot, atOpen);
        repaintOverlays();
    };
    // The playhead: where the slot plays its shape now, as the last block left it; a
    // shape played per voice shows the newest voice's place, and none while no voice sounds.
    editor.getMsegPhase = [this, slot] {
        const auto& shown = processor.modDisplay();
        if (processor.getModEngine().slots[(size_t) slot].domain == 1)
            return processor.panelFeed.voiceCount > 0 ? shown.voiceMsegPhase[(size_t) slot].get() : -1.0f;
        return shown.phase[(size_t) slot].get();
    };
    installCurveEditorServices (editor);

    openPopout (window);

    editor.accent = slotColour[(size_t) slot];
    editor.remapKind = editor.responseKind = editor.eqKind = false;
    editor.msegKind = true;
    editor.title = "MSEG: " + lfoDisplayName (slot);
    editor.msegBipolar = processor.getModEngine().slots[(size_t) slot].bipolar;
    const auto plain = [this, &prefix] (const char* field) {
        return processor.getParameterState().getRawParameterValue (prefix + field)->load();
    };
    editor.msegSyncOn = plain ("_syncon") > 0.5f;
    editor.msegSyncNum = (int) std::round (plain ("_syncnum"));
    editor.msegSyncDen = (int) std::round (plain ("_syncden"));
    const float rate = plain ("_rate");
    // The rate runs exponentially from 0.05 Hz at 0 to 200 Hz at 1. A rate of 0.5 gives 0.05 *
    // sqrt (4000), about 3.16 Hz, and so a cycle of about 0.32 seconds. Values outside the range
    // are held at its ends.
    const double hz = rate < 0.0f ? 0.05 : 0.05 * std::pow (4000.0, std::min (rate, 1.0f));
    editor.msegCycleSeconds = hz > 0.000001 ? 1.0 / hz : 1.0;
    beginOpening (editor);

    VeskMsegModel model;
    if (veskParseMsegModel (atOpen, model))
        editor.loadMsegModel (model);
    else
        editor.resetMseg();

    showEditor (editor);
    // The first tick hands the shape to the slot, so a slot without one plays the default.
    editor.liveDirty = true;
    editor.startLiveUpdates();
    followEditorWindowOpen();
}

void VeskEditorContent::openRemapEditor (int slot, int target, int axis)
{
    auto& window = curveEditorWindow (popouts.remapEditor, "remapEditor");
    auto& editor = window.content;
    // An invalid slot or target still opens the window, with an empty value curve, a default time
    // setup and no playhead. The slot's colour, polarity and output are read through the clamped
    // index instead.
    const bool inRange = slot >= 0 && slot < 12 && target >= 0 && target < vesktargets::numTargets;
    const size_t shown = (size_t) juce::jlimit (0, 11, slot);
    const auto& remaps = processor.getRemaps();

    // What the routing holds now: a cancel puts it back.
    const juce::String valueAtOpen = inRange ? remaps.valueModel (slot, target) : juce::String();
    const veskremaptime::Cfg cfgAtOpen = inRange ? remaps.timeCfg (slot, target) : veskremaptime::Cfg {};
    const bool xyAxis = axis >= 0;
    // Each direction of an XY pad runs from 0 to 1, so it is never treated as bipolar.
    const bool bipolar = ! xyAxis && processor.getModEngine().slots[shown].bipolar.get();
    const auto slotName = [this] (int s) { return lfoDisplayName (s); };
    const auto targetId = inRange ? juce::String (kAllTargetsVec[(size_t) target].id) : juce::String();
    auto title = "REMAP: " + lfoDisplayName (slot);
    if (xyAxis)
        title << " SOURCE " << juce::String::charToString ((juce::juce_wchar) ('A' + juce::jlimit (0, 3, axis)));
    title << " -> " << (inRange ? vesktarget::fullName (targetId, slotName) : juce::String());

    const auto refreshPanel = [this, slot] {
        for (auto* overlay : { &mainOverlay, &drawerOverlay, &patternOverlay })
            overlay->repaint();
        // The XY cluster is laid out again only if the drawer shows the edited slot and that slot
        // is an XY source.
        const int drawn = juce::jlimit (0, 11, drawerSlot());
        if (drawn == slot && processor.getModEngine().slots[(size_t) drawn].source.get() == tarvol::SourceType::xy)
            layoutXyCluster();
    };
    editor.onApplyRemap = [this, slot, target, targetId, refreshPanel] (const veskremaptime::Edit& edit) {
        auto& undo = processor.getUndoManager();
        // The value curve and the time settings are applied in one transaction, so a single undo
        // takes both back.
        undo.beginNewTransaction ("Remap " + targetId);
        processor.applyRemapEdit (slot, target, edit.valueCurve, edit.timeCfg, &undo);
        refreshPanel();
    };
    editor.onRevert = [this, slot, target, valueAtOpen, cfgAtOpen, refreshPanel] {
        processor.applyRemapEdit (slot, target, valueAtOpen, cfgAtOpen, nullptr);
        refreshPanel();
    };
    editor.onLiveRemap = [this, slot, target] (const veskremaptime::Edit& edit) {
        processor.applyRemapEdit (slot, target, edit.valueCurve, edit.timeCfg, nullptr);
    };
    editor.getTimePhase = [this, slot, target, inRange] {
        const auto& r = processor.getRemaps();
        // A routing without a time curve reports -1, the value openRemap also stores for no
        // playhead.
        return inRange && r.timeIndex (slot, target) >= 0 ? r.timePhase (slot, target) : -1.0f;
    };
    editor.getCurrentValue = [this, shown, axis] {
        if (axis < 0)
            return processor.modDisplay().output[shown].get();
        // The pad where modulation has moved it.
        const float x = processor.xyPadShown ((int) shown, false);
        const float y = processor.xyPadShown ((int) shown, true);
        // Each axis covers one half of the pad, measured from the centre: x = 0.9 gives 0.8 on
        // axis 1 and 0 on axis 3, and the centre gives 0 on all four.
        switch (axis)
        {
            case 0: return 2.0f * std::max (0.0f, 0.5f - y);
            case 1: return 2.0f * std::max (0.0f, x - 0.5f);
            case 2: return 2.0f * std::max (0.0f, y - 0.5f);
            default: return 2.0f * std::max (0.0f, 0.5f - x);
        }
    };
    editor.timeSourceName = slotName;
    editor.timeSourceAvailable = [this] (int s) {
        return processor.getModEngine().slots[(size_t) juce::jlimit (0, 11, s)].active.get();
    };
    editor.timeRemapPoolFull = [this] { return ! processor.getRemaps().hasFreeTimeCurve(); };
    editor.ownSlot = slot;
    installCurveEditorServices (editor);

    openPopout (window);

    // openRemap sets remapKind and does its own reset, so beginOpening is not called. The other
    // flags must be cleared before it, since it does not touch them.
    editor.responseKind = editor.msegKind = editor.eqKind = false;
    editor.openRemap (valueAtOpen, bipolar, title, slotColour[shown], cfgAtOpen);
    followEditorWindowOpen();
}

void VeskEditorContent::openDrawEditor (int engine, int shapeIndex)
{
    // Each engine has two drawn cycles: engine 1 with shapeIndex 2 gives 2 * 1 + 1 = 3. A larger
    // result is held at 3.
    const int index = juce::jlimit (0, 3, 2 * engine + (shapeIndex > 0 ? 1 : 0));
    auto& window = curveEditorWindow (popouts.drawEditor, "drawEditor");
    auto& editor = window.content;
    drawEditorEngine = engine;
    drawEditorShape = shapeIndex;

    editor.getCurrentTable = [this, index] { return processor.drawnCycles[(size_t) index].data(); };
    // Apply and live share one callback, as both write the same cycle.
    editor.onApplyTable = editor.onLiveTable = [this, index] (const float* samples) {
        processor.setDrawnCycle (index, samples);
    };
    editor.getModelText = [this, index] { return processor.drawnCycleModels[(size_t) index]; };
    editor.onApplyModelText = [this, index] (const juce::String& text) {
        processor.drawnCycleModels[(size_t) index] = text;
    };
    installCurveEditorServices (editor);

    openPopout (window);

    editor.accent = engine == 0 ? vkAcid : vkViolet;
    editor.remapKind = editor.responseKind = editor.msegKind = editor.eqKind = false;
    editor.title = "DRAW WAVE";
    beginOpening (editor);

    // The cycle of the opening, kept for a cancel.
    editor.cycle.assign (VeskDrawEditor::cycleLength, 0.0f);
    bool drawn = false;
    if (const float* table = editor.getCurrentTable())
    {
        std::copy (table, table + VeskDrawEditor::cycleLength, editor.cycle.begin());
        // A table whose samples are all within 0.000001 of zero counts as not drawn.
        for (float v : editor.cycle)
            drawn = drawn || std::abs (v) > 0.000001f;
    }
    if (drawn)
    {
        const int n = (int) editor.penCurve.size();
        for (int j = 0; j < n; ++j)
        {
            // Picks the nearest of the 2048 samples, so the first and last points match the ends
            // of the cycle. penCurve has at least two points after beginOpening, which keeps n - 1
            // above zero.
            const int at = juce::jlimit (0, 2047, (int) std::round ((double) j / (n - 1) * 2047.0));
            editor.penCurve[(size_t) j] = juce::jlimit (-1.0f, 1.0f, editor.cycle[(size_t) at]);
        }
    }

    // A stored model that loads wins over the samples. Without one, a drawn cycle opens in pen
    // mode, and a silent one as a flat line with two nodes.
    const auto stored = editor.getModelText();
    if (stored.isNotEmpty() && editor.deserializeModel (stored))
    {
        if (editor.mode == VeskDrawEditor::nodesMode)
            editor.rasterize();
    }
    else if (drawn)
    {
        editor.mode = VeskDrawEditor::penMode;
    }
    else
    {
        editor.mode = VeskDrawEditor::nodesMode;
        editor.nodes = { { 0.0f, 0.0f }, { 1.0f, 0.0f } };
        editor.bends = { 0.0f };
        editor.segTypes = { 0 };
        std::fill (editor.penCurve.begin(), editor.penCurve.end(), 0.0f);
        editor.rasterize();
    }

    showEditor (editor);
    // No live cycle goes out before the first edit.
    editor.liveDirty = false;
    if (editor.livePreview)
        editor.startLiveUpdates();
    followEditorWindowOpen();
}

void VeskEditorContent::openEqEditor()
{
    auto& window = curveEditorWindow (popouts.eqEditor, "eqEditor");
    auto& editor = window.content;
    const auto atOpen = processor.eqModelText;

    editor.onApplyText = [this] (const juce::String& text, bool) {
        auto& undo = processor.getUndoManager();
        undo.beginNewTransaction ("Edit EQ");
        processor.setPostEqModel (text, &undo);
        refreshPostEqSidePanel();
    };
    editor.onRevert = [this, atOpen] {
        processor.setPostEqModel (atOpen, nullptr);
        refreshPostEqSidePanel();
    };
    editor.onLiveText = [this] (const juce::String& text) {
        processor.setPostEqModel (text, nullptr);
        refreshPostEqSidePanel();
    };
    editor.renderEqResponse = [this] (const veskpost::VeskEqModel& model, const float* frequencies, float* out, int count) {
        const double rate = processor.getSampleRate();
        // While the processor reports no sample rate, the response is drawn for 48000 Hz.
        veskpost::EqModule::renderResponseDbFor (model, rate > 0.0 ? rate : 48000.0, frequencies, out, count);
    };
    editor.fillEqAnalyzer = [this] (const float* frequencies, float* out, int count, bool afterEq) {
        const auto& display = postEqDisplay;
        // Returns false when there is no spectrum to show. A valid spectrum with no points asked
        // for returns true and writes nothing.
        if (! display.spectrumValid || count <= 0)
            return display.spectrumValid;
        const auto& spectrum = afterEq ? display.spectrumOut : display.spectrumIn;
        for (int k = 0; k < count; ++k)
        {
            if (display.sampleRate <= 0.0)
            {
                out[k] = -24.0f;
                continue;
            }
            // Turns a frequency into a fractional bin: 1000 Hz at a rate of 48000 Hz gives 42.67,
            // two thirds of the way from bin 42 to 43.
            const double e = frequencies[k] * 2048.0 / display.sampleRate;
            const int i = std::max (0, (int) e);
            // Both indices stop at 1023, the last bin. For 24000 Hz at a rate of 48000 Hz, lo and
            // hi are both 1023, their difference is zero, and the last bin is returned.
            const int lo = std::min (i, 1023), hi = std::min (i, 1022) + 1;
            out[k] = spectrum[(size_t) lo] + (spectrum[(size_t) hi] - spectrum[(size_t) lo]) * (float) (e - lo);
        }
        return true;
    };
    installCurveEditorServices (editor);
    editor.getPresetsFolder = [this] {
        auto folder = presetsDir().getChildFile ("EQ");
        folder.createDirectory();
        return folder;
    };
    // This replaces the handler from curveEditorWindow, so it has to call followEditorWindowOpen
    // itself. The editor can be held by reference because it is part of the window that owns the
    // handler.
    window.onClosed = [this, &editor] {
        // The band selected in the editor becomes the inline display's.
        auto& display = postEqDisplay;
        const auto first = std::find_if (editor.nodes.begin(), editor.nodes.end(), [] (const auto& n) { return n.selected; });
        if (first != editor.nodes.end())
        {
            const int count = (int) display.model.nodes.size();
            // The editor may hold more nodes than the display's model: index 5 with 4 nodes there
            // selects 3. With nothing selected in the editor, the display keeps its choice.
            const int chosen = count == 0 ? -1 : std::min ((int) std::distance (editor.nodes.begin(), first), count - 1);
            if (chosen != display.selectedNode)
            {
                display.selectedNode = chosen;
                if (display.onNodesChanged)
                    display.onNodesChanged();
                display.repaint();
            }
        }
        followEditorWindowOpen();
    };
    editor.eqLiveOffset = postEqDisplay.liveOffsetOf;
    editor.eqOctaveGrid = postEqDisplay.gridOctave;
    editor.repaint();

    openPopout (window);

    editor.accent = kFxAccent[2];
    editor.title = "EQ";
    editor.remapKind = editor.responseKind = editor.msegKind = false;
    editor.eqKind = true;
    beginOpening (editor);
    editor.dragKind = 0;
    editor.dragIndex = -1;
    editor.rubberActive = false;
    veskpost::VeskEqModel model;
    veskpost::veskParseEqModel (atOpen, model);
    editor.loadEqModel (model);
    editor.deselectAllNodes();
    editor.updateLiveEq();
    showEditor (editor);
    // Nothing is marked as changed, so opening the window does not count as an edit.
    editor.liveDirty = false;
    editor.startLiveUpdates();
    followEditorWindowOpen();
}

void VeskEditorContent::openResponseEditor (const juce::String& id)
{
    // Only parameters of this type take a response curve here, so other ids open nothing.
    auto* param = dynamic_cast<veskcurve::Param*> (processor.getParameterState().getParameter (id));
    if (param == nullptr)
        return;
    // A window still open for another knob is closed while its callbacks still name that knob,
    // before they are replaced below.
    if (veskPopoutShowing (popouts.responseEditor))
        popouts.responseEditor->forceClose();
    auto& window = curveEditorWindow (popouts.responseEditor, "responseEditor");
    auto& editor = window.content;

    juce::String stored;
    bool storedThrough = false;
    const auto& bank = processor.getCurveBank();
    // A parameter without an entry in the bank has no curve yet, and its empty text leads to the
    // diagonal further down.
    if (const auto found = bank.curvedIds().find (id); found != bank.curvedIds().end())
    {
        stored = bank.slot (found->second).nodeText;
        storedThrough = bank.slot (found->second).throughCurve;
    }
    juce::Colour colour = vkAcid;
    if (auto* knob = findMidiKnob (id); knob != nullptr && knob->getProperties().contains ("accentColour"))
        colour = juce::Colour ((juce::uint32) (juce::int64) knob->getProperties()["accentColour"]);
    const bool available = modThroughAvailable (id);
    // Evaluated each time a curve is sent, so it follows the toggle while the window is open.
    const auto through = [&editor, available] { return available && editor.modThroughCurveButton.getToggleState(); };

    editor.onApplyText = [this, id, through] (const juce::String& text, bool) {
        processor.getUndoManager().beginNewTransaction ("Response curve " + id);
        processor.setParamCurveUndoable (id, text, through());
    };
    editor.onRevert = [this, id, stored, storedThrough] { processor.setParamCurveHeard (id, stored, storedThrough); };
    editor.onLiveText = [this, id, through] (const juce::String& text) { processor.setParamCurveHeard (id, text, through()); };
    editor.getCurrentValue = [this, id] {
        auto* p = processor.getParameterState().getParameter (id);
        return p != nullptr ? p->getValue() : 0.0f;
    };
    editor.valueText = [param] (float x) { return param->getText (std::clamp (x, 0.0f, 1.0f), 1024); };
    installCurveEditorServices (editor);
    window.onClosed = [this] { followEditorWindowOpen(); };

    openPopout (window);

    // A response curve is a remap with responseKind on top, which makes setRemapView do nothing.
    // remapTimeView is cleared because an earlier state could otherwise leave the time view on.
    editor.remapKind = editor.responseKind = true;
    editor.msegKind = editor.eqKind = false;
    editor.remapTimeView = false;
    editor.accent = colour;
    editor.title = "RESPONSE CURVE: " + midiParamLabel (id);
    beginOpening (editor);
    if (stored.isEmpty() || ! editor.deserializeModel (stored))
        editor.loadIdentityDiagonal();
    editor.mode = VeskDrawEditor::nodesMode;
    editor.rasterize();
    // A stored ON is shown as OFF when the option is not offered for this knob.
    editor.modThroughCurveButton.setToggleState (storedThrough && available, juce::dontSendNotification);
    editor.modThroughCurveButton.setEnabled (available);
    editor.modThroughCurveButton.setTooltip (
        available ? "ON: modulation moves the knob along this curve. OFF: modulation is added on top of the curved value."
                  : "MOD THROUGH CURVE is not available for this knob: its modulation is always added on top of the curved value.");
    showEditor (editor);
    editor.liveDirty = true;
    editor.startLiveUpdates();
    followEditorWindowOpen();
}

