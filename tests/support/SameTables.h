#pragma once

class VeskAudioProcessor;

namespace vesktest
{
/** Expects every run-time table a state load fills to be equal in both
    processors: routings, remaps, slot switches and node settings, MSEGs, pads,
    envelope shapes, curves, rack, post chain, root mirrors and wavetable sources. */
void expectSameTables (VeskAudioProcessor& a, VeskAudioProcessor& b);
} // namespace vesktest
