// What an instance costs while the host sleeps: prepared, no audio call at
// all, no editor. The message loop that sleeps until the next event (as a
// host's does) runs for a few seconds of wall time, and the CPU time the
// whole process spent meanwhile is read (getrusage: every thread, the
// framework's timer thread too), with the voluntary context switches, each
// of which is one wake-up of some thread. Row 0 makes no instance: the
// framework's own floor with one timer (the one that ends the loop).
#include "BenchSupport.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <sys/resource.h>

namespace
{
constexpr int settleMs = 2000;

struct ProcessUsage
{
    double cpuSeconds = 0.0, wakeUps = 0.0;

    static ProcessUsage now() noexcept
    {
        rusage u {};
        getrusage (RUSAGE_SELF, &u);
        const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + 1.0e-6 * (double) t.tv_usec; };
        return { seconds (u.ru_utime) + seconds (u.ru_stime), (double) u.ru_nvcsw };
    }
};

/** Args: instances (0 or 1), wall milliseconds measured. */
void BM_IdleInstance (benchmark::State& state)
{
    veskbench::keepOutOfRealHome();
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<VeskAudioProcessor> p;
    if (state.range (0) > 0)
    {
        p = std::make_unique<VeskAudioProcessor>();
        p->prepareToPlay (48000.0, 256);
    }

    auto* messages = juce::MessageManager::getInstance();
    double cpu = 0.0, wakeUps = 0.0, span = 0.0;
    for (auto _ : state)
    {
        // Construction's table builds and one-time work are no part of the idle figure.
        messages->runDispatchLoopUntil (settleMs);
        veskbench::StopLoopAfter stop ((int) state.range (1));
        const auto before = ProcessUsage::now();
        const double wall0 = juce::Time::getMillisecondCounterHiRes();
        messages->runDispatchLoop();
        const auto after = ProcessUsage::now();
        cpu += after.cpuSeconds - before.cpuSeconds;
        wakeUps += after.wakeUps - before.wakeUps;
        span += (juce::Time::getMillisecondCounterHiRes() - wall0) * 0.001;
    }
    state.counters["idle_pct"] = 100.0 * cpu / span;
    state.counters["wakeups_per_s"] = wakeUps / span;
    p.reset();
}
} // namespace

BENCHMARK (BM_IdleInstance)
    ->ArgNames ({ "instances", "ms" })
    ->Args ({ 0, 8000 })
    ->Args ({ 1, 8000 })
    ->Iterations (1)
    ->Unit (benchmark::kSecond);
