#pragma once

#include "engine/post/CompModule.h"
#include "engine/post/EqModule.h"
#include "engine/post/TapRing.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <vector>

namespace veskpost
{
/** One band of the post EQ. Types: 0 PEAK, 1 LOWSHELF, 2 HIGHSHELF, 3 LP, 4 HP, 5 NOTCH. */
struct VeskEqNode
{
    int type = 0;
    float frequency = 1000.0f;
    float gainDb = 0.0f;
    float q = 1.0f;
    int enabled = 1;
};

/** IMAGE's decorrelation lines. */
struct ImageLines
{
    static constexpr double seconds[5] = { 0.0017, 0.0031, 0.0053, 0.0089, 0.0143 };
    static constexpr float smootherStart[4] = { 1.0f, 0.0f, 0.0f, 100.0f }; // width, two offsets, crossover
    std::array<std::vector<float>, 5> lines;
    std::array<int, 5> writePos {};
    std::array<Smoother, 4> smoothers;
    double rate = 44100.0;
    bool firstBlock = true;

    void prepare (double sampleRate)
    {
        rate = sampleRate;
        for (size_t i = 0; i < lines.size(); ++i)
            lines[i].assign ((size_t) juce::jmax (2, (int) std::lround (rate * seconds[i])), 0.0f);
        reset();
    }

    void reset() noexcept
    {
        for (auto& l : lines)
            std::fill (l.begin(), l.end(), 0.0f);
        writePos.fill (0);
        for (size_t i = 0; i < smoothers.size(); ++i)
        {
            smoothers[i].reset (rampSamples (0.02, rate));
            smoothers[i].setCurrentAndTargetValue (smootherStart[i]);
        }
        firstBlock = true;
    }
};

/** The post chain: COMP, EQ and IMAGE, each before or after the effects rack. */
class PostChain
{
public:
    PostChain()
    {
        bypass.fill (true);
        beforeRack.fill (false);
        eqNodes = { { 1, 120.0f, 0.0f, 0.7f, 1 }, { 0, 400.0f, 0.0f, 1.0f, 1 },
                    { 0, 3000.0f, 0.0f, 1.0f, 1 }, { 2, 8000.0f, 0.0f, 0.7f, 1 } };
    }

    /** Takes the rate unchanged (a rate of 0 gives zero-length ramps and 2-sample lines). */
    void prepare (double rate, int blockSize)
    {
        sampleRate = rate;
        maxBlock = blockSize;
        const auto w = (size_t) juce::jmax (64, blockSize);
        comp.prepare (rate);
        eq.prepare (rate, blockSize);
        image.prepare (rate);
        for (auto& v : work)
            v.assign (w, 0.0f);
        snapCrossfades();
    }

    void reset() noexcept
    {
        comp.reset();
        eq.reset();
        image.reset();
    }

    /** Installs the analyser taps after the EQ, before the EQ (one channel each) and after IMAGE (two channels). */
    void setAnalyserTaps (AnalyserTap::Function eqWet, AnalyserTap::Function eqDry, AnalyserTap::Function imageOut,
                          void* context) noexcept
    {
        eqTap = { eqWet, context, 1 };
        eqDryTap = { eqDry, context, 1 };
        imageTap = { imageOut, context, 2 };
    }

    void snapCrossfades() noexcept
    {
        for (size_t m = 0; m < 3; ++m)
        {
            crossfade[m] = bypass[m] ? 0.0f : 1.0f;
            previousBypass[m] = bypass[m];
        }
    }

    std::array<int, 3> order { 0, 1, 2 };
    std::array<bool, 3> bypass {};
    std::array<bool, 3> beforeRack {};
    std::array<float, 3> crossfade {};
    std::array<bool, 3> previousBypass {};
    std::vector<VeskEqNode> eqNodes;
    CompModule comp;
    EqModule eq;
    AnalyserTap eqTap, eqDryTap, imageTap;
    std::array<std::vector<float>, 2> work;
    ImageLines image;
    double sampleRate = 44100.0;
    int maxBlock = 512;
};

/** The look-ahead output limiter: per channel four pipes and a 4x-oversampled
    pipe, and two sliding-window peak detectors over the look-ahead. */
class LimitModule
{
public:
    struct Detector
    {
        std::vector<float> gains;
        std::vector<juce::int64> indices;
        std::vector<float> peaks;
        juce::int64 lastIndex = -1000000;
        int head = 0, tail = 0;
    };

    struct Channel
    {
        std::array<std::vector<float>, 4> pipes;
        std::vector<float> pipe4x;
        std::array<Detector, 2> detectors;
    };

    /** Sizes everything for a rate (taken unchanged; 0 gives a 64-sample look-ahead), then resets. */
    void prepare (double rate);
    void reset() noexcept;

    /** Delays the block by the look-ahead, so the output matches the latency
        the host is told. The gain stays at unity: no reduction is applied yet.
        Allocation-free; channels beyond the second pass through untouched. */
    void process (float* const* audio, int numChannels, int numSamples) noexcept;

    /** Samples of look-ahead at the prepared rate. */
    int lookaheadSamples() const noexcept { return lookahead; }

    /** The look-ahead a rate needs: 1.5 ms, at least 64 samples. */
    static int lookaheadFor (double rate) noexcept { return juce::jmax (64, (int) std::lround (rate * 0.0015)); }

    double sampleRate = 44100.0;
    int lookahead = 66;
    int pipeSize = 256;
    int mask = 255, mask4x = 1023;
    int window = 102;
    int hold = 221;
    float rampStep = 0.0f, releaseCoeff = 0.0f;
    float gain = 1.0f;
    juce::int64 counter = 0;
    std::array<Channel, 2> channels;
};

inline void LimitModule::prepare (double rate)
{
    sampleRate = rate;
    lookahead = lookaheadFor (rate);
    pipeSize = 64;
    while (pipeSize < lookahead + 126)
        pipeSize *= 2;
    mask = pipeSize - 1;
    mask4x = 4 * pipeSize - 1;
    window = lookahead + 36;

    for (auto& c : channels)
    {
        for (auto& p : c.pipes)
            p.assign ((size_t) pipeSize, 0.0f);
        c.pipe4x.assign ((size_t) (4 * pipeSize), 0.0f);
        for (auto& d : c.detectors)
        {
            d.gains.assign ((size_t) window, 1.0f);
            d.indices.assign ((size_t) window, 0);
            d.peaks.assign ((size_t) window, 1.0f);
        }
    }

    rampStep = (float) (1.0 / juce::jmax (1.0, 0.015 * rate));
    releaseCoeff = rate > 0.0 ? 1.0f - std::exp (-1.0f / (float) (0.01 * rate)) : 1.0f;
    hold = juce::jmax (16, (int) std::lround (0.005 * rate));
    reset();
}

inline void LimitModule::process (float* const* audio, int numChannels, int numSamples) noexcept
{
    const int used = juce::jmin (numChannels, (int) channels.size());
    // Nothing to delay with before prepare sized the pipes.
    if (used <= 0 || pipeSize <= lookahead || channels[0].pipes[0].size() != (size_t) pipeSize)
        return;

    for (int ch = 0; ch < used; ++ch)
    {
        auto& pipe = channels[(size_t) ch].pipes[0];
        auto* data = audio[ch];
        for (int i = 0; i < numSamples; ++i)
        {
            const auto at = counter + i;
            pipe[(size_t) (at & mask)] = data[i];
            data[i] = pipe[(size_t) ((at - lookahead) & mask)];
        }
    }
    counter += numSamples;
}

inline void LimitModule::reset() noexcept
{
    for (auto& c : channels)
    {
        for (auto& p : c.pipes)
            std::fill (p.begin(), p.end(), 0.0f);
        std::fill (c.pipe4x.begin(), c.pipe4x.end(), 0.0f);
        for (auto& d : c.detectors)
        {
            std::fill (d.gains.begin(), d.gains.end(), 1.0f);
            d.head = d.tail = 0;
            d.lastIndex = -1000000;
        }
    }
    gain = 1.0f;
    counter = 0;
}
} // namespace veskpost
