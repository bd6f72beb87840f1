/*
 * Ranks library presets by the distance between their fingerprints and that of a reference file.
 * Glyphs come through the caller's lookup, and a preset whose glyph is missing or has no
 * fingerprint is left out, so the result can grow as more glyphs become available. The returned
 * pointers are valid only while the library vector is neither changed nor destroyed.
 */
#include "ui/presets/SimilarPresets.h"

#include "ui/presets/FingerprintSchema.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veskfp
{
std::vector<const PresetEntry*> veskNearestPresets (const juce::File& reference, const std::vector<PresetEntry>& library,
                                                    const GlyphLookup& glyphOf, size_t maxRows)
{
    std::vector<const PresetEntry*> rows;
    // Calling an empty std::function would throw, so a missing lookup gives no rows.
    if (! glyphOf)
        return rows;
    const auto own = glyphOf (reference);
    if (own == nullptr || own->fingerprint.empty())
        return rows;

    struct Cand
    {
        const PresetEntry* entry;
        float distance;
    };
    std::vector<Cand> candidates;
    candidates.reserve (library.size());
    const auto referencePath = reference.getFullPathName();
    for (const auto& entry : library)
    {
        // The reference would otherwise come up as its own neighbour.
        if (entry.file.getFullPathName().equalsIgnoreCase (referencePath))
            continue;
        const auto glyph = glyphOf (entry.file);
        if (glyph == nullptr || glyph->fingerprint.empty())
            continue;
        const float d = veskFingerprintDistance (own->fingerprint, glyph->fingerprint);
        // A distance that is no number sorts as the farthest: the comparison
        // must stay a strict weak order whatever a fingerprint holds.
        candidates.push_back ({ &entry, std::isnan (d) ? std::numeric_limits<float>::infinity() : d });
    }
    // Equal distances, including several infinite ones, come out in no fixed order.
    std::sort (candidates.begin(), candidates.end(), [] (const Cand& a, const Cand& b) { return a.distance < b.distance; });
    for (const auto& c : candidates)
    {
        // Tested before adding, so a maxRows of 0 gives an empty result.
        if (rows.size() >= maxRows)
            break;
        rows.push_back (c.entry);
    }
    return rows;
}
} // namespace veskfp
