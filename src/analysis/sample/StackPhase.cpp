#include "analysis/sample/StackPhase.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace VeskSampleImport
{
double stackBeatPower (double x, int voices, double outerLevel)
{
    constexpr double pi = 3.141592653589793;
    if (voices < 2)
        return 1.0;
    if (outerLevel >= 1.0)
    {
        const double s = std::sin (pi * x);
        if (std::abs (s) < 1.0e-9)
            return voices;
        const double v = std::sin (pi * voices * x) / s;
        return v * v / voices;
    }
    double re = 0.0, im = 0.0, own = 0.0;
    for (int v = 0; v < voices; ++v)
    {
        const double spread = std::abs (2.0 * v / (voices - 1) - 1.0);
        const double level = 1.0 - (1.0 - outerLevel) * spread;
        re += level * std::cos (2.0 * pi * x * v);
        im += level * std::sin (2.0 * pi * x * v);
        own += level * level;
    }
    return own > 0.0 ? (re * re + im * im) / own : 1.0;
}

namespace
{
/** The lowest harmonics whose beats the held power is explained by. */
constexpr int beatHarmonics = 6;

/** The first frame (each covering `frameSize` samples from a multiple of
    `hop`) whose centre lies at or past the onset. */
int onsetFrame (int onsetSample, int frameSize, int hop)
{
    return std::max (0, (int) std::ceil ((onsetSample - 0.5 * frameSize) / hop));
}

/** Seconds from the onset to the centre of frame `i`. */
double secondsAfterOnset (int i, int hop, int frameSize, int onsetSample, double sampleRate)
{
    return (i * (double) hop + 0.5 * frameSize - onsetSample) / sampleRate;
}

/** The normal equations of the harmonics' shares of the held power, each
    row ending in its right-hand side. */
using ShareEquations = std::array<std::array<double, beatHarmonics + 1>, beatHarmonics>;

/** One frame's swells `m` of each harmonic against its `power`, added to
    the equations. */
void addRow (ShareEquations& normal, const std::array<double, beatHarmonics>& m, double power)
{
    for (int a = 0; a < beatHarmonics; ++a)
    {
        for (int b = 0; b < beatHarmonics; ++b)
            normal[(size_t) a][(size_t) b] += m[(size_t) a] * m[(size_t) b];
        normal[(size_t) a][beatHarmonics] += m[(size_t) a] * power;
    }
}

/** Gauss-Jordan elimination with partial pivoting, in place: afterwards
    share a is row a's right-hand side over its pivot. False where a pivot
    vanishes (the swells cannot tell two harmonics apart). */
bool solveInPlace (ShareEquations& normal)
{
    for (int a = 0; a < beatHarmonics; ++a)
    {
        int pivot = a;
        for (int r = a + 1; r < beatHarmonics; ++r)
            if (std::abs (normal[(size_t) r][(size_t) a]) > std::abs (normal[(size_t) pivot][(size_t) a]))
                pivot = r;
        std::swap (normal[(size_t) a], normal[(size_t) pivot]);
        if (! (std::abs (normal[(size_t) a][(size_t) a]) > 1.0e-30))
            return false;
        for (int r = 0; r < beatHarmonics; ++r)
            if (r != a)
            {
                const double f = normal[(size_t) r][(size_t) a] / normal[(size_t) a][(size_t) a];
                for (int c = a; c <= beatHarmonics; ++c)
                    normal[(size_t) r][(size_t) c] -= f * normal[(size_t) a][(size_t) c];
            }
    }
    return true;
}

/** The frames' power from the onset to `to`, each with its time in beats
    and the square of a linear rise over `attackSeconds`; empty where the
    stretch is too short to show the beat. */
struct HeldPower
{
    std::vector<double> power, turns, rise;
    double spread = 0.0; // the power's sum of squares about its mean
};

HeldPower heldPower (const std::vector<float>& rms, int hop, int frameSize, double sampleRate, int onsetSample,
                     double attackSeconds, int to, double beatSeconds, int voices)
{
    HeldPower h;
    if (voices < 2 || hop <= 0 || ! (sampleRate > 0.0) || ! (beatSeconds > 0.0))
        return h;
    const int from = onsetFrame (onsetSample, frameSize, hop);
    to = std::min (to, (int) rms.size());
    // A stretch of under half a beat shows too little of it.
    if ((to - from) * (double) hop / sampleRate < 0.5 * beatSeconds || to - from < 16)
        return h;
    for (int i = from; i < to; ++i)
    {
        const double seconds = secondsAfterOnset (i, hop, frameSize, onsetSample, sampleRate);
        h.power.push_back ((double) rms[(size_t) i] * rms[(size_t) i]);
        h.turns.push_back (seconds / beatSeconds);
        const double level = attackSeconds > 0.0 ? std::clamp (seconds / attackSeconds, 0.0, 1.0) : 1.0;
        h.rise.push_back (level * level);
    }
    const auto n = (double) h.power.size();
    double sumP = 0.0, sumPP = 0.0;
    for (auto p : h.power)
        sumP += p, sumPP += p * p;
    h.spread = sumPP - sumP * sumP / n;
    if (! (h.spread > 0.0))
        h.power.clear();
    return h;
}

/** The swell (power over its mean) the beat gives each frame from the onset
    on, each of the lowest harmonics with the share of the power that, by
    least squares over frames `from`..`to` (each weighted in by
    `riseOf (seconds)`, those under half of it left out), makes the frames'
    power best; `beatOf (k, seconds)` is harmonic k's swell. Frames before
    the onset swell by 1. Empty where the shares cannot be told. */
template <typename Rise, typename Beat>
std::vector<double> swellOverFrames (const std::vector<float>& rms, int hop, int frameSize, double sampleRate,
                                     int onsetSample, int from, int to, Rise riseOf, Beat beatOf)
{
    constexpr int harmonics = beatHarmonics;
    const int first = onsetFrame (onsetSample, frameSize, hop);
    from = std::max (from, first);
    to = std::min (to, (int) rms.size());
    const auto secondsOf = [&] (int i) { return secondsAfterOnset (i, hop, frameSize, onsetSample, sampleRate); };
    const auto swells = [&] (int i) {
        std::array<double, harmonics> m {};
        for (int k = 0; k < harmonics; ++k)
            m[(size_t) k] = beatOf (k + 1, secondsOf (i));
        return m;
    };
    ShareEquations normal {};
    for (int i = from; i < to; ++i)
    {
        const double level = riseOf (secondsOf (i));
        if (level < 0.5)
            continue;
        auto m = swells (i);
        for (auto& v : m)
            v *= level * level;
        addRow (normal, m, (double) rms[(size_t) i] * rms[(size_t) i]);
    }
    if (! solveInPlace (normal))
        return {};
    std::array<double, harmonics> share {};
    double total = 0.0;
    for (int a = 0; a < harmonics; ++a)
    {
        share[(size_t) a] = std::max (0.0, normal[(size_t) a][harmonics] / normal[(size_t) a][(size_t) a]);
        total += share[(size_t) a];
    }
    if (! (total > 0.0))
        return {};
    std::vector<double> swell (rms.size(), 1.0);
    for (int i = first; i < (int) rms.size(); ++i)
    {
        const auto m = swells (i);
        double sum = 0.0;
        for (int k = 0; k < harmonics; ++k)
            sum += share[(size_t) k] * m[(size_t) k] / total;
        swell[(size_t) i] = sum;
    }
    return swell;
}

} // namespace

double stackPhaseStep (const std::vector<float>& rms, int hop, int frameSize, double sampleRate, int onsetSample,
                       double attackSeconds, int to, double beatSeconds, int voices)
{
    const auto h = heldPower (rms, hop, frameSize, sampleRate, onsetSample, attackSeconds, to, beatSeconds, voices);
    if (h.power.empty())
        return -1.0;
    const auto n = (double) h.power.size();
    double sumP = 0.0;
    for (auto p : h.power)
        sumP += p;

    // The lowest harmonic's beat stands for the stack's: the level follows
    // it most, and every harmonic lines up where it does.
    double best = -1.0, bestStep = -1.0;
    constexpr int steps = 500;
    for (int k = 0; k < steps; ++k)
    {
        const double step = (double) k / steps;
        double sumM = 0.0, sumMM = 0.0, sumMP = 0.0;
        for (size_t i = 0; i < h.power.size(); ++i)
        {
            const double m = h.rise[i] * stackBeatPower (step + h.turns[i], voices);
            sumM += m, sumMM += m * m, sumMP += m * h.power[i];
        }
        const double spreadM = sumMM - sumM * sumM / n;
        if (! (spreadM > 0.0))
            continue;
        const double r = (sumMP - sumM * sumP / n) / std::sqrt (spreadM * h.spread);
        if (r > best)
            best = r, bestStep = step;
    }
    return best >= 0.8 ? bestStep : -1.0;
}

double stackBeatFit (const std::vector<float>& rms, int hop, int frameSize, double sampleRate, int onsetSample,
                     double attackSeconds, int to, double beatSeconds, int voices)
{
    constexpr int harmonics = beatHarmonics;
    const auto h = heldPower (rms, hop, frameSize, sampleRate, onsetSample, attackSeconds, to, beatSeconds, voices);
    if (h.power.empty())
        return -1.0;
    double sumPP = 0.0;
    for (auto p : h.power)
        sumPP += p * p;
    // Each of the lowest harmonics beats at its own multiple of the rate
    // and holds its own share of the power: the shares that make the held
    // power best, by least squares, at each phase step.
    double best = -1.0;
    constexpr int steps = 200;
    for (int k = 0; k < steps; ++k)
    {
        const double step = (double) k / steps;
        ShareEquations normal {};
        for (size_t i = 0; i < h.power.size(); ++i)
        {
            std::array<double, harmonics> m {};
            for (int j = 0; j < harmonics; ++j)
                m[(size_t) j] = h.rise[i] * stackBeatPower ((j + 1) * (step + h.turns[i]), voices);
            addRow (normal, m, h.power[i]);
        }
        const auto given = normal;
        if (! solveInPlace (normal))
            continue;
        // Each harmonic's share against its own product with the power.
        double explained = 0.0;
        for (int a = 0; a < harmonics; ++a)
            explained += normal[(size_t) a][harmonics] / normal[(size_t) a][(size_t) a] * given[(size_t) a][harmonics];
        best = std::max (best, 1.0 - (sumPP - explained) / h.spread);
    }
    return best;
}

std::vector<float> stackLevelsWithoutBeat (const std::vector<float>& rms, int hop, int frameSize, double sampleRate,
                                           int onsetSample, double attackSeconds, int to, double beatSeconds,
                                           int voices, double phaseStep)
{
    if (voices < 2 || hop <= 0 || ! (sampleRate > 0.0) || ! (beatSeconds > 0.0) || ! (phaseStep >= 0.0))
        return {};
    const auto swell = swellOverFrames (
        rms, hop, frameSize, sampleRate, onsetSample, 0, to,
        [attackSeconds] (double seconds) { return attackSeconds > 0.0 ? std::clamp (seconds / attackSeconds, 0.0, 1.0) : 1.0; },
        [&] (int k, double seconds) { return stackBeatPower (k * (phaseStep + seconds / beatSeconds), voices); });
    if (swell.empty())
        return {};
    std::vector<float> out (rms.size());
    for (size_t i = 0; i < rms.size(); ++i)
        out[i] = (float) (rms[i] / std::sqrt (std::max (swell[i], 0.1)));
    return out;
}

std::vector<double> inPhaseStackSwell (const std::vector<float>& rms, int hop, int frameSize, double sampleRate,
                                       int onsetSample, int heldFrom, int to, double beatSeconds, int voices,
                                       double outerLevel)
{
    if (voices < 2 || hop <= 0 || ! (sampleRate > 0.0) || ! (beatSeconds > 0.0) || to - heldFrom < 16)
        return {};
    return swellOverFrames (
        rms, hop, frameSize, sampleRate, onsetSample, heldFrom, to, [] (double) { return 1.0; },
        [&] (int k, double seconds) { return stackBeatPower (k * seconds / beatSeconds, voices, outerLevel); });
}
} // namespace VeskSampleImport
