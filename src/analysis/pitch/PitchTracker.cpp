/*
 * Samples go into a power-of-two ring, and each hop is analysed backwards from the newest one. The
 * onset check runs first, because both detectors limit their window to the input since the last
 * onset. One voice is found through a normalised difference function, and its pitch must pass a
 * hysteresis before the held pitch moves. Several voices are found by searching a spectrum for
 * harmonic series, damping each one before the next search, then matching the results to running
 * voice slots. prepare() has to come first: without buffers, push() and hopStep() do nothing.
 */
#include "analysis/pitch/PitchTracker.h"

#include <algorithm>
#include <cmath>

namespace veskpitch
{
namespace
{
constexpr double pi = 3.141592653589793;
// Ratio between neighbouring search pitches: 144 steps to the octave, about 8.3 cents each. From
// 30 to 1500 Hz that is about 813 points, which fits the 1100 allocated for the grid.
constexpr double gridStep = 1.0048251;

int nearest (double x) noexcept { return (int) std::lround (x); }

// Signed distance, positive when a is the higher pitch. Both arguments must be above zero, so
// callers test the held pitch first.
float centsBetween (float a, float b) noexcept { return 1200.0f * std::log2 (a / b); }
} // namespace

// Also puts the range back to 0 and the voice count to 1, so other settings have to be made again
// afterwards. setRange() divides by hopSize and reads lagMax and history, so it has to follow them
// here.
void Tracker::prepare (double rate)
{
    sampleRate = rate > 0.0 ? rate : 44100.0;
    const double sr = sampleRate;
    // Lags span 2000 Hz down to 30 Hz: at 44100 Hz, 22 to 1470 samples, with a hop of 110.
    lagMin = std::max (2, (int) std::floor (sr / 2000.0));
    lagMax = (int) std::ceil (sr / 30.0);
    hopSize = std::max (32, nearest (0.0025 * sr));
    levelWindow = std::max (256, nearest (0.021 * sr));
    minWindow = std::max (96, nearest (0.006 * sr));
    minSpectralWindow = std::max (256, nearest (0.01 * sr));
    onsetGapHops = std::max (2, (int) std::ceil (0.01 * sr / hopSize));
    history = std::min (24000, nearest (0.12 * sr));

    int size = 64;
    // The ring must hold the longest window plus hops of slack. At 44100 Hz that is 220 + 5292 +
    // 64 = 5576, so the size becomes 8192. A power of two lets a mask do the wrapping.
    while (size < 2 * hopSize + std::max (history, 2 * lagMax) + 64)
        size *= 2;
    ring.assign ((size_t) size, 0.0f);
    ringMask = size - 1;

    for (int order = 5; order <= maxFftOrder; ++order)
        plans[(size_t) order] = &vesktable::Fft::shared (order);
    // Every work buffer is sized for the largest transform here, so the analysis itself never
    // allocates.
    const size_t most = (size_t) 1 << maxFftOrder;
    work.assign (most, Complex {});
    spectrum.assign (most, Complex {});
    frame.assign (most, 0.0f);
    energy.assign (most + 1, 0.0f);
    dPrime.assign (most + 2, 0.0f);
    mag.assign (most / 2 + 1, 0.0f);
    y.assign (most / 2 + 1, 0.0f);
    grid.assign (1100, 0.0f);
    grid2.assign (1100, 0.0f);

    rangeIndex = 0;
    floorHz = 30.0f;
    voiceCount = 1;
    rangeLag = std::min (lagMax, (int) std::ceil (sr / 30.0));
    setRange (0);
    spectralWindow = std::max (1024, std::min (history, nearest (0.12 * sr)));
    reset();
}

void Tracker::reset() noexcept
{
    std::fill (ring.begin(), ring.end(), 0.0f);
    writePos = fill = 0;
    hopCounter = 0;
    total = lastOnset = candidateOnset = 0;
    hopPeaks.fill (0.0f);
    peakIndex = 0;
    // Starts beyond any onset gap, so the very first attack is not held back.
    hopsSinceOnset = 1000;
    onsets = 0;
    onsetHold = mismatch = newOnset = false;
    holdHops = hopCount = 0;
    heldHz = candidateHz = 0.0f;
    candidateRun = missedHops = 0;
    voices = {};
    pending = {};
    estimate = Estimate {};
}

// Needs hopSize and history from prepare(). It leaves the held pitch and the running voices alone.
void Tracker::setRange (int newRange) noexcept
{
    rangeIndex = std::clamp (newRange, 0, 3);
    floorHz = rangeMinHz (rangeIndex);
    rangeLag = std::min (lagMax, (int) std::ceil (sampleRate / floorHz));
    const int q = (int) std::ceil (sampleRate / (floorHz * std::max (1, hopSize)));
    // The look-back for peaks covers at least one period of the lowest pitch, so the pulses of a
    // low note do not each count as an attack. At 80 Hz and 44100 Hz, q is 6 and 7 hops are
    // compared. The maximum of 15 stays inside the 16 stored peaks.
    peakHops = q < 3 ? 4 : std::min (q, 14) + 1;
    const int wanted = nearest (sampleRate * (rangeIndex == 0 ? 0.12 : 0.1));
    spectralWindow = std::clamp (wanted, 1024, std::max (history, 1024));
}

void Tracker::setVoices (int newVoices) noexcept { voiceCount = std::clamp (newVoices, 1, 4); }

// Input longer than the ring overwrites its oldest samples. hopCounter only grows here and
// hopStep() does not clear it, so the caller has to restart it for each hop.
void Tracker::push (const float* samples, int count) noexcept
{
    if (! hasBuffers() || count <= 0)
        return;
    for (int i = 0; i < count; ++i)
    {
        ring[(size_t) writePos] = samples[i];
        writePos = (writePos + 1) & ringMask;
    }
    hopCounter += count;
    total += count;
    fill = std::min (fill + count, (int) ring.size());
}

// Masking also wraps negative positions: with writePos 0 and back 0, -1 becomes the last index.
// The offset must stay below the ring size, and samples older than fill read as the zeros left by
// reset().
float Tracker::at (long long back) const noexcept { return ring[(size_t) ((writePos - 1 - back) & ringMask)]; }

float Tracker::levelOf (int count) const noexcept
{
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += (double) at (i) * at (i);
    // The small offset keeps the logarithm finite: pure silence reads as -180 dB.
    return (float) (20.0 * std::log10 (std::sqrt (sum / std::max (1, count)) + 1.0e-9));
}

// Picks the smallest transform that holds size, between 32 and 32768 points. Callers pass powers
// of two, so the transform length equals their F.
const vesktable::Fft& Tracker::plan (int size) const noexcept
{
    int order = 5;
    while ((1 << order) < size && order < maxFftOrder)
        ++order;
    return *plans[(size_t) order];
}

// The index counts samples since reset and may lie before the current hop. Moving lastOnset
// shortens the window of both detectors, which keeps the previous note out of the analysis. heldHz
// stays, so the old pitch remains published until a new one is accepted.
void Tracker::registerOnset (long long index) noexcept
{
    lastOnset = index;
    ++onsets;
    hopsSinceOnset = 0;
    candidateRun = 0;
    onsetHold = true;
    holdHops = 0;
    mismatch = false;
    newOnset = true;
    pending = {};
}

void Tracker::detectOnset() noexcept
{
    float u = 0.0f;
    for (int i = 0; i < hopSize; ++i)
        u = std::max (u, std::abs (at (i)));
    float previous = 0.0f;
    // The earlier peaks are read before this hop's peak is stored; otherwise the hop would be
    // compared with itself and could never exceed the reference.
    for (int j = 1; j <= std::min (peakHops, 16); ++j)
        previous = std::max (previous, hopPeaks[(size_t) ((peakIndex - j + 16) % 16)]);
    const float reference = peakHops < 1 ? 0.0f : 1.5f * previous;
    hopPeaks[(size_t) peakIndex] = u;
    peakIndex = (peakIndex + 1) % 16;
    hopsSinceOnset = std::min (1000, hopsSinceOnset + 1);

    // The hop must be above about -58 dB, 1.5 times louder than the recent peaks, and far enough
    // from the last onset that one attack is not counted twice.
    if (u > 0.0012f && u > reference && hopsSinceOnset >= onsetGapHops)
    {
        int offset = 0;
        // Scans from the oldest sample for the first to reach 30 % of the peak. With total 1100, a
        // hop of 110 and offset 40, the index is 1030 and the onset is set two samples earlier, at
        // 1028.
        for (int i = 0; i < hopSize; ++i)
            if (std::abs (at (hopSize - 1 - i)) >= 0.3f * u)
            {
                offset = i;
                break;
            }
        const long long index = total - hopSize + offset;
        registerOnset (index < 3 ? 0 : index - 2);
        return;
    }

    if (voiceCount == 1 && heldHz > 0.0f)
    {
        // After an onset heldHz may still be the previous note, and checking the new sound against
        // that period would report another onset. The check waits 32 hops, about 80 ms, unless
        // publish() accepts a pitch and lifts the hold sooner.
        if (onsetHold)
        {
            if (++holdHops <= 32)
                return;
            onsetHold = false;
        }
        periodicityCheck();
    }
}

// Finds note changes without a level jump. The hop is compared with the input one held period
// earlier: a steady note nearly cancels, while unrelated sound leaves a large difference.
void Tracker::periodicityCheck() noexcept
{
    const int P = nearest (sampleRate / heldHz);
    if (P < lagMin || P > lagMax || fill < hopSize + P + 2)
        return;
    double A = 0.0, B = 0.0;
    float peak = 0.0f;
    for (int i = 0; i < hopSize; ++i)
    {
        const float x = at (i), d = x - at (i + P);
        A += (double) d * d;
        B += (double) x * x;
        peak = std::max (peak, std::abs (x));
    }
    // Too quiet to judge (below -80 dB), or the difference holds at most half the hop's energy:
    // the note goes on, and an earlier suspicion is dropped.
    if (B / hopSize < 1.0e-8 || A <= 0.5 * B)
    {
        mismatch = false;
        return;
    }
    // Two failing hops in a row are needed. The onset is then dated back to the place found in the
    // first of them.
    if (mismatch)
    {
        registerOnset (candidateOnset < 3 ? 0 : candidateOnset - 2);
        return;
    }
    mismatch = true;
    candidateOnset = total - hopSize;
    for (int i = 0; i < hopSize; ++i)
    {
        const long long back = hopSize - 1 - i;
        if (std::abs (at (back) - at (back + P)) >= 0.3f * peak)
        {
            candidateOnset = total - hopSize + i;
            break;
        }
    }
}

void Tracker::hopStep() noexcept
{
    if (! hasBuffers())
        return;
    ++hopCount;
    detectOnset();
    // The spectral search costs far more than the one-voice detector, so it runs on every second
    // hop.
    if (voiceCount == 1)
        detectOneVoice();
    else if ((hopCount & 1) == 0)
        detectVoices();
}

// The held pitch stays published with confidence 0, so a gap in detection does not end the note.
void Tracker::noDetection (float level) noexcept
{
    estimate.hasRaw = false;
    estimate.rawHz = estimate.rawConfidence = 0.0f;
    estimate.levelDb = level;
    ++missedHops;
    candidateRun = 0;
    estimate.hz = heldHz;
    estimate.voices[0] = { heldHz > 0.0f, heldHz, 0.0f };
    ++estimate.serial;
}

// A forced or a close and very clear reading moves the pitch at once, and one below 0.7 breaks any
// run. Others must agree within 50 cents for 4 hops in a row, or 6 when about an octave from the
// held pitch, since octave slips are the likeliest error. With 220 Hz held, 440 Hz at confidence
// 0.9 takes over on its sixth hop.
void Tracker::publish (bool force, float f, float c, float level) noexcept
{
    estimate.hasRaw = true;
    estimate.rawHz = f;
    estimate.rawConfidence = c;
    estimate.levelDb = level;
    missedHops = 0;
    const bool near = heldHz > 0.0f && std::abs (centsBetween (f, heldHz)) <= 50.0f;
    if (force)
    {
        heldHz = f;
        candidateRun = 0;
        onsetHold = false;
    }
    else if (near && c >= 0.93f)
    {
        heldHz = f;
        candidateRun = 0;
    }
    else if (c < 0.7f)
    {
        candidateRun = 0;
    }
    else
    {
        candidateRun = (candidateRun > 0 && std::abs (centsBetween (f, candidateHz)) <= 50.0f) ? candidateRun + 1 : 1;
        candidateHz = f;
        const bool octaveAway = heldHz > 0.0f && std::abs (std::abs (centsBetween (candidateHz, heldHz)) - 1200.0f) < 80.0f;
        if (candidateRun >= (octaveAway ? 6 : 4))
        {
            heldHz = candidateHz;
            candidateRun = 0;
            onsetHold = false;
        }
    }
    estimate.hz = heldHz;
    estimate.voices[0] = { heldHz > 0.0f, heldHz, c };
    ++estimate.serial;
}

void Tracker::detectOneVoice() noexcept
{
    const long long since = sinceOnset();
    // Two periods of the lowest pitch are enough: half the window is the reference, the other half
    // leaves room for the lag. Just after an onset the window is shorter and grows with each hop.
    const int V = (int) std::min<long long> ({ since, 2LL * rangeLag, (long long) fill });
    if (V < minWindow)
    {
        noDetection (levelOf (std::min ({ std::max (V, 1), levelWindow, fill })));
        return;
    }

    double mean = 0.0;
    for (int i = 0; i < V; ++i)
        mean += at (V - 1 - i);
    mean /= V;
    // Running sums: energy[b] - energy[a] is the energy of frame samples a to b - 1, so the energy
    // of any shifted segment costs one subtraction.
    energy[0] = 0.0f;
    double running = 0.0;
    for (int i = 0; i < V; ++i)
    {
        frame[(size_t) i] = (float) (at (V - 1 - i) - mean);
        running += (double) frame[(size_t) i] * frame[(size_t) i];
        energy[(size_t) i + 1] = (float) running;
    }
    const int levelCount = std::min (V, levelWindow);
    const double tail = running - energy[(size_t) (V - levelCount)];
    const float level = (float) (20.0 * std::log10 (std::sqrt (std::max (0.0, tail) / levelCount) + 1.0e-9));
    if (level < -80.0f)
        return noDetection (level);

    const int half = V / 2;
    const int L = std::min (V - half, rangeLag);
    if (L < (lagMin < 3 ? 4 : lagMin + 2))
        return noDetection (level);
    const double P0 = energy[(size_t) half];
    if (P0 <= 1.0e-20)
        return noDetection (level);
    const double rest = energy[(size_t) V] - P0;
    // In a full window, halves differing in energy by more than 12.5 times mean the sound is
    // starting or dying away, where the difference function misleads. After an onset this is
    // tolerated.
    if (since >= 2LL * rangeLag && (0.08 * P0 > rest || P0 < 0.08 * rest))
        return noDetection (level);

    // Cross-correlation of the first half with the whole window, both in one complex transform.
    int F = 64;
    // No padding beyond V is needed: half + tau never exceeds V, so the lags read below do not
    // wrap around.
    while (F < V)
        F *= 2;
    for (int i = 0; i < F; ++i)
        work[(size_t) i] = Complex (i < half ? frame[(size_t) i] : 0.0f, i < V ? frame[(size_t) i] : 0.0f);
    const auto& fft = plan (F);
    fft.forward (work.data(), spectrum.data());
    for (int k = 0; k < F; ++k)
    {
        // The two real signals are separated by the conjugate symmetry of their spectra; the
        // modulo pairs bin 0 with itself.
        const Complex X = spectrum[(size_t) k], Xc = std::conj (spectrum[(size_t) ((F - k) % F)]);
        const Complex A = 0.5f * (X + Xc), B = (X - Xc) / Complex (0.0f, 2.0f);
        work[(size_t) k] = std::conj (A) * B;
    }
    fft.inverse (work.data(), spectrum.data());

    double cumulative = 0.0;
    dPrime[0] = 1.0f;
    for (int tau = 1; tau <= L; ++tau)
    {
        // Squared difference between the first half and the same length tau later: both energies
        // minus twice their correlation. Rounding can push it slightly below zero, hence the
        // clamp. The correlation is used unscaled, so the inverse transform must include the 1/F
        // factor.
        const double d = std::max (0.0, P0 + (energy[(size_t) (half + tau)] - energy[(size_t) tau])
                                            - 2.0 * spectrum[(size_t) tau].real());
        cumulative += d;
        // Dividing by the mean of all differences so far keeps short lags near 1, so the trivial
        // match near lag 0 is not taken for a period.
        dPrime[(size_t) tau] = cumulative <= 1.0e-30 ? 1.0f : (float) (d * tau / cumulative);
    }
    dPrime[(size_t) L + 1] = 1.0f;

    int chosen = -1, dips = 0;
    float lowest = 1.0f;
    std::array<int, 48> dipAt {};
    for (int tau = std::max (lagMin, 2); tau <= L - 1 && dips < 48; ++tau)
    {
        const float v = dPrime[(size_t) tau];
        if (v < 0.5f && v < dPrime[(size_t) tau - 1] && v <= dPrime[(size_t) tau + 1])
        {
            dipAt[(size_t) dips++] = tau;
            lowest = std::min (lowest, v);
        }
    }
    // Multiples of the period dip about as low as the period itself, so the shortest lag close to
    // the lowest dip wins. With 0.05 at lag 100 and 0.02 at lag 200, the limit is 0.10 and lag 100
    // is taken: 441 Hz, not 220.5.
    for (int i = 0; i < dips && chosen < 0; ++i)
        if (dPrime[(size_t) dipAt[(size_t) i]] <= lowest + 0.08f)
            chosen = dipAt[(size_t) i];
    if (chosen < 0)
        return noDetection (level);

    const double a = dPrime[(size_t) chosen - 1], b = dPrime[(size_t) chosen], c = dPrime[(size_t) chosen + 1];
    const double den = a - 2.0 * b + c;
    // A parabola through three points gives the dip between samples. For 0.2, 0.1, 0.3 at lag 100,
    // delta is -0.167, the period 99.83 and the confidence about 0.904.
    const double delta = den > 1.0e-9 ? std::clamp (0.5 * (a - c) / den, -1.0, 1.0) : 0.0;
    const float confidence = (float) std::clamp (1.0 - (b - 0.25 * (a - c) * delta), 0.0, 1.0);
    const double period = chosen + delta;
    // Soon after an onset, a very clear reading over at least 2.5 periods skips the hysteresis, so
    // new notes respond quickly.
    const bool force = since <= 4LL * rangeLag && confidence >= 0.95f && V >= 2.5 * period;
    publish (force, (float) (sampleRate / period), confidence, level);
}

// Reads the cleaned spectrum y, not mag, so harmonics already damped count less. The band is 1.2 %
// of the frequency but at least one bin either way. Above kmax it falls back to the last bin.
float Tracker::bandPeak (double hz, double bw, int kmax) const noexcept
{
    const double centre = hz / bw, t = std::max (1.0, 0.012 * centre);
    const int lo = std::max (1, (int) std::ceil (centre - t)), hi = std::min (kmax, (int) std::floor (centre + t));
    if (lo > hi)
        return y[(size_t) std::clamp (nearest (centre), 1, kmax)];
    float m = 0.0f;
    for (int k = lo; k <= hi; ++k)
        m = std::max (m, y[(size_t) k]);
    return m;
}

float Tracker::salience (double hz, double bw, int kmax) const noexcept
{
    const int harmonics = std::min (12, (int) (5880.0 / hz));
    float s = 0.0f;
    // Falling weights favour the true pitch over the octave below, which would meet the same peaks
    // at doubled harmonic numbers and so at 0.66 of the weight.
    for (int h = 1; h <= harmonics; ++h)
        s += std::pow ((float) h, -0.6f) * bandPeak (h * hz, bw, kmax);
    return s;
}

void Tracker::detectVoices() noexcept
{
    const double sr = sampleRate;
    const int V = (int) std::min<long long> ({ sinceOnset(), (long long) spectralWindow, (long long) fill });
    const float level = levelOf (std::min ({ std::max (V, 1), levelWindow, fill }));
    estimate.levelDb = level;
    // Too little input since the onset: the voices and serial stay as they were, and no misses are
    // counted.
    if (V < minSpectralWindow)
        return;
    if (level < -80.0f)
    {
        estimate.hasRaw = false;
        estimate.rawHz = estimate.rawConfidence = 0.0f;
        ++estimate.serial;
        return;
    }

    int F = 4096;
    while (F < std::min (2 * V, 1 << maxFftOrder))
        F *= 2;
    // The Hann window covers the N real samples; the rest of the transform is zero padding, which
    // gives finer bins but no better separation of close notes.
    const int N = std::min (F, V);
    double mean = 0.0;
    for (int i = 0; i < N; ++i)
        mean += at (N - 1 - i);
    mean /= N;
    for (int i = 0; i < F; ++i)
    {
        const float w = i < N ? (float) (0.5 - 0.5 * std::cos (2.0 * pi * i / (N - 1))) : 0.0f;
        work[(size_t) i] = Complex (i < N ? (float) (at (N - 1 - i) - mean) * w : 0.0f, 0.0f);
    }
    plan (F).forward (work.data(), spectrum.data());

    const double bw = sr / F;
    // A pitch needs at least 3.5 periods in the window. With N = 441 at 44100 Hz the search starts
    // at 350 Hz, and it reaches lower as the window grows.
    const double fmin = std::max (3.5 * sr / N, (double) floorHz);
    const int kmin = std::max (2, (int) (0.8 * fmin / bw));
    const int kmax = std::min ((int) (6000.0 / bw), F / 2 - 2);
    if (kmin + 8 >= kmax)
        return;
    float p = 0.0f;
    for (int k = 1; k <= kmax; ++k)
    {
        mag[(size_t) k] = std::abs (spectrum[(size_t) k]);
        if (k >= kmin)
            p = std::max (p, std::sqrt (mag[(size_t) k]));
    }
    if (p <= 1.0e-6f)
        return;
    double ySum = 0.0;
    for (int k = 1; k <= kmax; ++k)
    {
        // The square root lets weak harmonics count beside strong ones, and subtracting 6 % of the
        // peak removes the low floor between them.
        y[(size_t) k] = std::max (0.0f, std::sqrt (mag[(size_t) k]) - 0.06f * p);
        if (k >= kmin)
            ySum += y[(size_t) k];
    }
    const double yMean = ySum / (kmax - kmin + 1) + 1.0e-9;

    const double fmax = std::min (0.4 * sr, 1500.0);
    int points = 0;
    for (double f = fmin; f <= fmax && points < (int) grid.size(); f *= gridStep)
        grid[(size_t) points++] = (float) f;
    if (points < 2)
        return;

    struct Candidate { float hz, confidence; };
    std::array<Candidate, 4> found {};
    int foundCount = 0;
    float firstSalience = 0.0f;
    for (int v = 0; v < voiceCount; ++v)
    {
        int best = -1;
        for (int i = 0; i < points; ++i)
        {
            // Computed anew for each voice, because the damping at the end of the loop has changed
            // y.
            grid2[(size_t) i] = salience (grid[(size_t) i], bw, kmax);
            if (best < 0 || grid2[(size_t) i] > grid2[(size_t) best])
                best = i;
        }
        if (best < 0 || grid2[(size_t) best] <= 0.0f)
            break;
        const float bestSalience = grid2[(size_t) best];
        double f = grid[(size_t) best];
        if (best > 0 && best < points - 1)
        {
            const double s0 = grid2[(size_t) best - 1], s1 = grid2[(size_t) best], s2 = grid2[(size_t) best + 1];
            const double curve = s0 - 2.0 * s1 + s2;
            if (curve < -1.0e-12)
                f *= std::pow (gridStep, std::clamp (0.5 * (s0 - s2) / curve, -0.5, 0.5));
        }

        // Corrects picks that are too low: if the fundamental is weak but its second harmonic
        // strong, the pitch moves up an octave, at most twice. For a 200 Hz note found as 100 Hz,
        // band 100 is empty and band 200 full, so f becomes 200.
        for (int pass = 0; pass < 2; ++pass)
        {
            float n2 = 0.0f;
            for (int h = 2; h <= 6 && h * f <= 5700.0; ++h)
                n2 = std::max (n2, bandPeak (h * f, bw, kmax));
            if (bandPeak (f, bw, kmax) >= 0.25f * n2 || 2.0 * f > fmax || bandPeak (2.0 * f, bw, kmax) < 0.5f * n2)
                break;
            f *= 2.0;
        }

        // Refine from the harmonics' own peaks.
        const double tol = std::max (2.0 * bw, 0.035 * f);
        double sumW = 0.0, sumF = 0.0, maxW = 0.0;
        std::array<double, 8> fh {}, wh {};
        for (int h = 1; h <= 8 && h * f <= 5700.0; ++h)
        {
            const int lo = std::max (2, nearest ((h * f - tol) / bw)), hi = std::min (kmax - 1, nearest ((h * f + tol) / bw));
            int k = -1;
            for (int j = lo; j <= hi; ++j)
                if (k < 0 || mag[(size_t) j] > mag[(size_t) k])
                    k = j;
            // The strongest bin must be a true local peak; at the edge of the range it belongs to
            // a neighbour's slope. The limits of lo and hi keep k - 1 and k + 1 inside the filled
            // bins.
            if (k < 0 || mag[(size_t) k] < mag[(size_t) k - 1] || mag[(size_t) k] < mag[(size_t) k + 1])
                continue;
            const double l0 = std::log (mag[(size_t) k - 1] + 1.0e-12), l1 = std::log (mag[(size_t) k] + 1.0e-12),
                         l2 = std::log (mag[(size_t) k + 1] + 1.0e-12);
            const double curve = l0 - 2.0 * l1 + l2;
            const double off = curve < -1.0e-9 ? std::clamp (0.5 * (l0 - l2) / curve, -0.5, 0.5) : 0.0;
            // Each harmonic gives its own estimate of the fundamental, and dividing by h also
            // divides its bin error.
            fh[(size_t) h - 1] = (k + off) * bw / h;
            wh[(size_t) h - 1] = mag[(size_t) k];
            maxW = std::max (maxW, wh[(size_t) h - 1]);
        }
        for (size_t h = 0; h < 8; ++h)
            if (wh[h] > 0.0 && wh[h] >= 0.25 * maxW)
            {
                sumW += wh[h];
                sumF += wh[h] * fh[h];
            }
        // A refined value more than 60 cents away probably followed another note's peaks, so the
        // grid result stays.
        if (sumW > 0.0 && std::abs (1200.0 * std::log2 (sumF / sumW / f)) <= 60.0)
            f = sumF / sumW;

        float strongest = 0.0f;
        for (int h = 1; h <= 8 && h * f <= 5700.0; ++h)
            strongest = std::max (strongest, bandPeak (h * f, bw, kmax));
        // A peak 3 times the mean gives 0, 6 times gives 0.5 and 9 times gives 1.
        const float confidence = (float) std::clamp ((strongest / yMean - 3.0) / 6.0, 0.0, 1.0);
        if (v == 0)
            firstSalience = bestSalience;
        if (confidence < 0.3f || (v >= 1 && bestSalience < 0.25f * firstSalience))
            break;
        found[(size_t) foundCount++] = { (float) f, confidence };

        const double spread = 2.6 * sr / N, core = 1.6 * sr / N;
        // Damps the harmonics of the voice just found instead of erasing them, so a partial shared
        // with another note can still support it.
        for (int h = 1; h <= 16 && h * f <= 6000.0; ++h)
        {
            const int lo = std::max (1, (int) std::floor ((h * f - spread) / bw));
            const int hi = std::min ((int) std::ceil ((h * f + spread) / bw), kmax);
            for (int k = lo; k <= hi; ++k)
                y[(size_t) k] *= std::abs (k * bw - h * f) <= core ? 0.15f : 0.5f;
        }
    }

    // Match candidates to the running voices, nearest pairs first.
    std::array<bool, 4> candidateUsed {}, voiceMatched {};
    // Takes the closest free pair within 80 cents each time, so a voice keeps its slot when the
    // candidates change order. Each pass uses up one voice, so the loop ends.
    for (;;)
    {
        int bv = -1, bc = -1;
        float bestCents = 80.0f;
        for (int v = 0; v < 4; ++v)
            for (int c = 0; c < foundCount; ++c)
                if (voices[(size_t) v].active && ! voiceMatched[(size_t) v] && ! candidateUsed[(size_t) c])
                {
                    const float cents = std::abs (centsBetween (found[(size_t) c].hz, voices[(size_t) v].hz));
                    if (cents < bestCents)
                    {
                        bestCents = cents;
                        bv = v;
                        bc = c;
                    }
                }
        if (bv < 0)
            break;
        voices[(size_t) bv].hz = found[(size_t) bc].hz;
        voices[(size_t) bv].confidence = found[(size_t) bc].confidence;
        voices[(size_t) bv].misses = 0;
        voiceMatched[(size_t) bv] = candidateUsed[(size_t) bc] = true;
    }
    for (int v = 0; v < 4; ++v)
        if (voices[(size_t) v].active && ! voiceMatched[(size_t) v])
            ++voices[(size_t) v].misses;

    for (auto& slot : pending)
        slot.seen = false;
    for (int c = 0; c < foundCount; ++c)
    {
        if (candidateUsed[(size_t) c])
            continue;
        const auto& cand = found[(size_t) c];
        Pending* slot = nullptr;
        for (auto& s : pending)
            if (s.hits > 0 && std::abs (centsBetween (cand.hz, s.hz)) <= 60.0f)
            {
                slot = &s;
                break;
            }
        if (slot == nullptr)
            for (auto& s : pending)
                if (s.hits == 0)
                {
                    slot = &s;
                    break;
                }
        if (slot == nullptr)
            continue;
        ++slot->hits;
        slot->hz = cand.hz;
        slot->confidence = cand.confidence;
        slot->seen = true;
        // A new note normally needs three analyses to become a voice. Soon after an onset, one is
        // enough if the confidence is at least 0.6 and the window holds four periods.
        const bool quick = sinceOnset() <= 2LL * spectralWindow && cand.confidence >= 0.6f && N >= 4.0 * sr / cand.hz;
        if (slot->hits < (quick ? 1 : 3))
            continue;
        Voice* target = nullptr;
        for (auto& v : voices)
            if (! v.active)
            {
                target = &v;
                break;
            }
        if (target == nullptr)
            for (int v = 0; v < 4; ++v)
                if (! voiceMatched[(size_t) v] && voices[(size_t) v].misses >= 1
                    && (target == nullptr || voices[(size_t) v].misses > target->misses))
                    target = &voices[(size_t) v];
        if (target != nullptr)
            *target = { true, slot->hz, slot->confidence, 0 };
        *slot = Pending {};
    }
    // A waiting note missed by one analysis starts counting from zero again.
    for (auto& slot : pending)
        if (! slot.seen)
            slot = Pending {};

    if (newOnset)
    {
        // Notes under this limit cannot be seen in a short window, so their absence proves
        // nothing. With N = 441 at 44100 Hz it is 385 Hz: an unmatched 200 Hz voice is not ended
        // here, though its misses still count.
        const double lowest = 1.1 * std::max (3.5 * sr / N, (double) floorHz);
        for (int v = 0; v < 4; ++v)
            if (voices[(size_t) v].active && ! voiceMatched[(size_t) v] && voices[(size_t) v].hz >= lowest)
                voices[(size_t) v].active = false;
        newOnset = false;
    }
    for (int v = 0; v < 4; ++v)
    {
        auto& voice = voices[(size_t) v];
        // A voice keeps sounding through seven missed analyses and ends on the eighth.
        if (voice.misses > 7)
            voice.active = false;
        if (v >= voiceCount)
            voice = Voice {};
        estimate.voices[(size_t) v] = { voice.active, voice.active ? voice.hz : 0.0f, voice.active ? voice.confidence : 0.0f };
    }

    // The single-pitch fields follow the first active slot, not the loudest or lowest voice. With
    // none active they drop to 0, whereas one-voice mode keeps its held pitch.
    estimate.hasRaw = false;
    estimate.hz = estimate.rawHz = estimate.rawConfidence = 0.0f;
    for (const auto& voice : voices)
        if (voice.active)
        {
            estimate.hz = estimate.rawHz = voice.hz;
            estimate.rawConfidence = voice.confidence;
            estimate.hasRaw = true;
            break;
        }
    ++estimate.serial;
}
} // namespace veskpitch
