#pragma once

#include "analysis/cycle/CycleBuilder.h"
#include "engine/wavetable/Fft.h"

#include <cmath>
#include <limits>
#include <vector>

namespace VeskSampleImport
{
/** The partial positions of one build and the energy sums over the
    16384-point spectrum that every measuring step shares. */
struct CyclePartialsView
{
    const std::vector<vesktable::Complex>& spectrum;
    double sampleRate;
    double f0;
    double inharmonicity; // B
    int halfWidth;        // w, the window's main lobe in bins
    PartialSwing swing {};

    static constexpr int highestBin = 8191;

    /** Frequency of partial k in Hz. */
    double hz (int k) const noexcept
    {
        return inharmonicity > 0.0 ? k * f0 * std::sqrt (1.0 + inharmonicity * k * k) : k * f0;
    }
    /** Bin position of partial k. */
    double bin (int k) const noexcept { return hz (k) * 16384.0 / sampleRate; }
    /** Bins beyond its main lobe that partial k's swing reaches, either way. */
    double swingBins (int k) const noexcept
    {
        return swing.ratio > 0.0 ? (hz (k) * swing.ratio + swing.rateHz) * 16384.0 / sampleRate : 0.0;
    }
    /** Bin position of the middle of the gap after partial k. */
    double gapBin (int k) const noexcept { return 0.5 * (bin (k) + bin (k + 1)); }
    double gapHz (int k) const noexcept { return 0.5 * (hz (k) + hz (k + 1)); }
    /** Harmonic spacing in bins. */
    double spacing() const noexcept { return 16384.0 * f0 / sampleRate; }

    /** |X[b]|², +inf for a bin with a part that is not a finite number. */
    double power (int b) const noexcept
    {
        const auto& x = spectrum[(size_t) b];
        if (! std::isfinite (x.real()) || ! std::isfinite (x.imag()))
            return std::numeric_limits<double>::infinity();
        return (double) x.real() * x.real() + (double) x.imag() * x.imag();
    }

    /** The window sum E(c): the power of the bins nearest(c) - w .. nearest(c) + w within 1..8191. */
    double energy (double c) const noexcept
    {
        const long centre = std::lround (c);
        double sum = 0.0;
        for (long b = centre - halfWidth; b <= centre + halfWidth; ++b)
            if (b >= 1 && b <= highestBin)
                sum += power ((int) b);
        return sum;
    }

    /** The power of every bin from half a spacing below partial k to half a
        spacing above it; neighbouring partials' bands do not overlap. */
    double bandEnergy (int k) const noexcept
    {
        const double centre = bin (k), half = 0.5 * spacing();
        const long from = std::max (1L, (long) std::floor (centre - half) + 1);
        const long to = std::min ((long) highestBin, (long) std::floor (centre + half));
        double sum = 0.0;
        for (long b = from; b <= to; ++b)
            sum += power ((int) b);
        return sum;
    }

    /** The bin of the strongest lobe in partial k's band when a partial
        lying off k's place holds that band alone (a struck bar's or a
        bell's mode, between the harmonics): its lobe holds at least half
        the band's power and four times what k's own place holds. -1 where
        the band's power lies at k's place, or where the bands are too
        narrow for a lone partial's lobe to stand apart from the floor. */
    long offPlacePartial (int k) const noexcept
    {
        const double centre = bin (k), half = 0.5 * spacing();
        if (spacing() < 4.0 * (2 * halfWidth + 1))
            return -1;
        const long from = std::max (1L, (long) std::floor (centre - half) + 1);
        const long to = std::min ((long) highestBin, (long) std::floor (centre + half));
        long best = -1;
        double bestPower = 0.0;
        for (long b = from; b <= to; ++b)
            if (const double p = power ((int) b); p > bestPower)
                best = b, bestPower = p;
        if (best < 0 || std::abs ((double) best - centre) <= halfWidth)
            return -1;
        const double lobe = energy ((double) best);
        return lobe >= 0.5 * bandEnergy (k) && lobe >= 4.0 * energy (centre) ? best : -1;
    }

    /** The power of partial k when its frequency swings by the fraction
        `swing` either way over the window: the bins its swing covers plus
        the window's lobe, kept within half a spacing of the partial. */
    double swingEnergy (int k, double swing) const noexcept
    {
        const double centre = bin (k), reach = std::min (centre * swing, 0.5 * spacing() - halfWidth);
        const long from = std::max (1L, std::lround (centre - std::max (reach, 0.0)) - halfWidth);
        const long to = std::min ((long) highestBin, std::lround (centre + std::max (reach, 0.0)) + halfWidth);
        double sum = 0.0;
        for (long b = from; b <= to; ++b)
            sum += power ((int) b);
        return sum;
    }
};
} // namespace VeskSampleImport
