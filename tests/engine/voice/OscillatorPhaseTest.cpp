#include "engine/voice/OscillatorPhase.h"
#include "engine/voice/WideLanes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace veskvoice;

TEST (OscillatorPhase, VoicesSteppedTogetherWrapAsEachAlone)
{
    // Phases just below, at and just past the period's end, steps from none
    // to nearly a whole period, and a count that leaves voices past the last
    // full register, in SSE and AVX-512 lanes (where the processor has them).
    const std::vector<double> start { 0.0, 4095.999, 2048.0, 4095.0, 1.0e-9, 4000.0, 3.5, 4095.5, 0.5, 1000.0, 4095.9999 };
    const std::vector<double> step { 0.0, 0.001, 2048.0, 4095.999, 1.0, 96.0, 4095.0, 0.5, 4095.5, 3000.0, 0.0001 };
    const int count = (int) start.size(), samples = 40, stride = 16;
    for (const auto width : { LaneWidth::narrow, LaneWidth::widest })
    {
        const ScopedLaneWidth lanes (width);
        auto together = start, alone = start;
        std::vector<double> rows ((size_t) (samples * stride), -1.0);
        stepPhasesThroughRun (together.data(), step.data(), count, samples, rows.data(), stride);
        for (int j = 0; j < samples; ++j)
        {
            for (size_t k = 0; k < (size_t) stride; ++k)
            {
                const double written = rows[(size_t) j * stride + k];
                if (k >= (size_t) count)
                {
                    ASSERT_EQ (written, -1.0) << "past the voices, sample " << j;
                    continue;
                }
                ASSERT_EQ (std::memcmp (&written, &alone[k], sizeof (double)), 0) << "voice " << k << ", sample " << j;
                alone[k] = wrapPhase (alone[k] + step[k]);
            }
        }
        for (size_t k = 0; k < (size_t) count; ++k)
            ASSERT_EQ (std::memcmp (&together[k], &alone[k], sizeof (double)), 0) << "voice " << k << " after the run";
    }
}
