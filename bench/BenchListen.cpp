// LISTEN: one analysis pass of the listen worker at 48 and 192 kHz (it runs
// at most every 40 ms), and the audio thread's share per block: feeding the
// ring, waking the worker and applying the offsets to both engines.
#include "BenchSupport.h"

#include "analysis/listen/ListenWorker.h"
#include "processor/block/SideChainFeed.h"

#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;

/** A band-limited 220 Hz saw with a little noise, written into the ring. */
void fillRing (VeskListen::Worker& worker, double rate)
{
    juce::Random random (5);
    for (int i = 0; i < VeskListen::Worker::listenRingSize; ++i)
    {
        double v = 0.0;
        for (int k = 1; k * 220.0 < 0.45 * rate && k < 120; ++k)
            v += 0.4 / k * std::sin (2.0 * pi * 220.0 * k * i / rate);
        worker.listenRing[(size_t) i].store ((float) v + 0.01f * (random.nextFloat() - 0.5f));
    }
    worker.listenRingWrite.store (VeskListen::Worker::listenRingSize, std::memory_order_release);
}

void BM_ListenAnalysisPass (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    VeskListen::Worker worker; // not started: the benchmark runs the passes
    worker.setSampleRate (rate);
    fillRing (worker, rate);
    for (auto _ : state)
        worker.analyseOnce();
    state.counters["period_ms"] = 40.0;
    state.counters["valid"] = worker.listenValid.load() ? 1.0 : 0.0;
}

/** The side-chain step alone, with trackers that take nothing: splitting the
    block and, while listening, writing the ring and waking the worker. */
void BM_ListenRingFeed (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    const bool listening = state.range (1) != 0;
    veskblock::SideChainFeed feed;
    feed.prepare (48000.0, blockSize);
    veskpitch::Tracker rez, listen;
    VeskListen::Worker worker; // not started: wakes only count
    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
    for (int i = 0; i < blockSize; ++i)
        left[(size_t) i] = right[(size_t) i] = 0.3f * (float) std::sin (0.03 * i);
    const float* channels[] = { left.data(), right.data() };

    veskblock::SideChainFeed::Block block;
    block.channels = channels;
    block.numChannels = 2;
    block.numSamples = blockSize;
    block.sampleRate = 48000.0;
    block.needed = true;
    block.listenOn = listening;
    for (auto _ : state)
    {
        feed.run (block, rez, listen, worker);
        benchmark::DoNotOptimize (worker.listenRingWrite.load());
    }
}

/** Whole blocks without voices, LISTEN off and on; the difference is
    LISTEN's share, including the side-chain pitch tracker it feeds. */
void BM_ListenBlockShare (benchmark::State& state)
{
    veskbench::keepOutOfRealHome();
    const double rate = (double) state.range (0);
    const int blockSize = (int) state.range (1);
    const bool listening = state.range (2) != 0;

    auto owned = std::make_unique<VeskAudioProcessor>();
    auto& p = *owned;
    p.enableAllBuses();
    p.setRateAndBufferSizeDetails (rate, blockSize);
    p.prepareToPlay (rate, blockSize);
    p.listenSettings.target = 2;
    p.listenSettings.lockMask = 0;
    p.listenSettings.listenOn = listening;

    juce::AudioBuffer<float> buffer (juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;
    juce::int64 n = 0;
    auto block = [&]
    {
        for (int ch = 0; ch < p.getTotalNumInputChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.3f * (float) std::sin (2.0 * pi * 220.0 * (double) (n + i) / rate));
        n += blockSize;
        midi.clear();
        p.processBlock (buffer, midi);
    };
    for (int i = 0; i < 64; ++i)
        block();
    // Listening or not, the same block without voices: the difference is LISTEN's share.
    veskbench::timeBlocks (state, p, blockSize, rate, block);
    state.counters["listen"] = listening ? 1.0 : 0.0;
}
} // namespace

BENCHMARK (BM_ListenAnalysisPass)->Arg (48000)->Arg (192000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ListenRingFeed)->Args ({ 256, 0 })->Args ({ 256, 1 })->Args ({ 1024, 1 });
BENCHMARK (BM_ListenBlockShare)
    ->Args ({ 48000, 256, 0 })
    ->Args ({ 48000, 256, 1 })
    ->Args ({ 192000, 256, 0 })
    ->Args ({ 192000, 256, 1 })
    ->Unit (benchmark::kMicrosecond);
