/*
 * Exercises the path from a request to a published table set, and the pickup that reads sets on
 * another thread. A request raises requestCounter. The generator's thread then takes a snapshot
 * from parameterProvider, publishes a new set if the snapshot differs from the last, and brings
 * doneCounter level. Replaced sets go to a retired list, and hazard slots name those a reader
 * still uses. Tests that never call start play the generator's thread themselves.
 */
#include "engine/wavetable/TableGenerator.h"
#include "engine/wavetable/TablePickup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
/** Waits on the done semaphore (bounded) until every request is answered. */
bool waitAnswered (VeskTableGenerator& gen)
{
    // Waits at most 20 times 500 ms, so a stuck generator fails the test after about ten seconds.
    // The flag is cleared only when a signal was really taken, not after a timeout.
    for (int i = 0; i < 20 && gen.doneCounter.load() != gen.requestCounter.load(); ++i)
        if (gen.doneSemaphore().wait (500))
            gen.doneSignalled.store (false);
    // Compared once more, because the loop also ends when its waits are used up.
    return gen.doneCounter.load() == gen.requestCounter.load();
}

struct ProviderFixture : ::testing::Test
{
    ProviderFixture()
    {
        // Runs on the test's thread inside start and later on the generator's thread, which is why
        // the values it reads are atomics.
        gen.parameterProvider = [this]
        {
            ++calls;
            VeskTableParams p;
            p.engineA.bright = bright.load();
            p.blurOn = blur.load();
            return p;
        };
    }

    std::atomic<float> bright { 0.5f };
    std::atomic<bool> blur { false };
    std::atomic<int> calls { 0 };
    // Declared last and therefore destroyed first, while the atomics that the provider reads
    // through this still exist.
    VeskTableGenerator gen;
};
} // namespace

TEST_F (ProviderFixture, RequestsCoalesceIntoOneBuild)
{
    bright = 0.8f;
    // No thread runs yet, so both requests are still open when start is called and one pass can
    // answer them together.
    gen.request (true);
    gen.request (true);
    EXPECT_TRUE (gen.wakePending.load());
    auto* initial = gen.publishedSet.load();
    gen.start(); // renders the first set from the provider, then the thread answers both
    EXPECT_NE (gen.publishedSet.load(), nullptr);
    ASSERT_TRUE (waitAnswered (gen));
    // Counts answered requests, not builds, so it reaches 2 although a single pass served both.
    EXPECT_EQ (gen.doneCounter.load(), 2);
    EXPECT_EQ (calls.load(), 2) << "one render at start, one pass for both requests";
    EXPECT_EQ (gen.buildCount.load(), 0) << "the pass finds the first set already current";
    EXPECT_EQ (initial, nullptr);
    EXPECT_FLOAT_EQ (gen.lastBuilt().engineA.bright, 0.8f);
}

TEST_F (ProviderFixture, ChangesPublishAndUnchangedSnapshotsDoNot)
{
    gen.start();
    auto* first = gen.publishedSet.load();

    gen.request (true); // provider returns the defaults the first set used
    // A request that changes nothing is answered too, so this wait succeeds without a new set.
    ASSERT_TRUE (waitAnswered (gen));
    EXPECT_EQ (gen.publishedSet.load(), first);
    EXPECT_EQ (gen.buildCount.load(), 0);

    bright = 0.2f;
    gen.request (true);
    ASSERT_TRUE (waitAnswered (gen));
    // Later checks only compare this pointer and first. Neither may be dereferenced after another
    // publish, as no hazard slot holds them.
    auto* second = gen.publishedSet.load();
    EXPECT_NE (second, first);

    blur = true; // same timbre, new blur flag: rebuilt with blur levels
    gen.request (true);
    ASSERT_TRUE (waitAnswered (gen));
    EXPECT_NE (gen.publishedSet.load(), second);
    EXPECT_EQ (gen.publishedSet.load()->tables[0].blurBuilt, 1);
}

TEST_F (ProviderFixture, OfflineWaitReturnsWithTheBuiltSet)
{
    gen.start();
    // Set after start, so the first set still has the default and the request finds a real change.
    bright = 0.9f;
    gen.request (false);
    // The wait returns as soon as the set is built; the long limit only covers slow
    // sanitizer builds on a loaded machine.
    ASSERT_TRUE (gen.offlineWait (30000));
    EXPECT_FLOAT_EQ (gen.lastBuilt().engineA.bright, 0.9f);
    EXPECT_TRUE (gen.offlineWait (1)); // nothing pending: returns at once
}

TEST (WavetableGenerator, OfflineWaitGivesUpWhenNoThreadAnswers)
{
    VeskTableGenerator gen; // never started
    gen.request (false);
    EXPECT_FALSE (gen.offlineWait (30));
}

TEST (WavetableGenerator, StripLayoutAlignsTheCurrentValueAndPublishesADisplay)
{
    VeskTableGenerator gen;
    gen.parameterProvider = []
    {
        VeskTableParams p;
        p.engineB.shape = shapeSine;
        p.layout = 1;
        p.axisParam = 0; // bright
        p.axisMask = 3;
        p.axisRange = 0.3f;
        p.position = 0.25f;
        return p;
    };
    gen.start();
    gen.request (true);
    ASSERT_TRUE (waitAnswered (gen));
    const auto* set = gen.publishedSet.load();
    EXPECT_EQ (set->layout, 1);
    EXPECT_EQ (set->axisParam, 0);
    // The axis spans 0.5 +/- 0.3 in 63 steps of about 0.0095. Its middle would fall between frames
    // 31 and 32, so the axis is shifted by half a step to put 0.5 exactly on frame 32, which makes
    // the base about 0.195.
    EXPECT_NEAR (set->axisStep, 0.6f / 63.0f, 1.0e-6f);
    EXPECT_NEAR (set->axisBase + 32.0f * set->axisStep, 0.5f, 1.0e-5f);
    ASSERT_NE (gen.publishedDisplay.load(), nullptr);
}

TEST (WavetableGenerator, DisplayShowsThePlainMorphAtTheOffsetAxisValue)
{
    VeskTableGenerator gen;
    VeskTableParams p;
    p.layout = 1;
    p.axisParam = 0;
    p.axisMask = 3;
    VeskDisplayTable shifted, reference;
    gen.renderMasterDisplay (p, shifted, 0.7f, 0.0f); // bright 0.5 + 0.7 clamps to 1

    VeskTableParams bright1;
    bright1.engineA.bright = bright1.engineB.bright = 1.0f;
    gen.renderMasterDisplay (bright1, reference, 0.0f, 0.0f);
    for (int i = 0; i < 4096; ++i)
        ASSERT_NEAR (shifted.frame (40)[i], reference.frame (40)[i], 1.0e-5f);
}

TEST (WavetableGenerator, RetireListKeepsEightSingleSetsAndTwoSpares)
{
    VeskTableGenerator gen; // the test thread plays the generator
    // The first publish retires nothing and the next eight fill the list. The tenth pushes out the
    // oldest set, which becomes the spare; the last two publishes each take that spare and leave
    // another behind.
    for (int i = 0; i < 12; ++i)
        gen.publish (gen.obtainSet (0));
    EXPECT_EQ (gen.retiredCount(), 8u);
    EXPECT_EQ (gen.spareCount(), 1u); // each new single-table set reuses the spare

    // a set named by a hazard slot is never freed
    const auto* named = gen.publishedSet.load();
    // The next publish retires this set. Without the slot, it would drop off the list before the
    // twelve publishes are through.
    gen.hazard[1].store (named);
    for (int i = 0; i < 12; ++i)
        gen.publish (gen.obtainSet (0));
    EXPECT_EQ (gen.retiredCount(), 8u);
    gen.hazard[1].store (nullptr);
}

TEST (WavetableGenerator, PublishAndRetireUnderConcurrentPickup)
{
    VeskTableGenerator gen;
    gen.publish (gen.obtainSet (0));
    VeskTablePickup pickup (gen);
    pickup.prepare (48000.0);

    std::atomic<bool> stop { false };
    // Relaxed increments are enough, since the join orders them all before the final load.
    std::atomic<long> reads { 0 };
    std::thread audio ([&]
    {
        while (! stop.load())
        {
            pickup.pickup();
            // Reads from both sets a crossfade may use, so a set freed or reused too early would
            // be touched here.
            for (auto* s : { pickup.current(), pickup.previous() })
                if (s != nullptr && s->tables[0].frameCrest (0) == 1.0f && s->layout == 0)
                    reads.fetch_add (1, std::memory_order_relaxed);
            pickup.advance (256);
        }
        pickup.release();
    });

    // Every tenth set has the nine-table layout, so sets of different sizes pass through the
    // retired list together.
    for (int i = 0; i < 400; ++i)
        gen.publish (gen.obtainSet (i % 10 == 0 ? 2 : 0));
    stop = true;
    audio.join();
    EXPECT_GT (reads.load(), 0);
    EXPECT_LE (gen.retiredCount(), 9u);
}

TEST (WavetableGenerator, PickupCrossfadesOverTwentyFiveMilliseconds)
{
    VeskTableGenerator gen;
    gen.publish (gen.obtainSet (0));
    VeskTablePickup pickup (gen);
    pickup.prepare (48000.0);
    // 25 ms at 48000 Hz is 1200 samples, so each advance of 600 below is half a fade.
    EXPECT_EQ (pickup.fadeSamples(), 1200);
    // The first set becomes current in prepare, without a call to pickup.
    auto* a = pickup.current();

    gen.publish (gen.obtainSet (0));
    auto* b = gen.publishedSet.load();
    pickup.pickup();
    EXPECT_EQ (pickup.current(), b);
    EXPECT_EQ (pickup.previous(), a);
    EXPECT_EQ (gen.hazard[0].load(), a);

    gen.publish (gen.obtainSet (0)); // arrives mid-fade: waits as pending
    auto* c = gen.publishedSet.load();
    pickup.advance (600);
    pickup.pickup();
    EXPECT_EQ (pickup.current(), b);
    EXPECT_NEAR (pickup.fade(), 0.5f, 1.0e-6f);
    EXPECT_EQ (gen.hazard[2].load(), c);

    // The pending set moves up inside advance, with no further pickup call, and its slot is
    // cleared because it is now current.
    pickup.advance (600); // fade done: the pending set starts its own fade
    EXPECT_EQ (pickup.current(), c);
    EXPECT_EQ (pickup.previous(), b);
    EXPECT_EQ (gen.hazard[2].load(), nullptr);
    pickup.release();
}
