/*
 * Generates repeatable noise from a seed and tilts it by mixing each white sample with its own
 * low-passed copy.
 */
#include "engine/voice/AirNoise.h"

#include <algorithm>
#include <cmath>

namespace veskair
{
namespace
{
constexpr std::uint64_t mask48 = (std::uint64_t { 1 } << 48) - 1;
}

float lowpassCoef (double sampleRate) noexcept
{
    constexpr double pi = 3.14159265358979323846;
    return (float) (1.0 - std::exp (-2.0 * pi * 700.0 / std::max (sampleRate, 8000.0)));
}

void AirNoise::seed (std::uint64_t seedValue) noexcept
{
    state = seedValue & mask48;
    lowpass = 0.0f;
}

float AirNoise::white() noexcept
{
    // Wrapping of the 64-bit product leaves its low 48 bits exact, so the mask is enough.
    state = (state * 25214903917ull + 11ull) & mask48;
    // The cap keeps the result below 1 after rounding to float.
    const double u = std::min ((double) (std::uint32_t) (state >> 16) * (1.0 / 4294967296.0), 0.9999999);
    return (float) (2.0 * u - 1.0);
}

float AirNoise::next (float colour, float lowpassCoefficient) noexcept
{
    const float w = white();
    lowpass += (w - lowpass) * lowpassCoefficient;
    // Both branches give plain white at 0.5, so the colour sweeps without a jump; 0.25 gives half
    // white and half low-passed.
    if (colour <= 0.5f)
        return 2.0f * colour * w + (1.0f - 2.0f * colour) * lowpass;
    return w - (2.0f * colour - 1.0f) * lowpass;
}
} // namespace veskair
