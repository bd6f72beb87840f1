// Import and play: every family of source note is imported into a fresh
// processor, played at its key for its held time and let go; the source and
// the render are measured by the same code. Prints one table for the
// synthesised families and one for the recorded instruments, with the pitch
// error, the attack, decay and release of both, the centroid error over
// time, the log-mel distance, the floor between the partials, the vibrato,
// the power above 10 kHz, harmonic 2 against the fundamental and where the
// level stands at the note-off and how far it swings over the hold of both,
// and the import time; a mark names each figure off its target (pitch 3 cents,
// times 15 %, centroid 10 %, vibrato rate and depth 10 % and onset 0.1 s,
// power above 10 kHz 3 dB). Then the import time of a 3 s note with the whole
// process held to one core.
#include "BenchSupport.h"
#include "support/ImportAndPlay.h"
#include "support/RecordedNotes.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>

#include <sched.h>

namespace
{
using vesktest::ImportStanding;

juce::String timePair (double source, double render)
{
    const auto shown = [] (double t) { return t < 0.0 ? juce::String ("-") : juce::String (t, 3); };
    return (shown (source) + "/" + shown (render) + (vesktest::timeOnTarget (source, render) ? " " : "*")).paddedLeft (' ', 14);
}

/** The vibrato of source and render as depth in cents, rate and onset ("-" where there is none). */
juce::String vibratoPair (const ImportStanding& s)
{
    const auto shown = [] (const vesktest::measure::Vibrato& v) {
        return v.found() ? juce::String (std::lround (v.depthCents)) + "c" + juce::String (v.rateHz, 1) + "@" + juce::String (v.onsetSeconds, 2)
                         : juce::String ("-");
    };
    return (shown (s.sourceVibrato) + "/" + shown (s.renderVibrato) + (s.vibratoOnTarget() ? " " : "*")).paddedLeft (' ', 28);
}

void printRow (const ImportStanding& s)
{
    if (! s.imported)
    {
        std::printf ("%-22s import failed: %s\n", s.family.toRawUTF8(), s.message.toRawUTF8());
        return;
    }
    std::printf ("%-22s %8.2f%s %s %s %s %9.1f%s %8.2f %6.1f/%6.1f %s %6.1f/%6.1f%s %5.1f/%5.1f %5.1f/%4.1f %5.1f/%4.1f %7.2f%s\n",
                 s.family.toRawUTF8(), s.pitchError(), s.pitchOnTarget() ? " " : "*",
                 timePair (s.source.attack, s.render.attack).toRawUTF8(), timePair (s.source.decay, s.render.decay).toRawUTF8(),
                 timePair (s.source.release, s.render.release).toRawUTF8(), 100.0 * s.centroidError,
                 s.centroidOnTarget() ? " " : "*", s.logMelDistance, s.sourceFloorDb, s.renderFloorDb,
                 vibratoPair (s).toRawUTF8(), s.sourceHighDb, s.renderHighDb, s.highBandOnTarget() ? " " : "*",
                 s.sourceSecondHarmonicDb, s.renderSecondHarmonicDb, s.sourceMovement.sustainDb, s.renderMovement.sustainDb,
                 s.sourceMovement.movementDb, s.renderMovement.movementDb, s.importSeconds,
                 s.nonFiniteSamples > 0 ? "  non-finite samples" : "");
}

/** Imports and plays every note, printing one row each and how many are on every target. */
void printTable (benchmark::State& state, const std::vector<vesktest::sources::SourceNote>& notes)
{
    veskbench::keepOutOfRealHome();
    const vesktest::TempFolder folder ("vesk-bench-");
    for (auto _ : state)
    {
        std::printf ("\n%-22s %9s %14s %14s %14s %10s %8s %13s %28s %14s %11s %10s %10s %7s\n", "family", "pitch(c)",
                     "attack s/r", "decay s/r", "release s/r", "centr(%)", "mel(dB)", "floor s/r dB", "vibrato c/Hz/onset s/r",
                     ">10k s/r dB", "h2/h1 s/r", "sus s/r dB", "move s/r", "imp(s)");
        int onTarget = 0;
        for (const auto& note : notes)
        {
            const auto s = vesktest::importAndPlay (note, folder.folder());
            printRow (s);
            const bool allTimes = vesktest::timeOnTarget (s.source.attack, s.render.attack)
                                  && vesktest::timeOnTarget (s.source.decay, s.render.decay)
                                  && vesktest::timeOnTarget (s.source.release, s.render.release);
            onTarget += s.imported && s.nonFiniteSamples == 0 && s.pitchOnTarget() && allTimes && s.centroidOnTarget() ? 1 : 0;
        }
        std::printf ("%d of %d notes on every target (* marks a figure off its target; - no such stage)\n", onTarget,
                     (int) notes.size());
        state.counters["on_target"] = onTarget;
    }
}

void BM_ImportAndPlayFamilies (benchmark::State& state) { printTable (state, vesktest::sources::importFamilies()); }

/** The same table for the notes of recorded instruments, which the import was not tuned on. */
void BM_ImportAndPlayRecorded (benchmark::State& state) { printTable (state, vesktest::sources::recordedNotes()); }

/** Holds every thread of the process to the CPU this one runs on, and gives them back their CPUs when it goes. */
class OneCore
{
public:
    OneCore()
    {
        sched_getaffinity (0, sizeof (saved), &saved);
        CPU_ZERO (&one);
        CPU_SET (sched_getcpu(), &one);
        forEachThread ([this] (pid_t tid) { sched_setaffinity (tid, sizeof (one), &one); });
    }
    ~OneCore()
    {
        forEachThread ([this] (pid_t tid) { sched_setaffinity (tid, sizeof (saved), &saved); });
    }

private:
    template <typename Apply>
    static void forEachThread (Apply&& apply)
    {
        for (const auto& entry : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
            apply ((pid_t) entry.getFileName().getIntValue());
    }

    cpu_set_t saved {}, one {};
};

void BM_ImportThreeSecondNoteOnOneCore (benchmark::State& state)
{
    veskbench::keepOutOfRealHome();
    const vesktest::TempFolder folder ("vesk-bench-");
    const auto note = vesktest::sources::threeSecondNote();
    const auto file = folder.file ("three-seconds.wav");
    vesktest::samples::writeAudio (file, note.channels, vesktest::sources::sourceRate, 32);
    VeskAudioProcessor p;
    const OneCore oneCore;
    double total = 0.0, worst = 0.0;
    int n = 0;
    for (auto _ : state)
    {
        VeskAudioProcessor::SampleImportOutcome outcome;
        const auto start = std::chrono::steady_clock::now();
        if (! p.importSample (file, true, nullptr, &outcome))
            state.SkipWithError ("import failed");
        const double s = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        total += s;
        worst = std::max (worst, s);
        ++n;
    }
    std::printf ("\nimport of a %.1f s note on one core: %.3f s on average, %.3f s at worst (under 1.5 s wanted)\n",
                 note.seconds(), total / n, worst);
    state.counters["import_s"] = total / n;
}
} // namespace

BENCHMARK (BM_ImportAndPlayFamilies)->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK (BM_ImportAndPlayRecorded)->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK (BM_ImportThreeSecondNoteOnOneCore)->Iterations (3)->Unit (benchmark::kMillisecond);
