/*
 * Finds the slot number in keys that begin with "lfo" or "mod" and replaces it through a slot map,
 * keeping the rest of the key. Keys count slots from 1 to 12, the map from 0.
 */
#include "state/SlotKeyMap.h"

namespace veskstate
{
namespace
{
/** The source slot a key names and where its digit run ends; slot -1 when none. */
struct SlotKey
{
    int slot = -1;
    int digitsEnd = 0;
};

SlotKey parse (const juce::String& key)
{
    if (! (key.startsWith ("lfo") || key.startsWith ("mod")))
        return {};
    int end = 3, number = 0;
    while (end < key.length() && juce::CharacterFunctions::isDigit (key[end]))
    {
        // The cap stops a long run of digits from overflowing, and 1000 is still refused below.
        number = juce::jmin (1000, number * 10 + (key[end] - '0'));
        ++end;
    }
    if (end == 3 || number < 1 || number > 12)
        return {};
    return { number - 1, end };
}
} // namespace

bool slotKeyMapped (const juce::String& key, const SlotMap& map)
{
    const auto parsed = parse (key);
    return parsed.slot >= 0 && map[(size_t) parsed.slot] >= 0;
}

juce::String renumberSlotKey (const juce::String& key, const SlotMap& map)
{
    const auto parsed = parse (key);
    // A negative map entry leaves the key as it is; slotKeyMapped tells that case apart.
    if (parsed.slot < 0 || map[(size_t) parsed.slot] < 0)
        return key;
    // With map[2] = 4, "lfo3Rate" becomes "lfo5Rate".
    return key.substring (0, 3) + juce::String (map[(size_t) parsed.slot] + 1) + key.substring (parsed.digitsEnd);
}
} // namespace veskstate
