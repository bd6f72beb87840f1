#pragma once

#include <juce_core/juce_core.h>

namespace veskassign
{
/** One extra item of a knob's or a target's menu: shown at the top level when
    its group is empty, else under a submenu of that name. */
struct ExtraItem
{
    juce::String text;
    bool ticked = false;
    bool enabled = true;
    juce::String group;
};
} // namespace veskassign
