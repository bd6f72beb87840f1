#pragma once

#include <juce_core/juce_core.h>

namespace veskdrawn
{
/** The MSEG text a drawn copy of an LFO shape starts from, by the value of
    the slot's SHAPE parameter: TRI (1), SAW (2) and SQUARE (3) have their
    own; SINE, the random and chaos shapes and any other value give the sine
    drawn with sixteen curved segments. */
juce::String msegTextForLfoShape (int shape);
} // namespace veskdrawn
