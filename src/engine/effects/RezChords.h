#pragma once

#include <array>

/** The RERE8R chord shapes, in the order of its CHORD choice: MAJ, MIN,
    5TH, SUS2, SUS4, MAJ7, MIN7, OCT. */
namespace veskfx::rez
{
inline constexpr int numChords = 8;
inline constexpr std::array<int, numChords> chordSize { 3, 3, 2, 3, 3, 4, 4, 2 };
inline constexpr std::array<std::array<int, 4>, numChords> chordInterval { {
    { 0, 4, 7, 0 }, { 0, 3, 7, 0 }, { 0, 7, 0, 0 }, { 0, 2, 7, 0 },
    { 0, 5, 7, 0 }, { 0, 4, 7, 11 }, { 0, 3, 7, 10 }, { 0, 12, 0, 0 } } };
} // namespace veskfx::rez
