/*
 * Walks the target table for one MOD slot and returns a grid for each target the slot is routed
 * to, in table order. The kind of grid is chosen from the target's index or id first, and from its
 * parameter type only if neither matched. Each grid is built from the route (scaled depth,
 * polarity, flip) and the target's present value, then gets its title and a note about anything
 * that limits what the rows can promise.
 */
#include "engine/post/EqModel.h"
#include "processor/PluginProcessor.h"
#include "processor/params/DisplayNames.h"
#include "processor/params/ModTargets.h"

#include <cmath>

// Which value grid each target of a MOD slot offers its sequencer lanes, fed
// with what the processor knows of the target. Message thread, read-only.

namespace
{
using namespace veskseq;

const char* const kNotes[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
const char* const kSyncMultLabels[7] = { "x1/8", "x1/4", "x1/2", "x1", "x2", "x4", "x8" };
const juce::String noRowsNote = "NO VALUE ROWS FOR THIS TARGET";

// These constants are positions in the target table, the same index that reads kAllTargetsVec, so
// they have to be changed together with its order.
constexpr int fxSatOn = 506, fxSmearOn = 511, f2On = 512, fxRezOn = 564;
constexpr int playSlotTarget = 498, playMuteTarget = 499;
constexpr int firstSlotSyncMult = 514, lastSlotSyncMult = 525, playSyncMult = 526;
constexpr int firstFxSyncMult = 561, lastFxSyncMult = 563;
constexpr int firstEqTarget = 440, lastEqTarget = 463, firstPadTarget = 404, lastPadTarget = 427;

/** The labels of a sync-multiplier set and the index of "x1" among them. */
TargetGrid syncMultGrid (const Route& route, int set)
{
    // Set 1 starts at label 2 and takes three: x1/2, x1, x2. Set 2 takes all seven. Any other
    // value takes five, from x1/4 to x4.
    const int first = set == 1 ? 2 : set == 2 ? 0 : 1;
    const int count = set == 1 ? 3 : set == 2 ? 7 : 5;
    juce::StringArray labels;
    for (int i = 0; i < count; ++i)
        labels.add (kSyncMultLabels[first + i]);
    // "x1" is entry 3 of the full list, so its place in the subset is 3 minus the first label: 1
    // for set 1, 3 for set 2, otherwise 2.
    return choiceGrid (route, 3 - first, 0, count, labels);
}

// Stands in for a grid where no rows can be offered; the note tells the user why.
TargetGrid noteOnly (const juce::String& note)
{
    TargetGrid g;
    g.kind = None;
    g.note = note;
    return g;
}

// Turns a knob position from 0 to 1 into text; field 1 is gain, 2 is Q and anything else
// frequency.
juce::String eqText (int field, double v)
{
    v = juce::jlimit (0.0, 1.0, v);
    if (field == 1)
    {
        const double db = veskpost::veskEqGainKnobRange().convertFrom0to1 (v);
        // Only positive gains need a sign added, as negative numbers bring their own and zero
        // shows none.
        return (db > 0.0 ? "+" : "") + juce::String (db, 1) + " dB";
    }
    if (field == 2)
        return juce::String (veskpost::veskEqQKnobRange().convertFrom0to1 (v), 2);
    const double hz = veskpost::veskEqFreqKnobRange().convertFrom0to1 (v);
    // The rounded value is tested, so 999.4 reads "999 Hz" while 999.6 goes on to read "1 kHz" and
    // "1000 Hz" never appears.
    if (std::round (hz) <= 999.0)
        return juce::String ((int) std::round (hz)) + " Hz";
    auto k = juce::String (hz / 1000.0, 2);
    // Zeros go first and the point second, so trimming stops at the point: "12.50" becomes "12.5",
    // and "10.00" becomes "10", not "1".
    k = k.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return k + " kHz";
}
} // namespace

// An out-of-range or inactive slot gives an empty list. maxRows reaches only the continuous grids;
// choice lists are not cut to it.
std::vector<veskseq::TargetGrid> VeskAudioProcessor::sequenceTargetGrids (int slot, int maxRows) const
{
    std::vector<TargetGrid> grids;
    if (slot < 0 || slot >= tarvol::VeskModEngine::numSlots || ! modEngine.slots[(size_t) slot].active)
        return grids;

    const auto& c = modEngine.slots[(size_t) slot];
    // Parameter names count slots from 1, so slot 0 reads "lfo1_depth".
    const double slotDepth = effLoad ("lfo" + juce::String (slot + 1) + "_depth");
    const bool filter2Active = mirrors.filter2Active.load (std::memory_order_relaxed);
    const auto& state = parameterState.state;
    const auto slotName = [&state] (int k) { return state.getProperty ("lfo" + juce::String (k + 1) + "Name").toString(); };

    for (int t = 0; t < numTargets; ++t)
    {
        // Depths lie in one flat array, with numTargets entries for each slot in turn.
        const auto i = (size_t) (slot * numTargets + t);
        // An unavailable target is treated as having no depth and drops out at the next test,
        // whatever depth is stored for it.
        const float rd = vesktargets::isModTargetAvailable (t, filter2Active) ? (float) modEngine.depth[i] : 0.0f;
        if (std::abs (rd) < 1.0e-6f)
            continue;
        // The two depths multiply: a routing at 0.5 in a slot at 0.5 reaches the grid as 0.25. The
        // skip above looks at the routing alone, so a slot depth of zero still yields grids.
        const Route route { rd * slotDepth, (bool) c.bipolar, (bool) c.flip };
        const juce::String id = kAllTargetsVec[(size_t) t].id;
        auto* param = parameterState.getParameter (id);
        juce::String stateText;
        TargetGrid g;

        // The first matching branch wins, so the special targets must stay ahead of the general
        // parameter types at the end.
        if ((t >= fxSatOn && t <= fxSmearOn) || t == fxRezOn)
        {
            g = onOffGrid (route, "ON", "OFF");
            // Targets 506 to 511 map to bypass entries 0 to 5, and fxRezOn, which lies apart from
            // them, to entry 6.
            if (fxRack.bypass[(size_t) (t == fxRezOn ? 6 : t - fxSatOn)])
                stateText = "THE SLOT BUTTON IS OFF, SO IT STAYS CLOSED WHATEVER THE CELL SAYS. ";
        }
        else if (t == f2On)
        {
            g = onOffGrid (route, "ON", "OFF");
            if (mirrors.filter2Bypass.load (std::memory_order_relaxed))
                stateText = "FILTER 2 IS BYPASSED, SO IT STAYS CLOSED WHATEVER THE CELL SAYS. ";
        }
        else if (t == playMuteTarget)
            g = onOffGrid (route, "PLAY", "MUTE");
        else if (t == playSlotTarget)
        {
            std::vector<SlotInfo> used;
            // With an octave of 0 or more the slots are labelled by note, otherwise by number: k =
            // 1 shows "C#" or "2".
            const int octave = (int) effLoad ("play_triggeroctave");
            // Unused slots are left out, but each entry keeps its real index k, so gaps in the
            // bank do not renumber the rest.
            for (int k = 0; k < (int) slotBank.slots.size(); ++k)
                if (slotBank.slots[(size_t) k].used)
                {
                    const auto custom = playSlotCustomName (k);
                    used.push_back ({ k, octave >= 0 ? juce::String (kNotes[k]) : juce::String (k + 1),
                                      (custom.isNotEmpty() ? custom : "SLOT " + juce::String (k + 1)).toUpperCase() });
                }
            g = playSlotGrid (route, used);
        }
        else if (t >= firstSlotSyncMult && t <= lastSlotSyncMult)
            g = syncMultGrid (route, modEngine.slots[(size_t) (t - firstSlotSyncMult)].syncMultSet);
        else if (t == playSyncMult)
            g = syncMultGrid (route, modEngine.playSyncMultSet);
        else if (t >= firstFxSyncMult && t <= lastFxSyncMult)
            g = syncMultGrid (route, fxSyncMultSettings.set[(size_t) (t - firstFxSyncMult)].load (std::memory_order_relaxed));
        else if (id == "engmode")
            g = engineModeGrid (route, juce::jlimit (0, 2, (int) std::round (effLoad ("engmode"))));
        else if (id == "pitch" || id == "play_transpose" || id == "play_shift")
            g = semitoneGrid (route, targetSpan (t));
        else if (param == nullptr && t >= firstEqTarget && t <= lastEqTarget)
        {
            // Each band owns three targets in a row: frequency, gain, Q. Target 446 is offset 6,
            // giving band 2, field 0, its frequency.
            const int band = (t - firstEqTarget) / 3, field = (t - firstEqTarget) % 3;
            veskpost::VeskEqModel model;
            veskpost::veskParseEqModel (state.getChildWithName ("postEq").getProperty ("model").toString(), model);
            // Bands are matched to nodes by position, so a band beyond the last node has no value
            // to build rows from.
            if (band >= (int) model.nodes.size())
                g = noteOnly ("THIS EQ BAND HAS NO NODE YET");
            else
            {
                const auto& node = model.nodes[(size_t) band];
                ParamModel m;
                // Stored values are clamped before conversion because convertTo0to1 expects a
                // value inside its range.
                m.norm = field == 0 ? veskpost::veskEqFreqKnobRange().convertTo0to1 (juce::jlimit (20.0, 20000.0, (double) node.freq))
                       : field == 1 ? veskpost::veskEqGainKnobRange().convertTo0to1 (juce::jlimit (-24.0, 24.0, (double) node.gain))
                                    : veskpost::veskEqQKnobRange().convertTo0to1 (juce::jlimit (0.05, 20.0, (double) node.q));
                m.toText = [field] (double v) { return eqText (field, v); };
                g = continuousGrid (route, m, maxRows);
            }
        }
        else if (param == nullptr && t >= firstPadTarget && t <= lastPadTarget)
        {
            // Targets come in X and Y pairs: 407 is offset 3, which gives pad 1 and its Y axis.
            const int k = (t - firstPadTarget) / 2;
            ParamModel m;
            m.norm = ((t - firstPadTarget) % 2 == 0 ? xyPadX : xyPadY)[(size_t) k].load (std::memory_order_relaxed);
            m.toText = [] (double v) { return juce::String ((int) std::round (juce::jlimit (0.0, 1.0, v) * 100.0)) + "%"; };
            g = continuousGrid (route, m, maxRows);
            // Pad k belongs to MOD slot k. The rows are still offered when that slot has another
            // source, with a warning in the note.
            if (modEngine.slots[(size_t) k].source != tarvol::SourceType::xy)
                stateText = "MOD " + juce::String (k + 1) + " IS NOT AN X/Y SOURCE, SO THE PAD DOES NOT MOVE. ";
        }
        else if (param == nullptr)
            g = noteOnly (noRowsNote);
        else if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (param);
                 choice != nullptr && choice->choices.size() >= 2 && choice->choices.size() <= 32)
        {
            // Lists of 2 to 32 entries get a row per entry. A choice parameter outside those
            // limits ends at the plain note, as it is neither a float nor an int parameter.
            juce::StringArray labels;
            for (const auto& text : choice->choices)
                labels.add (text.toUpperCase());
            g = choiceGrid (route, effLoad (id), 0, labels.size(), labels);
        }
        else if (auto* integer = dynamic_cast<juce::AudioParameterInt*> (param);
                 integer != nullptr && integer->getRange().getLength() >= 1 && integer->getRange().getLength() <= 31)
        {
            // Both ends count, hence the + 1: a range of 0 to 31 has length 31 and gives 32 rows.
            // Wider integer ranges fall through to the continuous grid.
            const int lo = integer->getRange().getStart(), hi = integer->getRange().getEnd();
            g = choiceGrid (route, effLoad (id), lo, hi - lo + 1, {});
        }
        else if (dynamic_cast<juce::AudioParameterFloat*> (param) != nullptr || dynamic_cast<juce::AudioParameterInt*> (param) != nullptr)
        {
            ParamModel m;
            // effLoad gives the value in the parameter's own units, so it is normalised here; the
            // text conversions below work on the same 0 to 1 scale.
            m.norm = param->convertTo0to1 (effLoad (id));
            m.toText = [param] (double v) { return param->getText ((float) v, 1024); };
            m.fromText = [param] (const juce::String& text, double& v) {
                v = param->getValueForText (text);
                return true;
            };
            g = continuousGrid (route, m, maxRows);
        }
        else
            g = noteOnly (noRowsNote);

        g.target = t;
        g.title = vesktarget::fullName (id, slotName).toUpperCase();
        // The state warning is put in front of whatever note the grid builder left, so neither is
        // lost.
        g.note = stateText + g.note;
        // At most one of these two prefixes is added, and the bypass takes precedence over the
        // remap curve.
        if (modEngine.bypass[i])
            g.note = "THIS ROUTING IS BYPASSED. " + g.note;
        else if (remaps.valueIndex (slot, t) != -1 || remaps.timeCfg (slot, t).timeOn)
            g.note = "A REMAP CURVE IS ON THIS ROUTING: ROWS ARE APPROXIMATE. " + g.note;
        grids.push_back (std::move (g));
    }
    return grids;
}
