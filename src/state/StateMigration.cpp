/*
 * Fills gaps in a restored tree with "PARAM" children. addMissingParams() collects the ids the
 * tree already has, then walks two id lists and appends a node for each absent id that the
 * processor knows. Existing nodes keep their values.
 */
#include "state/StateMigration.h"

namespace veskstate
{
const juce::StringArray& filter2ParamIds()
{
    static const juce::StringArray ids {
        "f2_filttype", "f2_cutoff", "f2_resonance", "f2_filtenv", "f2_keytrack", "f2_keytrack_anchor",
        "f2_filtslope", "f2_filtstages", "f2_filtshift", "f2_fattack", "f2_fdecay", "f2_fsustain",
        "f2_frelease", "f2_fenvtimex", "f2_filtreso_material", "f2_filtreso_modes", "f2_filtreso_inharm",
        "f2_filtreso_damp", "f2_filtreso_pos", "f2_filtreso_excite", "f2_filtreso_spread", "f2_filtreso_mix",
        "f2_filtreso_autogain", "f2_filtreso_gain", "filt2route"
    };
    return ids;
}

namespace
{
juce::StringArray paramIdsOf (const juce::ValueTree& tree)
{
    juce::StringArray ids;
    for (const auto& child : tree)
        if (child.hasType ("PARAM"))
            ids.add (child.getProperty ("id").toString());
    return ids;
}

void addParamNode (juce::ValueTree& tree, const juce::String& id, double value)
{
    juce::ValueTree node ("PARAM");
    node.setProperty ("id", id, nullptr);
    node.setProperty ("value", value, nullptr);
    tree.appendChild (node, nullptr);
}

double defaultPlainValue (const juce::RangedAudioParameter& p)
{
    // getDefaultValue() is normalised to 0..1, while the tree stores plain values: on a linear
    // 0..100 range, a default of 0.25 becomes 25.
    return (double) p.convertFrom0to1 (p.getDefaultValue());
}
} // namespace

void addMissingParams (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& params)
{
    // The ids present before: the filter 2 nodes added here are none of the others.
    const auto present = paramIdsOf (tree);
    // An id without a registered parameter is skipped. A tree holding just "f2_cutoff" from this
    // list gains up to 24 nodes.
    for (const auto& id : filter2ParamIds())
        if (! present.contains (id))
            if (auto* p = params.getParameter (id))
                addParamNode (tree, id, defaultPlainValue (*p));

    // The cut is the exception to the defaults, so that an older state keeps its sound.
    for (auto* id : { "fxRez_scvoices", "fxRez_scrange", "fxRez_sclook", "fxRez_sccut" })
        if (! present.contains (id))
            if (auto* p = params.getParameter (id))
                addParamNode (tree, id, juce::String (id) == "fxRez_sccut" ? 0.0 : defaultPlainValue (*p));
}
} // namespace veskstate
