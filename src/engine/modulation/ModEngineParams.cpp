/*
 * Builds the automatable parameters of the modulation slots from constant tables. Each table row
 * describes one key with its range, default and text format, and makeSlotParam turns a row and a
 * slot number into a JUCE parameter of the matching class. addParams walks the groups, then the
 * slots, then the keys, so the position of a row decides where its parameters land in the list.
 */
#include "engine/modulation/ModEngine.h"

#include "processor/params/CurveParam.h"
#include "processor/params/NumberText.h"
#include "processor/params/ParamText.h"

#include <span>

namespace tarvol
{
namespace
{
// The unnamed int is not used; it is there so that the function fits the formatter slot of
// FloatText.
juce::String multiplierText (float v, int) { return veskparams::fixedText (v, 2) + "x"; }
juce::String hertzText (float v, int) { return veskparams::generalText (v) + " Hz"; }

namespace slottext
{
using veskparams::FloatText;
// Where two functions are given, the first formats a value and the second parses typed text. Rows
// keep pointers to these objects, so they must have static storage, as they do at namespace scope.
constexpr FloatText rate { veskparams::playRateText, veskparams::playRateFromText };
constexpr FloatText twoDecimals { veskparams::twoDecimalText };
constexpr FloatText time { veskparams::envTimeText, veskparams::timeFromText };
constexpr FloatText multiplier { multiplierText };
constexpr FloatText hertz { hertzText, veskparams::frequencyFromText };
constexpr FloatText milliseconds { veskparams::predelayText };
} // namespace slottext

enum class Kind { curved, toggle, integer, choice };

/** One key of a MOD slot: id "lfo" + N + "_" + key, name "MOD " + N + " " + label. */
struct SlotKey
{
    const char* key;
    const char* label;
    Kind kind;
    // The defaults let a choice row name just its key, label and kind. Integers and flags are held
    // as floats too and converted back in makeSlotParam.
    float minimum = 0.0f, maximum = 1.0f, step = 0.001f, skew = 1.0f, defaultValue = 0.0f;
    const veskparams::FloatText* text = nullptr;
};

// Stores the address of text, so pass a lasting object and not a temporary.
constexpr SlotKey curved (const char* key, const char* label, float minimum, float maximum, float step, float skew,
                          float defaultValue, const veskparams::FloatText& text)
{
    return { key, label, Kind::curved, minimum, maximum, step, skew, defaultValue, &text };
}

/** A linear 0..1 knob with two decimals. */
constexpr SlotKey unit (const char* key, const char* label, float defaultValue)
{
    return curved (key, label, 0.0f, 1.0f, 0.001f, 1.0f, defaultValue, slottext::twoDecimals);
}

// Step 0 means no snapping. A skew below 1 gives short times more of the knob's travel: for
// 0.001..30 with skew 0.16, the middle lies at 0.001 + 29.999 * 0.5^(1 / 0.16), about 0.395 s.
constexpr SlotKey seconds (const char* key, const char* label, float minimum, float maximum, float skew,
                           float defaultValue)
{
    return curved (key, label, minimum, maximum, 0.0f, skew, defaultValue, slottext::time);
}

constexpr SlotKey toggle (const char* key, const char* label, bool defaultValue)
{
    return { key, label, Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, defaultValue ? 1.0f : 0.0f };
}

constexpr SlotKey integer (const char* key, const char* label, int minimum, int maximum, int defaultValue)
{
    return { key, label, Kind::integer, (float) minimum, (float) maximum, 1.0f, 1.0f, (float) defaultValue };
}

// The keys in their groups; each group runs over all slots before the next.
constexpr SlotKey group1[] = {
    curved ("rate", "RATE", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f, slottext::rate),
    toggle ("syncon", "SYNC ON", false),
    integer ("syncnum", "SYNC NUM", 1, 99, 1),
    integer ("syncden", "SYNC DEN", 1, 99, 4),
    unit ("depth", "DEPTH", 0.0f),
    { "shape", "SHAPE", Kind::choice },
    toggle ("retrig", "RETRIG", false),
};
constexpr SlotKey group2[] = {
    seconds ("atk", "ATK", 0.001f, 30.0f, 0.16f, 0.003f),
    seconds ("dec", "DEC", 0.001f, 30.0f, 0.16f, 0.08f),
    unit ("sus", "SUS", 0.8f),
    seconds ("rel", "REL", 0.001f, 30.0f, 0.16f, 0.12f),
};
// A group of its own, so hold follows the other envelope keys of all slots and does not sit
// between them.
constexpr SlotKey group3[] = { seconds ("hold", "HLD", 0.0f, 30.0f, 0.16f, 0.0f) };
constexpr SlotKey group4[] = { unit ("glide", "GLIDE", 0.0f) };
constexpr SlotKey group5[] = { unit ("macro", "MACRO", 0.0f) };
constexpr SlotKey group6[] = {
    curved ("thresh", "THRESH", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, slottext::twoDecimals),
    curved ("width", "WIDTH", 0.0f, 2.0f, 0.001f, 1.0f, 0.2f, slottext::twoDecimals),
    unit ("gslew", "GATE SLEW", 0.05f),
};
constexpr SlotKey group7[] = { unit ("p1amt", "PROC 1 AMT", 0.0f), unit ("p2amt", "PROC 2 AMT", 0.0f) };
// The frequency's skew of 0.25 puts the middle of the knob at 20 + 19980 * 0.5^4, about 1269 Hz.
constexpr SlotKey group8[] = {
    seconds ("fatk", "FOLLOW ATK", 0.001f, 1.0f, 0.3f, 0.005f),
    seconds ("frel", "FOLLOW REL", 0.001f, 1.0f, 0.3f, 0.15f),
    curved ("fgain", "FOLLOW GAIN", 0.0f, 4.0f, 0.001f, 1.0f, 1.0f, slottext::multiplier),
    curved ("ffreq", "FOLLOW FREQ", 20.0f, 20000.0f, 0.0f, 0.25f, 1000.0f, slottext::hertz),
};
constexpr SlotKey group9[] = { seconds ("carry", "CARRY", 0.0f, 2.0f, 0.3f, 0.025f) };
constexpr SlotKey group10[] = { unit ("prob", "PROB", 1.0f), integer ("everyn", "EVERY N", 1, 16, 1) };
constexpr SlotKey group11[] = {
    unit ("lock", "LOCK", 0.0f),
    unit ("scatter", "SCATTER", 0.5f),
    curved ("tilt", "TILT", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, slottext::twoDecimals),
    unit ("grid", "GRID", 0.0f),
};
// With skew 0.5 the middle of the 0..500 range is 500 * 0.25 = 125.
constexpr SlotKey group12[] = {
    curved ("playsmooth", "PLAY SMOOTH", 0.0f, 500.0f, 0.0f, 0.5f, 0.0f, slottext::milliseconds),
};

// Reordering groups or adding a key to an early one shifts every parameter after it, which matters
// to hosts that address parameters by index. Group 1 has 7 keys, so with 12 slots group 2 starts
// after 84 parameters. A new group at the end leaves earlier positions alone.
constexpr std::span<const SlotKey> groups[] = { group1, group2, group3, group4,  group5,  group6,
                                                group7, group8, group9, group10, group11, group12 };

// The parameter's value is an index into this list, so inserting or reordering names changes what
// a stored index selects. The list is built during static initialisation, so addParams must not
// run before that.
const juce::StringArray lfoShapes { "SINE",       "TRI",       "SAW",       "SQUARE",     "Steppy RND",
                                    "Curvy RND",  "Brown RND", "Perlin RND", "Lorenz",    "Rossler" };

// Slots count from 1 here: slot 1 with key "rate" gives the id "lfo1_rate" and the name "MOD 1
// RATE". The id ties saved values and automation to the parameter, so it must stay stable.
std::unique_ptr<juce::RangedAudioParameter> makeSlotParam (const SlotKey& k, int slot)
{
    const juce::String n (slot);
    const juce::ParameterID id { "lfo" + n + "_" + k.key, 1 };
    const juce::String name = "MOD " + n + " " + k.label;

    switch (k.kind)
    {
        case Kind::curved:
            // Dereferences the row's text, which is null unless set, so a curved row should be
            // made through curved() or a helper built on it.
            return std::make_unique<veskcurve::Param> (id, name,
                                                       juce::NormalisableRange<float> (k.minimum, k.maximum, k.step, k.skew),
                                                       k.defaultValue, veskparams::floatAttributes (*k.text));
        case Kind::toggle:
            return std::make_unique<juce::AudioParameterBool> (id, name, k.defaultValue > 0.5f);
        case Kind::integer:
            return std::make_unique<juce::AudioParameterInt> (id, name, (int) k.minimum, (int) k.maximum,
                                                              (int) k.defaultValue);
        // Leaves the switch for the return below, so the function returns a parameter on every
        // path. The choice starts at index 0, "SINE".
        case Kind::choice:
            break;
    }

    return std::make_unique<juce::AudioParameterChoice> (id, name, lfoShapes, 0);
}
} // namespace

template <int Slots, int Targets>
void ModEngine<Slots, Targets>::addParams (ParamList& list)
{
    for (const auto group : groups)
        for (int slot = 1; slot <= Slots; ++slot)
            for (const auto& key : group)
                list.push_back (makeSlotParam (key, slot));
}

template void ModEngine<12, 569>::addParams (ParamList&);
} // namespace tarvol
