#pragma once

#include "analysis/sample/SampleInfo.h"

#include <juce_core/juce_core.h>

namespace VeskSampleImport
{
/** Decodes the audio file and runs every analysis stage over it. `cycleA`
    and `cycleB` (4096 floats each, owned by the caller) receive the two
    single cycles and are written only when the analysis succeeds. A file that
    cannot be decoded, breaks the limits or makes the analysis fail gives the
    default record (`ok` false), and `failureMessage`, when given, says why.
    Nothing is thrown. */
Info loadSample (const juce::File& file, float* cycleA, float* cycleB, juce::String* failureMessage = nullptr);
} // namespace VeskSampleImport
