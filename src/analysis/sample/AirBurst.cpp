/*
 * Measures how breath or strike noise fades after a note's onset, and how far the note lies from
 * its key. Short windows at set probe times give noise-to-tone amounts, to which an exponential
 * decay onto a steady tail is fitted. The entry point at the end copies the fit into the shared
 * Info, lowers the engines' noise to that tail when a burst is found, then sets the fine tune. It
 * reads the pitch, noise and pitch-envelope fields, so these must be filled in beforehand.
 */
#include "analysis/sample/AirBurst.h"

#include "analysis/cycle/CycleBuilder.h"
#include "analysis/sample/NoiseLowpass.h"

#include <algorithm>
#include <cmath>

namespace VeskSampleImport
{
namespace
{
/** Window length that resolves the harmonics of f0, or 0 when none fits in a quarter second. */
int burstWindow (double f0, double sampleRate)
{
    if (f0 < 60.0 || f0 > 1500.0)
        return 0;
    // Higher z means the harmonics lie further apart, so a shorter window still separates them. At
    // 48 kHz, 440 Hz gives z of about 29.5 and 2048 samples (43 ms), while 100 Hz gives about 6.3
    // and 8192 samples (171 ms).
    const double z = (0.8 * f0 * 16384.0 / sampleRate - 2.0) / 4.0;
    if (z < 2.0)
        return 0;
    const int nb = z >= 16.0 ? 2048 : z >= 8.0 ? 4096 : z >= 4.0 ? 8192 : 16384;
    return nb / sampleRate > 0.25 ? 0 : nb;
}

// Mean power over [from, to), 0 for an empty range. Indices are not checked, so callers clip the
// range to x first.
double meanSquare (const std::vector<float>& x, long long from, long long to)
{
    double sum = 0.0;
    for (long long i = from; i < to; ++i)
        sum += (double) x[(size_t) i] * x[(size_t) i];
    return to > from ? sum / (double) (to - from) : 0.0;
}

/** -26 dB below the loudest 25 ms stretch of the first three seconds. */
double probeGate (const std::vector<float>& x, double sampleRate, long long onset, long long q)
{
    const auto n = (long long) x.size();
    const long long reach = onset + (long long) (3.0 * sampleRate);
    // The tiny floor keeps the gate above zero, so digital silence falls below it.
    double loudest = 1.0e-18;
    for (long long s = onset; q > 0 && s + q < n; s += q)
    {
        loudest = std::max (loudest, meanSquare (x, s, s + q));
        if (s + q >= reach)
            break;
    }
    return loudest * std::pow (10.0, -2.6);
}
} // namespace

// Expects the three vectors in step, one entry per probe. The tail and peak are stored before the
// tests that can reject the burst, so they may be set while `found` stays false.
void fitAirBurst (const std::vector<float>& times, const std::vector<float>& amounts,
                  const std::vector<float>& peakinessDb, BurstEstimate& b)
{
    if (times.size() < 6)
        return;
    std::vector<float> late;
    for (size_t p = 0; p < times.size(); ++p)
        if (times[p] >= 0.44f)
            late.push_back (amounts[p]);
    // Without two late probes there is no tail to measure the excess against.
    if (late.size() < 2)
        return;
    std::sort (late.begin(), late.end());
    b.tail = late[late.size() / 2];

    size_t i = times.size();
    for (size_t p = 0; p < times.size(); ++p)
        if (times[p] <= 0.35f && (i == times.size() || amounts[p] > amounts[i]))
            i = p;
    if (i == times.size())
        return;
    b.peak = amounts[i];
    // A burst must stand at least 2.5 times above its tail, and its noise must not be peaky. This
    // also makes the excess `diff` positive, which the divisions and logarithm below rely on.
    if (b.peak < 0.06f || b.peak < 2.5f * std::max (b.tail, 0.01f) || peakinessDb[i] > 8.0f)
        return;

    // The excess over the tail decays exponentially: fit ln(excess) against time.
    const double diff = (double) b.peak - b.tail;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int count = 0;
    // Stops at the first probe under 15% of the peak's excess, where small errors in the tail
    // would dominate the logarithm.
    for (size_t p = i; p < times.size() && amounts[p] - b.tail >= 0.15 * diff; ++p)
    {
        const double x = (double) times[p] - times[i];
        const double y = std::log ((amounts[p] - b.tail) / diff);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
        ++count;
    }
    double tau = 0.12;
    // Only the peak itself qualified, so no slope exists and the peak's own time stands in for the
    // decay constant.
    if (count < 2)
        tau = std::clamp (times[i] == 0.0f ? 0.1 : (double) times[i], 0.03, 0.6);
    else
    {
        const double den = count * sxx - sx * sx;
        if (std::abs (den) > 1.0e-9)
        {
            const double k = (count * sxy - sx * sy) / den;
            // A slope of -10 per second gives a tau of 0.1 s; flat or rising fits keep the default
            // 0.12.
            if (k < -0.5)
                tau = std::clamp (-1.0 / k, 0.03, 0.6);
        }
    }
    b.tau = (float) tau;
    b.time = (float) std::clamp (5.0 * tau, 0.05, 3.0);
    // Extrapolates the excess back towards the onset, by at most 0.12 s: an excess of 0.2 read at
    // 0.1 s with a tau of 0.1 becomes about 0.54.
    b.amount = (float) std::clamp (std::exp (std::min ((double) times[i], 0.12) / tau) * diff, 0.0, 1.0);
    b.found = b.amount >= 0.04f;
}

BurstEstimate estimateAirBurst (const std::vector<float>& mono, double sampleRate, int onset, double f0,
                                double inharmonicity, const PlayedNoise* played)
{
    BurstEstimate burst;
    const int nb = burstWindow (f0, sampleRate);
    if (nb == 0)
        return burst;
    const auto n = (long long) mono.size();
    const long long q = (long long) (0.05 * sampleRate) / 2;
    const double gate = probeGate (mono, sampleRate, onset, q);

    std::vector<float> peakiness;
    std::vector<float> scratch (CycleBuilder::cycleSize);
    CycleMeasure measure;
    for (const float t : airBurstProbeTimes)
    {
        // Skips probes whose window would start under 12 ms after the onset, so that the attack
        // itself is not read as noise.
        if (t - 0.5 * nb / sampleRate < 0.012)
            continue;
        const long long c = onset + std::llround (t * sampleRate);
        if (c + nb / 2 >= n)
            break;
        const long long from = std::max (c - q, 0LL), to = std::min (c + q, n);
        if (meanSquare (mono, from, to) < gate)
            continue;
        float ratio = -200.0f;
        buildCycle (mono, (int) c, sampleRate, f0, scratch.data(), nullptr, nb, nullptr, &ratio, &measure,
                    inharmonicity);
        // The ratio still holds its start value, or one as low, so this probe yields no usable
        // reading.
        if (ratio <= -150.0f)
            continue;
        if (played != nullptr)
            ratio = (float) std::min ((double) ratio, noiseLevelUnderUpperFloorDb (measure, played->tone, played->lowpassHz,
                                                                              played->resonance, sampleRate));
        burst.times.push_back (t);
        // Converts dB to amplitude, scaled to a 48 kHz reference: -20 dB gives 0.1 at 48 kHz and
        // 0.141 at 96 kHz.
        burst.amounts.push_back ((float) (std::pow (10.0, ratio / 20.0) * std::sqrt (sampleRate / 48000.0)));
        peakiness.push_back (measure.noisePeakinessDb);
    }
    fitAirBurst (burst.times, burst.amounts, peakiness, burst);
    return burst;
}

// Signed distance to the nearest equal-tempered key, within 50 cents either way: 445 Hz gives
// about +19.6. Needs a positive f0.
double centsOffTheKey (double f0) noexcept
{
    const double s = 12.0 * std::log2 (f0 / 440.0);
    return (s - std::round (s)) * 100.0;
}

float fineTuneFromWhatPlays (float written, double sourceCents, double playedCents) noexcept
{
    const double off = sourceCents - playedCents;
    const float corrected = written + (float) std::round (off);
    // Whole-cent steps can't improve an error of half a cent or less, so the written value then
    // stays. With 5 written, the source at 12 and 8.4 played, the result is 9, leaving 0.4 cents.
    return std::abs (sourceCents - (playedCents + (corrected - written))) < std::abs (off) ? corrected : written;
}

float fineTuneCents (double f0, bool pitchEnvValid, float pitchEnvSettleCents, bool& offsetInTune,
                     double pullCents) noexcept
{
    double cents = centsOffTheKey (f0);
    offsetInTune = pitchEnvValid && std::abs (pitchEnvSettleCents) > settleIntoTuningCents;
    if (offsetInTune)
        cents += pitchEnvSettleCents;
    // Offsets under 3 cents count as in tune, but the pull is still subtracted in full.
    return (float) std::round ((std::abs (cents) >= 3.0 ? cents : 0.0) - pullCents);
}

void analyseAttackAndTuning (const std::vector<float>& mono, double sampleRate, int onset, bool complex, Info& info,
                             bool noiseOverTopFloor, double filterPullCents, bool noiseMatchedOverHold)
{
    const double f0 = info.fundamentalHz;
    // A valid pitch envelope rules out the burst search, but not the tuning below.
    if (info.pitched && ! complex && f0 > 0.0 && ! info.pitchEnvValid)
    {
        const PlayedNoise played { info.noiseToneA, info.noiseLowpassHz, info.resonance };
        auto burst = estimateAirBurst (mono, sampleRate, onset, f0, info.inharmonic ? info.inharmonicityB : 0.0,
                                       noiseOverTopFloor ? &played : nullptr);
        info.burstTimes = std::move (burst.times);
        info.burstAmounts = std::move (burst.amounts);
        info.burstPeak = burst.peak;
        info.burstTail = burst.tail;
        if (burst.found)
        {
            info.burstFound = true;
            info.burstAmount = burst.amount;
            info.burstTau = burst.tau;
            info.burstTime = burst.time;
            // After the burst the noise settles to its tail, which is the
            // note's own floor (a board, a bow): it is kept at that level,
            // however quiet, not dropped. A noise already matched to that
            // floor over the hold, in the colour and filter it is played
            // through, stands there: the tail, a white ratio, would misread it.
            const float cap = noiseMatchedOverHold ? 1.0f : std::min (burst.tail, 1.0f);
            info.noiseA = std::min (info.noiseA, cap);
            info.noiseB = std::min (info.noiseB, cap);
        }
    }
    if (info.pitched && f0 >= 18.0)
    {
        bool offsetInTune = false;
        info.fineTuneCents = fineTuneCents (f0, info.pitchEnvValid, info.pitchEnvSettleCents, offsetInTune,
                                            filterPullCents);
        info.pitchEnvOffsetInTune = offsetInTune;
    }
}
} // namespace VeskSampleImport
