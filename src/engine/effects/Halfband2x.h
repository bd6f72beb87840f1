#pragma once

#include <array>

namespace veskfx
{
/** A 63-tap half-band FIR for 2x up- and down-sampling. All instances share
    one coefficient table (Blackman-windowed, unity gain at DC). */
class Halfband2x
{
public:
    static constexpr int numTaps = 63;
    static constexpr int centre = 31;

    /** The shared taps, built once behind a thread-safe first-use guard. */
    static const std::array<float, numTaps>& taps() noexcept;

    void reset() noexcept;

    /** Upsamples one sample to two (the zero-stuffed stream filtered, gain 2). */
    void interpolate (float x, float& out0, float& out1) noexcept;

    /** Pushes one sample of the fast stream; decimating 2:1 is two pushes, then dot(). */
    void push (float v) noexcept;

    /** The filter output at the newest pushed sample. */
    float dot() const noexcept;

private:
    void write (float v) noexcept;

    // Every sample twice, so a window never wraps; one spare slot at the end
    // lets the four-wide read of the newest samples load past them.
    std::array<float, 2 * numTaps + 1> buf {};
    int writePos = 0;
    int newest = numTaps - 1;
};
} // namespace veskfx
