/*
 * Turns wavetable frames into a mono 32-bit float WAV with a "clm " text chunk. One path collects
 * 64 cycles from a table set, the other takes finished frames and writes them to a file; both
 * resample each cycle to the import length, so cycles lie end to end at fixed offsets. The byte
 * builder works in memory, and the file is touched only once the bytes are complete.
 */
#include "ui/settings/WavetableExport.h"

#include "engine/wavetable/TableSet.h"
#include "engine/wavetable/WavImport.h"
#include "ui/editor/WaterfallPlot.h"

#include <cstring>

namespace
{
constexpr int exportFrames = 64;
constexpr int frameLength = VeskWavImport::cycleLength;

void writeTag (juce::OutputStream& out, const char* tag) { out.write (tag, 4); }

// Returns a pointer into set or display, valid as long as they are. Layout 0 ignores the display
// table; the others prefer it and fall back to a table of the set. set.tables must not be empty,
// which veskExportFrames() checks.
const float* sourceFrame (const VeskTableSet& set, const VeskDisplayTable* display, int f)
{
    if (set.layout == 0)
        return set.tables[0].frame (f);
    if (display != nullptr)
        return display->frame (f);
    const int table = (set.layout == 2 || set.layout == 3) ? veskwaterfall::selectedTable (set) : 0;
    return set.tables[(size_t) table].frame (f);
}
} // namespace

std::vector<float> veskExportFrames (const VeskTableSet& set, const VeskDisplayTable* display)
{
    std::vector<float> samples ((size_t) exportFrames * frameLength, 0.0f);
    // An empty set yields 64 silent cycles, not an empty vector.
    if (set.tables.empty())
        return samples;
    // A generator frame holds two periods in its 4096 samples: the first is the whole cycle.
    for (int f = 0; f < exportFrames; ++f)
        VeskWavImport::resampleCycle (sourceFrame (set, display, f), VeskTable::frameSize / 2,
                                      samples.data() + (size_t) f * frameLength, frameLength);
    return samples;
}

juce::MemoryBlock veskWavetableWavBytes (const std::vector<float>& samples)
{
    const auto textBytes = (int) std::strlen (veskWavetableClmText);
    // RIFF chunks start at even offsets. A text of 47 bytes gets one pad byte, which counts in the
    // RIFF size but not in the chunk's own size.
    const int pad = textBytes % 2;
    const auto dataBytes = (juce::uint32) (samples.size() * 4);

    juce::MemoryOutputStream out;
    writeTag (out, "RIFF");
    // The size leaves out the first 8 bytes of the file. The 44 is "WAVE" (4), the fmt chunk (8 +
    // 16) and the headers of the clm and data chunks (8 each).
    out.writeInt ((int) (44 + (juce::uint32) (textBytes + pad) + dataBytes));
    writeTag (out, "WAVE");
    writeTag (out, "fmt ");
    out.writeInt (16);
    out.writeShort (3); // IEEE float
    out.writeShort (1);
    out.writeInt (44100);
    out.writeInt (44100 * 4);
    out.writeShort (4);
    out.writeShort (32);
    writeTag (out, "clm ");
    out.writeInt (textBytes);
    out.write (veskWavetableClmText, (size_t) textBytes);
    if (pad != 0)
        out.writeByte (0);
    writeTag (out, "data");
    out.writeInt ((int) dataBytes);
    for (float v : samples)
        out.writeFloat (v); // little-endian, all 32 bits
    return out.getMemoryBlock();
}

bool veskWriteWavetableWav (const juce::File& file, const std::vector<std::vector<float>>& frames,
                            juce::String* error)
{
    const auto fail = [error] (const juce::String& why) {
        if (error != nullptr)
            *error = why;
        return false;
    };
    if (frames.empty())
        return fail ("There is no wavetable to export.");
    // Widened before multiplying, so the test itself cannot overflow. The limit leaves 255 bytes
    // below the largest signed 32-bit number for the headers and the text.
    if ((juce::int64) frames.size() * frameLength * 4 > (juce::int64) 0x7fffff00)
        return fail ("The wavetable is too long for a WAV file.");

    // Zero-filled, so an empty frame becomes a silent cycle and the frames after it keep their
    // places.
    std::vector<float> samples (frames.size() * (size_t) frameLength, 0.0f);
    for (size_t f = 0; f < frames.size(); ++f)
        if (! frames[f].empty())
            VeskWavImport::resampleCycle (frames[f].data(), (int) frames[f].size(), samples.data() + f * frameLength,
                                          frameLength);
    const auto bytes = veskWavetableWavBytes (samples);
    if (! file.replaceWithData (bytes.getData(), bytes.getSize()))
        return fail ("The file could not be written.");
    return true;
}
