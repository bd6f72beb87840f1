#pragma once

#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <chrono>
#include <cstdlib>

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

/** Times `renderBlock` once per iteration and prints the sounding voices,
    the speed against real time, the worst block and the block's budget. */
template <typename RenderBlock>
void timeBlocks (benchmark::State& state, VeskAudioProcessor& p, int blockSize, double rate, RenderBlock&& renderBlock)
{
    using clock = std::chrono::steady_clock;
    double worst = 0.0, total = 0.0;
    long blocks = 0;
    for (auto _ : state)
    {
        const auto t0 = clock::now();
        renderBlock();
        const double s = std::chrono::duration<double> (clock::now() - t0).count();
        worst = juce::jmax (worst, s);
        total += s;
        ++blocks;
    }

    int sounding = 0;
    for (int i = 0; i < p.numConstructedVoices(); ++i)
        sounding += p.voiceAt (i).isActive() ? 1 : 0;
    const double budget = blockSize / rate;
    state.counters["voices"] = sounding;
    state.counters["realtime_x"] = total > 0.0 ? (double) blocks * budget / total : 0.0;
    state.counters["worst_block_us"] = worst * 1.0e6;
    state.counters["budget_us"] = budget * 1.0e6;
    state.counters["worst_pct"] = 100.0 * worst / budget;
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
} // namespace veskbench
