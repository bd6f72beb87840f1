#include "engine/effects/DelayModule.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace veskfx
{
void DelayModule::prepare (double sampleRate, double maxSeconds)
{
    rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    const double seconds = juce::jlimit (0.01, 5.0, maxSeconds);
    auto length = (size_t) std::ceil (seconds * rate);
    if (length < 5)
        length = 4;
    for (auto& line : lines)
        line.assign (length, 0.0f);
    timeSmoothing = (float) std::exp (-1.0 / (0.018 * rate));
    tone = (float) std::exp (-juce::MathConstants<double>::twoPi * 900.0 / rate);
    samplePeriod = (float) (1.0 / rate);
    reset();
}

void DelayModule::reset() noexcept
{
    for (auto& line : lines)
        std::fill (line.begin(), line.end(), 0.0f);
    writePos = 0;
    state = {};
    firstBlock = true;
}
} // namespace veskfx
