/*
 * Translates between the engine's flat routing arrays with the remap store and two child lists of
 * the state tree. The loaders clear everything first and then apply the rows, so a routing without
 * a row ends up empty. The writers empty the child and append a row for each routing worth
 * keeping. Rows whose slot or target cannot be resolved are skipped on load, so the next write
 * leaves them out of the tree.
 */
#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "state/TreeValues.h"

#include <cmath>

// "modRoutings" and "modRemaps": every routing's depth and bypass, and its
// VALUE and TIME remaps, one row per routing, the target stored by its id.

namespace
{

const juce::Identifier routingsId ("modRoutings"), remapsId ("modRemaps");

/** The row's slot and target, or false when either is missing or unknown. */
bool routeOf (const juce::ValueTree& row, int& slot, int& target)
{
    // The -1 default makes a row without a slot fail the range test below.
    slot = veskstate::intOr (row, "lfo", -1);
    if (slot < 0 || slot >= tarvol::VeskModEngine::numSlots)
        return false;
    target = vesktargets::modTargetIndex (veskstate::textOr (row, "tgt"));
    return target >= 0;
}

/** The time settings of a "modRemaps" row; the default when it carries no TIME keys. */
veskremaptime::Cfg timeCfgOf (const juce::ValueTree& row)
{
    veskremaptime::Cfg cfg;
    // Either key is enough to read the whole set, so a curve stored without a mode is still picked
    // up.
    if (! row.hasProperty ("tmode") && ! row.hasProperty ("tm"))
        return cfg;
    // One number carries two flags: 0 is off, 1 sets timeOn, 2 sets timeOn and `both`.
    const int mode = veskstate::intOr (row, "tmode", 0);
    cfg.timeOn = mode != 0;
    cfg.both = mode >= 2;
    // Read whatever the mode is, so a curve that is switched off survives a save and reload.
    cfg.timeModel = veskstate::textOr (row, "tm");
    cfg.sync = veskstate::intOr (row, "tsync", 1) != 0;
    // Both parts of the ratio start at 1, which keeps the denominator from being zero: a stored 0
    // becomes 1 and 250 becomes 99.
    cfg.num = juce::jlimit (1, 99, veskstate::intOr (row, "tnum", 1));
    cfg.den = juce::jlimit (1, 99, veskstate::intOr (row, "tden", 1));
    cfg.rate = juce::jlimit (0.05f, 60.0f, (float) veskstate::finiteOr (row, "trate", 2.0));
    // Packed like the mode: 0 is neither flag, 1 is retrig, 2 is retrig with firstKey.
    const int retrig = veskstate::intOr (row, "tretrig", 0);
    cfg.retrig = retrig != 0;
    cfg.firstKey = retrig >= 2;
    // Every negative value folds to -1, the case for which makeRemapRow writes no "tsrc".
    cfg.sourceSlot = juce::jmax (-1, veskstate::intOr (row, "tsrc", -1));
    return cfg;
}
} // namespace

void VeskAudioProcessor::loadRoutingsFromState()
{
    // The clearing covers bypass as well as depth, since a routing without a row would otherwise
    // keep the flags of the patch before.
    for (size_t i = 0; i < (size_t) tarvol::VeskModEngine::numRoutings; ++i)
    {
        modEngine.depth[i] = 0.0f;
        modEngine.bypass[i] = false;
    }

    for (const auto& row : parameterState.state.getChildWithName (routingsId))
    {
        // A depth that is not a finite number means nothing; its row is dropped
        // rather than guessed at. An absent depth is 0.
        const double depth = row.hasProperty ("depth") ? veskstate::finiteOr (row, "depth", std::nan ("")) : 0.0;
        int slot = 0, target = 0;
        // The row is skipped before its index is built, so the arrays are written only with a slot
        // and target that routeOf has accepted.
        if (! std::isfinite (depth) || ! routeOf (row, slot, target))
            continue;
        const auto i = (size_t) (slot * tarvol::VeskModEngine::numTargets + target);
        // Depths are limited to -1..1, so a stored 1.5 loads as 1. Where two rows name the same
        // routing, the later one wins.
        modEngine.depth[i] = juce::jlimit (-1.0f, 1.0f, (float) depth);
        modEngine.bypass[i] = veskstate::boolOr (row, "bypass", false);
    }
    // One request after all rows, not one per routing.
    tableGenerator.request (true);
}

// Keeps only depths above 1e-6 in size. The bypass flag travels inside the depth's row, so it is
// not stored for a routing at zero depth.
void VeskAudioProcessor::writeRoutingsToTree (juce::ValueTree tree, juce::UndoManager* undo) const
{
    // The list is rebuilt from empty, so rows of routings that have since been removed do not
    // linger.
    auto rows = veskstate::emptiedChild (tree, routingsId, undo);
    for (int s = 0; s < tarvol::VeskModEngine::numSlots; ++s)
        for (int t = 0; t < tarvol::VeskModEngine::numTargets; ++t)
        {
            const auto i = (size_t) (s * tarvol::VeskModEngine::numTargets + t);
            const float depth = modEngine.depth[i];
            if (std::abs (depth) <= 1.0e-6f)
                continue;
            juce::ValueTree row ("r");
            row.setProperty ("lfo", s, undo);
            // The id comes from the table position, which therefore has to agree with the engine's
            // target index; modTargetIndex turns it back on load.
            row.setProperty ("tgt", juce::String (kAllTargetsVec[(size_t) t].id), undo);
            row.setProperty ("depth", (double) depth, undo);
            // Left out when false, because the loader takes an absent flag as false.
            if (modEngine.bypass[i])
                row.setProperty ("bypass", true, undo);
            rows.appendChild (row, undo);
        }
}

void VeskAudioProcessor::loadRemapsFromState()
{
    // Remaps have to be freed one by one through the store, as they are not plain array values
    // like the depths.
    for (int s = 0; s < tarvol::VeskModEngine::numSlots; ++s)
        for (int t = 0; t < tarvol::VeskModEngine::numTargets; ++t)
            freeRemapSlot (s, t);

    for (const auto& row : parameterState.state.getChildWithName (remapsId))
    {
        int slot = 0, target = 0;
        if (! routeOf (row, slot, target))
            continue;
        // VALUE and TIME are assigned separately; a row without TIME keys assigns the default
        // settings.
        assignRemapInternal (slot, target, veskstate::textOr (row, "m"));
        assignRemapTime (slot, target, timeCfgOf (row));
    }
    tableGenerator.request (true);
}

void VeskAudioProcessor::writeRemapsToTree (juce::ValueTree tree, juce::UndoManager* undo) const
{
    auto rows = veskstate::emptiedChild (tree, remapsId, undo);
    for (int s = 0; s < tarvol::VeskModEngine::numSlots; ++s)
        for (int t = 0; t < tarvol::VeskModEngine::numTargets; ++t)
            if (routingHasRemap (s, t))
                rows.appendChild (makeRemapRow (s, t, undo), undo);
}

// Depth plays no part here, so the remap of a routing turned down to zero is still saved although
// its "modRoutings" row is not.
bool VeskAudioProcessor::routingHasRemap (int slot, int target) const
{
    const auto& cfg = remaps.timeCfg (slot, target);
    return remaps.valueIndex (slot, target) >= 0 || cfg.timeOn || cfg.timeModel.isNotEmpty();
}

juce::ValueTree VeskAudioProcessor::makeRemapRow (int slot, int target, juce::UndoManager* undo) const
{
    juce::ValueTree row ("r");
    row.setProperty ("lfo", slot, undo);
    row.setProperty ("tgt", juce::String (kAllTargetsVec[(size_t) target].id), undo);
    // Written even when the routing has only TIME settings.
    row.setProperty ("m", remaps.valueModel (slot, target), undo);

    const auto& cfg = remaps.timeCfg (slot, target);
    // The TIME keys are written as a set or not at all, which is what timeCfgOf relies on to tell
    // default settings from stored ones.
    if (cfg.timeOn || cfg.timeModel.isNotEmpty())
    {
        // timeCfgOf sets `both` only together with timeOn, so settings that came from a row return
        // to the same number.
        row.setProperty ("tmode", cfg.both ? 2 : (cfg.timeOn ? 1 : 0), undo);
        row.setProperty ("tm", cfg.timeModel, undo);
        row.setProperty ("tsync", cfg.sync ? 1 : 0, undo);
        row.setProperty ("tnum", cfg.num, undo);
        row.setProperty ("tden", cfg.den, undo);
        row.setProperty ("trate", (double) cfg.rate, undo);
        // Gives 2 for retrig with firstKey and 1 for retrig alone. Without retrig the result is 0,
        // and firstKey is not kept.
        row.setProperty ("tretrig", cfg.retrig ? 1 + (cfg.firstKey ? 1 : 0) : 0, undo);
        if (cfg.sourceSlot >= 0)
            row.setProperty ("tsrc", cfg.sourceSlot, undo);
    }
    return row;
}
