#pragma once

#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"
#include "engine/wavetable/Fft.h"
#include "support/TestHost.h"

#include <cmath>
#include <vector>

namespace vesktest
{
/** Waits (bounded, on the generator's done semaphore) until every table request is answered. */
inline bool waitForTables (VeskTableGenerator& gen)
{
    for (int i = 0; i < 20 && gen.doneCounter.load() != gen.requestCounter.load(); ++i)
        if (gen.doneSemaphore().wait (500))
            gen.doneSignalled.store (false);
    return gen.doneCounter.load() == gen.requestCounter.load();
}

/** A prepared processor whose voices are started directly and rendered
    through the real audio block, with the random sources fixed. It renders
    offline, so every block waits for the tables it asked for and picks them
    up as a host's offline render does; what it returns is the voices' own
    sum, caught as each stretch is rendered, before effects and output stages. */
struct VoiceRig : VeskAudioProcessor::SegmentProbe
{
    explicit VoiceRig (double rate = 48000.0, int blockSize = 256) : block (blockSize)
    {
        host.processor().setNonRealtime (true);
        host.prepare (rate, blockSize);
        p().setVoiceRandomSeed (1234);
        p().segmentProbe = this;
    }

    /** Sets table-shaping parameters before preparing, so the voices read
        their table from the first sample. */
    template <typename Shape>
    VoiceRig (Shape&& shapeTables, double rate, int blockSize = 256) : block (blockSize)
    {
        host.processor().setNonRealtime (true);
        shapeTables (*this);
        waitForTables (p().getTableGenerator());
        host.prepare (rate, blockSize);
        p().setVoiceRandomSeed (1234);
        p().segmentProbe = this;
    }

    ~VoiceRig() override { p().segmentProbe = nullptr; }

    VeskAudioProcessor& p() { return host.vesk(); }

    /** A table-shaping change reaches the voices at the next block, crossfaded over 25 ms. */
    void set (const char* id, float plain)
    {
        auto* param = p().getParameterState().getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (plain));
    }

    /** Renders this many samples (whole blocks, the last one shorter when
        needed) and returns the voices' sum. The first block takes the
        events queued with `atNextRender`. */
    juce::AudioBuffer<float> render (int samples)
    {
        auto& proc = host.processor();
        const int channels = juce::jmax (2, proc.getTotalNumOutputChannels(), proc.getTotalNumInputChannels());
        juce::AudioBuffer<float> out (2, samples), blockBuffer (channels, block);
        juce::MidiBuffer noMidi;
        out.clear();
        capture = &out;
        for (offset = 0; offset < samples; offset += block)
        {
            const int n = juce::jmin (block, samples - offset);
            juce::AudioBuffer<float> view (blockBuffer.getArrayOfWritePointers(), channels, n);
            view.clear();
            proc.processBlock (view, offset == 0 ? queued : noMidi);
            queued.clear();
        }
        capture = nullptr;
        return out;
    }

    /** Queues a MIDI event for the first sample of the next render, as a host delivers it. */
    void atNextRender (const juce::MidiMessage& message) { queued.addEvent (message, 0); }

    void segmentRendered (juce::AudioBuffer<float>& buffer, int start, int length) noexcept override
    {
        if (capture == nullptr)
            return;
        for (int c = 0; c < 2; ++c)
            capture->copyFrom (c, offset + start, buffer, juce::jmin (c, buffer.getNumChannels() - 1), start, length);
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

private:
    juce::AudioBuffer<float>* capture = nullptr;
    juce::MidiBuffer queued;
    int offset = 0;
};

/** Magnitude of one frequency in a Hann-windowed stretch (Goertzel), scaled so a unit sine reads 1. */
inline double toneMagnitude (const juce::AudioBuffer<float>& audio, int channel, double rate, double hz, int start,
                             int length)
{
    // A search over many frequencies reads the same stretch each time: the
    // window of the last length is kept, so each reading computes only its
    // own frequency's turns.
    thread_local std::vector<double> hann;
    thread_local double windowSum = 0.0;
    if ((int) hann.size() != length)
    {
        hann.resize ((size_t) length);
        windowSum = 0.0;
        for (int i = 0; i < length; ++i)
        {
            hann[(size_t) i] = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (length - 1));
            windowSum += hann[(size_t) i];
        }
    }
    const double w = juce::MathConstants<double>::twoPi * hz / rate;
    double re = 0.0, im = 0.0;
    const float* x = audio.getReadPointer (channel, start);
    for (int i = 0; i < length; ++i)
    {
        re += x[i] * hann[(size_t) i] * std::cos (w * i);
        im -= x[i] * hann[(size_t) i] * std::sin (w * i);
    }
    return 2.0 * std::sqrt (re * re + im * im) / windowSum;
}
} // namespace vesktest

namespace vesktest
{
/** Fraction (0..1) of the energy of a Blackman-Harris-windowed stretch of
    2^order samples that lies off the harmonic grid of f0: farther than six
    bins from every multiple of f0, DC included. Folded partials land there. */
inline double offGridEnergyFraction (const juce::AudioBuffer<float>& audio, int channel, double rate, double f0,
                                     int start, int order)
{
    const int n = 1 << order;
    vesktable::Fft fft (order);
    std::vector<vesktable::Complex> in ((size_t) n), out ((size_t) n);
    const float* x = audio.getReadPointer (channel, start);
    for (int i = 0; i < n; ++i)
    {
        const double a = juce::MathConstants<double>::twoPi * i / n;
        const double w = 0.35875 - 0.48829 * std::cos (a) + 0.14128 * std::cos (2 * a) - 0.01168 * std::cos (3 * a);
        in[(size_t) i] = { (float) (x[i] * w), 0.0f };
    }
    fft.forward (in.data(), out.data());

    const double binHz = rate / n;
    double total = 0.0, off = 0.0;
    for (int k = 0; k <= n / 2; ++k)
    {
        const double e = std::norm (out[(size_t) k]);
        const double harmonic = std::round (k * binHz / f0);
        total += e;
        if (std::abs (k * binHz - harmonic * f0) > 6.0 * binHz)
            off += e;
    }
    return total > 0.0 ? off / total : 0.0;
}
} // namespace vesktest
