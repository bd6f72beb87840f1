#pragma once

#include <cstdint>

/** The per-voice AIR noise source: white noise from a 48-bit linear
    congruential generator, tilted by a colour control between low-passed
    (dark), white and white-minus-low-passed (bright). No library random
    source and no allocation: it is safe on the audio thread. */
namespace veskair
{
/** Coefficient of the 700 Hz one-pole that splits the noise for the colour
    tilt; rates below 8000 Hz count as 8000. */
float lowpassCoef (double sampleRate) noexcept;

struct AirNoise
{
    std::uint64_t state = 0; ///< 48-bit generator state
    float lowpass = 0.0f;    ///< 700 Hz one-pole state

    /** Restarts the generator at a note start. */
    void seed (std::uint64_t seedValue) noexcept;

    /** Next white sample in [-1, 1). */
    float white() noexcept;

    /** Next coloured sample: colour 0 dark, 0.5 white, 1 bright. */
    float next (float colour, float lowpassCoefficient) noexcept;
};
} // namespace veskair
