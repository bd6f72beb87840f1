#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace veskmidi
{
/** Which id each MIDI controller (CC 0..127) moves; an empty id is unbound.
    An id stands under at most one CC. */
struct Map
{
    static constexpr int numCcs = 128;
    static constexpr int maxIdLength = 64;

    std::array<juce::String, numCcs> ids;

    /** Reads the stored text form ("1=cutoff;74=mod3_padx"); malformed
        entries are skipped one by one. */
    static Map parse (const juce::String& text);

    /** The text form: bound CCs in ascending order, "cc=id" joined by ";". */
    juce::String toText() const;

    /** Binds id to cc, removing it from any other CC. False when rejected or
        when nothing changed. */
    bool bind (int cc, const juce::String& id);

    /** 1 to 64 characters from A-Z, a-z, 0-9 and "_". */
    static bool isValidId (const juce::String& id);

    bool operator== (const Map& other) const { return ids == other.ids; }
    bool operator!= (const Map& other) const { return ! (*this == other); }
};
} // namespace veskmidi
