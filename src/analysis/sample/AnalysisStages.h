#pragma once

#include "analysis/sample/AnalysisContext.h"
#include "analysis/sample/SampleInfo.h"

#include <array>

namespace VeskSampleImport
{
/** One step of the analysis of a decoded file. */
struct AnalysisStage
{
    const char* name;
    void (*run) (AnalysisContext&, Info&);
};

constexpr int analysisStageCount = 28;

/** The stages in the order `loadSample` runs them after decoding. */
const std::array<AnalysisStage, analysisStageCount>& analysisStages();

/** Sets `holdTime` from the structure: the centre of the frame the note is
    let go in, as the samples show it where the frames show a hold, or -1
    when neither shows a release. */
void applyStructure (AnalysisContext& context, Info& info, const Structure& structure);
} // namespace VeskSampleImport
