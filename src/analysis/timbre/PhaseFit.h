#pragma once

#include <array>

namespace VeskAnalysis
{
/** How well the phases of a harmonic series follow a quadratic in the
    harmonic number, relative to reference phases. */
struct PhaseFit
{
    bool valid = false;
    double linear = 0.0, offset = 0.0, quadratic = 0.0, residual = 0.0, curvature = 0.0, weight = 0.0;
};

using HarmonicArray = std::array<double, 257>; // index = harmonic number, 0 unused

/** Fits Δ_k = φ_k − ψ_k ≈ offset + linear·k + quadratic·k² over harmonics
    1..count, weighting by magnitude, with second differences taken `step`
    harmonics apart (1 or 2). Not valid with too few harmonics or weight. */
PhaseFit fitPhase (const HarmonicArray& phase, const HarmonicArray& reference, const HarmonicArray& magnitude,
                   int count, int step);

/** An angle wrapped into −π..π. */
double wrapPhase (double angle) noexcept;
} // namespace VeskAnalysis
