#pragma once

#include <array>
#include <vector>

namespace veskfx
{
/** DELAY: a stereo delay with lines sized for the longest delay time. */
class DelayModule
{
public:
    /** Keeps the rate (44100 for 0 or below), sizes both lines for maxSeconds
        (limited to 0.01..5) and clears all state. */
    void prepare (double sampleRate, double maxSeconds);

    /** Clears the lines and the filter and time state; sizes stay. */
    void reset() noexcept;

    double rate = 44100.0;
    std::array<std::vector<float>, 2> lines;
    int writePos = 0;
    float timeSmoothing = 0.0f; ///< exp(-1 / (0.018 rate))
    float tone = 0.0f;          ///< exp(-2 pi 900 / rate)
    float samplePeriod = 0.0f;  ///< 1 / rate

    struct State
    {
        std::array<float, 2> time {}, feedback {}, tone {};
        double lfoPhase = 0.0;
    } state;

    bool firstBlock = true;
};
} // namespace veskfx
