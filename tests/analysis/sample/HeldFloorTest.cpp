// The floor between the partials read over a whole hold: a tone's own
// partials leave nothing there, whatever its level does; a hiss under it
// reads at its level.
#include "analysis/sample/HeldFloor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

using namespace VeskSampleImport;

namespace
{
constexpr double rate = 48000.0;

/** `seconds` of twelve harmonics of `f0` at 1/k, falling by `fallDbPerSecond`,
    with white noise of `noiseRms` over them. */
std::vector<float> tone (double f0, double seconds, double fallDbPerSecond, double noiseRms)
{
    std::mt19937 random (7);
    std::normal_distribution<double> gauss (0.0, noiseRms);
    std::vector<float> x ((size_t) (seconds * rate));
    for (size_t n = 0; n < x.size(); ++n)
    {
        const double t = (double) n / rate, level = std::pow (10.0, -fallDbPerSecond * t / 20.0);
        double v = 0.0;
        for (int k = 1; k <= 12; ++k)
            v += std::sin (2.0 * std::numbers::pi * k * f0 * t) / k;
        x[n] = (float) (0.2 * level * v + gauss (random));
    }
    return x;
}
} // namespace

TEST (HeldFloor, ATonesOwnPartialsLeaveNothingBetweenThemAndAHissReadsAtItsLevel)
{
    struct Case
    {
        const char* name;
        double f0, fallDbPerSecond, noiseRms, lowest, highest;
    };
    // Under the window, a partial of amplitude a reads (0.359 a N / 2)^2
    // over N samples and white noise of rms s reads 0.258 s^2 N: a hiss of
    // 0.01 under partials of 0.2 / k, over a second, stands 55 dB down.
    for (const auto& c : { Case { "steady", 220.0, 0.0, 0.0, -400.0, -110.0 },
                           Case { "dying away", 220.0, 20.0, 0.0, -400.0, -110.0 },
                           Case { "low and steady", 55.0, 0.0, 0.0, -400.0, -110.0 },
                           Case { "with a hiss", 220.0, 0.0, 0.01, -58.0, -52.0 } })
    {
        const auto x = tone (c.f0, 1.0, c.fallDbPerSecond, c.noiseRms);
        const double floor = heldFloorDb (x, rate, 0, (int) x.size(), c.f0, 0.0);
        EXPECT_GE (floor, c.lowest) << c.name;
        EXPECT_LE (floor, c.highest) << c.name;
    }
    const auto hiss = tone (220.0, 1.0, 0.0, 0.01);
    EXPECT_EQ (heldFloorDb (hiss, rate, 0, 480, 220.0, 0.0), -INFINITY) << "two periods cannot part the gaps";
}
