// The glyph of a preset document: Base64 tables read strictly, literal
// tables and drawn cycles, the engine-mode outlines, the modulation sweep and
// the spectrum bins, all rendered from the document alone.
#include "analysis/resynth/FrameRenderer.h"
#include "ui/presets/GlyphData.h"
#include "ui/presets/GlyphDocs.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace vesktest::glyph;

// Renders small preset documents to glyphs and checks the numbers in them, from decoded Base64
// tables to waves, axis ranges and spectrum bins. Most tests build a document with presetDoc, add
// a table or routings, and pass it through glyphOf, which takes defaults from the shared
// processor's parameters. The decoder and the axis sweep are also called directly, where their
// edge cases can be listed as tables of cases. glyphOf keeps one renderer and one workspace for
// all its calls, so a glyph must come out the same whatever was rendered before it.
VeskGlyphData glyphOf (const juce::XmlElement& root)
{
    static auto renderer = VeskFrameRenderer::create();
    static VeskGlyphSpectrum workspace;
    return veskRenderGlyphData (root, params(), *renderer, workspace);
}

// A NaN sample never raises the peak, because std::max keeps its first argument when the
// comparison is false. Finiteness therefore needs its own check, as in
// ShapeAndSeedBeyondAnyRangeStillRender.
float peakOf (const std::array<float, 256>& wave)
{
    float peak = 0.0f;
    for (const float v : wave)
        peak = std::max (peak, std::abs (v));
    return peak;
}

std::vector<uint8_t> bytesOfFloats (const std::vector<float>& values)
{
    // Four bytes per float, copied in the machine's own byte order, the same bytes base64Of
    // encodes.
    std::vector<uint8_t> bytes (values.size() * 4);
    std::memcpy (bytes.data(), values.data(), bytes.size());
    return bytes;
}
} // namespace

TEST (GlyphDecodeFloats, AcceptsExactlyTheCountInStrictBase64)
{
    const std::vector<float> three { 1.5f, -2.0f, 0.25f };
    // Three floats are 12 bytes and give 16 characters without padding. That lets the cases below
    // spoil one property at a time: replacing the first character keeps the length at 16, while
    // appending "A" makes it 17.
    const auto valid = base64Of (three);
    const auto ofBytes = [] (std::vector<uint8_t> bytes) { return juce::Base64::toBase64 (bytes.data(), bytes.size()); };
    auto short2048 = bytesOfFloats (std::vector<float> (2048, 0.5f));
    // 2048 floats take 8192 bytes, so this drops exactly the last float. The rest is still a whole
    // number of floats in valid Base64, and only the count is wrong.
    short2048.resize (8188);

    struct Case
    {
        const char* what;
        juce::String text;
        int count;
        bool ok;
    };
    const Case cases[] {
        { "the values themselves", valid, 3, true },
        { "one value too many asked", valid, 4, false },
        { "one value too few asked", valid, 2, false },
        { "empty text", "", 0, false },
        { "8188 bytes for 2048 floats", ofBytes (short2048), 2048, false },
        { "a line break inside", valid.substring (0, 4) + "\n" + valid.substring (4), 3, false },
        { "a character outside the alphabet", "*" + valid.substring (1), 3, false },
        { "padding missing", base64Of ({ 1.0f }).trimCharactersAtEnd ("="), 1, false },
        { "padding in the middle", "AA==" + valid, 3, false },
        { "text that is no multiple of four", valid + "A", 3, false },
    };
    for (const auto& c : cases)
    {
        // The 7 is a marker: success has to replace it rather than append to it, and failure has
        // to leave it in place.
        std::vector<float> out { 7.0f };
        EXPECT_EQ (veskGlyphDecodeFloats (c.text, c.count, out), c.ok) << c.what;
        if (c.ok)
            EXPECT_EQ (out, three) << c.what;
        else
            EXPECT_EQ (out, std::vector<float> { 7.0f }) << c.what << ": a failure leaves the vector alone";
    }
}

TEST (GlyphDecodeFloats, NonFiniteValuesBecomeZero)
{
    // Infinities and NaN do not make decoding fail; they are replaced one by one and the finite
    // neighbour keeps its value.
    const std::vector<float> values { 1.0f, std::numeric_limits<float>::infinity(), std::nanf (""),
                                      -std::numeric_limits<float>::infinity() };
    std::vector<float> out;
    ASSERT_TRUE (veskGlyphDecodeFloats (base64Of (values), 4, out));
    EXPECT_EQ (out, (std::vector<float> { 1.0f, 0.0f, 0.0f, 0.0f }));
}

TEST (GlyphData, EngineModeMutesTheSilentEngineAndPlacesThePoint)
{
    struct Case
    {
        double engmode;
        std::array<bool, 4> muted;
        float position;
    };
    // Values from a file outside the choice's range mean the nearest mode.
    const Case cases[] { { 0.0, { false, false, true, true }, 0.0f },
                         { 2.0, { true, true, false, false }, 1.0f },
                         { -1.0e30, { false, false, true, true }, 0.0f },
                         { 1.0e30, { true, true, false, false }, 1.0f } };
    for (const auto& c : cases)
    {
        // The document asks for position 0.3, yet a single engine pins the point to its own end: 0
        // for mode 0, 1 for mode 2.
        const auto g = glyphOf (*presetDoc ({ { "engmode", c.engmode }, { "position", 0.3 } }));
        EXPECT_FALSE (g.failed) << c.engmode;
        EXPECT_EQ (g.waveMuted, c.muted) << c.engmode;
        EXPECT_EQ (g.position, c.position) << c.engmode;
        // Index 1 of the ranges is the position axis and index 0 the shape influence. Without
        // modulation both ends collapse onto the point.
        EXPECT_EQ (g.rangeLo[1], c.position) << c.engmode;
        EXPECT_EQ (g.rangeHi[1], c.position) << c.engmode;
        EXPECT_FALSE (g.modulated) << c.engmode;
    }
}

TEST (GlyphData, DefaultsAloneRenderAGlyph)
{
    const auto g = glyphOf (*presetDoc ({}));
    EXPECT_FALSE (g.failed);
    EXPECT_GT (peakOf (g.mainWave), 0.1f) << "the default patch sounds";
    EXPECT_GT (g.bins[0].level, 0.0f);
    for (const auto& bin : g.bins)
        EXPECT_EQ (bin.level, bin.hi) << "unmodulated: the level is the top of the range";
}

TEST (GlyphData, MixedEnginesBlendTheOutlinesByPosition)
{
    // Both engines at shape influence 0, so their own cycles are the outlines 0 and 2.
    const auto g = glyphOf (*presetDoc ({ { "engmode", 1 }, { "position", 0.25 }, { "shapeinf", 0 },
                                          { "shapeinf_b", 0 }, { "shape", 0 }, { "shape_b", 1 } }));
    ASSERT_FALSE (g.failed);
    EXPECT_EQ (g.waveMuted, (std::array<bool, 4> {}));
    EXPECT_GT (peakOf (g.waves[0]), 0.1f);
    // Without this check the blend below would prove nothing, since two equal outlines satisfy it
    // at every position.
    float difference = 0.0f;
    for (size_t j = 0; j < 256; ++j)
    {
        difference = std::max (difference, std::abs (g.waves[2][j] - g.waves[0][j]));
        EXPECT_NEAR (g.mainWave[j], g.waves[0][j] + (g.waves[2][j] - g.waves[0][j]) * 0.25f, 1.0e-5f) << j;
    }
    EXPECT_GT (difference, 0.1f) << "the two engines sound different";
    EXPECT_FLOAT_EQ (g.position, 0.25f);
}

TEST (GlyphData, ShapeAndSeedBeyondAnyRangeStillRender)
{
    // 9.0e9 is beyond a 32-bit integer too, though far less extreme than the other two, so both
    // moderate and huge overflows are covered.
    for (const double wild : { 1.0e30, -1.0e30, 9.0e9 })
    {
        const auto g = glyphOf (*presetDoc ({ { "shape", wild }, { "shape2", wild }, { "seed", wild }, { "engmode", 0 } }));
        EXPECT_FALSE (g.failed) << wild;
        for (const float v : g.mainWave)
            ASSERT_TRUE (std::isfinite (v)) << wild;
    }
}

TEST (GlyphData, LiteralTableInterpolatesNeighbourFrames)
{
    // Frame f is harmonic 8 at amplitude (f + 1) / 64: the table's peak is frame 63's.
    const auto table = literalTable ([] (int f) { return cycleOf ({ { 8, (float) (f + 1) / 64.0f } }); });
    struct Case
    {
        double position;
        float amplitude; ///< after the table's gain of 0.9
    };
    // Position 0.5 falls at 0.5 * 63 = 31.5, halfway between frames 31 and 32 with amplitudes
    // 32/64 and 33/64. Their mean 0.5078 times 0.9 gives about 0.457. Position 7 is limited to 1
    // and reads frame 63.
    const Case cases[] { { 0.5, 0.9f * (32.0f + 33.0f) / 2.0f / 64.0f }, { 1.0, 0.9f }, { 0.0, 0.9f / 64.0f },
                         { 7.0, 0.9f } };
    for (const auto& c : cases)
    {
        auto doc = presetDoc ({ { "position", c.position }, { "engmode", 0 } });
        addLiteralTable (*doc, table);
        const auto g = glyphOf (*doc);
        ASSERT_FALSE (g.failed);
        const auto expected = cycleOf ({ { 8, c.amplitude } });
        // The glyph's wave has 256 points for a cycle of 2048 samples, so point j is compared with
        // sample 8 * j.
        for (size_t j = 0; j < 256; ++j)
            ASSERT_NEAR (g.mainWave[j], expected[8 * j], 2.0e-5f) << c.position << " at " << j;
        for (const auto& w : g.waves)
            EXPECT_EQ (w, g.mainWave) << "every outline is the sounding cycle";
        EXPECT_EQ (g.waveMuted, (std::array<bool, 4> {})) << "the engine mode mutes nothing in a table";
        EXPECT_EQ (g.shapeInf, 0.5f);
        // Engine mode 0 would pin the position to 0 for the built-in engines; with a literal table
        // the document's own position counts, limited to 1.
        EXPECT_EQ (g.position, (float) std::min (c.position, 1.0));
    }
}

TEST (GlyphData, BinsFollowTheHarmonicBoundaries)
{
    // Harmonic k at 1/k in every frame: the relative spectrum is 1/k itself,
    // so each bin's level is 1 over its lowest harmonic.
    std::vector<float> cycle (2048, 0.0f);
    // The series runs to harmonic 256 because the last bin reaches that far; a shorter one would
    // leave its lower end at zero.
    for (int k = 1; k <= 256; ++k)
    {
        const auto h = cycleOf ({ { k, 1.0f / (float) k } });
        for (size_t n = 0; n < cycle.size(); ++n)
            cycle[n] += h[n];
    }
    auto doc = presetDoc ({});
    addLiteralTable (*doc, literalTable ([&] (int) { return cycle; }));
    const auto g = glyphOf (*doc);
    ASSERT_FALSE (g.failed);

    // The edges are 2^(i/3) rounded, three bins to the octave, and neighbouring bins share their
    // edge harmonic. Bin 5 runs from 2^(5/3) = 3.17, rounded to 3, up to 2^2 = 4. Rounding makes
    // bin 0 hold harmonic 1 alone.
    const int lowest[] { 1, 1, 2, 2, 3, 3, 4, 5, 6, 8, 10, 13, 16, 20, 25, 32, 40, 51, 64, 81, 102, 128, 161, 203 };
    const int highest[] { 1, 2, 2, 3, 3, 4, 5, 6, 8, 10, 13, 16, 20, 25, 32, 40, 51, 64, 81, 102, 128, 161, 203, 256 };
    for (size_t i = 0; i < 24; ++i)
    {
        // Level and hi are the strongest harmonic in the bin and lo is the weakest. For bin 5 that
        // means 1/3, 1/3 and 1/4.
        EXPECT_NEAR (g.bins[i].level, 1.0f / (float) lowest[i], 1.0e-3f) << "bin " << i;
        EXPECT_NEAR (g.bins[i].hi, 1.0f / (float) lowest[i], 1.0e-3f) << "bin " << i;
        EXPECT_NEAR (g.bins[i].lo, 1.0f / (float) highest[i], 1.0e-3f) << "bin " << i;
    }
}

TEST (GlyphData, UnreadableTablesGiveAFailedGlyph)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::XmlElement&)> add;
        bool failed;
    };
    const auto sine = base64Of (cycleOf ({ { 1, 0.8f } }));
    // A literal table has to be complete, so 63 of 64 frames fail. Drawn cycles are judged
    // together: one readable slot is enough, even beside a slot of invalid text.
    const Case cases[] {
        { "literal table without data", [] (juce::XmlElement& r) { r.createNewChildElement ("VeskLiteralTable"); }, true },
        { "literal table one frame short",
          [] (juce::XmlElement& r) { addLiteralTable (r, std::vector<float> (63 * 2048, 0.1f)); }, true },
        { "drawn cycles none readable",
          [] (juce::XmlElement& r) { r.createNewChildElement ("VeskDrawnCycles")->setAttribute ("s0", "not base64"); }, true },
        { "drawn cycles one readable",
          [&] (juce::XmlElement& r)
          {
              auto* d = r.createNewChildElement ("VeskDrawnCycles");
              d->setAttribute ("s1", "####");
              d->setAttribute ("s0", sine);
          },
          false },
    };
    for (const auto& c : cases)
    {
        auto doc = presetDoc ({ { "shape", 7 }, { "engmode", 0 }, { "shapeinf", 0 } });
        c.add (*doc);
        const auto g = glyphOf (*doc);
        EXPECT_EQ (g.failed, c.failed) << c.what;
        // A failed glyph keeps its initial values. The document's engine mode 0 would have moved
        // the position to 0, so 0.5 shows that nothing was filled in before the failure.
        if (c.failed)
        {
            EXPECT_EQ (peakOf (g.mainWave), 0.0f) << c.what << ": defaults elsewhere";
            EXPECT_EQ (g.position, 0.5f) << c.what;
        }
    }
}

TEST (GlyphData, DrawnCycleSoundsThroughTheDrawShape)
{
    auto doc = presetDoc ({ { "shape", 7 }, { "engmode", 0 }, { "shapeinf", 0 } });
    doc->createNewChildElement ("VeskDrawnCycles")->setAttribute ("s0", base64Of (cycleOf ({ { 3, 0.8f } })));
    const auto drawn = glyphOf (*doc);
    ASSERT_FALSE (drawn.failed);
    // Bin 3 covers harmonics 2 and 3 and takes the stronger of them, while bin 0 holds the
    // fundamental alone.
    EXPECT_NEAR (drawn.bins[3].level, 1.0f, 1.0e-3f) << "harmonic 3 is the strongest";
    EXPECT_LT (drawn.bins[0].level, 0.05f) << "the fundamental is nearly absent";

    // The next glyph starts from cleared tables: nothing of this drawing stays.
    const auto plain = glyphOf (*presetDoc ({ { "shape", 7 }, { "engmode", 0 }, { "shapeinf", 0 } }));
    EXPECT_LT (plain.bins[3].level, 0.5f);
}

TEST (GlyphAxisRange, ActiveRoutingsSweepAroundTheBase)
{
    struct Case
    {
        const char* what;
        double base;
        std::function<void (juce::XmlElement&)> route;
        VeskGlyphAxis expected;
    };
    // The sweep reaches half of (sum of |routing depth|) * slot depth to each side of the base. In
    // the first case 0.2 * 0.4 / 2 = 0.04 gives 0.46 to 0.54. The two opposite routings give (0.5
    // + 0.5) * 0.4 / 2 = 0.2. At base 0.95 the top would be 1.15 and is cut to 1, while the bottom
    // stays at 0.75.
    const Case cases[] {
        { "slot 1 needs no Active attribute", 0.5, [] (juce::XmlElement& r) { addRouting (r, 0, "position", 0.2); },
          { 0.5f, 0.46f, 0.54f, true } },
        { "slot 2 off without its attribute", 0.5, [] (juce::XmlElement& r) { addRouting (r, 1, "position", 0.2); },
          { 0.5f, 0.5f, 0.5f, false } },
        { "slot 2 on with its attribute", 0.5,
          [] (juce::XmlElement& r)
          {
              // Routings count slots from 0 and the attributes from 1, so routing slot 1 belongs
              // to lfo2Active and lfo2_depth.
              addRouting (r, 1, "position", 0.2);
              r.setAttribute ("lfo2Active", true);
          },
          { 0.5f, 0.45f, 0.55f, true } },
        { "slot 1 switched off", 0.5,
          [] (juce::XmlElement& r)
          {
              addRouting (r, 0, "position", 0.2);
              r.setAttribute ("lfo1Active", false);
          },
          { 0.5f, 0.5f, 0.5f, false } },
        { "opposite depths add as magnitudes", 0.5,
          [] (juce::XmlElement& r)
          {
              addRouting (r, 0, "position", 0.5);
              addRouting (r, 0, "position", -0.5);
          },
          { 0.5f, 0.3f, 0.7f, true } },
        { "clamped at the top", 0.95, [] (juce::XmlElement& r) { addRouting (r, 0, "position", 1.0); },
          { 0.95f, 0.75f, 1.0f, true } },
        { "another target does not count", 0.5, [] (juce::XmlElement& r) { addRouting (r, 0, "cutoff", 1.0); },
          { 0.5f, 0.5f, 0.5f, false } },
        { "a negative slot does not count", 0.5, [] (juce::XmlElement& r) { addRouting (r, -1, "position", 1.0); },
          { 0.5f, 0.5f, 0.5f, false } },
    };
    for (const auto& c : cases)
    {
        // Slot 1's depth 0.4 scales every routing of slot 1; slot 2's is 0.5.
        auto doc = presetDoc ({ { "position", c.base }, { "lfo1_depth", 0.4 }, { "lfo2_depth", 0.5 } });
        c.route (*doc);
        // The map is built after the case has finished changing the document, so that it describes
        // the document the sweep is asked about.
        VeskXmlParamMap map;
        map.build (*doc);
        const auto axis = veskGlyphAxisRange (map, params(), doc->getChildByName ("modRoutings"), "position", *doc);
        EXPECT_FLOAT_EQ (axis.base, c.expected.base) << c.what;
        EXPECT_NEAR (axis.lo, c.expected.lo, 1.0e-6f) << c.what;
        EXPECT_NEAR (axis.hi, c.expected.hi, 1.0e-6f) << c.what;
        EXPECT_EQ (axis.modulated, c.expected.modulated) << c.what;
    }
}

TEST (GlyphData, ModulatedShapeWidensTheRange)
{
    auto doc = presetDoc ({ { "engmode", 0 }, { "shapeinf", 0.5 }, { "lfo1_depth", 1.0 } });
    // 0.6 * 1.0 / 2 = 0.3 to each side of 0.5. Sweeping this one axis is enough to mark the whole
    // glyph as modulated, while the position axis below stays a point.
    addRouting (*doc, 0, "shapeinf", 0.6);
    const auto g = glyphOf (*doc);
    ASSERT_TRUE (g.modulated);
    EXPECT_NEAR (g.rangeLo[0], 0.2f, 1.0e-6f);
    EXPECT_NEAR (g.rangeHi[0], 0.8f, 1.0e-6f);
    EXPECT_EQ (g.rangeLo[1], 0.0f) << "engine A alone sits at position 0";
    EXPECT_EQ (g.rangeHi[1], 0.0f);
    EXPECT_FLOAT_EQ (g.shapeInf, 0.5f);
}

TEST (GlyphData, SweptTablePositionSpreadsTheBins)
{
    // Harmonics 3 and 4 grow from 0 to 1 across the table, harmonic 1 stays
    // at 1; position 0.5 swept by +-0.25 puts them between 0.25 and 0.75.
    const auto table = literalTable ([] (int f)
                                     { return cycleOf ({ { 1, 1.0f }, { 3, (float) f / 63.0f }, { 4, (float) f / 63.0f } }); });
    auto doc = presetDoc ({ { "position", 0.5 }, { "lfo1_depth", 1.0 } });
    addLiteralTable (*doc, table);
    addRouting (*doc, 0, "position", 0.5);
    const auto g = glyphOf (*doc);
    ASSERT_TRUE (g.modulated);
    EXPECT_NEAR (g.rangeLo[1], 0.25f, 1.0e-6f);
    EXPECT_NEAR (g.rangeHi[1], 0.75f, 1.0e-6f);
    // Both harmonics of this bin are equally strong at any position, so the gap between lo and hi
    // comes from the sweep alone. The level stays at the base position, unlike an unmodulated
    // glyph, where it equals hi.
    const auto& bin = g.bins[5]; // harmonics 3 and 4
    EXPECT_NEAR (bin.level, 0.5f, 1.0e-3f);
    EXPECT_NEAR (bin.lo, 0.25f, 1.0e-3f);
    EXPECT_NEAR (bin.hi, 0.75f, 1.0e-3f);
    // Levels are relative to the strongest harmonic. The fundamental holds that place through the
    // whole sweep, so even its low end stays at 1.
    EXPECT_NEAR (g.bins[0].lo, 1.0f, 1.0e-3f) << "the fundamental stays the strongest";
}
