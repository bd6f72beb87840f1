#pragma once

#include "engine/modulation/Relaxed.h"
#include "engine/modulation/SlotRunState.h"

namespace veskmseg
{
/** MSEG phase from the song position: o = max(position / length, 0), held at 1
    for a one-shot, otherwise folded into the loop once it passes the loop end. */
double songPositionPhase (double position, double length, bool oneShot, float loopStart, float loopEnd) noexcept;
} // namespace veskmseg

namespace vesksynclock
{
double lockedMsegLoopPhase (double position, double length, float loopStart, float loopEnd) noexcept;
} // namespace vesksynclock

namespace tarvol
{
/** The SYNC MULT state of one slot. */
struct SyncMultState
{
    int applied = 0;         // the multiplier now in force is 2^applied
    int chosen = -1;         // hysteresis memory; -1 = none
    bool offGrid = false;    // left the song lock after an off-grid change
    bool pending = false;
    int pendingExponent = 0;
    float pendingIncrement = 0.0f;
    double switchPhase = 0.0; // 2 = at the wrap
    bool pendingOffGrid = false;
    // The steps in effect and requested, as the editor shows them; each is
    // one word the editor reads while the audio thread writes it.
    veskmod::Relaxed<int> shownApplied { 0 }, shownTarget { 0 };

    void reset() noexcept { *this = {}; }
};

/** The phase clock of one slot. */
struct SlotClock
{
    double phase = 0.0;
    float increment = 0.0f;
    bool retrig = false;          // RETRIG as stored by the last block-start reading
    bool syncedLastBlock = false; // tempo sync of the previous block
};

/** What the clock of one slot needs from the block. */
struct ClockInput
{
    int source = 0;
    bool clocked = false;       // LFO, STEP, PACHINKO or MSEG
    bool global = true;
    bool synced = false;
    int syncNum = 1, syncDen = 4;
    bool retrigParam = false;
    int anchor = 0;             // AUTO 0, NOTE-ON 1, SONG POSITION 2, FREE 3
    int envMode = 0;
    int cells = 1;
    float loopStart = 0.0f, loopEnd = 1.0f;
    int syncMultSet = 0, syncMultSwitch = 0;
};

/** The transport as the clocks read it. */
struct ClockTransport
{
    bool positionWhilePlaying = false;
    double position = 0.0; // quarter notes
    double tempo = 120.0;
    int numerator = 4, denominator = 4;
    double sampleRate = 44100.0;
};

/** What the block-start step leaves for the rate step of the same block. */
struct ClockBlock
{
    double cycle = 1.0;   // quarter notes, SYNC MULT included
    int lockKind = 0;     // 1 LFO/STEP/PACHINKO, 2 MSEG
    bool locked = false;
    bool songLock = false;
    bool oneShot = false;
};

/** Free-running rate: 0.05 x 4000^min(x, 1) Hz, 0.05 Hz below 0. */
double freeRateHz (float x) noexcept;

/** Cells of a pattern: STEP count (1..64, PENDULUM 2n - 2), PACHINKO ticks (1..16), else 1. */
int clockCells (int source, int stepCount, int stepDirection, int pachinkoCount) noexcept;

int syncMultSteps (int set) noexcept;
int syncMultMiddle (int set) noexcept;

/** The step used for this block: the middle one without a routing, else the
    step nearest to the modulated position with 0.6 steps of hysteresis. */
int chooseSyncMultStep (int set, bool routed, float sum, int& chosen) noexcept;

/** Block start: the cycle length, the SYNC MULT reset of ineligible slots and the
    song-position lock (which may move the phase and draw the next random value). */
ClockBlock startSlotClock (SlotClock& clock, SyncMultState& sync, veskmod::SlotRunState& run, int shape,
                           const ClockInput& in, const ClockTransport& transport) noexcept;

/** Routing pass: the rate and phase increment, and the SYNC MULT choice with
    its switch now, pending or waiting. `rateX` is the rate knob plus its offset. */
void updateSlotRate (SlotClock& clock, SyncMultState& sync, ClockBlock& block, const ClockInput& in,
                     const ClockTransport& transport, float rateX, bool syncMultRouted, float syncMultSum) noexcept;

/** One sample of phase advance; lands a pending SYNC MULT change and wraps.
    Returns true when the phase wrapped. */
bool advanceSlotPhase (SlotClock& clock, SyncMultState& sync) noexcept;

/** An MSEG position moved on by step: held at 1 for ONE-SHOT and for SUSTAIN
    without the gate, else folded into the loop once it passes the loop end. */
double nextMsegPhase (double phase, double step, int envMode, bool gate, float loopStart, float loopEnd) noexcept;

/** One sample of a global MSEG's phase: a ONE-SHOT (or a SUSTAIN whose gate is
    closed) runs to its end and holds; LOOP (or SUSTAIN while the gate is open)
    folds the phase into the loop. A pending SYNC MULT lands at its switch phase
    or at a loop wrap. */
void advanceMsegPhase (SlotClock& clock, SyncMultState& sync, int envMode, bool gate, float loopStart,
                       float loopEnd) noexcept;
} // namespace tarvol
