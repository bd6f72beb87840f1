#pragma once

#include "engine/wavetable/Fft.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

/** Reads wavetable files: a row of equal single cycles becomes a list of
    cycles of exactly 2048 samples. The cycle length comes from a "<!>"
    marker in the first 4096 bytes, else a fixed rule; very long tables are
    thinned out, and each cycle is resampled by FFT when its length is a power
    of two and linearly otherwise.

    A file is outside input. Before anything is allocated for its audio, the
    container is walked (every chunk must lie inside the file) and the channel
    count and sample rate are checked against fixed caps; samples are read in
    bounded pieces, so a hostile header can neither exhaust memory nor crash.
    Refusals come with a message for the user. Message thread (or any thread:
    the transforms are shared safely). */
class VeskWavImport
{
public:
    using Frames = std::vector<std::vector<float>>;

    static constexpr int cycleLength = 2048;
    /** Samples per channel read by parseFrames; the rest is ignored. */
    static constexpr int maxParseSamples = 1048576;
    /** Samples per channel read for an estimated import (first and last cycle). */
    static constexpr int maxEstimateSamples = 2097152;
    static constexpr int maxChannels = 8;
    static constexpr double maxSampleRate = 768000.0;
    static constexpr int markerWindow = 4096;

    /** The cycle length written after "<!>" in the first 4096 bytes, or 0
        when the file cannot be opened or holds no marker there. */
    static int frameLenFromClm (const juce::File& file);
    /** The same over bytes already in memory (only the first 4096 are looked at). */
    static int frameLenFromBytes (const void* data, size_t size) noexcept;

    /** Empties frames and fills it with the file's cycles, each 2048 samples.
        Returns the number of frames, 0 on any failure; error (when given)
        then receives the reason. frameLength is always 2048. */
    static int parseFrames (const juce::File& file, Frames& frames, int frameLength = cycleLength,
                            juce::String* error = nullptr);
    /** The same for a file's bytes arriving through a stream of known length. */
    static int parseFramesFromStream (std::unique_ptr<juce::InputStream> stream, Frames& frames,
                                      juce::String* error = nullptr);

    /** The first samples of a file, averaged to mono, with the cycle length
        rule applied: what both imports start from. */
    struct MonoRead
    {
        std::vector<float> samples; // at most the cap asked for
        int cycle = 0;              // cycle length, 1..samples.size()
        juce::String error;         // why nothing was read
    };
    static MonoRead readMono (std::unique_ptr<juce::InputStream> stream, int maxSamples);
    static MonoRead readMono (const juce::File& file, int maxSamples);

    /** Resamples one cycle of n samples (n >= 1) to destinationLength (2048) samples. */
    static void resampleCycle (const float* source, int n, float* destination, int destinationLength = cycleLength);
};
