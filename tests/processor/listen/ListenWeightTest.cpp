// LISTEN's WEIGHT row: a side chain without a sub-octave adds none to the
// engine, however the analyses fall against the blocks.
#include "processor/listen/ListenFixture.h"
#include "support/Measure.h"

#include <cmath>

using vesktest::ListenFixture;
namespace measure = vesktest::measure;

namespace
{
/** When the worker's analyses land: one every `analysisEvery` blocks, the first after `firstAfter`. */
struct Schedule
{
    const char* name;
    int firstAfter, analysisEvery;
};

// 40 ms per analysis while blocks come in real time; a bounce renders
// blocks so much faster that a second of audio passes between analyses.
constexpr Schedule schedules[] { { "real time", 4, 4 }, { "offline bounce", 100, 100 } };
} // namespace

struct ListenWeight : ListenFixture, ::testing::WithParamInterface<Schedule>
{
};

TEST_P (ListenWeight, ASawSideChainAddsNoLineAnOctaveBelow)
{
    const auto schedule = GetParam();
    sideChainSignal = vesktest::sawWave (48000, rate, 220.0); // no line below its fundamental
    p().setNonRealtime (true); // every block plays the tables its own settings ask for
    settings().listenOn = false;
    host.addMidi (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), host.samplesRendered()); // A3, the saw's 220 Hz
    host.render (20);

    // Listening starts on a held note, so the fade-in is heard too.
    settings().listenOn = true;
    constexpr int chunkBlocks = 10; // 100 ms
    double worstDb = -200.0;
    int analyses = 0;
    for (int chunk = 0; chunk < 30; ++chunk)
    {
        juce::AudioBuffer<float> audio (2, chunkBlocks * blockSize);
        for (int b = 0; b < chunkBlocks; ++b)
        {
            const int block = chunk * chunkBlocks + b;
            if (block >= schedule.firstAfter && (block - schedule.firstAfter) % schedule.analysisEvery == 0)
            {
                worker().analyseOnce();
                ++analyses;
            }
            const auto rendered = host.render (1).audio;
            for (int ch = 0; ch < 2; ++ch)
                audio.copyFrom (ch, b * blockSize, rendered, ch, 0, blockSize);
        }
        const double fundamental = measure::toneAmplitude (audio, 0, rate, 220.0);
        ASSERT_GT (fundamental, 0.01) << "the note plays";
        worstDb = std::max (worstDb, 20.0 * std::log10 (measure::toneAmplitude (audio, 0, rate, 110.0) / fundamental + 1.0e-12));
    }
    ASSERT_GT (analyses, 1);
    ASSERT_EQ (p().listenOffsets.listenGate.load(), 1.0f) << "LISTEN faded in";
    EXPECT_LT (worstDb, -60.0) << "relative to the fundamental";
}

INSTANTIATE_TEST_SUITE_P (Schedules, ListenWeight, ::testing::ValuesIn (schedules),
                          [] (const auto& info) { return info.param.name[0] == 'r' ? "RealTime" : "OfflineBounce"; });
