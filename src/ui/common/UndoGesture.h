#pragma once

#include <juce_core/juce_core.h>

namespace veskundo
{
/** A component property: the component's press begins its gesture's undo
    step and writes into it at once, so the panel's press listener must not
    start a fresh step behind it (the drag that follows belongs to the same one). */
inline const juce::Identifier pressOpensStep { "pressOpensUndoStep" };
} // namespace veskundo
