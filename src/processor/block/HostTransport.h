#pragma once

namespace veskblock
{
/** What the host's play head reported for one block. */
struct HostPosition
{
    bool playing = false;
    bool positionReported = false, barStartReported = false;
    double ppq = 0.0, barStartPpq = 0.0;
    int numerator = 4, denominator = 4;
};

/** The transport the modulation sources run on: the host's position while
    it plays, else the position the previous block advanced to, so tempo
    synced sources keep counting when the host stops. */
struct ModTransport
{
    bool positionWhilePlaying = false, barStartReported = false;
    double ppq = 0.0, barStartPpq = 0.0;
    int numerator = 4, denominator = 4;
    double tempo = 120.0;
    double positionUsed = 0.0;   // quarter notes at this block's start
    double nextPosition = 0.0;   // where the next block starts when the host gives no position
    double blockStartSeconds = 0.0;
    double runningSeconds = 0.0;

    void update (const HostPosition& host, double hostTempoBpm, int numSamples, double sampleRate) noexcept
    {
        positionWhilePlaying = host.playing && host.positionReported;
        barStartReported = host.barStartReported;
        ppq = host.ppq;
        barStartPpq = host.barStartPpq;
        numerator = host.numerator;
        denominator = host.denominator;
        tempo = hostTempoBpm > 1.0 ? hostTempoBpm : 120.0;
        positionUsed = positionWhilePlaying ? host.ppq : nextPosition;
        blockStartSeconds = runningSeconds;

        const double seconds = numSamples / (sampleRate > 1.0 ? sampleRate : 1.0);
        nextPosition = positionUsed + tempo * seconds / 60.0;
        runningSeconds += seconds;
    }
};
} // namespace veskblock
