// Pattern texts arrive in presets, section files and pasted trees. Any text
// is either refused, leaving the slots exactly as they were, or read into the
// slot bank with every setting, step and lane value inside the range of the
// control that sets it, and the used slots published as read.
//
// Input forms: an XML document (a "playSlots" tree, or any other element as
// one slot's pattern), or "name=value" lines laid over one used slot:
// "slot.name=..." sets a slot key, "lane.name=..." a property of a lane child
// (e.g. "vel.v=1,2,3"), any other name a pattern property. A line without
// "=" makes the text refused.

#include "fuzz/support/FuzzPlayBank.h"
#include "fuzz/support/FuzzProcessor.h"
#include "play/PatternTree.h"
#include "play/SlotTree.h"

#include <memory>

namespace
{
VeskPlay::SlotBank& bank()
{
    static auto instance = std::make_unique<VeskPlay::SlotBank>();
    return *instance;
}

/** The slots tree the text describes; invalid when the text is refused. */
juce::ValueTree slotsFromText (const juce::String& text)
{
    if (text.trimStart().startsWithChar ('<'))
    {
        const auto xml = juce::parseXML (text);
        if (xml == nullptr)
            return {};
        auto tree = juce::ValueTree::fromXml (*xml);
        if (tree.hasType ("playSlots"))
            return tree;
        juce::ValueTree slots ("playSlots"), slot ("Slot");
        slot.setProperty ("used", true, nullptr);
        slot.appendChild (tree.getChildWithName ("PatternData").isValid() ? tree.getChildWithName ("PatternData").createCopy()
                                                                         : tree.createCopy(),
                          nullptr);
        slots.appendChild (slot, nullptr);
        return slots;
    }

    juce::ValueTree slots ("playSlots"), slot ("Slot"), pattern ("PatternData");
    slot.setProperty ("used", true, nullptr);
    juce::StringArray lines;
    lines.addLines (text);
    for (const auto& line : lines)
    {
        if (line.isEmpty())
            continue;
        if (! line.containsChar ('='))
            return {};
        const auto name = line.upToFirstOccurrenceOf ("=", false, false);
        const auto value = line.fromFirstOccurrenceOf ("=", false, false);
        const auto scope = name.upToFirstOccurrenceOf (".", false, false);
        const auto key = name.fromFirstOccurrenceOf (".", false, false);
        if (! juce::Identifier::isValidIdentifier (key.isEmpty() ? name : key) || scope.isEmpty())
            continue;
        if (key.isEmpty())
            pattern.setProperty (name, value, nullptr);
        else if (scope == "slot")
            slot.setProperty (key, value, nullptr);
        else if (juce::Identifier::isValidIdentifier (scope))
            pattern.getOrCreateChildWithName (scope, nullptr).setProperty (key, value, nullptr);
    }
    slot.appendChild (pattern, nullptr);
    slots.appendChild (slot, nullptr);
    return slots;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& slots = bank();
    const auto before = VeskPlay::makeSlotsTree (slots).toXmlString();

    const auto tree = slotsFromText (veskfuzz::textOf (data, size));
    if (! tree.isValid())
    {
        veskfuzz::require (VeskPlay::makeSlotsTree (slots).toXmlString() == before, "refused text leaves the slots unchanged");
        return 0;
    }

    VeskPlay::loadSlotsTree (tree, slots);
    veskfuzz::requirePlayBankInRange (slots);

    // What was read writes and reads back unchanged.
    VeskPlay::SlotBank again;
    VeskPlay::loadSlotsTree (VeskPlay::makeSlotsTree (slots), again);
    veskfuzz::require (VeskPlay::makeSlotsTree (again).isEquivalentTo (VeskPlay::makeSlotsTree (slots)),
                       "a read bank writes and reads back unchanged");
    slots.freeRetired();
    return 0;
}
