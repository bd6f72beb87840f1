// Sample analysis: a 30 s stereo 48 kHz file and a 60 s mono 96 kHz file,
// written once into the temporary folder. Prints the decode time, each
// stage's time (all 25, from the envelopes to the resonator fit), the whole
// loadSample call with its cycles, and the process's peak memory during the
// analysis (the import runs on the message thread, so this is how long the
// editor waits). Then the
// pitch functions on their own, each run even where the pipeline skips it
// (the sweep tracker runs only for unpitched sounds, the stiffness fit later).
// Last, the whole sample import of the stereo file into a processor: the
// analysis with the engine fits, the application, and how long the load gate
// is held (the audio side holds its fade for at most 200 ms, so a longer
// apply would fade in on a half-applied patch).
#include "BenchSupport.h"
#include "analysis/resynth/SampleAnalysis.h"
#include "analysis/sample/AnalysisStages.h"
#include "analysis/sample/Fundamental.h"
#include "analysis/sample/Inharmonicity.h"
#include "analysis/sample/PitchSweep.h"
#include "analysis/sample/SpectralPeaks.h"
#include "analysis/sample/LoadSample.h"
#include "analysis/sample/SampleDecode.h"
#include "analysis/sample/SampleFiles.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include <malloc.h>

namespace
{
using clock = std::chrono::steady_clock;
using namespace VeskSampleImport;

double msSince (clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (clock::now() - start).count();
}

/** Resident-set figures of this process in MB ("VmHWM" peak, "VmRSS" now). */
double statusMb (const char* key)
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind (key, 0) == 0)
            return std::stod (line.substr (line.find (':') + 1)) / 1024.0;
    return 0.0;
}

/** Hands freed heap back first, so the peak counts what the analysis holds. */
void resetPeakMemory()
{
    malloc_trim (0);
    std::ofstream ("/proc/self/clear_refs") << "5";
}

const juce::File& benchFile (bool stereo48k)
{
    static vesktest::TempFolder folder;
    static const juce::File stereo = [] {
        auto file = folder.file ("stereo48k30s.wav");
        auto left = vesktest::samples::adsrNote (110, 30.0, 48000, 0.05, 0.5, 0.6f, 25.0, 2.0);
        auto right = left;
        for (auto& v : right)
            v *= 0.5f;
        vesktest::samples::writeAudio (file, { left, right }, 48000, 24);
        return file;
    }();
    static const juce::File mono = [] {
        auto file = folder.file ("mono96k60s.wav");
        vesktest::samples::writeAudio (file, { vesktest::samples::adsrNote (220, 60.0, 96000, 0.02, 1.0, 0.5f, 55.0, 3.0) },
                                       96000, 24);
        return file;
    }();
    return stereo48k ? stereo : mono;
}

void BM_SampleAnalysis (benchmark::State& state)
{
    const auto& file = benchFile (state.range (0) != 0);
    const auto& stages = analysisStages();
    std::vector<double> stageMs (stages.size(), 0.0);
    double decodeMs = 0.0, loadMs = 0.0, peakMb = 0.0, baseMb = 0.0;
    std::vector<float> cycleA (AnalysisContext::cycleSize), cycleB (AnalysisContext::cycleSize);
    long runs = 0;
    for (auto _ : state)
    {
        resetPeakMemory();
        baseMb = statusMb ("VmRSS");
        auto start = clock::now();
        DecodedSample decoded;
        juce::String error;
        if (! decodeSampleFile (file, decoded, error))
        {
            state.SkipWithError (error.toRawUTF8());
            return;
        }
        decodeMs += msSince (start);

        AnalysisContext context;
        context.sampleRate = decoded.sampleRate;
        context.mono = std::move (decoded.mono);
        context.left = std::move (decoded.left);
        context.right = std::move (decoded.right);
        Info info;
        info.channelCount = decoded.channelCount;
        info.stereoSource = decoded.channelCount >= 2;
        for (size_t s = 0; s < stages.size(); ++s)
        {
            start = clock::now();
            stages[s].run (context, info);
            stageMs[s] += msSince (start);
        }
        peakMb = std::max (peakMb, statusMb ("VmHWM"));

        start = clock::now();
        benchmark::DoNotOptimize (loadSample (file, cycleA.data(), cycleB.data()).ok);
        loadMs += msSince (start);
        ++runs;
    }

    const double n = (double) std::max (1L, runs);
    std::printf ("\n%s: decode %.1f ms, whole loadSample %.1f ms, peak RSS %.1f MB (%.1f MB before)\n",
                 file.getFileName().toRawUTF8(), decodeMs / n, loadMs / n, peakMb, baseMb);
    double stagesMs = 0.0;
    for (size_t s = 0; s < stages.size(); ++s)
    {
        std::printf ("  %2d %-20s %9.3f ms\n", (int) s + 1, stages[s].name, stageMs[s] / n);
        stagesMs += stageMs[s] / n;
    }
    std::printf ("     all stages           %9.3f ms\n", stagesMs);
    state.counters["decode_ms"] = decodeMs / n;
    state.counters["load_ms"] = loadMs / n;
    state.counters["peak_rss_mb"] = peakMb;
}
void BM_PitchFunctions (benchmark::State& state)
{
    const auto& file = benchFile (state.range (0) != 0);
    DecodedSample decoded;
    juce::String error;
    if (! decodeSampleFile (file, decoded, error))
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }
    AnalysisContext c;
    c.sampleRate = decoded.sampleRate;
    c.mono = std::move (decoded.mono);
    Info info;
    const auto& stages = analysisStages();
    for (size_t s = 0; s < 4; ++s)
        stages[s].run (c, info);
    const int centre = analysisCentre (c);

    double ms[6] = {};
    long runs = 0;
    double f0 = 0.0;
    for (auto _ : state)
    {
        auto start = clock::now();
        f0 = probeFundamental (c);
        ms[0] += msSince (start);
        start = clock::now();
        benchmark::DoNotOptimize (detectChord (findImportPeaks (c.mono, centre, c.sampleRate)).chord);
        ms[1] += msSince (start);
        start = clock::now();
        benchmark::DoNotOptimize (subharmonicDivisor (c.mono, centre, c.sampleRate, f0));
        ms[2] += msSince (start);
        start = clock::now();
        benchmark::DoNotOptimize (
            trackSweep (c.mono, c.sampleRate, c.activeStart, c.activeEnd, c.envelopes.rms, c.hop, c.frameSize).found);
        ms[3] += msSince (start);
        start = clock::now();
        benchmark::DoNotOptimize (looksLikeSubOctave (c.mono, centre, c.sampleRate, f0));
        ms[4] += msSince (start);
        start = clock::now();
        benchmark::DoNotOptimize (estimateInharmonicity (c.mono, centre, c.sampleRate, f0, 16384).valid);
        ms[5] += msSince (start);
        ++runs;
    }
    const double n = (double) std::max (1L, runs);
    std::printf ("\n%s (f0 %.2f Hz): probes %.2f ms, peaks + chord %.2f ms, sub-harmonic %.2f ms, sweep tracker %.2f ms, "
                 "octave-up %.2f ms, stiffness fit %.2f ms\n",
                 file.getFileName().toRawUTF8(), f0, ms[0] / n, ms[1] / n, ms[2] / n, ms[3] / n, ms[4] / n, ms[5] / n);
}
void BM_SampleImport (benchmark::State& state)
{
    veskbench::keepOutOfRealHome();
    const auto& file = benchFile (true);
    auto processor = std::make_unique<VeskAudioProcessor>();
    auto& p = *processor;
    // The gate's clock is read once, when the gate is raised; the gate is
    // released as importSample returns.
    clock::time_point raised;
    const auto system = p.loadGateClock;
    p.loadGateClock.now = [&raised, system] {
        raised = clock::now();
        return system.now();
    };

    double analysisMs = 0.0, totalMs = 0.0, gateMs = 0.0;
    int n = 0;
    for (auto _ : state)
    {
        auto analysis = std::make_unique<VeskSampleResynth::Analysis>();
        auto start = clock::now();
        benchmark::DoNotOptimize (VeskSampleResynth::analyseForImport (file, *analysis));
        analysisMs += msSince (start);

        VeskAudioProcessor::SampleImportOutcome outcome;
        start = clock::now();
        if (! p.importSample (file, true, nullptr, &outcome))
            state.SkipWithError ("import failed");
        const auto end = clock::now();
        totalMs += std::chrono::duration<double, std::milli> (end - start).count();
        gateMs += std::chrono::duration<double, std::milli> (end - raised).count();
        ++n;
    }
    std::printf ("\nsample import of %s: analysis and engine fits %.1f ms, whole import %.1f ms, apply %.1f ms, "
                 "load gate held %.2f ms\n",
                 file.getFileName().toRawUTF8(), analysisMs / n, totalMs / n, (totalMs - analysisMs) / n, gateMs / n);
}
} // namespace

BENCHMARK (BM_SampleImport)->Iterations (2)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PitchFunctions)->Arg (1)->Arg (0)->Iterations (2)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SampleAnalysis)->Arg (1)->Arg (0)->Iterations (2)->Unit (benchmark::kMillisecond);
