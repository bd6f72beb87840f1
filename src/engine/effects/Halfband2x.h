#pragma once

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

    private:
        std::array<float, 2 * size> buf {};
        int writePos = 0;
    };
};

/** 2x upsampler: each input sample becomes two (the zero-stuffed stream filtered, gain 2). */
class HalfbandUp2x
{
public:
    void reset() noexcept { input.reset(); }
    void interpolate (float x, float& out0, float& out1) noexcept;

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

private:
    Halfband2x::History firsts, seconds;
};
} // namespace veskfx
