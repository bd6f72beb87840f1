/*
 * Builds a section preset in three moves: live data of the chosen family is written into the
 * parameter state tree, the family's properties, parameters and child nodes are copied from there
 * into a new root, and the root becomes XML with the metadata added. Modulation has a branch of
 * its own that picks rows by active slot, while the other families are filtered by the same family
 * lookups that applying a section uses. Saving then passes the finished XML to an atomic file
 * replacement.
 */
#include "processor/PluginProcessor.h"
#include "processor/StaticTables.h"
#include "platform/AtomicFileWrite.h"
#include "state/StateKeys.h"

// Section presets: one family of the patch written to its own file.

namespace
{
using vesksections::Family;

// Any root property starting with "lfo" counts, except those listed as belonging to the interface
// only.
bool isModulationRootProp (const juce::String& name)
{
    return name.startsWith ("lfo") && ! kUiOnlyPresetProps.contains (name);
}

/** Deep copies of the parameter nodes whose id passes `wanted`, in the parameter state's order. */
juce::ValueTree paramsWhere (const juce::ValueTree& paramState, const std::function<bool (const juce::String&)>& wanted)
{
    juce::ValueTree params ("PARAMS");
    // Nodes are copied because a ValueTree node can have only one parent; appending the original
    // would take it out of the source tree.
    for (const auto& node : paramState)
        if (node.hasType ("PARAM") && wanted (node.getProperty ("id").toString()))
            params.appendChild (node.createCopy(), nullptr);
    return params;
}

void copyRootPropsWhere (const juce::ValueTree& state, juce::ValueTree& into,
                         const std::function<bool (const juce::String&)>& wanted)
{
    for (int k = 0; k < state.getNumProperties(); ++k)
        if (const auto name = state.getPropertyName (k); wanted (name.toString()))
            into.setProperty (name, state.getProperty (name), nullptr);
}

// A missing child is skipped, so the preset gets no empty node for it.
void appendCopyIfPresent (const juce::ValueTree& state, const juce::String& type, juce::ValueTree& into)
{
    if (const auto child = state.getChildWithName (type); child.isValid())
        into.appendChild (child.createCopy(), nullptr);
}

// Appends the node itself, not a copy, so it must be a freshly built one that has no parent yet.
void appendIfNotEmpty (juce::ValueTree& into, const juce::ValueTree& child)
{
    if (child.getNumChildren() > 0)
        into.appendChild (child, nullptr);
}
} // namespace

// Building the XML also updates the processor's own state tree, since the copying below reads from
// that tree and would otherwise save older data.
std::unique_ptr<juce::XmlElement> VeskAudioProcessor::makeSectionPresetXml (Family family, const VeskPresetMeta& meta)
{
    auto& state = parameterState.state;
    switch (family)
    {
        case vesksections::engines:
            writeLiteralTableToTree (state);
            writeDrawnCyclesToTree (state);
            break;
        case vesksections::envelopes: writeEnvShapesToTree (state, nullptr); break;
        case vesksections::post: writePostToTree (state, nullptr); break;
        case vesksections::play: writePlayBankToTree (state, nullptr); break;
        case vesksections::curves: writeParamCurvesToTree (state, nullptr); break;
        case vesksections::modulation:
            writeRoutingsToTree (state, nullptr);
            writeRemapsToTree (state, nullptr);
            writeMsegsToTree (state, nullptr);
            writeXyToTree (state, nullptr);
            modEngine.writeNodeConfigToState (state, nullptr);
            break;
        // Effects has no write step here; what the state tree already holds is copied as it
        // stands.
        case vesksections::effects: break;
    }

    juce::ValueTree root ("VeskSectionPreset");
    root.setProperty ("family", vesksections::familyName (family), nullptr);
    root.setProperty ("version", 1, nullptr);
    root.setProperty ("stateVersion", 1, nullptr);

    // copyState brings the parameter nodes up to date before copying, so parameters are read from
    // this copy, while properties and child nodes come from the live tree.
    const auto paramState = parameterState.copyState();
    if (family == vesksections::modulation)
    {
        copyRootPropsWhere (state, root, isModulationRootProp);
        root.appendChild (paramsWhere (paramState, veskstate::isLfoParamId), nullptr);
        appendCopyIfPresent (state, "modRoutings", root);

        juce::ValueTree remapRows ("modRemaps"), msegRows ("modMsegs"), shapes ("modEnvShapes");
        for (int s = 0; s < tarvol::VeskModEngine::numSlots; ++s)
        {
            // An inactive slot contributes no remap, MSEG or shape rows, even if it still holds
            // such data.
            if (! modEngine.slots[(size_t) s].active)
                continue;
            for (int t = 0; t < numTargets; ++t)
                if (routingHasRemap (s, t))
                    remapRows.appendChild (makeRemapRow (s, t, nullptr), nullptr);
            // Slot numbers in these rows count from 0, so the first slot is saved with lfo 0 and
            // its shape node is named "mod0".
            if (const auto& text = modEngine.msegs[(size_t) s].text; text.isNotEmpty())
                msegRows.appendChild (juce::ValueTree ("m", { { "lfo", s }, { "model", text } }), nullptr);
            shapes.appendChild (makeShapeNode ("mod" + juce::String (s), modShapes[(size_t) s]), nullptr);
        }
        // With no active slot, none of the three row nodes is written.
        appendIfNotEmpty (root, remapRows);
        appendIfNotEmpty (root, msegRows);
        appendCopyIfPresent (state, "modXyPads", root);
        appendCopyIfPresent (state, "modMatrixLayout", root);
        appendIfNotEmpty (root, shapes);
    }
    else
    {
        copyRootPropsWhere (state, root, [family] (const juce::String& name) {
            return vesksections::familyForRootProp (name) == family;
        });
        // Curves still gets a PARAMS node, but an empty one, so the layout is the same for each
        // family.
        root.appendChild (family == vesksections::curves
                              ? juce::ValueTree ("PARAMS")
                              : paramsWhere (paramState, [family] (const juce::String& id) {
                                    return vesksections::familyForParam (id) == family;
                                }),
                          nullptr);
        for (const auto& type : vesksections::candidateChildTypes())
            if (vesksections::familyForStateChild (type) == family)
                appendCopyIfPresent (state, type, root);

        // modEnvShapes also holds the MOD slots' shapes, so only the envelope nodes are picked
        // out. If the state has no such node, nothing is added.
        if (family == vesksections::envelopes)
        {
            juce::ValueTree shapes ("modEnvShapes");
            const auto live = state.getChildWithName ("modEnvShapes");
            for (const auto& node : vesksections::envelopeShapeNodes())
                appendCopyIfPresent (live, node, shapes);
            appendIfNotEmpty (root, shapes);
        }
        if (family == vesksections::play)
        {
            // The MOD slots PLAY drives now; written even when that is none.
            juce::ValueTree slots ("PlayModSlots");
            // The snapshot is nested one level down because applying the section reads the first
            // child element of PlayModSlots.
            slots.appendChild (capturePlayModSlotsSnapshot(), nullptr);
            root.appendChild (slots, nullptr);
        }
    }

    auto xml = root.createXml();
    // Ownership of the metadata element passes to the parent, which deletes it, hence release.
    xml->addChildElement (meta.toXml().release());
    return xml;
}

bool VeskAudioProcessor::saveSectionPreset (Family family, const juce::File& file, const VeskPresetMeta& meta)
{
    // The XML is complete before the file replacement starts, so the writer callback only has to
    // stream it.
    const auto xml = makeSectionPresetXml (family, meta);
    // A failed write must never cost the user the preset the file held before.
    return veskplatform::replaceFileAtomically (file, [&xml] (juce::OutputStream& out) {
        xml->writeTo (out, juce::XmlElement::TextFormat()); // declaration, 60-column wrap, "\r\n"
        return true;
    });
}
