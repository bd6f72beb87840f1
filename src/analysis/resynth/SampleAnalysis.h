#pragma once

#include "analysis/resynth/ResynthPlan.h"

#include <juce_core/juce_core.h>

namespace VeskSampleResynth
{
/** Analyses an audio file and fits both engines to it: the timbre of each
    cycle, the choice between the engine's own settings and the sample's cycle
    played as a drawn cycle, and the stereo balance. False, with `analysis`
    left invalid and the reason in `failureMessage`, when the file cannot be
    used. Message thread; touches no processor. */
bool analyseForImport (const juce::File& file, Analysis& analysis, juce::String* failureMessage = nullptr);

/** The harmonics the import reads of a pitched recording: those below 0.35
    of its sample rate, all of them uncapped. 0 when the pitch or the rate is
    unknown. */
int recordedHarmonics (const VeskSampleImport::Info& info) noexcept;

/** How many harmonics REFINE compares for a cycle that keeps `kept` of them:
    the whole recorded band (a harmonic missing there is one the sound lacks,
    so what a candidate adds there is heard), but only the kept ones where a
    swinging pitch or a stack of copies blurs the upper harmonics. 256 when
    neither is known. */
int refineHarmonics (const VeskSampleImport::Info& info, int kept) noexcept;
} // namespace VeskSampleResynth
