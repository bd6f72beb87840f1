/*
 * Flattens a preset's stored values into one row of numbers, and names each position in a parallel
 * list of labels. The row holds 24 values for each of the two engines, then 62 shared ones, and
 * every value is scaled towards 0..1 and clamped as it is appended. Position is the only link
 * between a value and its label, so the order of the add calls and the order of the label tables
 * must change together.
 */
#include "ui/presets/PresetFingerprint.h"

#include <cmath>

namespace veskfp
{
namespace
{
// Same order as kDescLabels. The assertion below compares only the counts, so swapping two entries
// in one table would mislabel dimensions without a build error.
const char* const kDescIds[] = { "bright", "soft",  "full",  "jag",    "warp", "stretch", "drive",
                                 "formant", "pw",   "crush", "weight", "air",  "aircolor" };
const char* const kDescLabels[] = { "brighter",     "softer",       "fuller",       "more jagged", "more warped",
                                    "more stretched", "more driven", "more formant", "wider pulse", "more crushed",
                                    "heavier",      "airier",       "warmer air" };
const char* const kShapeLabels[] = { "SAW shape",  "SQUARE shape", "TRIANGLE shape", "RECT shape",
                                     "NOISE shape", "SINE shape",  "WAVE shape",     "DRAWN shape" };

/** The labels of dimensions 48 to 109, in dimension order. */
const char* const kSharedLabels[] = {
    "later WT position", "more curve", "more blur", "wider spread", "LP filter", "BP filter", "HP filter",
    "COMB filter", "LADDER filter", "DIODE filter", "FORMANT filter", "NOTCH filter", "PHASER filter",
    "RESO filter", "higher cutoff", "more resonance", "more filter env", "more keytrack", "longer amp attack",
    "longer amp decay", "longer amp release", "higher amp sustain", "longer filter attack",
    "longer filter decay", "longer filter release", "higher filter sustain", "more unison voices",
    "more detune", "wider unison", "more unison blend", "more body", "higher body Q", "SAT on", "more drive",
    "GRIND on", "more grind", "FOLDBACK grind", "HARD CLIP grind", "RECTIFY grind", "BITCRUSH grind",
    "SAMPLE RATE grind", "CHORUS on", "more chorus depth", "wetter chorus", "DELAY on", "wetter delay",
    "more delay feedback", "REVERB on", "bigger reverb", "wetter reverb", "SMEAR on", "bigger smear",
    "wetter smear", "RERE8R on", "longer rere8r decay", "wetter rere8r", "more comp", "higher EQ out",
    "more energy", "brighter spectrum", "brighter (quiet)", "brighter (loud)",
};
static_assert (std::size (kDescIds) == 13 && std::size (kDescLabels) == 13 && std::size (kShapeLabels) == 8);
// Each engine gives 13 descriptors, 1 cycle, 8 shapes, 1 second shape and 1 blend, which is 24.
// Two engines and the 62 shared labels make 110.
static_assert (2 * 24 + std::size (kSharedLabels) == numDimensions);

// Reads values for one builder. It holds references only, so it must not outlive the map, state
// and builder it was made from.
struct Reader
{
    const VeskXmlParamMap& map;
    juce::AudioProcessorValueTreeState& state;
    Builder& b;

    float value (const juce::String& id) const { return map.get (id, state); }

    /** An envelope time on a log scale: 0 gives 0, about 1.985 or more gives 1. */
    float time (const char* id) const { return std::log10 (1.0f + 100.0f * value (id)) / 2.3f; }

    /** The value's position in its parameter's range, 0.5 for an unknown id. */
    float normalised (const char* id) const
    {
        auto* param = state.getParameter (id);
        if (param == nullptr)
            return 0.5f;
        return std::clamp (param->getNormalisableRange().convertTo0to1 (value (id)), 0.0f, 1.0f);
    }

    /** One 1 at the stored choice, zeros elsewhere; none when it is outside the group. */
    void oneHot (const juce::String& id, int count) const
    {
        const float v = value (id);
        // Compared as a float so that no stored value overflows a conversion.
        const int choice = v > -1.0f && v < (float) count ? (int) v : -1;
        for (int i = 0; i < count; ++i)
            b.add (i == choice ? 1.0f : 0.0f);
    }

    /** 1 when the module plays: not bypassed, its mix and the rack's mix above 0.001. */
    float active (bool bypassed, const char* mixId) const
    {
        // The rack's own mix counts too: with "fxmix" at 0 every effect reads as off, whatever its
        // own mix is.
        return ! bypassed && value (mixId) > 0.001f && value ("fxmix") > 0.001f ? 1.0f : 0.0f;
    }
};
} // namespace

void Builder::add (float v)
{
    // Finiteness is tested first because clamping would let a NaN through. Infinity therefore
    // becomes 0, not 1.
    values.push_back (std::isfinite (v) ? std::clamp (v, 0.0f, 1.0f) : 0.0f);
}

Builder computeFingerprintBuilder (const VeskXmlParamMap& map, juce::AudioProcessorValueTreeState& state,
                                   const std::array<bool, 7>& bypassed,
                                   const std::array<VeskGlyphData::SpecBin, VeskGlyphData::numBins>& bins)
{
    Builder b;
    b.values.reserve (numDimensions);
    const Reader r { map, state, b };

    // The first engine's ids have no suffix and the second's end in "_b". They fill dimensions 0
    // to 23 and 24 to 47.
    for (const juce::String suffix : { "", "_b" })
    {
        for (const auto* id : kDescIds)
            b.add (r.value (id + suffix));
        // Maps 1..8 to 0..1, so 4.5 gives 0.5.
        b.add ((r.value ("cycle" + suffix) - 1.0f) / 7.0f);
        r.oneHot ("shape" + suffix, 8);
        b.add (r.value ("shape2" + suffix) / 7.0f);
        b.add (r.value ("shapeinf" + suffix));
    }
    for (const auto* id : { "position", "curve", "morphblur", "posspread" })
        b.add (r.value (id));
    // Ten dimensions, 52 to 61, in the order of the filter labels from LP to RESO.
    r.oneHot ("filttype", 10);
    b.add (r.value ("cutoff"));
    b.add (r.value ("resonance"));
    // Shifts a value of -1..1 to 0..1, so no envelope amount sits at 0.5.
    b.add ((r.value ("filtenv") + 1.0f) * 0.5f);
    b.add (r.value ("keytrack"));

    for (const char* env : { "a", "f" })
    {
        const juce::String e (env);
        // A time value of 0.1 gives log10 (11) / 2.3, about 0.45, so short times are spread out
        // more than long ones.
        b.add (r.time ((e + "attack").toRawUTF8()));
        b.add (r.time ((e + "decay").toRawUTF8()));
        b.add (r.time ((e + "release").toRawUTF8()));
        b.add (r.value (e + "sustain"));
    }

    // One voice gives 0 and 16 give 1.
    b.add ((r.value ("univoices") - 1.0f) / 15.0f);
    b.add (r.value ("unidetune") / 50.0f);
    b.add (r.value ("uniwidth"));
    b.add (r.value ("uniblend"));
    b.add (r.value ("body_mix"));
    // A Q of 1 gives 0 and a Q of 20 gives 1.
    b.add ((r.value ("body_q") - 1.0f) / 19.0f);

    // The flag index follows the rack order, 0 for fxSat to 6 for fxRez. The settings of an
    // inactive effect are still added, so the number of dimensions stays fixed.
    b.add (r.active (bypassed[0], "fxSat_mix"));
    b.add (r.value ("fxSat_drive"));
    b.add (r.active (bypassed[1], "fxGrind_mix"));
    b.add (r.value ("fxGrind_grind"));
    r.oneHot ("fxGrind_type", 5);
    b.add (r.active (bypassed[2], "fxChorus_mix"));
    b.add (r.value ("fxChorus_depth"));
    b.add (r.value ("fxChorus_mix"));
    b.add (r.active (bypassed[3], "fxDelay_mix"));
    b.add (r.value ("fxDelay_mix"));
    b.add (r.value ("fxDelay_feedback"));
    b.add (r.active (bypassed[4], "fxReverb_mix"));
    b.add (r.value ("fxReverb_size"));
    b.add (r.value ("fxReverb_mix"));
    b.add (r.active (bypassed[5], "fxSmear_mix"));
    b.add (r.value ("fxSmear_size"));
    b.add (r.value ("fxSmear_mix"));
    b.add (r.active (bypassed[6], "fxRez_mix"));
    // Scaled by the parameter's own range, including any skew, rather than by a fixed divisor.
    b.add (r.normalised ("fxRez_decay"));
    b.add (r.value ("fxRez_mix"));

    b.add (r.value ("postComp_depth"));
    b.add (r.normalised ("postEq_out"));

    // Centroids over the band index, 0 at the lowest band and 1 at the highest.
    float levels = 0.0f, lows = 0.0f, highs = 0.0f, tLevels = 0.0f, tLows = 0.0f, tHighs = 0.0f;
    for (size_t i = 0; i < bins.size(); ++i)
    {
        // 23 is the index of the last of the 24 bands. Equal levels in bands 0 and 23 alone give a
        // centroid of 0.5.
        const float t = (float) i / 23.0f;
        levels += bins[i].level;
        lows += bins[i].lo;
        highs += bins[i].hi;
        tLevels += t * bins[i].level;
        tLows += t * bins[i].lo;
        tHighs += t * bins[i].hi;
    }
    // A silent spectrum gives 0 here instead of a division by zero, the same value as energy in
    // the lowest band alone.
    const auto centroid = [] (float weighted, float sum) { return sum > 0.000001f ? weighted / sum : 0.0f; };
    b.add (levels / 24.0f);
    b.add (centroid (tLevels, levels));
    b.add (centroid (tLows, lows));
    b.add (centroid (tHighs, highs));
    // Checked in debug builds only: an add call without a matching label, or the reverse, stops
    // here.
    jassert (b.values.size() == (size_t) numDimensions);
    return b;
}

const std::vector<juce::String>& veskFingerprintDimLabels()
{
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the reference.
    static const std::vector<juce::String> labels = []
    {
        std::vector<juce::String> l;
        l.reserve (numDimensions);
        // Mirrors the engine loop of computeFingerprintBuilder: index 13 is "A later cycle", 14 is
        // "A SAW shape" and 24 is "B brighter".
        for (const juce::String prefix : { "A ", "B " })
        {
            for (const auto* d : kDescLabels)
                l.push_back (prefix + d);
            l.push_back (prefix + "later cycle");
            for (const auto* s : kShapeLabels)
                l.push_back (prefix + s);
            l.push_back (prefix + "later SHAPE 2");
            l.push_back (prefix + "more shape blend");
        }
        for (const auto* s : kSharedLabels)
            l.push_back (s);
        return l;
    }();
    return labels;
}
} // namespace veskfp
