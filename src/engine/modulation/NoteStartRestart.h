#pragma once

#include "engine/modulation/SlotClock.h"

namespace tarvol
{
/** A MOD slot's settings as a note start reads them. */
struct NoteStartSlot
{
    int source = 0;       // the SourceType number
    bool perVoice = false;
    bool retrig = false;  // the RETRIG switch
    bool synced = false;  // tempo sync
    int anchor = 0;       // AUTO 0, NOTE-ON 1, SONG POSITION 2, FREE 3; other values count as AUTO
    int envMode = 0;      // SUSTAIN 0, ONE-SHOT 1, LOOP 2
    int msegTrigger = 0;  // VOICES 0, KEYS 1, FIRST KEY 2, NEVER 3
    int shape = 0;        // the SHAPE choice
};

/** What a note start does to one slot. */
struct NoteStartRestart
{
    bool phase = false; // the cycle starts again
    bool draw = false;  // with two fresh random values
};

/** How a note start restarts a slot. `firstKey`: no other key was down when it started. */
NoteStartRestart noteStartRestart (const NoteStartSlot& slot, bool firstKey) noexcept;

/** Phase 0 and, when asked, a fresh first and then second random value from the slot's generator. */
void applyNoteStartRestart (const NoteStartRestart& restart, SlotClock& clock, veskmod::SlotRunState& run) noexcept;
} // namespace tarvol
