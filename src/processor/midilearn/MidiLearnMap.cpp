/*
 * Keeps the table of controller bindings and converts it to and from its stored text. parse()
 * passes each well-formed entry to bind(), so loaded text meets the same id check and the same
 * one-CC-per-id rule as a live binding.
 */
#include "processor/midilearn/MidiLearnMap.h"

namespace veskmidi
{
bool Map::isValidId (const juce::String& id)
{
    if (id.isEmpty() || id.length() > maxIdLength)
        return false;
    for (auto c : id)
    {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (! ok)
            return false;
    }
    return true;
}

bool Map::bind (int cc, const juce::String& id)
{
    if (cc < 0 || cc >= numCcs || ! isValidId (id))
        return false;
    // An unchanged binding counts as false, which spares the caller a needless publication.
    if (ids[(size_t) cc] == id)
        return false;
    // The old place is cleared first, so the later entry wins: "1=cutoff;74=cutoff" leaves cutoff
    // on CC 74 alone.
    for (auto& entry : ids)
        if (entry == id)
            entry.clear();
    ids[(size_t) cc] = id;
    return true;
}

Map Map::parse (const juce::String& text)
{
    Map map;
    juce::StringArray pieces;
    pieces.addTokens (text, ";", {});
    for (auto piece : pieces)
    {
        piece = piece.trim();
        const int eq = piece.indexOfChar ('=');
        if (eq <= 0)
            continue;
        const auto ccText = piece.substring (0, eq).trim();
        // Three digits at most keep the number far from overflow; the check below then drops 128
        // to 999.
        if (ccText.isEmpty() || ccText.length() > 3 || ! ccText.containsOnly ("0123456789"))
            continue;
        const int cc = ccText.getIntValue();
        if (cc > 127)
            continue;
        map.bind (cc, piece.substring (eq + 1).trim());
    }
    return map;
}

juce::String Map::toText() const
{
    juce::StringArray entries;
    for (int cc = 0; cc < numCcs; ++cc)
        if (ids[(size_t) cc].isNotEmpty())
            entries.add (juce::String (cc) + "=" + ids[(size_t) cc]);
    return entries.joinIntoString (";");
}
} // namespace veskmidi
