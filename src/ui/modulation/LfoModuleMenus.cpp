#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "ui/editor/PanelMenuAtMouse.h"
#include "ui/modulation/DrawnLfoShapes.h"
#include "ui/modulation/MatrixRowNames.h"
#include "ui/modulation/TargetTreeMenu.h"

#include <map>

// The MOD module's own menus: ASSIGN TO, ANCHOR and the SHAPE combo's DRAW... entry.
// Each pick is one named undo step on the engine state of the moment it
// arrives, which may differ from what the menu showed.

namespace
{
constexpr int unassignAllItem = 100000;
constexpr int drawShapeItem = 1000;
constexpr int numTargets = vesktargets::numTargets;

bool audible (float depth) noexcept { return std::abs (depth) > 1.0e-6f; }

/** Whether an active slot drives at least one target that is available now. */
bool hasRoutingToUnassign (VeskAudioProcessor& p, int slot)
{
    const auto& engine = p.getModEngine();
    if (! engine.slots[(size_t) slot].active)
        return false;
    const bool filter2 = p.filter2ActiveInState();
    for (int t = 0; t < numTargets; ++t)
        if (vesktargets::isModTargetAvailable (t, filter2) && audible (engine.depth[(size_t) (slot * numTargets + t)].get()))
            return true;
    return false;
}

bool hasEntryBesidesSeparators (const juce::PopupMenu& menu)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            return true;
    return false;
}

void assignMenuPicked (VeskEditorContent& panel, int slot, int itemId, const std::map<int, int>& ids)
{
    auto& p = panel.processor;
    const bool slotInRange = slot >= 0 && slot < 12;
    if (itemId == 0)
        return;
    if (itemId == unassignAllItem)
    {
        p.setPendingUndoName ("Unassign All Modulation", true);
        p.unassignModSlot (slot, &p.getUndoManager());
        panel.refreshAfterUndoRedo();
        return;
    }
    const auto mapped = ids.find (itemId);
    if (mapped == ids.end() || slot < 0 || mapped->second < 0)
        return;
    const int target = mapped->second;
    p.setPendingUndoName ("Connect MOD", true);
    if (slotInRange && target < numTargets)
        p.setRouting (slot, target, 1.0f); // asks for new wavetables where the target shapes them
    p.writeRoutingsToTree (p.getParameterState().state, &p.getUndoManager());
    panel.refreshAfterUndoRedo();
}

/** Sources whose cycle can be anchored to the note, the song or nothing. */
bool hasAnchor (tarvol::SourceType source)
{
    using S = tarvol::SourceType;
    return source == S::lfo || source == S::step || source == S::pachinko || source == S::mseg;
}

void anchorMenuPicked (VeskEditorContent& panel, int slot, int itemId)
{
    if (itemId < 1)
        return;
    auto& p = panel.processor;
    p.setPendingUndoName ("Set MOD " + juce::String (slot + 1) + " Anchor", true);
    if (slot >= 0 && slot < 12)
        p.getModEngine().slots[(size_t) slot].msegAnchor = itemId <= 3 ? itemId - 1 : 3;
    p.getModEngine().writeNodeConfigToState (p.getParameterState().state, &p.getUndoManager());
}

/** Turns an LFO slot into an MSEG slot whose curve is a drawn copy of its
    shape, keeping its polarity, as one step; the SHAPE parameter stays. */
void drawLfoShapeAsMseg (VeskAudioProcessor& p, int slot)
{
    p.setPendingUndoName ("Draw MOD " + juce::String (slot + 1), true);
    if (slot < 0 || slot >= 12)
        return;
    auto& engine = p.getModEngine();
    auto& c = engine.slots[(size_t) slot];
    if (c.source.get() != tarvol::SourceType::lfo)
        return;
    const auto* shape = p.getParameterState().getRawParameterValue ("lfo" + juce::String (slot + 1) + "_shape");
    const bool bipolar = c.bipolar;
    p.setMsegModel (slot, veskdrawn::msegTextForLfoShape (shape != nullptr ? (int) shape->load() : 0),
                    &p.getUndoManager());
    c.msegPerVoice = false;
    c.envMode = 2; // LOOP
    c.source = tarvol::SourceType::mseg;
    c.domain = 0;
    c.bipolar = bipolar;
    engine.writeNodeConfigToState (p.getParameterState().state, &p.getUndoManager());
}
} // namespace

void VeskEditorContent::showAssignMenu (int slot)
{
    std::map<int, int> ids;
    const auto tree = veskmm::buildTargetTreeMenu (&processor, slot,
                                                   "+ " + veskmm::modSlotDisplayName (&processor, slot) + " TO", ids, -1);
    juce::PopupMenu menu;
    menu.addSubMenu ("ASSIGN TO", tree, hasEntryBesidesSeparators (tree));
    menu.addSeparator();
    menu.addItem (unassignAllItem, "UNASSIGN ALL", hasRoutingToUnassign (processor, juce::jlimit (0, 11, slot)));
    showPanelMenuAtMouse (*this, menu, [this, slot, ids] (int id) { assignMenuPicked (*this, slot, id, ids); });
}

void VeskEditorContent::showAnchorMenu (int slot)
{
    const int n = juce::jlimit (0, 11, slot);
    const auto& c = processor.getModEngine().slots[(size_t) n];
    if (! hasAnchor (c.source.get()))
        return;
    const bool global = c.domain != 1;
    const int anchor = c.msegAnchor;
    const auto* sync = processor.getParameterState().getRawParameterValue ("lfo" + juce::String (n + 1) + "_syncon");
    const bool syncOn = sync != nullptr && sync->load() > 0.5f;

    juce::PopupMenu menu;
    menu.addSectionHeader ("ANCHOR");
    menu.addItem (1, "AUTO", true, anchor == 0);
    menu.addItem (2, "NOTE-ON", global, anchor == 1);
    menu.addItem (3, "SONG POSITION", global && syncOn, anchor == 2);
    menu.addItem (4, "FREE", global, anchor == 3);
    showPanelMenuAtMouse (*this, menu, [this, slot] (int id) { anchorMenuPicked (*this, slot, id); });
}

void VeskEditorContent::extendShapeMenu (juce::PopupMenu& menu)
{
    menu.addSeparator();
    menu.addItem (drawShapeItem, "DRAW...", true, false);
}

bool VeskEditorContent::shapeMenuPicked (int slot, int itemId)
{
    if (itemId != drawShapeItem)
        return false;
    // A slot that is no LFO keeps its engine state; the editor opens all the same.
    drawLfoShapeAsMseg (processor, slot);
    layoutLfoDrawer();
    setSize (getWidth(), totalHeight());
    repaint();
    openMsegEditor (slot);
    return true;
}
