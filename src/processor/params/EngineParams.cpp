/*
 * Adds the parameters for sound generation to the layout builder: timbre, shaping, air, unison,
 * glide, blur and FM. Controls that exist for both engines go through one code path that joins an
 * id stem with a suffix, "_b" for the second engine, while engineName derives the displayed name
 * from that same suffix. The ids tie this code to the rest: the modulation target table spells
 * many of them out again, so an id changed here has to change there too.
 */
#include "processor/params/ParameterSections.h"

#include "processor/params/FmRatios.h"

namespace veskparams
{
namespace
{
struct KnobDef
{
    const char* id;
    const char* name;
    float defaultValue;
};

// The timbre knobs from which each engine's wavetable is generated.
constexpr KnobDef engineDefs[] = {
    { "bright", "BRIGHT", 0.5f }, { "soft", "SOFT", 0.0f },   { "full", "FULL", 0.5f },
    { "jag", "JAG", 0.0f },       { "warp", "WARP", 0.0f },   { "stretch", "STRETCH", 0.0f },
    { "drive", "DRIVE", 0.0f },   { "formant", "FORMANT", 0.0f },
};

// Defaults are passed as indexes into this list: addEngineParams starts one engine at 1, SQUARE,
// and the other at 5, SINE. A new shape belongs at the end, since inserting one earlier shifts the
// meaning of the indexes after it.
const juce::StringArray shapeNames { "SAW", "SQUARE", "TRIANGLE", "RECT", "NOISE", "SINE", "WAVE", "DRAW" };

juce::String engineName (const juce::String& name, const juce::String& suffix)
{
    // The suffix text itself is not used, so a third suffix would get the same displayed names as
    // "_b".
    return suffix.isEmpty() ? name : name + " B";
}

void addShaping (LayoutBuilder& b, const juce::String& sfx, int shapeDefault)
{
    b.addChoice ("shape" + sfx, engineName ("SHAPE", sfx), shapeNames, shapeDefault);
    b.addChoice ("shape2" + sfx, engineName ("SHAPE 2", sfx), shapeNames, 0);
    b.addPlainKnob ("shapeinf" + sfx, engineName ("SHAPE INF", sfx), 0.0f);
    b.addPlainKnob ("pw" + sfx, engineName ("PULSE W", sfx), 0.0f);
    b.addPlainKnob ("crush" + sfx, engineName ("CRUSH", sfx), 0.0f);
    b.addFloat ("cycle" + sfx, engineName ("CYCLE", sfx), 1.0f, 8.0f, 1.0f, 1.0f, 1.0f, text::whole);
    b.addBool ("cyclekey" + sfx, engineName ("CYCLE KEY", sfx), false);
    b.addPlainKnob ("weight" + sfx, engineName ("WEIGHT", sfx), 0.0f);
}

void addAir (LayoutBuilder& b, const juce::String& sfx)
{
    b.addPlainKnob ("air" + sfx, engineName ("AIR", sfx), 0.0f);
    b.addPlainKnob ("aircolor" + sfx, engineName ("AIR COLOR", sfx), 0.5f);
    b.addPlainKnob ("mesh" + sfx, engineName ("MESH", sfx), 0.0f);
}
} // namespace

void addEngineParams (LayoutBuilder& b)
{
    // The suffix loop is the inner one, so the builder receives bright, bright_b, soft, soft_b and
    // so on, 16 knobs in all. The suffix has to be a juce::String because def.id is a plain char
    // pointer, and two such pointers cannot be joined with +.
    for (const auto& def : engineDefs)
        for (const juce::String sfx : { "", "_b" })
            b.addPlainKnob (def.id + sfx, engineName (def.name, sfx), def.defaultValue);

    addShaping (b, "", 1);
    addShaping (b, "_b", 5);
    addAir (b, "");
    addAir (b, "_b");
    b.addPlainKnob ("pan", "PAN", 0.5f);
    b.addPlainKnob ("pan_b", "PAN B", 0.5f);

    b.addPlainKnob ("position", "POSITION", 0.5f);
    b.addPlainKnob ("curve", "CURVE", 0.5f);
    b.addPlainKnob ("posspread", "SPREAD", 0.0f);
    b.addPlainKnob ("detail", "DETAIL", 0.0f);
    b.addPlainKnob ("random", "RANDOM", 0.0f);
    b.addInt ("seed", "SEED", 0, 9999, 0);
    // Id and label differ here: "glide" is displayed as BLEND, while the controls labelled GLIDE
    // and GLIDE TIME have the ids glidemode and glidetime.
    b.addPlainKnob ("glide", "BLEND", 1.0f);
    b.addChoice ("engmode", "ENGINE MODE", { "A", "MIX", "B" }, 1);
    b.addChoice ("glidemode", "GLIDE", { "OFF", "POLY", "MONO" }, 0);
    b.addFloat ("glidetime", "GLIDE TIME", 0.001f, 2.0f, 0.0f, 0.35f, 0.08f, text::glideTime);
    b.addInt ("univoices", "UNISON VOICES", 1, 16, 1);
    b.addFloat ("unidetune", "UNISON DETUNE", 0.0f, 50.0f, 0.0f, 1.0f, 15.0f, text::cents);
    b.addPlainKnob ("uniwidth", "UNISON WIDTH", 0.5f);
    b.addPlainKnob ("uniblend", "UNISON BLEND", 1.0f);
    b.addChoice ("uniphase", "UNISON PHASE", { "SPREAD", "RANDOM", "FREE" }, 0);
}

void addBlurParam (LayoutBuilder& b)
{
    b.addPlainKnob ("morphblur", "BLUR", 0.0f);
}

void addFmParams (LayoutBuilder& b)
{
    juce::StringArray ratioNames;
    // The default index 2 passed below means kFmRatios[2], which is 1.0. A ratio inserted ahead of
    // it would move that default and the meaning of stored indexes.
    for (float ratio : kFmRatios)
        ratioNames.add ("x" + juce::String (ratio));

    b.addChoice ("fm_source", "FM SOURCE", { "SINE", "SELF" }, 0);
    b.addPlainKnob ("fm_amount", "FM AMOUNT", 0.0f);
    b.addChoice ("fm_ratio", "FM RATIO", ratioNames, 2);
    b.addFloat ("fm_fine", "FM FINE", -100.0f, 100.0f, 0.1f, 1.0f, 0.0f, text::fineCents);
    b.addFloat ("fm_fixed", "FM FIXED", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, text::fixedFreq);
    b.addPlainKnob ("fm_feedback", "FM FEEDBACK", 0.0f);
    b.addPlainKnob ("fm_phase", "FM PHASE", 0.0f);
    b.addPlainKnob ("fm_clean", "FM CLEAN", 0.5f);
    b.addBool ("fm_fb_smooth", "FM FB SMOOTH", true);
    b.addChoice ("fm_mode", "FM MODE", { "PM", "RING", "AM" }, 0);
}
} // namespace veskparams
