// The preset table's orders: every sort key forward and backward over one
// library on disk (ratings, favourites and the recent list from the
// settings), and SIMILAR over fingerprints from a glyph lookup.
#include "ui/presets/FingerprintSchema.h"
#include "ui/presets/PresetLibraryFixture.h"
#include "ui/presets/PresetSortKeys.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

namespace
{
using names = juce::StringArray;

// The backward expectation for each key is the exact mirror of the forward list, tied rows
// included. A sort that flipped only its comparison and kept ties in their old order would not
// match it. An empty list comes back empty.
names reversed (names n)
{
    names r;
    for (int i = n.size(); --i >= 0;)
        r.add (n[i]);
    return r;
}
} // namespace

TEST (PresetSortKeys, EveryKeyOrdersForwardAndMirrorsBackward)
{
    PresetLibraryFixture lib;
    lib.preset ("User/Pad 10.xml", [] (auto& m) { m.modified = "2025-03-01T10:00:00Z"; m.type = "Pad"; m.author = "Zed"; });
    lib.preset ("User/Pad 2.xml", [] (auto& m) { m.modified = "2024-01-01T00:00:00Z"; });
    lib.preset ("User/PadA.xml", [] (auto& m) { m.type = "Lead"; m.author = "Amy"; });
    lib.preset ("User/Pad_x.xml", [] (auto& m) { m.modified = "2025-06-01T00:00:00Z"; m.type = "Bass"; m.author = "amy b"; });
    // If PACK sorted by this metadata field, AAA would put Loose ahead of Film Pack's Chime. The
    // PACK case expects Chime first, so the field does not decide the order.
    lib.preset ("Loose.xml", [] (auto& m) { m.pack = "AAA"; });
    lib.preset ("Film Pack/Chime.xml", [] (auto& m) { m.modified = "2023-05-05T00:00:00Z"; });
    // Ratings that count are Pad 2 with 5, Loose with 3 and PadA with 1. Chime, Pad 10 and Pad_x
    // rank as unrated and follow in name order.
    lib.settings().setValue ("presetRatings", "User/Pad 2.xml=5;User/PadA.xml=1;Loose.xml=3;user/Pad_x.xml=4;");
    // The list runs from the most recent entry on, and presets not in it follow by name: Pad_x,
    // Chime, Loose, then Pad 10, Pad 2, PadA.
    lib.settings().setValue ("presetRecent", "User/Pad_x.xml;Film Pack/Chime.xml;Loose.xml");
    // Unlike the ratings, favourites match in any letter case, so the lower-case key still marks
    // PadA.
    VeskPresetLib::writeFavorites (lib.settings(), { "user/pada.xml", "Film Pack/Chime.xml" });
    // The rows are read from disk here, so the preset files must all be written before this call.
    lib.rescan();

    // For this library the scan order equals the name order. Keys that tell no preset rows apart
    // keep it forward, and still mirror it backward.
    const names scanOrder { "Chime", "Loose", "Pad 10", "Pad 2", "PadA", "Pad_x" };
    struct Case
    {
        int key;
        names forward;
    };
    // Blank and tied values explain most rows. Without a type or author a preset comes first,
    // without a date last, and ties fall back to the name. TYPE therefore gives Chime, Loose, Pad
    // 2, then Bass, Lead, Pad. AUTHOR ignores case, since Zed follows "amy b", and MODIFIED runs
    // newest first.
    const Case cases[] = {
        // no natural number order; letters upper-cased, so "_" sorts after them
        { VeskPresetSort::byName, { "Chime", "Loose", "Pad 10", "Pad 2", "PadA", "Pad_x" } },
        { VeskPresetSort::byPack, { "Chime", "Loose", "Pad 10", "Pad 2", "PadA", "Pad_x" } },
        { VeskPresetSort::byType, { "Chime", "Loose", "Pad 2", "Pad_x", "PadA", "Pad 10" } },
        { VeskPresetSort::byAuthor, { "Chime", "Loose", "Pad 2", "PadA", "Pad_x", "Pad 10" } },
        { VeskPresetSort::byModified, { "Pad_x", "Pad 10", "Pad 2", "Chime", "Loose", "PadA" } },
        // the rating under a key in another letter case does not count
        { VeskPresetSort::byRating, { "Pad 2", "Loose", "PadA", "Chime", "Pad 10", "Pad_x" } },
        { VeskPresetSort::byRecent, { "Pad_x", "Chime", "Loose", "Pad 10", "Pad 2", "PadA" } },
        { VeskPresetSort::byFavorite, { "Chime", "PadA", "Loose", "Pad 10", "Pad 2", "Pad_x" } },
        { VeskPresetSort::byFamily, scanOrder },
        // no glyph cache: the filter order stays
        { VeskPresetSort::bySimilar, scanOrder },
    };
    // One library serves all the keys in turn, so a result must not depend on the key before it:
    // FAMILY expects the scan order again right after FAVORITE was sorted backward. Setting the
    // two sort fields changes nothing until the filters are applied.
    for (const auto& c : cases)
    {
        lib.content.sortKey = c.key;
        lib.content.sortForwards = true;
        lib.content.applyFiltersPreset();
        EXPECT_EQ (lib.shown(), c.forward) << VeskPresetSort::keyName (c.key) << " forward";
        lib.content.sortForwards = false;
        lib.content.applyFiltersPreset();
        EXPECT_EQ (lib.shown(), reversed (c.forward)) << VeskPresetSort::keyName (c.key) << " backward";
    }

    // Without a processor every rating is 0: RATING is NAME.
    lib.content.processor = nullptr;
    lib.content.sortKey = VeskPresetSort::byRating;
    lib.content.sortForwards = true;
    lib.content.applyFiltersPreset();
    // Relies on byName staying the first entry of the table.
    EXPECT_EQ (lib.shown(), cases[0].forward);
}

TEST (PresetSortKeys, KeyNamesRoundTripAndOthersAreUnknown)
{
    // The loop covers every key only while the keys are contiguous from 0 and bySimilar is the
    // last of them.
    for (int k = 0; k <= VeskPresetSort::bySimilar; ++k)
        EXPECT_EQ (VeskPresetSort::keyFromName (VeskPresetSort::keyName (k)), k);
    EXPECT_EQ (VeskPresetSort::keyName (0), "NAME");
    EXPECT_EQ (VeskPresetSort::keyName (9), "SIMILAR");
    // Names are matched with their letter case, and an unknown or empty name gives -1 rather than
    // a default key.
    EXPECT_EQ (VeskPresetSort::keyFromName ("name"), -1);
    EXPECT_EQ (VeskPresetSort::keyFromName (""), -1);
}

TEST (PresetSortKeys, SimilarIsStableNearestFirstWithGlyphlessRowsLast)
{
    std::map<juce::String, std::shared_ptr<VeskGlyphData>> glyphs;
    // The length is taken from the weight table, so the fingerprints below stay comparable if the
    // schema gains or loses a dimension.
    const auto dims = veskfp::veskFingerprintWeights().size();
    // The same value in every dimension makes the distance from C, which is all zeros, grow with
    // the size of v whatever the single weights are: D and E tie at 1 and A follows at 3.
    const auto fp = [dims] (float v) { return std::vector<float> (dims, v); };
    const auto glyph = [&glyphs] (const char* name, std::vector<float> fp)
    {
        auto g = std::make_shared<VeskGlyphData>();
        g->fingerprint = std::move (fp);
        glyphs[name] = g;
    };
    glyph ("A", fp (3.0f));
    glyph ("C", fp (0.0f));
    glyph ("D", fp (1.0f));
    glyph ("E", fp (-1.0f));                       // as far as D: the prior order decides
    glyph ("G", std::vector<float> (dims + 1, 0.0f)); // another length: infinitely far
    glyph ("H", {});                                // rendered without a fingerprint yet

    const auto root = juce::File ("/lib");
    std::vector<PresetEntry> rows;
    // B and F get rows but no glyph. H has a glyph and no row, so it serves only as a reference.
    for (const char* n : { "A", "B", "C", "D", "E", "F", "G" })
        rows.push_back ({ root.getChildFile (juce::String (n) + ".xml"), {}, "User" });
    for (auto& r : rows)
        r.meta.name = r.file.getFileNameWithoutExtension();

    VeskPresetSort::Lookups lookups;
    lookups.presetsRoot = root;
    // Looks up by the bare file name, the key under which glyph() stored it. Using find rather
    // than the index operator keeps a miss from inserting an empty entry.
    lookups.glyphOf = [&glyphs] (const juce::File& f) -> std::shared_ptr<const VeskGlyphData>
    {
        const auto it = glyphs.find (f.getFileNameWithoutExtension());
        return it == glyphs.end() ? nullptr : it->second;
    };
    const auto order = [] (const std::vector<PresetEntry>& r)
    {
        names n;
        for (const auto& e : r)
            n.add (e.meta.name);
        return n;
    };

    struct Case
    {
        const char* reference;
        bool forward;
        names expected;
    };
    // With C as reference the finite distances are C 0, D 1, E 1 and A 3. B and F have no glyph
    // and G has the wrong length, so these three tie at the end in their prior order. When the
    // reference has no fingerprint all rows tie: forward changes nothing, while backward still
    // turns the list round.
    const Case cases[] = {
        { "C", true, { "C", "D", "E", "A", "B", "F", "G" } },
        { "C", false, { "G", "F", "B", "A", "E", "D", "C" } },
        { "B", true, { "A", "B", "C", "D", "E", "F", "G" } }, // the reference has no glyph yet
        { "H", true, { "A", "B", "C", "D", "E", "F", "G" } }, // nor a fingerprint
        { "H", false, { "G", "F", "E", "D", "C", "B", "A" } },
        { "", true, { "A", "B", "C", "D", "E", "F", "G" } },  // no current preset
    };
    for (const auto& c : cases)
    {
        // Each case sorts a fresh copy; otherwise the prior order that settles ties would be the
        // previous case's result.
        auto sorted = rows;
        lookups.reference = juce::String (c.reference).isEmpty() ? juce::File() : root.getChildFile (juce::String (c.reference) + ".xml");
        VeskPresetSort::sortRows (sorted, VeskPresetSort::bySimilar, c.forward, lookups);
        EXPECT_EQ (order (sorted), c.expected) << "reference " << c.reference << (c.forward ? " forward" : " backward");
    }

    auto sorted = rows;
    // An empty std::function throws when called, so sortRows has to test it before looking up any
    // glyph.
    lookups.glyphOf = {};
    lookups.reference = root.getChildFile ("C.xml");
    VeskPresetSort::sortRows (sorted, VeskPresetSort::bySimilar, true, lookups);
    EXPECT_EQ (order (sorted), order (rows)) << "without a glyph cache nothing moves";
}

TEST (PresetSortKeys, SectionKeysOrderForwardAndMirrorBackward)
{
    PresetLibraryFixture lib;
    lib.preset ("Sections/Engines/beta.xml", [] (auto& m) { m.author = "Owl"; m.modified = "2025-03-01T10:00:00Z"; });
    lib.preset ("Sections/Engines/Alpha.xml");
    lib.preset ("Sections/Effects/alpha2.xml", [] (auto& m) { m.author = "amy"; m.modified = "2024-12-31T00:00:00Z"; });
    lib.preset ("Sections/Curves/Zap.xml", [] (auto& m) { m.author = "Bob"; });
    lib.preset ("Sections/Modulation/Lfo.xml");
    lib.preset ("Modulation/Wob.xml"); // the older MODULATION folder merges into the family
    // The lower-case key for Zap does not match, so only alpha2 with 5 and Alpha with 3 count, and
    // the other rows follow by name.
    lib.settings().setValue ("presetRatings",
                             "Sections/Engines/Alpha.xml=3;Sections/Effects/alpha2.xml=5;sections/curves/Zap.xml=4;");
    // Lfo and Wob match and lead in this order. The lower-case key for beta does not, which leaves
    // beta among the remaining rows.
    lib.settings().setValue ("presetRecent", "Sections/Modulation/Lfo.xml;Modulation/Wob.xml;sections/engines/beta.xml");
    VeskPresetLib::writeFavorites (lib.settings(), { "sections/curves/zap.xml" });
    lib.rescanSections();

    // Family order is engines, effects, modulation, curves. Both modulation folders share one
    // family, so Wob sorts after Lfo by name.
    const names library { "Alpha", "beta", "alpha2", "Lfo", "Wob", "Zap" }; // by family, then name
    ASSERT_EQ (lib.shownSections(), library);
    struct Case
    {
        int key;
        names forward;
    };
    // NAME ignores letter case; a case-sensitive order would put Lfo, Wob and Zap before alpha2.
    // Keys that say nothing about a section, such as PACK, TYPE and SIMILAR, give the family
    // order.
    const Case cases[] = {
        { VeskPresetSort::byName, { "Alpha", "alpha2", "beta", "Lfo", "Wob", "Zap" } },
        { VeskPresetSort::byAuthor, { "Alpha", "Lfo", "Wob", "alpha2", "Zap", "beta" } },
        { VeskPresetSort::byModified, { "beta", "alpha2", "Alpha", "Lfo", "Wob", "Zap" } },
        // ratings and the recent list need the exact key; favourites any case
        { VeskPresetSort::byRating, { "alpha2", "Alpha", "beta", "Lfo", "Wob", "Zap" } },
        { VeskPresetSort::byRecent, { "Lfo", "Wob", "Alpha", "alpha2", "beta", "Zap" } },
        { VeskPresetSort::byFavorite, { "Zap", "Alpha", "alpha2", "beta", "Lfo", "Wob" } },
        { VeskPresetSort::byFamily, library },
        { VeskPresetSort::byPack, library },
        { VeskPresetSort::byType, library },
        { VeskPresetSort::bySimilar, library },
    };
    for (const auto& c : cases)
    {
        lib.content.sortKey = c.key;
        lib.content.sortForwards = true;
        lib.content.applyFiltersSection();
        EXPECT_EQ (lib.shownSections(), c.forward) << VeskPresetSort::keyName (c.key) << " forward";
        lib.content.sortForwards = false;
        lib.content.applyFiltersSection();
        EXPECT_EQ (lib.shownSections(), reversed (c.forward)) << VeskPresetSort::keyName (c.key) << " backward";
    }

    lib.content.processor = nullptr;
    // These three keys read the settings through the processor. Without one all rows tie, and the
    // name decides.
    for (int key : { VeskPresetSort::byRating, VeskPresetSort::byRecent, VeskPresetSort::byFavorite })
    {
        lib.content.sortKey = key;
        lib.content.sortForwards = true;
        lib.content.applyFiltersSection();
        EXPECT_EQ (lib.shownSections(), cases[0].forward) << VeskPresetSort::keyName (key) << " without settings is NAME";
    }
}
