#include "engine/effects/ReverbModule.h"

#include <algorithm>
#include <cmath>

namespace veskfx
{
void ReverbModule::prepare (double sampleRate)
{
    rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    const double r = rate / referenceRate;

    for (size_t i = 0; i < diffusers.size(); ++i)
    {
        const int n = std::max (4, (int) std::ceil (r * diffuserLengths[i]));
        diffusers[i].length = n;
        diffusers[i].buffer.assign ((size_t) (n < 5 ? 12 : n + 8), 0.0f);
    }

    preDelay.length = (int) std::ceil (0.2 * rate) + 8;
    preDelay.buffer.assign ((size_t) std::max (16, preDelay.length), 0.0f);

    for (size_t i = 0; i < tank.size(); ++i)
    {
        const int n = (int) std::ceil (r * tankLengths[i] * 3.0);
        const bool modulated = tankLengths[i] == 672 || tankLengths[i] == 908;
        tank[i].length = n;
        tank[i].buffer.assign ((size_t) (modulated ? n + 64 : (n < 1 ? 8 : n + 8)), 0.0f);
    }

    windowLength = std::max (64, (int) std::lround (0.08 * rate));
    window.length = windowLength;
    window.buffer.assign ((size_t) (2 * windowLength + 64), 0.0f);

    modRate1 = (float) (0.63 / rate);
    modRate2 = (float) (0.71 / rate);
    excursion = (float) (8.0 * rate / 44100.0);
    smoothCoeff = std::exp (-1.0f / (float) (0.02 * rate));
    dampCoeff = std::exp (-1.0f / (float) (0.03 * rate));
    tailCoeff = std::exp (-1.0f / (float) (0.4 * rate));
    reset();
}

void ReverbModule::reset() noexcept
{
    auto clear = [] (Line& l) { std::fill (l.buffer.begin(), l.buffer.end(), 0.0f); l.writePos = 0; };
    for (auto& l : diffusers) clear (l);
    clear (preDelay);
    for (auto& l : tank) clear (l);
    clear (window);
    windowReadPos = windowLength / 2;
    firstBlock = true;
}
} // namespace veskfx
