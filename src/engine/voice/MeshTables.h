#pragma once

#include <array>

namespace veskmesh
{
/** Tables shared read-only by every voice's MESH resonator: five bands split
    by one-pole crossovers at 250, 700, 1800 and 4500 Hz, and their averaged
    cross-energies, used to keep the resonator's loudness even across bands. */
struct Tables
{
    double rate = 0.0;
    std::array<float, 4> crossover {};
    std::array<float, 2> smoothing {};
    std::array<float, 15> energy {};        ///< upper triangle of the 5x5 band matrix, row order
    std::array<float, 15> energyRe700 {};   ///< weighted by Re H700
    std::array<float, 15> energyPow700 {};  ///< weighted by |H700|^2
    float meanRe700 = 0.0f;
    float meanPow700 = 0.0f;

    /** Builds the tables for a sample rate; rates below 8000 Hz count as 8000. */
    void build (double sampleRate);
};
} // namespace veskmesh
