#pragma once

#include "engine/effects/EffectSmoother.h"
#include "engine/post/EqModel.h"
#include "engine/post/PostRackParams.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace veskpost
{
using veskfx::rampSamples;
using veskfx::Smoother;

/** A biquad in transposed direct form II, coefficients divided by a0. */
struct EqBiquad
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;

    float process (float x) noexcept;
};

/** What the audio thread runs of an EQ model: the switch and the nodes, in fixed storage. */
struct EqRunModel
{
    int mode = 0;
    int numNodes = 0;
    std::array<VeskEqNode, VeskEqModel::maxNodes> nodes {};
};

/** Hands a model from the message thread to the audio thread whole: two
    slots and an atomic index. The reader marks the slot it copies; the writer
    never fills a slot being copied. Nothing here allocates. */
class EqModelHandover
{
public:
    /** Message thread. */
    void publish (const VeskEqModel& model) noexcept;
    /** Audio thread: the newest complete model. */
    void read (EqRunModel& out) noexcept;

private:
    std::array<EqRunModel, 2> slots;
    std::atomic<int> front { 0 };
    std::atomic<int> reading { -1 };
};

/** EQ: up to sixteen gliding biquad bands, or a minimum-phase FIR of the pen curve, then an output gain. */
class EqModule
{
public:
    static constexpr int numBands = 16;
    static constexpr int firLength = 4096;

    EqModule();

    /** Smoothers, and the convolution engine with the FIR of the current pen curve in the pen mode. */
    void prepare (double sampleRate, int blockSize);

    /** Clears the band filter states and the convolution (coefficients stay). */
    void reset() noexcept;

    /** Message thread: the model the editor or a load sets. */
    void setModel (const VeskEqModel& newModel);
    const VeskEqModel& currentModel() const noexcept { return model; }

    /** Audio thread, block start: takes the newest model. */
    void pickUpModel() noexcept { handover.read (running); }
    const EqRunModel& runningModel() const noexcept { return running; }

    /** Runs the EQ in place; right may be null. */
    void process (float* left, float* right, int numSamples, const PostRackParams& params) noexcept;

    static void computeCoeffs (EqBiquad& out, int type, float freq, float gain, float q, double sampleRate) noexcept;

    /** The model's magnitude response in dB at `count` frequencies (Hz), as the
        EQ runs it at this rate: the drawn curve in the pen mode, else the
        product of the enabled nodes among the first sixteen. Never below
        -120 dB; writes nothing when a pointer is null or count is below 1. */
    static void renderResponseDbFor (const VeskEqModel& model, double sampleRate, const float* freqs, float* outDb,
                                     int count) noexcept;

    /** Designs the pen-curve FIR and hands it to the convolution engine (message thread). */
    void designPenFir();

    /** The minimum-phase response of a pen curve, firLength samples. */
    static std::vector<float> penResponse (const std::array<float, VeskEqModel::penPoints>& pen, double sampleRate);

    struct Band
    {
        Smoother freqS, gainS, qS;
        int type = 0;
        bool enabled = false;
        EqBiquad left, right;
    };

    double sampleRate = 44100.0;
    std::array<Band, numBands> bands;
    Smoother outGain;
    bool outGainReady = false;
    bool convolutionReady = false;
    std::vector<float> monoCopy;

    /** The pen curve's convolution, made the first time the pen mode needs
        it (message thread) and kept from then on: its loader thread wakes
        every 10 ms for as long as it lives, so an EQ that never draws a
        curve has none. The audio thread reads it through `penEngine`. */
    std::unique_ptr<juce::dsp::Convolution> convolution;

private:
    std::atomic<juce::dsp::Convolution*> penEngine { nullptr };
    juce::dsp::ProcessSpec penSpec {};

    void setUpBands (const PostRackParams& params) noexcept;
    void runBands (float* left, float* right, int numSamples) noexcept;
    void runPen (float* left, float* right, int numSamples) noexcept;
    void applyOutputGain (float* left, float* right, int numSamples, float eqOutDb) noexcept;

    VeskEqModel model;
    EqRunModel running;
    EqModelHandover handover;
};
} // namespace veskpost
