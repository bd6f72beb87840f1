#pragma once

#include <cstdint>
#include <vector>

namespace VeskAudition
{
static constexpr int ticksPerQuarter = 480;

/** One note of a phrase; times in ticks from the phrase start. */
struct AuditionEvent
{
    int32_t note = 60;     // only the low 7 bits are sent
    int32_t startTick = 0;
    int32_t lengthTicks = 0;
    int32_t velocity = 100; // clamped to 1..127 when sent
};

struct AuditionPhrase
{
    std::vector<AuditionEvent> events;
    uint8_t loop = 1;
};
} // namespace VeskAudition
