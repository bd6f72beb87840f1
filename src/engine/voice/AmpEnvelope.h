#pragma once

namespace veskvoice
{
/** The amplitude envelope a voice needs to start, sustain and end: linear
    segments from the level it is at, with the default voice settings
    (3 ms attack, 80 ms decay to 0.8, 120 ms release). Stages: 0 idle,
    1 attack, 3 decay, 4 sustain, 5 release. */
struct AmpEnvelopeTimes
{
    int attack = 1, decay = 1, release = 1; // samples
    float sustain = 0.8f;

    static AmpEnvelopeTimes forRate (double sampleRate) noexcept;
};

struct AmpEnvelopeState
{
    int& stage;
    float& level;
    float& startLevel;
    int& stageSamples;

    /** Enters the attack from the present level. */
    void start() noexcept { enter (1); }

    /** Enters the release from the present level; an idle envelope stays idle. */
    void release() noexcept
    {
        if (stage != 0)
            enter (5);
    }

    /** Clears the envelope to idle at level 0. */
    void clear() noexcept
    {
        stage = 0;
        level = startLevel = 0.0f;
        stageSamples = 0;
    }

    /** One sample: returns the level after the advance. */
    float advance (const AmpEnvelopeTimes& t) noexcept;

private:
    void enter (int s) noexcept
    {
        stage = s;
        startLevel = level;
        stageSamples = 0;
    }
};
} // namespace veskvoice
