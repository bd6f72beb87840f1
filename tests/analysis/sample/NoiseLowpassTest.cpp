// The floor at the top of the band read over a stretch of a note, as a
// dying tone's noise is held under it.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/NoiseLowpass.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VeskSampleImport;
using namespace vesktest::samples;

TEST (NoiseLowpass, TheUpperFloorOverAStretchIsItsMedianNotItsEnd)
{
    // A tone dying away 30 dB over two seconds above a steady hiss: the
    // floor at the top of the band climbs against it all the way.
    constexpr double rate = 48000, seconds = 2.0, f0 = 110.0;
    auto x = saw (f0, seconds, rate, 0.5f);
    const auto hiss = noise (seconds, rate, 0.002f, 9);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = x[i] * (float) std::pow (10.0, -1.5 * (double) i / (rate * seconds)) + hiss[i];
    const NoiseReading reading { 8192, f0, 0.0 };
    const int end = (int) x.size();

    const auto upperAt = [&] (int centre) {
        std::vector<float> cycle (CycleBuilder::cycleSize);
        CycleMeasure m;
        float ratio = -200.0f;
        buildCycle (x, centre, rate, f0, cycle.data(), nullptr, reading.window, nullptr, &ratio, &m, 0.0);
        EXPECT_TRUE (m.upperNhrValid) << "at " << centre;
        return (double) m.upperNhrDb;
    };
    const double early = upperAt (reading.window / 2), middle = upperAt (end / 2), late = upperAt (end - reading.window / 2);
    ASSERT_GT (late - early, 20.0);

    const double over = upperFloorOverDb (x, rate, 0, end, reading);
    EXPECT_LT (over, late - 10.0);
    EXPECT_GT (over, early + 10.0);
    EXPECT_NEAR (over, middle, 3.0);

    // Fewer than three windows in the stretch read nothing.
    EXPECT_TRUE (std::isinf (upperFloorOverDb (x, rate, 0, 2 * reading.window - 1, reading)));
    EXPECT_TRUE (std::isinf (upperFloorOverDb (x, rate, 0, end, { 8192, 0.0, 0.0 })));
}
