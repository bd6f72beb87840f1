#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Readers of one property of a state tree. A property restored from XML holds
    text, one set in memory holds a typed value; both read alike. An absent
    property, and a number that is not finite, read as the fallback, so no
    hand-edited "nan" or "1e999" reaches a run-time table. */
namespace veskstate
{
/** Whole number: text as C's atoi reads it (saturating), a typed number truncated. */
int intOr (const juce::ValueTree& tree, const juce::Identifier& name, int fallback);

/** Flag: text is true when it reads as a non-zero whole number or is "true"
    or "yes" in any case. */
bool boolOr (const juce::ValueTree& tree, const juce::Identifier& name, bool fallback);

/** Floating value; the fallback for an absent or non-finite one. */
double finiteOr (const juce::ValueTree& tree, const juce::Identifier& name, double fallback);

/** Text of the property, empty when absent. */
juce::String textOr (const juce::ValueTree& tree, const juce::Identifier& name);

/** A writer's start: the child of `tree` with this type, created as its last
    child when missing, with all its rows removed (last first) through `undo`. */
juce::ValueTree emptiedChild (juce::ValueTree& tree, const juce::Identifier& type, juce::UndoManager* undo);
} // namespace veskstate
