#pragma once

#include "engine/post/CompModule.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <vector>

namespace veskpost
{
/** EQ: sixteen parametric bands and a pen-drawn curve played as a linear-phase FIR. */
class EqModule
{
public:
    static constexpr int numBands = 16;
    static constexpr int firLength = 2048;

    /** Band smoothers, the work vector and the convolution engine for a rate
        and block size, then the FIR of the current pen curve. */
    void prepare (double sampleRate, int blockSize);

    /** Clears the band state; the convolution keeps its filter. */
    void reset() noexcept;

    /** Designs the FIR of the current pen curve at the prepared rate and
        queues it for the convolution engine, which swaps it in on its own
        loader thread. Message thread; nothing happens before a prepare at a
        positive rate. */
    void designPenFir();

    /** The impulse response of a pen curve: gains in dB at points spaced
        evenly in log frequency from 20 Hz to 20 kHz (empty = flat),
        linear phase, centred in `length` samples. */
    static juce::AudioBuffer<float> penFir (const std::vector<float>& curveDb, double sampleRate, int length);

    struct Band
    {
        std::array<Smoother, 3> smoothers; ///< frequency, gain, Q
        bool active = false;
    };

    double rate = 44100.0;
    std::array<Band, numBands> bands;
    std::vector<float> work;
    std::vector<float> penCurveDb;
    std::atomic<bool> firPending { false };
    juce::dsp::Convolution convolution;
};
} // namespace veskpost
