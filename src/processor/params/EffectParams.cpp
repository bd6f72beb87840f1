/*
 * Adds the parameters of the seven effects to the layout, one helper per effect, followed by the
 * overall effects mix. Voice mode switches and the saturator's oversampling sit in functions of
 * their own, which addEffectParams does not call, so whoever builds the layout must call those
 * too. The id part before the underscore ties a parameter to its module: describe() splits there
 * and looks the prefix up, so a new effect needs a matching entry in that table. The functions
 * hold no state and depend on nothing but the builder.
 */
#include "processor/params/ParameterSections.h"

namespace veskparams
{
namespace
{
void addSaturate (LayoutBuilder& b)
{
    // The number after the options is the index of the default, counted from 0, so 0 means "TUBE".
    // Reordering the options changes which one a given index selects.
    b.addChoice ("fxSat_type", "SATURATE TYPE", { "TUBE", "TAPE", "TRANSFORMER", "HYSTERESIS" }, 0);
    b.addUnitKnob ("fxSat_drive", "SATURATE DRIVE", 0.35f);
    b.addBipolarKnob ("fxSat_bias", "SATURATE BIAS", 0.0f);
    b.addUnitKnob ("fxSat_tone", "SATURATE TONE", 0.5f);
    b.addTrimDb ("fxSat_output", "SATURATE OUTPUT");
    b.addUnitKnob ("fxSat_mix", "SATURATE MIX", 1.0f);
    // Feedback ends at 0.9 here, unlike the unit knobs used for feedback in the other effects.
    b.addTwoDecimal ("fxSat_feedback", "SATURATE FEEDBACK", 0.0f, 0.9f, 0.001f, 1.0f, 0.0f);
    b.addBool ("fxSat_widen", "SATURATE WIDEN", false);
    b.addBool ("fxSat_limit", "SATURATE LIMIT", false);
}

void addGrind (LayoutBuilder& b)
{
    b.addChoice ("fxGrind_type", "GRIND TYPE", { "FOLDBACK", "HARD CLIP", "RECTIFY", "BITCRUSH", "SAMPLE RATE" }, 0);
    // The id repeats the module name, which describe() resolves to "GRIND AMOUNT", while the
    // parameter's own name stays "GRIND".
    b.addUnitKnob ("fxGrind_grind", "GRIND", 0.35f);
    b.addBipolarKnob ("fxGrind_symmetry", "GRIND SYMM", 0.0f);
    b.addUnitKnob ("fxGrind_feedback", "GRIND FEEDBACK", 0.0f);
    b.addUnitKnob ("fxGrind_tone", "GRIND TONE", 0.5f);
    b.addTrimDb ("fxGrind_output", "GRIND OUTPUT");
    b.addUnitKnob ("fxGrind_mix", "GRIND MIX", 1.0f);
    b.addUnitKnob ("fxGrind_folds", "GRIND FOLDS", 0.0f);
    // Index 1 makes "TRI" the default.
    b.addChoice ("fxGrind_shape", "GRIND SHAPE", { "SINE", "TRI", "SAW", "SQR" }, 1);
    // The ratio runs from 0.25 to 8 and starts at 1, the same value that is passed as the centre
    // for the skew. A step of 0 leaves it continuous.
    b.addFloat ("fxGrind_ratio", "GRIND RATIO", 0.25f, 8.0f, 0.0f, skewForCentre (0.25, 8.0, 1.0), 1.0f, text::ratio);
    b.addUnitKnob ("fxGrind_index", "GRIND INDEX", 0.0f);
    // Bits and rate start at the top of their ranges and the downsampling factor at the bottom.
    // With a step of 0 they are not held to whole numbers, so 7.5 bits is a possible value.
    b.addFloat ("fxGrind_bits", "GRIND BITS", 1.0f, 12.0f, 0.0f, 0.5f, 12.0f, text::bits);
    b.addFloat ("fxGrind_downsample", "GRIND DOWNSAMPLE", 1.0f, 40.0f, 0.0f, 0.4f, 1.0f, text::multiple);
    b.addFloat ("fxGrind_srate", "GRIND RATE", 200.0f, 20000.0f, 0.0f, 0.3f, 20000.0f, text::sampleRate);
    b.addBool ("fxGrind_limit", "GRIND LIMIT", false);
}

void addChorus (LayoutBuilder& b)
{
    b.addChoice ("fxChorus_type", "CHORUS TYPE", { "CHORUS", "FLANGER", "PHASER" }, 0);
    b.addFreqKnob ("fxChorus_rate", "CHORUS RATE", 0.02f, 20.0f, 0.3f, 0.5f, true);
    // Takes the bare id prefix, without an underscore or a display name, unlike the calls around
    // it.
    b.addSyncTriple ("fxChorus", 8);
    b.addUnitKnob ("fxChorus_depth", "CHORUS DEPTH", 0.3f);
    b.addUnitKnob ("fxChorus_center", "CHORUS CENTER", 0.5f);
    b.addUnitKnob ("fxChorus_feedback", "CHORUS FEEDBACK", 0.0f);
    b.addUnitKnob ("fxChorus_spread", "CHORUS SPREAD", 0.5f);
    b.addUnitKnob ("fxChorus_mix", "CHORUS MIX", 0.35f);
    // The parameter holds an index, not the number shown: "4" is 0, "6" is 1 and "8" is 2. Code
    // that reads it has to map the index back to a stage count.
    b.addChoice ("fxChorus_stages", "CHORUS STAGES", { "4", "6", "8" }, 0);
    b.addBool ("fxChorus_limit", "CHORUS LIMIT", false);
}

void addDelay (LayoutBuilder& b)
{
    b.addChoice ("fxDelay_type", "DELAY TYPE", { "STEREO", "PING-PONG", "TAPE" }, 0);
    // One millisecond to five seconds, skewed by 0.3, starting at 350 ms.
    b.addTime ("fxDelay_time", "DELAY TIME", 0.001f, 5.0f, 0.3f, 0.35f);
    b.addSyncTriple ("fxDelay", 8);
    // A whole number from 1 to 64, starting with a single tap.
    b.addInt ("fxDelay_taps", "DELAY TAPS", 1, 64, 1);
    b.addBipolarKnob ("fxDelay_spread", "DELAY SPREAD", 0.0f);
    b.addBipolarKnob ("fxDelay_taper", "DELAY TAPER", 0.0f);
    b.addUnitKnob ("fxDelay_feedback", "DELAY FEEDBACK", 0.3f);
    b.addUnitKnob ("fxDelay_tone", "DELAY TONE", 0.5f);
    b.addUnitKnob ("fxDelay_width", "DELAY WIDTH", 0.5f);
    b.addUnitKnob ("fxDelay_mix", "DELAY MIX", 0.3f);
    b.addUnitKnob ("fxDelay_character", "DELAY CHARACTER", 0.0f);
    b.addBool ("fxDelay_limit", "DELAY LIMIT", false);
}

void addReverb (LayoutBuilder& b)
{
    b.addChoice ("fxReverb_type", "REVERB TYPE", { "PLATE", "HALL", "SHIMMER" }, 0);
    b.addUnitKnob ("fxReverb_size", "REVERB SIZE", 0.5f);
    b.addFloat ("fxReverb_predelay", "REVERB PREDELAY", 0.0f, 200.0f, 0.1f, 1.0f, 20.0f, text::predelay);
    b.addUnitKnob ("fxReverb_damp", "REVERB DAMP", 0.5f);
    // The two cut ranges overlap between 1000 and 2000 Hz, so the low cut can be set above the
    // high cut; nothing in the layout ties them together.
    b.addFreqKnob ("fxReverb_lowcut", "REVERB LOW CUT", 20.0f, 2000.0f, 0.35f, 80.0f, false);
    b.addFreqKnob ("fxReverb_highcut", "REVERB HIGH CUT", 1000.0f, 20000.0f, 0.35f, 12000.0f, false);
    b.addUnitKnob ("fxReverb_width", "REVERB WIDTH", 1.0f);
    b.addUnitKnob ("fxReverb_mix", "REVERB MIX", 0.3f);
    b.addUnitKnob ("fxReverb_shimmer", "REVERB SHIMMER", 0.0f);
    b.addBool ("fxReverb_limit", "REVERB LIMIT", false);
}

void addSmear (LayoutBuilder& b)
{
    b.addUnitKnob ("fxSmear_smear", "SMEAR", 0.3f);
    b.addUnitKnob ("fxSmear_size", "SMEAR SIZE", 0.5f);
    // The centre for the skew is 15 and the default is 4, so this knob does not start at its
    // centre value.
    b.addFloat ("fxSmear_density", "SMEAR DENSITY", 2.0f, 150.0f, 0.0f, skewForCentre (2.0, 150.0, 15.0), 4.0f, text::hz);
    b.addSyncTriple ("fxSmear", 16);
    b.addUnitKnob ("fxSmear_feedback", "SMEAR FEEDBACK", 0.0f);
    b.addUnitKnob ("fxSmear_tone", "SMEAR TONE", 0.5f);
    b.addTrimDb ("fxSmear_output", "SMEAR OUTPUT");
    b.addUnitKnob ("fxSmear_mix", "SMEAR MIX", 0.3f);
    b.addBool ("fxSmear_limit", "SMEAR LIMIT", false);
}

void addRere8r (LayoutBuilder& b)
{
    // The two release times share one attribute set; each has its own range.
    const auto releaseAttributes = floatAttributes (text::release);

    b.addChoice ("fxRez_mode", "RERE8R MODE", { "KEYS", "ROOT", "CHORD", "SCALE", "SIDECHAIN" }, 0);
    b.addChoice ("fxRez_chord", "RERE8R CHORD", { "MAJ", "MIN", "5TH", "SUS2", "SUS4", "MAJ7", "MIN7", "OCT" }, 0);
    b.addChoice ("fxRez_timbre", "RERE8R TIMBRE", { "FLAT", "ENGINE A", "ENGINE B", "MORPH" }, 0);
    // The default index 1 selects "2048". As with the chorus stages, readers get an index and not
    // the size itself.
    b.addChoice ("fxRez_size", "RERE8R SIZE", { "1024", "2048", "4096" }, 1);
    b.addBool ("fxRez_freeze", "RERE8R FREEZE", false);
    b.addBool ("fxRez_limit", "RERE8R LIMIT", false);
    b.addUnitKnob ("fxRez_mix", "RERE8R MIX", 0.4f);
    // A note number with a step of 0.01, so the root can lie between semitones; it spans 12 to 108
    // and starts at 48.
    b.addFloat ("fxRez_root", "RERE8R ROOT", 12.0f, 108.0f, 0.01f, 1.0f, 48.0f, text::rootNote);
    b.addFloat ("fxRez_decay", "RERE8R DECAY", 0.05f, 20.5f, 0.0f, skewForCentre (0.05, 20.5, 1.5), 2.0f, text::decay);
    b.addInt ("fxRez_partials", "RERE8R PARTIALS", 1, 64, 16);
    b.addBipolarKnob ("fxRez_stretch", "RERE8R STRETCH", 0.0f);
    b.addFloat ("fxRez_shift", "RERE8R SHIFT", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f, text::shift);
    b.addUnitKnob ("fxRez_width", "RERE8R WIDTH", 0.35f);
    b.addFloat ("fxRez_tilt", "RERE8R TILT", -12.0f, 12.0f, 0.01f, 1.0f, -4.0f, text::signedDb);
    b.addBipolarKnob ("fxRez_oddeven", "RERE8R ODD/EVEN", 0.0f);
    // The one bipolar knob among the effects that does not start at 0.
    b.addBipolarKnob ("fxRez_bloom", "RERE8R BLOOM", -0.3f);
    b.addUnitKnob ("fxRez_drift", "RERE8R DRIFT", 0.15f);
    b.addFreqKnob ("fxRez_driftrate", "RERE8R DRIFT RATE", 0.05f, 5.0f, 0.4f, 0.3f, true);
    b.addUnitKnob ("fxRez_spread", "RERE8R SPREAD", 0.5f);
    b.addFloat ("fxRez_strum", "RERE8R STRUM", 0.0f, 0.5f, 0.001f, 1.0f, 0.0f, text::strum);
    b.addInt ("fxRez_unison", "RERE8R UNISON", 1, 4, 1);
    b.addFloat ("fxRez_detune", "RERE8R DETUNE", 0.0f, 50.0f, 0.1f, 1.0f, 10.0f, text::cents);
    // Starts at -80, the bottom of its range.
    b.addFloat ("fxRez_gate", "RERE8R GATE", -80.0f, 0.0f, 0.1f, 1.0f, -80.0f, text::gate);
    // This overload takes the range as one braced object of minimum, maximum, step and skew,
    // followed by the default and ready-made attributes. The gate release spans 5 ms to 2 s and
    // the duck release below 20 ms to 4 s; in both, the default equals the centre of the skew.
    b.addFloat ("fxRez_gaterel", "RERE8R GATE RELEASE", { 0.005f, 2.0f, 0.0f, skewForCentre (0.005, 2.0, 0.15) }, 0.15f,
                releaseAttributes);
    b.addUnitKnob ("fxRez_duck", "RERE8R DUCK", 0.0f);
    b.addFloat ("fxRez_duckrel", "RERE8R DUCK RELEASE", { 0.02f, 4.0f, 0.0f, skewForCentre (0.02, 4.0, 0.4) }, 0.4f,
                releaseAttributes);
    b.addTrimDb ("fxRez_input", "RERE8R INPUT");
    b.addTrimDb ("fxRez_output", "RERE8R OUTPUT");
    // Index 1 makes "MAJOR" the default, not the first entry, "CHROMATIC".
    b.addChoice ("fxRez_scale", "RERE8R SCALE",
                 { "CHROMATIC", "MAJOR", "MINOR", "HARM MINOR", "MEL MINOR", "DORIAN", "PHRYGIAN", "LYDIAN",
                   "MIXOLYDIAN", "LOCRIAN", "PENT MAJ", "PENT MIN", "BLUES", "WHOLE TONE" },
                 1);
    b.addInt ("fxRez_range", "RERE8R RANGE", 1, 4, 2);
    b.addUnitKnob ("fxRez_scsens", "RERE8R SC SENS", 0.5f);
    b.addFloat ("fxRez_scglide", "RERE8R SC GLIDE", 0.0f, 0.5f, 0.001f, skewForCentre (0.0, 0.5, 0.1), 0.06f,
                text::scGlide);
    b.addChoice ("fxRez_snap", "RERE8R SNAP", { "OFF", "SEMI", "SCALE", "CHORD" }, 0);
    // Index 0 is one voice, so for this list the voice count is the index plus one.
    b.addChoice ("fxRez_scvoices", "RERE8R SC VOICES", { "MONO", "2", "3", "4" }, 0);
    b.addChoice ("fxRez_scrange", "RERE8R SC RANGE", { "FULL", "LOW", "MID", "HIGH" }, 0);
    b.addBool ("fxRez_sclook", "RERE8R SC LOOKAHEAD", false);
    b.addUnitKnob ("fxRez_sccut", "RERE8R SC CUT", 0.5f);
}
} // namespace

void addEffectParams (LayoutBuilder& b)
{
    addSaturate (b);
    addGrind (b);
    addChorus (b);
    addDelay (b);
    addReverb (b);
    addSmear (b);
    addRere8r (b);
    // Has no underscore, so describe() finds no module in it and labels it simply "MIX".
    b.addPlainKnob ("fxmix", "FX MIX", 1.0f);
}

// Two-way choices rather than bools, so the host shows the option words. They start at index 0,
// which is "MONO" for the four modes and "OFF" for the delay key.
void addEffectSwitches (LayoutBuilder& b)
{
    b.addChoice ("fxSat_poly", "SATURATE MONO/POLY", { "MONO", "POLY" }, 0);
    b.addChoice ("fxGrind_poly", "GRIND MONO/POLY", { "MONO", "POLY" }, 0);
    b.addChoice ("fxChorus_poly", "CHORUS MONO/POLY", { "MONO", "POLY" }, 0);
    b.addChoice ("fxDelay_poly", "DELAY MONO/POLY", { "MONO", "POLY" }, 0);
    b.addChoice ("fxDelay_key", "DELAY KEY", { "OFF", "ON" }, 0);
}

void addSaturationOversampling (LayoutBuilder& b)
{
    // Index 0 is "OFF"; 1 and 2 stand for 2X and 4X, so the factor is 2 to the power of the index.
    b.addChoice ("fxSat_os", "SATURATE OVERSAMPLING", { "OFF", "2X", "4X" }, 0);
}
} // namespace veskparams
