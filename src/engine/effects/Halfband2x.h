#pragma once

#include "engine/voice/VoiceLanes.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace veskfx
{
/** A 63-tap half-band FIR for 2x up- and down-sampling. All stages share
    one coefficient table (Blackman-windowed, unity gain at DC). Every odd
    tap but the centre is zero, so each stage keeps only the samples that
    meet the even taps side by side (and reads the centre's from them or from
    the other phase): each output is one contiguous 32-tap sum. */
struct Halfband2x
{
    static constexpr int numTaps = 63;
    static constexpr int centre = 31;

    /** The shared taps, built once behind a thread-safe first-use guard. */
    static const std::array<float, numTaps>& taps() noexcept;

    /** The even taps, last first: a stream's last 32 samples, oldest first,
        meet them in order. */
    static const std::array<float, 32>& evenTapsOldestFirst() noexcept;

    /** The last 32 samples of one stream, always readable oldest first
        without wrapping (each sample is kept twice). */
    class History
    {
    public:
        static constexpr int size = 32;

        void reset() noexcept
        {
            buf.fill (0.0f);
            writePos = 0;
        }

        void write (float v) noexcept
        {
            buf[(std::size_t) writePos] = v;
            buf[(std::size_t) (writePos + size)] = v;
            if (++writePos == size)
                writePos = 0;
        }

        /** [0] the oldest, [size - 1] the newest. */
        const float* oldestFirst() const noexcept { return buf.data() + writePos; }

        /** Takes `size` samples, oldest first, as the whole history: what writing them one by one would leave. */
        void assign (const float* oldestFirst) noexcept
        {
            std::copy (oldestFirst, oldestFirst + size, buf.begin());
            std::copy (oldestFirst, oldestFirst + size, buf.begin() + size);
            writePos = 0;
        }

    private:
        std::array<float, 2 * size> buf {};
        int writePos = 0;
    };

    /** Where the centre tap lands in a history: the sample 15 writes before the newest. */
    static constexpr int centreInHistory = History::size - 1 - (centre - 1) / 2;

    /** The even taps against the last 32 samples of several streams side by
        side: rows[r * rowStride + i] is stream i's r-th sample, oldest
        first. Each lane sums in the order one stream's sum does, so it gives
        exactly what that stream alone gives. */
    template <typename Block>
    VESK_LANES_INLINE static Block evenTapSumLanes (const float* rows, int rowStride) noexcept
    {
        return evenTapSumLanes<Block> (evenTapsOldestFirst().data(), rows, rowStride);
    }

    /** The same with the taps (evenTapsOldestFirst) at hand, for loops that fetch them once. */
    template <typename Block>
    VESK_LANES_INLINE static Block evenTapSumLanes (const float* h, const float* rows, int rowStride) noexcept
    {
        Block acc[4];
        for (int l = 0; l < 4; ++l)
            acc[l] = Block::splat (0.0f);
        for (int m = 0; m < 32; m += 4)
            for (int l = 0; l < 4; ++l)
                acc[l] = acc[l] + Block::splat (h[m + l]) * Block::load (rows + (m + l) * rowStride);
        return (acc[0] + acc[1]) + (acc[2] + acc[3]);
    }
};

/** 2x upsampler: each input sample becomes two (the zero-stuffed stream filtered, gain 2). */
class HalfbandUp2x
{
public:
    void reset() noexcept { input.reset(); }
    void interpolate (float x, float& out0, float& out1) noexcept;

    /** The input's last samples, for running several upsamplers side by side. */
    Halfband2x::History& history() noexcept { return input; }

private:
    Halfband2x::History input;
};

/** 2x decimator: each pair of fast samples becomes one. */
class HalfbandDown2x
{
public:
    void reset() noexcept
    {
        firsts.reset();
        seconds.reset();
    }

    /** The filter output at the later sample of the pair. */
    float decimate (float first, float second) noexcept;

    /** The pairs' last first and second samples, for running several decimators side by side. */
    Halfband2x::History& firstsHistory() noexcept { return firsts; }
    Halfband2x::History& secondsHistory() noexcept { return seconds; }

private:
    Halfband2x::History firsts, seconds;
};

/** Lane i's history, oldest first from histories[i] (zeros where it is
    null), into rows[r * w + i]: four lanes by four rows at a time. */
template <int w>
VESK_LANES_INLINE void historiesToRows (const std::array<const float*, w>& histories, float* rows) noexcept
{
    using veskvoice::Quad;
    constexpr int size = Halfband2x::History::size;
    for (int i = 0; i < w; i += 4)
        for (int r = 0; r < size; r += 4)
        {
            Quad q[4];
            for (int t = 0; t < 4; ++t)
                q[t] = histories[(size_t) (i + t)] != nullptr ? Quad::load (histories[(size_t) (i + t)] + r) : Quad::splat (0.0f);
            Quad::transpose (q[0], q[1], q[2], q[3]);
            for (int t = 0; t < 4; ++t)
                q[t].store (rows + (r + t) * w + i);
        }
}

/** The last History::size rows of lane i (rows[r * w + i]) taken as its
    stream's new history by `history (i)`, for the first `count` lanes. */
template <int w, typename HistoryOf>
VESK_LANES_INLINE void rowsToHistories (const float* rows, int count, HistoryOf&& history) noexcept
{
    using veskvoice::Quad;
    constexpr int size = Halfband2x::History::size;
    for (int i = 0; i < count; i += 4)
    {
        float columns[4][size];
        for (int r = 0; r < size; r += 4)
        {
            Quad q[4];
            for (int t = 0; t < 4; ++t)
                q[t] = Quad::load (rows + (r + t) * w + i);
            Quad::transpose (q[0], q[1], q[2], q[3]);
            for (int t = 0; t < 4; ++t)
                q[t].store (columns[t] + r);
        }
        for (int t = 0; t < 4 && i + t < count; ++t)
            history (i + t).assign (columns[t]);
    }
}
} // namespace veskfx
