#pragma once

#include "play/Pattern.h"

#include <juce_data_structures/juce_data_structures.h>

/** The text form of a step pattern and its lanes in a value tree: numbers in
    properties, each lane's 64 values as one comma-separated text. Reading
    never fails: a missing node or property takes its default, and every value
    is brought into the range of the control that sets it. */
namespace VeskPlay
{
/** A detached tree "PlayPatternData" holding the pattern and its twelve lane children. */
juce::ValueTree serializePatternAndLanes (const Pattern& pattern, const Lanes& lanes);

/** Resets both to their defaults, then reads the tree (any type) when it is valid. */
void deserializePatternAndLanes (const juce::ValueTree& tree, Pattern& pattern, Lanes& lanes);

/** Copies the properties and children of the serialised pattern into `target` through `undo`. */
void copyPatternInto (juce::ValueTree& target, const Pattern& pattern, const Lanes& lanes, juce::UndoManager* undo);

/** A lane's "v" text: always its 64 values. */
juce::String csvFromLane (const Lane<float>& lane);
juce::String csvFromLane (const Lane<std::int32_t>& lane);
juce::String csvFromLane (const Lane<bool>& lane);

/** Sets the lane length (clamped to 1..64) and fills values from the text's
    tokens; values past the last token keep what they held. */
void laneFromCsv (Lane<float>& lane, int length, const juce::String& text);
void laneFromCsv (Lane<std::int32_t>& lane, int length, const juce::String& text);
void laneFromCsv (Lane<bool>& lane, int length, const juce::String& text);

/** One float token: six decimals, trailing zeros and point dropped, "-0" for a
    tiny negative value. */
juce::String floatToken (float value);

/** A whole-number property as the state readers take it, except that text
    reading as a non-finite number ("nan", "inf") counts as absent. */
int wholeProperty (const juce::ValueTree& tree, const juce::Identifier& name, int fallback);

/** The range a lane's values are brought into on reading, per lane in Lanes order. */
struct LaneBounds
{
    float lo, hi;
};
LaneBounds laneBounds (LaneId lane) noexcept;

/** Step indices: the pattern window's widest grid, SEQ -24 and ARP 127. */
inline constexpr int minStepIndex = -24, maxStepIndex = 127;
/** RANDOM time: the pattern window's choices run from 1/16 to 4 bars. */
inline constexpr float minRandomTimeBeats = 0.25f, maxRandomTimeBeats = 16.0f;
} // namespace VeskPlay
