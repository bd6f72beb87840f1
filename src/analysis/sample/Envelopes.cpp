/*
 * Turns a mono signal into per-frame envelopes (level, centroid, band levels, brightness) and
 * finds where its sound begins. analyzeEnvelopes sets the frame size, hop and sample rate first,
 * since layBands, the BandBins table and the frame loop all read them from the shared Envelopes.
 * The signal is high-passed once, then cut into overlapping frames, and every frame passes through
 * one transform whose spectrum feeds both the centroid and the bands. The active range comes last
 * because its threshold needs the loudest frame. findOnset stands apart and measures the signal as
 * given, in its own windows.
 */
#include "analysis/sample/Envelopes.h"

#include "engine/wavetable/Fft.h"

#include <algorithm>
#include <cmath>

namespace VeskSampleImport
{
namespace
{

/** The transforms of the three sample-rate classes, made together on first use. */
const vesktable::Fft& envelopeFft (int rateClass)
{
    struct Transforms
    {
        vesktable::Fft order11 { 11 }, order12 { 12 }, order13 { 13 };
    };
    static const Transforms transforms;
    // The order has to match fftSize, 2048 times the class: 2^11, 2^12 and 2^13 points for classes
    // 1, 2 and 4.
    return rateClass == 1 ? transforms.order11 : rateClass == 2 ? transforms.order12 : transforms.order13;
}

void layBands (Envelopes& env)
{
    std::vector<double> edges;
    const double top = 0.4 * env.sampleRate;
    for (int j = 0;; ++j)
    {
        const double edge = 90.0 * std::pow (2.0, j / 3.0);
        // The first edge is kept even when it lies above the top, so bandCount cannot fall below
        // 0. At 48 kHz the top is 19200 Hz: the edge for j = 23 (about 18287 Hz) still fits and
        // the next does not, which gives 24 edges and 23 bands.
        if (j > 0 && edge > top)
            break;
        edges.push_back (edge);
    }
    env.bandCount = (int) edges.size() - 1;
    for (int b = 0; b < env.bandCount; ++b)
        env.bandCenterHz.push_back (std::sqrt ((float) edges[(size_t) b] * (float) edges[(size_t) b + 1]));
}

std::vector<float> highPass15Hz (const std::vector<float>& x, double sampleRate)
{
    // The constant is 2 pi times 15 Hz. Feeding the filter differences of the input removes a
    // steady offset, which would otherwise count towards every frame's level.
    const float c = std::exp (-94.2477798461914f / (float) sampleRate);
    std::vector<float> y (x.size());
    float previousIn = 0.0f, previousOut = 0.0f;
    for (size_t i = 0; i < x.size(); ++i)
    {
        previousOut = c * (previousOut + x[i] - previousIn);
        previousIn = x[i];
        y[i] = previousOut;
    }
    return y;
}

double binPowerOrHuge (const vesktable::Complex& bin) noexcept
{
    const double re = bin.real(), im = bin.imag();
    // An infinite part wins even when the other part is NaN, where the plain sum of squares would
    // give NaN.
    if (std::isinf (re) || std::isinf (im))
        return HUGE_VAL;
    return re * re + im * im;
}

void measureBands (const std::vector<vesktable::Complex>& spectrum, const BandBins& bins, Envelopes& env)
{
    const size_t first = env.bandDb.size();
    const auto powerDb = [&spectrum] (const std::vector<BandBins::Bin>& band) {
        double sum = 0.0;
        for (const auto& bin : band)
            sum += bin.weight * binPowerOrHuge (spectrum[(size_t) bin.k]);
        // The small term keeps the logarithm finite: an empty or silent band reads -120 dB.
        return (float) (10.0 * std::log10 (sum + 1.0e-12));
    };
    for (int b = 0; b < env.bandCount; ++b)
        env.bandDb.push_back (powerDb (bins.bands[(size_t) b]));
    env.belowBandsDb.push_back (powerDb (bins.below));
    // The pointer is taken after the pushes, which may have moved the storage; `first` is an index
    // and stays valid.
    env.brightHz.push_back (bandBrightness (env.bandDb.data() + first, env.bandCenterHz));
}

float centroid (const std::vector<vesktable::Complex>& spectrum, double sampleRate, int n)
{
    double magnitudeSum = 0.0, weighted = 0.0;
    for (int k = 1; k < n / 2; ++k)
    {
        const double re = spectrum[(size_t) k].real(), im = spectrum[(size_t) k].imag();
        const double m = std::sqrt (re * re + im * im);
        magnitudeSum += m;
        weighted += m * k * sampleRate / n;
    }
    return magnitudeSum > 1.0e-9 ? (float) (weighted / magnitudeSum) : 0.0f;
}

double meanSquare (const std::vector<float>& x, size_t start, size_t length)
{
    // The caller keeps start + length within the signal and length above 0.
    double sum = 0.0;
    for (size_t i = start; i < start + length; ++i)
        sum += (double) x[i] * x[i];
    return sum / (double) length;
}
} // namespace

BandBins::BandBins (const Envelopes& env)
{
    const int n = env.fftSize;
    const double width = env.sampleRate / n;
    const auto binsBetween = [n, width] (double lo, double hi) {
        std::vector<Bin> band;
        const int kLo = std::max (1, (int) std::floor (lo / width - 0.5));
        const int kHi = std::min ((int) std::ceil (hi / width + 0.5), n / 2 - 1);
        for (int k = kLo; k <= kHi; ++k)
        {
            // Bins that straddle an edge are split between the neighbouring bands, so low bands
            // narrower than a bin still get power. At 48 kHz (bins 23.44 Hz wide) the band from 90
            // to 113.4 Hz takes 0.66 of bin 4 and 0.34 of bin 5; bins 3 and 6 are tried too but
            // have no overlap.
            const double overlap = std::min ((k + 0.5) * width, hi) - std::max ((k - 0.5) * width, lo);
            if (overlap > 0.0)
                band.push_back ({ k, overlap / width });
        }
        return band;
    };
    // These edges repeat the formula in layBands and must change together with it, or the levels
    // would no longer belong to bandCenterHz.
    for (int b = 0; b < env.bandCount; ++b)
        bands.push_back (binsBetween (90.0 * std::pow (2.0, b / 3.0), 90.0 * std::pow (2.0, (b + 1) / 3.0)));
    below = binsBetween (20.0, 90.0);
}

float bandBrightness (const float* bandDb, const std::vector<float>& bandCenterHz)
{
    const int count = (int) bandCenterHz.size();
    if (count == 0)
        return 0.0f;
    const float highest = *std::max_element (bandDb, bandDb + count);
    // Without this, a silent frame with -120 dB in all bands would weigh them alike and report a
    // middling frequency.
    if (highest < -100.0f)
        return 0.0f;
    const float threshold = highest - 45.0f;
    double weightSum = 0.0, logSum = 0.0;
    for (int b = 0; b < count; ++b)
        if (bandDb[b] > threshold)
        {
            weightSum += bandDb[b] - threshold;
            // Averaging logarithms makes the mean geometric: bands at 100 Hz and 800 Hz with
            // levels of -10 and -25 dB weigh 45 and 30, giving about 230 Hz.
            logSum += (bandDb[b] - threshold) * std::log ((double) bandCenterHz[(size_t) b]);
        }
    return weightSum > 0.0 ? (float) std::exp (logSum / weightSum) : 0.0f;
}

// Scaling the frame with the rate keeps its length in time and its bin width alike: 2048 samples
// at 48 kHz and 4096 at 96 kHz both last about 43 ms.
int sampleRateClass (double sampleRate) noexcept
{
    return sampleRate <= 56000.0 ? 1 : sampleRate <= 110000.0 ? 2 : 4;
}

Envelopes analyzeEnvelopes (const std::vector<float>& mono, double sampleRate)
{
    Envelopes env;
    const int rateClass = sampleRateClass (sampleRate);
    env.fftSize = 2048 * rateClass;
    env.hop = 512 * rateClass;
    env.sampleRate = sampleRate;
    layBands (env);

    const int n = env.fftSize;
    const auto& fft = envelopeFft (rateClass);
    const auto y = highPass15Hz (mono, sampleRate);

    std::vector<float> window ((size_t) n);
    for (int m = 0; m < n; ++m)
        window[(size_t) m] = 0.5f - 0.5f * std::cos ((float) (2.0 * juce::MathConstants<double>::pi * m / (n - 1)));

    const BandBins bins (env);
    std::vector<vesktable::Complex> frame ((size_t) n), spectrum ((size_t) n);
    float loudest = 1.0e-9f;
    for (size_t start = 0; start + (size_t) n <= y.size(); start += (size_t) env.hop)
    {
        double sum = 0.0;
        for (int m = 0; m < n; ++m)
        {
            const float v = y[start + (size_t) m];
            frame[(size_t) m] = { v * window[(size_t) m], 0.0f };
            // The level sums the sample before the window is applied, so the taper does not lower
            // it.
            sum += (double) v * v;
        }
        const auto level = (float) std::sqrt (sum / n);
        env.rms.push_back (level);
        loudest = std::max (loudest, level);

        fft.forward (frame.data(), spectrum.data());
        env.centroidHz.push_back (centroid (spectrum, sampleRate, n));
        measureBands (spectrum, bins, env);
    }

    const float threshold = activeLevelShare * loudest;
    const int frames = env.frameCount();
    // This whole range stands when no frame passes the threshold, as in silence. With no frames at
    // all both ends are 0, so frameCount has to be checked before indexing.
    env.activeStart = 0;
    env.activeEnd = std::max (0, frames - 1);
    const auto above = [&] (float level) { return level > threshold; };
    const auto first = std::find_if (env.rms.begin(), env.rms.end(), above);
    if (first != env.rms.end())
    {
        env.activeStart = (int) (first - env.rms.begin());
        env.activeEnd = frames - 1 - (int) (std::find_if (env.rms.rbegin(), env.rms.rend(), above) - env.rms.rbegin());
    }
    return env;
}

int findOnset (const std::vector<float>& mono, double sampleRate)
{
    const size_t size = mono.size();
    const auto longWindow = (size_t) std::max (16, (int) (sampleRate * 0.05));
    double loudest = 1.0e-18;
    bool anyLong = false;
    for (size_t s = 0; s + longWindow <= size; s += longWindow / 2)
    {
        anyLong = true;
        loudest = std::max (loudest, meanSquare (mono, s, longWindow));
    }
    // A signal shorter than one long window has no loudest power to compare with, so nearly
    // anything but silence counts as its onset.
    const double threshold = anyLong ? 0.05 * loudest : 5.0e-20;

    // The lower limit of 8 samples also keeps the step above 0 at very low rates, so the loop
    // ends.
    const auto shortWindow = (size_t) std::max (8, (int) (sampleRate * 0.005));
    for (size_t s = 0; s + shortWindow <= size; s += shortWindow / 2)
        if (meanSquare (mono, s, shortWindow) >= threshold)
            return (int) s;
    return 0;
}
} // namespace VeskSampleImport
