#include "analysis/sample/PitchEnvelope.h"

#include "analysis/cycle/PeriodDetect.h"
#include "analysis/sample/HarmonicSeries.h"

#include <algorithm>
#include <cmath>

namespace VeskSampleImport
{
const std::array<float, 24>& glideDecayTimes()
{
    static const auto times = [] {
        std::array<float, 24> t {};
        for (int k = 0; k < 24; ++k)
            t[(size_t) k] = 0.02f * std::pow (75.0f, (float) k / 23.0f);
        return t;
    }();
    return times;
}

const std::array<Cand, 12>& glideDecayShapes()
{
    static const std::array<Cand, 12> shapes { { { stageLinear, 0.0f }, { stageSCurve, 0.0f },
                                                 { stagePower, 0.2f }, { stagePower, -0.2f },
                                                 { stagePower, 0.4f }, { stagePower, -0.4f },
                                                 { stagePower, 0.6f }, { stagePower, -0.6f },
                                                 { stagePower, 0.8f }, { stagePower, -0.8f },
                                                 { stagePower, 1.0f }, { stagePower, -1.0f } } };
    return shapes;
}

namespace
{
int samplesOf (double seconds, double sampleRate) { return (int) std::lround (seconds * sampleRate); }

/** How far a reading may stand from the last period before the window is
    asked which of the two its partials stand on (about 50 cents). */
constexpr double heldRatio = 1.03;
/** Points in a row (20 ms) the period must have held before a leap off it
    is asked about: a period not yet settled on is no series to keep. */
constexpr int steadyPoints = 10;
const double heldSpan = std::log2 (heldRatio);

struct PitchPoint
{
    float time, cents;
};

/** Follows the period from the end of the span back to its start, each
    search held to a narrow lag range around the period the last two
    accepted points predict, which keeps it off octave jumps. */
std::vector<PitchPoint> trackBackwards (const std::vector<float>& signal, double sampleRate, double f0, int first,
                                        int points, int hop, int skip)
{
    const double expected = sampleRate / f0;
    const int size = (int) signal.size();
    double newest = expected, older = expected;
    // Accepted points in a row, each within the held span of the one before.
    int steady = 0;
    std::vector<PitchPoint> track;
    for (int j = points; j >= 0; --j)
    {
        double predicted = expected;
        int minLag, maxLag;
        if (j == points)
        {
            maxLag = (int) std::ceil (1.33 * predicted);
            minLag = std::max (4, (int) std::floor (predicted / 1.33));
        }
        else
        {
            predicted = std::clamp (2.0 * newest - older, 0.8 * newest, 1.25 * newest);
            maxLag = (int) std::ceil (1.2 * predicted);
            minLag = std::max (4, (int) std::floor (predicted / 1.2));
        }
        int length = (int) std::clamp (2.8 * predicted, 0.016 * sampleRate, 0.06 * sampleRate);
        length = std::max (length, 2 * maxLag + 8);
        const long long centre = (long long) first + skip + (long long) j * hop;
        const long long start = centre - length / 2;
        if (start < 0 || start + length - 1 >= (long long) size - 1)
            continue;

        float confidence = 0.0f;
        double period = detectPeriod (signal.data() + start, length, sampleRate, confidence, minLag, maxLag);
        if (! (period > 0.0) || ! (confidence > 0.6f))
            continue;
        // Where the fundamental's copies cancel, the period search can take
        // a weaker peak away from the period it follows: a harmonic, or a
        // lag between partials. The partials that still stand on the
        // followed period's series tell such a slip from a pitch that moved,
        // and the period is then read where it was; a period the track has
        // only just come onto is not kept so.
        const bool leaps = std::abs (std::log2 (period / newest)) > heldSpan;
        if (leaps && steady >= steadyPoints
            && partialsStandOnSeries (signal, centre, sampleRate, sampleRate / newest, sampleRate / period))
        {
            period = detectPeriod (signal.data() + start, length, sampleRate, confidence,
                                   std::max (4, (int) std::floor (newest / heldRatio)), (int) std::ceil (newest * heldRatio));
            if (! (period > 0.0) || ! (confidence > 0.6f))
                continue;
        }
        steady = track.empty() || std::abs (std::log2 (period / newest)) > heldSpan ? 1 : steady + 1;
        track.push_back ({ (float) ((skip + (double) j * hop) / sampleRate),
                           (float) (1200.0 * std::log2 (expected / period)) });
        older = newest;
        newest = period;
    }
    std::reverse (track.begin(), track.end());
    return track;
}

/** The last k values, sorted. */
std::vector<float> sortedTail (const std::vector<float>& values, int k)
{
    std::vector<float> tail (values.end() - k, values.end());
    std::sort (tail.begin(), tail.end());
    return tail;
}

/** Least-squares amplitude of every falling shape and time; the first of
    equal errors stays. */
void fitGlide (PitchEnvEstimate& e, double energy)
{
    double bestError = 1e300, bestAmount = 0.0;
    Cand best;
    float bestTime = 0.1f;
    for (const float tau : glideDecayTimes())
        for (const auto& shape : glideDecayShapes())
        {
            double gg = 0.0, cg = 0.0;
            for (size_t i = 0; i < e.times.size(); ++i)
            {
                const double g = stageFall (shape.type, shape.bend, (double) e.times[i] / tau);
                gg += g * g;
                cg += (double) e.cents[i] * g;
            }
            if (gg < 1e-9)
                continue;
            const double error = energy - cg * cg / gg;
            if (error < bestError)
            {
                bestError = error;
                bestAmount = cg / gg;
                best = shape;
                bestTime = tau;
            }
        }

    e.fitR2 = (float) (1.0 - bestError / energy);
    e.amountCents = (float) bestAmount;
    e.decayTime = bestTime;
    e.decayShape = best.type;
    e.decayBend = best.bend;

    double lateSquares = 0.0;
    int late = 0;
    for (size_t i = 0; i < e.times.size(); ++i)
    {
        if (e.times[i] < bestTime)
            ++e.pointsInGlide;
        if (e.times[i] > 1.3f * bestTime)
        {
            lateSquares += (double) e.cents[i] * e.cents[i];
            ++late;
        }
    }
    e.tailRmsCents = late > 0 ? (float) std::sqrt (lateSquares / late) : 0.0f;
    const float depth = std::abs (e.amountCents);
    // A glide is read from its start: a track that first holds well into the
    // fitted fall (the period lost at the onset, found again on a partial a
    // resonance lifts) shows no start, and what the fall's shape puts there
    // is extrapolated, not heard.
    const bool startSeen = ! e.times.empty() && e.times.front() <= 0.25f * bestTime;
    e.valid = depth >= 50.0f && e.pointsInGlide >= 8 && e.fitR2 >= 0.75f && e.tailRmsCents <= 0.35f * depth && startSeen;
}
} // namespace

PitchEnvEstimate estimatePitchEnvelope (const std::vector<float>& signal, double sampleRate, double f0,
                                        int startSample, int endSample)
{
    PitchEnvEstimate e;
    if (! (f0 >= 18.0) || ! std::isfinite (f0) || ! (sampleRate > 0.0) || startSample < 0 || signal.size() < 4096)
        return e;

    const int hop = std::max (samplesOf (0.002, sampleRate), 24);
    const int skip = samplesOf (0.006, sampleRate);
    const long long end = std::min ((long long) endSample, (long long) signal.size() - 1);
    const long long limit = std::min ((long long) startSample + samplesOf (2.5, sampleRate), end);
    const long long span = limit - ((long long) startSample + skip);
    if (span < 12LL * hop)
        return e;

    for (const auto& p : trackBackwards (signal, sampleRate, f0, startSample, (int) (span / hop), hop, skip))
    {
        e.times.push_back (p.time);
        e.cents.push_back (p.cents);
    }
    e.pointCount = (int) e.times.size();
    if (e.pointCount < 16)
        return e;

    const int settleCount = std::max (3 * e.pointCount / 10, 5);
    e.settleCents = sortedTail (e.cents, settleCount)[(size_t) settleCount / 2];
    const int spreadCount = std::max (15 * e.pointCount / 100, 5);
    const auto spread = sortedTail (e.cents, spreadCount);
    e.spreadCents = spread[(size_t) (9 * spreadCount / 10)] - spread[(size_t) (spreadCount / 10)];

    double energy = 0.0;
    for (auto& c : e.cents)
    {
        c -= e.settleCents;
        energy += (double) c * c;
    }
    if (energy < 1e-6)
        return e;
    fitGlide (e, energy);
    return e;
}
} // namespace VeskSampleImport
