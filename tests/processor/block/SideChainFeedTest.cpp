/*
 * Checks how side-chain input is split into mid and side and handed to its consumers: envelope
 * followers, the RERE8R's pitch tracker and the listen ring. The fixture tests run the whole
 * plugin with a generator indexed by a running sample count, so the expected value of a sample can
 * be computed. Two later tests call the feed and the trackers directly, without a host. Input is
 * read only when a consumer needs it and the bus is enabled, so a test must engage a consumer
 * before it renders.
 */
#include "processor/PluginProcessor.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using vesktest::TestHost;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

struct SideChainFeed : ::testing::Test
{
    TestHost host;

    void SetUp() override { host.prepare (rate, blockSize, true); }

    VeskAudioProcessor& p() { return host.vesk(); }

    // Only the first input bus is changed; the rest of the layout is kept. A failing assertion in
    // here ends this helper, but not the test that called it.
    void setInputBus (const juce::AudioChannelSet& set)
    {
        auto layout = host.processor().getBusesLayout();
        layout.inputBuses.getReference (0) = set;
        ASSERT_TRUE (host.processor().setBusesLayout (layout));
    }

    // Takes the plain value of the choice and converts it, because the host call expects a value
    // from 0 to 1.
    void setChoice (const char* id, float value)
    {
        auto* param = p().getParameterState().getParameter (id);
        ASSERT_NE (param, nullptr) << id;
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }

    /** MOD slot 1 becomes an envelope follower of the side chain, which the block then reads. */
    void followSidechain()
    {
        auto& slot = p().getModEngine().slots[0];
        slot.source = tarvol::SourceType::follow;
        slot.followerTap = 1;
    }

    // Holds sidechainSamples samples of the block rendered last, so read it after the render it
    // belongs to.
    const float* mid() { return p().sideChain.sidechainMid.getReadPointer (0); }
    const float* side() { return p().sideChain.sidechainSide.getReadPointer (0); }
};

/** Puts the RERE8R into its side-chain mode with the module switched in. */
void engageRezSideChain (VeskAudioProcessor& p)
{
    // The bypass is a state property named after the module, while the mode is a parameter, so the
    // two are set by different routes.
    p.getParameterState().state.setProperty ("fxBypass" + juce::String (veskfx::rere8r), false, nullptr);
    auto* mode = p.getParameterState().getParameter ("fxRez_mode");
    mode->setValueNotifyingHost (mode->convertTo0to1 (4.0f));
}

// The two channels differ in level, frequency and phase, so swapped channels or a wrong sign in
// the side signal would show.
float left (juce::int64 n) { return 0.5f * std::sin ((float) n * 0.05f); }
float right (juce::int64 n) { return 0.25f * std::cos ((float) n * 0.03f); }
} // namespace

TEST_F (SideChainFeed, SplitsStereoAndMonoIntoMidAndSide)
{
    followSidechain();
    host.setSideChain ([] (int ch, juce::int64 n) { return ch == 0 ? left (n) : right (n); });

    host.render (2);
    ASSERT_EQ (p().sideChain.sidechainSamples, blockSize);
    const juce::int64 start = blockSize; // the second block
    for (int i = 0; i < blockSize; ++i)
    {
        // Mid is half the sum and side half the difference, so equal channels would leave the side
        // at 0.
        EXPECT_FLOAT_EQ (mid()[i], 0.5f * (left (start + i) + right (start + i))) << i;
        EXPECT_FLOAT_EQ (side()[i], 0.5f * (left (start + i) - right (start + i))) << i;
    }

    setInputBus (juce::AudioChannelSet::mono());
    host.render (1);
    ASSERT_EQ (p().sideChain.sidechainSamples, blockSize);
    for (int i = 0; i < blockSize; ++i)
    {
        // The generator's count runs on through the bus change, so the third block starts at 512.
        // Mono goes to mid at full level, without the halving.
        EXPECT_FLOAT_EQ (mid()[i], left (2 * blockSize + i)) << i;
        EXPECT_EQ (side()[i], 0.0f) << i;
    }
}

TEST_F (SideChainFeed, NothingIsReadWhenNoConsumerNeedsItOrTheBusIsDisabled)
{
    host.setSideChain ([] (int, juce::int64) { return 0.3f; });
    host.render (1);
    // The bus is enabled and carries 0.3 here, but no consumer asks for it. The second half turns
    // this round: a consumer is present and the bus is gone.
    EXPECT_EQ (p().sideChain.sidechainSamples, 0);

    followSidechain();
    setInputBus (juce::AudioChannelSet::disabled());
    host.render (1);
    EXPECT_EQ (p().sideChain.sidechainSamples, 0);
}

TEST_F (SideChainFeed, RezHoldRunsDownOneBlockPerBlockBelowMinusEightyDecibels)
{
    engageRezSideChain (p());
    bool loud = true;
    // The flag is captured by reference, so changing it later alters the next block. 5.0e-5 is
    // about -86 dB, under the -80 dB limit.
    host.setSideChain ([&loud] (int, juce::int64) { return loud ? 0.5f : 5.0e-5f; });

    host.render (1);
    ASSERT_TRUE (p().sideChain.rezSidechainActive) << "the RERE8R side-chain mode did not engage";
    // The hold is 24000 samples and is full after a loud block. Each quiet block takes 256 off it:
    // 23744, 23488 and so on.
    const int halfSecond = (int) (rate * 0.5);
    EXPECT_EQ (p().sideChain.rezSignalHold, halfSecond);

    loud = false;
    for (int b = 1; b <= 4; ++b)
    {
        host.render (1);
        EXPECT_EQ (p().sideChain.rezSignalHold, halfSecond - b * blockSize) << b;
    }

    // Leaving the mode drops the hold at once.
    setChoice ("fxRez_mode", 0.0f);
    host.render (1);
    EXPECT_EQ (p().sideChain.rezSignalHold, 0);
    EXPECT_FALSE (p().sideChain.rezSidechainActive);
}

TEST_F (SideChainFeed, ListenRingIsRefilledWithSilenceAfterTheBusComesBack)
{
    auto& worker = p().getListenWorker();
    // The worker's own thread takes the ready flag as soon as it wakes; this
    // test is about what the feed writes, so the worker stays out of it.
    worker.stop();
    constexpr int ringSize = VeskListen::Worker::listenRingSize;
    p().listenSettings.listenOn = true;
    host.setSideChain ([] (int, juce::int64) { return 0.25f; });

    // The write position is a running count of samples, not an index; it is reduced modulo the
    // ring size when the ring is read.
    const auto before = worker.listenRingWrite.load();
    host.render (2);
    // The first fed block writes a whole ring of zeros ahead of its input.
    EXPECT_EQ (worker.listenRingWrite.load() - before, (std::uint32_t) (ringSize + 2 * blockSize));
    EXPECT_TRUE (worker.listenDataReady.load());
    auto at = [&] (std::uint32_t count) { return worker.listenRing[(size_t) (count % ringSize)].load(); };
    EXPECT_EQ (at (worker.listenRingWrite.load() - 1), 0.25f);
    EXPECT_EQ (at (worker.listenRingWrite.load() - 2 * blockSize), 0.25f);
    // The newest 512 samples are input, and the one just before them belongs to the zeros.
    EXPECT_EQ (at (worker.listenRingWrite.load() - 2 * blockSize - 1), 0.0f);

    // Without a bus nothing is written and the pitch may not be used.
    setInputBus (juce::AudioChannelSet::disabled());
    const auto paused = worker.listenRingWrite.load();
    host.render (3);
    EXPECT_EQ (worker.listenRingWrite.load(), paused);
    EXPECT_FALSE (p().sideChain.sidechainPitchValid);
    EXPECT_EQ (p().sideChain.pitchStableAge, veskblock::SideChainFeed::maxStableAge);

    setInputBus (juce::AudioChannelSet::stereo());
    host.render (1);
    const auto now = worker.listenRingWrite.load();
    // Coming back counts as a first block again: a full ring of zeros, then 256 samples of input.
    EXPECT_EQ (now - paused, (std::uint32_t) (ringSize + blockSize));
    int stale = 0;
    // These are the oldest ringSize - 256 entries the ring still holds; anything before now -
    // ringSize has been overwritten.
    for (std::uint32_t c = now - ringSize; c < now - blockSize; ++c)
        stale += at (c) != 0.0f ? 1 : 0;
    EXPECT_EQ (stale, 0) << "input from before the pause is still in the ring";
    for (std::uint32_t c = now - blockSize; c < now; ++c)
        EXPECT_EQ (at (c), 0.25f);
}

TEST (SideChainHops, TrackersAreFedInPiecesThatEndAtHopBoundaries)
{
    std::vector<float> input (768, 0.1f);

    veskpitch::Tracker tracker;
    tracker.prepare (48000.0);
    ASSERT_EQ (tracker.hopSize, 120); // 2.5 ms
    veskblock::pushByHops (tracker, input.data(), 100);
    veskblock::pushByHops (tracker, input.data(), 668);
    // 100 + 668 = 768 = 6 x 120 + 48, so 48 samples of the next hop remain. The second push has to
    // start with a piece of 20 to complete the hop begun by the first.
    EXPECT_EQ (tracker.hopCounter, 768 % 120);

    veskpitch::Tracker small;
    small.prepare (8000.0);
    // 2.5 ms at 8 kHz would be 20 samples, yet the hop is 32, so code must read hopSize and not
    // work it out from the rate.
    EXPECT_EQ (small.hopSize, 32);

    // A tracker that was never prepared takes nothing and must not loop.
    veskpitch::Tracker unprepared;
    veskblock::pushByHops (unprepared, input.data(), (int) input.size());
    EXPECT_EQ (unprepared.hopCounter, 0);
}

TEST (SideChainRez, VoiceAndRangeSettingsAreRoundedAndClamped)
{
    struct Case
    {
        float voicesRaw, rangeRaw;
        int voices, range;
    };
    const Case cases[] = { { 0.0f, 0.0f, 1, 0 }, { 3.0f, 3.0f, 4, 3 }, { 7.0f, 9.0f, 4, 3 },
                           { -2.0f, -1.0f, 1, 0 }, { 1.4f, 1.6f, 2, 2 } };

    // The voice setting is rounded, raised by one and clamped to 1..4; the range is rounded and
    // clamped to 0..3. In the last case 1.4 gives 1 + 1 = 2 voices and 1.6 gives range 2.
    std::vector<float> input (64, 0.1f);
    const float* channels[] = { input.data() };
    for (const auto& c : cases)
    {
        veskblock::SideChainFeed feed;
        feed.prepare (48000.0, 64);
        veskpitch::Tracker rez, listen;
        rez.prepare (48000.0);
        VeskListen::Worker worker;

        veskblock::SideChainFeed::Block block;
        block.channels = channels;
        block.numChannels = 1;
        block.numSamples = 64;
        block.sampleRate = 48000.0;
        // Only the RERE8R mode asks for input in this block, which is why the listen tracker can
        // stay unprepared.
        block.needed = block.rezSidechainMode = true;
        block.rezVoicesRaw = c.voicesRaw;
        block.rezRangeRaw = c.rangeRaw;
        feed.run (block, rez, listen, worker);

        EXPECT_EQ (rez.getVoices(), c.voices) << c.voicesRaw;
        EXPECT_EQ (rez.getRange(), c.range) << c.rangeRaw;
        // 64 samples are less than a hop of 120, so the counter shows exactly how many were taken.
        EXPECT_EQ (rez.hopCounter, 64);

        // An empty block changes nothing, not even the hold.
        const int hold = feed.rezSignalHold;
        block.numSamples = 0;
        feed.run (block, rez, listen, worker);
        EXPECT_EQ (feed.rezSignalHold, hold);
        // The flag still describes the previous run, as an empty block does not reset it.
        EXPECT_TRUE (feed.rezTrackerRan);
    }
}

TEST (SideChainRealTime, FeedingEveryConsumerAllocatesNothing)
{
    TestHost host;
    host.prepare (48000.0, 256, true);
    auto& p = host.vesk();
    p.listenSettings.listenOn = true;
    p.getModEngine().slots[0].source = tarvol::SourceType::follow;
    p.getModEngine().slots[0].followerTap = 1;
    engageRezSideChain (p);
    host.setSideChain ([] (int, juce::int64 n) { return 0.2f * std::sin ((float) n * 0.02f); });
    // Lets the side-chain mode engage before the count starts.
    host.render (1);

    EXPECT_EQ (vesktest::allocationsWhileProcessing (host.processor(), 256, 16,
                                                     [] (int, juce::int64 n) { return 0.2f * std::sin ((float) n * 0.02f); }),
               0u);
    // Shows that the feed was at work during the count, since an idle feed would allocate nothing
    // either.
    EXPECT_TRUE (p.sideChain.rezSidechainActive);
    EXPECT_EQ (p.sideChain.sidechainSamples, 256);
}
