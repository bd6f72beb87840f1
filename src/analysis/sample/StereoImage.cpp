/*
 * Measures how the two channels of a note differ and stores the result in `info`. `analyseStereo`
 * sums channel, mid and side energy over one region, derives balance and pan, and for a pitched
 * note may hand each engine its own channel's cycle. A low left/right correlation is next inverted
 * into a unison width when a unison was found. Only when neither of these claimed the stereo does
 * the leftover side energy become an image width, so the order of the steps matters.
 */
#include "analysis/sample/StereoImage.h"

#include "analysis/cycle/CycleBuilder.h"
#include "analysis/sample/EngineNoise.h"

#include <algorithm>
#include <cmath>

namespace VeskSampleImport
{
namespace
{

// Sums of squares over the region, not means; `length` is at least 1, so callers can divide by it.
struct Region
{
    size_t start = 0;
    size_t length = 1;
    double ll = 0.0, rr = 0.0, side = 0.0, mid = 0.0;
};

/** The held part of the note (or a stretch around the analysis centre for a
    short one) and its channel energies. */
Region measureRegion (const AnalysisContext& c)
{
    const auto size = (long long) std::min (c.left.size(), c.right.size());
    const int d = c.activeEnd - c.activeStart;
    long long start = 0, n = 0;
    // From 44 frames on, ten are dropped at the start and ten at the end, which leaves at least 24
    // hops; a shorter note gets 16384 samples around the analysis centre.
    if (d < 44)
    {
        n = 16384;
        start = (long long) c.analysisCentreSample - 8192;
    }
    else
    {
        n = (long long) (d - 20) * c.hop;
        start = (long long) (c.activeStart + 10) * c.hop + c.frameSize / 2;
    }
    // `start` is clamped first because the room left for `n` depends on it.
    start = std::clamp (start, 0LL, std::max (size - 1, 0LL));
    n = std::clamp (n, 1LL, std::max (size - start, 1LL));

    Region r;
    r.start = (size_t) start;
    r.length = (size_t) n;
    for (size_t i = r.start; i < r.start + r.length && i < (size_t) size; ++i)
    {
        const double l = c.left[i], q = c.right[i];
        r.ll += l * l;
        r.rr += q * q;
        // Side and mid are half the difference and half the sum, so together they hold half of `ll
        // + rr`: 1 and 0 give 0.25 each.
        r.side += 0.25 * (l - q) * (l - q);
        r.mid += 0.25 * (l + q) * (l + q);
    }
    return r;
}

struct ChannelCycle
{
    std::vector<float> cycle = std::vector<float> (AnalysisContext::cycleSize, 0.0f);
    CycleMeasure measure;
    int harmonics = 256;
};

// Both channels are built at the same centre and fundamental, so harmonic h of one can be compared
// with harmonic h of the other.
ChannelCycle buildChannelCycle (const AnalysisContext& c, const std::vector<float>& channel, const Info& info)
{
    ChannelCycle out;
    float unusedNhr = 0.0f;
    buildCycle (channel, c.analysisCentreSample, c.sampleRate, info.fundamentalHz, out.cycle.data(), c.binResponse(),
                c.analysisWindow, &out.harmonics, &unusedNhr, &out.measure,
                c.stiffness (info.inharmonic, info.inharmonicityB), partialSwing (info));
    return out;
}

/** Gives engine A the left cycle and engine B the right one when their
    harmonic levels differ clearly enough (weighted spread of 5.5 dB or more). */
void comparePerChannelCycles (AnalysisContext& c, Info& info)
{
    auto left = buildChannelCycle (c, c.left, info);
    auto right = buildChannelCycle (c, c.right, info);

    const int k = std::clamp (std::min (left.harmonics, right.harmonics), 1, 64);
    // One shared peak for both channels: it cancels in the dB ratio and only sets which harmonics
    // are too weak to count.
    double mx = 1.0e-12;
    for (int h = 1; h <= k; ++h)
        mx = std::max ({ mx, left.measure.harmonicMag[(size_t) h], right.measure.harmonicMag[(size_t) h] });

    double sw = 0, swy = 0, swx = 0, swxx = 0;
    struct Value { double x, y, w; };
    std::vector<Value> values;
    for (int h = 1; h <= k; ++h)
    {
        const double l = left.measure.harmonicMag[(size_t) h] / mx;
        const double q = right.measure.harmonicMag[(size_t) h] / mx;
        if (l < 0.003 || q < 0.003)
            continue;
        // Octaves above the fundamental, left over right in dB, and a weight that is high only
        // when both are strong: 1 against 0.25 gives 12 dB at weight 0.5.
        values.push_back ({ std::log2 ((double) h), 20.0 * std::log10 (l / q), std::sqrt (l * q) });
    }
    double spread = 0.0, slope = 0.0;
    if (values.size() >= 4)
    {
        for (const auto& v : values)
        {
            sw += v.w;
            swy += v.w * v.y;
        }
        // Taking out the mean removes plain balance: a right channel at half level throughout
        // reads 6 dB at each harmonic and a spread of 0.
        const double mean = swy / sw;
        double swd = 0, swxd = 0;
        for (const auto& v : values)
        {
            swd += v.w * (v.y - mean) * (v.y - mean);
            swx += v.w * v.x;
            swxx += v.w * v.x * v.x;
            swxd += v.w * v.x * (v.y - mean);
        }
        spread = std::sqrt (swd / sw);
        const double den = sw * swxx - swx * swx;
        // Weighted least-squares slope in dB per octave; the levels are already centred, so the
        // usual second term is zero.
        slope = std::abs (den) > 1.0e-9 ? sw * swxd / den : 0.0;
    }
    // Stored before the test below, so the readings remain even when the engines are not split.
    info.lrSpreadDb = (float) spread;
    info.lrSlopeDb = (float) slope;
    if (values.size() < 6 || spread < 5.5)
        return;

    info.stereoEngines = true;
    c.cycleA = left.cycle;
    c.cycleB = right.cycle;
    const auto a = engineNoise (left.measure, c.sampleRate, movesPartials (info), c.stackedSound, info.pitched);
    const auto b = engineNoise (right.measure, c.sampleRate, movesPartials (info), c.stackedSound, info.pitched);
    storeEngineNoise (a, left.harmonics, left.measure.bandHarmonics, false, info);
    info.noiseLowpassHz = 0.0f; // the levels were read without the filter
    storeEngineNoise (b, right.harmonics, right.measure.bandHarmonics, true, info);
    info.upperNoiseUsed = a.upperNoiseUsed || b.upperNoiseUsed;
    info.noiseToneValid = ! c.stackedSound
                          && ((left.measure.noiseToneValid && a.noise >= 0.04f)
                              || (right.measure.noiseToneValid && b.noise >= 0.04f));
    info.positionSpread = 1.0f;
    info.position = 0.5f;
}
} // namespace

double unisonCorrelation (double width, int voices) noexcept
{
    double sum = 0.0;
    for (int k = 0; k < voices; ++k)
    {
        const double pan = 2.0 * k / (voices - 1) - 1.0;
        sum += std::cos (0.5 * juce::MathConstants<double>::pi * width * pan);
    }
    return sum / voices;
}

// Bisection works because the correlation only falls as the width grows; a correlation of 1 or
// more ends at practically 0.
double unisonWidthForCorrelation (double correlation, int voices) noexcept
{
    if (unisonCorrelation (1.0, voices) >= correlation)
        return 1.0;
    double lo = 0.0, hi = 1.0;
    for (int round = 0; round < 40; ++round)
    {
        const double mid = 0.5 * (lo + hi);
        (unisonCorrelation (mid, voices) > correlation ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

void analyseStereo (AnalysisContext& c, Info& info)
{
    if (! info.stereoSource || c.left.empty() || c.right.empty())
        return;

    const auto region = measureRegion (c);
    const double n = (double) region.length;
    const double r = (std::sqrt (region.rr / n) + 1.0e-9) / (std::sqrt (region.ll / n) + 1.0e-9);
    info.rightLeftDb = (float) (20.0 * std::log10 (r));
    info.sideMidDb = (float) (10.0 * std::log10 ((region.side + 1.0e-18) / (region.mid + 1.0e-18)));

    if (info.pitched && std::abs (info.rightLeftDb) <= 40.0f && region.ll > 1.0e-9 && region.rr > 1.0e-9)
        comparePerChannelCycles (c, info);

    // Equal levels give 0.5 and a silent right channel about 0; a difference below roughly 0.27 dB
    // snaps to the centre.
    const double p = std::atan (r) / (0.5 * juce::MathConstants<double>::pi);
    info.pan = std::abs (p - 0.5) < 0.01 ? 0.5f : (float) std::clamp (p, 0.0, 1.0);

    // The correlation of the held part; turned into a width for a unison sound.
    bool measured = false;
    double correlation = 1.0;
    const size_t length = c.left.size();
    const size_t m = std::min (region.length, length);
    if (c.right.size() == length && m >= 8192)
    {
        const size_t lc = std::min<size_t> (m, 131072);
        const size_t start = std::min (length - lc, region.start);
        double lr = 0, ll = 0, rr = 0;
        for (size_t i = start; i < start + lc; ++i)
        {
            lr += (double) c.left[i] * c.right[i];
            ll += (double) c.left[i] * c.left[i];
            rr += (double) c.right[i] * c.right[i];
        }
        if (ll >= 1.0e-9 && rr >= 1.0e-9)
        {
            measured = true;
            correlation = lr / std::sqrt (ll * rr);
            if (correlation < 0.9)
            {
                const int voices = info.unisonFound ? std::clamp (info.unisonVoices, 2, 16) : 5;
                const double width = unisonWidthForCorrelation (correlation, voices);
                if (info.unisonFound && ! info.stereoEngines)
                {
                    info.widthFound = true;
                    info.width = (float) std::clamp (width, 0.0, 1.0);
                }
            }
        }
    }

    // Separate cycles or a unison width already account for the stereo, so the image fields below
    // keep their values.
    if (info.stereoEngines || info.widthFound)
        return;
    // The side share that balance alone causes. With left 1 and right 0.5, g is 1/3, mid 0.5625
    // and side 0.0625, so `d` is 0: a merely panned sound gets no width.
    const double g = (1.0 - r) / (1.0 + r);
    const double d = region.side - g * g * region.mid;
    info.sideDecorrelated = (float) std::clamp (d / (region.mid + region.side + 1.0e-18), 0.0, 1.0);
    info.sideOverMid = (float) std::clamp (std::max (d, 0.0) / (region.mid + 1.0e-18), 0.0, 4.0);
    info.lrCorrelation = measured ? (float) correlation : 1.0f;
    // The width starts at 0.93 x 0.2 = 0.186 at this threshold and reaches its cap of 1 at a ratio
    // near 1.16.
    if (info.sideOverMid >= 0.04f)
        info.imageWidth = std::min (0.93f * std::sqrt (info.sideOverMid), 1.0f);
}
} // namespace VeskSampleImport
