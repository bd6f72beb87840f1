/*
 * Orders preset and section rows by a key and a direction; each entry point sorts forward first
 * and then reverses the whole vector when asked. The sorting works on a list of row indices, with
 * looked-up ratings, ranks or distances held in arrays under the same indices, and the rows are
 * moved once into a new vector at the end. The key numbers also index the names kept in the
 * settings.
 */
#include "ui/presets/PresetSortKeys.h"
#include "ui/presets/FingerprintSchema.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace VeskPresetSort
{
namespace
{
// Indexed by Key, so the order must match the enum; a changed text would make keyFromName return
// -1 for settings that hold the old one.
const char* const keyNames[] = { "NAME", "PACK", "TYPE", "AUTHOR", "MODIFIED", "RATING", "RECENT", "FAVORITE", "FAMILY", "SIMILAR" };

/** Each row's looked-up value, taken once per sort so the settings are
    read once per sort rather than per comparison. */
template <typename Row>
std::vector<double> rowValues (const std::vector<Row>& rows, int key, const Lookups& lookups)
{
    // Smaller values come first: ratings are negated, so 4 becomes -4 and precedes 2 as -2,
    // favorites get 0 against 1, and a row with no recent rank gets infinity to land after the
    // ranked ones. Other keys leave the zeros unread.
    std::vector<double> values (rows.size(), 0.0);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto presetKey = VeskPresetLib::presetKey (rows[i].file, lookups.presetsRoot);
        if (key == byRating)
            values[i] = -(double) lookups.lists.rating (presetKey);
        else if (key == byRecent)
        {
            const auto rank = lookups.lists.recentRank (presetKey);
            values[i] = rank < 0 ? std::numeric_limits<double>::infinity() : (double) rank;
        }
        else if (key == byFavorite)
            values[i] = lookups.lists.isFavorite (presetKey) ? 0.0 : 1.0;
    }
    return values;
}

int textOrder (const juce::String& a, const juce::String& b) { return a.compareIgnoreCase (b); }

void sortSimilar (std::vector<PresetEntry>& rows, const Lookups& lookups)
{
    if (! lookups.glyphOf || lookups.reference.getFullPathName().isEmpty())
        return;
    const auto refGlyph = lookups.glyphOf (lookups.reference);
    if (refGlyph == nullptr || refGlyph->fingerprint.empty())
        return;

    constexpr auto far = std::numeric_limits<float>::infinity();
    // Rows whose glyph is missing keep infinity. Distances of infinity, 0.4, 0.4 and 0.1 give the
    // order 3, 1, 2, 0: the two equal rows stay as they stood.
    std::vector<float> distance (rows.size(), far);
    for (size_t i = 0; i < rows.size(); ++i)
        if (const auto glyph = lookups.glyphOf (rows[i].file))
        {
            const auto d = veskfp::veskFingerprintDistance (refGlyph->fingerprint, glyph->fingerprint);
            // A distance that is not a number ranks with the unknown ones, so the order stays a strict one.
            distance[i] = std::isnan (d) ? far : d;
        }

    std::vector<size_t> order (rows.size());
    std::iota (order.begin(), order.end(), size_t { 0 });
    std::stable_sort (order.begin(), order.end(), [&] (size_t a, size_t b) { return distance[a] < distance[b]; });

    std::vector<PresetEntry> sorted;
    sorted.reserve (rows.size());
    for (auto i : order)
        sorted.push_back (std::move (rows[i]));
    rows = std::move (sorted);
}
/** The first key's order of two rows, 0 when it does not tell them apart. */
int primaryOrder (const PresetEntry& a, const PresetEntry& b, int key)
{
    switch (key)
    {
        case byPack: return textOrder (a.packLabel, b.packLabel);
        case byType: return textOrder (a.meta.type, b.meta.type);
        // NAME reports a tie here, which hands the decision to the name comparison in
        // sortByComparison.
        default: return 0;
    }
}

int primaryOrder (const vesksections::SectionPresetEntry& a, const vesksections::SectionPresetEntry& b, int key)
{
    if (key == byFamily)
        return a.family < b.family ? -1 : (b.family < a.family ? 1 : 0);
    return 0;
}

/** Orders the rows by a key every row kind shares, or by the kind's own
    key through primaryOrder, each ending on the name ignoring case. */
template <typename Row>
void sortByComparison (std::vector<Row>& rows, int key, const Lookups& lookups)
{
    const auto values = rowValues (rows, key, lookups);
    std::vector<size_t> order (rows.size());
    std::iota (order.begin(), order.end(), size_t { 0 });

    const auto before = [&] (size_t ia, size_t ib)
    {
        const auto& a = rows[ia];
        const auto& b = rows[ib];
        int primary = 0;
        switch (key)
        {
            case byAuthor: primary = textOrder (a.meta.author, b.meta.author); break;
            case byModified:
            {
                const auto& ma = a.meta.modified;
                const auto& mb = b.meta.modified;
                // Rows without a stamp go after the stamped ones. Two stamps compare as text with
                // the sign turned round, so "2025-03-02" precedes "2025-03-01".
                if (ma.isNotEmpty() != mb.isNotEmpty())
                    primary = ma.isNotEmpty() ? -1 : 1;
                else
                    primary = -ma.compare (mb); // newest first
                break;
            }
            case byRating:
            case byRecent:
            case byFavorite:
                primary = values[ia] < values[ib] ? -1 : (values[ib] < values[ia] ? 1 : 0);
                break;
            default: primary = primaryOrder (a, b, key); break;
        }
        if (primary != 0)
            return primary < 0;
        return textOrder (a.meta.name, b.meta.name) < 0;
    };
    std::sort (order.begin(), order.end(), before);

    std::vector<Row> sorted;
    sorted.reserve (rows.size());
    // Rows move only after the sort, because the comparator reads them by their original index;
    // each index occurs once, so no row is taken twice.
    for (auto i : order)
        sorted.push_back (std::move (rows[i]));
    rows = std::move (sorted);
}
} // namespace

// Both name functions treat bySimilar as the last key, so a key added after it would need that
// bound moved.
juce::String keyName (int key) { return key >= 0 && key <= bySimilar ? juce::String (keyNames[key]) : juce::String(); }

int keyFromName (const juce::String& name)
{
    for (int k = 0; k <= bySimilar; ++k)
        if (name == keyNames[k])
            return k;
    return -1;
}

void sortRows (std::vector<PresetEntry>& rows, int key, bool forward, const Lookups& lookups)
{
    // The range test leans on the enum's numbers: 0 to 7 are sorted by comparison, while FAMILY at
    // 8 and unknown keys skip the sorting but can still be reversed.
    if (key == bySimilar)
        sortSimilar (rows, lookups);
    else if (key >= byName && key < byFamily)
        sortByComparison (rows, key, lookups);

    if (! forward)
        std::reverse (rows.begin(), rows.end());
}

void sortSectionRows (std::vector<vesksections::SectionPresetEntry>& rows, int key, bool forward, const Lookups& lookups)
{
    switch (key)
    {
        case byName:
        case byAuthor:
        case byModified:
        case byRating:
        case byRecent:
        case byFavorite:
        case byFamily: sortByComparison (rows, key, lookups); break;
        default: break; // PACK, TYPE and SIMILAR leave the library order
    }

    // Backwards, the rows placed last come first: RECENT ranks 0, 1 and none turn into none, 1, 0.
    if (! forward)
        std::reverse (rows.begin(), rows.end());
}
} // namespace VeskPresetSort
