#include "ui/editor/VeskEditorContent.h"

// The main panel's side of the MOD MATRIX window: building it once, the
// editor callbacks it reaches the panel through, and every opening.

namespace
{
bool flagSetting (VeskAudioProcessor& p, const char* key, bool fallback)
{
    return p.settings().getInt (key, fallback ? 1 : 0) != 0;
}

bool slotActive (VeskAudioProcessor& p, int slot)
{
    return slot >= 0 && slot < 12 && p.getModEngine().slots[(size_t) slot].active;
}
} // namespace

void VeskEditorContent::openModMatrix()
{
    const bool created = popouts.modMatrix == nullptr;
    auto& window = VeskPanelPopouts::ensure (popouts.modMatrix, "modMatrix");
    auto& matrix = window.content;
    if (created)
    {
        window.setLookAndFeel (&mainLookAndFeel);
        matrix.proc = &processor;
        matrix.slotColours = slotColour.data();
        matrix.setViewFlags (flagSetting (processor, "modMatrixShowEmpty", false),
                             flagSetting (processor, "modMatrixAnimate", true),
                             flagSetting (processor, "modMatrixDepthArcs", true),
                             flagSetting (processor, "modMatrixTextOnly", false),
                             flagSetting (processor, "modMatrixLayerTargets", true),
                             flagSetting (processor, "modMatrixLayerControl", true),
                             flagSetting (processor, "modMatrixLayerSettings", true));
        attachWindowSurface (window, &window, nullptr);

        juce::Component::SafePointer<VeskEditorContent> self (this);
        window.onClosed = [self] {
            if (self != nullptr)
                self->matrixButton.setToggleState (false, juce::dontSendNotification);
        };
        matrix.onOpenRemap = [self] (int slot, int target, int xyAxis) {
            if (self != nullptr)
                self->openRemapEditor (slot, target, xyAxis);
        };
        matrix.onOpenInDrawer = [self] (int slot) {
            if (self == nullptr || ! slotActive (self->processor, slot))
                return;
            if (self->sectionCollapsed[(size_t) Modulation])
            {
                self->sectionCollapsed[(size_t) Modulation] = false;
                self->processor.getParameterState().state.setProperty ("lfoCollapsed", false, nullptr);
                self->processor.settings().setValue ("lfoCollapsed", 0);
                self->applySectionVisibility();
            }
            self->setFocusedLfo (slot);
            self->layoutLfoDrawer();
            self->setBounds (self->getX(), self->getY(), self->getWidth(), self->totalHeight());
            self->repaint();
        };
        matrix.helpTextForParam = [self] (const juce::String& paramId) -> juce::String {
            if (self == nullptr || paramId.isEmpty())
                return {};
            auto* knob = self->findMidiKnob (paramId);
            return knob != nullptr ? knob->getHelpText() : juce::String();
        };
        matrix.onAddMod = [self] (tarvol::SourceType type) {
            return self != nullptr ? self->addNextLfo ((int) type) : -1;
        };
        matrix.onPasteNewMod = [self] {
            const auto tree = VeskAudioProcessor::modSlotSettingsClipboard().createCopy();
            return self != nullptr && tree.isValid() ? self->addNextLfo ((int) tarvol::SourceType::lfo, tree) : -1;
        };
        matrix.onDeleteMod = [self] (int slot) {
            if (self != nullptr)
                self->removeLfo (slot);
        };
        matrix.onEditModShape = [self] (int slot) {
            if (self == nullptr || ! slotActive (self->processor, slot))
                return;
            switch (self->processor.getModEngine().slots[(size_t) slot].source.get())
            {
                case tarvol::SourceType::step:
                    self->setFocusedLfo (slot);
                    if (! veskPopoutShowing (self->popouts.sequenceEditor))
                        self->openSequenceEditor();
                    break;
                case tarvol::SourceType::xy:
                    self->setFocusedLfo (slot);
                    self->openXyPopout();
                    break;
                case tarvol::SourceType::mseg: self->openMsegEditor (slot); break;
                default:
                    if (veskPopoutShowing (self->popouts.modMatrix) && self->popouts.modMatrix->content.onOpenInDrawer)
                        self->popouts.modMatrix->content.onOpenInDrawer (slot);
                    break;
            }
        };
        matrix.onRoutingsChanged = [self] {
            if (self == nullptr)
                return;
            for (auto* overlay : { &self->mainOverlay, &self->drawerOverlay, &self->patternOverlay })
                overlay->repaint();
            const int slot = juce::jlimit (0, 11, self->drawerSlot());
            if (self->processor.getModEngine().slots[(size_t) slot].source.get() == tarvol::SourceType::xy)
                self->layoutXyCluster();
        };
        matrix.onRenameMod = [self] (int slot, const juce::String& name) {
            if (self == nullptr || slot < 0 || slot >= 12)
                return;
            auto& processor = self->processor;
            processor.getUndoManager().beginNewTransaction ("Rename MOD " + juce::String (slot + 1));
            auto root = processor.getParameterState().state;
            if (name.isNotEmpty())
                root.setProperty (lfoNameProp (slot), name, &processor.getUndoManager());
            else
                root.removeProperty (lfoNameProp (slot), &processor.getUndoManager());
            if (slot < (int) self->lfoModules.size())
                self->lfoModules[(size_t) slot].title.setText (self->lfoDisplayName (slot), juce::dontSendNotification);
        };
        matrix.onShowSyncMenu = [self] (int slot, bool numerator, juce::Component* anchor) {
            if (self != nullptr && slot >= 0 && slot < 12)
                self->showSyncDivMenu (slot, numerator, anchor);
        };
        matrix.onSlotSettingsChanged = [self] {
            if (self == nullptr)
                return;
            self->layoutLfoDrawer();
            self->refreshSyncButtons();
            self->refreshEnvTimeModeText();
        };
    }

    openPopout (window);
    matrix.setVisible (true);
    matrix.grabKeyboardFocus();

    const bool hadLayout = processor.getParameterState().state.getChildWithName ("modMatrixLayout").isValid();
    processor.withoutPresetModified ([&matrix] { matrix.loadLayoutFromState (true); });
    matrix.lastLoadCounter = processor.loadCounter.load();
    matrix.modelSig = {};
    matrix.resized();
    matrix.pollModel();
    if (! hadLayout)
        matrix.fitToView();
    matrix.repaint();
    matrixButton.setToggleState (true, juce::dontSendNotification);
}

void VeskEditorContent::refreshOpenModMatrix (bool forgetPositions)
{
    if (! veskPopoutShowing (popouts.modMatrix))
        return;
    auto& matrix = popouts.modMatrix->content;
    matrix.lastLoadCounter = processor.loadCounter.load();
    if (forgetPositions)
        matrix.resetLayoutAndFit();
    else
        processor.withoutPresetModified ([&matrix] { matrix.reloadAfterStateChange(); });
}
