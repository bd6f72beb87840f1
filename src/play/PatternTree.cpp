/*
 * Converts a pattern and its lanes to a value tree and back. Writing puts pattern settings in
 * properties, packs the steps into two comma-separated texts and adds one child per lane. Reading
 * starts from defaults, replaces what the tree supplies and then limits the values, so partial or
 * out-of-range data still gives a usable pattern. Both directions share the table of range names,
 * the lane names and the forEachLane visit, which must keep the same order.
 */
#include "play/PatternTree.h"

#include "play/PlayingCopies.h"
#include "processor/params/NumberText.h"
#include "state/LeadingInteger.h"
#include "state/TreeValues.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace VeskPlay
{
namespace
{
/** Calls f (token, index) for at most the first 64 comma-separated tokens of
    the text, so a text of any size costs no more than its first 64 tokens. */
template <typename F>
void forFirstTokens (const juce::String& text, F&& f)
{
    // An empty text gives no tokens at all, whereas empty places between commas do count: "1,,3"
    // gives three tokens, the second empty.
    if (text.isEmpty())
        return;
    auto start = text.getCharPointer();
    for (int index = 0; index < maxSteps; ++index)
    {
        auto end = start;
        while (! end.isEmpty() && *end != ',')
            ++end;
        f (juce::String (start, end), index);
        if (end.isEmpty())
            return;
        // Steps over the comma. A text ending in a comma therefore yields one last empty token.
        start = end + 1;
    }
}

int wholeOr (const juce::ValueTree& tree, const juce::Identifier& name, int fallback)
{
    return wholeProperty (tree, name, fallback);
}

int clampedWhole (const juce::ValueTree& tree, const char* name, int fallback, int lo, int hi)
{
    return std::clamp (wholeOr (tree, name, fallback), lo, hi);
}

// Ties the two property names of a range to its two Pattern fields, so reading and writing loop
// over one table and cannot disagree on a name.
struct GenPair
{
    const char* lo;
    const char* hi;
    int Pattern::*loField;
    int Pattern::*hiField;
};

const GenPair genPairs[] = {
    { "genPatLo", "genPatHi", &Pattern::genPatLo, &Pattern::genPatHi },
    { "genTranspLo", "genTranspHi", &Pattern::genTranspLo, &Pattern::genTranspHi },
    { "genOctLo", "genOctHi", &Pattern::genOctLo, &Pattern::genOctHi },
    { "genVelLo", "genVelHi", &Pattern::genVelLo, &Pattern::genVelHi },
    { "genGateLo", "genGateHi", &Pattern::genGateLo, &Pattern::genGateHi },
    { "genChanceLo", "genChanceHi", &Pattern::genChanceLo, &Pattern::genChanceHi },
    { "genRatchetLo", "genRatchetHi", &Pattern::genRatchetLo, &Pattern::genRatchetHi },
    { "genHarmLo", "genHarmHi", &Pattern::genHarmLo, &Pattern::genHarmHi },
    { "genTimbALo", "genTimbAHi", &Pattern::genTimbALo, &Pattern::genTimbAHi },
    { "genTimbBLo", "genTimbBHi", &Pattern::genTimbBLo, &Pattern::genTimbBHi },
};

// Child type names indexed by LaneId. They must follow the order of Lanes, and they are part of
// the stored form, so changing one makes existing trees lose that lane on reading.
const char* const laneTypes[numLanes] = { "vel",    "gate",  "oct",    "transp",  "chance",  "ratchet",
                                          "tie",    "slide", "accent", "timbreA", "timbreB", "harmonic" };

// The lower end is settled first and the upper end then raised to meet it: 10 and 2 within -24 to
// 24 become 10 and 10. loMax must not exceed hiMax, or the second clamp has crossed limits.
void clampRange (int& lo, int& hi, int loMin, int loMax, int hiMax)
{
    lo = std::clamp (lo, loMin, loMax);
    hi = std::clamp (hi, lo, hiMax);
}

/** The longest token: a float's six-decimal text ("-", 39 digits, point and
    six decimals); every number fits the framework's own 48-character buffer. */
constexpr size_t maxTokenChars = 48;

/** Writes a finite value's six-decimal text with its trailing zeros and then
    its point dropped, and returns the end. Fixed six-decimal text is exact
    decimal rounding of the double, as the framework's String (double, 6,
    false) writes it through a C-locale stream. */
char* writeFiniteToken (char* out, double value)
{
    auto* end = std::to_chars (out, out + maxTokenChars, value, std::chars_format::fixed, 6).ptr;
    // Fixed text with six decimals contains a point, which stops this loop before the whole part:
    // "100.000000" becomes "100." and then "100", while "0.500000" becomes "0.5".
    while (end[-1] == '0')
        --end;
    return end[-1] == '.' ? end - 1 : end;
}

char* writeToken (char* out, float v)
{
    if (std::isfinite (v))
        return writeFiniteToken (out, (double) v);
    // "nan", "inf" and their negatives, as the framework writes them.
    const juce::String text ((double) v, 6, false);
    // Copies the bytes without a terminator, as the other writers do; callers take the length from
    // the returned end.
    return std::copy_n (text.toRawUTF8(), text.getNumBytesAsUTF8(), out);
}

char* writeToken (char* out, std::int32_t v) { return std::to_chars (out, out + maxTokenChars, v).ptr; }

char* writeToken (char* out, bool v)
{
    *out = v ? '1' : '0';
    return out + 1;
}

/** The values as one comma-separated text, built in one buffer. */
template <typename T>
juce::String joinTokens (const std::array<T, maxSteps>& values)
{
    // Room for 64 tokens of 48 characters, each with a comma, is 3136 bytes. The loop relies on
    // this size and checks no bounds itself.
    std::array<char, maxSteps * (maxTokenChars + 1)> text;
    auto* end = text.data();
    for (size_t i = 0; i < values.size(); ++i)
    {
        if (i > 0)
            *end++ = ',';
        end = writeToken (end, values[i]);
    }
    return juce::String (text.data(), (size_t) (end - text.data()));
}

template <typename T>
juce::String csvOf (const Lane<T>& lane)
{
    return joinTokens (lane.v);
}

/** Reads the lane children in Lanes order, each into its range. */
struct LaneReader
{
    const juce::ValueTree& tree;
    int index = 0;

    template <typename T>
    void operator() (Lane<T>& lane)
    {
        const auto child = tree.getChildWithName (laneTypes[index]);
        const auto bounds = laneBounds ((LaneId) index);
        // Advances before the missing-child return; otherwise one absent lane would shift the
        // names and bounds of all later ones.
        ++index;
        if (! child.isValid())
            return;
        lane.gen = veskstate::boolOr (child, "gen", lane.gen);
        lane.locked = veskstate::boolOr (child, "locked", lane.locked);
        laneFromCsv (lane, wholeOr (child, "length", 1), veskstate::textOr (child, "v"));
        // Covers all 64 values, including those past the lane's length or past the last token.
        // Flags pass through unchanged, since 0 and 1 lie within their bounds.
        for (auto& value : lane.v)
            value = (T) std::clamp ((float) value, bounds.lo, bounds.hi);
    }
};

// The counterpart of LaneReader, which also relies on the visiting order for the child names. It
// writes without undo because the tree is still being built.
struct LaneWriter
{
    juce::ValueTree& tree;
    int index = 0;

    template <typename T>
    void operator() (const Lane<T>& lane)
    {
        juce::ValueTree child (laneTypes[index++]);
        child.setProperty ("length", lane.length, nullptr);
        child.setProperty ("gen", lane.gen, nullptr);
        child.setProperty ("locked", lane.locked, nullptr);
        child.setProperty ("v", csvOf (lane), nullptr);
        tree.appendChild (child, nullptr);
    }
};
} // namespace

int wholeProperty (const juce::ValueTree& tree, const juce::Identifier& name, int fallback)
{
    const auto* v = tree.getPropertyPointer (name);
    // Only text is tested here. An absent property or one that already holds a number goes
    // straight to intOr.
    if (v != nullptr && v->isString() && ! std::isfinite (veskparams::readDouble (v->toString())))
        return fallback;
    return veskstate::intOr (tree, name, fallback);
}

void Pattern::normalizeGenRanges() noexcept
{
    clampRange (genPatLo, genPatHi, -24, 24, 24);
    clampRange (genTranspLo, genTranspHi, -24, 24, 24);
    // The octave range is the one that may not collapse to a single value. Its lower end stops at
    // 2 to leave room above: 3 and 3 become 2 and 3, and 0 and 0 become 0 and 1.
    genOctLo = std::clamp (genOctLo, -3, 2);
    genOctHi = genOctHi <= genOctLo ? genOctLo + 1 : std::min (genOctHi, 3);
    clampRange (genVelLo, genVelHi, 0, 200, 200);
    clampRange (genGateLo, genGateHi, 0, 200, 200);
    clampRange (genChanceLo, genChanceHi, 0, 100, 100);
    clampRange (genRatchetLo, genRatchetHi, 1, 8, 8);
    clampRange (genHarmLo, genHarmHi, 0, 16, 16);
    clampRange (genTimbALo, genTimbAHi, -100, 100, 100);
    clampRange (genTimbBLo, genTimbBHi, -100, 100, 100);
}

LaneBounds laneBounds (LaneId lane) noexcept
{
    switch (lane)
    {
        case LaneId::vel:
        case LaneId::gate: return { 0.0f, 2.0f };
        case LaneId::oct: return { -3.0f, 3.0f };
        case LaneId::transp: return { -24.0f, 24.0f };
        case LaneId::chance: return { 0.0f, 1.0f };
        case LaneId::ratchet: return { 1.0f, 8.0f };
        case LaneId::timbreA:
        case LaneId::timbreB: return { -1.0f, 1.0f };
        case LaneId::harmonic: return { 0.0f, 16.0f };
        // Reached by the flag lanes tie, slide and accent.
        default: return { 0.0f, 1.0f };
    }
}

juce::String floatToken (float value)
{
    std::array<char, maxTokenChars> text;
    // Uses the writer that the lane texts use, so a single value and a lane value get the same
    // spelling.
    return juce::String (text.data(), (size_t) (writeToken (text.data(), value) - text.data()));
}

juce::String csvFromLane (const Lane<float>& lane) { return csvOf (lane); }
juce::String csvFromLane (const Lane<std::int32_t>& lane) { return csvOf (lane); }
juce::String csvFromLane (const Lane<bool>& lane) { return csvOf (lane); }

void laneFromCsv (Lane<float>& lane, int length, const juce::String& text)
{
    lane.length = std::clamp (length, 1, maxSteps);
    forFirstTokens (text, [&] (const juce::String& t, int i) {
        const double v = veskparams::readDouble (t);
        // A non-finite token leaves the old value in place. Limiting the double to 1e30 first
        // keeps it within what a float can hold; the narrower lane bounds are applied later by
        // LaneReader.
        if (std::isfinite (v))
            lane.v[(size_t) i] = (float) juce::jlimit (-1.0e30, 1.0e30, v);
    });
}

void laneFromCsv (Lane<std::int32_t>& lane, int length, const juce::String& text)
{
    lane.length = std::clamp (length, 1, maxSteps);
    // The lane length does not limit the tokens: a lane of length 8 still takes up to 64 values.
    // No value range is applied here either; LaneReader does that afterwards.
    forFirstTokens (text, [&] (const juce::String& t, int i) { lane.v[(size_t) i] = veskstate::leadingInteger (t); });
}

void laneFromCsv (Lane<bool>& lane, int length, const juce::String& text)
{
    lane.length = std::clamp (length, 1, maxSteps);
    forFirstTokens (text, [&] (const juce::String& t, int i) { lane.v[(size_t) i] = veskstate::leadingInteger (t) != 0; });
}

juce::ValueTree serializePatternAndLanes (const Pattern& pattern, const Lanes& lanes)
{
    juce::ValueTree tree ("PlayPatternData");
    tree.setProperty ("length", pattern.length, nullptr);
    tree.setProperty ("mode", pattern.mode, nullptr);
    tree.setProperty ("stepMode", pattern.stepMode, nullptr);
    tree.setProperty ("randomTimeBeats", (double) pattern.randomTimeBeats, nullptr);
    tree.setProperty ("wrap", pattern.wrap ? 1 : 0, nullptr);
    tree.setProperty ("wrapPitch", pattern.wrapPitch, nullptr);
    tree.setProperty ("wrapRange", pattern.wrapRange, nullptr);
    tree.setProperty ("evolve", pattern.evolve, nullptr);
    tree.setProperty ("seed", pattern.seed, nullptr);
    tree.setProperty ("locked", pattern.locked, nullptr);

    const Pattern defaults;
    // A range at its defaults is left out, as reading restores it anyway. If either end differs,
    // both are written: velocity 0 to 150 stores genVelLo 0 as well as genVelHi 150.
    for (const auto& pair : genPairs)
        if (pattern.*pair.loField != defaults.*pair.loField || pattern.*pair.hiField != defaults.*pair.hiField)
        {
            tree.setProperty (pair.lo, pattern.*pair.loField, nullptr);
            tree.setProperty (pair.hi, pattern.*pair.hiField, nullptr);
        }

    std::array<std::int32_t, maxSteps> indices {};
    std::array<bool, maxSteps> rests {};
    // All 64 steps are stored, not just those within the length, so shortening a pattern does not
    // lose the steps behind its end.
    for (int i = 0; i < maxSteps; ++i)
    {
        indices[(size_t) i] = pattern.steps[(size_t) i].index;
        rests[(size_t) i] = pattern.steps[(size_t) i].rest;
    }
    tree.setProperty ("stepIndex", joinTokens (indices), nullptr);
    tree.setProperty ("stepRest", joinTokens (rests), nullptr);

    LaneWriter writer { tree };
    forEachLane (writer, lanes);
    return tree;
}

void copyPatternInto (juce::ValueTree& target, const Pattern& pattern, const Lanes& lanes, juce::UndoManager* undo)
{
    const auto source = serializePatternAndLanes (pattern, lanes);
    // Replaces the contents of the target, dropping properties and children the source lacks,
    // while the target node and its type stay. The undo manager goes to this call alone, since
    // building the source needs no undo.
    target.copyPropertiesAndChildrenFrom (source, undo);
}

void deserializePatternAndLanes (const juce::ValueTree& tree, Pattern& pattern, Lanes& lanes)
{
    // Resetting first makes the fields themselves serve as fallbacks below, so nothing from the
    // previous pattern remains when a property is missing.
    pattern = {};
    lanes = {};
    if (! tree.isValid())
        return;

    pattern.length = clampedWhole (tree, "length", pattern.length, 1, maxSteps);
    // The limits match the last values of PatternMode (7) and StepMode (3), which keeps later
    // casts to those enums within their named values.
    pattern.mode = clampedWhole (tree, "mode", pattern.mode, 0, 7);
    pattern.stepMode = clampedWhole (tree, "stepMode", pattern.stepMode, 0, 3);
    pattern.randomTimeBeats = (float) std::clamp (veskstate::finiteOr (tree, "randomTimeBeats", pattern.randomTimeBeats),
                                                  (double) minRandomTimeBeats, (double) maxRandomTimeBeats);
    pattern.wrap = wholeOr (tree, "wrap", pattern.wrap ? 1 : 0) > 0;
    pattern.wrapPitch = clampedWhole (tree, "wrapPitch", pattern.wrapPitch, 0, 24);
    pattern.wrapRange = clampedWhole (tree, "wrapRange", pattern.wrapRange, 1, 8);
    pattern.evolve = veskstate::boolOr (tree, "evolve", pattern.evolve);
    pattern.seed = std::max (wholeOr (tree, "seed", pattern.seed), 1);
    pattern.locked = veskstate::boolOr (tree, "locked", pattern.locked);
    // Ends are taken unchecked here, because genFloor and genCeil may still replace some of them;
    // normalizeGenRanges limits them afterwards.
    for (const auto& pair : genPairs)
    {
        pattern.*pair.loField = wholeOr (tree, pair.lo, pattern.*pair.loField);
        pattern.*pair.hiField = wholeOr (tree, pair.hi, pattern.*pair.hiField);
    }

    // A positive genFloor overrides the three lower ends just read: 1 sets them to 0, 0 and 0, and
    // 2 or more sets them to 12, 12 and 1. Serialising writes no genFloor or genCeil, only the
    // resulting ranges.
    const int floor = std::clamp (wholeOr (tree, "genFloor", 0), 0, 2);
    if (floor > 0)
    {
        pattern.genPatLo = floor == 1 ? 0 : 12;
        pattern.genTranspLo = floor == 1 ? 0 : 12;
        pattern.genOctLo = floor == 1 ? 0 : 1;
    }
    const int ceiling = wholeOr (tree, "genCeil", 0);
    if (ceiling > 0)
    {
        // Limited before multiplying, so a huge value cannot overflow. A ceiling of 1 gives 12, 12
        // and 1; 3 or more gives 24, 24 and 3.
        const int c = std::min (ceiling, 3);
        pattern.genPatHi = std::min (12 * c, 24);
        pattern.genTranspHi = std::min (12 * c, 24);
        pattern.genOctHi = c;
    }
    // Must follow the floor and ceiling, which can meet: floor 2 with ceiling 1 leaves octaves 1
    // to 1, widened here to 1 to 2.
    pattern.normalizeGenRanges();

    // Steps without a token keep index 0 and no rest from the reset.
    forFirstTokens (veskstate::textOr (tree, "stepIndex"), [&] (const juce::String& t, int i) {
        pattern.steps[(size_t) i].index = std::clamp (veskstate::leadingInteger (t), minStepIndex, maxStepIndex);
    });
    forFirstTokens (veskstate::textOr (tree, "stepRest"), [&] (const juce::String& t, int i) {
        pattern.steps[(size_t) i].rest = veskstate::leadingInteger (t) != 0;
    });

    // Lanes whose child is missing keep the defaults assigned at the top.
    LaneReader reader { tree };
    forEachLane (reader, lanes);
}
} // namespace VeskPlay
