#include "engine/voice/OscillatorPhase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace veskvoice;

TEST (OscillatorPhase, VoicesSteppedTogetherWrapAsEachAlone)
{
    // Phases just below, at and just past the period's end, steps from none
    // to nearly a whole period, and an odd count so the last voice steps alone.
    const std::vector<double> start { 0.0, 4095.999, 2048.0, 4095.0, 1.0e-9, 4000.0, 3.5 };
    const std::vector<double> step { 0.0, 0.001, 2048.0, 4095.999, 1.0, 96.0, 4095.0 };
    const int count = (int) start.size();
    auto together = start, alone = start;
    for (int j = 0; j < 40; ++j)
    {
        std::vector<double> row ((size_t) count, -1.0);
        stepPhasesWithin (together.data(), step.data(), count, row.data());
        for (size_t k = 0; k < (size_t) count; ++k)
        {
            ASSERT_EQ (std::memcmp (&row[k], &alone[k], sizeof (double)), 0) << "voice " << k << ", sample " << j;
            alone[k] = wrapPhase (alone[k] + step[k]);
            ASSERT_EQ (std::memcmp (&together[k], &alone[k], sizeof (double)), 0) << "voice " << k << ", sample " << j;
        }
    }
}
