#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <vector>

namespace veskpost
{
/** A signal tap of the post chain: a function the audio thread calls with
    the samples passing a point of the chain, and the context it gets back.
    While its switch (when it has one) is off, the chain skips the tap and
    the work of preparing its samples. */
struct AnalyserTap
{
    using Function = void (*) (void* context, const float* const* channels, int numSamples) noexcept;
    Function function = nullptr;
    void* context = nullptr;
    int numChannels = 0;
    const std::atomic<bool>* enabled = nullptr;

    bool wanted() const noexcept
    {
        return function != nullptr && (enabled == nullptr || enabled->load (std::memory_order_relaxed));
    }

    void operator() (const float* const* channels, int numSamples) const noexcept
    {
        if (function != nullptr)
            function (context, channels, numSamples);
    }
};

/** Samples handed from the audio thread to one reader: one writer, one
    reader, no locks. When the reader falls behind, new samples are dropped. */
template <int Channels>
class TapRing
{
public:
    static constexpr int capacity = 8192;

    TapRing()
    {
        for (auto& c : data)
            c.assign ((size_t) capacity, 0.0f);
    }

    /** Audio thread. */
    void push (const float* const* channels, int numSamples) noexcept
    {
        int s1, n1, s2, n2;
        fifo.prepareToWrite (numSamples, s1, n1, s2, n2);
        for (int c = 0; c < Channels; ++c)
        {
            std::copy (channels[c], channels[c] + n1, data[(size_t) c].begin() + s1);
            std::copy (channels[c] + n1, channels[c] + n1 + n2, data[(size_t) c].begin() + s2);
        }
        fifo.finishedWrite (n1 + n2);
    }

    /** Reader thread: moves up to maxSamples per channel out; returns how many. */
    int pull (float* const* channels, int maxSamples) noexcept
    {
        int s1, n1, s2, n2;
        fifo.prepareToRead (maxSamples, s1, n1, s2, n2);
        for (int c = 0; c < Channels; ++c)
        {
            std::copy (data[(size_t) c].begin() + s1, data[(size_t) c].begin() + s1 + n1, channels[c]);
            std::copy (data[(size_t) c].begin() + s2, data[(size_t) c].begin() + s2 + n2, channels[c] + n1);
        }
        fifo.finishedRead (n1 + n2);
        return n1 + n2;
    }

    int available() const noexcept { return fifo.getNumReady(); }

private:
    juce::AbstractFifo fifo { capacity };
    std::array<std::vector<float>, Channels> data;
};
} // namespace veskpost
