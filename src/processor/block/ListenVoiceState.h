#pragma once

#include <array>
#include <atomic>

namespace veskblock
{
/** What the block keeps of the voice that follows the side-chain pitch, and
    the conditioning of the pitch it follows: a median of the last three 8 ms
    readings, smoothed, and optionally held on a note with 0.6 semitone of
    hysteresis. Audio thread only, except targetHz, which the panel reads. */
struct ListenVoiceState
{
    static constexpr double log2Of440 = 8.78135971352466;
    static constexpr double hysteresisSemitones = 0.6;
    static constexpr double hopSeconds = 0.008;
    static constexpr double unvoicedHoldSeconds = 0.1;

    int note = -1;            // the note the listen voice was started with; -1 when none
    int unvoicedSamples = 0;
    std::array<double, 3> history {};
    int historyIndex = 0;
    double hopAccumulator = 0.0;
    double smoothedLog2 = 0.0;
    bool smoothedReady = false;
    int chosenNote = 0;
    bool noteChosen = false;
    bool snapActive = false;
    std::atomic<float> targetHz { 0.0f };

    /** A new listen voice starts its history from this reading (log2 Hz). */
    void restart (double x) noexcept;
    /** Adds a block of length n's reading to the history, one entry per 8 ms hop (at most three). */
    void addReading (double x, int n, double sampleRate) noexcept;
    /** The median of the history, smoothed over smoothSec seconds; returns the smoothed log2 pitch. */
    double smooth (int n, double sampleRate, float smoothSec) noexcept;
    /** Holds or moves the chosen note: it stays while distanceSemitones (from
        the smoothed pitch to it) is at most 0.6, else becomes `nearest`. */
    int holdNote (double distanceSemitones, int nearest) noexcept;
};
} // namespace veskblock
