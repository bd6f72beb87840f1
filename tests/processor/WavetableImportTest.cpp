/*
 * Imports small generated WAV files as wavetables and follows the result through the processor's
 * flags and frames, the saved state and the rendered sound. The fixture writes the files to one
 * temporary path, and the playback helper tells the imported table from a plain tone by its third
 * harmonic. Refused files must leave everything as it was. The last test covers a separate path,
 * which writes estimated engine parameters to one engine.
 */
#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"
#include "support/Measure.h"
#include "support/TestHost.h"
#include "../engine/voice/VoiceRig.h"
#include "../engine/wavetable/WavFiles.h"

#include <gtest/gtest.h>

namespace measure = vesktest::measure;
using vesktest::WavSpec;

namespace
{
// Converts the normalised 0..1 value back to the parameter's own units, so tests can compare with
// figures such as shape 6.
float plainOf (VeskAudioProcessor& p, const char* id)
{
    auto* param = p.getParameterState().getParameter (id);
    return param->convertFrom0to1 (param->getValue());
}

/** 256 cycles of 256 samples, each a pure third harmonic. */
std::vector<float> thirdHarmonicCycles() { return vesktest::sineCycles (256, 256, 3); }

/** Played as the table of thirdHarmonicCycles, a note sounds three times its
    own frequency and hardly its own. */
void expectPlaysTheThirdHarmonicTable (vesktest::TestHost& host)
{
    // Tables are generated apart from the import call, so the note must wait until they are ready.
    // On failure ASSERT_TRUE leaves this helper, not the calling test.
    ASSERT_TRUE (vesktest::waitForTables (host.vesk().getTableGenerator()));
    host.addMidi (juce::MidiMessage::noteOn (1, 45, 1.0f), 0); // 110 Hz
    const auto out = host.renderSeconds (0.5).audio;
    host.addMidi (juce::MidiMessage::noteOff (1, 45), 0);
    EXPECT_EQ (measure::nonFiniteCount (out), 0);
    // The host must run at 48000 Hz. There 9600 samples last 0.2 s and hold 66 whole periods of
    // 330 Hz and 22 of 110 Hz, so neither tone leaks into the other's reading.
    const double third = measure::toneAmplitude (out, 0, 48000.0, 330.0, 9600, 9600);
    // The absolute floor keeps near silence from passing on the ratio check alone.
    EXPECT_GT (third, 0.02);
    EXPECT_GT (third, 20.0 * measure::toneAmplitude (out, 0, 48000.0, 110.0, 9600, 9600));
}

// The TemporaryFile removes its file when the fixture ends, so a test may leave it behind or
// delete it early.
struct WavetableImportTest : ::testing::Test
{
    juce::TemporaryFile temp { ".wav" };
    vesktest::TestHost host;
    VeskAudioProcessor& p() { return host.vesk(); }

    // Writes one channel. The clm text gives the cycle length, so "<!>256" marks cycles of 256
    // samples. A later call reuses the same path.
    juce::File writeCycles (const std::vector<float>& samples, const std::string& clm)
    {
        WavSpec spec;
        spec.channels = { samples };
        spec.clm = clm;
        return vesktest::writeBytes (temp.getFile(), vesktest::wavBytes (spec));
    }
};
} // namespace

TEST_F (WavetableImportTest, A256FrameWavImportsAndPlaysAsTheTable)
{
    const auto file = writeCycles (thirdHarmonicCycles(), "<!>256");
    host.processor().setNonRealtime (true);
    host.prepare (48000.0, 256);
    // The counter is compared relative to this value, so the test does not depend on where it
    // starts.
    const int versionBefore = p().literalVersion.load();

    juce::String reason;
    ASSERT_TRUE (p().importWavetableLiteral (file, &reason)) << reason;
    EXPECT_EQ (p().literalVersion.load(), versionBefore + 1);
    EXPECT_TRUE (p().literalWavetable.load());
    // An import also selects the wavetable shape, in both engines.
    EXPECT_FLOAT_EQ (plainOf (p(), "shape"), 6.0f);
    EXPECT_FLOAT_EQ (plainOf (p(), "shape_b"), 6.0f);
    const auto source = p().importedTable().source();
    EXPECT_EQ (source.kind, "wavetable");
    EXPECT_EQ (source.path, file.getFullPathName());
    EXPECT_EQ (source.hash.length(), 16);
    expectPlaysTheThirdHarmonicTable (host);

    // A second import of the same file is a new table again.
    ASSERT_TRUE (p().importWavetableLiteral (file));
    // The version counts imports, not distinct contents, so it rises even though the file's path
    // and bytes are the same.
    EXPECT_EQ (p().literalVersion.load(), versionBefore + 2);
}

TEST_F (WavetableImportTest, AnImportedTableIsSavedWithThePatchAndPlaysAfterARestore)
{
    ASSERT_TRUE (p().importWavetableLiteral (writeCycles (thirdHarmonicCycles(), "<!>256")));
    const auto saved = host.saveState();
    temp.getFile().deleteFile(); // the patch carries the table, not a path to the file

    vesktest::TestHost second;
    second.processor().setNonRealtime (true);
    second.prepare (48000.0, 256);
    // Makes sure the flag is off beforehand, so that finding it on later can only come from the
    // restore.
    ASSERT_FALSE (second.vesk().literalWavetable.load());
    second.restoreState (saved);
    EXPECT_TRUE (second.vesk().literalWavetable.load()) << "the shape selectors offer WAVE again";
    EXPECT_EQ (second.vesk().literalFrames, p().literalFrames);
    expectPlaysTheThirdHarmonicTable (second);

    // A patch without a table switches the restored one off again.
    second.restoreState (vesktest::TestHost().saveState());
    // The state just restored comes from a new host that imported nothing. Restoring must
    // therefore clear the flag actively, not merely leave it alone when no table is present.
    EXPECT_FALSE (second.vesk().literalWavetable.load());
}

TEST_F (WavetableImportTest, CyclesSpreadOverSixtyFourFrames)
{
    struct Case
    {
        const char* what;
        int cycles;
    };
    for (const auto& c : { Case { "64 cycles map one to one", 64 }, Case { "2 cycles crossfade", 2 }, Case { "1 cycle repeats", 1 } })
    {
        // Cycle k is the constant k, so the interpolation shows directly.
        std::vector<float> samples;
        // A cycle is 2048 equal samples, so whichever sample of a frame is read shows the blend of
        // its two neighbouring cycles.
        for (int k = 0; k < c.cycles; ++k)
            samples.insert (samples.end(), 2048, (float) k);
        ASSERT_TRUE (p().importWavetableLiteral (writeCycles (samples, "<!>2048"))) << c.what;
        const auto& cycles = p().literalFrames;
        // The stored table has 64 frames of 2048 samples however many cycles the file held.
        ASSERT_EQ (cycles.size(), 64u * 2048u);
        for (int i = 0; i < 64; ++i)
        {
            // The first and last cycles land on frames 0 and 63 with the rest spaced evenly. With
            // 2 cycles, frame 21 is 21 / 63, or about 0.333; with 64 cycles, frame i is exactly i.
            // Values up to 63 must survive, so scaling the samples or removing their mean would
            // fail here.
            const float expected = c.cycles > 1 ? (float) i * (float) (c.cycles - 1) / 63.0f : 0.0f;
            EXPECT_NEAR (cycles[(size_t) i * 2048 + 100], expected, 1.0e-4f) << c.what << " frame " << i;
        }
    }
}

TEST_F (WavetableImportTest, RefusedFileLeavesThePatchUnchanged)
{
    const auto state = host.saveState();
    const int version = p().literalVersion.load();
    // Taken to show that a refusal does not even ask for new tables.
    const int requests = p().getTableGenerator().requestCounter.load();

    WavSpec absurd;
    absurd.channels = { std::vector<float> (64, 0.0f) };
    // The header claims 9999 channels while the data holds a single channel of 64 samples.
    absurd.headerChannels = 9999;
    // Four ways to be unreadable: no bytes at all, a header that ends right after the fmt tag, an
    // impossible channel count, and plain text.
    const juce::MemoryBlock files[] = { {}, juce::MemoryBlock ("RIFF....WAVEfmt ", 16), vesktest::wavBytes (absurd),
                                        juce::MemoryBlock ("hello", 5) };
    for (const auto& bytes : files)
    {
        vesktest::writeBytes (temp.getFile(), bytes);
        juce::String reason;
        EXPECT_FALSE (p().importWavetableLiteral (temp.getFile(), &reason));
        EXPECT_TRUE (reason.isNotEmpty());
    }
    // Comparing the saved state is not enough, so the runtime version, flag, frames and request
    // counter are checked separately.
    EXPECT_EQ (host.saveState(), state);
    EXPECT_EQ (p().literalVersion.load(), version);
    EXPECT_FALSE (p().literalWavetable.load());
    EXPECT_TRUE (p().literalFrames.empty());
    EXPECT_EQ (p().getTableGenerator().requestCounter.load(), requests);
}

TEST_F (WavetableImportTest, EstimatedEndpointWritesOneEnginesTimbre)
{
    VeskEngineParams e;
    e.bright = 0.8f;
    e.jag = 0.3f;
    e.shape = 2;
    e.cycle = 3.0f;
    e.cyclekey = true;
    // Read before the call because shape2_b is expected to keep whatever value it had.
    const float shape2Before = plainOf (p(), "shape2_b");
    // The suffix selects the engine: "_b" sends bright to bright_b, and so on for the others.
    p().applyEstimatedEndpoint (e, "_b");
    EXPECT_NEAR (plainOf (p(), "bright_b"), 0.8f, 1.0e-3f);
    EXPECT_NEAR (plainOf (p(), "jag_b"), 0.3f, 1.0e-3f);
    EXPECT_FLOAT_EQ (plainOf (p(), "shape_b"), 2.0f);
    EXPECT_NEAR (plainOf (p(), "cycle_b"), 3.0f, 1.0e-3f);
    // Compared in normalised form, where a switch that is on reads exactly 1.
    EXPECT_EQ (p().getParameterState().getParameter ("cyclekey_b")->getValue(), 1.0f);
    EXPECT_FLOAT_EQ (plainOf (p(), "shape2_b"), shape2Before);
    // The estimate holds 0.8, so a write to the wrong engine would show up against the unchanged
    // 0.5.
    EXPECT_NEAR (plainOf (p(), "bright"), 0.5f, 1.0e-3f) << "engine A untouched";
}
