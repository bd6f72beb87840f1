#pragma once

#include "engine/post/PostRackParams.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <atomic>
#include <vector>

namespace veskpost
{
/** The filter tables of the limiter, built once: 4x interpolation (three
    phases of 24 taps), 4x decimation (97 taps) and eighth-sample
    interpolation for true-peak detection (seven phases of 64 taps). */
struct LimitOsTables
{
    std::array<std::array<float, 24>, 4> upTaps {}; ///< phases 1..3 used
    std::array<float, 97> decTaps {};
    std::array<std::array<float, 8>, 64> tpTaps {}; ///< [tap][phase], phases 1..7 used

    /** The true-peak interpolation around sample p of a ring (mask = its
        size - 1): out[j] is the sum over the 64 taps k, oldest first, of
        tpTaps[k][j] times sample p - 31 + k; the seven phases run in lanes. */
    void truePeakPhases (const float* ring, juce::int64 p, int mask, std::array<float, 8>& out) const noexcept;
    /** truePeakPhases of two rings at once (the two channels of a stereo
        stream): each sum is taken in the same order, so each out equals its
        own ring's single call; the two sums overlap in the core. */
    void truePeakPhasesOfPair (const float* ringA, const float* ringB, juce::int64 p, int mask, std::array<float, 8>& outA,
                               std::array<float, 8>& outB) const noexcept;

    static const LimitOsTables& get();
};

/** The look-ahead limiter at the end of the output path: drive, then a
    ceiling held by one of three styles (CLEAN, PUNCH, CLIP), optionally on
    true peaks. It always delays by its look-ahead, on or off, so the
    latency never changes; switching it crossfades over 15 ms. */
class LimitModule
{
public:
    static constexpr float dryClamp = 3.981072f; // +12 dB
    static constexpr float truePeakScale = 0.9605058f; // -0.35 dB
    static constexpr float clipTruePeakScale = 0.8810489f; // -1.1 dB

    struct DetCfg
    {
        int delay = 0;
        bool truePeak = false;
        int avgLen = 1;
        int holdLen = 0;
        float attackCoef = 0.0f;
        float ceilingScale = 1.0f;
    };

    struct Det
    {
        std::vector<float> minValues;
        std::vector<juce::int64> minStamps;
        int minHead = 0, minCount = 0;
        std::vector<float> avgRing;
        double avgSum = 0.0;
        int avgPos = 0;
        int avgOnes = 1 << 30;
        float env = 1.0f, envFast = 1.0f, envSlow = 1.0f, autoLevel = 0.0f, prevInterPeak = 0.0f;
    };

    struct Chan
    {
        std::vector<float> raw, driven, stageOut, clipResidual, osResidual;
        std::array<Det, 2> det;
        juce::int64 lastClip = -1000000;
    };

    struct HistEntry
    {
        std::atomic<float> minOut { 0.0f }, maxOut { 0.0f }, maxIn { 0.0f }, grDb { 0.0f };
    };

    /** The look-ahead a rate needs: 1.5 ms, at least 64 samples. */
    static int lookaheadFor (double rate) noexcept { return juce::jmax (64, (int) std::lround (rate * 0.0015)); }

    /** Sizes rings and detectors for the rate, then resets. Not real-time. */
    void prepare (double rate);
    void reset() noexcept;

    /** Runs one block in place (right may be null). `on` = not bypassed and
        the post section not bypassed; `delta` plays only what is removed. */
    void process (float* left, float* right, int numSamples, const PostRackParams& params, bool on, bool delta) noexcept;

    int lookaheadSamples() const noexcept { return lookahead; }
    bool prepared() const noexcept { return mask != 0; }

    void primePipe (int numChannels, float ceiling) noexcept;
    void runPipeline (juce::int64 position, int numChannels, float* gains, float* totalGains) noexcept;
    /** The detected level at a position; `phases` holds the ring's true-peak phases there when cfg.truePeak. */
    float levelAt (Det& det, const std::vector<float>& ring, juce::int64 position, const DetCfg& cfg,
                   const std::array<float, 8>& phases) const noexcept;
    float chainStep (Det& det, juce::int64 position, float target, const DetCfg& cfg) noexcept;
    void clipStep (Chan& chan, juce::int64 position) noexcept;

    // Meters for the editor.
    std::atomic<float> meterGrDb { 0.0f }, meterOutPeak { 0.0f };
    std::array<HistEntry, 512> hist;
    std::atomic<juce::uint32> histWrite { 0 };

    std::array<Chan, 2> chans;
    float ceilingLin = 1.0f, link = 1.0f;
    float releaseCoef = 0.0f, fastReleaseCoef = 0.0f, slowReleaseCoef = 0.0f, autoCoef = 0.0f;
    bool autoRelease = false;
    DetCfg cfgA, cfgB;
    int stage1Offset = 0;
    double sampleRate = 44100.0;
    int lookahead = 66, mask = 0, mask4 = 0, dequeCap = 0, histDecim = 16;
    juce::int64 pos = 0;
    float enableLevel = 0.0f, enableStep = 0.0f, smoothCoef = 1.0f, driveS = 1.0f, ceilingS = 1.0f;
    bool enabled = false, needsInit = true;
    int mode = 0;
    int histCount = 0;
    std::array<float, 4> histAcc { 0.0f, 0.0f, 0.0f, 1.0f };

private:
    void configure (const PostRackParams& params, int newMode) noexcept;
    void resetDetector (Det& det) noexcept;
    void resetChannelsForReplay (bool clearStages) noexcept;
    float targetFor (float level, const DetCfg& cfg) const noexcept;
    void linkTargets (float* targets, int numChannels) const noexcept;
    void pushMeters (float lowOut, float highOut, float highIn, float minGain) noexcept;
};
} // namespace veskpost
