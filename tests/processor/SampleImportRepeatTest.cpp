// One file imported into two fresh processors gives the same patch and the
// same sound, byte for byte and sample for sample.
#include "analysis/sample/SampleFiles.h"

#include "processor/PluginProcessor.h"
#include "support/Measure.h"
#include "support/TestHost.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

using vesktest::TestHost;
using namespace vesktest::samples;

namespace
{
// Synthesis, the written file and the host share this rate, so a time in seconds maps to the same
// sample index in each.
constexpr double rate = 48000.0;

struct Imported
{
    juce::MemoryBlock state;
    juce::AudioBuffer<float> audio;
};

// Each call builds its own host, so no voice, cache or setting held by one instance can reach the
// next import.
Imported importAndPlay (const juce::File& file, int note)
{
    TestHost host;
    host.processor().setNonRealtime (true);
    host.prepare (rate, 256);
    VeskAudioProcessor::SampleImportOutcome outcome;
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; after a
    // failed import the rest still runs.
    EXPECT_TRUE (host.vesk().importSample (file, true, nullptr, &outcome)) << outcome.message;
    Imported result;
    // Saved before any note plays, so the state reflects the import and not playback.
    result.state = host.saveState();
    host.addMidi (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    // Released at sample 48000 of 72000, so the last half second compares the release too.
    host.addMidi (juce::MidiMessage::noteOff (1, note), (juce::int64) (1.0 * rate));
    result.audio = host.renderSeconds (1.5).audio;
    return result;
}

/** A breathy saw with a slow tremolo, and a struck stereo note with quiet
    upper modes: between them they reach the noise, modulation, stereo and
    inharmonic stages. */
std::vector<std::pair<const char*, Channels>> notes()
{
    auto breathy = saw (220.0, 2.0, rate, 0.4f);
    const auto air = noise (2.0, rate, 0.05f, 7);
    // The gain swings between 0.8 and 1.2 four times a second; the noise is added after it and
    // stays steady.
    for (size_t i = 0; i < breathy.size(); ++i)
        breathy[i] = breathy[i] * (float) (1.0 + 0.2 * std::sin (6.283185307179586 * 4.0 * (double) i / rate)) + air[i];

    const auto left = ringingModes ({ { 523.25, 0.5, 2.0 }, { 1046.5, 0.02, 1.2 }, { 1569.8, 0.01, 0.8 },
                                      { 2093.0, 0.006, 0.6 } },
                                    2.0, rate, 200);
    // The sides differ in level only, the right about 3 dB down.
    auto right = left;
    for (auto& v : right)
        v *= 0.7f;
    return { { "breathy", { breathy } }, { "struck", { left, right } } };
}
} // namespace

TEST (SampleImportRepeatTest, TwoImportsOfOneFileGiveTheSamePatchAndSound)
{
    vesktest::TempFolder folder;
    for (const auto& [name, channels] : notes())
    {
        SCOPED_TRACE (name);
        const auto file = folder.file (juce::String (name) + ".wav");
        ASSERT_TRUE (writeAudio (file, channels, rate, 32));
        // Keys match the sources: 72 is 523.25 Hz, 57 is 220 Hz.
        const int note = juce::String (name) == "struck" ? 72 : 57;
        const auto first = importAndPlay (file, note);
        const auto second = importAndPlay (file, note);
        EXPECT_TRUE (first.state == second.state) << "saved states differ";
        // Fatal, because the loops below index both buffers by the first one's size.
        ASSERT_EQ (first.audio.getNumSamples(), second.audio.getNumSamples());
        ASSERT_EQ (first.audio.getNumChannels(), second.audio.getNumChannels());
        // Two silent renders would also match.
        EXPECT_GT (vesktest::measure::peak (first.audio), 1.0e-3f);
        // Compared without tolerance; a NaN counts as differing, even against another NaN.
        int differing = 0;
        for (int ch = 0; ch < first.audio.getNumChannels(); ++ch)
            for (int i = 0; i < first.audio.getNumSamples(); ++i)
                differing += first.audio.getSample (ch, i) != second.audio.getSample (ch, i) ? 1 : 0;
        EXPECT_EQ (differing, 0) << "samples differ between the two renders";
    }
}
