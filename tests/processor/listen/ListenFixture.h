#pragma once

#include "analysis/cycle/CycleTestSignals.h"
#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vesktest
{
/** A processor at 48 kHz in 480-sample blocks with LISTEN on, hearing on
    its side chain a 220 Hz saw brighter than a plain one, with a line an
    octave below: a timbre the engines' defaults do not have, so every pull
    LISTEN makes shows. The listen thread is stopped: the tests run the
    analyses themselves between blocks, so nothing depends on timing. */
struct ListenFixture : ::testing::Test
{
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 480;

    /** One second of partials k / 1 s: loops seamlessly. */
    static std::vector<float> brightSawWithSubOctave()
    {
        auto x = partialSum (48000, rate, 100, [] (int k) { return 220.0 * k; }, [] (int k) { return 0.5 / std::sqrt ((double) k); });
        for (size_t i = 0; i < x.size(); ++i)
            x[i] += 0.15f * (float) std::sin (juce::MathConstants<double>::twoPi * 110.0 * (double) i / rate);
        return x;
    }

    TestHost host;
    /** What the side chain plays; a test may change it between blocks. */
    std::vector<float> sideChainSignal = brightSawWithSubOctave();
    bool sideChainLoud = true;

    VeskAudioProcessor& p() { return host.vesk(); }
    VeskListen::Worker& worker() { return p().getListenWorker(); }
    VeskListen::ListenSettings& settings() { return p().listenSettings; }

    void SetUp() override
    {
        host.prepare (rate, blockSize, true);
        worker().stop();
        host.setSideChain ([this] (int, juce::int64 n)
                           {
                               const auto& x = sideChainSignal;
                               return sideChainLoud ? x[(size_t) (n % (juce::int64) x.size())] : 0.0f;
                           });
        settings().listenOn = true;
    }

    /** Enough blocks for the window to hold only the saw, then `analyses` analyses with a block after each. */
    void listen (int analyses)
    {
        host.render (20);
        for (int i = 0; i < analyses; ++i)
        {
            worker().analyseOnce();
            host.render (1);
        }
    }

    static int target (const char* id) { return vesktargets::modTargetIndex (id); }
    float modSum (const char* id) { return p().getTargetModSums()[(size_t) target (id)].load(); }
    juce::RangedAudioParameter& param (const juce::String& id)
    {
        auto* found = p().getParameterState().getParameter (id);
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }
    float plain (const juce::String& id) { return param (id).convertFrom0to1 (param (id).getValue()); }
    void setPlain (const juce::String& id, float value) { param (id).setValueNotifyingHost (param (id).convertTo0to1 (value)); }
    float shown (int descriptor) { return p().listenOffsets.listenShown[(size_t) descriptor].load(); }
};
} // namespace vesktest
