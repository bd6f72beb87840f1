#include "processor/params/CurveParam.h"
#include "processor/params/ModTargets.h"
#include "ui/common/HouseColours.h"
#include "ui/editor/VeskEditorContent.h"

#include <algorithm>
#include <cmath>

// Response curves on knobs: the curve editor opened for one parameter and
// wired to the processor's curve bank, the reset, and the knob texts that
// show and take the curved value.

namespace
{
veskcurve::Param* curvedParam (VeskAudioProcessor& processor, const juce::String& id)
{
    return dynamic_cast<veskcurve::Param*> (processor.getParameterState().getParameter (id));
}

/** The parameter's table, or null when it carries no curve. */
const std::array<float, veskcurve::Bank::curvePoints>* curveTable (VeskAudioProcessor& processor, const juce::String& id)
{
    const auto& bank = processor.getCurveBank();
    const auto found = bank.curvedIds().find (id);
    return found == bank.curvedIds().end() ? nullptr : &bank.slot (found->second).table;
}

bool modThroughAvailable (const juce::String& id)
{
    if (id == "pitch" || id == "gain" || id == "pan" || id == "pan_b")
        return false;
    return std::any_of (kAllTargetsVec.begin(), kAllTargetsVec.end(), [&id] (const TgtDef& t) { return id == t.id; });
}

/** The knob position whose curved value is y, nearest to the present position x0. */
float positionForCurved (const std::array<float, veskcurve::Bank::curvePoints>& t, float y, float x0)
{
    constexpr int last = veskcurve::Bank::curvePoints - 1;
    float best = -1.0f, bestDistance = 1.0e30f;
    for (int k = 0; k < last; ++k)
    {
        const float lo = std::min (t[(size_t) k], t[(size_t) k + 1]), hi = std::max (t[(size_t) k], t[(size_t) k + 1]);
        if (y < lo - 0.000001f || y > hi + 0.000001f)
            continue;
        const float step = t[(size_t) k + 1] - t[(size_t) k];
        float candidate = std::abs (step) < 1.0e-9f ? x0 : (float) k / (float) last + (y - t[(size_t) k]) / step / (float) last;
        candidate = std::clamp (candidate, (float) k / (float) last, (float) (k + 1) / (float) last);
        if (std::abs (candidate - x0) < bestDistance)
        {
            bestDistance = std::abs (candidate - x0);
            best = candidate;
        }
    }
    if (best >= 0.0f)
        return best;
    float nearest = 1.0e30f;
    for (const float v : t)
        nearest = std::min (nearest, std::abs (v - y));
    for (int l = 0; l <= last; ++l)
        if (std::abs (t[(size_t) l] - y) <= nearest + 1.0e-7f && std::abs ((float) l / (float) last - x0) < bestDistance)
        {
            bestDistance = std::abs ((float) l / (float) last - x0);
            best = (float) l / (float) last;
        }
    return std::clamp (best, 0.0f, 1.0f);
}
} // namespace

void VeskEditorContent::openResponseEditor (const juce::String& id)
{
    auto* param = curvedParam (processor, id);
    if (param == nullptr)
        return;
    if (veskPopoutShowing (popouts.responseEditor))
        popouts.responseEditor->forceClose();
    auto& window = curveEditorWindow (popouts.responseEditor, "responseEditor");
    auto& editor = window.content;

    juce::String stored;
    bool storedThrough = false;
    const auto& bank = processor.getCurveBank();
    if (const auto found = bank.curvedIds().find (id); found != bank.curvedIds().end())
    {
        stored = bank.slot (found->second).nodeText;
        storedThrough = bank.slot (found->second).throughCurve;
    }
    juce::Colour colour = vkAcid;
    if (auto* knob = findMidiKnob (id); knob != nullptr && knob->getProperties().contains ("accentColour"))
        colour = juce::Colour ((juce::uint32) (juce::int64) knob->getProperties()["accentColour"]);
    const bool available = modThroughAvailable (id);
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

    editor.remapKind = editor.responseKind = true;
    editor.msegKind = editor.eqKind = false;
    editor.remapTimeView = false;
    editor.accent = colour;
    editor.title = "RESPONSE CURVE: " + midiParamLabel (id);
    editor.applyRemapVisibility();
    editor.undoStack.clear();
    editor.redoStack.clear();
    editor.committed = false;
    editor.valueMarker = -1.0f;
    editor.mode = VeskDrawEditor::nodesMode;
    editor.penCurve.assign ((size_t) std::max (2, editor.curveWidth), 0.0f);
    if (stored.isEmpty() || ! editor.deserializeModel (stored))
    {
        editor.nodes = { { 0.0f, 0.0f }, { 1.0f, 1.0f } };
        editor.bends = { 0.0f };
        editor.segTypes = { 1 };
    }
    editor.mode = VeskDrawEditor::nodesMode;
    editor.rasterize();
    editor.modThroughCurveButton.setToggleState (storedThrough && available, juce::dontSendNotification);
    editor.modThroughCurveButton.setEnabled (available);
    editor.modThroughCurveButton.setTooltip (
        available ? "ON: modulation moves the knob along this curve. OFF: modulation is added on top of the curved value."
                  : "MOD THROUGH CURVE is not available for this knob: its modulation is always added on top of the curved value.");
    editor.resized();
    editor.setVisible (true);
    if (editor.isShowing())
        editor.grabKeyboardFocus();
    editor.syncButtons();
    editor.repaint();
    editor.liveDirty = true;
    editor.startLiveUpdates();
    followEditorWindowOpen();
}

void VeskEditorContent::resetResponseCurve (const juce::String& id)
{
    processor.getUndoManager().beginNewTransaction ("Reset response curve " + id);
    processor.setParamCurveUndoable (id, {}, false);
}

void VeskEditorContent::wrapKnobTextForCurve (juce::Slider& slider, bool wrapTextToValue)
{
    const auto id = slider.getProperties()["midiParam"].toString();
    if (id.isEmpty() || curvedParam (processor, id) == nullptr)
        return;
    if (auto previous = slider.textFromValueFunction)
        slider.textFromValueFunction = [this, id, previous] (double v) {
            auto* param = curvedParam (processor, id);
            const auto* t = param != nullptr ? curveTable (processor, id) : nullptr;
            if (t == nullptr)
                return previous (v);
            const auto& range = param->getNormalisableRange();
            const float x = std::clamp (range.convertTo0to1 ((float) v), 0.0f, 1.0f);
            const float c = x * (float) (veskcurve::Bank::curvePoints - 1);
            const int i = std::min ((int) c, veskcurve::Bank::curvePoints - 2);
            const float y = (*t)[(size_t) i] + ((*t)[(size_t) i + 1] - (*t)[(size_t) i]) * (c - (float) i);
            return previous ((double) range.convertFrom0to1 (y));
        };
    if (auto previous = slider.valueFromTextFunction; wrapTextToValue && previous)
        slider.valueFromTextFunction = [this, id, previous] (const juce::String& text) {
            const double v = previous (text);
            auto* param = curvedParam (processor, id);
            const auto* t = param != nullptr ? curveTable (processor, id) : nullptr;
            if (t == nullptr)
                return v;
            const auto& range = param->getNormalisableRange();
            const float y = std::clamp (range.convertTo0to1 ((float) v), 0.0f, 1.0f);
            const float x0 = std::clamp (range.convertTo0to1 (param->get()), 0.0f, 1.0f);
            return (double) range.convertFrom0to1 (positionForCurved (*t, y, x0));
        };
}

juce::String VeskEditorContent::curveHelpSuffix (const juce::Component* component) const
{
    for (auto* c = component; c != nullptr && c != this; c = c->getParentComponent())
        if (const auto id = c->getProperties()["midiParam"].toString(); id.isNotEmpty())
            return processor.getCurveBank().curvedIds().count (id) > 0
                       ? " RESPONSE CURVE: custom (your curve reshapes the knob position; right-click > EDIT or RESET RESPONSE CURVE)."
                       : juce::String();
    return {};
}
