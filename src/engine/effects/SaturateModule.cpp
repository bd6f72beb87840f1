#include "engine/effects/SaturateModule.h"

namespace veskfx
{
SaturateModule::Coeffs SaturateModule::coeffsFor (double fs, bool oversampled) noexcept
{
    const float f = (float) fs;
    const float twoPi = juce::MathConstants<float>::twoPi;
    Coeffs c;
    c.rate = fs;
    c.highPass = 1.0f - std::exp (-twoPi * 60.0f / f);
    c.dcTrack = 1.0f - std::exp (-twoPi * 5.0f / f);
    c.tone = std::exp (-twoPi * 900.0f / f);
    c.dcBlock = oversampled ? std::exp (-twoPi * 15.0f / f) : 0.999f;
    return c;
}

void SaturateModule::prepare (double sampleRate)
{
    rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    coeffs = { coeffsFor (rate, false), coeffsFor (2.0 * rate, true), coeffsFor (4.0 * rate, true) };
    reset();
}

void SaturateModule::reset() noexcept
{
    for (auto& os : oversamplers)
        os.reset();
    for (auto& ring : rings)
        ring.fill (0.0f);
    ringPos.fill (ringStart);
    state = {};
    for (auto& s : levels)
        s.reset (rampSamples (0.01, rate));
}
} // namespace veskfx
