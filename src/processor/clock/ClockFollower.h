#pragma once

#include <array>

namespace vesksa
{
/** Turns MIDI clock ticks (24 per quarter note) and transport messages into a
    tempo and a position. Positions in quarter notes, times in seconds.
    Audio thread only; constant time per call. */
struct ClockFollower
{
    static constexpr int historySize = 49;

    std::array<double, historySize> tickTimes {};
    int writeIndex = 0;
    int count = 0;
    double tempo = 120.0;
    bool tempoValid = false;
    bool ticking = false;
    double lastTickTime = -1.0e9;
    bool running = false;
    bool resync = false;          // the next tick lands on startPosition
    double startPosition = 0.0;
    double lastTickPosition = 0.0;
    double position = 0.0;        // estimate at positionTime
    double positionTime = 0.0;

    /** The measured tempo, or 120 before one was measured. */
    double tempoInUse() const noexcept { return tempoValid ? tempo : 120.0; }

    void reset() noexcept { *this = ClockFollower {}; }

    void onTick (double t) noexcept;
    void onStart (double t) noexcept;
    void onContinue (double t) noexcept;
    void onStop (double t) noexcept;
    /** value in MIDI beats (sixteenth notes). */
    void onSongPosition (int value, double t) noexcept;
};
} // namespace vesksa
