/*
 * Creates the matrix window on the first opening, connects it to the panel through callbacks, and
 * on every opening loads the layout from the current state. The callbacks hold a SafePointer to
 * the panel and do nothing, or return an empty or -1 answer, once it is gone. Those that edit a
 * slot here begin a named undo transaction before the first change, so the tree writes that follow
 * are undone together. Processor values are set first and written to the state tree afterwards,
 * and the larger edits end in refreshAfterUndoRedo. refreshOpenModMatrix brings a window that is
 * already showing up to date.
 */
#include "ui/editor/VeskEditorContent.h"

#include "processor/params/ModTargets.h"

#include <cmath>

// The main panel's side of the MOD MATRIX window: building it once, the
// editor callbacks it reaches the panel through, and every opening.

namespace
{
// Flags are stored as integers: a missing key gives the fallback as 1 or 0, and any value other
// than 0 reads as true.
bool flagSetting (VeskAudioProcessor& p, const char* key, bool fallback)
{
    return p.settings().getInt (key, fallback ? 1 : 0) != 0;
}

// The range test comes first and guards the array access, so callers may pass -1 and get false.
bool slotActive (VeskAudioProcessor& p, int slot)
{
    return slot >= 0 && slot < 12 && p.getModEngine().slots[(size_t) slot].active;
}

juce::String slotWord (int slot) { return "MOD " + juce::String (slot + 1); }
} // namespace

// Unfolds the modulation section if needed before focusing the slot; an inactive slot changes
// nothing, not even the folding.
void VeskEditorContent::showModSlotInDrawer (int slot)
{
    if (! slotActive (processor, slot))
        return;
    if (sectionCollapsed[(size_t) Modulation])
    {
        sectionCollapsed[(size_t) Modulation] = false;
        // The folded state is kept twice, in the plugin state and in the settings, so both are
        // updated. The null undo manager keeps unfolding out of the undo history.
        processor.getParameterState().state.setProperty ("lfoCollapsed", false, nullptr);
        processor.settings().setValue ("lfoCollapsed", 0);
        applySectionVisibility();
    }
    setFocusedLfo (slot);
    layoutLfoDrawer();
    // Position and width stay; only the height is taken anew, after the section and drawer have
    // been laid out.
    setBounds (getX(), getY(), getWidth(), totalHeight());
    repaint();
}

void VeskEditorContent::openModMatrix()
{
    // Must be read before ensure(), which fills the pointer; it limits the setup below to the
    // first opening.
    const bool created = popouts.modMatrix == nullptr;
    auto& window = VeskPanelPopouts::ensure (popouts.modMatrix, "modMatrix");
    auto& matrix = window.content;
    if (created)
    {
        window.setLookAndFeel (&mainLookAndFeel);
        matrix.proc = &processor;
        matrix.slotColours = slotColour.data();
        // The stored flags are read only at creation, so later openings keep whatever view the
        // window has by then.
        matrix.setViewFlags (flagSetting (processor, "modMatrixShowEmpty", false),
                             flagSetting (processor, "modMatrixAnimate", true),
                             flagSetting (processor, "modMatrixDepthArcs", true),
                             flagSetting (processor, "modMatrixTextOnly", false),
                             flagSetting (processor, "modMatrixLayerTargets", true),
                             flagSetting (processor, "modMatrixLayerControl", true),
                             flagSetting (processor, "modMatrixLayerSettings", true));
        attachWindowSurface (window, &window, nullptr);

        // The lambdas below each copy this pointer, which turns null when the panel is deleted.
        juce::Component::SafePointer<VeskEditorContent> self (this);
        window.onClosed = [self] {
            // Without a notification, so that switching the button off does not run its click
            // handling while the window closes.
            if (self != nullptr)
                self->matrixButton.setToggleState (false, juce::dontSendNotification);
        };
        matrix.onOpenRemap = [self] (int slot, int target, int xyAxis) {
            if (self != nullptr)
                self->openRemapEditor (slot, target, xyAxis);
        };
        matrix.onOpenInDrawer = [self] (int slot) {
            if (self != nullptr)
                self->showModSlotInDrawer (slot);
        };
        matrix.helpTextForParam = [self] (const juce::String& paramId) -> juce::String {
            if (self == nullptr || paramId.isEmpty())
                return {};
            auto* knob = self->findMidiKnob (paramId);
            return knob != nullptr ? self->helpTextOf (*knob) : juce::String();
        };
        matrix.onAddMod = [self] (tarvol::SourceType type) {
            return self != nullptr ? self->addNextLfo ((int) type) : -1;
        };
        matrix.onPasteNewMod = [self] {
            // ValueTree copies share their data, so a deep copy keeps the new slot independent of
            // the clipboard. An empty clipboard gives -1 and adds nothing.
            const auto tree = VeskAudioProcessor::modSlotSettingsClipboard().createCopy();
            return self != nullptr && tree.isValid() ? self->addNextLfo ((int) tarvol::SourceType::lfo, tree) : -1;
        };
        matrix.onDeleteMod = [self] (int slot) {
            if (self != nullptr)
                self->removeLfo (slot);
        };
        // Picks the editor by the slot's source: step, XY and MSEG have their own windows, and any
        // other source is shown in the drawer through the matrix's own callback.
        matrix.onEditModShape = [self] (int slot) {
            if (self == nullptr || ! slotActive (self->processor, slot))
                return;
            switch (self->processor.getModEngine().slots[(size_t) slot].source.get())
            {
                case tarvol::SourceType::step:
                    self->setFocusedLfo (slot);
                    // A sequence editor that is already showing is not opened again; it only gets
                    // the new focus from the line above.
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
            // Clamped because the result indexes the twelve slots. The XY controls are laid out
            // again only if the drawer's slot is an XY one.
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
            // An empty name removes the property instead of storing an empty string. Both ways go
            // through the undo manager.
            if (name.isNotEmpty())
                root.setProperty (lfoNameProp (slot), name, &processor.getUndoManager());
            else
                root.removeProperty (lfoNameProp (slot), &processor.getUndoManager());
            if (slot < (int) self->lfoModules.size())
                self->lfoModules[(size_t) slot].title.setText (self->lfoDisplayName (slot), juce::dontSendNotification);
        };
        matrix.onSetModSource = [self] (int slot, tarvol::SourceType type) {
            if (self == nullptr || ! slotActive (self->processor, slot))
                return;
            self->processor.getUndoManager().beginNewTransaction ("Set " + slotWord (slot) + " Source");
            self->processor.setLfoSource (slot, type);
            self->layoutLfoDrawer();
            self->repaint();
        };
        // Copies a slot into the first inactive one and returns its index: with slots 0, 1 and 3
        // active, the copy goes to 2. If all twelve are active it returns -1 before any undo step
        // is begun.
        matrix.onDuplicateMod = [self] (int slot) -> int {
            if (self == nullptr || ! slotActive (self->processor, slot))
                return -1;
            auto& p = self->processor;
            auto& engine = p.getModEngine();
            int dest = -1;
            for (int k = 0; k < 12 && dest < 0; ++k)
                if (! engine.slots[(size_t) k].active)
                    dest = k;
            if (dest < 0)
                return -1;
            auto& undo = p.getUndoManager();
            undo.beginNewTransaction ("Duplicate " + slotWord (slot));
            // The target slot is reset before the copy, since a reset afterwards would wipe what
            // was copied.
            p.resetModSlotImpl (dest, 0, true);
            p.copyModSlot (slot, dest);
            auto root = p.getParameterState().state;
            if (const auto name = root[lfoNameProp (slot)].toString(); name.isNotEmpty())
                root.setProperty (lfoNameProp (dest), name, &undo);
            // Shape, pad position and edge targets are copied here one by one in the processor;
            // the two tree writes below then record them for saving and undo.
            p.modShapes[(size_t) dest] = p.modShapes[(size_t) slot];
            p.xyPadX[(size_t) dest].store (p.xyPadX[(size_t) slot].load());
            p.xyPadY[(size_t) dest].store (p.xyPadY[(size_t) slot].load());
            for (int k = 0; k < 4; ++k)
                p.setXyEdge (dest, k, p.xyEdgeTarget[(size_t) slot][(size_t) k].load(),
                             p.xyEdgePositive[(size_t) slot][(size_t) k].load());
            p.writeEnvShapesToTree (root, &undo);
            p.writeXyToTree (root, &undo);
            p.setLfoBypass (dest, engine.slots[(size_t) slot].bypass.get(), &undo);
            // Switched on after its shape, pads, edges and bypass are in place.
            p.setLfoActive (dest, true, &undo);
            p.getTableGenerator().request (true);
            self->setFocusedLfo (dest);
            self->refreshAfterUndoRedo();
            return dest;
        };
        matrix.onResetMod = [self] (int slot) {
            if (self == nullptr || ! slotActive (self->processor, slot))
                return;
            self->processor.getUndoManager().beginNewTransaction ("Reset " + slotWord (slot));
            self->processor.resetModSlotImpl (slot, 15, false);
            self->refreshAfterUndoRedo();
        };
        // Clears the routings and remaps to every target in the processor first, then writes each
        // tree section once, instead of making an undoable change per target.
        matrix.onClearModRoutings = [self] (int slot) {
            if (self == nullptr || ! slotActive (self->processor, slot))
                return;
            auto& p = self->processor;
            auto& undo = p.getUndoManager();
            undo.beginNewTransaction ("Clear " + slotWord (slot) + " Routings");
            for (int t = 0; t < vesktargets::numTargets; ++t)
            {
                p.setRouting (slot, t, 0.0f); // a zero depth also drops the bypass
                p.freeRemapSlot (slot, t);
            }
            p.getTableGenerator().request (true);
            // An XY slot also names targets through its four edges, apart from the routing depths,
            // so these are set to -1 as well.
            if (p.getModEngine().slots[(size_t) slot].source.get() == tarvol::SourceType::xy)
                for (int k = 0; k < 4; ++k)
                    p.setXyEdge (slot, k, -1, true);
            auto root = p.getParameterState().state;
            p.writeRoutingsToTree (root, &undo);
            p.writeRemapsToTree (root, &undo);
            p.writeXyToTree (root, &undo);
            self->refreshAfterUndoRedo();
        };
        matrix.onCopyModSettings = [self] (int slot) {
            if (self == nullptr || slot < 0 || slot >= 12)
                return;
            auto& p = self->processor;
            // The node configuration goes into the tree first, so that the copy sees current values.
            p.getModEngine().writeNodeConfigToState (p.getParameterState().state, nullptr);
            // Replaces the one clipboard that all panels in the process share. Copying only needs
            // a valid slot index, while pasting also needs an active slot.
            VeskAudioProcessor::modSlotSettingsClipboard() = p.modSlotSettingsTree (slot);
        };
        matrix.onPasteModSettings = [self] (int slot) {
            const auto& clip = VeskAudioProcessor::modSlotSettingsClipboard();
            if (self == nullptr || ! slotActive (self->processor, slot) || ! clip.isValid())
                return;
            self->processor.getUndoManager().beginNewTransaction ("Paste " + slotWord (slot) + " Settings");
            // The clipboard is copied deeply here too, so later edits of the slot cannot reach it
            // and it can be pasted again.
            self->processor.applyModSlotSettings (slot, clip.createCopy());
            self->refreshAfterUndoRedo();
        };
        matrix.onSetXyAxisTarget = [self] (int slot, int axis, int target) {
            if (self != nullptr)
                self->setXyAxisTarget (slot, axis, target);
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

    // Has to be asked before the load below, as it decides whether the view is fitted at the end.
    const bool hadLayout = processor.getParameterState().state.getChildWithName ("modMatrixLayout").isValid();
    // Wrapped so that merely opening the window does not mark the preset as changed.
    processor.withoutPresetModified ([&matrix] { matrix.loadLayoutFromState (true); });
    // Notes the current load count, as the layout has just been read from this state.
    matrix.lastLoadCounter = processor.loadCounter.load();
    // Drops the signature left from an earlier opening, so that the poll below compares the model
    // with an empty one.
    matrix.modelSig = {};
    matrix.resized();
    matrix.pollModel();
    // Only a state that had no stored layout is fitted; otherwise the view just loaded would be
    // overwritten. It runs after the poll, once the matrix has its size and model.
    if (! hadLayout)
        matrix.fitToView();
    matrix.repaint();
    matrixButton.setToggleState (true, juce::dontSendNotification);
}

// Does nothing while the window is closed, because openModMatrix loads the layout anew anyway.
// With forgetPositions the arrangement is reset and fitted; without it the matrix reloads from the
// state, again without marking the preset as changed.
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
