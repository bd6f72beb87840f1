#pragma once

#include <array>
#include <vector>

namespace veskfx
{
/** CHORUS: two modulated delay lines of up to 70 ms. */
class ChorusModule
{
public:
    /** Keeps the rate (44100 for 0 or below), sizes the lines and clears all state. */
    void prepare (double sampleRate);

    /** Clears the lines and the modulation and filter state; sizes stay. */
    void reset() noexcept;

    double rate = 44100.0;
    std::array<std::vector<float>, 2> lines;
    int writePos = 0;
    float smoothing = 0.0f; ///< exp(-1 / (0.02 rate))

    struct State
    {
        std::array<double, 2> phase {};
        std::array<float, 2> delay {}, filter {};
    } state;

    bool firstBlock = true;
};
} // namespace veskfx
