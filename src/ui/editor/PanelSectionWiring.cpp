#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"

// The section wiring services the panel's passes call. Those not built yet do nothing.

void VeskEditorContent::addNextLfo (int, const juce::ValueTree&) {}
bool VeskEditorContent::anyDesktopEditorWindowOpen() const
{
    for (auto* window : popouts.curveEditors())
        if (window != nullptr && window->isOnDesktop() && window->isVisible())
            return true;
    return veskPopoutShowing (popouts.listenPanel) || veskPopoutShowing (popouts.sampleBrowser);
}

void VeskEditorContent::followEditorWindowOpen()
{
    const bool open = anyDesktopEditorWindowOpen();
    if (open == editorWindowOpen)
        return;
    editorWindowOpen = open;
    if (onEditorWindowOpenChanged)
        onEditorWindowOpenChanged (open);
}

void VeskEditorContent::forceClosePopoutsOnHide()
{
    for (auto* window : popouts.curveEditors())
        if (window != nullptr)
            window->forceClose();
    const auto closeIfShown = [] (auto& window) {
        if (window != nullptr && window->isVisible())
            window->forceClose();
    };
    closeIfShown (popouts.listenPanel);
    closeIfShown (popouts.sampleBrowser);
    closeIfShown (popouts.patternWindow);
    closeIfShown (popouts.xyPopout);
    closeIfShown (popouts.rezPopout);
    closeIfShown (popouts.macroPopout);
    closeIfShown (popouts.sequenceEditor);
}
void VeskEditorContent::applyLoadIdentity (const VeskAudioProcessor::LoadIdentity&) {}
void VeskEditorContent::attachWindowSurface (juce::Component&, VeskMidiLearnHost*, VeskModOverlay*) {}

int VeskEditorContent::filterTypeValue (int filterIndex) const
{
    auto* value = processor.getParameterState().getRawParameterValue (filterIndex == 0 ? "filttype" : "f2_filttype");
    return value != nullptr ? juce::jlimit (0, 9, juce::roundToInt (value->load())) : 0;
}

juce::Component* VeskEditorContent::findMidiKnob (const juce::String&) { return nullptr; }
juce::Slider* VeskEditorContent::findTaggedSlider (juce::Component&, const juce::String&, VeskModOverlay*,
                                                   VeskMidiArmOverlay*, bool)
{
    return nullptr;
}
void VeskEditorContent::knobMenuPick (const juce::String&, int, juce::Component*) {}
void VeskEditorContent::layoutFxDetail() {}
void VeskEditorContent::layoutFxDotBar() {}
void VeskEditorContent::layoutLfoDrawer() {}
void VeskEditorContent::layoutPlayDetail() {}
void VeskEditorContent::layoutPostDetail() {}
void VeskEditorContent::layoutPostDotBar() {}
void VeskEditorContent::layoutXyCluster() {}

juce::String VeskEditorContent::lfoNameProp (int slot) { return "lfo" + juce::String (slot + 1) + "Name"; }

juce::String VeskEditorContent::lfoDisplayName (int slot) const
{
    const auto name = processor.getParameterState().state.getProperty (lfoNameProp (slot)).toString();
    return name.isNotEmpty() ? name : "MOD " + juce::String (slot + 1);
}

void VeskEditorContent::refreshAfterLoadUndoRedo() {}
void VeskEditorContent::refreshEditorAfterStateReload() {}
void VeskEditorContent::refreshFilterTypeDormantMarkers() {}
void VeskEditorContent::refreshFxSatOsButton() {}
void VeskEditorContent::refreshFxTypeDormantMarkers() {}
void VeskEditorContent::refreshListenUi() {}
void VeskEditorContent::refreshModUiAfterLoad() {}
void VeskEditorContent::refreshPatternModOutlines() {}
void VeskEditorContent::refreshPresetFavStar() {}
void VeskEditorContent::refreshSectionModMasks() {}
void VeskEditorContent::refreshStandaloneHeader() {}
void VeskEditorContent::refreshSyncButtons() {}
void VeskEditorContent::refreshWindowSurface (WinSurface&) {}
void VeskEditorContent::registerFilterModTargets() {}
void VeskEditorContent::registerFxModTargets() {}
void VeskEditorContent::registerModLineTarget (VeskModOverlay&, juce::Slider&, const juce::String&) {}
void VeskEditorContent::registerModTarget (VeskModOverlay&, juce::Slider&, const juce::String&) {}
void VeskEditorContent::registerPlayKnobModTargets() {}
void VeskEditorContent::registerPostModTargets() {}
void VeskEditorContent::resetToDefaults() {}
bool VeskEditorContent::rezPageHasRouting (int) const { return false; }
void VeskEditorContent::syncPlayOrderSeqDim (bool) {}
void VeskEditorContent::tickRezDisplay (bool, bool) {}
void VeskEditorContent::toggleAssignMode (int) {}
void VeskEditorContent::updateModChainLit() {}
void VeskEditorContent::wireModOverlayCommon (VeskModOverlay&) {}
void VeskEditorContent::wrapKnobTextForCurve (juce::Slider&, bool) {}
