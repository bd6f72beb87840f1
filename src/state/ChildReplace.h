#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace veskstate
{
/** Makes the child of `parent` with this type equal to `source` (a tree of
    that type, or invalid for "none"), unrecorded. A child that exists before
    and after is updated in place and keeps its position among its siblings,
    so undo steps recorded earlier against that node still find it; a child
    the source lacks is removed, one the parent lacks is appended as a copy. */
void replaceChildInPlace (juce::ValueTree& parent, const juce::Identifier& type, const juce::ValueTree& source);
} // namespace veskstate
