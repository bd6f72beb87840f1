#pragma once

#include "engine/wavetable/Fft.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <complex>
#include <memory>

namespace tarvol
{
enum class FollowerDetector : int { peak = 0, rms = 1, transient = 2, centroid = 3, tonality = 4, zcr = 5, pitch = 6 };
enum class FollowerBand : int { full = 0, low = 1, mid = 2, high = 3, tuned = 4 };

/** The band filter and level detector state of a follower: all that PEAK,
    RMS and TRANSIENT need (each voice keeps one per slot). */
struct FollowerLevel
{
    float lowState = 0.0f, highState = 0.0f;
    float band1 = 0.0f, band2 = 0.0f;
    float envelope = 0.0f;
    float fast = 0.0f, slow = 0.0f;
    float transient = 0.0f;
};

/** What the block-rate analysers (CENTROID, TONALITY, ZCR, PITCH) keep: the
    filtered input's recent history, its zero crossings and the smoothed reading. */
struct FollowerHistory
{
    static constexpr int historySize = 2048;

    std::array<float, historySize> history {};
    int writePosition = 0;
    bool historyFull = false;
    float lastSign = 0.0f;
    float analysisValue = 0.0f;
    float lastPitch = 0.0f;
    int crossings = 0;

    // At high sample rates the history keeps the average of every
    // `analysisStride` samples, so 2048 entries span the same time (and the
    // pitch search the same lags) as at 44.1 or 48 kHz.
    float strideSum = 0.0f;
    int strideCount = 0;

    /** Empty again. The ring's old samples stay where they are: an analysis
        reads only what was written since. */
    void restart() noexcept
    {
        writePosition = 0;
        historyFull = false;
        lastSign = analysisValue = lastPitch = strideSum = 0.0f;
        crossings = strideCount = 0;
    }
};

/** The running state of one envelope follower or signal analyser. */
struct FollowerState : FollowerLevel, FollowerHistory
{
};

/** The stride of the analysis history at this sample rate: 1 up to 48 kHz, 2 up to 96 kHz, 4 up to 192 kHz. */
int followerAnalysisStride (double sampleRate) noexcept;

/** Detectors that analyse whole blocks (CENTROID, TONALITY, ZCR, PITCH). */
bool isAnalysisDetector (int detector) noexcept;

/** One sample through the follower's band filter. */
float followerBandFilterSample (float x, FollowerLevel& state, int band, float frequency, double sampleRate) noexcept;

/** One filtered sample into PEAK, RMS or TRANSIENT; returns the detector's output before gain. */
float followerLevelSample (float y, FollowerLevel& state, int detector, float attack, float release,
                           double sampleRate) noexcept;

/** One filtered sample into the zero-crossing count and the analysis history. */
void followerRecordSample (float y, FollowerHistory& state, double sampleRate) noexcept;

/** The FFT tools of the block-rate detectors, sized once when built. */
class FollowerAnalysis
{
public:
    static constexpr int order = 11, size = 1 << order;

    FollowerAnalysis();

    /** Ends one block of n samples for an analysis detector and returns its new reading
        (0..1, PITCH -1..1). Audio thread; allocates nothing. */
    float finalize (FollowerHistory& state, int detector, int numSamples, float attack, float release, float gain,
                    double sampleRate) noexcept;

private:
    float spectralReading (FollowerHistory& state, int detector, double analysisRate) noexcept;

    vesktable::Fft fft { order };
    std::array<float, size> window {};
    std::array<std::complex<float>, size> input {}, spectrum {}, power {}, autocorrelation {};
};
} // namespace tarvol
