#include "analysis/sample/MainCycle.h"

#include "analysis/cycle/CycleBuilder.h"
#include "analysis/sample/EngineNoise.h"

#include <algorithm>
#include <cmath>

namespace VeskSampleImport
{
void buildMainCycle (AnalysisContext& c, Info& info)
{
    CycleMeasure m;
    int harmonics = 256;
    float unusedNhr = 0.0f;
    buildCycle (c.mono, c.analysisCentreSample, c.sampleRate, info.fundamentalHz, c.cycleA.data(), c.binResponse(),
                c.analysisWindow, &harmonics, &unusedNhr, &m, c.stiffness (info.inharmonic, info.inharmonicityB),
                partialSwing (info));
    info.analysisCenter = c.analysisCentreSample;
    info.analysisLength = c.analysisWindow;

    c.complexSound = isComplexSound (info);
    c.stackedSound = stacksPartials (info);
    const auto noise = engineNoise (m, c.sampleRate, c.complexSound, c.stackedSound, info.pitched);
    info.upperNoiseUsed = noise.upperNoiseUsed;
    storeEngineNoise (noise, harmonics, false, info);
    storeEngineNoise (noise, harmonics, true, info);
    c.cycleB = c.cycleA;

    info.noiseToneFitDb = m.noiseToneFitDb;
    info.noiseFloorFitDb = m.noiseFloorFitDb;
    info.noisePeakinessDb = m.noisePeakinessDb;
    info.upperNhrValid = m.upperNhrValid;
    info.upperNhrDb = m.upperNhrDb;
    info.noiseCoherenceValid = m.noiseCoherenceValid;
    info.skirtRatioDb = m.skirtRatioDb;
    info.noiseCoherence = m.noiseCoherence;
    info.noiseToneValid = m.noiseToneValid && noise.noise >= 0.04f && ! c.stackedSound;
}
} // namespace VeskSampleImport
