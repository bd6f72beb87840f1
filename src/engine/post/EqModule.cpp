#include "engine/post/EqModule.h"

#include <cmath>

namespace veskpost
{
void EqModule::prepare (double sampleRate, int blockSize)
{
    rate = sampleRate;
    for (auto& b : bands)
        for (auto& s : b.smoothers)
            s.reset (rampSamples (0.01, rate));
    reset();

    const auto w = (size_t) juce::jmax (64, blockSize);
    if (work.size() < w)
        work.resize (w);

    // The convolution engine cannot run at a rate of 0; the chain then plays
    // the EQ without its pen curve.
    if (rate <= 0.0)
        return;
    convolution.prepare ({ rate, (juce::uint32) juce::jmax (1, blockSize), 2 });
    firPending.store (true);
    designPenFir();
}

void EqModule::reset() noexcept
{
    for (auto& b : bands)
        b.active = false;
}

void EqModule::designPenFir()
{
    if (rate <= 0.0)
        return;
    convolution.loadImpulseResponse (penFir (penCurveDb, rate, firLength), rate, juce::dsp::Convolution::Stereo::no,
                                     juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
}

juce::AudioBuffer<float> EqModule::penFir (const std::vector<float>& curveDb, double sampleRate, int length)
{
    // Frequency sampling: the curve's magnitude on a zero-phase spectrum,
    // back to time, centred and windowed.
    const int order = juce::roundToInt (std::log2 ((double) length));
    const int n = 1 << order;
    std::vector<std::complex<float>> spectrum ((size_t) n), impulse ((size_t) n);

    auto gainAt = [&] (double hz)
    {
        if (curveDb.empty())
            return 1.0f;
        if (curveDb.size() == 1)
            return juce::Decibels::decibelsToGain (curveDb.front());
        const double pos = std::log (juce::jlimit (20.0, 20000.0, hz) / 20.0) / std::log (1000.0)
                         * (double) (curveDb.size() - 1);
        const auto i = juce::jmin ((size_t) pos, curveDb.size() - 2);
        const float frac = (float) (pos - (double) i);
        return juce::Decibels::decibelsToGain (curveDb[i] + (curveDb[i + 1] - curveDb[i]) * frac);
    };

    for (int k = 0; k <= n / 2; ++k)
    {
        const float g = gainAt ((double) k * sampleRate / (double) n);
        spectrum[(size_t) k] = g;
        if (k > 0 && k < n / 2)
            spectrum[(size_t) (n - k)] = g;
    }

    juce::dsp::FFT fft (order);
    fft.perform (spectrum.data(), impulse.data(), true);

    juce::AudioBuffer<float> ir (1, n);
    auto* out = ir.getWritePointer (0);
    for (int i = 0; i < n; ++i)
    {
        const float window = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * ((float) i + 0.5f) / (float) n);
        out[i] = impulse[(size_t) ((i + n / 2) % n)].real() * window;
    }
    return ir;
}
} // namespace veskpost
