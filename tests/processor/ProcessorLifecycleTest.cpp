// An LV2 host makes, plays and frees instances on its own thread while the
// plug-in's message thread keeps running the parameter state's flush and the
// processor's timers. Building and freeing keep those callbacks out, and
// freeing first waits for one already running; run under ThreadSanitizer,
// this also shows the message thread reads nothing being built or torn down.
#include "processor/PluginProcessor.h"
#include "support/Measure.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace
{
/** Runs `work` on a host thread while this thread, the message thread, keeps dispatching. */
void runOnHostThread (const std::function<void()>& work)
{
    std::atomic<bool> done { false };
    std::thread host ([&] {
        work();
        done.store (true);
    });
    while (! done.load())
        vesktest::TestHost::pumpMessages (1);
    host.join();
}

/** Moves `count` parameters picked at random to random values, as host automation does. */
void setRandomParameters (juce::AudioProcessor& processor, juce::Random& random, int count)
{
    const auto& params = processor.getParameters();
    for (int i = 0; i < count; ++i)
        params[random.nextInt (params.size())]->setValueNotifyingHost (random.nextFloat());
}

/** Sees the parameter state's tree take a parameter's value on the message thread. */
struct FlushProbe : juce::ValueTree::Listener
{
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        if (property.toString() != "value" || ! juce::MessageManager::existsAndIsCurrentThread())
            return;
        if (freed.load())
            calledAfterFree.store (true);
        if (! inside.exchange (true))
            // The flush goes on only once the host has begun to free the instance.
            while (! freeing.load())
                std::this_thread::yield();
    }

    std::atomic<bool> inside { false }, freeing { false }, freed { false }, calledAfterFree { false };
};
} // namespace

TEST (ProcessorLifecycle, InstancesMadeAutomatedBouncedAndFreedOnAHostThread)
{
    // A few cycles: the LV2 host check runs the long loop through a real host;
    // here ThreadSanitizer watches every step of each.
    juce::Random random (1309);
    int nonFinite = 0;
    runOnHostThread ([&] {
        for (int cycle = 0; cycle < 8; ++cycle)
        {
            vesktest::TestHost host;
            host.prepare (48000.0, 256);
            host.processor().setNonRealtime (true);
            // Half the changes come first, the rest with the last block, just before the instance is freed.
            const int changes = random.nextInt ({ 20, 201 });
            setRandomParameters (host.processor(), random, changes / 2);
            host.addMidi (juce::MidiMessage::noteOn (1, 48 + random.nextInt (24), (juce::uint8) 100), 0);
            nonFinite += vesktest::measure::nonFiniteCount (host.renderSeconds (0.3 + 0.7 * random.nextDouble()).audio);
            setRandomParameters (host.processor(), random, changes - changes / 2);
            nonFinite += vesktest::measure::nonFiniteCount (host.render (1).audio);
        }
    });
    EXPECT_EQ (nonFinite, 0);
}

TEST (ProcessorLifecycle, FreeingWaitsForAParameterFlushInProgress)
{
    // The host starts to free the instance while the message thread is held
    // inside the flush of many changed parameters; the flush then goes on.
    FlushProbe probe;
    runOnHostThread ([&] {
        auto host = std::make_unique<vesktest::TestHost>();
        host->prepare (48000.0, 256);
        {
            const juce::MessageManagerLock lock;
            host->vesk().getParameterState().state.addListener (&probe);
        }
        juce::Random random (17);
        setRandomParameters (host->processor(), random, 700);
        while (! probe.inside.load())
            std::this_thread::yield();

        probe.freeing.store (true);
        host.reset();
        probe.freed.store (true);
    });
    EXPECT_FALSE (probe.calledAfterFree.load());
}
