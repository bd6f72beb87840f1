#include "analysis/sample/NoiseLowpass.h"

#include "analysis/cycle/NoiseColour.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace VeskSampleImport
{
namespace
{

double db (double power) { return 10.0 * std::log10 (std::max (power, 1.0e-12)); }

struct Fit
{
    double score = 1.0e30;
    double tone = 0.5;
    double offset = 0.0;
};

/** The colour that best matches the gaps' shape through the filter: the spread of what is left and its mean, the level in dB. */
Fit bestColour (const CycleMeasure& m, double cutoffHz, float resonance, double sampleRate)
{
    Fit best;
    const size_t n = m.noiseGapHz.size();
    for (int i = 0; i <= 100; ++i)
    {
        const double t = 0.01 * i;
        double sum = 0.0, sq = 0.0;
        for (size_t j = 0; j < n; ++j)
        {
            const double f = m.noiseGapHz[j];
            const double r = m.noiseGapDb[j] - db (noiseColourGain (t, f, sampleRate) * lowpassGain (f, cutoffHz, resonance, sampleRate));
            sum += r;
            sq += r * r;
        }
        const double score = sq - sum * sum / (double) n;
        if (score < best.score - 1.0e-9)
            best = { score, t, sum / (double) n };
    }
    return best;
}

/** The damping of filter 1's low-pass at `resonance`. */
double lowpassDamping (float resonance) { return 1.0 / (0.5 + 24.0 * (double) resonance * (double) resonance); }

/** The share of the harmonics' energy above `hz`. */
double harmonicShareAbove (const CycleMeasure& m, double f0, double hz)
{
    double total = 0.0, above = 0.0;
    for (size_t j = 1; j < m.harmonicMag.size(); ++j)
    {
        const double e = m.harmonicMag[j] * m.harmonicMag[j];
        total += e;
        if ((double) j * f0 > hz)
            above += e;
    }
    return total > 0.0 ? above / total : 1.0;
}
} // namespace

bool lowpassLeavesHarmonics (const CycleMeasure& m, double f0, double cutoffHz)
{
    return harmonicShareAbove (m, f0, cutoffHz) <= 1.0e-3;
}

double lowpassGain (double f, double cutoffHz, float resonance, double sampleRate)
{
    if (cutoffHz <= 0.0)
        return 1.0;
    const double damping = lowpassDamping (resonance);
    const double x = std::tan (juce::MathConstants<double>::pi * std::min (f, 0.499 * sampleRate) / sampleRate) / std::tan (juce::MathConstants<double>::pi * cutoffHz / sampleRate);
    const double d = 1.0 - x * x;
    return 1.0 / (d * d + damping * damping * x * x);
}

BiquadSection lowpassSection (double cutoffHz, float resonance, double sampleRate)
{
    if (cutoffHz <= 0.0)
        return {};
    const double damping = lowpassDamping (resonance);
    const double k = std::tan (juce::MathConstants<double>::pi * std::min (cutoffHz, 0.499 * sampleRate) / sampleRate);
    const double norm = 1.0 / (1.0 + damping * k + k * k);
    const double b0 = k * k * norm;
    return { b0, 2.0 * b0, b0, 2.0 * (k * k - 1.0) * norm, (1.0 - damping * k + k * k) * norm };
}

NoiseLowpass fitNoiseLowpass (const CycleMeasure& m, double f0, float resonance, double sampleRate)
{
    NoiseLowpass out;
    if (m.noiseGapHz.size() < 8 || m.noiseGapHz.size() != m.noiseGapDb.size() || f0 <= 0.0)
        return out;
    const Fit open = bestColour (m, 0.0, resonance, sampleRate);
    Fit best = open;
    double bestCutoff = 0.0;
    // Twelfth-octave steps from 2 kHz up to where the filter would still
    // bite below the top gap, over the cutoffs that leave the tone's
    // harmonics as they are: a floor that falls away from lower down than
    // the tone reaches is followed as far as the tone lets it.
    for (double hz = 2000.0; hz <= std::min (18000.0, 0.4 * sampleRate); hz *= std::pow (2.0, 1.0 / 12.0))
    {
        if (! lowpassLeavesHarmonics (m, f0, hz))
            continue;
        const Fit fit = bestColour (m, hz, resonance, sampleRate);
        if (fit.score < best.score - 1.0e-9)
        {
            best = fit;
            bestCutoff = hz;
        }
    }
    // Clearly better than the colour alone.
    if (bestCutoff <= 0.0 || best.score > 0.5 * open.score)
        return out;
    out.found = true;
    out.cutoffHz = bestCutoff;
    out.tone = std::abs (best.tone - 0.5) < 0.09 ? 0.5f : (float) best.tone;
    // The level is the third term of the same fit in dB, taken relative to
    // the colour-only fit so that the measured noise-to-harmonic level holds.
    out.levelDb = (float) (m.noiseLevelDb + best.offset - open.offset);
    return out;
}

// How far a noise matched to the floor's shape may still stand over its top
// third: the spread of a floor read on a few bins per gap.
constexpr double upperFloorSpreadDb = 3.0;

// How finely the gaps are read to find where a floor comes down to its
// top: in runs a twenty-fourth of the gaps wide, narrow enough to place the
// knee of a low note's floor within a few of its partials, wide enough that
// a single gap's spread does not.
constexpr size_t kneeRunsPerBand = 24;

namespace
{
/** The floor and the played noise's gain at each measured gap, in power. */
struct GapLevels
{
    std::vector<double> floor, gain;
    double floorMean = 0.0;
};

GapLevels gapLevels (const CycleMeasure& m, float tone, double cutoffHz, float resonance, double sampleRate)
{
    const size_t n = m.noiseGapHz.size();
    GapLevels g { std::vector<double> (n), std::vector<double> (n), 0.0 };
    for (size_t j = 0; j < n; ++j)
    {
        g.floor[j] = std::pow (10.0, m.noiseGapDb[j] / 10.0);
        g.gain[j] = noiseColourGain (tone, m.noiseGapHz[j], sampleRate) * lowpassGain (m.noiseGapHz[j], cutoffHz, resonance, sampleRate);
        g.floorMean += g.floor[j] / (double) n;
    }
    return g;
}

/** The level at which the noise stands at the floor over gaps [a, a + count). */
double levelMatchingRunDb (const GapLevels& g, size_t a, size_t count)
{
    double floor = 0.0, gain = 0.0;
    for (size_t j = a; j < a + count; ++j)
    {
        floor += g.floor[j];
        gain += g.gain[j];
    }
    return db (floor) - db (gain);
}
} // namespace

double noiseLevelUnderUpperFloorDb (const CycleMeasure& m, float tone, double cutoffHz, float resonance, double sampleRate)
{
    const size_t n = m.noiseGapHz.size();
    if (n < 6 || n != m.noiseGapDb.size())
        return std::numeric_limits<double>::infinity();
    // The measure's level L plays gap j at 10^(L/10) x gain_j x c, where c
    // matches the noise's energy over all gaps to the floor's at the ratio
    // nhr: c = mean floor / 10^(nhr/10).
    const auto g = gapLevels (m, tone, cutoffHz, resonance, sampleRate);
    const size_t top = n - n / 3;
    return levelMatchingRunDb (g, top, n - top) - db (g.floorMean) + (double) m.nhrDb + upperFloorSpreadDb;
}

double noiseLevelUnderLowestUpperRunDb (const CycleMeasure& m, float tone, double cutoffHz, float resonance,
                                        double sampleRate)
{
    const size_t n = m.noiseGapHz.size();
    if (n < 6 || n != m.noiseGapDb.size())
        return std::numeric_limits<double>::infinity();
    const auto g = gapLevels (m, tone, cutoffHz, resonance, sampleRate);
    const size_t run = std::max<size_t> (3, n / 6);
    double lowest = std::numeric_limits<double>::infinity();
    for (size_t a = n - n / 3; a + run <= n; ++a)
        lowest = std::min (lowest, levelMatchingRunDb (g, a, run));
    return lowest - db (g.floorMean) + (double) m.nhrDb + upperFloorSpreadDb;
}

double floorKneeHz (const CycleMeasure& m, double overTopDb)
{
    const size_t n = m.noiseGapHz.size();
    if (n < 6 || n != m.noiseGapDb.size())
        return 0.0;
    std::vector<double> power (n);
    for (size_t j = 0; j < n; ++j)
        power[j] = std::pow (10.0, m.noiseGapDb[j] / 10.0);
    const auto meanDb = [&] (size_t a, size_t count) {
        double sum = 0.0;
        for (size_t j = a; j < a + count; ++j)
            sum += power[j];
        return db (sum / (double) count);
    };
    const size_t top = n - n / 3, run = std::max<size_t> (3, n / kneeRunsPerBand);
    const double allowed = meanDb (top, n - top) + overTopDb;
    // Runs are taken in down from the top until one stands over what is
    // allowed: from there down the floor is still falling to its top.
    size_t knee = n;
    for (size_t a = n - run + 1; a-- > 0;)
    {
        if (meanDb (a, run) > allowed)
            break;
        knee = a;
    }
    return knee < top ? m.noiseGapHz[knee] : 0.0;
}

double upperFloorOverDb (const std::vector<float>& signal, double sampleRate, int from, int to, const NoiseReading& reading)
{
    constexpr double unmeasured = std::numeric_limits<double>::infinity();
    const int half = reading.window / 2;
    if (half <= 0 || reading.f0 <= 0.0)
        return unmeasured;
    std::vector<double> levels;
    std::vector<float> scratch (CycleBuilder::cycleSize);
    CycleMeasure measure;
    const auto end = (long long) std::min ((size_t) std::max (to, 0), signal.size());
    for (long long c = (long long) from + half; c + half <= end; c += half)
    {
        float ratio = -200.0f;
        buildCycle (signal, (int) c, sampleRate, reading.f0, scratch.data(), nullptr, reading.window, nullptr, &ratio, &measure,
                    reading.inharmonicity);
        if (ratio > -150.0f && measure.upperNhrValid)
            levels.push_back ((double) measure.upperNhrDb);
    }
    if (levels.size() < 3)
        return unmeasured;
    std::nth_element (levels.begin(), levels.begin() + (long) (levels.size() / 2), levels.end());
    return levels[levels.size() / 2];
}
} // namespace VeskSampleImport
