#pragma once

class VeskAudioProcessor;

namespace vesktest
{
/** Checks every run-time table the modulation children of the state fill:
    depths finite within -1..1, remap indices inside their pools, time settings
    and gains finite and within their limits, pads finite within 0..1 with
    edges on real targets, MSEG points finite within 0..1, envelope shapes
    handing out known types with finite bends within -1..1, response curves
    finite. Returns what is wrong with the first table that fails, or null. */
const char* modulationTablesFault (VeskAudioProcessor& processor);
} // namespace vesktest
