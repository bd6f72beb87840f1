// Wavetable files of any bytes: the reader either refuses with a reason or
// gives 1..511 cycles of 2048 finite samples, and the literal import either
// leaves the patch exactly as it was or installs a table that plays finite.

#include "engine/wavetable/WavImport.h"
#include "fuzz/support/FuzzProcessor.h"
#include "processor/PluginProcessor.h"
#include "support/TempFolder.h"

#include <cmath>

namespace
{
// The static folder is built on the first call and kept, so each input in a run gets the same path
// and the caller must clear what an earlier one left there.
juce::File scratchFile()
{
    static const vesktest::TempFolder folder { "vesk-wavread-fuzz-" };
    return folder.file ("table.wav");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Input of exactly 1048576 bytes still runs; one byte more is skipped.
    if (size > (1 << 20))
        return 0;

    VeskWavImport::Frames frames;
    juce::String error;
    // The stream reads straight from the fuzzer's buffer (false means no copy), which stays valid
    // until this function returns.
    const int n = VeskWavImport::parseFramesFromStream (std::make_unique<juce::MemoryInputStream> (data, size, false),
                                                         frames, &error);
    veskfuzz::require (n == (int) frames.size(), "the count matches the frames");
    veskfuzz::require ((n == 0) == error.isNotEmpty(), "a refusal, and only a refusal, has a reason");
    veskfuzz::require (n <= 511, "long tables are thinned out");
    for (const auto& frame : frames)
    {
        veskfuzz::require (frame.size() == 2048, "every cycle has 2048 samples");
        for (float v : frame)
            veskfuzz::require (std::isfinite (v), "cycles are finite");
    }

    // Resetting comes before the snapshot, so the state compared below is the default patch and
    // not what the last input left.
    auto& processor = veskfuzz::freshProcessor();
    const auto before = veskfuzz::savedState();
    const int version = processor.literalVersion.load();
    const auto file = scratchFile();
    // appendData adds to the end of a file, so an old one has to go first. create leaves an empty
    // file for an empty input, where the append is skipped.
    file.deleteFile();
    file.create();
    if (size > 0)
        file.appendData (data, size);

    const bool imported = processor.importWavetableLiteral (file);
    file.deleteFile();
    // The same bytes went in from memory and from disk, and both ways must agree: n = 3 demands a
    // successful import, n = 0 a refusal.
    veskfuzz::require (imported == (n > 0), "the import takes what the reader takes");
    if (! imported)
    {
        veskfuzz::require (veskfuzz::savedState() == before, "a refused file leaves the patch unchanged");
        veskfuzz::require (processor.literalVersion.load() == version, "a refused file installs no table");
        return 0;
    }
    veskfuzz::requireParametersInRange();
    juce::MidiBuffer note;
    note.addEvent (juce::MidiMessage::noteOn (1, 57, 0.8f), 0);
    veskfuzz::renderAndRequireFinite (4, &note);
    return 0;
}
