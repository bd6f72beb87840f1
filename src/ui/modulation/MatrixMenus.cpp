/*
 * Offers the edits a user can make on the matrix and turns the chosen item id back into a call.
 * Entries are enabled from the slots, the clipboard and the callbacks set at the moment of
 * opening. Ids carry the meaning: 100 and up a MOD type, 200 and up a source slot, 1000 and up a
 * setting, small numbers single actions. The tile menu and the setting chips share one builder for
 * the setting entries, and both hand the ids to applySettingChoice. Edits such as a type change or
 * a delete end in pollAndNotify, which forces the display model to be rebuilt.
 */
#include "ui/modulation/VeskModMatrix.h"

#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "ui/common/VeskDialogs.h"
#include "ui/modulation/MatrixRowNames.h"
#include "ui/modulation/TargetTreeMenu.h"

// The menus the MOD MATRIX opens on its tiles, chips, rows and empty graph,
// and the target menu at the end of a wire pulled from an output. They are
// built afresh at each opening from the processor's state; a choice reaches
// the matrix through a safe pointer, so a window closed meanwhile ignores it.

namespace
{
using tarvol::SourceType;

// The menus compare this with 12 to grey out adding and duplicating, and with 2 so that the last
// active MOD cannot be deleted from its tile.
int activeCount (VeskAudioProcessor& p)
{
    int n = 0;
    for (const auto& slot : p.getModEngine().slots)
        n += slot.active ? 1 : 0;
    return n;
}
} // namespace

// The leading space lets it follow a caption directly: 12 gives "DUPLICATE MOD (12 / 12)".
juce::String VeskModMatrix::fullSuffix (int count) { return " (" + juce::String (count) + " / 12)"; }

// Takes an area in this component's coordinates; an empty one means "at the mouse", which is what
// the tile, add and target row menus pass.
juce::PopupMenu::Options VeskModMatrix::menuOptionsAt (juce::Rectangle<float> area)
{
    auto options = juce::PopupMenu::Options().withTargetComponent (this);
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
    {
        // The mouse position is already in screen coordinates, so it skips the localAreaToGlobal
        // step the area below needs.
        const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
        return options.withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 });
    }
    return options.withTargetScreenArea (localAreaToGlobal (area.toNearestInt()));
}

//============================================================================== node menu
void VeskModMatrix::showNodeMenu (int slot)
{
    if (proc == nullptr || slot < 0 || slot >= (int) nodes.size())
        return;
    select ({ 1, slot });
    const auto& c = proc->getModEngine().slots[(size_t) juce::jlimit (0, 11, slot)];
    const auto type = c.source.get();
    const bool full = activeCount (*proc) >= 12;
    // Read from the routes of the last model rebuild, while the other conditions here read the
    // engine directly.
    const bool routed = std::any_of (routes.begin(), routes.end(), [slot] (const MmRoute& r) { return r.slot == slot; });

    juce::PopupMenu types;
    // The id is 100 plus the type's enum value, which the callback undoes by subtracting 100; it
    // accepts 100 to 109 only, so a type value above 9 would need a wider range there.
    for (const auto& item : modTypeItems)
        types.addItem (100 + item.type, item.caption, true, item.type == (int) type);
    juce::PopupMenu menu;
    menu.addSubMenu ("CHANGE MOD TYPE", types, (bool) onSetModSource);
    menu.addItem (2, full ? "DUPLICATE MOD" + fullSuffix (12) : juce::String ("DUPLICATE MOD"), ! full && onDuplicateMod);
    menu.addItem (3, "DELETE MOD", activeCount (*proc) >= 2 && onDeleteMod);
    menu.addItem (4, "RENAME", (bool) onRenameMod);
    menu.addItem (5, "BYPASS MOD", true, c.bypass.get());
    menu.addSeparator();
    menu.addItem (6, "RESET MOD", (bool) onResetMod);
    menu.addItem (7, "CLEAR ROUTINGS", routed && onClearModRoutings);
    const bool shaped = type == SourceType::env || type == SourceType::step || type == SourceType::xy || type == SourceType::mseg;
    menu.addItem (8, "EDIT SHAPE", shaped && onEditModShape);
    juce::PopupMenu settings;
    // No header is wanted here because the submenu's own caption already names the setting. Types
    // without settings return no kinds, and SETTINGS is then left out.
    for (const auto kind : settingKindsFor (slot))
        settings.addSubMenu (settingKindName (kind), buildSettingMenu (slot, kind, false));
    if (settings.getNumItems() > 0)
        menu.addSubMenu ("SETTINGS", settings);
    menu.addSeparator();
    menu.addItem (9, "COPY SETTINGS", (bool) onCopyModSettings);
    menu.addItem (10, "PASTE SETTINGS", VeskAudioProcessor::modSlotSettingsClipboard().isValid() && onPasteModSettings);

    juce::Component::SafePointer<VeskModMatrix> self (this);
    // The callback runs after this method has returned, so it holds the slot by value and must
    // test the matrix and the processor again. Id 0 means nothing was chosen.
    VeskDialogs::showMenu (menu, menuOptionsAt ({}), [self, slot] (int id) {
        if (self == nullptr || id == 0 || self->proc == nullptr)
            return;
        auto& m = *self;
        // The highest range is tested first; the ids of the SETTINGS submenus pass through
        // undecoded.
        if (id >= 1000)
        {
            m.applySettingChoice (slot, id);
            return;
        }
        if (id >= 100 && id <= 109)
        {
            const auto type = (SourceType) (id - 100);
            // The type is read again at the choice. Picking the type the slot already has changes
            // nothing, so the callback is not called.
            if (type == m.proc->getModEngine().slots[(size_t) juce::jlimit (0, 11, slot)].source.get() || ! m.onSetModSource)
                return;
            m.onSetModSource (slot, type);
            m.pollAndNotify();
            return;
        }
        switch (id)
        {
            case 2: m.duplicateTile (slot); break;
            case 3:
                if (m.onDeleteMod)
                {
                    // The selection goes first, so it does not still refer to this tile when the
                    // slot is deleted and the model rebuilt.
                    m.clearSelection();
                    m.onDeleteMod (slot);
                    m.pollAndNotify();
                }
                break;
            case 4: m.startRename (slot); break;
            case 5:
            {
                // Toggles the state found now, not the one ticked at opening. A bypassed slot
                // gives the name "Enable MOD" and is set to false. The new transaction has to
                // begin before the change, or the change would join the previous undo step.
                const bool bypassed = m.proc->getModEngine().slots[(size_t) juce::jlimit (0, 11, slot)].bypass.get();
                m.proc->getUndoManager().beginNewTransaction (bypassed ? "Enable MOD" : "Bypass MOD");
                m.proc->setLfoBypass (slot, ! bypassed, &m.proc->getUndoManager());
                m.pollAndNotify();
                break;
            }
            case 6:
                if (m.onResetMod)
                {
                    m.onResetMod (slot);
                    m.pollAndNotify();
                }
                break;
            case 7:
                if (m.onClearModRoutings)
                {
                    m.onClearModRoutings (slot);
                    m.pollAndNotify();
                }
                break;
            case 8:
                if (m.onEditModShape)
                    m.onEditModShape (slot);
                break;
            case 9:
                if (m.onCopyModSettings)
                    m.onCopyModSettings (slot);
                break;
            case 10:
                if (m.onPasteModSettings)
                {
                    m.onPasteModSettings (slot);
                    m.pollAndNotify();
                }
                break;
            default: break;
        }
    });
}

//============================================================================== add-MOD menu
void VeskModMatrix::showAddModMenu (juce::Point<float> world)
{
    // Without onAddMod there is no menu at all, even if pasting would be possible.
    if (proc == nullptr || ! onAddMod)
        return;
    const bool full = activeCount (*proc) >= 12;
    juce::PopupMenu types;
    for (const auto& item : modTypeItems)
        types.addItem (100 + item.type, item.caption, ! full);
    juce::PopupMenu menu;
    menu.addSubMenu (full ? "ADD MOD" + fullSuffix (12) : juce::String ("ADD MOD"), types, ! full);
    menu.addItem (2, full ? "PASTE MOD" + fullSuffix (12) : juce::String ("PASTE MOD"),
                  ! full && VeskAudioProcessor::modSlotSettingsClipboard().isValid() && onPasteNewMod);

    juce::Component::SafePointer<VeskModMatrix> self (this);
    VeskDialogs::showMenu (menu, menuOptionsAt ({}), [self, world] (int id) {
        if (self == nullptr || id == 0 || self->proc == nullptr)
            return;
        // Both callbacks return the slot they filled; a negative number means no MOD was made and
        // nothing is pinned. The offset puts the tile's position up and left of the click: a click
        // at world (300, 200) pins it at (225, 168).
        int made = -1;
        if (id >= 100 && id <= 109 && self->onAddMod)
            made = self->onAddMod ((SourceType) (id - 100));
        else if (id == 2 && self->onPasteNewMod)
            made = self->onPasteNewMod();
        // The new tile lands under the click.
        if (made >= 0)
            self->pinNodeAt (made, world + juce::Point<float> (-75.0f, -32.0f));
    });
}

//============================================================================== setting menus
juce::PopupMenu VeskModMatrix::buildSettingMenu (int slot, MmChipKind kind, bool withHeader) const
{
    juce::PopupMenu menu;
    // A slot that cannot be shown yields an empty menu rather than an error; nodes is empty until
    // the model has been built once.
    if (proc == nullptr || slot < 0 || slot >= (int) nodes.size() || slot >= 12)
        return menu;
    // The live factor chip has no choices of its own, so a click on it offers the range the factor
    // is picked from.
    if (kind == MmChipKind::syncMultLive)
        kind = MmChipKind::syncMultRange;
    if (kind == MmChipKind::none)
        return menu;
    if (withHeader)
        menu.addSectionHeader (settingKindName (kind));
    const auto& c = proc->getModEngine().slots[(size_t) slot];
    // Domain 1 runs the slot per voice. Most settings below are greyed then, yet still show their
    // stored value ticked.
    const bool perVoice = c.domain.get() == 1;
    switch (kind)
    {
        // Ids are 1000 plus the stored value. AUTO stays enabled in each case, so the setting can
        // be returned to 0; SONG POSITION also needs the slot's SYNC on.
        case MmChipKind::anchor:
        {
            const int v = c.msegAnchor.get();
            menu.addItem (1000, "AUTO", true, v == 0);
            menu.addItem (1001, "NOTE-ON", ! perVoice, v == 1);
            menu.addItem (1002, "SONG POSITION", ! perVoice && slotSyncOn (slot), v == 2);
            menu.addItem (1003, "FREE", ! perVoice, v == 3);
            break;
        }
        case MmChipKind::trigger:
        {
            const int v = c.msegTrigger.get();
            // Key triggers have no effect per voice or in loop mode (envMode 2), the same
            // condition that marks the trigger chip as off.
            const bool on = ! perVoice && c.envMode.get() != 2;
            const char* captions[] = { "VOICES", "KEYS", "FIRST KEY", "NEVER" };
            for (int i = 0; i < 4; ++i)
                menu.addItem (1010 + i, captions[i], on, v == i);
            break;
        }
        case MmChipKind::envTime:
        {
            // A missing parameter reads as x1.
            auto* param = proc->getParameterState().getRawParameterValue (slotEnvTimeId (slot));
            const bool x10 = param != nullptr && param->load() > 0.5f;
            menu.addItem (1020, "x1", true, ! x10);
            menu.addItem (1021, "x10 (UP TO 300 s)", true, x10);
            break;
        }
        case MmChipKind::syncMultRange:
        {
            const int v = c.syncMultSet.get();
            menu.addItem (1030, "x1/4 TO x4 (DEFAULT)", ! perVoice, v == 0);
            menu.addItem (1031, "x1/2 TO x2", ! perVoice, v == 1);
            menu.addItem (1032, "x1/8 TO x8", ! perVoice, v == 2);
            break;
        }
        case MmChipKind::syncMultSwitch:
        {
            const auto type = c.source.get();
            // Step and pachinko slots have one more unit, STEP, and default to it (d = 1); the
            // other types start at BEAT (d = 2).
            const int stepUnit = type == SourceType::step || type == SourceType::pachinko ? 1 : 0;
            const int d = 2 - stepUnit;
            int e = c.syncMultSwitch.get();
            // Stored values of 5 and above count as 0, and 0 or 1 means the type's default. An LFO
            // holding 1 therefore ticks BEAT, while a step slot holding 1 ticks STEP.
            if (e >= 5)
                e = 0;
            if (e < 2)
                e = d;
            const char* units[] = { "STEP", "BEAT", "BAR", "CYCLE" };
            menu.addItem (1040, juce::String (stepUnit == 1 ? "STEP" : "BEAT") + " (DEFAULT)", ! perVoice, e == d);
            // Lists the units after the default, so an id depends on the slot's type. For a step
            // slot k = 1, 2, 3 gives BEAT, BAR, CYCLE; for an LFO k = 1, 2 gives BAR, CYCLE. Id
            // 1041 is thus BEAT in one and BAR in the other, and whoever decodes it needs the type
            // as well.
            for (int k = 1; k <= 2 + stepUnit; ++k)
            {
                const int v = juce::jmin (k + d, 4);
                menu.addItem (1040 + k, units[v - 1], ! perVoice, e == v);
            }
            break;
        }
        default: break;
    }
    return menu;
}

void VeskModMatrix::showSettingMenu (int slot, MmChipKind kind, juce::Rectangle<float> area)
{
    if (proc == nullptr)
        return;
    juce::Component::SafePointer<VeskModMatrix> self (this);
    VeskDialogs::showMenu (buildSettingMenu (slot, kind, true), menuOptionsAt (area), [self, slot] (int id) {
        if (self != nullptr && id != 0 && self->proc != nullptr)
            self->applySettingChoice (slot, id);
    });
}

//============================================================================== target row menu
void VeskModMatrix::showTargetMenu (int section, int row)
{
    if (section < 0 || row < 0 || proc == nullptr || section >= (int) sections.size()
        || row >= (int) sections[(size_t) section].rows.size())
        return;
    // Copied out as a number because a model change while the menu is open may renumber the rows.
    const int target = sections[(size_t) section].rows[(size_t) row].target;
    const auto& engine = proc->getModEngine();
    juce::PopupMenu from;
    bool anyRouted = false;
    for (int k = 0; k < 12; ++k)
    {
        if (! engine.slots[(size_t) k].active)
            continue;
        // Counts either sign, but a depth of 0.001 or less is treated as no routing here.
        const bool routed = std::abs (effectiveDepth (k, target)) > 0.001f;
        anyRouted |= routed;
        // A slot is not offered its own depth: k = 2 is compared with "lfo3_depth".
        const bool ownDepth = target == vesktargets::modTargetIndex ("lfo" + juce::String (k + 1) + "_depth");
        // X/Y slots route through one of four edges, and this menu has no edge to give: it
        // connects with axis -1. They stay listed but disabled.
        from.addItem (200 + k, veskmm::modSlotDisplayName (proc, k),
                      ! routed && engine.slots[(size_t) k].source.get() != SourceType::xy && ! ownDepth, routed);
    }
    juce::PopupMenu menu;
    if (from.getNumItems() > 0)
        menu.addSubMenu ("ADD ROUTING FROM", from);
    menu.addItem (2, "CLEAR ROUTINGS", anyRouted);

    juce::Component::SafePointer<VeskModMatrix> self (this);
    VeskDialogs::showMenu (menu, menuOptionsAt ({}), [self, target] (int id) {
        if (self == nullptr || id == 0 || self->proc == nullptr)
            return;
        if (id >= 200 && id < 212)
            self->connectDrag (id - 200, -1, target);
        else if (id == 2)
            self->clearRoutingsToTarget (target);
    });
}

//============================================================================== add-target menu of a pulled wire
void VeskModMatrix::openAddMenu (int slot, int axis, juce::Point<int> screenPoint, int onlySlot)
{
    // Drops the pulled wire; each early exit must call it, or the wire would stay on screen.
    const auto endPull = [this] {
        pinSlot = pinAxis = -1;
        repaint();
    };
    if (proc == nullptr)
    {
        endPull();
        return;
    }
    // Filled by the builder with menu id to target index, since the ids of the tree follow no
    // fixed range.
    std::map<int, int> ids;
    const auto menu = veskmm::buildTargetTreeMenu (proc, slot, "+ " + veskmm::modSlotDisplayName (proc, slot) + " TO",
                                                   ids, onlySlot);
    // Over a tile that offers nothing, the pull just ends.
    if (onlySlot >= 0 && ids.empty())
    {
        endPull();
        return;
    }
    addMenuOpen = true;
    const auto options = juce::PopupMenu::Options().withTargetScreenArea ({ screenPoint.x, screenPoint.y, 1, 1 });
    juce::Component::SafePointer<VeskModMatrix> self (this);
    // The map is copied into the callback because the local one is gone by then. Unlike the other
    // menus this one does not return early on 0: a dismissed menu must still clear addMenuOpen and
    // the pull.
    VeskDialogs::showMenu (menu, options, [self, slot, axis, ids] (int result) {
        if (self == nullptr)
            return;
        self->addMenuOpen = false;
        self->pinSlot = self->pinAxis = -1;
        if (const auto it = ids.find (result); result != 0 && it != ids.end())
            self->connectDrag (slot, axis, it->second);
        else
            self->repaint();
    });
}
