/*
 * Builds the ASSIGN TO popup for one target and carries out the pick. Control runs from
 * showAssignToMenu, which turns a gathered model into item ids, to assignMenuPicked, which decodes
 * the id against a copy of that model and then connects, disconnects or calls back to the owner.
 * The model is a snapshot, while connectSlot and disconnectSlot work on the processor's live
 * state. They change the live routing first and then write it to the state tree through the undo
 * manager.
 */
#include "processor/PluginProcessor.h"
#include "ui/common/VeskDialogs.h"
#include "ui/modulation/VeskModMatrix.h"
#include "ui/modulation/VeskModOverlay.h"

// The ASSIGN TO menu of one target, and the connect and disconnect it (and
// the panel's other assign paths) perform. The menu's content is gathered
// into a model first; the pick callback keeps a copy, so a routing that
// changed while the menu was open is still acted on as it was shown.

namespace
{
const juce::Colour disconnectFlashColour (0xFFFF3B30);

// A type missing from the list gives an empty caption, and the slot's menu row then goes without
// its brackets.
juce::String typeCaption (int type)
{
    for (const auto& item : VeskModMatrix::modTypeItems)
        if (item.type == type)
            return item.caption;
    return {};
}
} // namespace

bool VeskModOverlay::isXySlot (int slot) const
{
    const auto& engine = processor->getModEngine();
    return engine.slots[(size_t) juce::jlimit (0, 11, slot)].source.get() == tarvol::SourceType::xy;
}

veskassign::Model VeskModOverlay::gatherAssignModel (int target) const
{
    veskassign::Model model;
    const auto& engine = processor->getModEngine();

    std::array<veskassign::SlotInfo, 12> infos;
    int ownSlot = -1;
    for (int s = 0; s < 12; ++s)
    {
        auto& info = infos[(size_t) s];
        info.active = engine.slots[(size_t) s].active;
        info.routed = routed (s, target);
        if (isXySlot (s))
        {
            // An XY slot reaches its targets through edges, and a negative entry marks a free one.
            // It can take another target as long as one edge is free.
            info.canTake = false;
            for (const auto& edge : processor->xyEdgeTarget[(size_t) s])
                info.canTake = info.canTake || edge.load() < 0;
        }
        info.name = slotNameFor ? slotNameFor (s) : "MOD " + juce::String (s + 1);
        info.typeName = typeCaption ((int) engine.slots[(size_t) s].source.get());
        // Remembers the slot whose own depth is this target, so that the menu does not offer it as
        // a modulator of itself.
        if (ownDepthTarget (s) == target)
            ownSlot = s;
    }

    // The order must stay that of modTypeItems, because the pick uses the same index to look the
    // type up again.
    for (const auto& item : VeskModMatrix::modTypeItems)
        model.newTypes.push_back (item.caption);

    if (targetOptionText)
        model.optionText = targetOptionText (target);
    model.optionTicked = model.optionText.isNotEmpty() && targetOptionTicked && targetOptionTicked (target);
    // Items without text are dropped and the list stops at maxExtras, which bounds the ids given
    // out from firstExtraItem on.
    if (extraItemsFor)
        for (const auto& extra : extraItemsFor (target))
            if (extra.text.isNotEmpty() && (int) model.extras.size() < veskassign::maxExtras)
                model.extras.push_back (extra);

    for (int s = 0; s < 12; ++s)
    {
        const auto& info = infos[(size_t) s];
        if (! info.active)
        {
            if (model.firstFreeSlot < 0)
                model.firstFreeSlot = s;
            continue;
        }
        // Counted before the skip below, so a slot left out of its own depth's menu still counts
        // as in use.
        ++model.activeCount;
        if (s == ownSlot)
            continue;
        // An XY slot with no free edge stays enabled if it already routes here, since the click
        // then disconnects it.
        model.entries.push_back ({ s, info.routed, info.canTake || info.routed,
                                   info.typeName.isNotEmpty() ? info.name + " (" + info.typeName + ")" : info.name });
    }
    // No new MOD is offered when all slots are in use, or when the first free one is the slot
    // whose own depth this menu is for.
    model.canAddNew = model.firstFreeSlot >= 0 && model.firstFreeSlot != ownSlot && ! model.newTypes.empty();
    return model;
}

void VeskModOverlay::showAssignToMenu (int target)
{
    if (processor == nullptr)
        return;
    const auto model = gatherAssignModel (target);

    juce::PopupMenu menu;
    menu.addSectionHeader ("ASSIGN TO");
    for (const auto& entry : model.entries)
    {
        juce::PopupMenu::Item item (entry.rowText);
        item.itemID = veskassign::slotItemBase + entry.slot;
        item.isEnabled = entry.enabled;
        item.isTicked = entry.routed;
        item.colour = slotColours[(size_t) juce::jlimit (0, 11, entry.slot)];
        menu.addItem (item);
    }

    menu.addSeparator();
    juce::PopupMenu newMod;
    for (size_t i = 0; i < model.newTypes.size(); ++i)
        newMod.addItem (veskassign::newModItemBase + (int) i, model.newTypes[i], model.canAddNew, false);
    // With no slot free the caption shows the slot count, which explains the disabled submenu.
    const auto newCaption = model.firstFreeSlot < 0 ? "NEW MOD (" + juce::String (model.activeCount) + " / "
                                                          + juce::String (model.slotCount) + ")"
                                                    : juce::String ("NEW MOD");
    menu.addSubMenu (newCaption, newMod, model.canAddNew);

    if (model.optionText.isNotEmpty() || ! model.extras.empty())
        menu.addSeparator();
    if (model.optionText.isNotEmpty())
        menu.addItem (veskassign::optionItem, model.optionText, true, model.optionTicked);

    // Ungrouped extras go straight into the menu, while group names are collected in the order
    // first met and become one submenu each in the second pass. Both passes number an item by its
    // place in model.extras, so grouping does not change what its id means.
    juce::StringArray groups;
    for (size_t j = 0; j < model.extras.size(); ++j)
    {
        const auto& extra = model.extras[j];
        if (extra.group.isEmpty())
            menu.addItem (veskassign::firstExtraItem + (int) j, extra.text, extra.enabled, extra.ticked);
        else if (! groups.contains (extra.group))
            groups.add (extra.group);
    }
    for (const auto& group : groups)
    {
        juce::PopupMenu sub;
        for (size_t j = 0; j < model.extras.size(); ++j)
            if (const auto& extra = model.extras[j]; extra.group == group)
                sub.addItem (veskassign::firstExtraItem + (int) j, extra.text, extra.enabled, extra.ticked);
        menu.addSubMenu (group, sub, true);
    }

    const auto at = getMouseXYRelative();
    // The empty rectangle at the pointer makes the menu open there rather than against the bounds
    // of the whole overlay.
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (this)
                             .withTargetScreenArea (juce::Rectangle<int> (localPointToGlobal (at), localPointToGlobal (at)));
    // The overlay may be deleted while the menu is open; the SafePointer then reads null and the
    // pick is dropped. Id 0 means the menu was closed without a choice.
    juce::Component::SafePointer<VeskModOverlay> self (this);
    VeskDialogs::showMenu (menu, options, [self, model, target] (int id) {
        if (self != nullptr && id != 0 && self->processor != nullptr)
            self->assignMenuPicked (id, model, target);
    });
}

void VeskModOverlay::assignMenuPicked (int id, const veskassign::Model& model, int target)
{
    // The id ranges are bounded by the model's own counts, so an id is decoded against the menu
    // that was shown.
    const int extras = (int) model.extras.size();
    const int types = (int) model.newTypes.size();
    if (id == veskassign::optionItem)
    {
        if (model.optionText.isNotEmpty() && onTargetOption)
            onTargetOption (target, juce::Time::getCurrentTime());
    }
    else if (id >= veskassign::firstExtraItem && id < veskassign::firstExtraItem + extras)
    {
        const int j = id - veskassign::firstExtraItem;
        if (model.extras[(size_t) j].enabled && onExtraItem)
            onExtraItem (target, j);
    }
    else if (id >= veskassign::newModItemBase && id < veskassign::newModItemBase + types)
    {
        if (! model.canAddNew || ! addSlotOfType)
            return;
        // The owner's add opens its own "Add MOD n" step, which the connect joins.
        const int slot = addSlotOfType (VeskModMatrix::modTypeItems[(size_t) (id - veskassign::newModItemBase)].type);
        // A negative slot means none was added, so there is nothing to connect or flash.
        if (slot < 0)
            return;
        connectSlot (slot, target);
        startFlash (target, juce::Colours::white);
    }
    else if (id >= veskassign::slotItemBase && id < veskassign::slotItemBase + model.slotCount)
    {
        const int slot = id - veskassign::slotItemBase;
        const auto entry = std::find_if (model.entries.begin(), model.entries.end(),
                                         [slot] (const auto& e) { return e.slot == slot; });
        if (entry == model.entries.end() || ! entry->enabled)
            return;
        if (entry->routed)
        {
            // The undo step is named before disconnectSlot writes to the tree through the undo
            // manager; the connect branch keeps the same order.
            beginUndo ("Disconnect MOD");
            disconnectSlot (slot, target);
            startFlash (target, disconnectFlashColour);
        }
        else
        {
            // The slot was active when the menu opened but may have been removed since, so the
            // live state is asked before connecting.
            if (! processor->getModEngine().slots[(size_t) juce::jlimit (0, 11, slot)].active)
                return;
            beginUndo ("Connect MOD");
            connectSlot (slot, target);
            startFlash (target, juce::Colours::white);
        }
    }
    repaint();
}

// Connects at full depth, 1.0. The undo step is the caller's business: it names one first or joins
// one already open.
void VeskModOverlay::connectSlot (int slot, int target)
{
    auto& p = *processor;
    auto& state = p.getParameterState().state;
    if (isXySlot (slot))
    {
        auto& edges = p.xyEdgeTarget[(size_t) juce::jlimit (0, 11, slot)];
        const auto free = std::find_if (edges.begin(), edges.end(), [] (const auto& e) { return e.load() < 0; });
        // With no free edge the method leaves before setRouting, so an XY slot does not gain a
        // routing without an edge to carry it.
        if (free == edges.end())
            return;
        free->store (target);
        p.getTableGenerator().request (true);
        p.setRouting (slot, target, 1.0f);
        // Neither write is told which slot or target changed, so both have to follow the live
        // updates of the edge and the routing.
        p.writeRoutingsToTree (state, &p.getUndoManager());
        p.writeXyToTree (state, &p.getUndoManager());
        if (onXySlotChanged)
            onXySlotChanged (slot);
        return;
    }
    p.setRouting (slot, target, 1.0f);
    p.writeRoutingsToTree (state, &p.getUndoManager());
}

void VeskModOverlay::disconnectSlot (int slot, int target)
{
    auto& p = *processor;
    auto& state = p.getParameterState().state;
    const bool xy = isXySlot (slot);
    // The loop runs on after a match, so a target held by several edges is freed from all of them.
    if (xy)
        for (auto& edge : p.xyEdgeTarget[(size_t) juce::jlimit (0, 11, slot)])
            if (edge.load() == target)
            {
                edge.store (-1);
                p.getTableGenerator().request (true);
            }
    p.setRouting (slot, target, 0.0f);
    p.writeRoutingsToTree (state, &p.getUndoManager());
    // The pair's remap goes along with its routing, so that connecting the two again does not
    // bring the old one back.
    p.clearRemap (slot, target, &p.getUndoManager());
    if (xy)
    {
        // The callback comes last, when edges, routing and tree already agree.
        p.writeXyToTree (state, &p.getUndoManager());
        if (onXySlotChanged)
            onXySlotChanged (slot);
    }
}
