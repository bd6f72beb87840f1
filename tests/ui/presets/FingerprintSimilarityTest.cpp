// Comparing fingerprints: the weighted schema, the distance and the similar
// presets an info card lists, nearest first.
#include "ui/presets/FingerprintSchema.h"
#include "ui/presets/PresetFingerprint.h"
#include "ui/presets/SimilarPresets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
// Checks veskFingerprintDistance as a weighted Euclidean distance over 110 dimensions, and
// veskNearestPresets as the ranking built on it. The schema test pins the weights that the
// distance test then multiplies by. The ranking tests fill a Library with constant fingerprints,
// so a candidate's distance from the reference grows with the gap between the two constants.
// Library hands the ranking a lookup from file to glyph, which lets a test leave a preset without
// a glyph or give it a fingerprint of the wrong length.
std::vector<float> flat (float v, size_t length = 110) { return std::vector<float> (length, v); }

/** A library of preset files and the glyphs a cache would hand out for them. */
struct Library
{
    std::vector<PresetEntry> entries;
    std::map<juce::String, std::shared_ptr<const VeskGlyphData>> glyphs;

    void add (const juce::String& path, std::vector<float> fingerprint, bool rendered = true)
    {
        PresetEntry e;
        e.file = juce::File (path);
        e.meta.name = e.file.getFileNameWithoutExtension();
        e.packLabel = "User";
        entries.push_back (e);
        if (rendered)
        {
            auto g = std::make_shared<VeskGlyphData>();
            g->fingerprint = std::move (fingerprint);
            // The key is the path as passed in, while lookup() asks with getFullPathName(), so
            // paths given here must already be absolute and in the platform's own form.
            glyphs[path] = g;
        }
    }

    veskfp::GlyphLookup lookup() const
    {
        // The returned function holds a pointer to this Library and must not outlive it. An entry
        // added with rendered = false has no glyph and yields null here.
        return [this] (const juce::File& f) -> std::shared_ptr<const VeskGlyphData>
        {
            const auto it = glyphs.find (f.getFullPathName());
            return it == glyphs.end() ? nullptr : it->second;
        };
    }

    juce::StringArray nearest (const juce::String& reference) const
    {
        juce::StringArray names;
        // Names are copied out as strings, so the result stays valid even for the temporary
        // Library used in one of the tests.
        for (const auto* e : veskfp::veskNearestPresets (juce::File (reference), entries, lookup()))
            names.add (e->meta.name);
        return names;
    }
};
} // namespace

TEST (FingerprintSchema, GroupsAndWeightsCoverEveryDimension)
{
    const auto& schema = veskfp::veskFingerprintSchema();
    EXPECT_EQ (schema.size(), 45u);
    // The first member of each group is its number of dimensions, so the 45 groups have to add up
    // to the length of a fingerprint.
    int dimensions = 0;
    for (const auto& group : schema)
        dimensions += group.first;
    EXPECT_EQ (dimensions, 110);

    const auto& w = veskfp::veskFingerprintWeights();
    // This stops the test on a wrong size, because the golden indices below reach 109 and would
    // otherwise read past the end.
    ASSERT_EQ (w.size(), 110u);
    EXPECT_EQ (w.size(), veskfp::veskFingerprintDimLabels().size()) << "schema and labels describe the same dimensions";
    const std::pair<size_t, float> golden[] { { 0, 1.0f },   { 13, 1.0f },  { 14, 0.15f }, { 21, 0.15f }, { 22, 1.0f },
                                              { 38, 0.15f }, { 48, 0.8f },  { 52, 0.15f }, { 62, 0.8f },  { 66, 0.3f },
                                              { 69, 0.5f },  { 73, 0.5f },  { 74, 0.5f },  { 78, 0.4f },  { 80, 0.4f },
                                              { 81, 0.5f },  { 84, 0.1f },  { 88, 0.1f },  { 89, 0.4f },  { 103, 0.5f },
                                              { 104, 0.4f }, { 106, 0.6f }, { 109, 0.6f } };
    for (const auto& [i, weight] : golden)
        EXPECT_EQ (w[i], weight) << "dimension " << i;
}

TEST (FingerprintDistance, WeightedEuclideanOverEqualLengths)
{
    const auto& w = veskfp::veskFingerprintWeights();
    EXPECT_EQ (veskfp::veskFingerprintDistance (flat (0.3f), flat (0.3f)), 0.0f);
    // With a single differing dimension the root undoes the square and leaves |w * d|. For
    // dimension 14 and d = 0.5 that is 0.15 * 0.5 = 0.075, so the weight applies before squaring;
    // weighting the squared difference would give about 0.19.
    for (const size_t i : { 0, 14, 48, 66, 84, 106, 109 })
        for (const float d : { 0.5f, -0.25f, 1.0f })
        {
            auto b = flat (0.0f);
            b[i] = d;
            EXPECT_FLOAT_EQ (veskfp::veskFingerprintDistance (flat (0.0f), b), std::abs (w[i] * d)) << i << " by " << d;
        }
    // A wrong length on either side gives infinity instead of a comparison over the shared part,
    // even though the shared values are equal.
    for (const size_t length : { 0, 109, 111 })
    {
        EXPECT_EQ (veskfp::veskFingerprintDistance (flat (0.0f, length), flat (0.0f)), INFINITY) << length;
        EXPECT_EQ (veskfp::veskFingerprintDistance (flat (0.0f), flat (0.0f, length)), INFINITY) << length;
    }
}

TEST (SimilarPresets, NearestFirstAtMostSixWithoutThePresetItself)
{
    Library lib;
    lib.add ("/p/Ref.xml", flat (0.5f));
    // This entry is at distance 0 and would head the list if it were not recognised as the
    // reference.
    lib.add ("/p/REF.XML", flat (0.5f)); // the same file in other letter case
    lib.add ("/p/Short.xml", flat (0.5f, 109));
    lib.add ("/p/Unrendered.xml", {}, false);
    lib.add ("/p/Empty.xml", {});
    // Distances grow with i, so N7 is the one ordinary candidate that the limit of six cuts off.
    for (int i = 1; i <= 7; ++i)
        lib.add ("/p/N" + juce::String (i) + ".xml", flat (0.5f + 0.05f * (float) i));
    EXPECT_EQ (lib.nearest ("/p/Ref.xml"), (juce::StringArray { "N1", "N2", "N3", "N4", "N5", "N6" }));

    Library few;
    few.add ("/p/Ref.xml", flat (0.5f));
    few.add ("/p/Long.xml", flat (0.5f, 111));
    few.add ("/p/Far.xml", flat (1.0f));
    few.add ("/p/Near.xml", flat (0.6f));
    EXPECT_EQ (few.nearest ("/p/Ref.xml"), (juce::StringArray { "Near", "Far", "Long" }))
        << "fingerprints of another length rank last";

    Library unrendered;
    unrendered.add ("/p/Ref.xml", {}, false);
    // The candidate has a usable fingerprint, so the empty result comes from the reference lacking
    // one.
    unrendered.add ("/p/Other.xml", flat (0.5f));
    EXPECT_TRUE (unrendered.nearest ("/p/Ref.xml").isEmpty()) << "no rows before the preset's own fingerprint exists";
    EXPECT_TRUE (Library {}.nearest ("/p/Ref.xml").isEmpty());
}

TEST (SimilarPresets, FingerprintsThatAreNoNumbersRankLast)
{
    // Many candidates whose distances are no numbers among ordinary ones: the
    // ordering must stay well defined and put the ordinary nearest first.
    Library lib;
    lib.add ("/p/Ref.xml", flat (0.5f));
    for (int i = 0; i < 60; ++i)
    {
        // 37 and 60 share no factor, so (i * 37) % 60 takes each value from 0 to 59 once. The
        // distances are therefore distinct and arrive shuffled: i = 3 gives 111 % 60 = 51.
        auto f = flat (0.5f + 0.004f * (float) ((i * 37) % 60));
        // Every third candidate stays ordinary, 20 of 60, which is more than enough to fill six
        // rows. Comparisons with NaN are false, so sorting on raw distances would break the strict
        // weak ordering std::sort requires.
        if (i % 3 != 0)
            f[(size_t) (i % 110)] = std::nanf ("");
        lib.add ("/p/C" + juce::String (i) + ".xml", f);
    }
    const auto rows = veskfp::veskNearestPresets (juce::File ("/p/Ref.xml"), lib.entries, lib.lookup());
    ASSERT_EQ (rows.size(), 6u);
    // This starts below any possible distance, so the first row passes with its distance of 0.
    float last = -1.0f;
    const auto reference = flat (0.5f);
    for (const auto* e : rows)
    {
        const float d = veskfp::veskFingerprintDistance (reference, lib.glyphs.at (e->file.getFullPathName())->fingerprint);
        ASSERT_TRUE (std::isfinite (d)) << e->meta.name;
        EXPECT_GE (d, last) << e->meta.name;
        last = d;
    }
    EXPECT_EQ (rows.front()->meta.name, "C0") << "the very nearest ordinary candidate leads";
}
