#include "engine/effects/GrindModule.h"

#include <cmath>

namespace veskfx
{
void GrindModule::prepare (double sampleRate) noexcept
{
    rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    const double twoPi = juce::MathConstants<double>::twoPi;
    toneLow = (float) std::exp (-twoPi * 900.0 / rate);
    toneHigh = (float) std::exp (-twoPi * 4000.0 / rate);
    attack = (float) std::exp (-1.0 / (0.006 * rate));
    release = (float) std::exp (-1.0 / (0.12 * rate));
    reset();
}

void GrindModule::reset() noexcept
{
    state = {};
    for (auto& f : folds)
        f.reset();
    for (auto& s : smoothers)
        s.reset (rampSamples (0.01, rate));
}
} // namespace veskfx
