#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>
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

/** The newest samples of a point of the chain, for the editor's displays:
    the audio thread overwrites the oldest and counts every sample it wrote;
    a reader takes the count and copies the samples before it. The count is
    64-bit and positions are taken modulo the capacity on unsigned values,
    so it neither overflows nor indexes outside the ring in a long session.
    A reader racing the writer may copy a few samples of a later block; each
    sample is one relaxed atomic, so nothing tears. */
template <int Channels>
class TapRing
{
public:
    static constexpr int capacity = 8192;
    static_assert ((capacity & (capacity - 1)) == 0);

    TapRing()
    {
        for (auto& c : data)
            c.reset (new std::atomic<float>[(size_t) capacity]());
    }

    /** Audio thread. */
    void push (const float* const* channels, int numSamples) noexcept
    {
        if (numSamples <= 0)
            return;
        const auto count = written.load (std::memory_order_relaxed);
        const int skipped = juce::jmax (0, numSamples - capacity); // only the newest fit
        for (int c = 0; c < Channels; ++c)
            for (int i = skipped; i < numSamples; ++i)
                data[(size_t) c][slot (count + (juce::uint64) i)].store (channels[c][i], std::memory_order_relaxed);
        written.store (count + (juce::uint64) numSamples, std::memory_order_release);
    }

    /** Samples written since the ring was made. */
    juce::uint64 samplesWritten() const noexcept { return written.load (std::memory_order_acquire); }

    /** Reader: the n newest samples (at most the capacity) written before
        `count`, a value samplesWritten returned, oldest first. */
    void copyNewest (juce::uint64 count, float* const* channels, int n) const noexcept
    {
        n = juce::jlimit (0, (int) juce::jmin ((juce::uint64) capacity, count), n);
        const auto first = count - (juce::uint64) n;
        for (int c = 0; c < Channels; ++c)
            for (int i = 0; i < n; ++i)
                channels[c][i] = data[(size_t) c][slot (first + (juce::uint64) i)].load (std::memory_order_relaxed);
    }

private:
    static size_t slot (juce::uint64 position) noexcept { return (size_t) (position % (juce::uint64) capacity); }

    std::array<std::unique_ptr<std::atomic<float>[]>, Channels> data;
    std::atomic<juce::uint64> written { 0 };
};
} // namespace veskpost
