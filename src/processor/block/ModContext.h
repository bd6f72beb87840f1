#pragma once

#include "processor/block/LinearSmoother.h"

#include <array>

namespace veskblock
{
class ControllerTable;

/** What note starts leave for the CONTEXT readings NOTE CT, ALT, LAST NT,
    INTERVAL and DENSITY. Audio thread only. */
struct NoteHistory
{
    int noteCounter = 0;   // 0..7, one step per note start
    float altValue = -1.0f; // sign flips at every note start, so the first note reads +1
    int lastNote = -1, previousNote = -1;
    std::array<double, 8> noteTimes {};
    int noteTimeCount = 0, noteTimeIndex = 0;

    void noteStarted (int note, double runningSeconds) noexcept;
    void reset() noexcept { *this = {}; }

    /** Note starts per second over the stored starts, as a 0..1 reading (15 per second is full). */
    float densityTarget() const noexcept;
};

/** The global CONTEXT readings that the block driver keeps: the smoothed
    voice count, chord span and note density, and the note history. */
struct ModContext
{
    NoteHistory notes;
    LinearSmoother poly, chord, density;

    /** Ramp lengths for the sample rate (20, 20 and 50 ms); clears the history. */
    void prepare (double sampleRate) noexcept;

    /** One block: live voices with their highest and lowest note set the targets, then the ramps run. */
    void update (int liveCount, int highestNote, int lowestNote, int numSamples) noexcept;

    /** The value of a global CONTEXT selection; 0 for the per-voice ones. */
    float globalValue (int selection, int ccNumber, const ControllerTable& controllers) const noexcept;
};

/** The clocks of the TIME curves that the block keeps: seconds since the last
    first key, and the age of the newest voice, kept while none sounds. */
struct TimeCounters
{
    double noteTriggerTime = 0.0;
    double newestVoiceAge = 0.0;
};
} // namespace veskblock
