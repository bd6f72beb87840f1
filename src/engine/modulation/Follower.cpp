/*
 * Turns an audio signal into a modulation value, either sample by sample from its level or once
 * per block from its recent history. A sample first goes through the band filter; the result then
 * feeds the level detector or is recorded for analysis. The block's samples must be recorded
 * before finalize runs, because it reads the crossings and ring they leave in FollowerHistory. The
 * recursive state lives in the caller's structs, while FollowerAnalysis holds only a window and
 * scratch buffers, so one instance can serve many histories but not two threads at once.
 */
#include "engine/modulation/Follower.h"

#include <algorithm>
#include <cmath>

namespace tarvol
{
namespace
{
constexpr double twoPi = 6.283185307179586;

// A NaN or infinity in a recursive state would feed back into every later sample, and a decaying
// tail would end in slow denormals; both become 0.
float flushed (float v) noexcept { return std::isfinite (v) && std::abs (v) >= 1.0e-20f ? v : 0.0f; }

// tau must be above 0, so callers with adjustable times floor them at 0.5 ms.
float onePoleCoefficient (double dt, double tau) noexcept { return (float) (1.0 - std::exp (-dt / tau)); }

/** The ln-frequency scale of ZCR and CENTROID: 40 Hz reads 0, 12 kHz reads 1. */
float frequencyReading (double hz) noexcept
{
    if (! std::isfinite (hz) || hz <= 0.0)
        return 0.0f;
    // Equal frequency ratios give equal steps: about 693 Hz, the geometric mean of the end points,
    // reads 0.5.
    return (float) std::clamp ((std::log (hz) - 3.6888795) / 5.7037826, 0.0, 1.0);
}
} // namespace

int followerAnalysisStride (double sampleRate) noexcept
{
    // The small subtraction keeps an exact multiple from rounding up: 96000 gives 2, while 88200
    // (1.84) also gives 2.
    return std::max (1, (int) std::ceil (sampleRate / 48000.0 - 1.0e-9));
}

// The range relies on the numbering of FollowerDetector, centroid to pitch.
bool isAnalysisDetector (int detector) noexcept { return detector >= 3 && detector <= 6; }

float followerBandFilterSample (float x, FollowerLevel& s, int band, float frequency, double sampleRate) noexcept
{
    const double rate = std::max (sampleRate, 1.0);
    const double dt = 1.0 / rate;
    const auto alpha = [dt] (double rc) { return (float) (dt / (rc + dt)); };
    // Each constant is 1 / (2 pi f), for cutoffs of 250 Hz and 4 kHz.
    constexpr double rc250 = 0.000636619749, rc4000 = 3.97887343e-5;

    float out = x;
    switch (band)
    {
        case 1:
            s.lowState = flushed (s.lowState + (x - s.lowState) * alpha (rc250));
            out = s.lowState;
            break;
        case 2:
        {
            // Removes what lies below 250 Hz, then low-passes the remainder at 4 kHz; highState
            // holds that second low-pass.
            s.lowState = flushed (s.lowState + (x - s.lowState) * alpha (rc250));
            const float h = x - s.lowState;
            s.highState = flushed (s.highState + (h - s.highState) * alpha (rc4000));
            out = s.highState;
            break;
        }
        case 3:
            s.lowState = flushed (s.lowState + (x - s.lowState) * alpha (rc4000));
            out = x - s.lowState;
            break;
        case 4:
        {
            // tan grows without bound toward half the sample rate, so the centre stops at 0.49 of
            // it.
            const double fc = frequency < 20.0f ? 20.0 : std::min ((double) frequency, 0.49 * rate);
            const float g = (float) std::tan (juce::MathConstants<double>::pi * fc / rate);
            // State-variable band-pass with a damping of 1, which gives unity gain at the centre
            // frequency.
            const float a1 = 1.0f / (1.0f + g * (g + 1.0f));
            const float a2 = g * a1;
            const float a3 = g * a2;
            const float h = x - s.band2;
            const float b = a1 * s.band1 + a2 * h;
            const float l = s.band2 + a2 * s.band1 + a3 * h;
            s.band1 = flushed (2.0f * b - s.band1);
            s.band2 = flushed (2.0f * l - s.band2);
            out = b;
            break;
        }
        default:
            break;
    }
    return out;
}

float followerLevelSample (float y, FollowerLevel& s, int detector, float attack, float release,
                           double sampleRate) noexcept
{
    const double dt = 1.0 / std::max (sampleRate, 1.0);

    if (detector == (int) FollowerDetector::transient)
    {
        const float a = std::abs (y);
        const double fastTau = a > s.fast ? std::max ((double) attack, 0.0005) : 0.01;
        s.fast = flushed (s.fast + onePoleCoefficient (dt, fastTau) * (a - s.fast));
        s.slow = flushed (s.slow + (s.fast - s.slow) * onePoleCoefficient (dt, 0.2));
        // The rise is measured relative to the slow level: fast 0.3 over slow 0.1 gives 0.7. The
        // 0.005 floor bounds the division after silence, and the result may exceed 1.
        const float d = 0.35f * std::max (s.fast - s.slow, 0.0f) / std::max (s.slow, 0.005f);
        // Jumps up at once and falls with the release time.
        s.transient = s.transient < d
                          ? d
                          : s.transient + (d - s.transient) * onePoleCoefficient (dt, std::max ((double) release, 0.0005));
        s.transient = flushed (s.transient);
        return s.transient;
    }

    const float v = detector == (int) FollowerDetector::rms ? y * y : std::abs (y);
    // For RMS the envelope holds the mean square, so attack and release act on squared values and
    // the root is taken only on return.
    const double tau = v > s.envelope ? attack : release;
    s.envelope = flushed (s.envelope + onePoleCoefficient (dt, std::max (tau, 0.0005)) * (v - s.envelope));
    return detector == (int) FollowerDetector::rms ? std::sqrt (std::max (s.envelope, 0.0f)) : s.envelope;
}

void followerRecordSample (float y, FollowerHistory& s, double sampleRate) noexcept
{
    // A zero sample keeps the previous sign, so 0.2, 0, -0.1 counts one crossing; the first
    // nonzero sample after a restart counts none.
    const float sign = y > 0.0f ? 1.0f : (y < 0.0f ? -1.0f : s.lastSign);
    if (s.lastSign != 0.0f && sign != 0.0f && sign != s.lastSign)
        ++s.crossings;
    s.lastSign = sign;

    const int stride = followerAnalysisStride (sampleRate);
    s.strideSum += y;
    if (++s.strideCount < stride)
        return;

    s.history[(size_t) s.writePosition] = flushed (s.strideSum / (float) stride);
    s.strideSum = 0.0f;
    s.strideCount = 0;
    if (++s.writePosition >= FollowerHistory::historySize)
    {
        s.writePosition = 0;
        s.historyFull = true;
    }
}

FollowerAnalysis::FollowerAnalysis()
{
    for (int i = 0; i < size; ++i)
        window[(size_t) i] = (float) (0.5 - 0.5 * std::cos (twoPi * i / (size - 1)));
}

float FollowerAnalysis::spectralReading (FollowerHistory& s, int detector, double analysisRate) noexcept
{
    input.fill ({});
    // A partly filled ring is right-aligned behind zeros. Once it is full, writePosition is the
    // oldest sample and lands in frame 0. The index arithmetic needs size to equal historySize.
    const int count = s.historyFull ? size : s.writePosition;
    for (int k = 0; k < count; ++k)
    {
        const int frame = size - count + k;
        const int ring = (s.writePosition - count + k + size) % size;
        input[(size_t) frame] = { s.history[(size_t) ring] * window[(size_t) frame], 0.0f };
    }

    fft.forward (input.data(), spectrum.data());

    constexpr int half = size / 2;
    if (detector == (int) FollowerDetector::centroid || detector == (int) FollowerDetector::tonality)
    {
        double sum = 0.0, weighted = 0.0, logSum = 0.0;
        for (int i = 0; i < half; ++i)
        {
            const double m = std::abs (spectrum[(size_t) i]);
            sum += m;
            weighted += i * m;
            logSum += std::log (m + 1.0e-9);
        }

        // Geometric over arithmetic mean of the magnitudes: equal bins, silence included, give 1,
        // and a few dominant bins pull it toward 0.
        if (detector == (int) FollowerDetector::tonality)
            return (float) std::clamp (std::exp (logSum / half) / (sum / half + 1.0e-9), 0.0, 1.0);

        return frequencyReading (sum > 1.0e-9 ? weighted * analysisRate / size / sum : 0.0);
    }

    // PITCH: autocorrelation from the power spectrum.
    for (int i = 0; i < size; ++i)
        power[(size_t) i] = { std::norm (spectrum[(size_t) i]), 0.0f };
    fft.inverse (power.data(), autocorrelation.data());

    const auto r = [this] (int k) { return (double) autocorrelation[(size_t) k].real(); };
    double reading = s.lastPitch;

    if (r (0) > 1.0e-9)
    {
        const int longest = (int) std::ceil (analysisRate / 40.0);
        const int lo = std::min (std::max (1, (int) std::floor (analysisRate / 2000.0)), 1022);
        // At 48 kHz the search covers lags 24 to 1022, so the lowest pitch is about 47 Hz. The cap
        // keeps lags below size / 2, where the circular autocorrelation starts to mirror itself.
        const int hi = lo < longest ? std::min (longest, 1022) : lo + 1;

        int best = lo;
        for (int k = lo + 1; k <= hi; ++k)
            if (r (k) > r (best))
                best = k;

        // A peak below 30 % of the zero-lag energy counts as unpitched, and the last pitch is
        // held.
        if (best > 0 && r (best) / r (0) >= 0.3)
        {
            double lag = best;
            if (best > lo && best < hi)
            {
                // A parabola through the peak and its neighbours refines the lag: 0.8, 1.0, 0.9
                // moves it by +0.17. A peak at either end of the range is left whole.
                const double a = r (best - 1), b = r (best), c = r (best + 1);
                const double curvature = a - 2.0 * b + c;
                if (std::abs (curvature) > 1.0e-12)
                    lag = best + 0.5 * (a - c) / curvature;
            }
            const double hz = lag > 1.0e-6 ? analysisRate / lag : 0.0;
            if (std::isfinite (hz) && hz > 0.0)
            {
                // Spans two octaves each way from 440 Hz: 110 Hz reads -1, 880 Hz reads 0.5.
                reading = std::clamp (0.5 * std::log2 (hz / 440.0), -1.0, 1.0);
                s.lastPitch = (float) reading;
            }
        }
    }

    if (! std::isfinite (reading))
    {
        s.lastPitch = 0.0f;
        reading = 0.0;
    }
    return (float) reading;
}

float FollowerAnalysis::finalize (FollowerHistory& s, int detector, int n, float attack, float release, float gain,
                                  double sampleRate) noexcept
{
    const double rate = std::max (sampleRate, 1.0);
    float reading = 0.0f;

    if (detector == (int) FollowerDetector::zcr)
    {
        const double seconds = n / rate;
        // Two crossings make one cycle: 20 in 480 samples at 48 kHz is 1000 Hz. An empty block
        // reads 0.
        reading = frequencyReading (seconds > 1.0e-9 ? s.crossings * 0.5 / seconds : 0.0);
        s.crossings = 0;
    }
    else
    {
        reading = spectralReading (s, detector, rate / followerAnalysisStride (rate));
    }

    const float lower = detector == (int) FollowerDetector::pitch ? -1.0f : 0.0f;
    const float held = std::clamp (reading, lower, 1.0f);
    const float rising = onePoleCoefficient (1.0 / rate, std::max ((double) attack, 0.0005));
    const float falling = onePoleCoefficient (1.0 / rate, std::max ((double) release, 0.0005));
    // Stepping once per sample toward the fixed reading keeps the attack and release times
    // independent of the block size.
    for (int i = 0; i < n; ++i)
    {
        const float c = s.analysisValue < held ? rising : falling;
        s.analysisValue = flushed (s.analysisValue + (held - s.analysisValue) * c);
    }

    // Gain is applied after smoothing and stays out of analysisValue, so a gain change acts at
    // once.
    const float out = gain * s.analysisValue;
    return std::isfinite (out) ? std::clamp (out, lower, 1.0f) : 0.0f;
}
} // namespace tarvol
