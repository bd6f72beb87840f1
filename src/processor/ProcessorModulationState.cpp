/*
 * Moves two kinds of curve between the state tree and the objects that hold them: response curves
 * live in curveBank, MSEG models in modEngine.msegs. Both are saved as node text, and the sample
 * tables of the response curves are rendered again from that text. Loading a response curve
 * compares it with what the bank holds and touches just the differences, while loading MSEGs
 * clears each slot and sets it anew. setParamCurve is the editing path: it checks the text, stores
 * the curve in the bank and then writes the bank to the tree.
 */
#include "engine/modulation/CurveText.h"
#include "processor/PluginProcessor.h"
#include "processor/params/CurveParam.h"
#include "state/TreeValues.h"

#include <map>

// The modulation engine's part of the patch: the response curves of the
// parameters ("paramCurves") and the MSEG shapes ("modMsegs").

namespace
{
const juce::Identifier paramCurvesId ("paramCurves"), msegsId ("modMsegs");
} // namespace

void VeskAudioProcessor::loadParamCurvesFromState()
{
    // id -> (text, MOD THROUGH CURVE), a later row for an id replacing an earlier one.
    std::map<juce::String, std::pair<juce::String, bool>> wanted;
    for (const auto& row : parameterState.state.getChildWithName (paramCurvesId))
    {
        const auto id = veskstate::textOr (row, "id");
        const auto text = veskstate::textOr (row, "m");
        // A row without an id or text adds nothing. If no other row names that id, its held curve
        // is dropped below.
        if (id.isNotEmpty() && text.isNotEmpty())
            wanted[id] = { text, veskstate::intOr (row, "t", 0) != 0 };
    }

    // The ids are collected first so that clear does not run while curvedIds is being walked.
    std::vector<juce::String> drop;
    for (const auto& [id, slot] : curveBank.curvedIds())
        if (wanted.find (id) == wanted.end())
            drop.push_back (id);
    for (const auto& id : drop)
        curveBank.clear (id);

    // A curve whose text and switch already match keeps its table: a reload of
    // an unchanged patch renders nothing.
    for (const auto& [id, curve] : wanted)
    {
        const auto& [text, through] = curve;
        const auto held = curveBank.curvedIds().find (id);
        if (held != curveBank.curvedIds().end())
        {
            const auto& slot = curveBank.slot (held->second);
            if (slot.nodeText == text && slot.throughCurve == through)
                continue;
        }
        // The table starts as zeros. It goes to the bank along with the text even when rasterizing
        // fails, with ok telling the two cases apart.
        std::array<float, veskcurve::Bank::curvePoints> table {};
        const bool ok = veskRasterizeNodeModel (text, table.data(), (int) table.size());
        curveBank.set (id, table.data(), text, ok, through);
    }
}

void VeskAudioProcessor::writeParamCurvesToTree (juce::ValueTree tree, juce::UndoManager* undo) const
{
    auto rows = tree.getChildWithName (paramCurvesId);
    // Without curves the whole node is taken out, so the tree holds no empty "paramCurves" child.
    if (curveBank.curvedIds().empty())
    {
        if (rows.isValid())
            tree.removeChild (rows, undo);
        return;
    }

    rows = veskstate::emptiedChild (tree, paramCurvesId, undo);
    for (const auto& [id, index] : curveBank.curvedIds())
    {
        const auto& slot = curveBank.slot (index);
        juce::ValueTree row ("r");
        // The row is not yet part of the tree, so its properties need no undo record; appending it
        // below is the recorded change.
        row.setProperty ("id", id, nullptr);
        row.setProperty ("m", slot.nodeText, nullptr);
        // The switch is stored just when it is on, as the loader reads a missing "t" as 0.
        if (slot.throughCurve)
            row.setProperty ("t", 1, nullptr);
        rows.appendChild (row, undo);
    }
}

void VeskAudioProcessor::loadMsegsFromState()
{
    // Every slot is emptied first, because the writer leaves out slots without text and a missing
    // row therefore means an empty model.
    for (int s = 0; s < tarvol::VeskModEngine::numSlots; ++s)
        setMsegModel (s, {});

    for (const auto& row : parameterState.state.getChildWithName (msegsId))
    {
        const int slot = veskstate::intOr (row, "lfo", -1);
        const auto text = veskstate::textOr (row, "model");
        // Slot numbers are stored from 0. A row without one reads as -1 and is skipped, and of two
        // rows for the same slot the later one wins.
        if (slot >= 0 && slot < tarvol::VeskModEngine::numSlots && text.isNotEmpty())
            setMsegModel (slot, text);
    }
}

void VeskAudioProcessor::writeMsegsToTree (juce::ValueTree tree, juce::UndoManager* undo) const
{
    auto rows = veskstate::emptiedChild (tree, msegsId, undo);
    for (int s = 0; s < tarvol::VeskModEngine::numSlots; ++s)
    {
        const auto& text = modEngine.msegs[(size_t) s].text;
        if (text.isEmpty())
            continue;
        juce::ValueTree row ("m");
        row.setProperty ("lfo", s, undo);
        row.setProperty ("model", text, undo);
        rows.appendChild (row, undo);
    }
}

juce::Result VeskAudioProcessor::setParamCurve (const juce::String& id, const juce::String& text, bool throughCurve,
                                                juce::UndoManager* undo)
{
    // Empty text skips the parser and passes a zero table with a false flag to the bank.
    std::array<float, veskcurve::Bank::curvePoints> table {};
    if (text.isNotEmpty())
    {
        VeskMsegModel model;
        juce::String error;
        // Parsing comes before any change, so text that is refused leaves both the bank and the
        // tree as they were.
        if (! veskcurvetext::parse (text, false, model, error))
            return juce::Result::fail (error);
        veskRasterizeNodeModel (text, table.data(), (int) table.size());
    }

    if (! curveBank.set (id, table.data(), text, text.isNotEmpty(), throughCurve))
        return juce::Result::fail ("The response curve of " + id + " could not be stored.");

    // Reached after the bank has accepted the curve. It rewrites the rows of all held curves, not
    // just this one.
    writeParamCurvesToTree (parameterState.state, undo);
    return juce::Result::ok();
}
