/*
 * Builds the player's starting state and rewinds it at different depths. The shared core puts the
 * pattern, octave, transposition and repeat counters back; a restart adds the lane playheads and
 * leaves held keys and scheduled notes alone, while the hard reset also forgets those and the
 * clocks. The choice between held and latched keys is made in one place, so step picking and the
 * step grid see the same notes.
 */
#include "play/PlayEngine.h"

#include "play/Playheads.h"

#include <algorithm>

namespace VeskPlay
{
namespace
{
// Room for well over 2048 note events per block before a buffer would grow.
constexpr int reservedMidiBytes = 65536;
} // namespace

PlayEngine::PlayEngine()
{
    synthOut.ensureSize (reservedMidiBytes);
    midiOutBuf.ensureSize (reservedMidiBytes);
    owedMidiOut.ensureSize (reservedMidiBytes);
    triggerScratch.ensureSize (reservedMidiBytes);
    publishPlayingCopies();
}

void PlayEngine::pressKey (int note, int channel, int velocity) noexcept
{
    if (note < 0 || note > 127)
        return;
    keyDown[(size_t) note] = true;
    // A key struck again keeps its slot in the list but gets a new, higher press number, so
    // sorting by press order treats it as the latest key.
    const HeldNote entry { note, channel, velocity, ++pressCounter };
    for (int i = 0; i < heldNotes.count; ++i)
    {
        if (heldNotes.notes[(size_t) i].note == note)
        {
            heldNotes.notes[(size_t) i] = entry;
            return;
        }
    }
    heldNotes.push (entry);
}

const HeldList& PlayEngine::effectiveHeld() const noexcept
{
    return (params.latch || sustainDown) ? latchedNotes : heldNotes;
}

void PlayEngine::resetPlayPositions (int offset) noexcept
{
    // The playhead needs a real step index, so the offset is clamped here; arpCounter takes it as
    // it is, because pickStepNotes() wraps it to the pass length.
    patternPlayhead = { std::clamp (offset, 0, maxSteps - 1), 1, false, 0 };
    arpCounter = offset;
    octaveLayer = 0;
    octaveDirection = 1;
    walkIndex = 0;
    lastRandomIndex = -1;
    transposeCycle = 0;
    transposeLevel = 0;
    transposeMemory.onceTaken = false;
    repeatsLeft = 0;
    stepLength.stepCounter = 0;
    tieNote = {};
}

void PlayEngine::restart (const Params& p, const Lanes& lanes) noexcept
{
    resetPlayPositions (p.offset);
    resetLanePlayheads (lanes, p.offset, lanePlayheads);
}

void PlayEngine::rebuildPlayingCopies (const Pattern& pattern, const Lanes& lanes) noexcept
{
    workPattern = pattern;
    homePattern = pattern;
    workLanes = lanes;
    homeLanes = lanes;
    evolveRng.seedFromPattern (pattern.seed);
}

void PlayEngine::hardResetBookkeeping() noexcept
{
    // The notes that reached the MIDI output are still owed their note-offs.
    oweMidiOutOffsOfPendingNotes();

    keyDown.fill (false);
    sideNote = -1;
    heldNotes.clear();
    latchedNotes.clear();
    sustainDown = false;
    latchTaken = false;

    resetPlayPositions (params.offset);
    stepLength.exponentInForce = 0;
    stepLength.ownClock = false;
    stepLength.armed = false;
    // With -1 the grid search in runStepGrid() may start again at step 0; an old index would hold
    // back the steps up to it.
    lastStep = -1;
    ownStepPos = 0.0;
    ownBeatPos = 0.0;
    lastBarIndex = -1;
    firedSteps = 0;
    lanePlayheads.fill ({});
    stepOutputs = {};
    noteOnLog.count = 0;
    velRamp = 0.0f;
    velRampInitialised = false;

    pendingOffs.fill ({});
    numActiveOffs = 0;
    pendingOns.fill ({});

    display.stepIndex = -1;
    display.lastNote = -1;
    display.heldCount = 0;
    display.poolSize = 0;
    display.lanePositions.fill (0);
}
} // namespace VeskPlay
