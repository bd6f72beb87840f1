/*
 * Turns note starts and live voices into modulation readings. Note starts go into a ring of eight
 * times, from which the density is computed. Each update aims three ramps at voice count, note
 * span and density, then moves them by the block's length. globalValue only reads the results, so
 * a new note shows in the density after the next update.
 */
#include "processor/block/ModContext.h"

#include "processor/block/ControllerTable.h"

#include <algorithm>
#include <cmath>

namespace veskblock
{
void NoteHistory::noteStarted (int note, double runningSeconds) noexcept
{
    noteCounter = (noteCounter + 1) % 8;
    altValue = -altValue;
    // The first note becomes its own predecessor, so the two never differ by a false interval from
    // -1.
    previousNote = lastNote < 0 ? note : lastNote;
    lastNote = note;
    noteTimes[(size_t) noteTimeIndex] = runningSeconds;
    noteTimeIndex = (noteTimeIndex + 1) % (int) noteTimes.size();
    noteTimeCount = std::min (noteTimeCount + 1, (int) noteTimes.size());
}

float NoteHistory::densityTarget() const noexcept
{
    if (noteTimeCount < 2)
        return 0.0f;
    const int size = (int) noteTimes.size();
    const int newest = (noteTimeIndex + size - 1) % size;
    // With three starts stored and the write index at 3, newest is 2 and oldest is 0; adding size
    // keeps the modulo operand from going negative.
    const int oldest = (noteTimeIndex + size - noteTimeCount) % size;
    const double span = noteTimes[(size_t) newest] - noteTimes[(size_t) oldest];
    // Starts at practically the same time read as full density instead of dividing by zero.
    if (span <= 0.0001)
        return 1.0f;
    // Eight starts over one second make seven gaps: 7 / 15, about 0.47.
    return (float) std::min (((noteTimeCount - 1) / span) / 15.0, 1.0);
}

void ModContext::prepare (double sampleRate) noexcept
{
    const double rate = std::max (sampleRate, 1.0);
    poly.reset ((int) std::floor (0.02 * rate));
    chord.reset ((int) std::floor (0.02 * rate));
    density.reset ((int) std::floor (0.05 * rate));
    notes.reset();
}

void ModContext::update (int liveCount, int highestNote, int lowestNote, int numSamples) noexcept
{
    poly.setTarget ((float) std::min (liveCount, 16) * 0.0625f);
    chord.setTarget (liveCount >= 2 ? std::clamp ((float) (highestNote - lowestNote) / 48.0f, 0.0f, 1.0f) : 0.0f);
    density.setTarget (notes.densityTarget());
    poly.skip (numSamples);
    chord.skip (numSamples);
    density.skip (numSamples);
}

float ModContext::globalValue (int selection, int ccNumber, const ControllerTable& c) const noexcept
{
    switch (selection)
    {
        case 3: return c.modWheel.current;
        case 4: return c.channelPressure.current;
        case 5: return c.pitchBend.current;
        case 7: return poly.current;
        case 8: return (float) notes.noteCounter / 7.0f;
        case 9: return notes.altValue;
        case 10: return chord.current;
        case 11: return density.current;
        // Note 60 reads 0, 96 reads 1 and 24 reads -1.
        case 12: return notes.lastNote < 0 ? 0.0f : std::clamp ((float) (notes.lastNote - 60) / 36.0f, -1.0f, 1.0f);
        case 17: return c.sustain.current;
        case 20: return c.controllers[(size_t) std::clamp (ccNumber, 0, 127)].current;
        default: return 0.0f;
    }
}
} // namespace veskblock
