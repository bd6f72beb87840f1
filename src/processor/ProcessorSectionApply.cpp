/*
 * Applies a family in two passes: its parameters first, then its share of the state tree, after
 * which a matching loader takes the new tree contents into the processor. The modulation family
 * skips the shared tree routine and goes through applyModulationStateFromTree. The file entry
 * point reads and checks the document, captures the state, applies the family while the load gate
 * is held, captures the state again and commits the two captures as an undo step. A snapshot
 * restore runs the same two passes without the document checks, the gate or the undo step.
 */
#include "processor/PluginProcessor.h"
#include "processor/params/ExactPosition.h"
#include "state/ParamSync.h"
#include "state/PresetDocument.h"
#include "state/StateKeys.h"

#include <cmath>

// Section presets: a saved family laid over the running patch, replacing that
// family only. Every state change here is unrecorded; the caller's load-undo
// scope turns the whole application into one step.

namespace
{
using vesksections::Family;

// The value is a normalised position from 0 to 1. Wrapping it in a gesture lets the host see one
// complete, closed edit.
void setWithGesture (juce::AudioProcessorParameter& param, float normalised)
{
    param.beginChangeGesture();
    param.setValueNotifyingHost (normalised);
    param.endChangeGesture();
}

bool paramInFamily (const juce::String& id, Family family)
{
    // For modulation the LFO id test alone decides, and familyForParam is not asked.
    return family == vesksections::modulation ? veskstate::isLfoParamId (id) : vesksections::familyForParam (id) == family;
}

/** The family's parameters take the saved values; those not saved go back to their defaults. */
void setFamilyParams (VeskAudioProcessor& processor, const std::map<juce::String, double>& saved, Family family)
{
    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr || ! paramInFamily (ranged->paramID, family))
            continue;
        // Both branches yield a normalised position, the scale getValue uses: the saved value is
        // converted by exactPosition, while getDefaultValue is normalised already.
        const auto found = saved.find (ranged->paramID);
        const float target = found != saved.end() ? veskparams::exactPosition (*ranged, (float) found->second)
                                                   : ranged->getDefaultValue();
        // Parameters already in place are left alone, so the host gets no gesture for them. A move
        // from 0.5 to 0.501 is sent, a second apply of 0.501 is not.
        if (std::abs (ranged->getValue() - target) >= 1.0e-7f)
            setWithGesture (*ranged, target);
    }
}
} // namespace

// Returns false only before anything has been changed, so a refusal needs no rollback. Root tags
// are compared without regard to case.
bool VeskAudioProcessor::applySectionPreset (const juce::XmlElement& root, Family family)
{
    const auto tag = root.getTagName();
    const bool sectionRoot = tag.equalsIgnoreCase ("VeskSectionPreset");
    const int named = vesksections::familyFromName (root.getStringAttribute ("family"));

    if (family == vesksections::modulation)
    {
        // Older MOD presets name no family; they are MODULATION presets by their root.
        if (! tag.equalsIgnoreCase ("VeskModPreset") && ! (sectionRoot && named == vesksections::modulation))
            return false;

        auto tree = juce::ValueTree::fromXml (root);
        // Must run before the two reads below, so that both the parameters and the modulation
        // state come from the migrated tree.
        migrateLegacyModDepths (tree, 0, true);
        setFamilyParams (*this, vesksnap::paramValuesOf (tree.getChildWithName ("PARAMS")), family);
        applyModulationStateFromTree (tree);
        return true;
    }

    // A section file of another family is refused here, even though its root tag is right.
    if (! sectionRoot || named != family)
        return false;

    const auto tree = juce::ValueTree::fromXml (root);
    // A later duplicate wins; the family's parameters the file does not mention go back to their defaults.
    setFamilyParams (*this, vesksnap::paramValuesOf (tree.getChildWithName ("PARAMS")), family);
    applySectionFamilyState (tree, family);
    return true;
}

// Puts one family back from a full state. Nothing checks the tree's type or family, so the caller
// has to pass the right kind of tree.
void VeskAudioProcessor::restoreSectionFamily (const juce::ValueTree& snapshot, Family family)
{
    // A full state keeps its parameters as direct "PARAM" children.
    setFamilyParams (*this, vesksnap::paramValuesOf (snapshot), family);
    if (family == vesksections::modulation)
        applyModulationStateFromTree (snapshot);
    else
        applySectionFamilyState (snapshot, family);
}

// The order matters: child nodes, removal of the family's old root properties, defaults, the
// file's own properties, and last the loader that reads the result.
void VeskAudioProcessor::applySectionFamilyState (const juce::ValueTree& tree, Family family)
{
    auto& state = parameterState.state;

    // A type the file lacks is passed on as an invalid tree, so replace is called for each of the
    // family's types, not just for those present.
    for (const auto& type : vesksections::candidateChildTypes())
        if (vesksections::familyForStateChild (type) == family)
            childKeeper.replace (state, type, tree.getChildWithName (type));

    if (family == vesksections::envelopes)
    {
        // Only the three envelope nodes: the MOD slots' shapes belong to MODULATION.
        auto shapes = state.getChildWithName ("modEnvShapes");
        // The new node is assigned to shapes as it is appended. ValueTree is a shared handle, so
        // the replacements below then act on the node inside the state.
        if (! shapes.isValid())
            state.appendChild (shapes = juce::ValueTree ("modEnvShapes"), nullptr);
        const auto fromFile = tree.getChildWithName ("modEnvShapes");
        for (const auto& node : vesksections::envelopeShapeNodes())
            childKeeper.replace (shapes, node, fromFile.getChildWithName (node));
    }

    // Names are gathered first because removal shifts the indices: taking out property 2 moves
    // property 3 into its place, and a loop going on to 3 would miss it.
    juce::Array<juce::Identifier> stale;
    for (int k = 0; k < state.getNumProperties(); ++k)
        if (vesksections::familyForRootProp (state.getPropertyName (k).toString()) == family)
            stale.add (state.getPropertyName (k));
    for (const auto& name : stale)
        state.removeProperty (name, nullptr);

    // What the file does not mention stays at its safe default: modules bypassed, default order.
    if (family == vesksections::effects)
    {
        for (int module = 0; module < 7; ++module)
            state.setProperty ("fxBypass" + juce::String (module), true, nullptr);
        resetFxOrderProps();
    }
    else if (family == vesksections::post)
    {
        for (int i = 0; i < 3; ++i)
        {
            state.setProperty ("postBypass" + juce::String (i), true, nullptr);
            state.setProperty ("postPre" + juce::String (i), false, nullptr);
        }
        // Index 3 has a bypass flag but no pre or order property, so it stands outside the loops
        // over 0 to 2.
        state.setProperty ("postBypass3", true, nullptr);
        for (int i = 0; i < 3; ++i)
            state.setProperty ("postOrder" + juce::String (i), i, nullptr);
        state.setProperty ("postMasterBypass", false, nullptr);
    }

    // Has to follow the defaults, or they would overwrite the file. A file that only sets
    // fxBypass2 to false leaves the other six modules bypassed.
    for (int k = 0; k < tree.getNumProperties(); ++k)
        if (const auto name = tree.getPropertyName (k); vesksections::familyForRootProp (name.toString()) == family)
            state.setProperty (name, tree.getProperty (name), nullptr);

    // Until the loader has run, only the tree has changed. Modulation needs none because its
    // callers here never take this route.
    switch (family)
    {
        case vesksections::engines:
            loadLiteralTableFromState();
            loadDrawnCyclesFromState();
            break;
        case vesksections::envelopes: loadEnvShapesFromState(); break;
        case vesksections::effects: loadFxRackFromState (true); break;
        case vesksections::post: loadPostFromState(); break;
        case vesksections::play: loadPlayBankFromState (true); break;
        case vesksections::curves: loadParamCurvesFromState(); break;
        case vesksections::modulation: break;
    }
}

// On failure the result carries an error and no undo step is committed. An unreadable document
// returns before the gate is taken.
VeskAudioProcessor::SectionApplyResult VeskAudioProcessor::applySectionPresetFile (const SectionApplyRequest& request)
{
    SectionApplyResult result;
    const auto document = veskstate::readPresetDocument (request.file, { "VeskSectionPreset", "VeskModPreset" });
    if (document.root == nullptr)
    {
        result.error = document.error;
        return result;
    }

    const auto before = captureFullState();
    const auto beforeId = captureLoadIdentity (request.presetFile, request.presetMeta);

    beginLoadGate();
    // The previous flag is kept and put back later instead of false, so a load already under way
    // is not marked as finished.
    const bool wasLoading = loadingState.exchange (true);
    const bool applied = applySectionPreset (*document.root, request.family);
    if (applied && request.family == vesksections::play)
    {
        // The MOD slots PLAY drove when the file was saved come along, into free slots.
        for (auto* child : document.root->getChildIterator())
            if (child->getTagName().equalsIgnoreCase ("PlayModSlots"))
            {
                // The running slots are cleared only once there is a captured snapshot to restore,
                // so an empty PlayModSlots element leaves them alone. Only the first such element
                // is considered.
                if (const auto* captured = child->getFirstChildElement())
                {
                    clearActivePlaySourcedModSlots();
                    result.playModSlots = juce::ValueTree::fromXml (*captured);
                    result.droppedPlaySlots = restorePlayModSlots (result.playModSlots);
                }
                break;
            }
    }
    // Done while the gate is still held and ahead of the second capture, which becomes the undo
    // step's after state.
    if (applied)
        syncParamTreeNoUndo();
    loadingState = wasLoading;
    releaseLoadGate();

    if (! applied)
    {
        result.error = "The file is not a section preset of the " + juce::String (vesksections::familyName (request.family))
                       + " family";
        return result;
    }
    presetModified = true;

    const auto after = captureFullState();
    const auto afterId = captureLoadIdentity (request.presetFile, request.presetMeta);
    const auto* meta = document.root->getChildByName ("VeskMeta");
    const auto name = request.sectionName.isNotEmpty()
                          ? request.sectionName
                          : VeskPresetLib::presetDisplayName (meta != nullptr ? meta->getStringAttribute ("name") : juce::String(),
                                                              request.file);
    // Applying a section that changes neither the state nor the load identity adds no undo step,
    // yet still returns without an error.
    if (! before.isEquivalentTo (after) || ! beforeId.sameAs (afterId))
        commitLoadUndo ("Apply " + juce::String (vesksections::familyName (request.family)) + " section: " + name, before,
                        after, beforeId, afterId);
    return result;
}
