#pragma once

#include "analysis/sample/AnalysisContext.h"
#include "analysis/sample/SampleInfo.h"

namespace VeskSampleImport
{
/** Builds the single cycle both engines start from at the analysis frame,
    copies it to cycle B and stores the engines' noise settings and the
    cycle measure's noise figures. */
void buildMainCycle (AnalysisContext& context, Info& info);

/** A note whose level falls from the end of its attack plays its ramp under
    the written decay, and plays the built cycle where the source played its
    own periods: a ramp chosen by trials over the source's periods is heard
    shorter. The attack is chosen again by trials over cycle A as the engine
    plays it (with its sub-octave) under the written decay, for the rise the
    source is heard to make, where that rise is long enough for its level to
    be read; a rise within the note's first period is chosen for the drawn
    cycle alone (`drawnCycleAttack`). True when it was. */
bool attackUnderWrittenDecay (const AnalysisContext& context, Info& info);
} // namespace VeskSampleImport
