#include "engine/effects/SmearModule.h"

namespace veskfx
{
void SmearModule::prepare (double sampleRate)
{
    rate = sampleRate > 0.0 ? sampleRate : 44100.0;

    for (size_t i = 0; i < ffts.size(); ++i)
        ffts[i] = std::make_unique<juce::dsp::FFT> (10 + (int) i);

    for (auto& l : shortLines)
        l.assign ((size_t) std::max (65536L, std::lround (2.0 * rate)), 0.0f);
    for (auto& l : longLines)
        l.assign ((size_t) std::max (65536L, std::lround (4.0 * rate)), 0.0f);

    double sumSq = 0.0;
    for (int j = 0; j < 256; ++j)
    {
        const float w = (j == 0 || j == 255) ? 0.0f
                                             : 0.5f * (1.0f - std::cos (2.0f * juce::MathConstants<float>::pi * (float) j / 255.0f));
        grainWindow[(size_t) j] = w;
        sumSq += (double) w * w;
    }
    grainGain = (float) juce::jlimit (1.0, 3.0, 1.0 / std::sqrt (std::max (sumSq / 256.0, 1e-4)));

    toneCoeff = (float) std::exp (-2.0 * juce::MathConstants<double>::pi * 900.0 / rate);
    mode = 2;

    analysisWindow.resize (4096);
    for (int n = 0; n < 4096; ++n)
    {
        const double x = 2.0 * n / 4095.0 - 1.0;
        analysisWindow[(size_t) n] = (float) std::pow (std::max (0.0, 1.0 - x * x), 1.25);
    }
    overlapNorm.resize (2048);
    for (size_t n = 0; n < 2048; ++n)
    {
        const double a = analysisWindow[n], b = analysisWindow[n + 2048];
        overlapNorm[n] = (float) (1.0 / std::sqrt (std::max (a * a + b * b, 1e-6)));
    }
    reset();
}

void SmearModule::reset() noexcept
{
    frameCounter = 0;
    for (auto* lines : { &shortLines, &longLines })
        for (auto& l : *lines)
            std::fill (l.begin(), l.end(), 0.0f);
    maxFrame = 16384;
    quality = 6;
    gain = 1.0f;
}
} // namespace veskfx
