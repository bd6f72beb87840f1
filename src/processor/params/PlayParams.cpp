/*
 * Registers the pattern player's host parameters through the builder, in three runs that the list
 * builder calls at separate points with other sections between them. Within a run, the order of
 * the calls is the order in the list. Each call fixes an id, a shown name, a range and a default,
 * and the choice lists used here are either the shared arrays at the top or written in the call.
 * Nothing is played or computed here.
 */
#include "processor/params/ParameterSections.h"

namespace veskparams
{
namespace
{
// A choice parameter's value is a position in its list, so inserting or reordering names changes
// what an existing index means; 9 is "AS PLAYED" here. The arrays are built during static
// initialisation, so the layout must not be built from another file's static object, which might
// run first.
const juce::StringArray orderNames { "UP",        "DOWN",  "UP/DOWN EXCL", "UP/DOWN INCL",     "DOWN/UP",
                                     "CONVERGE",  "DIVERGE", "THUMB",      "PINKY",            "AS PLAYED",
                                     "CHORD",     "RANDOM", "RANDOM NO-REPEAT", "RANDOM WALK", "PATTERN" };

const juce::StringArray scaleNames { "OFF",      "CHROMATIC", "MAJOR",      "NATURAL MINOR",    "HARMONIC MINOR",
                                     "MELODIC MINOR", "DORIAN", "PHRYGIAN", "LYDIAN",           "MIXOLYDIAN",
                                     "LOCRIAN",  "MAJOR PENTATONIC", "MINOR PENTATONIC", "BLUES", "WHOLE TONE" };

const juce::StringArray rangeShapeNames { "UP",       "DOWN",     "UP/DOWN",  "DOWN/UP",     "UP+DOWN",    "DOWN+UP",
                                     "THUMB UP", "THUMB UD", "PINKY UP", "PINKY UD",    "CONVERGE",   "DIVERGE",
                                     "CON+DIVERGE", "CHORD", "RANDOM",   "RND NO-DUP",  "RND DRIFT",  "RND ONCE" };

// The index is the number of semitones above C: "G" is 7.
const juce::StringArray keyNames { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
} // namespace

void addPlayParams (LayoutBuilder& b)
{
    b.addBool ("play_on", "PLAY ON", false);
    b.addChoice ("play_order", "PLAY ORDER", orderNames, 0);
    b.addBool ("play_syncon", "PLAY SYNC ON", true);
    b.addInt ("play_syncnum", "PLAY SYNC NUM", 1, 99, 1);
    // Both halves of the sync fraction start at 1, so the denominator can't be zero. The defaults
    // give 1/16.
    b.addInt ("play_syncden", "PLAY SYNC DEN", 1, 99, 16);
    // The value is the knob position from 0 to 1, not a rate: the default 0.3 is a position, and
    // the text pair converts between it and the rate shown.
    b.addFloat ("play_rate", "PLAY RATE", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f, text::playRate);
    b.addTwoDecimal ("play_swing", "PLAY SWING", 0.0f, 0.75f, 0.001f, 1.0f, 0.0f);
    // The value is a fraction, so 0.01 to 2.0 spans 1% to 200% and the default 0.5 is 50%.
    b.addFloat ("play_gate", "PLAY GATE", 0.01f, 2.0f, 0.001f, 1.0f, 0.5f, text::gatePercent);
    b.addInt ("play_octaves", "PLAY OCTAVES", 1, 4, 1);
    b.addChoice ("play_octorder", "PLAY OCTAVE ORDER", { "WITH ORDER", "UP", "DOWN", "UP/DOWN", "RANDOM" }, 0);
    b.addBool ("play_latch", "PLAY LATCH", false);
    b.addBool ("play_thru", "PLAY THRU", false);
    // The default is an index: 1 selects "FIRST NOTE".
    b.addChoice ("play_retrig", "PLAY RETRIGGER", { "OFF", "FIRST NOTE", "EVERY NOTE", "EVERY BAR" }, 1);
    b.addChoice ("play_velmode", "PLAY VELOCITY MODE", { "AS PLAYED", "FIXED" }, 0);
    b.addInt ("play_velocity", "PLAY VELOCITY", 1, 127, 100);
    b.addChoice ("play_key", "PLAY KEY", keyNames, 0);
    b.addChoice ("play_scale", "PLAY SCALE", scaleNames, 0);
    b.addChoice ("play_mode", "PLAY MODE", { "ARP", "SEQ" }, 0);
    b.addPlainKnob ("play_chance", "PLAY CHANCE", 1.0f);
    b.addChoice ("play_chancemode", "PLAY CHANCE MODE", { "POST", "PRE" }, 0);
    b.addInt ("play_shift", "PLAY TRANSPOSE SHIFT", -24, 24, 0);
    b.addInt ("play_range", "PLAY TRANSPOSE RANGE", 1, 8, 1);
    b.addChoice ("play_rangeshape", "PLAY TRANSPOSE SHAPE", rangeShapeNames, 0);
    b.addInt ("play_offset", "PLAY OFFSET", 0, 63, 0);
    b.addInt ("play_repeats", "PLAY REPEATS", 1, 8, 1);
    b.addPlainKnob ("play_veldecay", "PLAY VEL DECAY", 0.0f);
    b.addInt ("play_veltarget", "PLAY VEL TARGET", 1, 127, 100);
    b.addBool ("play_velretrig", "PLAY VEL RETRIG", true);
    b.addInt ("play_retrigeveryn", "PLAY RETRIGGER EVERY N", 0, 64, 0);
    b.addPlainKnob ("play_accentamt", "PLAY ACCENT AMOUNT", 0.35f);
    b.addBool ("play_midiout", "PLAY MIDI OUT", true);
    // The lowest value, -1, is also the default. Unlike the other integer parameters here, this
    // one brings its own text pair.
    b.addInt ("play_triggeroctave", "PLAY TRIGGER OCTAVE", -1, 10, -1, text::triggerOctave);
    // Index 5 makes "1 BAR" the default.
    b.addChoice ("play_launchquant", "PLAY LAUNCH QUANT", { "OFF", "1/16", "1/8", "1/4", "1/2", "1 BAR", "2 BARS" }, 5);
    b.addPlainKnob ("play_lock", "PLAY LOCK", 1.0f);
    b.addPlainKnob ("play_drift", "PLAY DRIFT", 0.25f);
    b.addPlainKnob ("play_home", "PLAY HOME", 0.0f);
    b.addPlainKnob ("play_harm_amount", "PLAY HARM AMOUNT", 0.5f);
    b.addPlainKnob ("play_harm_width", "PLAY HARM WIDTH", 0.5f);
    b.addChoice ("play_source", "PLAY SOURCE", { "KEYS", "INPUT" }, 0);
}

void addPlaySlotParams (LayoutBuilder& b)
{
    b.addChoice ("play_switch", "PLAY SLOT SWITCH", { "QUANTIZED", "IMMEDIATE" }, 0);
    b.addChoice ("play_shiftmode", "PLAY TRANSPOSE MODE", { "SEMITONES", "SCALE DEGREES" }, 0);
    b.addInt ("play_transpose", "PLAY TRANSPOSE", -24, 24, 0);
}

void addPlayThruVoice (LayoutBuilder& b)
{
    b.addBool ("play_thruvoice", "PLAY THRU VOICE", false, false);
}
} // namespace veskparams
