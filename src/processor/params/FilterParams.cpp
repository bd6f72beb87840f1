/*
 * Adds the parameters of two filters and their resonators to the layout builder. Each helper takes
 * a FilterPrefix and puts it in front of every id and name, so both filters get the same ranges
 * and defaults from one piece of code. Filter 1's core and shape sections have separate entry
 * points, while filter 2 gets both in one call, together with its envelope and the routing choice.
 * The resonator functions loop over both prefixes and finish filter 1 before they start filter 2.
 */
#include "processor/params/ParameterSections.h"

namespace veskparams
{
namespace
{
// The position of RESO, 9, is repeated as a number in the dormant table of the modulation targets,
// which uses it to decide when the resonator knobs act. Inserting a type before it would break
// that link.
const juce::StringArray filterTypes { "LP", "BP", "HP", "CMB", "LADDER", "DIODE", "FORMANT", "NOTCH", "PHASER", "RESO" };

const juce::StringArray resoMaterials { "HARMONIC", "ODD",     "STIFF",   "BUZZ",      "CLANG",
                                        "TOLL",     "THUD",    "SHARD",   "PRIME",     "GOLDEN",
                                        "FIFTHS",   "OCTAVES", "UNDERTONE", "CLUSTER", "SCATTER" };

/** The two filters: filter 1's ids and names as written, filter 2's behind
    "f2_" and "F2 ". */
struct FilterPrefix
{
    const char* id;
    const char* name;
};

constexpr FilterPrefix filterOne { "", "" };
constexpr FilterPrefix filterTwo { "f2_", "F2 " };
constexpr FilterPrefix bothFilters[] = { filterOne, filterTwo };

void addFilterCore (LayoutBuilder& b, FilterPrefix p)
{
    // The prefix becomes a juce::String so that + joins text: "f2_" and "cutoff" give "f2_cutoff",
    // displayed as "F2 CUTOFF".
    const juce::String id (p.id), name (p.name);
    b.addChoice (id + "filttype", name + "FILTER TYPE", filterTypes, 0);
    b.addFloat (id + "cutoff", name + "CUTOFF", 0.0f, 1.0f, 0.001f, 1.0f, 1.0f, text::cutoff);
    b.addPlainKnob (id + "resonance", name + "RESO", 0.0f);
    b.addTwoDecimal (id + "filtenv", name + "ENV AMT", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    b.addFloat (id + "keytrack", name + "KEY TRACK", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, text::keytrack);
    b.addInt (id + "keytrack_anchor", name + "ANCHOR", 0, 127, 60, text::note);
}

void addFilterShape (LayoutBuilder& b, FilterPrefix p)
{
    const juce::String id (p.id), name (p.name);
    b.addChoice (id + "filtslope", name + "FILTER SLOPE", { "12dB", "24dB" }, 0);
    // The last argument is an index into the list, so the stages start at "4 ST" and the shift
    // below at "MID".
    b.addChoice (id + "filtstages", name + "FILTER STAGES", { "2 ST", "4 ST", "6 ST", "8 ST" }, 1);
    b.addChoice (id + "filtshift", name + "FILTER SHIFT", { "LOW", "MID", "HIGH" }, 1);
}
} // namespace

void addFilterOneParams (LayoutBuilder& b)
{
    addFilterCore (b, filterOne);
}

void addFilterOneShapeParams (LayoutBuilder& b)
{
    addFilterShape (b, filterOne);
}

void addFilterTwoParams (LayoutBuilder& b)
{
    addFilterCore (b, filterTwo);
    addFilterShape (b, filterTwo);
    // The target table lists f2_fattack, f2_fdecay, f2_fsustain and f2_frelease, which all begin
    // with the id prefix passed here.
    addEnvelopeStages (b, "f2_f", "F2 F", 0.005f, 0.2f, 0.7f, 0.3f);
    b.addChoice ("filt2route", "FILTER 2 ROUTING", { "SERIAL", "PARALLEL" }, 0);
}

void addResonatorParams (LayoutBuilder& b)
{
    for (const auto p : bothFilters)
    {
        const juce::String id (p.id), name (p.name);
        b.addChoice (id + "filtreso_material", name + "RESO MATERIAL", resoMaterials, 0);
        b.addInt (id + "filtreso_modes", name + "RESO MODES", 1, 32, 16);
        b.addTwoDecimal (id + "filtreso_inharm", name + "RESO INHARM", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
        b.addTwoDecimal (id + "filtreso_damp", name + "RESO DAMP", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
        b.addPlainKnob (id + "filtreso_pos", name + "RESO POSITION", 0.37f);
        b.addPlainKnob (id + "filtreso_excite", name + "RESO EXCITE", 0.0f);
        b.addPlainKnob (id + "filtreso_spread", name + "RESO SPREAD MODES", 0.0f);
        b.addPlainKnob (id + "filtreso_mix", name + "RESO MIX", 1.0f);
    }
}

void addResonatorGainParams (LayoutBuilder& b)
{
    for (const auto p : bothFilters)
    {
        const juce::String id (p.id), name (p.name);
        b.addBool (id + "filtreso_autogain", name + "RESO AUTO GAIN", true);
        // This gain is a modulation target that acts only while the same filter's type is RESO;
        // the auto gain switch above is not a target.
        b.addFloat (id + "filtreso_gain", name + "RESO GAIN", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f, text::db);
    }
}
} // namespace veskparams
