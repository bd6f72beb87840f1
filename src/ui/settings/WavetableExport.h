#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Writes single cycles as a wavetable WAV: RIFF, 32-bit float, mono,
    44100 Hz, every frame 2048 samples, with a "clm " chunk whose text starts
    "<!>2048" so the reader cuts the file back into the same cycles. Frames of
    another length are resampled to 2048 first. The file is written to a
    temporary beside it and renamed over it; on failure the old file stays and
    error (when given) says why. */
bool veskWriteWavetableWav (const juce::File& file, const std::vector<std::vector<float>>& frames,
                            juce::String* error = nullptr);
