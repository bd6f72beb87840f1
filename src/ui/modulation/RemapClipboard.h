#pragma once

#include "engine/modulation/RoutingRemaps.h"

namespace veskremaptime
{
/** A routing's remap as copied from one overlay, to be pasted onto another
    routing: the VALUE curve's node text (empty when it had none) and the time
    settings with their own curve text. */
struct Clip
{
    bool filled = false;
    juce::String valueText;
    Cfg time;
};

/** The one remap clipboard of the process, shared by every overlay and every
    instance; empty until the first copy, then only overwritten. Message thread. */
Clip& clipboard();
} // namespace veskremaptime
