#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <vector>

namespace veskfx
{
/** The spectral smear: FFTs of 1024..16384 points, long capture lines and
    the analysis windows, built for the module's rate. */
class SmearModule
{
public:
    void prepare (double rate);
    void reset() noexcept;

    double rate = 44100.0;
    std::array<std::unique_ptr<juce::dsp::FFT>, 5> ffts;
    std::array<std::vector<float>, 2> shortLines, longLines;
    std::array<float, 256> grainWindow {};
    float grainGain = 1.0f;
    float toneCoeff = 0.0f;
    int mode = 2;
    std::vector<float> analysisWindow;   ///< 4096 points
    std::vector<float> overlapNorm;      ///< 2048 points, 50 % overlap
    int frameCounter = 0;
    int maxFrame = 16384;
    int quality = 6;
    float gain = 1.0f;
};
} // namespace veskfx
