#pragma once

namespace VeskPlay
{
/** The PLAY settings of one block, one value per setting. The last three
    fields have no parameter: the block driver fills them. */
struct Params
{
    bool on = false;
    bool latch = false;
    bool thru = false;
    bool syncon = true;
    int order = 0;        // note order, see NoteOrder
    int octorder = 0;     // octave order, see OctaveOrder
    int retrig = 0;       // OFF, FIRST NOTE, EVERY NOTE, EVERY BAR
    int velmode = 0;      // AS PLAYED, FIXED
    int octaves = 1;
    int key = 0;          // C = 0 .. B = 11
    int scale = 0;        // a Scale value
    float stepLenQuarters = 0.25f;
    float rate = 8.0f;    // free step rate in Hz
    float swing = 0.0f;
    float gate = 0.5f;
    int velocity = 100;
    int mode = 0;         // ARP, SEQ; 2 behaves as ARP
    float chance = 1.0f;
    int chancemode = 0;   // POST, PRE
    int shift = 0;
    int transpose = 0;
    bool shiftmode = false; // false: semitones, true: scale degrees
    int range = 1;
    int rangeshape = 0;   // a TransposeShape value
    int offset = 0;
    int repeats = 1;
    float veldecay = 0.0f;
    int veltarget = 100;
    bool velretrig = true;
    int retrigeveryn = 0;
    float accentamt = 0.35f;
    bool midiout = true;
    int triggeroctave = -1;
    int launchquant = 5;
    float lock = 1.0f;
    float drift = 0.25f;
    float home = 0.0f;
    float harm_amount = 0.5f;
    float harm_width = 0.5f;
    bool silent = false;
    bool thruvoice = false;
    int stepLenExp = 0;
    int stepLenSwitch = 1;

    bool operator== (const Params&) const = default;
};

/** Values of Params::order, in the order of their choice texts. */
enum class NoteOrder : int
{
    up = 0,
    down,
    upDownExclusive,
    upDownInclusive,
    downUp,
    converge,
    diverge,
    thumb,
    pinky,
    asPlayed,
    chord,
    random,
    randomNoRepeat,
    randomWalk,
    pattern
};

/** Values of Params::octorder. */
enum class OctaveOrder : int
{
    withOrder = 0,
    up,
    down,
    upDown,
    random
};

/** Values of Params::mode. */
inline constexpr int playModeSeq = 1;
/** Values of Params::velmode and Params::chancemode. */
inline constexpr int velModeFixed = 1;
inline constexpr int chanceModePre = 1;
} // namespace VeskPlay
