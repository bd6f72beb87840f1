#pragma once

#include "processor/block/SideChainTrigger.h"

#include <atomic>

namespace veskblock
{
/** The modulation of the PLAY targets as the previous block left it: the
    PLAY step of a block reads it before the block's own modulation runs. */
struct PlayModLatch
{
    float rate = 0.0f, swing = 0.0f, gate = 0.0f, velocity = 0.0f, lock = 0.0f, drift = 0.0f, home = 0.0f;
    float slot = 0.0f, mute = 0.0f, chance = 0.0f, shift = 0.0f, order = 0.0f, octaves = 0.0f, range = 0.0f,
          transpose = 0.0f, syncMult = 0.0f;
    bool syncMultRouted = false;
    int modSlot = -1;       // the PLAY slot chosen by modulation, -1 for none
    bool mutedByMod = false;
    bool muteGateOpen = true; // the MUTE modulation's gate, with hysteresis
};

/** The modulation target indices of the PLAY settings the step reads modulated. */
struct PlayTargets
{
    PlayTargets();
    int rate = -1, swing = -1, gate = -1, velocity = -1, lock = -1, drift = -1, home = -1;
};

/** What the PLAY step of the block keeps from block to block. */
struct PlayStepState
{
    PlayModLatch latch;
    PlayTargets targets;
    int syncMultIndex = -1; // the held step of the sync multiplier, -1 while not routed
    int syncMultExponent = 0;
    /** For the editor's readout: the multiplier's exponent in force and the
        one the modulation asks for now (it lands at the next switch point). */
    std::atomic<int> shownApplied { 0 }, shownRequested { 0 };
    SideChainTrigger sideChain;
    /** The step rate in Hz as last worked out, and the knob position (0..1) it came from. */
    float rateHz = 0.0f, rateFrom = -1.0f;

    /** The sync multiplier's exponent for a modulation offset, with hysteresis:
        range 0 gives -2..2, 1 gives -1..1, 2 gives -3..3. */
    int syncMultFor (int rangeSetting) noexcept;
};
} // namespace veskblock
