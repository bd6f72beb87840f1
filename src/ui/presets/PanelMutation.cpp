#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "processor/audition/SnapshotAudition.h"
#include "ui/presets/PatchMutation.h"

#include <memory>

// The panel's side of the MUTATE overlay: a variation applied as one undo
// step, auditioned and given back, or applied and saved as a new preset.

void VeskEditorContent::applyMutation (const std::map<juce::String, float>& variation)
{
    auto& state = processor.getParameterState();
    (void) state.copyState(); // an edit still waiting keeps its own step
    processor.setLoadingState (true);
    processor.getUndoManager().beginNewTransaction ("Mutate");
    processor.applyRawParamValues (variation);
    refreshEditorAfterStateReload();
    refreshModUiAfterLoad();
    // The tree takes the new values now, inside the "Mutate" step.
    (void) state.copyState();
    processor.setLoadingState (false);
    processor.setPresetModified (true);
    repaint();
}

bool VeskEditorContent::mutateAuditionActive() const noexcept
{
    return mutateAudition != nullptr && mutateAudition->isActive();
}

void VeskEditorContent::auditionMutation (const std::map<juce::String, float>& variation)
{
    if (mutateAuditionActive())
        stopMutationAudition();
    if (mutateAudition == nullptr)
        mutateAudition = std::make_unique<VeskAudition::SnapshotAudition> (processor);
    // What the variation left in each parameter, so that the way back passes
    // over a parameter the user has turned since.
    auto left = std::make_shared<veskmutate::ParamMap>();
    const auto apply = [&variation, left] (VeskAudioProcessor& p) {
        p.applyRawParamValues (variation);
        *left = veskmutate::valuesOf (p.getParameterState(), variation);
        return true;
    };
    const auto giveBack = [left] (VeskAudioProcessor& p, const juce::ValueTree& snapshot) {
        veskmutate::giveBackUntouched (p.getParameterState(), *left, snapshot);
    };
    mutateAudition->begin (apply, giveBack, previewAuditionPhrase());
    refreshEditorAfterStateReload();
    refreshModUiAfterLoad();
    repaint();
}

void VeskEditorContent::stopMutationAudition()
{
    if (! mutateAuditionActive())
        return;
    mutateAudition->stop();
    refreshEditorAfterStateReload();
    refreshModUiAfterLoad();
    repaint();
}

void VeskEditorContent::keepMutation (const std::map<juce::String, float>& variation)
{
    applyMutation (variation);
    auto meta = savedCopyMeta();
    meta.name = meta.name.isEmpty() ? juce::String ("Mutation v2") : meta.name + " v2";
    // Saved as a copy of the loaded preset, so the new file names it as its parent;
    // a patch that came from no file has no parent to name.
    openWholePatchSaveForm (meta, currentPresetFile != juce::File());
}
