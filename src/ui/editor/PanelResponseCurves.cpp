/*
 * Connects knobs to the response curves of their parameters. Text conversion reads the curve from
 * the parameter on each call, so a wrapped knob follows later edits and resets without being
 * wrapped again. followCurveMarkers runs from the poll and compares the curve bank with the
 * signatures kept from the last change, then updates the marks of the knobs that differ.
 */
#include "processor/params/CurveParam.h"
#include "ui/common/VeskPopupClickSlider.h"
#include "ui/editor/VeskEditorContent.h"

#include <algorithm>
#include <cmath>
#include <functional>

// Response curves on knobs: the curve editor opened for one parameter and
// wired to the processor's curve bank, the reset, and the knob texts that
// show and take the curved value, and the mark of a curved knob.

namespace
{
// Null when the id is unknown or the parameter is not of the curve type; callers have to test for
// it.
veskcurve::Param* curvedParam (VeskAudioProcessor& processor, const juce::String& id)
{
    return dynamic_cast<veskcurve::Param*> (processor.getParameterState().getParameter (id));
}

} // namespace

void VeskEditorContent::resetResponseCurve (const juce::String& id)
{
    // A transaction of its own makes the reset a separate undo step.
    processor.getUndoManager().beginNewTransaction ("Reset response curve " + id);
    processor.setParamCurveUndoable (id, {}, false);
}

// Each wrapper keeps the function it replaces and calls it for the formatting or parsing. Wrapping
// the same functions twice would therefore apply the curve twice.
void VeskEditorContent::wrapKnobTextForCurve (juce::Slider& slider, bool wrapTextToValue)
{
    const auto id = slider.getProperties()["midiParam"].toString();
    if (id.isEmpty() || curvedParam (processor, id) == nullptr)
        return;
    if (auto previous = slider.textFromValueFunction)
        slider.textFromValueFunction = [this, id, previous] (double v) {
            auto* param = curvedParam (processor, id);
            const float* t = param != nullptr ? param->curve.load() : nullptr;
            if (t == nullptr)
                return previous (v);
            const auto& range = param->getNormalisableRange();
            const float x = std::clamp (range.convertTo0to1 ((float) v), 0.0f, 1.0f);
            const float c = x * (float) (veskcurve::Param::curvePoints - 1);
            // The cap keeps t[i + 1] inside the table at full travel. With 5 points, x = 0.6 gives
            // c = 2.4 and a value 40% of the way from t[2] to t[3]; x = 1 gives i = 3 and exactly
            // t[4].
            const int i = std::min ((int) c, veskcurve::Param::curvePoints - 2);
            return previous ((double) range.convertFrom0to1 (t[i] + (t[i + 1] - t[i]) * (c - (float) i)));
        };
    if (auto previous = slider.valueFromTextFunction; wrapTextToValue && previous)
        slider.valueFromTextFunction = [this, id, previous] (const juce::String& text) {
            const double v = previous (text);
            auto* param = curvedParam (processor, id);
            const float* t = param != nullptr ? param->curve.load() : nullptr;
            if (t == nullptr)
                return v;
            const auto& range = param->getNormalisableRange();
            // The typed number is a curved result, so the curve is run backwards to find the knob
            // position that produces it.
            const float y = std::clamp (range.convertTo0to1 ((float) v), 0.0f, 1.0f);
            const float x0 = std::clamp (range.convertTo0to1 (param->get()), 0.0f, 1.0f);
            // Among the positions that give y, the one nearest the knob's present one.
            return (double) range.convertFrom0to1 (std::clamp (veskcurve::Param::invertCurve (t, y, x0), 0.0f, 1.0f));
        };
}

// Climbs from the component towards the panel, so a child inside a knob finds the knob's id. The
// first id found decides, even when its parameter has no curve.
juce::String VeskEditorContent::curveHelpSuffix (const juce::Component* component) const
{
    for (auto* c = component; c != nullptr && c != this; c = c->getParentComponent())
        if (const auto id = c->getProperties()["midiParam"].toString(); id.isNotEmpty())
            return processor.getCurveBank().curvedIds().count (id) > 0
                       ? " RESPONSE CURVE: custom (your curve reshapes the knob position; right-click > EDIT or RESET RESPONSE CURVE)."
                       : juce::String();
    return {};
}

void VeskEditorContent::followCurveMarkers()
{
    const auto& bank = processor.getCurveBank();
    if (bank.generation() == curveBankVersionSeen)
        return;
    curveBankVersionSeen = bank.generation();

    std::map<juce::String, juce::String> now;
    // The through flag is part of the signature, so switching it counts as a change even when the
    // nodes stay the same.
    for (const auto& [id, index] : bank.curvedIds())
        now[id] = bank.slot (index).nodeText + (bank.slot (index).throughCurve ? "|T" : "");
    juce::StringArray changed;
    for (const auto& [id, signature] : now)
        if (const auto seen = curveSignatures.find (id); seen == curveSignatures.end() || seen->second != signature)
            changed.add (id);
    // Curves that have been removed appear only in the old map; without this pass their knobs
    // would keep the mark.
    for (const auto& entry : curveSignatures)
        if (now.count (entry.first) == 0)
            changed.add (entry.first);
    curveSignatures = std::move (now);
    if (changed.isEmpty())
        return;

    // Hidden knobs too: a collapsed section shows the right mark when it opens.
    std::function<void (juce::Component&)> walk = [&] (juce::Component& parent) {
        for (auto* child : parent.getChildren())
        {
            if (auto* knob = dynamic_cast<juce::Slider*> (child))
                if (const auto id = veskknob::midiParamOf (*knob); id.isNotEmpty() && changed.contains (id))
                    veskknob::markResponseCurve (*knob, bank.curvedIds().count (id) > 0);
            walk (*child);
        }
    };
    walk (*this);
    for (auto* graph : { &filterPanels[0].envDisplay, &filterPanels[1].envDisplay, &ampEnvDisplay })
        graph->repaint();
    modDisplay.repaint();
}
