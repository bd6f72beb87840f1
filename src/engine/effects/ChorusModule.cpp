#include "engine/effects/ChorusModule.h"

#include <algorithm>
#include <cmath>

namespace veskfx
{
void ChorusModule::prepare (double sampleRate)
{
    rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    const auto length = (size_t) std::max (64.0, std::ceil (0.07 * rate));
    for (auto& line : lines)
        line.assign (length, 0.0f);
    smoothing = (float) std::exp (-1.0 / (0.02 * rate));
    reset();
}

void ChorusModule::reset() noexcept
{
    for (auto& line : lines)
        std::fill (line.begin(), line.end(), 0.0f);
    writePos = 0;
    state = {};
    firstBlock = true;
}
} // namespace veskfx
