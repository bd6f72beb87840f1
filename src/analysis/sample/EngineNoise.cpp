#include "analysis/sample/EngineNoise.h"

#include <algorithm>
#include <cmath>

namespace VeskSampleImport
{
bool isComplexSound (const Info& info) noexcept
{
    return info.gainMod.found || info.pitchMod.found || info.cutoffMod.found || info.unisonFound
           || info.sweepDetected || info.chordDetected;
}

bool stacksPartials (const Info& info) noexcept
{
    return info.unisonFound || info.sweepDetected || info.chordDetected;
}

bool movesPartials (const Info& info) noexcept { return info.pitchMod.found || stacksPartials (info); }

bool floorPeaky (const CycleMeasure& m) noexcept { return m.noisePeakinessDb > 8.0f; }

PartialSwing partialSwing (const Info& info) noexcept
{
    if (info.chordDetected)
        return { 0.0, 0.0, true };
    if (! info.pitchMod.found || ! (info.pitchMod.depth > 0.0f))
    {
        // A struck resonator fitted to the note rings its modes; otherwise
        // the cycle carries them.
        PartialSwing steady;
        steady.modesToNearestHarmonic = ! info.resoFitAccepted;
        return steady;
    }
    // The depth is peak to peak in semitones: half of it each way.
    return { std::pow (2.0, (double) info.pitchMod.depth / 24.0) - 1.0, std::max (0.0, (double) info.pitchMod.rateHz) };
}

EngineNoise engineNoise (const CycleMeasure& m, double sampleRate, bool partialsMove, bool stacked, bool pitched,
                         bool floorHeldClear) noexcept
{
    EngineNoise out;
    out.nhrDb = m.nhrDb;

    // A thin, peaky noise floor under few harmonics is better described by
    // the upper gaps than by the overall ratio, which leaked harmonics inflate.
    float level = m.noiseToneValid ? m.noiseLevelDb : m.nhrDb;
    if (! m.noiseToneValid && m.upperNhrValid && m.noisePeakinessDb >= 5.0f && m.harmonicCount < 25
        && m.nhrDb > m.upperNhrDb + 6.0f)
    {
        out.upperNoiseUsed = true;
        level = m.upperNhrDb;
    }

    const bool heard = level >= heardNoiseFloorDb || noiseFloorHeard (m.nhrDb, m.upperNhrValid, m.upperNhrDb)
                       || floorHeldClear;
    // A peaky floor in the cycle's window is the window's leakage of the
    // partials, unless it stands clear over the whole hold: then its peaks
    // are partials of their own (a sub-octave's, a bar's other modes) over
    // the note's floor, which is played in the colour read under them, as
    // quiet as it is.
    const bool peakyFloorHeld = floorPeaky (m) && floorHeldClear;
    if (! stacked && (! floorPeaky (m) || peakyFloorHeld) && heard)
        out.noise = (float) std::clamp (std::pow (10.0, level / 20.0) * std::sqrt (sampleRate / 48000.0), 0.0, 1.0);

    if ((out.noise >= 0.04f || peakyFloorHeld) && m.noiseToneValid)
        out.noiseTone = m.noiseTone;

    if (out.noise > 0.0f && m.noiseCoherenceValid)
    {
        const float u = std::clamp (m.skirtRatioDb / 10.5f, 0.0f, 1.0f);
        const float v = std::clamp ((m.noiseCoherence - 0.04f) / 0.29f, 0.0f, 1.0f);
        const float c = 0.5f * u + 0.5f * v;
        out.noiseCharacter = c < 0.1f ? 0.0f : c;
    }

    if (! partialsMove && pitched && subOctaveHeard (m))
        out.subOctave = std::min (m.subOctaveRatio, 1.0f);
    return out;
}

bool subOctaveHeard (const CycleMeasure& m) noexcept { return m.subOctaveMeasured && m.subOctaveRatio >= 0.08f; }

void storeEngineNoise (const EngineNoise& n, int harmonics, int bandHarmonics, bool engineB, Info& info) noexcept
{
    (engineB ? info.harmonicsB : info.harmonicsA) = harmonics;
    (engineB ? info.harmonicsBandB : info.harmonicsBandA) = bandHarmonics;
    (engineB ? info.nhrDbB : info.nhrDbA) = n.nhrDb;
    (engineB ? info.noiseB : info.noiseA) = n.noise;
    (engineB ? info.noiseToneB : info.noiseToneA) = n.noiseTone;
    (engineB ? info.noiseCharacterB : info.noiseCharacterA) = n.noiseCharacter;
    (engineB ? info.subOctaveB : info.subOctaveA) = n.subOctave;
}
} // namespace VeskSampleImport
