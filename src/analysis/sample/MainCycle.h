#pragma once

#include "analysis/sample/AnalysisContext.h"
#include "analysis/sample/SampleInfo.h"

namespace VeskSampleImport
{
/** Builds the single cycle both engines start from at the analysis frame,
    copies it to cycle B and stores the engines' noise settings and the
    cycle measure's noise figures. */
void buildMainCycle (AnalysisContext& context, Info& info);
} // namespace VeskSampleImport
