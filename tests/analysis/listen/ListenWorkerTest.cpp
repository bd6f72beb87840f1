/*
 * Drives the listening worker with synthetic signals written straight into its ring buffer and
 * reads the results back from its atomics. Samples go in through feed(), an analysis pass turns
 * the newest ones into a pitch, a level, a shape and a set of descriptors, and the checks compare
 * these with values worked out by hand. One test starts the worker's thread and waits for its
 * count; the others call analyseOnce() themselves, so each pass happens at a known point. The
 * sample rate is set before the first pass in every test.
 */
#include "analysis/listen/ListenWorker.h"
#include "analysis/cycle/CycleTestSignals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

using VeskListen::Worker;

namespace
{
/** Writes samples into the worker's ring the way the audio thread does. */
void feed (Worker& worker, const std::vector<float>& samples)
{
    // The write position is a running count that is reduced modulo the ring size only for
    // indexing, so successive calls continue where the last one ended and older samples are
    // overwritten once the ring is full.
    auto write = worker.listenRingWrite.load();
    for (float v : samples)
        worker.listenRing[(size_t) (write++ % Worker::listenRingSize)].store (v);
    // The position is stored after the samples, with release order, so a thread that loads it with
    // acquire order also sees the samples written before it.
    worker.listenRingWrite.store (write, std::memory_order_release);
}
} // namespace

TEST (ListenWorker, ASawIsHeardAndItsShapeBecomesStableAfterTwelveAnalyses)
{
    Worker worker; // not started: the test runs the analyses itself
    worker.setSampleRate (48000.0);
    feed (worker, vesktest::sawWave (8192, 48000.0, 220.0));

    // The ring is not fed again between passes, so each one reads the same saw. The class is
    // reported from the first pass on, while stableShape stays at -1 until pass number
    // stableAfter.
    for (int i = 1; i <= Worker::stableAfter; ++i)
    {
        worker.analyseOnce();
        ASSERT_TRUE (worker.listenValid.load());
        EXPECT_EQ (worker.listenShape.load(), (int) shapeSaw);
        EXPECT_EQ (worker.stableShape.load(), i < Worker::stableAfter ? -1 : (int) shapeSaw) << i;
    }
    EXPECT_EQ (worker.analysisCount.load(), Worker::stableAfter);
    EXPECT_NEAR (worker.listenHz.load(), 220.0f, 0.5f);
    EXPECT_GT (worker.listenConfidence.load(), 0.9f);
    EXPECT_NEAR (worker.listenLevel.load(), 0.453f, 0.02f); // RMS of partials 0.5 / k
    for (int d = 0; d < VeskListen::numDescriptors; ++d)
    {
        const float v = worker.listenDescriptors[(size_t) d].load();
        EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << VeskListen::descriptorParamId (d) << " " << v;
    }
    EXPECT_LT (worker.listenDescriptors[6].load(), 0.05f) << "a clean saw has no AIR";

    // Silence: no estimate, but the last values and the stable shape stay.
    const float bright = worker.listenDescriptors[0].load();
    feed (worker, std::vector<float> (8192, 0.0f));
    worker.analyseOnce();
    EXPECT_FALSE (worker.listenValid.load());
    EXPECT_EQ (worker.listenShape.load(), -1);
    EXPECT_EQ (worker.stableShape.load(), (int) shapeSaw);
    // Exact equality is meant here: the silent pass must leave the descriptor as it was, not
    // compute a similar value again.
    EXPECT_EQ (worker.listenDescriptors[0].load(), bright);
    EXPECT_EQ (worker.analysisCount.load(), Worker::stableAfter + 1);

    // A new class must again be seen twelve times in a row.
    feed (worker, vesktest::partialSum (8192, 48000.0, 1, [] (int) { return 330.0; }, [] (int) { return 0.5; }));
    // Until the last of these passes the old stable shape, the saw, is still reported, so a change
    // of class never shows a gap of -1.
    for (int i = 1; i <= Worker::stableAfter; ++i)
    {
        worker.analyseOnce();
        EXPECT_EQ (worker.stableShape.load(), i < Worker::stableAfter ? (int) shapeSaw : (int) shapeSine) << i;
    }
}

TEST (ListenWorker, TooLittleInputOrInputThatIsNoNumberGivesNoEstimate)
{
    Worker worker;
    worker.setSampleRate (48000.0);
    feed (worker, vesktest::sawWave (4000, 48000.0, 220.0));
    worker.analyseOnce();
    EXPECT_EQ (worker.analysisCount.load(), 1) << "every pass is counted";
    EXPECT_FALSE (worker.listenValid.load());

    auto poisoned = vesktest::sawWave (8192, 48000.0, 220.0);
    // Poisons samples 0, 97, 194 and so on, 85 of the 8192. One NaN that reached a sum would
    // spread to the results, so the checks below ask for finite values only and leave open whether
    // the pass counts as valid.
    for (size_t i = 0; i < poisoned.size(); i += 97)
        poisoned[i] = std::numeric_limits<float>::quiet_NaN();
    feed (worker, poisoned);
    worker.analyseOnce();
    for (int d = 0; d < VeskListen::numDescriptors; ++d)
        EXPECT_TRUE (std::isfinite (worker.listenDescriptors[(size_t) d].load()));
    EXPECT_TRUE (std::isfinite (worker.listenLevel.load()));
}

TEST (ListenWorker, AWakeWithFreshInputLeadsToOneAnalysis)
{
    Worker worker;
    worker.setSampleRate (48000.0);
    worker.start();
    feed (worker, vesktest::sawWave (8192, 48000.0, 220.0));
    // The input is in the ring and the flag is set before the wake, so the woken thread finds
    // both. The flag must be cleared again by the time the analysis has been counted.
    worker.listenDataReady.store (true);
    worker.wake();

    // The thread analyses 40 ms after the wake; allow a slow machine plenty.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    while (worker.analysisCount.load (std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ (worker.analysisCount.load (std::memory_order_acquire), 1);
    EXPECT_TRUE (worker.listenValid.load());
    EXPECT_FALSE (worker.listenDataReady.load());
    worker.stop();
}

TEST (ListenWorker, WeightHearsASubOctaveLineButNotTheSmearOfAnOnset)
{
    constexpr double rate = 48000.0, f0 = 220.0;
    struct Case
    {
        int soundingSamples; // the newest samples of the window; silence before them
        double subAmplitude; // of a sine at f0 / 2, against the saw's fundamental
        // For a line at 0.1 the formula below gives 0.01 / (0.01 + 1.645) = 0.0060, and at 0.3 it
        // gives 0.09 / 1.735 = 0.0519; the bounds lie closely around these.
        double weightLo, weightHi;
    };
    // A saw's fundamental holds 6/pi^2 of its energy, so a line at amplitude a
    // below it holds a^2 / (a^2 + pi^2/6) of the whole.
    const Case cases[] { { 1920, 0.0, 0.0, 1.0e-4 }, { 3840, 0.0, 0.0, 1.0e-4 }, { 5760, 0.0, 0.0, 1.0e-4 },
                         { 8192, 0.0, 0.0, 1.0e-4 }, { 8192, 0.1, 0.0055, 0.0065 }, { 8192, 0.3, 0.049, 0.055 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.soundingSamples) + " samples, line " + juce::String (c.subAmplitude));
        Worker worker;
        worker.setSampleRate (rate);
        auto note = vesktest::sawWave (c.soundingSamples, rate, f0);
        // The saw's first partial has amplitude 0.5, so this factor makes subAmplitude a ratio to
        // it: 0.1 adds a 110 Hz sine of amplitude 0.05.
        for (size_t i = 0; i < note.size(); ++i)
            note[i] += (float) (0.5 * c.subAmplitude * std::sin (juce::MathConstants<double>::twoPi * 0.5 * f0 * (double) i / rate));
        // Silence goes in first, so the note's onset lies inside the window and its end is the
        // newest sample. The total is exactly one window for every case.
        std::vector<float> window ((size_t) (Worker::windowSize - c.soundingSamples), 0.0f);
        window.insert (window.end(), note.begin(), note.end());
        feed (worker, window);

        worker.analyseOnce();
        ASSERT_TRUE (worker.listenValid.load());
        const float weight = worker.listenDescriptors[7].load();
        EXPECT_GE (weight, c.weightLo);
        EXPECT_LE (weight, c.weightHi);
    }
}

TEST (ListenWorker, AWindowReachingBackIntoTheSilenceBeforeTheInputIsNoEstimate)
{
    Worker worker;
    worker.setSampleRate (48000.0);
    feed (worker, vesktest::sawWave (8192, 48000.0, 220.0));
    worker.analyseOnce();
    ASSERT_TRUE (worker.listenValid.load());

    // A new listening run: silence written ahead of the input, as the audio thread does.
    feed (worker, std::vector<float> ((size_t) Worker::listenRingSize, 0.0f));
    // The start mark is taken after the silence and before the input. From here on, only samples
    // past this position count as input, even though the ring itself is full.
    worker.listenInputStart.store (worker.listenRingWrite.load());
    const auto input = vesktest::sawWave (Worker::windowSize, 48000.0, 220.0);
    // One sample short of a window: the oldest sample read would still be silence from before the
    // mark, so the pass must give no estimate. The single sample fed afterwards completes the
    // window.
    feed (worker, std::vector<float> (input.begin(), input.end() - 1));
    worker.analyseOnce();
    EXPECT_FALSE (worker.listenValid.load());
    EXPECT_EQ (worker.listenShape.load(), -1);

    feed (worker, { input.back() });
    worker.analyseOnce();
    EXPECT_TRUE (worker.listenValid.load());
    EXPECT_EQ (worker.analysisCount.load(), 3);
}
