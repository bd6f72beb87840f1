/*
 * Turns the flat list of modulation targets into a nested popup menu in two passes.
 * Builder::collect() first sorts the targets a slot may drive into a Tree by section, module and
 * owning slot; full() or single() then walks that tree and adds the items. Every item passes
 * through addItem, which hands out the ids and records them in the caller's map, so the order of
 * the calls decides the numbering. The map is how a caller gets from a picked id back to a target.
 */
#include "ui/modulation/TargetTreeMenu.h"

#include "processor/PluginProcessor.h"
#include "processor/params/DisplayNames.h"
#include "processor/params/ModTargets.h"
#include "ui/modulation/MatrixRowNames.h"

#include <vector>

namespace veskmm
{
namespace
{
using TargetList = std::vector<int>;

struct Tree
{
    // The maps are ordered by key, so modules appear alphabetically and slots by index. Targets of
    // EFFECTS and POST are stored twice, under their section and under their module.
    std::map<juce::String, TargetList> sections;
    std::map<juce::String, std::map<std::string, TargetList>> modules; // EFFECTS and POST only
    std::map<int, TargetList> slots;
};

juce::String idOf (int target) { return kAllTargetsVec[(size_t) target].id; }

/** The text a target reads as in the menus: a slot parameter's short name, else its label. */
juce::String itemName (const vesktarget::Info& info) { return info.isModSlot ? info.slotParam : info.label; }

/** The filter-2 targets are exactly those unavailable while filter 2 is off. */
bool isFilter2Target (int target) { return ! vesktargets::isModTargetAvailable (target, false); }

class Builder
{
public:
    // The caller's map is held by reference and must outlive the builder. Whether filter 2 is
    // active is read once here, so both passes agree on it.
    Builder (VeskAudioProcessor& p, int s, std::map<int, int>& idMap)
        : processor (p), slot (s), ids (idMap), filter2 (p.filter2ActiveInState())
    {
    }

    Tree collect() const
    {
        Tree tree;
        const auto& engine = processor.getModEngine();
        for (int t = 0; t < vesktargets::numTargets; ++t)
        {
            // One index per slot is left out, 71 for slot 0 and 95 for slot 1, along with the
            // targets that are unavailable in the present filter 2 state.
            if (t == 71 + 24 * slot || ! vesktargets::isModTargetAvailable (t, filter2))
                continue;
            const auto info = vesktarget::describe (idOf (t));
            if (info.isModSlot)
            {
                // Parameters of other slots are offered while those slots are active, the slot's
                // own are not. The continue below keeps slot parameters out of the sections either
                // way.
                if (info.slot != slot && info.slot >= 0 && info.slot < 12 && engine.slots[(size_t) info.slot].active)
                    tree.slots[info.slot].push_back (t);
                continue;
            }
            tree.sections[isFilter2Target (t) ? juce::String ("FILTER 2") : info.section].push_back (t);
            if (info.section == "EFFECTS" || info.section == "POST")
            {
                // Without a group the first word of the name serves as the module, so a label
                // "DELAY TIME" would go under "DELAY".
                const auto module = info.group.isNotEmpty() ? info.group
                                                            : itemName (info).upToFirstOccurrenceOf (" ", false, false);
                tree.modules[info.section][module.toStdString()].push_back (t);
            }
        }
        // Sorting covers the section lists; module and slot lists stay in target order.
        for (auto& [name, list] : tree.sections)
            sortByMatrixRowKey (list);
        return tree;
    }

    // Ids start at 1 because JUCE returns 0 for a dismissed menu. A text given by the caller is
    // used as it is; an empty one is replaced by the target's name without the prefix its sub-menu
    // already shows, so "F2 X" under the prefix "F2" reads "X".
    void addItem (juce::PopupMenu& menu, int target, const juce::String& prefix, juce::String text = {})
    {
        const int id = nextId++;
        ids[id] = target;
        const auto& engine = processor.getModEngine();
        const bool counts = engine.slots[(size_t) slot].active && vesktargets::isModTargetAvailable (target, filter2);
        // Depths lie in one flat table with a row of numTargets entries per slot. An inactive slot
        // counts as driving nothing.
        const float depth = counts ? engine.depth[(size_t) (slot * vesktargets::numTargets + target)].get() : 0.0f;
        if (text.isEmpty())
        {
            text = itemName (vesktarget::describe (idOf (target)));
            if (prefix.isNotEmpty() && text.startsWith (prefix + " "))
                text = text.substring (prefix.length() + 1);
        }
        // The absolute value lets negative depths count as well. A driven target is ticked and
        // disabled, so it can be seen but not picked again.
        const bool driven = std::abs (depth) > 0.000001f;
        menu.addItem (id, text, ! driven, driven);
    }

    juce::PopupMenu listMenu (const TargetList& list, const juce::String& prefix)
    {
        juce::PopupMenu sub;
        for (const int t : list)
            addItem (sub, t, prefix);
        return sub;
    }

    /** Adds a sub-menu of a section group when that group exists; returns whether it did. */
    bool addSection (juce::PopupMenu& parent, const Tree& tree, const juce::String& section,
                     const juce::String& prefix = {})
    {
        const auto it = tree.sections.find (section);
        if (it == tree.sections.end())
            return false;
        parent.addSubMenu (section, listMenu (it->second, prefix));
        return true;
    }

    juce::PopupMenu eqMenu (const TargetList& list)
    {
        std::map<int, TargetList> bands;
        TargetList outputs;
        for (const int t : list)
        {
            // Band targets carry a zero-based number after the eight characters of "postEq_b": an
            // id starting "postEq_b2_" gives 2 and is shown under BAND 3. Other ids are listed
            // after the bands.
            const auto id = idOf (t);
            if (id == "postEq_out" || ! id.startsWith ("postEq_b"))
                outputs.push_back (t);
            else
                bands[id.substring (8).upToFirstOccurrenceOf ("_", false, false).getIntValue()].push_back (t);
        }
        juce::PopupMenu eq;
        for (const auto& [band, targets] : bands)
        {
            juce::PopupMenu sub;
            // The band is already in the sub-menu's title, so the last word of the name is enough
            // here.
            for (const int t : targets)
                addItem (sub, t, {}, itemName (vesktarget::describe (idOf (t))).fromLastOccurrenceOf (" ", false, false));
            eq.addSubMenu ("BAND " + juce::String (band + 1), sub);
        }
        for (const int t : outputs)
            addItem (eq, t, "EQ");
        return eq;
    }

    juce::PopupMenu full (const Tree& tree, const juce::String& header)
    {
        juce::PopupMenu menu;
        menu.addSectionHeader (header);

        juce::PopupMenu engines;
        const bool a = addSection (engines, tree, "ENGINE A");
        // The call stands before the || on purpose: with a first, short-circuiting would skip
        // adding ENGINE B whenever ENGINE A exists. The filter lines below keep the same order for
        // the same reason.
        if (addSection (engines, tree, "ENGINE B") || a)
            menu.addSubMenu ("ENGINES", engines);

        for (const auto* section : { "CONTROLS", "FM", "PLAY", "AMP ENV" })
            addSection (menu, tree, section);

        juce::PopupMenu filters;
        bool anyFilter = addSection (filters, tree, "FILTER");
        anyFilter = addSection (filters, tree, "FILTER 2", "F2") || anyFilter;
        anyFilter = addSection (filters, tree, "BODY") || anyFilter;
        if (anyFilter)
            menu.addSubMenu ("FILTER", filters);

        juce::PopupMenu modulation;
        bool anySlot = false;
        for (const auto& [other, list] : tree.slots)
            if (! list.empty())
            {
                modulation.addSubMenu (modSlotDisplayName (&processor, other), listMenu (list, {}));
                anySlot = true;
            }
        if (anySlot)
            menu.addSubMenu ("MODULATION", modulation);

        // EFFECTS and POST are built from their modules, not from the section lists, which gives
        // them one more level.
        if (const auto fx = tree.modules.find ("EFFECTS"); fx != tree.modules.end())
        {
            juce::PopupMenu effects;
            for (const auto& [module, list] : fx->second)
                effects.addSubMenu (module, listMenu (list, module));
            menu.addSubMenu ("EFFECTS", effects);
        }
        if (const auto post = tree.modules.find ("POST"); post != tree.modules.end())
        {
            juce::PopupMenu chain;
            for (const auto& [module, list] : post->second)
                chain.addSubMenu (module, module == "EQ" ? eqMenu (list) : listMenu (list, module));
            menu.addSubMenu ("POST", chain);
        }
        return menu;
    }

    juce::PopupMenu single (const Tree& tree, const juce::String& header, int onlySlot)
    {
        const auto it = tree.slots.find (onlySlot);
        // A slot that is inactive, or is the one being assigned, has no entry in the tree; the
        // empty menu then has no header either.
        if (it == tree.slots.end() || it->second.empty())
            return {};
        juce::PopupMenu menu;
        menu.addSectionHeader (header);
        menu.addSubMenu (modSlotDisplayName (&processor, onlySlot), listMenu (it->second, {}));
        return menu;
    }

private:
    VeskAudioProcessor& processor;
    const int slot;
    std::map<int, int>& ids;
    const bool filter2;
    int nextId = 1;
};
} // namespace

juce::PopupMenu buildTargetTreeMenu (VeskAudioProcessor* processor, int slot, const juce::String& header,
                                     std::map<int, int>& ids, int onlySlot)
{
    // Clearing comes before the checks, so a rejected call leaves no ids of an earlier menu
    // behind.
    ids.clear();
    if (processor == nullptr || slot < 0 || slot >= 12)
        return {};
    Builder builder (*processor, slot, ids);
    const auto tree = builder.collect();
    auto menu = onlySlot >= 0 ? builder.single (tree, header, onlySlot) : builder.full (tree, header);
    if (onlySlot >= 0 && menu.getNumItems() == 0)
        ids.clear();
    return menu;
}
} // namespace veskmm
