#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

namespace VeskSampleImport
{
/** The analysis signal of one audio file: the average of all channels and,
    for two or more channels, copies of the first two, each with its own mean
    removed. */
struct DecodedSample
{
    double sampleRate = 44100.0;
    int channelCount = 1;
    std::vector<float> mono, left, right;
};

/** What an audio file may claim before anything is allocated for it. */
namespace decodeLimits
{
constexpr double defaultSampleRate = 44100.0; // for a reader that reports none
constexpr double maxSampleRate = 384000.0;
constexpr double maxSeconds = 60.0;           // only the start of a longer file is analysed
constexpr int maxChannels = 64;
constexpr int minSamples = 2048;
constexpr int chunkSamples = 1 << 16;         // samples of all channels read per step
constexpr float maxMagnitude = 4.0f;          // float samples beyond 12 dB over full scale are clamped
constexpr float silenceLevel = 1.0e-6f;       // a mix below this everywhere holds no sound
} // namespace decodeLimits

/** Checks the reader's header against the limits, then reads its first
    frames (at most 60 s) in bounded chunks straight into the mono mix and the
    left and right copies; a mix that is silent once its mean is removed is
    refused. `fileBytes` bounds the frames of an uncompressed
    format by what the file can hold (-1: unknown). On refusal returns false,
    leaves `out` empty and says why in `error`. */
bool decodeReader (juce::AudioFormatReader& reader, juce::int64 fileBytes, DecodedSample& out, juce::String& error);

/** Opens the file with the basic audio formats (WAV, AIFF, FLAC, Ogg Vorbis,
    MP3) and decodes it as `decodeReader` does. */
bool decodeSampleFile (const juce::File& file, DecodedSample& out, juce::String& error);
} // namespace VeskSampleImport
