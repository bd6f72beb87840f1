#pragma once

class VeskAudioProcessor;

namespace vesktest
{
/** Checks what the root switches, the rack and post structure and the
    wavetable blocks of a state fill: at least one MOD slot exists, the rack
    order is a permutation with only its 21 bits used and the bypass mask only
    its 7, SYNC MULT settings in range, the post order a permutation, the EQ
    model within its limits, the literal frames and drawn cycles finite and
    bounded, the border colour -1..5. Returns the first fault, or null. */
const char* structureTablesFault (VeskAudioProcessor& processor);
} // namespace vesktest
