#pragma once

#include <array>
#include <cstddef>

namespace VeskPlay
{
/** The PLAY scales, in the order of their choice texts. OFF and CHROMATIC do
    not quantise. */
enum class Scale : int
{
    off = 0,
    chromatic,
    major,
    naturalMinor,
    harmonicMinor,
    melodicMinor,
    dorian,
    phrygian,
    lydian,
    mixolydian,
    locrian,
    majorPentatonic,
    minorPentatonic,
    blues,
    wholeTone
};

inline constexpr int numScales = 15;

/** The semitone degrees of a scale above its key, ascending. */
struct DegreeList
{
    std::array<int, 12> degrees {};
    int count = 0;
};

/** The degree list of a scale. OFF, CHROMATIC and values out of range give
    the twelve semitones. The pattern player and the RERE8R both read this
    one table. */
inline const DegreeList& scaleDegrees (Scale scale) noexcept
{
    static constexpr DegreeList chromatic { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, 12 };
    static constexpr std::array<DegreeList, 13> lists { {
        { { 0, 2, 4, 5, 7, 9, 11 }, 7 },   // MAJOR
        { { 0, 2, 3, 5, 7, 8, 10 }, 7 },   // NATURAL MINOR
        { { 0, 2, 3, 5, 7, 8, 11 }, 7 },   // HARMONIC MINOR
        { { 0, 2, 3, 5, 7, 9, 11 }, 7 },   // MELODIC MINOR
        { { 0, 2, 3, 5, 7, 9, 10 }, 7 },   // DORIAN
        { { 0, 1, 3, 5, 7, 8, 10 }, 7 },   // PHRYGIAN
        { { 0, 2, 4, 6, 7, 9, 11 }, 7 },   // LYDIAN
        { { 0, 2, 4, 5, 7, 9, 10 }, 7 },   // MIXOLYDIAN
        { { 0, 1, 3, 5, 6, 8, 10 }, 7 },   // LOCRIAN
        { { 0, 2, 4, 7, 9 }, 5 },          // MAJOR PENTATONIC
        { { 0, 3, 5, 7, 10 }, 5 },         // MINOR PENTATONIC
        { { 0, 3, 5, 6, 7, 10 }, 6 },      // BLUES
        { { 0, 2, 4, 6, 8, 10 }, 6 },      // WHOLE TONE
    } };

    const int row = static_cast<int> (scale) - static_cast<int> (Scale::major);
    return (row >= 0 && row < 13) ? lists[(std::size_t) row] : chromatic;
}
} // namespace VeskPlay
