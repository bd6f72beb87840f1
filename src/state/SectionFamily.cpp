/*
 * Assigns the keys of the state tree to section families, mostly by translating the lock group
 * that LockGroups reports. Envelope parameters are picked out before that lookup, and child trees
 * must first be on the candidate list. Groups without a matching family give -1. The rest maps
 * families to their stored names and back.
 */
#include "state/SectionFamily.h"

#include "state/LockGroups.h"
#include "state/StateKeys.h"

namespace vesksections
{
namespace
{
// Indexed by the Family value, so the order must follow the enum. Files store these names, and a
// renamed one is no longer recognised in them.
constexpr const char* kNames[numFamilies] = { "ENGINES", "ENVELOPES", "EFFECTS", "POST", "MODULATION", "PLAY",
                                              "RESPONSE CURVES" };
} // namespace

// Because of the clamp, -1 gives "ENGINES", so callers must test for no family first.
const char* familyName (int family) { return kNames[juce::jlimit (0, numFamilies - 1, family)]; }

int familyFromName (const juce::String& name)
{
    for (int f = 0; f < numFamilies; ++f)
        if (name.equalsIgnoreCase (kNames[f]))
            return f;
    return -1;
}

int familyForParam (const juce::String& id)
{
    // Asked first, so an envelope id goes to envelopes whatever its lock group is.
    if (isEnvelopeParamId (id))
        return envelopes;
    switch (vesklocks::groupForParam (id))
    {
        case vesklocks::engines: return engines;
        case vesklocks::mod: return modulation;
        case vesklocks::fx: return effects;
        case vesklocks::post: return post;
        case vesklocks::play: return play;
        // Parameters of the controls, filter, amp, master, fm, tuning and curves groups end here,
        // as do those in no group.
        default: return -1;
    }
}

int familyForStateChild (const juce::String& type)
{
    // "modEnvShapes" is on the candidate list but is carried only in part, so it needs its own
    // exclusion. A type off the list is refused even if it has a lock group.
    if (type == "modEnvShapes" || ! candidateChildTypes().contains (type))
        return -1;
    switch (vesklocks::groupForStateChild (type))
    {
        case vesklocks::engines: return engines;
        case vesklocks::mod: return modulation;
        case vesklocks::post: return post;
        case vesklocks::play: return play;
        case vesklocks::curves: return curves;
        default: return -1;
    }
}

int familyForRootProp (const juce::String& name)
{
    switch (vesklocks::groupForRootProp (name))
    {
        case vesklocks::mod: return modulation;
        case vesklocks::fx: return effects;
        case vesklocks::post: return post;
        default: return -1;
    }
}

const juce::StringArray& candidateChildTypes()
{
    // Built on the first call and kept from then on, so the returned reference stays valid.
    // Reordering the entries changes the order in files.
    static const juce::StringArray types { "modRoutings", "modRemaps",  "modMsegs",         "modXyPads",
                                           "modEnvShapes", "listenInput", "postEq",           "VeskLiteralTable",
                                           "VeskDrawnCycles", "modMatrixLayout", "playPattern", "playSlots",
                                           "paramCurves" };
    return types;
}

const juce::StringArray& envelopeShapeNodes()
{
    static const juce::StringArray nodes { "amp", "filter", "filter2" };
    return nodes;
}
} // namespace vesksections
