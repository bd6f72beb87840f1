#pragma once

#include <juce_core/juce_core.h>

namespace veskfuzz
{
/** Stores a tuning text in the patch (the property "tuningScl" or
    "tuningKbm") the way the interface does, then checks the table in force:
    a text the table builder refuses keeps the previous table; an accepted one
    gives finite, positive frequencies; notes then render finite. */
void loadTuningAndPlay (const char* property, const juce::String& text);
} // namespace veskfuzz
