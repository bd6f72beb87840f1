#pragma once

#include <array>
#include <vector>

namespace veskpost
{
/** One band of the post EQ. Types: 0 PEAK, 1 LOWSHELF, 2 HIGHSHELF, 3 LP, 4 HP, 5 NOTCH. */
struct VeskEqNode
{
    int type = 0;
    float frequency = 1000.0f;
    float gainDb = 0.0f;
    float q = 1.0f;
    int enabled = 1;
};

/** The post chain: COMP, EQ and IMAGE, each before or after the effects rack. */
class PostChain
{
public:
    PostChain()
    {
        bypass.fill (true);
        beforeRack.fill (false);
        eqNodes = { { 1, 120.0f, 0.0f, 0.7f, 1 }, { 0, 400.0f, 0.0f, 1.0f, 1 },
                    { 0, 3000.0f, 0.0f, 1.0f, 1 }, { 2, 8000.0f, 0.0f, 0.7f, 1 } };
    }

    void prepare (double rate, int blockSize) noexcept { sampleRate = rate > 0.0 ? rate : 44100.0; maxBlock = blockSize; }
    void reset() noexcept {}

    std::array<int, 3> order { 0, 1, 2 };
    std::array<bool, 3> bypass {};
    std::array<bool, 3> beforeRack {};
    std::vector<VeskEqNode> eqNodes;
    double sampleRate = 44100.0;
    int maxBlock = 512;
};

/** The look-ahead output limiter. */
class LimitModule
{
public:
    void prepare (double rate) noexcept { sampleRate = rate > 0.0 ? rate : 44100.0; }
    void reset() noexcept {}

    /** Samples of look-ahead at the prepared rate. */
    int lookaheadSamples() const noexcept { return 0; }

    double sampleRate = 44100.0;
};
} // namespace veskpost
