/*
 * Builds the popup menus for MOD slots, filters and PLAY slots and carries out the picked item. A
 * show method builds a menu from the current state and hands the chosen id to its matching picked
 * method, which checks the conditions again before it acts. The two clipboards are slot and filter
 * numbers held by the panel, with a negative value meaning empty. Pastes name their undo step
 * first, then change the processor, and end in refreshAfterUndoRedo, which brings the panel back
 * in line with the processor.
 */
#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "ui/common/LabelEditing.h"
#include "ui/editor/PanelMenuAtMouse.h"
#include "ui/pattern/PlaySlotMenu.h"

// The three dot menus (MOD slot, FILTER, PLAY slot) and what their items do.
// Copying only fills the panel's clipboard; every paste, capture or clear is
// one named undo step. FILTER 2, the PLAY slots and the dots of switches also
// offer their target to the MOD slots (ASSIGN TO).

namespace
{
/** The filter settings a FILTER paste copies, filter 1 ids ("f2_" + id for filter 2). */
const char* const filterPasteIds[] = { "filttype", "cutoff", "resonance", "filtenv", "keytrack", "keytrack_anchor",
                                       "filtslope", "filtstages", "filtshift", "fattack", "fdecay", "fsustain",
                                       "frelease", "fenvtimex", "filtreso_material", "filtreso_modes",
                                       "filtreso_inharm", "filtreso_damp", "filtreso_pos", "filtreso_excite",
                                       "filtreso_spread", "filtreso_mix", "filtreso_autogain", "filtreso_gain" };

// Filter index 0 keeps the id as it is and any other index gets the prefix: "cutoff" stays
// "cutoff" for 0 and becomes "f2_cutoff" for 1.
juce::String filterParamId (int filter, const char* id) { return filter == 0 ? juce::String (id) : "f2_" + juce::String (id); }
} // namespace

// PASTE is enabled only when the clipboard names a different slot. With clipboard 2 and slot 4 the
// item reads "PASTE (FROM MOD 3)", since the numbers shown count from 1. Item ids 1 and 2 must
// match the ones modDotMenuPicked tests.
void VeskEditorContent::showModDotMenu (int slot)
{
    const int c = modSlotClipboard;
    juce::PopupMenu menu;
    menu.addItem (1, "COPY MOD " + juce::String (slot + 1));
    menu.addItem (2, c < 0 ? juce::String ("PASTE") : "PASTE (FROM MOD " + juce::String (c + 1) + ")", c >= 0 && c != slot);
    showPanelMenuAtMouse (*this, menu, [this, slot] (int id) { modDotMenuPicked (slot, id); });
}

void VeskEditorContent::showFilterDotMenu (int filter)
{
    // The clipboard is a filter number and not a set of saved values, so a paste takes the source
    // filter's settings as they are at the moment of pasting, including edits made after COPY.
    const int c = filterClipboard;
    const bool filter2 = processor.rootMirrors().filter2Active.load();
    juce::PopupMenu menu;
    menu.addItem (1, "COPY FILTER " + juce::String (filter + 1));
    menu.addItem (2, c < 0 ? juce::String ("PASTE") : "PASTE (FROM FILTER " + juce::String (c + 1) + ")",
                  c >= 0 && c != filter && filter2);
    // The assign item belongs to filter 2 alone and needs that filter active, because its target
    // is the "f2_on" switch.
    if (filter == 1 && filter2)
    {
        menu.addSeparator();
        menu.addItem (3, "ASSIGN TO");
    }
    showPanelMenuAtMouse (*this, menu, [this, filter] (int id) { filterDotMenuPicked (filter, id); });
}

void VeskEditorContent::showPlaySlotMenu (int slot)
{
    // The slot commands come ready made from veskplayslots; this panel adds only ASSIGN TO below
    // them. The ids must stay distinct, as playSlotMenuPicked tells the items apart by id alone.
    auto menu = veskplayslots::slotMenu (processor, slot);
    menu.addSeparator();
    menu.addItem (veskplayslots::assignTo, "ASSIGN TO...");
    showPanelMenuAtMouse (*this, menu, [this, slot] (int id) { playSlotMenuPicked (slot, id); });
}

void VeskEditorContent::showAssignToMenuFor (int target)
{
    // A negative index is stopped before the availability check, so a target name that yields one
    // opens nothing. The filter 2 state is read here, at opening time, because it may have changed
    // since the first menu was built.
    if (target >= 0 && vesktargets::isModTargetAvailable (target, processor.rootMirrors().filter2Active.load()))
        mainOverlay.showAssignToMenu (target);
}

void VeskEditorContent::modDotMenuPicked (int slot, int itemId)
{
    if (itemId == 1)
    {
        modSlotClipboard = slot;
        return;
    }
    if (itemId != 2)
        return;
    // The clipboard is read afresh here instead of being passed in from the menu, so the empty and
    // same-slot cases are tested against its present value. Any id other than 1 or 2, such as the
    // one for a dismissed menu, has already returned.
    const int c = modSlotClipboard;
    if (c < 0 || c == slot)
        return;
    processor.setPendingUndoName ("Paste MOD " + juce::String (slot + 1), true);
    processor.copyModSlot (c, slot);
    refreshAfterUndoRedo();
}

void VeskEditorContent::filterDotMenuPicked (int filter, int itemId)
{
    if (itemId == 1)
    {
        filterClipboard = filter;
        return;
    }
    if (itemId == 3)
    {
        // The next menu opens once this one has closed, and only while the panel is still there.
        juce::Component::SafePointer<VeskEditorContent> self (this);
        juce::MessageManager::callAsync ([self] {
            if (self != nullptr)
                self->showAssignToMenuFor (vesktargets::modTargetIndex ("f2_on"));
        });
        return;
    }
    if (itemId != 2)
        return;
    const int c = filterClipboard;
    // Filter 2 must be active for a paste in either direction, since it is always one of the two
    // ends.
    if (c < 0 || c == filter || ! processor.rootMirrors().filter2Active.load())
        return;

    processor.setPendingUndoName ("Paste FILTER " + juce::String (filter + 1), true);
    auto& parameters = processor.getParameterState();
    for (const auto* id : filterPasteIds)
    {
        auto* from = parameters.getParameter (filterParamId (c, id));
        auto* to = parameters.getParameter (filterParamId (filter, id));
        if (from == nullptr || to == nullptr)
            continue;
        // The normalised 0 to 1 value is carried across, so source and target read the same only
        // if both parameters use the same range. The gesture calls bracket the change so that the
        // host sees a complete edit for each parameter.
        to->beginChangeGesture();
        to->setValueNotifyingHost (from->getValue());
        to->endChangeGesture();
    }

    // Segment types and bends live in the processor's shape objects and not in the id list above,
    // so they need their own copy. Bends are limited to -1 to 1 on the way: a stored 1.3 would
    // arrive as 1.
    const auto& source = c == 0 ? processor.filterShape : processor.filter2Shape;
    auto& target = filter == 0 ? processor.filterShape : processor.filter2Shape;
    for (int k = 0; k < tarvol::EnvShape::numSegments; ++k)
    {
        target.types[(size_t) k] = source.types[(size_t) k].get();
        target.bends[(size_t) k] = juce::jlimit (-1.0f, 1.0f, source.bends[(size_t) k].get());
    }
    // The shapes are written to the tree only after the copy, with the undo manager, so that undo
    // covers them together with the parameters.
    processor.writeEnvShapesToTree (parameters.state, &processor.getUndoManager());
    refreshAfterUndoRedo();
}

// Rename and assign need the panel and are handled here; other ids go to runSlotCommand, and the
// strip is repainted only when that returns true.
void VeskEditorContent::playSlotMenuPicked (int slot, int itemId)
{
    if (itemId == veskplayslots::rename)
        startPlaySlotRename (slot);
    else if (itemId == veskplayslots::assignTo)
        showAssignToMenuFor (vesktargets::modTargetIndex ("play_slot"));
    else if (veskplayslots::runSlotCommand (processor, slot, itemId))
        repaint (playSlotStripRect);
}

void VeskEditorContent::startPlaySlotRename (int slot)
{
    // The clamped number is used from here on, as it indexes both the bank and the rectangle
    // array.
    const int s = VeskPlay::SlotBank::clampSlot (slot);
    playRenameSlot = s;
    playRenameEditor.setText (processor.getPlaySlotBank().slots[(size_t) s].name, juce::dontSendNotification);
    const auto square = playSlotRect[(size_t) s];
    // The editor is wider than the square by 24 pixels on each side and taller by 4 above and
    // below. A square at x 100, 30 wide, gives an editor at x 76, 78 wide.
    playRenameEditor.setBounds (square.getX() - 24, square.getY() - 4, juce::jmax (0, square.getWidth() + 48),
                                juce::jmax (0, square.getHeight() + 8));
    // Set before showEditor so that it is in place however soon the editor closes. playRenameSlot
    // marks a rename in progress; resetting it to -1 at the end keeps a further call from renaming
    // again.
    playRenameEditor.onEditorHide = [this] {
        veskRestoreLabelBounds (playRenameEditor);
        if (playRenameSlot >= 0)
        {
            processor.setPendingUndoName ("Rename PLAY slot " + juce::String (playRenameSlot + 1), true);
            processor.playSlotRename (playRenameSlot, playRenameEditor.getText(), &processor.getUndoManager());
        }
        playRenameEditor.setVisible (false);
        playRenameSlot = -1;
        repaint (playSlotStripRect);
    };
    addAndMakeVisible (playRenameEditor);
    playRenameEditor.toFront (false);
    playRenameEditor.showEditor();
}

// Shared by the paste actions here as the last step after a change of state. A pending load
// identity means a whole load was undone or redone and takes the fuller refresh; otherwise only
// the structural state is reloaded. This must come first, because the rest reads the slots and
// mirrors.
void VeskEditorContent::refreshAfterUndoRedo()
{
    if (auto identity = processor.takePendingLoadIdentity())
    {
        applyLoadIdentity (*identity);
        refreshAfterLoadUndoRedo();
    }
    else
    {
        processor.reloadStructuralFromState();
    }

    ampEnvDisplay.repaint();
    for (auto& page : filterPanels)
        page.envDisplay.repaint();
    modDisplay.repaint();

    for (int k = 0; k < 12; ++k)
        lfoModules[(size_t) k].title.setText (lfoDisplayName (k), juce::dontSendNotification);

    const auto& slots = processor.getModEngine().slots;
    const auto& mirrors = processor.rootMirrors();
    for (size_t k = 0; k < 12; ++k)
    {
        // The last-seen flags are set to the present state, so the change just handled is not
        // taken for a new one.
        slotActiveSeen[k] = slots[k].active;
        slotBypassSeen[k] = slots[k].bypass;
    }
    bypassSeen[0] = mirrors.ampEnvBypass.load();
    bypassSeen[1] = mirrors.filterBypass.load();
    bypassSeen[3] = mirrors.unisonBypass.load();

    // The focused number is limited to 0 to 11 before it indexes the slots. If that slot is no
    // longer active, focus moves to the nearest active LFO.
    const int focused = juce::jlimit (0, 11, focusedSlot);
    setFocusedLfo (slots[(size_t) focused].active ? focused : nearestActiveLfo (focusedSlot));

    layoutLfoDotRow();
    layoutLfoDrawer();
    syncFilterUi();

    mainOverlay.repaint();
    drawerOverlay.repaint();
    patternOverlay.repaint();
    for (int section : { AmpEnv, Filter, Modulation })
    {
        const auto area = sectionHeaderRect[(size_t) section].getIntersection (getLocalBounds());
        if (! area.isEmpty())
            repaint (area);
    }
    // No mode shown is recorded any more, which makes followEngineMode compare unequal and apply
    // the engine dimming again.
    engineModeShown = -1;
    repaint();
}
