#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace vesktest
{
/** Bytes of a RIFF WAV with 32-bit float samples (interleaved from the given
    channels), an optional "clm " chunk of the given text before the format,
    and the header fields as given, so tests can also build broken files. */
struct WavSpec
{
    std::vector<std::vector<float>> channels;
    int sampleRate = 44100;
    std::string clm;          // empty: no "clm " chunk
    int headerChannels = -1;  // -1: the number of channels
    juce::int64 dataBytesClaimed = -1; // -1: the real size
};

inline juce::MemoryBlock wavBytes (const WavSpec& spec)
{
    const int ch = (int) spec.channels.size();
    const int frames = ch > 0 ? (int) spec.channels[0].size() : 0;
    juce::MemoryOutputStream out;
    const auto tag = [&out] (const char* t) { out.write (t, 4); };
    const auto dataBytes = (juce::int64) frames * ch * 4;
    std::string clm = spec.clm;
    if (clm.size() % 2 != 0)
        clm.push_back (' ');
    tag ("RIFF");
    out.writeInt ((int) (4 + (clm.empty() ? 0 : 8 + clm.size()) + 24 + 8 + dataBytes));
    tag ("WAVE");
    if (! clm.empty())
    {
        tag ("clm ");
        out.writeInt ((int) clm.size());
        out.write (clm.data(), clm.size());
    }
    const int hc = spec.headerChannels >= 0 ? spec.headerChannels : ch;
    tag ("fmt ");
    out.writeInt (16);
    out.writeShort (3);
    out.writeShort ((short) hc);
    out.writeInt (spec.sampleRate);
    out.writeInt ((int) ((juce::uint32) spec.sampleRate * 4u * (juce::uint32) hc)); // a hostile header may wrap, as a real file would
    out.writeShort ((short) (4 * hc));
    out.writeShort (32);
    tag ("data");
    out.writeInt ((int) (spec.dataBytesClaimed >= 0 ? spec.dataBytesClaimed : dataBytes));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < ch; ++c)
            out.writeFloat (spec.channels[(size_t) c][(size_t) i]);
    return out.getMemoryBlock();
}

inline juce::File writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.deleteFile();
    file.create();
    if (bytes.getSize() > 0)
        file.appendData (bytes.getData(), bytes.getSize());
    return file;
}

/** One channel of `cycles` cycles, each `length` samples of a sine at `harmonic`. */
inline std::vector<float> sineCycles (int cycles, int length, int harmonic, float amplitude = 1.0f)
{
    std::vector<float> s ((size_t) cycles * (size_t) length);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * harmonic * (double) (i % (size_t) length) / length);
    return s;
}
} // namespace vesktest
