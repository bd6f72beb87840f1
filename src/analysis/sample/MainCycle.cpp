#include "analysis/sample/MainCycle.h"

#include "analysis/cycle/CycleBuilder.h"
#include "analysis/sample/EngineNoise.h"

#include <algorithm>
#include <cmath>

namespace VeskSampleImport
{
double vibratoSwing (const Info& info)
{
    // The vibrato's depth is its swing from the lowest to the highest pitch,
    // in semitones. The fundamental measured under it may lie anywhere in
    // that swing, so the harmonics are looked for a whole swing either way.
    if (! info.pitchMod.found || ! (info.pitchMod.depth > 0.0f))
        return 0.0;
    return std::exp2 ((double) info.pitchMod.depth / 12.0) - 1.0;
}

void buildMainCycle (AnalysisContext& c, Info& info)
{
    CycleMeasure m;
    int harmonics = 256;
    float unusedNhr = 0.0f;
    buildCycle (c.mono, c.analysisCentreSample, c.sampleRate, info.fundamentalHz, c.cycleA.data(), c.binResponse(),
                c.analysisWindow, &harmonics, &unusedNhr, &m, c.stiffness (info.inharmonic, info.inharmonicityB),
                vibratoSwing (info));
    info.analysisCenter = c.analysisCentreSample;
    info.analysisLength = c.analysisWindow;

    c.complexSound = isComplexSound (info);
    const auto noise = engineNoise (m, c.sampleRate, c.complexSound, info.pitched);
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
    info.noiseToneValid = m.noiseToneValid && noise.noise >= 0.04f && ! c.complexSound;
}
} // namespace VeskSampleImport
