/*
 * Turns numbered root properties into a rack structure and packs a slot order into one word. The
 * order is checked as a permutation while it is read, so a bad one leaves only the order empty and
 * the bypass and sync values still stand.
 */
#include "state/FxRackState.h"

#include "state/TreeValues.h"

namespace veskstate
{
namespace
{
juce::Identifier numbered (const char* stem, int n) { return stem + juce::String (n); }

/** The stored order, or nothing at the first value out of 0..last or seen before. */
std::optional<std::array<int, numFxModules>> readOrder (const juce::ValueTree& root)
{
    const bool sevenSlots = root.hasProperty (numbered ("fxOrderSlot", 6));
    const int slots = sevenSlots ? 7 : 6;
    const int last = slots - 1;
    std::array<int, numFxModules> order {};
    std::array<bool, numFxModules> taken {};
    size_t filled = 0;
    for (int s = 0; s < slots; ++s)
    {
        const int m = intOr (root, numbered ("fxOrderSlot", s), s);
        if (m < 0 || m > last || taken[(size_t) m])
            return std::nullopt;
        taken[(size_t) m] = true;
        order[filled++] = m;
        // Slots 0, 1, 2, 3, 4, 5 become 0, 1, 6, 2, 3, 4, 5; module 1 occurs exactly once in a
        // valid order, so all seven entries get filled.
        if (! sevenSlots && m == 1)
            order[filled++] = 6; // the RERE8R joined the rack right after GRIND
    }
    return order;
}
} // namespace

FxRackStructure readFxRack (const juce::ValueTree& root)
{
    FxRackStructure r;
    r.bypassMask = 0;
    for (int m = 0; m < numFxModules; ++m)
        if (boolOr (root, numbered ("fxBypass", m), true))
            r.bypassMask |= 1u << m;
    r.masterBypass = boolOr (root, "fxMasterBypass", false);

    const std::array<int, 3> syncModules { 2, 3, 5 };
    for (size_t k = 0; k < 3; ++k)
    {
        r.syncMultSet[k] = juce::jlimit (0, 2, intOr (root, numbered ("fxSyncMultSet", syncModules[k]), 0));
        r.syncMultSwitch[k] = juce::jlimit (0, 4, intOr (root, numbered ("fxSyncMultSwitch", syncModules[k]), 0));
    }
    r.order = readOrder (root);
    return r;
}

juce::uint32 packFxOrder (const std::array<int, numFxModules>& order) noexcept
{
    juce::uint32 word = 0;
    // The order 0, 1, 6, 2, 3, 4, 5 gives 8 + 384 + 1024 + 12288 + 131072 + 1310720 = 1455496, the
    // default word.
    for (size_t s = 0; s < order.size(); ++s)
        word |= ((juce::uint32) order[s] & 7u) << (3 * s);
    return word;
}
} // namespace veskstate
