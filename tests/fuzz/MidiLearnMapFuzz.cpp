// The stored MIDI-learn map text: whatever it holds, the map read from it
// binds only valid ids, each under one controller, and writes back a text
// that reads to the same map.

#include "fuzz/support/FuzzProcessor.h"
#include "processor/midilearn/MidiLearnMap.h"

#include <set>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto map = veskmidi::Map::parse (veskfuzz::textOf (data, size));

    std::set<juce::String> seen;
    for (const auto& id : map.ids)
    {
        if (id.isEmpty())
            continue;
        veskfuzz::require (veskmidi::Map::isValidId (id), "bound ids are valid");
        veskfuzz::require (seen.insert (id).second, "an id stands under one controller only");
    }
    veskfuzz::require (veskmidi::Map::parse (map.toText()) == map, "the written text reads back to the same map");
    return 0;
}
