#pragma once

#include "analysis/listen/ListenSettings.h"

#include <juce_data_structures/juce_data_structures.h>

namespace veskstate
{
/** Fills the LISTEN settings from the root's child "listenInput" (the
    defaults without one) and switches LISTEN off. Missing keys take their
    defaults; "pitchRange" is clamped to 0..3; a non-finite "amount",
    "speedSec" or "pitchSmoothSec" reads as its default; a "lockMask" stored
    without "lockMaskV2" comes with SHAPE locked. */
void readListenSettings (const juce::ValueTree& root, VeskListen::ListenSettings& settings);

/** Stores every setting but LISTEN on into the child "listenInput" of
    `root`, creating it when missing; nothing is recorded for undo. */
void writeListenSettings (juce::ValueTree root, const VeskListen::ListenSettings& settings);
} // namespace veskstate
