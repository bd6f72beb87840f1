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
}
} // namespace veskbench
