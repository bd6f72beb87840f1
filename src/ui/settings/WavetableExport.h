#pragma once

#include <juce_core/juce_core.h>

#include <vector>

struct VeskTableSet;
struct VeskDisplayTable;

/** The text of the "clm " chunk: the importer reads the frame length after "<!>". */
inline constexpr const char* veskWavetableClmText = "<!>2048 20000000 wavetable (Vesk)";

/** The current wavetable as it is exported: 64 frames of 2048 samples, frame
    after frame, each the one whole period of that morph frame (the
    generator keeps two periods in 4096 samples). Layout 0 reads the set's first table; other
    layouts read the display table while one is published, else the table the
    layout's axis selects. */
std::vector<float> veskExportFrames (const VeskTableSet& set, const VeskDisplayTable* display);

/** A wavetable WAV in memory: RIFF, "fmt " (32-bit float, mono, 44100 Hz),
    "clm " with the text above and its pad byte, then "data" holding the
    samples (frames of 2048, back to back) as little-endian floats. */
juce::MemoryBlock veskWavetableWavBytes (const std::vector<float>& samples);

/** Writes single cycles as a wavetable WAV (frames of another length are
    resampled to 2048 first). The bytes go to a temporary beside the file that
    then replaces it; on failure the old file stays and error (when given) says why. */
bool veskWriteWavetableWav (const juce::File& file, const std::vector<std::vector<float>>& frames,
                            juce::String* error = nullptr);
