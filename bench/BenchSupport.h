#pragma once

#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"
#include "processor/params/CurveParam.h"
#include "processor/params/ModTargets.h"
#include "state/SampleBlockText.h"
#include "state/StateBlock.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

namespace veskbench
{
/** Keeps a benchmarked processor's settings and data folders out of the real home. */
inline void keepOutOfRealHome()
{
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vesk-bench-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DATA_HOME", home.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DOCUMENTS_DIR", home.getChildFile ("documents").getFullPathName().toRawUTF8(), 1);
}

/** Sets a parameter by its plain value, as a host would. */
inline void setPlain (VeskAudioProcessor& p, const char* id, float plain)
{
    auto* param = p.getParameterState().getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (plain));
}

/** Switches every rack module and every post module on or off, with a
    four-band post EQ and the settings that make each module do real work. */
inline void switchEffects (VeskAudioProcessor& p, bool allOn)
{
    auto root = p.getParameterState().state;
    for (int m = 0; m < 7; ++m)
        root.setProperty ("fxBypass" + juce::String (m), ! allOn, nullptr);
    for (int m = 0; m < 4; ++m)
        root.setProperty ("postBypass" + juce::String (m), ! allOn, nullptr);
    root.setProperty ("postPre0", true, nullptr);
    p.loadPostFromState();
    p.setPostEqModelText ("E 0 | N LOWSHELF,120,2,0.7,1 PEAK,400,-3,1,1 PEAK,3000,2,1,1 HIGHSHELF,8000,1,0.7,1");
    setPlain (p, "fxSat_os", 2.0f);
    setPlain (p, "fxmix", 0.8f);
    setPlain (p, "postImg_space", 0.4f);
    setPlain (p, "postImg_bassmono", 120.0f);
    setPlain (p, "postLim_drive", 6.0f);
}

/** The CPU time the calling thread has spent, in seconds. Blocks are timed
    by it rather than by the wall clock: on a busy machine the wall clock
    also counts the time other work held the core, and a block's worst
    reading would be the scheduler's, not the code's. */
inline double threadCpuSeconds() noexcept
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

/** The CPU time of a kind of block: how many, their sum and the worst one. */
struct BlockTimes
{
    double total = 0.0, worst = 0.0;
    long blocks = 0;

    /** Times one call of `renderBlock` and counts it. */
    template <typename RenderBlock>
    void time (RenderBlock&& renderBlock)
    {
        const double t0 = threadCpuSeconds();
        renderBlock();
        const double s = threadCpuSeconds() - t0;
        worst = juce::jmax (worst, s);
        total += s;
        ++blocks;
    }

    double meanSeconds() const noexcept { return blocks > 0 ? total / (double) blocks : 0.0; }

    /** Prints the mean and worst block as `<name>_mean_us`, `<name>_worst_us`
        and the worst against the block's budget as `<name>_worst_pct`. */
    void report (benchmark::State& state, const std::string& name, double budget) const
    {
        state.counters[name + "_mean_us"] = meanSeconds() * 1.0e6;
        state.counters[name + "_worst_us"] = worst * 1.0e6;
        state.counters[name + "_worst_pct"] = 100.0 * worst / budget;
    }
};

/** Ends the message loop once, this long after it is made. A loop run by
    `runDispatchLoop` sleeps until the next event, as a host's does; once
    stopped, a message manager's loop stays stopped. */
struct StopLoopAfter : juce::Timer
{
    explicit StopLoopAfter (int ms) { startTimer (ms); }
    ~StopLoopAfter() override { stopTimer(); }
    void timerCallback() override
    {
        stopTimer();
        juce::MessageManager::getInstance()->stopDispatchLoop();
    }
};

/** The processor's sounding voices. */
inline int soundingVoices (VeskAudioProcessor& p)
{
    int sounding = 0;
    for (int i = 0; i < p.numConstructedVoices(); ++i)
        sounding += p.voiceAt (i).isActive() ? 1 : 0;
    return sounding;
}

/** Times `renderBlock` once per iteration by the thread's CPU clock and
    prints the sounding voices, the speed against real time, the mean and
    worst block and the block's budget. */
template <typename RenderBlock>
void timeBlocks (benchmark::State& state, VeskAudioProcessor& p, int blockSize, double rate, RenderBlock&& renderBlock)
{
    BlockTimes times;
    for (auto _ : state)
        times.time (renderBlock);

    const double budget = blockSize / rate;
    state.counters["voices"] = soundingVoices (p);
    state.counters["realtime_x"] = times.total > 0.0 ? (double) times.blocks * budget / times.total : 0.0;
    state.counters["mean_block_us"] = times.meanSeconds() * 1.0e6;
    state.counters["worst_block_us"] = times.worst * 1.0e6;
    state.counters["budget_us"] = budget * 1.0e6;
    state.counters["worst_pct"] = 100.0 * times.worst / budget;
}

/** The voice cap the next prepared processor takes (32, 64, 128 or 256),
    as the polyphony setting would give it. */
inline void setVoiceCap (int cap)
{
    VeskAudioProcessor::globalVoiceCapSetting().store (cap);
}

/** Prepares the processor, strikes `notes` notes spread over five octaves
    and times whole audio blocks while they are held. */
inline void timeHeldNotes (benchmark::State& state, VeskAudioProcessor& p, int notes, int blockSize, double rate)
{
    p.prepareToPlay (rate, blockSize);
    p.setVoiceRandomSeed (1);
    for (int n = 0; n < notes; ++n)
        p.noteOn (36 + (n * 7) % 60, 0.8f, 1, -1);

    juce::AudioBuffer<float> buffer (juce::jmax (2, p.getTotalNumInputChannels(), p.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;
    timeBlocks (state, p, blockSize, rate, [&] {
        buffer.clear();
        p.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[blockSize - 1]);
    });
}
/** Gives the live pattern 64 steps and captures it, each time with other
    steps, into all twelve PLAY slots; the lanes go along as they are. */
inline void fillPlaySlots (VeskAudioProcessor& p)
{
    auto pattern = p.getLivePattern();
    const auto lanes = p.getLiveLanes();
    pattern.length = VeskPlay::maxSteps;
    for (int slot = 0; slot < 12; ++slot)
    {
        for (int step = 0; step < VeskPlay::maxSteps; ++step)
            pattern.steps[(size_t) step] = { (step * 7 + slot) % 24, step % 5 == 4 };
        p.setLiveContent (pattern, lanes);
        p.playSlotCapture (slot, nullptr);
    }
}

/** Milliseconds since t0. */
inline double msSince (std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - t0).count();
}

inline const juce::String heavyCurveText = "N 0,0 0.5,0.8 1,1 | 0 0 | 1 1";
inline const juce::String heavyMsegText = "N 0,0 0.25,1 1,0 | 0 0 | 1 1 | L 0.25 1";

/** A heavy patch through a host-state restore: every MOD slot and filter 2
    on, `numRoutings` routings (the first 96 with VALUE curves), 12 MSEGs, a
    literal table, four drawn cycles and 50 response curves. */
inline void loadHeavyPatch (VeskAudioProcessor& p, int numRoutings)
{
    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    auto xml = veskstate::readStateBlock (saved.getData(), (int) saved.getSize());
    auto tree = juce::ValueTree::fromXml (*xml);
    tree.setProperty ("filter2Active", true, nullptr);
    for (int s = 0; s < 12; ++s)
        tree.setProperty (VeskAudioProcessor::lfoActivePropId (s), true, nullptr);

    juce::ValueTree routings ("modRoutings"), remaps ("modRemaps"), msegs ("modMsegs");
    for (int i = 0; i < numRoutings; ++i)
    {
        const int slot = i % 12;
        const juce::String id = kAllTargetsVec[(size_t) ((i * 2 + 1) % VeskAudioProcessor::numTargets)].id;
        routings.appendChild (juce::ValueTree ("r", { { "lfo", slot }, { "tgt", id }, { "depth", 0.1 + 0.004 * i } }), nullptr);
        if (i < 96)
            remaps.appendChild (juce::ValueTree ("r", { { "lfo", slot }, { "tgt", id }, { "m", heavyCurveText } }), nullptr);
    }
    for (int s = 0; s < 12; ++s)
        msegs.appendChild (juce::ValueTree ("m", { { "lfo", s }, { "model", heavyMsegText } }), nullptr);
    for (auto child : { routings, remaps, msegs })
    {
        tree.removeChild (tree.getChildWithName (child.getType()), nullptr);
        tree.appendChild (child, nullptr);
    }

    std::vector<float> frames ((size_t) VeskAudioProcessor::literalSampleCount);
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = (float) std::sin (0.001 * (double) i * (double) (1 + i / 2048));
    tree.appendChild (juce::ValueTree ("VeskLiteralTable", { { "data", veskstate::encodeSamples (frames.data(), (int) frames.size()) } }),
                      nullptr);
    juce::ValueTree drawn ("VeskDrawnCycles");
    for (int c = 0; c < 4; ++c)
        drawn.setProperty ("s" + juce::String (c), veskstate::encodeSamples (frames.data() + c * 2048, 2048), nullptr);
    tree.appendChild (drawn, nullptr);
    if (auto param = tree.getChildWithProperty ("id", "shape"); param.isValid())
        param.setProperty ("value", 7, nullptr);

    juce::MemoryBlock block;
    veskstate::writeStateBlock (*tree.createXml(), block);
    p.setStateInformation (block.getData(), (int) block.getSize());

    int curves = 0;
    for (auto* param : p.getParameters())
        if (auto* curved = dynamic_cast<veskcurve::Param*> (param); curved != nullptr && curves < 50)
            curves += p.setParamCurve (curved->getParameterID(), heavyCurveText, false).wasOk() ? 1 : 0;
}
} // namespace veskbench
