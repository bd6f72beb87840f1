// The preset fingerprint built from a preset document: 110 values in 0..1
// whatever the file holds, each dimension read the way its label says, and
// the labels the timbre map captions its axes with.
#include "ui/presets/GlyphDocs.h"
#include "ui/presets/PresetFingerprint.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using namespace vesktest::glyph;
using Bins = std::array<VeskGlyphData::SpecBin, VeskGlyphData::numBins>;

// Value-initialised, so all seven flags are false and a test that passes no flags leaves every
// effect free to count as active.
constexpr std::array<bool, 7> noneBypassed {};

// Turns the document into a parameter map and evaluates it against params(), the same parameter
// state the range test takes its ranges and defaults from. The default bins are all zero, which
// leaves the four spectrum dimensions at 0.
std::vector<float> fingerprintOf (const juce::XmlElement& doc, const std::array<bool, 7>& bypassed = noneBypassed,
                                  const Bins& bins = {})
{
    VeskXmlParamMap map;
    map.build (doc);
    return veskfp::computeFingerprintBuilder (map, params(), bypassed, bins).values;
}

// Copies a half-open slice, so from 14 and count 8 give dimensions 14 to 21. Nothing checks the
// bounds: the caller keeps from + count within the vector's size.
std::vector<float> dims (const std::vector<float>& f, size_t from, size_t count)
{
    return { f.begin() + (long) from, f.begin() + (long) (from + count) };
}
} // namespace

TEST (PresetFingerprint, AlwaysHundredAndTenFiniteValuesInUnitRange)
{
    // One document per kind of input: no parameters, values below their range, non-finite text,
    // and finite numbers far beyond any range. 3e9 is more than the 2147483647 a 32-bit int holds,
    // so a choice has to be range-checked before it becomes an index.
    const juce::String docs[] {
        "<VESK/>",
        R"(<VESK><PARAM id="aattack" value="-1"/><PARAM id="frelease" value="-50"/></VESK>)",
        R"(<VESK><PARAM id="cutoff" value="nan"/><PARAM id="bright" value="inf"/><PARAM id="univoices" value="-inf"/></VESK>)",
        R"(<VESK><PARAM id="shape" value="1e30"/><PARAM id="filttype" value="-1e30"/><PARAM id="fxGrind_type" value="3e9"/>
                 <PARAM id="fxRez_decay" value="1e38"/><PARAM id="postEq_out" value="-1e38"/></VESK>)",
    };
    // All three fields of a bin lie outside 0..1, one of them negative and one huge, so the
    // statistics taken over the bins have to stay bounded as well.
    Bins loud;
    for (auto& b : loud)
        b = { -3.0f, 1.0e30f, 7.0f };
    for (const auto& text : docs)
        for (const auto& bins : { Bins {}, loud })
        {
            const auto f = fingerprintOf (*juce::parseXML (text), noneBypassed, bins);
            ASSERT_EQ (f.size(), 110u) << text;
            for (size_t i = 0; i < f.size(); ++i)
                EXPECT_TRUE (std::isfinite (f[i]) && f[i] >= 0.0f && f[i] <= 1.0f) << text << " dimension " << i << " " << f[i];
        }
}

TEST (PresetFingerprint, DimensionsReadTheirParameters)
{
    struct Case
    {
        const char* id;
        double value;
        size_t dimension;
        float expected;
    };
    // The rows pin the ends and some middles. filtenv is bipolar, so -1, 0 and 1 land on 0, 0.5
    // and 1; shape2 at 3.5 gives 0.5, half of a 0..7 span; cutoff at 1.5 and -0.5 is clamped. The
    // _b parameters repeat the first layout 24 places later: bright 0 and bright_b 24, cycle 13
    // and cycle_b 37.
    const Case cases[] {
        { "bright", 0.3, 0, 0.3f },           { "aircolor", 0.7, 12, 0.7f },      { "cycle", 1, 13, 0.0f },
        { "cycle", 8, 13, 1.0f },             { "shape2", 3.5, 22, 0.5f },        { "shapeinf", 0.4, 23, 0.4f },
        { "bright_b", 0.6, 24, 0.6f },        { "cycle_b", 8, 37, 1.0f },         { "shapeinf_b", 0.9, 47, 0.9f },
        { "position", 0.25, 48, 0.25f },      { "posspread", 0.5, 51, 0.5f },     { "cutoff", 1.5, 62, 1.0f },
        { "cutoff", -0.5, 62, 0.0f },         { "filtenv", -1, 64, 0.0f },        { "filtenv", 0, 64, 0.5f },
        { "filtenv", 1, 64, 1.0f },           { "aattack", 0, 66, 0.0f },         { "aattack", 2, 66, 1.0f },
        { "aattack", -1, 66, 0.0f },          { "adecay", 0.0, 67, 0.0f },        { "asustain", 0.6, 69, 0.6f },
        { "fattack", 2, 70, 1.0f },           { "fsustain", 0.2, 73, 0.2f },      { "univoices", 1, 74, 0.0f },
        { "univoices", 16, 74, 1.0f },        { "unidetune", 25, 75, 0.5f },      { "body_q", 1, 79, 0.0f },
        { "body_q", 20, 79, 1.0f },           { "fxSat_drive", 0.7, 81, 0.7f },   { "fxRez_mix", 0.3, 103, 0.3f },
        { "postComp_depth", 0.8, 104, 0.8f },
    };
    for (const auto& c : cases)
    {
        // The document holds just this one parameter, so the others read as missing and a wrong
        // index shows up as a wrong value.
        const auto f = fingerprintOf (*presetDoc ({ { c.id, c.value } }));
        EXPECT_NEAR (f[c.dimension], c.expected, 1.0e-6f) << c.id << " = " << c.value;
    }
    // An envelope time grows on a log scale between its ends.
    const auto mid = fingerprintOf (*presetDoc ({ { "arelease", 0.5 } }))[68];
    // The number fits log10(1 + 100 t) / 2.3: t = 0.5 gives log10(51) / 2.3, about 0.742. At t = 2
    // the same formula gives 2.3032 / 2.3, slightly over 1, so the table's 1.0 for a two-second
    // attack depends on a clamp.
    EXPECT_NEAR (mid, std::log10 (51.0f) / 2.3f, 1.0e-6f);
}

TEST (PresetFingerprint, ChoicesSetOneDimensionOfTheirGroup)
{
    struct Case
    {
        const char* id;
        double value;
        size_t first, count;
        int hot; ///< -1: the whole group stays 0
    };
    // hot counts from the start of the group: shape 2.9 is expected at 14 + 2 = dimension 16, its
    // fraction cut off and not rounded. The first invalid choice equals the group's size (8, 10 or
    // 5), and an invalid choice lights nothing instead of falling back to the nearest valid one.
    const Case cases[] {
        { "shape", 2.9, 14, 8, 2 },        { "shape", 0, 14, 8, 0 },         { "shape", 8, 14, 8, -1 },
        { "shape", -1, 14, 8, -1 },        { "shape", 1.0e30, 14, 8, -1 },   { "shape_b", 7, 38, 8, 7 },
        { "filttype", 9, 52, 10, 9 },      { "filttype", 10, 52, 10, -1 },   { "filttype", -3.0e9, 52, 10, -1 },
        { "fxGrind_type", 4, 84, 5, 4 },   { "fxGrind_type", 5, 84, 5, -1 },
    };
    for (const auto& c : cases)
    {
        const auto group = dims (fingerprintOf (*presetDoc ({ { c.id, c.value } })), c.first, c.count);
        // Comparing the whole slice, not just the hot entry, also fails when a second dimension of
        // the group is set.
        std::vector<float> expected (c.count, 0.0f);
        if (c.hot >= 0)
            expected[(size_t) c.hot] = 1.0f;
        EXPECT_EQ (group, expected) << c.id << " = " << c.value;
    }
}

TEST (PresetFingerprint, EffectActivityNeedsModuleMixRackMixAndNoBypass)
{
    // Parallel to mixIds and to the bypass flags: index 3 is the delay in all three, with its
    // activity at dimension 92. Reordering one means reordering the others.
    const size_t activity[] { 80, 82, 89, 92, 95, 98, 101 };
    const char* const mixIds[] { "fxSat_mix", "fxGrind_mix", "fxChorus_mix", "fxDelay_mix", "fxReverb_mix", "fxSmear_mix", "fxRez_mix" };
    const auto docWith = [&] (double moduleMix, double rackMix)
    {
        auto doc = presetDoc ({ { "fxmix", rackMix }, { "fxSat_drive", 0.7 } });
        for (const auto* id : mixIds)
        {
            auto* p = doc->createNewChildElement ("PARAM");
            p->setAttribute ("id", id);
            p->setAttribute ("value", moduleMix);
        }
        return doc;
    };
    struct Case
    {
        const char* what;
        double moduleMix, rackMix;
        bool bypassed;
        float expected;
    };
    // Activity is a plain 0 or 1, so a mix of 0.5 gives 1, not 0.5. A module mix of exactly 0.001
    // still counts as off.
    const Case cases[] { { "playing", 0.5, 1.0, false, 1.0f },
                         { "rack mix off", 0.5, 0.0, false, 0.0f },
                         { "module mix at the threshold", 0.001, 1.0, false, 0.0f },
                         { "bypassed", 0.5, 1.0, true, 0.0f } };
    for (const auto& c : cases)
    {
        std::array<bool, 7> bypassed;
        // The array has no initialiser, so its flags are indeterminate until this fill.
        bypassed.fill (c.bypassed);
        const auto f = fingerprintOf (*docWith (c.moduleMix, c.rackMix), bypassed);
        for (const auto d : activity)
            EXPECT_EQ (f[d], c.expected) << c.what << " dimension " << d;
        EXPECT_FLOAT_EQ (f[81], 0.7f) << c.what << ": the module's other dimensions keep their values";
    }
    // Each flag belongs to its own module.
    std::array<bool, 7> onlyDelay {};
    onlyDelay[3] = true;
    const auto f = fingerprintOf (*docWith (0.5, 1.0), onlyDelay);
    for (size_t m = 0; m < 7; ++m)
        EXPECT_EQ (f[activity[m]], m == 3 ? 0.0f : 1.0f) << "module " << m;
}

TEST (PresetFingerprint, RangePositionsFollowTheParameterRange)
{
    // Expected values come from the live parameters, not from literals, so the test stays right
    // when a range or default is changed.
    auto& state = params();
    auto* decay = state.getParameter ("fxRez_decay");
    const float end = decay->getNormalisableRange().end;
    EXPECT_FLOAT_EQ (fingerprintOf (*presetDoc ({ { "fxRez_decay", end } }))[102], 1.0f);
    // convertTo0to1 applies the range's own mapping, including a skew if it has one, which a plain
    // 1.5 / end would miss.
    EXPECT_FLOAT_EQ (fingerprintOf (*presetDoc ({ { "fxRez_decay", 1.5 } }))[102],
                     decay->getNormalisableRange().convertTo0to1 (1.5f));
    EXPECT_FLOAT_EQ (fingerprintOf (*presetDoc ({}))[105],
                     state.getParameter ("postEq_out")->getDefaultValue()) << "a missing value reads the default";
}

TEST (PresetFingerprint, SpectrumStatisticsOfTheBins)
{
    // With zero total energy a weighted mean would be 0 / 0; the expected result is 0, not NaN.
    EXPECT_EQ (dims (fingerprintOf (*presetDoc ({})), 106, 4), (std::vector<float> (4, 0.0f))) << "a silent glyph";

    // Just the bottom and top of the 24 bands are filled, so each statistic can be worked out by
    // hand. A total of 1 over 24 bands gives 1/24; energy in band 23 alone puts the mean position
    // at 23/23 = 1; equal quiet values of 0.5 at bands 0 and 23 balance at 0.5.
    Bins bins {};
    bins[23] = { 0.5f, 1.0f, 1.0f }; // all energy in the top band
    bins[0] = { 0.5f, 0.0f, 0.0f };  // quiet ends at the bottom too
    const auto f = fingerprintOf (*presetDoc ({}), noneBypassed, bins);
    EXPECT_FLOAT_EQ (f[106], 1.0f / 24.0f);
    EXPECT_FLOAT_EQ (f[107], 1.0f);
    EXPECT_FLOAT_EQ (f[108], 0.5f);
    EXPECT_FLOAT_EQ (f[109], 1.0f);
}

TEST (PresetFingerprint, LabelsNameEveryDimension)
{
    const auto& labels = veskfp::veskFingerprintDimLabels();
    ASSERT_EQ (labels.size(), 110u);
    // Compares addresses, not contents: both calls must return the same table.
    EXPECT_EQ (&labels, &veskfp::veskFingerprintDimLabels()) << "built once";
    const std::pair<size_t, const char*> expected[] {
        { 0, "A brighter" },          { 1, "A softer" },          { 13, "A later cycle" },    { 14, "A SAW shape" },
        { 21, "A DRAWN shape" },      { 23, "A more shape blend" }, { 24, "B brighter" },     { 47, "B more shape blend" },
        { 48, "later WT position" },  { 52, "LP filter" },        { 66, "longer amp attack" }, { 85, "HARD CLIP grind" },
        { 101, "RERE8R on" },         { 106, "more energy" },     { 107, "brighter spectrum" }, { 108, "brighter (quiet)" },
        { 109, "brighter (loud)" },
    };
    for (const auto& [index, text] : expected)
        EXPECT_EQ (labels[index], text) << index;
    // A set drops duplicates, so its size equals the table's just when all 110 captions differ.
    std::set<juce::String> unique (labels.begin(), labels.end());
    EXPECT_EQ (unique.size(), labels.size()) << "no two dimensions share a caption";
}
