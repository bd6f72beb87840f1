#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <vector>

namespace veskfx
{
/** RERE8R: 56 resonator banks of 256 lobes driven by a spectral analysis. */
class RezModule
{
public:
    static constexpr int numBanks = 56;
    static constexpr int lobesPerBank = 256;

    struct Lobe
    {
        float state[4] {};
        int active = 1;
        juce::int32 phase = 0;
        juce::int64 age = 0;
        juce::int32 gain = 1;
    };

    void prepare (double rate);
    void reset() noexcept;

    double rate = 44100.0;
    std::array<std::unique_ptr<juce::dsp::FFT>, 3> ffts;
    std::array<std::vector<float>, 3> windows;   ///< periodic Hann, 1024/2048/4096
    std::array<std::vector<float>, 2> lines;
    std::vector<Lobe> lobes;
    std::array<Lobe*, numBanks> banks {};
    std::array<bool, numBanks> bankInUse {};
    std::array<int, numBanks> bankCounters {};
    std::array<int, numBanks> bankIndices {};
    std::array<float, 256> decay {};
    std::array<int, 4> analysisConfig { 1, 1, 2048, 512 };
    std::array<int, 3> analysisCounters {};
    std::vector<float> analysisBlock;
    float gainA = 1.0f, gainB = 1.0f;
    juce::uint32 randomState = 0x9E3779B9u;
};
} // namespace veskfx
