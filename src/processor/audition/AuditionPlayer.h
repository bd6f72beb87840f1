#pragma once

namespace VeskAudition
{
/** Plays audition phrases through the synth. */
class AuditionPlayer
{
public:
    bool playing = false;
    double phraseBpm = 120.0;
    int ticksPerQuarter = 480;
};
} // namespace VeskAudition
