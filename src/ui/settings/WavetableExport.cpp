#include "ui/settings/WavetableExport.h"

#include "engine/wavetable/WavImport.h"

namespace
{
void writeTag (juce::OutputStream& out, const char* tag) { out.write (tag, 4); }
} // namespace

bool veskWriteWavetableWav (const juce::File& file, const std::vector<std::vector<float>>& frames, juce::String* error)
{
    const auto fail = [error] (const juce::String& why) {
        if (error != nullptr)
            *error = why;
        return false;
    };
    if (frames.empty())
        return fail ("There is no wavetable to export.");

    constexpr int n = VeskWavImport::cycleLength;
    static const char marker[] = "<!>2048";
    constexpr int markerBytes = (int) sizeof (marker); // with its terminating zero: an even length
    const auto dataBytes = (juce::int64) frames.size() * n * 4;
    const auto riffBytes = 4 + (8 + 16) + (8 + markerBytes) + (8 + dataBytes);
    if (riffBytes > (juce::int64) 0xffffffffu)
        return fail ("The wavetable is too long for a WAV file.");

    juce::TemporaryFile temp (file);
    {
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk())
            return fail ("The file could not be written.");
        writeTag (out, "RIFF");
        out.writeInt ((int) (juce::uint32) riffBytes);
        writeTag (out, "WAVE");
        writeTag (out, "clm ");
        out.writeInt (markerBytes);
        out.write (marker, (size_t) markerBytes);
        writeTag (out, "fmt ");
        out.writeInt (16);
        out.writeShort (3); // IEEE float
        out.writeShort (1);
        out.writeInt (44100);
        out.writeInt (44100 * 4);
        out.writeShort (4);
        out.writeShort (32);
        writeTag (out, "data");
        out.writeInt ((int) (juce::uint32) dataBytes);
        std::vector<float> cycle ((size_t) n);
        for (const auto& frame : frames)
        {
            if (frame.empty())
                std::fill (cycle.begin(), cycle.end(), 0.0f);
            else
                VeskWavImport::resampleCycle (frame.data(), (int) frame.size(), cycle.data(), n);
            for (float v : cycle)
                out.writeFloat (v);
        }
        out.flush();
        if (out.getStatus().failed())
            return fail ("The file could not be written.");
    }
    if (! temp.overwriteTargetFileWithTemporary())
        return fail ("The file could not be written.");
    return true;
}
