#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "processor/audition/AuditionPhrases.h"
#include "ui/presets/AuditionHandover.h"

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

void VeskEditorContent::auditionMutation (const std::map<juce::String, float>& variation)
{
    if (mutateAuditionActive)
        stopMutationAudition();
    mutateAudition = std::make_shared<AuditionHandover> (processor);
    mutateAudition->apply (variation);
    refreshEditorAfterStateReload();
    refreshModUiAfterLoad();
    mutateAuditionActive = true;
    startPreviewAudition();
    repaint();
}

void VeskEditorContent::stopMutationAudition()
{
    if (! mutateAuditionActive)
        return;
    processor.stopAudition();
    if (mutateAudition != nullptr)
        mutateAudition->restore();
    mutateAudition.reset();
    refreshEditorAfterStateReload();
    refreshModUiAfterLoad();
    mutateAuditionActive = false;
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

void VeskEditorContent::startPreviewAudition()
{
    auto phrase = veskAuditionPhraseForMeta (currentPresetMeta);
    phrase.loop = processor.settings().getInt ("presetLoopPreview", 0) != 0;
    processor.startAudition (std::move (phrase));
}
