// What an open editor costs while nothing moves (no notes, no automation), in
// the plain and the carapace skin: the editor is shown as a window, the real
// message loop runs its timers for a fixed number of the panel's 33 ms ticks,
// and the CPU time the editor's threads spent meanwhile is read from the
// scheduler: the message thread (this one), and every other thread of the
// process together (the framework's timer thread and, in the carapace skin,
// the field's render thread; the processor's own threads sleep meanwhile).
// Run it under an X server (Xvfb renders in software, as a plain Linux
// desktop without a compositor does).
#include "BenchSupport.h"
#include "processor/PluginProcessor.h"
#include "support/ui/UiFixture.h"
#include "ui/common/CarapaceSkin.h"

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <fstream>
#include <unistd.h>
#include <memory>

namespace
{
constexpr int tickMs = 33;
constexpr int settleMs = 3000;

/** Seconds every thread of this process but the calling one has run, from their schedstat. */
double otherThreadsSeconds()
{
    const auto self = juce::String ((int) gettid());
    double seconds = 0.0;
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*",
                                                            juce::File::findDirectories))
        if (entry.getFile().getFileName() != self)
        {
            std::ifstream in (entry.getFile().getChildFile ("schedstat").getFullPathName().toStdString());
            double ns = 0.0;
            if (in >> ns)
                seconds += ns * 1.0e-9;
        }
    return seconds;
}

/** Args: skin (0 plain, 1 carapace), ticks measured. */
void BM_IdleEditor (benchmark::State& state)
{
    veskbench::keepOutOfRealHome();
    juce::ScopedJuceInitialiser_GUI juce;
    veskcarapace::globalSkinMode() = (int) state.range (0);
    auto p = std::make_unique<VeskAudioProcessor>();
    p->prepareToPlay (48000.0, 256);
    std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditor());
    auto window = std::make_unique<vesktest::ui::DesktopWindow> (*editor, juce::Point<int> (0, 0));

    auto* messages = juce::MessageManager::getInstance();
    const int ticks = (int) state.range (1);
    double main = 0.0, others = 0.0, span = 0.0;
    for (auto _ : state)
    {
        // The opening's paints, fades and the field's one-time set-up are no part of the idle figure.
        messages->runDispatchLoopUntil (settleMs);
        // The timed loop above naps a millisecond whenever no message waits,
        // a thousand wake-ups a second that a host's loop does not make: the
        // measured span runs the loop that sleeps until the next event, as a
        // host's does, and a timer ends it (once: a stopped loop stays stopped).
        veskbench::StopLoopAfter stop (ticks * tickMs);
        const double main0 = veskbench::threadCpuSeconds(), others0 = otherThreadsSeconds();
        const double wall0 = juce::Time::getMillisecondCounterHiRes();
        messages->runDispatchLoop();
        main += veskbench::threadCpuSeconds() - main0;
        others += otherThreadsSeconds() - others0;
        span += (juce::Time::getMillisecondCounterHiRes() - wall0) * 0.001;
    }
    state.counters["main_pct"] = 100.0 * main / span;
    state.counters["others_pct"] = 100.0 * others / span;
    state.counters["editor_pct"] = 100.0 * (main + others) / span;

    window.reset();
    editor.reset();
    p.reset();
    veskcarapace::globalSkinMode() = -1;
}
} // namespace

BENCHMARK (BM_IdleEditor)->Args ({ 0, 300 })->Args ({ 1, 300 })->Iterations (1)->Unit (benchmark::kSecond);
