#pragma once

#include "analysis/sample/SampleInfo.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <utility>
#include <vector>

/** Synthetic audio files for the sample analysis tests and benchmarks. */
namespace vesktest::samples
{
using Channels = std::vector<std::vector<float>>;

/** Writes the channels with the format the file's extension names (wav,
    aiff, flac, ogg); `bits` 32 writes float samples where the format can. */
bool writeAudio (const juce::File& file, const Channels& channels, double sampleRate, int bits = 24);

/** A canonical PCM WAV header with free channel count, rate and sizes, for
    files whose header says what no writer would write. */
juce::MemoryBlock wavHeader (int channels, juce::uint32 rate, juce::uint32 dataBytes, juce::uint32 riffSize, int bits = 16);

/** The block followed by `bytes` zero bytes. */
juce::MemoryBlock withSilence (juce::MemoryBlock block, size_t bytes);

/** The block followed by `bytes` bytes of 16-bit samples of a 441 Hz square
    wave at 44.1 kHz, so that the data holds sound. */
juce::MemoryBlock withTone (juce::MemoryBlock block, size_t bytes);

/** Writes one channel of float samples to a temporary WAV file and runs the
    whole import analysis on it; `message` receives the reason of a failure. */
VeskSampleImport::Info analyseMono (const std::vector<float>& x, double sampleRate, juce::String& message);

/** A band-limited saw at `hz`, amplitude `level`, harmonics up to 0.45 x the rate. */
std::vector<float> saw (double hz, double seconds, double sampleRate, float level = 0.5f);

/** The saw shaped by a linear-segment envelope: attack, decay to sustain,
    held to `holdEnd` seconds, then a release of `release` seconds and silence
    to the end. */
std::vector<float> adsrNote (double hz, double seconds, double sampleRate, double attack, double decay, float sustain,
                             double holdEnd, double release);

/** Filters x with a 12 dB biquad (or two for 24 dB) whose cutoff follows
    `cutoffAt` (seconds -> Hz), each section with quality `q` (0.7071 flat,
    higher for a resonant peak). `kind`: 0 low-pass, 2 high-pass, 3 notch. */
std::vector<float> sweepFilter (const std::vector<float>& x, double sampleRate, int kind, bool fourPole,
                                const std::function<double (double)>& cutoffAt, double q = 0.7071);

/** A sum of sines, one per (frequency in Hz, amplitude) pair. */
std::vector<float> partials (const std::vector<std::pair<double, double>>& sines, double seconds, double sampleRate);

/** One decaying sine: frequency, start amplitude and 60 dB ring time. */
struct RingingMode
{
    double hz, amplitude, t60;
};

/** Silence up to `onset` samples, then the modes ringing out; `centsAt`
    (seconds after the onset -> cents) bends them all when given. */
std::vector<float> ringingModes (const std::vector<RingingMode>& modes, double seconds, double sampleRate, int onset,
                                 const std::function<double (double)>& centsAt = {});

/** A struck CLANG resonator body at 220 Hz: its first modes below 11 kHz
    ringing for 3 s after 0.1 s of silence, 48 kHz. */
std::vector<float> modalStrike();

/** A band-limited saw at `hz` whose pitch swings by `depthSemitones` either way at `rateHz`. */
std::vector<float> vibratoSaw (double hz, double seconds, double sampleRate, double rateHz, double depthSemitones);

/** White noise of the given level, deterministic. */
std::vector<float> noise (double seconds, double sampleRate, float level, int seed = 1);
} // namespace vesktest::samples
