#pragma once

class VeskAudioProcessor;

namespace vesktest
{
/** Fills every modulation table through the editor's operations: routings
    from slots 1 and 5 (one bypassed) with a VALUE and a TIME remap, a
    response curve on "lfo1_depth", an MSEG in slot 8, the X/Y pad of slot 3
    (which must be an X/Y source) with an edge on "cutoff", and envelope
    shapes. Slots 3 and 5 must exist. */
void applyModulationEdits (VeskAudioProcessor& p);
} // namespace vesktest
