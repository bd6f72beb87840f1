/*
 * Advances a linear-segment envelope one sample at a time, on stage and level variables that the
 * caller owns and the state only references. Attack passes to decay and decay to sustain by
 * themselves, while release ends by clearing to idle.
 */
#include "engine/voice/AmpEnvelope.h"

#include <algorithm>
#include <cmath>

namespace veskvoice
{
AmpEnvelopeTimes AmpEnvelopeTimes::forRate (double sampleRate) noexcept
{
    const double r = sampleRate > 0.0 ? sampleRate : 44100.0;
    AmpEnvelopeTimes t;
    // The minimum of one sample keeps ramp from dividing by zero. At 44100 Hz the lengths are 132,
    // 3528 and 5292.
    t.attack = std::max (1, (int) std::lround (0.003 * r));
    t.decay = std::max (1, (int) std::lround (0.08 * r));
    t.release = std::max (1, (int) std::lround (0.12 * r));
    t.sustain = 0.8f;
    return t;
}

float AmpEnvelopeState::advance (const AmpEnvelopeTimes& t) noexcept
{
    // Computes from the segment's start level rather than by accumulation, so the segment lasts
    // its full length from any level: a release from 0.8 passes 0.4 halfway.
    auto ramp = [this] (float to, int length) {
        ++stageSamples;
        const float x = std::min (1.0f, (float) stageSamples / (float) length);
        level = startLevel + (to - startLevel) * x;
        return stageSamples >= length;
    };

    switch (stage)
    {
        case 1:
            if (ramp (1.0f, t.attack))
                enter (3);
            break;
        case 3:
            if (ramp (t.sustain, t.decay))
                enter (4);
            break;
        case 4:
            level = t.sustain;
            break;
        case 5:
            if (ramp (0.0f, t.release))
                clear();
            break;
        default:
            level = 0.0f;
            break;
    }
    return level;
}
} // namespace veskvoice
