#include "engine/effects/RezModule.h"

namespace veskfx
{
void RezModule::prepare (double sampleRate)
{
    rate = sampleRate > 0.0 ? sampleRate : 44100.0;

    for (size_t i = 0; i < ffts.size(); ++i)
    {
        const int order = 10 + (int) i;
        const int size = 1 << order;
        ffts[i] = std::make_unique<juce::dsp::FFT> (order);
        windows[i].resize ((size_t) size);
        for (int n = 0; n < size; ++n)
            windows[i][(size_t) n] = 0.5f - 0.5f * std::cos (2.0f * juce::MathConstants<float>::pi * (float) n / (float) size);
    }

    for (auto& l : lines)
        l.assign ((size_t) (int) (0.2 * rate) + 8, 0.0f);

    if (lobes.capacity() < (size_t) (numBanks * lobesPerBank))
        lobes.reserve ((size_t) (numBanks * lobesPerBank));
    lobes.assign ((size_t) (numBanks * lobesPerBank), Lobe {});
    for (int b = 0; b < numBanks; ++b)
        banks[(size_t) b] = &lobes[(size_t) (b * lobesPerBank)];

    for (int n = 0; n < 256; ++n)
        decay[(size_t) n] = std::exp (-12.5f * (float) n / 512.0f);

    analysisConfig = { 1, 1, 2048, 512 };
    analysisCounters.fill (0);
    analysisBlock.assign (4096, 0.0f);
    reset();
}

void RezModule::reset() noexcept
{
    bankCounters.fill (0);
    bankIndices.fill (-1);
    std::fill (analysisBlock.begin(), analysisBlock.end(), 0.0f);
    for (auto& l : lines)
        std::fill (l.begin(), l.end(), 0.0f);
    for (auto& lobe : lobes)
        std::fill (std::begin (lobe.state), std::end (lobe.state), 0.0f);
    gainA = gainB = 1.0f;
    randomState = 0x9E3779B9u;
}
} // namespace veskfx
