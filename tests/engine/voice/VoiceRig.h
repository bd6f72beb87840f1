#pragma once

#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"
#include "support/TestHost.h"

#include <cmath>

namespace vesktest
{
/** A prepared processor whose voices are started and rendered directly,
    block by block, with the random sources fixed. */
/** Waits (bounded, on the generator's done semaphore) until every table request is answered. */
inline bool waitForTables (VeskTableGenerator& gen)
{
    for (int i = 0; i < 20 && gen.doneCounter.load() != gen.requestCounter.load(); ++i)
        if (gen.doneSemaphore().wait (500))
            gen.doneSignalled.store (false);
    return gen.doneCounter.load() == gen.requestCounter.load();
}

struct VoiceRig
{
    explicit VoiceRig (double rate = 48000.0, int blockSize = 256) : block (blockSize)
    {
        host.prepare (rate, blockSize);
        p().setVoiceRandomSeed (1234);
    }

    /** Sets table-shaping parameters, waits for their table, then prepares,
        so the voices read it from the first sample. */
    template <typename Shape>
    VoiceRig (Shape&& shapeTables, double rate, int blockSize = 256) : block (blockSize)
    {
        shapeTables (*this);
        waitForTables (p().getTableGenerator());
        host.prepare (rate, blockSize);
        p().setVoiceRandomSeed (1234);
    }

    VeskAudioProcessor& p() { return host.vesk(); }

    void set (const char* id, float plain)
    {
        auto* param = p().getParameterState().getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (plain));
    }

    /** Renders this many samples (whole blocks) and returns them. */
    juce::AudioBuffer<float> render (int samples)
    {
        juce::AudioBuffer<float> out (2, samples), blockBuffer (2, block);
        for (int done = 0; done < samples; done += block)
        {
            const int n = juce::jmin (block, samples - done);
            blockBuffer.clear();
            p().renderSegment (blockBuffer, 0, n);
            for (int c = 0; c < 2; ++c)
                out.copyFrom (c, done, blockBuffer, c, 0, n);
        }
        return out;
    }

    int activeVoices()
    {
        int n = 0;
        for (int i = 0; i < p().numConstructedVoices(); ++i)
            n += p().voiceAt (i).isActive() ? 1 : 0;
        return n;
    }

    TestHost host;
    int block;
};

/** Magnitude of one frequency in a Hann-windowed stretch (Goertzel), scaled so a unit sine reads 1. */
inline double toneMagnitude (const juce::AudioBuffer<float>& audio, int channel, double rate, double hz, int start,
                             int length)
{
    const double w = juce::MathConstants<double>::twoPi * hz / rate;
    double re = 0.0, im = 0.0, windowSum = 0.0;
    const float* x = audio.getReadPointer (channel, start);
    for (int i = 0; i < length; ++i)
    {
        const double hann = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (length - 1));
        re += x[i] * hann * std::cos (w * i);
        im -= x[i] * hann * std::sin (w * i);
        windowSum += hann;
    }
    return 2.0 * std::sqrt (re * re + im * im) / windowSum;
}
} // namespace vesktest
