#pragma once

#include <array>
#include <vector>

namespace VeskSampleImport
{
/** The phases of harmonics 1..`count` (at most 256) of the wave about
    `centre` (referred to the point half a sample before it, where the
    cycle's window is centred), read over a few of its periods. Under a
    moving pitch the wave keeps its shape from period to period, while a
    window long enough to part its harmonics spans much of a swing, and
    what its bins hold there is the swing's smear: their phases set the
    harmonics at random to each other, and the drawn wave comes out a
    spike of a higher peak over its power than the source's. Over a few
    periods the pitch barely moves: each harmonic is read there at the
    frequency it stands at in that moment, and along the way its pitch
    moves there. `amplitude` holds each harmonic's level over the long
    window. Reads the harmonics that stand clear of their mirror image
    about half the rate and sound in those periods at a quarter of that
    level at least, and returns the highest of them within 60 dB of the
    strongest; phases of the others are left as they were. */
int readWavePhases (const std::vector<float>& signal, int centre, double sampleRate, double f0,
                    const std::array<double, 257>& amplitude, int count, std::array<double, 257>& phase);
} // namespace VeskSampleImport
