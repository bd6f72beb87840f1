/*
 * Adds the body, envelope, gain and pitch parameters to the plugin's layout, together with the
 * range switches for envelope times and MOD slot processors. The functions hand the builder ids,
 * display names, ranges and defaults and keep nothing themselves. Many of the ids are spelled out
 * again in the tables that vesktarget::describe searches, so an id renamed here alone falls back
 * to a generic label there.
 */
#include "processor/params/ParameterSections.h"

namespace veskparams
{
namespace
{
// Envelope times share one range: 1 ms to 30 s, most of the travel in the short times.
constexpr float envTimeMin = 0.001f;
constexpr float envTimeMax = 30.0f;
constexpr float envTimeSkew = 0.16f;

// Ids and names count the slots from 1 to 12, while describe() reports them as 0 to 11.
constexpr int numModSlots = 12;
} // namespace

// The id prefix is joined on directly, but the name prefix gets a blank: "f" and "F" give
// "fattack" and "F ATK". A prefix that needs an underscore must bring it along.
void addEnvelopeStages (LayoutBuilder& b, const juce::String& idPrefix, const juce::String& namePrefix,
                        float attack, float decay, float sustain, float release)
{
    b.addTime (idPrefix + "attack", namePrefix + " ATK", envTimeMin, envTimeMax, envTimeSkew, attack);
    b.addTime (idPrefix + "decay", namePrefix + " DEC", envTimeMin, envTimeMax, envTimeSkew, decay);
    b.addPlainKnob (idPrefix + "sustain", namePrefix + " SUS", sustain);
    b.addTime (idPrefix + "release", namePrefix + " REL", envTimeMin, envTimeMax, envTimeSkew, release);
}

void addBodyEnvParams (LayoutBuilder& b)
{
    b.addPlainKnob ("body_mix", "BODY", 0.0f);
    b.addBodyFreq ("body_f1", "BODY F1", 500.0f);
    b.addBodyFreq ("body_f2", "BODY F2", 1500.0f);
    b.addBodyFreq ("body_f3", "BODY F3", 2800.0f);
    b.addTwoDecimal ("body_q", "BODY Q", 1.0f, 20.0f, 0.01f, 0.5f, 6.0f);
    b.addPlainKnob ("body_g1", "BODY G1", 1.0f);
    b.addPlainKnob ("body_g2", "BODY G2", 1.0f);
    b.addPlainKnob ("body_g3", "BODY G3", 1.0f);

    b.addPlainKnob ("hb_amt", "H-BODY", 0.0f);
    b.addPlainKnob ("hb_width", "H-WIDTH", 0.25f);
    b.addHarmonicPos ("hb_pos1", "H1", 0.05f);
    b.addPlainKnob ("hb_gain1", "HG1", 0.0f);
    b.addHarmonicPos ("hb_pos2", "H2", 0.2f);
    b.addPlainKnob ("hb_gain2", "HG2", 0.0f);
    b.addHarmonicPos ("hb_pos3", "H3", 0.45f);
    b.addPlainKnob ("hb_gain3", "HG3", 0.0f);

    addEnvelopeStages (b, "f", "F", 0.005f, 0.2f, 0.7f, 0.3f);
    addEnvelopeStages (b, "a", "A", 0.003f, 0.08f, 0.8f, 0.12f);

    // After the name come minimum, maximum, step, skew and default: -60 to 12 dB in steps of 0.1,
    // unskewed, starting at -6 dB.
    b.addFloat ("gain", "GAIN", -60.0f, 12.0f, 0.1f, 1.0f, -6.0f, text::signedDb);
    b.addFloat ("pitch", "PITCH", -48.0f, 48.0f, 0.01f, 1.0f, 0.0f, text::pitch);
}

void addEnvTimeRanges (LayoutBuilder& b)
{
    static constexpr const char* envelopes[][2] = {
        { "aenvtimex", "AMP ENV TIME" },
        { "fenvtimex", "FILTER ENV TIME" },
        { "f2_fenvtimex", "FILTER 2 ENV TIME" },
    };

    for (const auto& env : envelopes)
        b.addChoice (env[0], env[1], { "X1", "X10" }, 0, false);

    for (int n = 1; n <= numModSlots; ++n)
        b.addChoice ("lfo" + juce::String (n) + "_timex", "MOD " + juce::String (n) + " ENV TIME", { "X1", "X10" }, 0,
                     false);
}

void addScaleRanges (LayoutBuilder& b)
{
    // Two switches per slot make 24 parameters; n = 3 and k = 2 give the id "lfo3_p2x10".
    for (int n = 1; n <= numModSlots; ++n)
        for (int k = 1; k <= 2; ++k)
            b.addChoice ("lfo" + juce::String (n) + "_p" + juce::String (k) + "x10",
                         "MOD " + juce::String (n) + " PROC " + juce::String (k) + " SCALE RANGE", { "X2", "X20" }, 0,
                         false);
}
} // namespace veskparams
