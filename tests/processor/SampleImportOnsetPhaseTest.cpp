// Where a held note's drawn cycle starts: the patch plays the drawn period
// from the phase the source's wave set in at, wherever between the
// analysis frames the note's first sample falls.
#include "processor/PluginProcessor.h"
#include "support/ImportSources.h"
#include "support/TempFolder.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = vesktest::sources::sourceRate;

/** The note imported and played at its key from a fresh processor: the
    first `seconds` of the render (the mean of its channels), lined up with
    the note-on by the latency the processor reports. */
std::vector<float> importedAndPlayed (const vesktest::sources::SourceNote& note, double seconds)
{
    const vesktest::TempFolder folder;
    const auto file = folder.folder().getChildFile ("note.wav");
    if (! vesktest::samples::writeAudio (file, note.channels, rate, 32))
        return {};
    vesktest::TestHost host;
    auto& p = host.vesk();
    host.processor().setNonRealtime (true);
    host.prepare (rate, 256);
    if (! p.importSample (file, true, nullptr, nullptr))
        return {};
    host.renderSeconds (0.25); // the load's fade
    host.addMidi (juce::MidiMessage::noteOn (1, note.midiNote, (juce::uint8) 100), host.samplesRendered());
    const int latency = p.reportedLatencyNow();
    const auto audio = host.renderSeconds (seconds + latency / rate).audio;
    std::vector<float> mono ((size_t) std::lround (seconds * rate));
    for (size_t i = 0; i < mono.size() && (int) i + latency < audio.getNumSamples(); ++i)
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            mono[i] += audio.getSample (ch, (int) i + latency) / (float) audio.getNumChannels();
    return mono;
}

/** The correlation of `a` and `b` over `length` samples from their starts
    (1: the same wave at any level). */
double correlation (const float* a, const float* b, int length)
{
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (int i = 0; i < length; ++i)
        ab += (double) a[i] * b[i], aa += (double) a[i] * a[i], bb += (double) b[i] * b[i];
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt (aa * bb) : 0.0;
}
} // namespace

TEST (SampleImportOnsetPhase, AHeldDrawnToneStartsAtThePhaseItsSourceSetInAt)
{
    // A tone of twelve harmonics (no engine setting plays it, so its cycle
    // is drawn), held at one level; its silence lengthened by a share of
    // the analysis hop so that the first sample falls between frames.
    const auto made = vesktest::sources::familyNote ("twelve harmonics");
    ASSERT_FALSE (made.channels.empty());
    for (const int lead : { 0, 37, 61, 89 })
    {
        auto note = made;
        auto& samples = note.channels.front();
        samples.insert (samples.begin(), (size_t) lead, 0.0f);
        note.onset += lead / rate;
        note.noteOff += lead / rate;
        const auto played = importedAndPlayed (note, 0.05);
        ASSERT_FALSE (played.empty()) << lead;
        // Past the attack, over four periods: the same wave in the same place.
        const int from = (int) std::lround (0.02 * rate), length = (int) std::lround (4.0 * rate / note.keyHz());
        const auto onset = (int) std::lround (note.onset * rate);
        EXPECT_GT (correlation (samples.data() + onset + from, played.data() + from, length), 0.9)
            << "a silence of " << lead << " samples more";
    }
}
