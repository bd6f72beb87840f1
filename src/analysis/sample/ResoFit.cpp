#include "analysis/sample/ResoFit.h"

#include "analysis/sample/AirBurst.h"
#include "analysis/sample/ResoPartials.h"
#include "engine/voice/ResoFilter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>

namespace VeskSampleImport
{
namespace
{
using Parts = std::vector<RingingPartial>;
using Ratios = std::array<float, veskreso::maxModes>;
using Generator = std::function<void (double f, std::vector<double>& modes)>;

double cents (double f, double reference) { return 1200.0 * std::log2 (f / reference); }

/** Signed cents of f from the nearest of `modes` (the first of equally near ones). */
double nearestCents (double f, const std::vector<double>& modes)
{
    double best = std::numeric_limits<double>::infinity();
    for (const double m : modes)
    {
        const double d = cents (f, m);
        if (std::abs (d) < std::abs (best))
            best = d;
    }
    return best;
}

/** How badly the modes of `generate` at f miss the partials (0 all within a
    few cents, 1 all far). f is first pulled twice towards the partials,
    within 35 cents of where it started; `matchedWeight` gets the weight within 30 cents. */
double matchScore (const Parts& parts, const Generator& generate, double& f, double& matchedWeight)
{
    const double low = 0.9799861963573794 * f, high = 1.0204225362734822 * f;
    std::vector<double> modes;
    for (int round = 0; round < 2; ++round)
    {
        modes.clear();
        generate (f, modes);
        double swd = 0.0, sw = 0.0;
        for (const auto& p : parts)
        {
            const double d = nearestCents (p.frequency, modes);
            if (std::abs (d) <= 40.0)
            {
                swd += d * p.weight;
                sw += p.weight;
            }
        }
        if (sw > 1.0e-9)
            f = std::clamp (f * std::exp2 (swd / sw / 1200.0), low, high);
    }
    modes.clear();
    generate (f, modes);
    double penalty = 0.0;
    matchedWeight = 0.0;
    for (const auto& p : parts)
    {
        const double e = modes.empty() ? 1.0e9 : std::abs (nearestCents (p.frequency, modes));
        penalty += p.weight * std::min ((e / 40.0) * (e / 40.0), 1.0);
        if (e <= 30.0)
            matchedWeight += p.weight;
    }
    return penalty;
}

Generator harmonicModes (double sampleRate, double b, bool bValid)
{
    return [=] (double f, std::vector<double>& modes) {
        for (int n = 1; n <= 96; ++n)
        {
            double fn = n * f;
            if (bValid && b > 0.0)
                fn *= std::sqrt (1.0 + b * n * n);
            if (fn < 0.45 * sampleRate)
                modes.push_back (fn);
        }
    };
}

Generator materialModes (double sampleRate, const Ratios& ratios)
{
    return [=] (double f, std::vector<double>& modes) {
        for (const float r : ratios)
            if (r * f < 0.45 * sampleRate)
                modes.push_back (r * f);
    };
}

/** Index of the ratio nearest f in cents, or -1 when over 40 cents away. */
int nearestMode (double f, double f0, const Ratios& ratios)
{
    int best = -1;
    double distance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < (int) ratios.size(); ++i)
    {
        const double d = std::abs (cents (f, ratios[(size_t) i] * f0));
        if (d < distance)
        {
            distance = d;
            best = i;
        }
    }
    return distance <= 40.0 ? best : -1;
}

/** A partial matched to a mode of the chosen material. */
struct M
{
    double frequency, level, weight;
    int mode;
    /** What the played note's strike gives this mode against the lowest (dB). */
    double strikeDb;
};

/** Spectral tilt of the level model per material. */
double materialTilt (int material)
{
    return material == veskreso::materialCluster ? (double) 0.7f
           : material == veskreso::materialShard ? (double) 0.3f
                                                  : (double) 0.8f;
}

/** Weighted RMS error (dB) of the matched levels against a struck resonator
    at position p with a low-pass at fc, after the best common offset. The
    strike the note plays with is short but not an impulse: its spectrum
    falls over the upper modes, and the model hears it. */
double levelError (const std::vector<M>& matched, const Ratios& ratios, double tilt, double p, double fc)
{
    std::vector<double> residual;
    double sw = 0.0, swr = 0.0;
    for (const auto& m : matched)
    {
        const double model = m.strikeDb - 20.0 * tilt * std::log10 (std::max ((double) ratios[(size_t) m.mode], 1.0))
                             + 20.0 * std::log10 (std::max (std::abs (std::sin ((m.mode + 1) * juce::MathConstants<double>::pi * p)), 0.03))
                             - 10.0 * std::log10 (1.0 + (m.frequency / fc) * (m.frequency / fc));
        residual.push_back (m.level - model);
        sw += m.weight;
        swr += m.weight * residual.back();
    }
    const double offset = swr / sw;
    double se = 0.0;
    for (size_t j = 0; j < matched.size(); ++j)
        se += matched[j].weight * (residual[j] - offset) * (residual[j] - offset);
    return std::sqrt (se / sw);
}

/** The resonator's decay and damping for the partials' fall rates (dB a
    second). The amplitude envelope follows the note's level, which the
    slowest partial carries, and every mode rings under it: a mode then
    falls at that rate plus its own, 60 / (decay x ratio^(-1.25 damp)). The
    pair is the one whose falls miss the measured ones least, weighted by
    the partials' levels. */
void fitDecay (const std::vector<M>& matched, const std::vector<double>& rates, ResoFit& fit)
{
    const double carried = *std::min_element (rates.begin(), rates.end());
    double best = std::numeric_limits<double>::infinity();
    for (int d = 0; d <= 198; ++d)
    {
        const float decay01 = (float) d / 200.0f;
        const double t60 = veskreso::decaySeconds (decay01);
        for (int k = -100; k <= 100; k += 2)
        {
            const double damp = k / 100.0;
            double error = 0.0;
            for (size_t j = 0; j < matched.size(); ++j)
            {
                const double x = std::log (matched[j].frequency / fit.f0);
                const double fall = carried + 60.0 / (t60 * std::exp (-1.25 * damp * x));
                error += matched[j].weight * (fall - rates[j]) * (fall - rates[j]);
            }
            if (error < best)
            {
                best = error;
                fit.decay01 = decay01;
                fit.damp = (float) damp;
                fit.t60AtF0 = (float) t60;
            }
        }
    }
}

/** Decay, damping and mode count of an accepted material; false when fewer than four partials match. */
bool fitModes (const Parts& parts, const Ratios& ratios, double sampleRate, ResoFit& fit, std::vector<M>& matched)
{
    std::vector<double> rates;
    int largest = 0;
    for (const auto& p : parts)
    {
        const int i = nearestMode (p.frequency, fit.f0, ratios);
        if (i < 0)
            continue;
        ++fit.matched;
        largest = std::max (largest, i);
        const double strike = veskreso::strikePower (p.frequency, resoStrikeAttackSeconds, sampleRate)
                              / veskreso::strikePower (fit.f0, resoStrikeAttackSeconds, sampleRate);
        matched.push_back ({ p.frequency, p.level, p.weight, i, 10.0 * std::log10 (std::max (strike, 1.0e-12)) });
        rates.push_back (p.decay);
    }
    if (fit.matched <= 3)
        return false;
    fitDecay (matched, rates, fit);
    fit.modes = largest >= 3 ? std::min (largest, 31) + 1 : 4;
    return true;
}

/** Strike position and body cutoff, each kept only when it lowers the level error by 1.5 dB or more. */
void fitPositionAndTone (const std::vector<M>& matched, const Ratios& ratios, int material, ResoFit& fit)
{
    const double tilt = materialTilt (material);
    const double start = levelError (matched, ratios, tilt, 0.37, 20000.0);
    fit.levelCostStart = (float) start;

    double p = 0.37, best = start;
    for (int i = 5; i <= 95; ++i)
    {
        const double e = levelError (matched, ratios, tilt, i / 100.0, 20000.0);
        if (e < best)
        {
            best = e;
            p = i / 100.0;
        }
    }
    if (! (best <= start - 1.5))
    {
        p = 0.37;
        best = start;
    }
    fit.position = (float) p;

    const double current = best;
    double fc = 20000.0;
    for (int i = 10; i <= 49; ++i)
    {
        const double cutoff = 20.0 * std::pow (1000.0, 0.02 * i);
        const double e = levelError (matched, ratios, tilt, p, cutoff);
        if (e < best)
        {
            best = e;
            fc = cutoff;
        }
    }
    if (! (best <= current - 1.5))
    {
        fc = 20000.0;
        best = current;
    }
    fit.levelCost = (float) best;
    fit.cutoff01 = fc >= 19000.0 ? 1.0f : (float) std::clamp (std::log (fc / 20.0) / 6.907755278982137, 0.0, 1.0);
}

/** The bank as the plan sets it up, struck at the note's start and played
    on a unit sine at the fundamental, one output sample at a time. */
class StruckBank
{
public:
    StruckBank (int material, int modes, float decay01, float damp, float position, float cutoff01, float f0,
                double sampleRate)
        : step (2.0 * juce::MathConstants<double>::pi * f0 / sampleRate)
    {
        const veskreso::ResoSetupInput in { .material = material,
                                            .resonance = decay01,
                                            .cutoffNorm = cutoff01,
                                            .anchorNote = 69.0f,
                                            .attackSeconds = resoStrikeAttackSeconds,
                                            .voiceHz = f0,
                                            .stereo = false,
                                            .modes = (float) modes,
                                            .damp = damp,
                                            .position = position,
                                            .excite = resoStrikeExcite };
        bool strike = true;
        veskreso::setupReso (block, &bank, 1, in, strike, sampleRate);
    }

    double next() noexcept { return veskreso::processResoBank (block, bank, 0, (float) std::sin (step * (double) n++)); }

private:
    veskreso::ResoCoefficients block;
    veskreso::ResoBankState bank;
    double step;
    long long n = 0;
};

/** The bank's gain that plays the note at the level of one without a
    resonator. Such a note plays its cycle at unit peak, so it is heard at
    the source's level against the source's own peak. Here the cycle is
    the fundamental alone and the bank rings the rest: the bank, set up as
    the plan sets it, is struck and played on a unit sine at the
    fundamental, and its output over the note's first 0.1 s is brought to
    the source's level over the same stretch against that stretch's peak. */
float levelGainDb (const std::vector<float>& signal, double sampleRate, int onset, const ResoFit& fit)
{
    const int length = std::min ((int) (0.1 * sampleRate), (int) signal.size() - onset);
    if (length < 64)
        return 0.0f;
    double peak = 0.0, sourcePower = 0.0;
    for (int n = onset; n < onset + length; ++n)
    {
        peak = std::max (peak, (double) std::abs (signal[(size_t) n]));
        sourcePower += (double) signal[(size_t) n] * signal[(size_t) n];
    }
    if (! (peak > 0.0))
        return 0.0f;

    StruckBank bank (fit.material, fit.modes, fit.decay01, fit.damp, fit.position, fit.cutoff01, fit.f0, sampleRate);
    double bankPower = 0.0;
    for (int n = 0; n < length; ++n)
    {
        const double y = bank.next();
        bankPower += y * y;
    }
    if (! (bankPower > 0.0))
        return 0.0f;
    const double wanted = sourcePower / (peak * peak);
    return (float) std::clamp (10.0 * std::log10 (wanted / bankPower), -24.0, 24.0);
}
} // namespace

std::array<float, veskreso::maxModes> resoMaterialRatios (int material)
{
    std::array<float, veskreso::maxModes> r {};
    veskreso::baseRatios (material, 0, r.data());
    return r;
}

float resoDecay01FromT60 (float seconds) noexcept
{
    const float x = std::clamp (seconds, 0.02f, 1000.0f);
    if (x <= 20.0f)
        return std::clamp (std::log (x / 0.02f) * 0.96f / 6.9077554f, 0.0f, 0.96f);
    return 0.96f + 0.035f * (1.0f - 20.0f / x);
}

ResoFit estimateResoFit (const std::vector<float>& signal, double sampleRate, double fundamental, int onset, int end,
                         double inharmonicity, bool inharmonicityValid, bool chord)
{
    ResoFit fit;
    if (onset < 0 || sampleRate < 8000.0 || fundamental < 60.0 || fundamental > 1500.0)
        return fit;
    const auto ringing = findRingingPartials (signal, sampleRate, fundamental, onset, (long long) end + 2048);
    fit.analysed = ringing.analysed;
    if (ringing.parts.empty())
        return fit;
    const auto& parts = ringing.parts;
    fit.partials = (int) parts.size();
    fit.driftCents = (float) ringing.driftCents;
    fit.t60Median = (float) ringing.t60Median;
    if (ringing.t60Median > 12.0 || ringing.driftCents > 12.0)
        return fit;

    double f = fundamental, weight = 0.0;
    const double harmonicCost = matchScore (parts, harmonicModes (sampleRate, inharmonicity, inharmonicityValid), f, weight);
    fit.harmonicCost = (float) harmonicCost;

    // HARMONIC is the series above, BUZZ sounds like it and SCATTER is random.
    double bestCost = 1.0e9;
    for (int material = 1; material <= 13; ++material)
    {
        if (material == veskreso::materialBuzz)
            continue;
        double refined = fundamental, matchedWeight = 0.0;
        const double cost = matchScore (parts, materialModes (sampleRate, resoMaterialRatios (material)), refined, matchedWeight);
        if (cost < bestCost)
        {
            bestCost = cost;
            fit.material = material;
            fit.f0 = (float) refined;
            fit.materialCost = (float) cost;
            fit.matchedWeight = (float) matchedWeight;
        }
    }
    if (fit.material == 0)
        return fit;

    if (harmonicCost < 0.2 || bestCost > 0.5 * harmonicCost || bestCost > (chord ? 0.12 : 0.2)
        || fit.matchedWeight < (chord ? 0.85f : 0.8f))
        return fit;

    const auto ratios = resoMaterialRatios (fit.material);
    std::vector<M> matched;
    if (! fitModes (parts, ratios, sampleRate, fit, matched))
        return fit;
    fitPositionAndTone (matched, ratios, fit.material, fit);
    fit.gainDb = levelGainDb (signal, sampleRate, onset, fit);
    fit.valid = true;
    return fit;
}

std::vector<float> resonatorKeptShare (const Info& info, double sampleRate, int onset, int hop, int frameSize, int frames,
                                       int peakFrame, int lastFrame)
{
    if (! info.resoFitAccepted || hop <= 0 || frameSize <= 0 || frames <= 0 || peakFrame < 0 || lastFrame < peakFrame
        || lastFrame >= frames)
        return {};
    StruckBank bank (info.resoMaterial, info.resoModes, info.resoDecay, info.resoDampTilt, info.resoPosition,
                     info.resoTone, info.resoFundamentalHz, sampleRate);
    // The bank's output from the onset on, to the end of the last frame.
    const long long last = std::max (0LL, (long long) lastFrame * hop + frameSize - onset);
    std::vector<double> squares ((size_t) last + 1, 0.0);
    for (long long n = 0; n < last; ++n)
    {
        const double y = bank.next();
        squares[(size_t) n + 1] = squares[(size_t) n] + y * y;
    }
    const auto framePower = [&] (int e) {
        const long long a = std::clamp ((long long) e * hop - onset, 0LL, last);
        const long long b = std::clamp ((long long) e * hop + frameSize - onset, 0LL, last);
        return b > a ? (squares[(size_t) b] - squares[(size_t) a]) / (double) (b - a) : 0.0;
    };
    const double atPeak = framePower (peakFrame);
    if (! (atPeak > 0.0))
        return {};
    std::vector<float> kept ((size_t) frames, 1.0f);
    for (int e = peakFrame; e < frames; ++e)
        kept[(size_t) e] = (float) std::min (1.0, framePower (std::min (e, lastFrame)) / atPeak);
    return kept;
}

void analyseResonator (const std::vector<float>& mono, double sampleRate, int onset, bool releaseFound, Info& info)
{
    const double f0 = info.fundamentalHz;
    if (! info.pitched || info.sweepDetected || f0 < 60.0)
        return;
    const int end = releaseFound ? (int) std::lround (info.holdTime * sampleRate) : (int) mono.size();
    const auto fit = estimateResoFit (mono, sampleRate, f0, onset, end, info.inharmonicityB, info.inharmonic,
                                      info.chordDetected);
    info.resoFitAccepted = fit.valid;
    info.resoAnalysed = fit.analysed;
    info.resoMaterial = fit.material;
    info.resoModes = fit.modes;
    info.resoPartials = fit.partials;
    info.resoMatched = fit.matched;
    info.resoDecay = fit.decay01;
    info.resoDampTilt = fit.damp;
    info.resoPosition = fit.position;
    info.resoTone = fit.cutoff01;
    info.resoGainDb = fit.gainDb;
    info.resoFundamentalHz = fit.f0;
    info.resoT60 = fit.t60AtF0;
    info.resoHarmonicError = fit.harmonicCost;
    info.resoMaterialError = fit.materialCost;
    info.resoCoverage = fit.matchedWeight;
    info.resoMedianT60 = fit.t60Median;
    info.resoLevelError = fit.levelCostStart;
    info.resoLevelErrorFitted = fit.levelCost;
    info.resoDriftCents = fit.driftCents;

    if (fit.valid && info.pitchEnvValid)
    {
        bool unused = false;
        info.resoFineTuneCents = fineTuneCents (f0, false, 0.0f, unused);
        info.resoTuneSet = true;
    }
}
} // namespace VeskSampleImport
