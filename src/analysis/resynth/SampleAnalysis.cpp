#include "analysis/resynth/SampleAnalysis.h"

#include "analysis/resynth/FrameRenderer.h"
#include "analysis/sample/CycleHeardLevel.h"
#include "analysis/sample/EngineNoise.h"
#include "analysis/sample/LoadSample.h"
#include "analysis/timbre/VeskAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace VeskSampleResynth
{
namespace
{
constexpr int drawnShape = 7;

/** Engine settings that play the drawn cycle, keeping the fitted sub-octave weight. */
VeskEngineParams drawnEngine (const VeskEngineParams& fitted)
{
    VeskEngineParams drawn;
    drawn.shape = drawnShape;
    drawn.weight = fitted.weight;
    return drawn;
}

/** The drawn period, turned back from the analysis moment (where its
    phases were read) to the note's onset, so that it starts at the phase
    the source started at: played from the analysis moment's phase, the
    first period can start near its peak and the onset reads faster. Only
    a tone that holds its level and its harmonic partials keeps its shape
    from the onset on; a note that dies away starts in another shape, and
    its cycle is left as read. */
void drawFromOnset (const float* cycle, const VeskSampleImport::Info& info, std::array<float, drawnSize>& drawn)
{
    constexpr float heldSustain = 0.9f;
    const bool holds = info.ampSustain >= heldSustain && ! info.inharmonic;
    const double periods = (double) (info.analysisCenter - info.onsetSample) * info.fundamentalHz / info.sampleRate;
    const double back = holds && std::isfinite (periods) && periods > 0.0 ? periods - std::floor (periods) : 0.0;
    const int shift = (int) std::lround (back * drawnSize) % drawnSize;
    for (int i = 0; i < drawnSize; ++i)
        drawn[(size_t) i] = cycle[(i - shift + drawnSize) % drawnSize];
}

double energyOf (const float* frame)
{
    double sum = 0.0;
    for (int i = 0; i < cycleSize; ++i)
        sum += (double) frame[i] * (double) frame[i];
    return sum;
}

/** A pitch that swings or a stack of detuned copies blurs a cycle's upper
    harmonics into their gaps, so where its harmonics end says nothing. */
bool upperHarmonicsBlurred (const VeskSampleImport::Info& info)
{
    return info.pitchMod.found || VeskSampleImport::stacksPartials (info);
}

/** The harmonics the draw fit compares for a cycle that keeps `kept` of
    them. When a steady, clean cycle's harmonics stop at under half of what
    its band could hold, the tone truly ends there: the fit looks an octave
    further, so that an engine whose harmonics go on above the cycle's is
    heard as brighter than it. */
int comparedHarmonics (const VeskSampleImport::Info& info, int kept, float nhrDb)
{
    constexpr float cleanNhrDb = -60.0f;
    if (upperHarmonicsBlurred (info) || ! (info.fundamentalHz > 0.0f) || ! (nhrDb <= cleanNhrDb))
        return kept;
    const int room = recordedHarmonics (info);
    return 2 * kept <= room ? 2 * kept : kept;
}

/** The harmonics of the band an engine's cycle was read over, where the
    tone's harmonics are known to end at the cycle's last: the recorded band
    where the cycle says nothing of it. */
int readBand (const VeskSampleImport::Info& info, bool engineB)
{
    const int band = engineB ? info.harmonicsBandB : info.harmonicsBandA;
    return band > 0 ? band : recordedHarmonics (info);
}

/** Pan from the channel level difference and what each engine's frame carries. */
float stereoPan (const Analysis& a)
{
    auto renderer = VeskFrameRenderer::create();
    std::vector<float> frame ((size_t) cycleSize);
    const auto engineEnergy = [&] (bool drawn, const float* cycle, const VeskEngineParams& params) {
        if (drawn)
            return energyOf (cycle);
        renderer->renderFrame (params, frame.data(), 0.0f, 0);
        return energyOf (frame.data());
    };
    const double ea = engineEnergy (a.useDrawnA, a.cycleA.data(), a.estimateA);
    const double eb = engineEnergy (a.useDrawnB, a.cycleB.data(), a.estimateB);
    const double p = std::atan (std::pow (10.0, a.info.rightLeftDb / 20.0) * std::sqrt ((ea + 1.0e-18) / (eb + 1.0e-18)))
                     / (juce::MathConstants<double>::pi / 2.0);
    if (! std::isfinite (p))
        return 0.5f;
    return std::abs (p - 0.5) < 0.01 ? 0.5f : (float) std::clamp (p, 0.0, 1.0);
}

/** What each engine's frame costs the note's level through the response its
    cycle was built against, heard at the read moment as loud as the note
    stands there. */
void heardGains (Analysis& a)
{
    const auto& gains = a.info.heardHarmonicGains;
    if (gains.empty())
        return;
    auto renderer = VeskFrameRenderer::create();
    std::vector<float> frame ((size_t) cycleSize);
    const auto heard = [&] (bool drawn, const float* cycle, const VeskEngineParams& params) {
        if (! drawn)
        {
            renderer->renderFrame (params, frame.data(), 0.0f, 0);
            cycle = frame.data();
        }
        return (float) (VeskSampleImport::heardGainDb (cycle, gains) + a.info.heardMomentDb);
    };
    a.heardGainDbA = heard (a.useDrawnA, a.cycleA.data(), a.estimateA);
    a.heardGainDbB = heard (a.useDrawnB, a.cycleB.data(), a.estimateB);
}
} // namespace

int recordedHarmonics (const VeskSampleImport::Info& info) noexcept
{
    if (! (info.fundamentalHz > 0.0f) || ! (info.sampleRate > 0.0) || ! std::isfinite (info.sampleRate))
        return 0;
    return (int) std::min (1.0e6, std::floor (0.35 * info.sampleRate / info.fundamentalHz));
}

int refineHarmonics (const VeskSampleImport::Info& info, int kept) noexcept
{
    const int band = upperHarmonicsBlurred (info) ? kept : recordedHarmonics (info);
    return band > 0 ? band : 256;
}

bool analyseForImport (const juce::File& file, Analysis& a, juce::String* failureMessage)
{
    a.valid = false;
    a.info = VeskSampleImport::loadSample (file, a.cycleA.data(), a.cycleB.data(), failureMessage);
    auto& info = a.info;
    if (! info.ok)
    {
        if (failureMessage != nullptr && failureMessage->isEmpty())
            *failureMessage = "The file could not be used as a sample.";
        return false;
    }

    VeskAnalyzer analyser;
    a.paramsA = analyser.estimate (a.cycleA.data(), a.airA, info.harmonicsA, true, info.fundamentalHz);
    if (info.stereoEngines)
        a.paramsB = analyser.estimate (a.cycleB.data(), a.airB, info.harmonicsB, true, info.fundamentalHz);
    else
    {
        a.paramsB = a.paramsA;
        a.airB = a.airA;
    }
    if (info.pitched)
    {
        a.airA = info.noiseA;
        a.airB = info.noiseB;
    }
    if (info.inharmonic && info.stretchExponent > 0.0f)
        a.paramsA.stretch = a.paramsB.stretch = info.stretchExponent;
    a.estimateA = a.paramsA;
    a.estimateB = a.paramsB;

    if (info.pitched)
    {
        // Where the tone's harmonics truly end below the band they were
        // read over, an engine that sounds on above them adds what the
        // source lacks.
        const bool blurred = upperHarmonicsBlurred (info);
        const int roomA = blurred ? 0 : readBand (info, false), roomB = blurred ? 0 : readBand (info, true);
        // A still stack's cycle holds its top as the whole stack sounds it
        // (each harmonic gathers all its copies), so an engine whose top
        // falls off slower than the cycle's is heard brighter there too.
        const bool topHeld = roomA > 0 || (VeskSampleImport::stacksPartials (info) && ! info.pitchMod.found);
        const auto fitOf = [&] (const float* cycle, const VeskEngineParams& params, int kept, float nhrDb, int room) {
            return measureDrawFit (cycle, params, comparedHarmonics (info, kept, nhrDb), topHeld ? kept : 0, room);
        };
        a.drawFitA = fitOf (a.cycleA.data(), a.paramsA, info.harmonicsA, info.nhrDbA, roomA);
        a.drawFitB = info.stereoEngines ? fitOf (a.cycleB.data(), a.paramsB, info.harmonicsB, info.nhrDbB, roomB)
                                        : a.drawFitA;
        if (a.drawFitA.poor)
        {
            a.useDrawnA = true;
            if (info.drawnCycleAttack > 0.0f)
                info.ampAttack = info.drawnCycleAttack;
            drawFromOnset (a.cycleA.data(), info, a.drawnA);
            a.estimateA = drawnEngine (a.paramsA);
        }
        if (! info.stereoEngines)
        {
            if (a.useDrawnA)
            {
                a.estimateB = a.estimateA;
                a.useDrawnB = true;
                a.drawnB = a.drawnA;
            }
        }
        else if (a.drawFitB.poor)
        {
            a.useDrawnB = true;
            drawFromOnset (a.cycleB.data(), info, a.drawnB);
            a.estimateB = drawnEngine (a.paramsB);
        }
    }

    if (info.stereoSource && (info.pitched || info.stereoEngines))
        info.pan = stereoPan (a);
    heardGains (a);

    a.valid = true;
    return true;
}
} // namespace VeskSampleResynth
