#pragma once

#include <array>
#include <vector>

namespace veskfx
{
/** The plate reverb's lines and coefficients; lengths come from the published
    plate's lengths at 29761 Hz scaled to the module's rate. */
class ReverbModule
{
public:
    struct Line
    {
        std::vector<float> buffer;
        int length = 0;
        int writePos = 0;
    };

    static constexpr double referenceRate = 29761.0;
    static constexpr int diffuserLengths[4] = { 142, 107, 379, 277 };
    static constexpr int tankLengths[8] = { 672, 4453, 1800, 3720, 908, 4217, 2656, 3163 };

    /** Builds every line for a rate (0 or below counts as 44100), then resets. */
    void prepare (double rate);

    /** Zeroes the lines and the filter and modulation state. */
    void reset() noexcept;

    double rate = 44100.0;
    std::array<Line, 4> diffusers;
    Line preDelay;
    std::array<Line, 8> tank;
    Line window;
    int windowLength = 0;
    int windowReadPos = 0;
    float modRate1 = 0.0f, modRate2 = 0.0f, excursion = 0.0f;
    float smoothCoeff = 0.0f, dampCoeff = 0.0f, tailCoeff = 0.0f;
    bool firstBlock = true;
};
} // namespace veskfx
