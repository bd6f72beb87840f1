#pragma once

#include "engine/effects/EffectSmoother.h"
#include "engine/effects/FxRackParams.h"
#include "engine/wavetable/RealFft.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace veskfx
{
/** SMEAR: a granular cloud of Hann grains read from the input history,
    crossfaded (equal power) with a spectral freeze of that cloud that is
    resynthesised with random phases at a read position moving slower than
    real time, jumping to new material with a pitch-gliding crossfade. */
class SmearModule
{
public:
    static constexpr int numGrains = 24;
    static constexpr int maxFrame = 16384;
    static constexpr int maxHop = maxFrame / 2;

    struct Grain
    {
        bool active = false;
        double readPos = 0.0;
        float progress = 0.0f, progressInc = 0.0f;
        float gainL = 0.0f, gainR = 0.0f;
    };

    SmearModule();

    /** Keeps the rate (44100 for 0 or below), builds the transforms and
        buffers, selects the 4096-point frame and resets. Not real-time. */
    void prepare (double sampleRate);

    /** Clears the history, the cloud, the grains and every filter; the
        random generators, the frame size and the windows stay. */
    void reset() noexcept;

    /** In place; a null right runs mono. bpm drives the synced grain rate. */
    void process (float* left, float* right, int numSamples, const SmearParams& params, double bpm) noexcept;

    /** One windowed random-phase frame of n samples from half + 1 magnitudes. */
    void synthesizeFromMags (int channel, const float* mags, float* out, int n, int half) noexcept;

    /** Uniform value in 0..0.9999999 from a 48-bit linear congruential state. */
    static float nextUniform (std::uint64_t& state) noexcept;

    int frameSize() const noexcept { return 1024 << sizeIndex; }

    double sampleRate = 44100.0;
    std::array<std::unique_ptr<vesktable::RealFft>, 5> fft;
    std::vector<float> historyL, historyR;
    int historyLength = 0;
    int historyIndex = 0;
    double historyCount = 0.0;
    std::array<Grain, numGrains> grains {};
    int spawnCountdown = 64;
    float grainRate = 4.0f;
    std::array<float, 256> grainWindow {};
    float grainNorm = 1.0f;
    std::vector<float> cloudL, cloudR;
    int cloudLength = 0;
    int cloudIndex = 0;
    double cloudCount = 0.0;
    int sizeIndex = 2;
    double framePos = 0.0, oldFramePos = 0.0;
    int hopCounter = maxFrame;
    int fadeHops = 0, fadeTotal = 6;
    bool analysePending = false;
    float pitchRatio = 1.0f;
    std::vector<float> frameWindow, olaNorm;
    std::vector<float> tailL, tailR, hopOutL, hopOutR;
    std::array<std::uint64_t, 2> phaseSeed { 0x536d6531u, 0x536d6532u };

    /** One draw of a channel's phase generator: the cosine and sine of a
        random phase, and the sign the draw gives when it sets the Nyquist bin. */
    struct RandomPhase
    {
        float cosine = 0.0f, sine = 0.0f;
        bool positive = false;
    };
    std::uint64_t grainSeed = 0x536d6547u;
    float toneCoef = 0.0f;
    std::array<float, 2> toneLp {};
    std::array<float, 2> fbState {}, dcInPrev {}, dcOutPrev {};
    Smoother mixS, feedbackS, toneS, gainS;
    bool smoothersReady = false;
    float sizeFade = 1.0f;
    int sizeState = 0, sizeFadeCount = 0, pendingSize = 2;

private:
    /** Everything reset() clears but the sample buffers. */
    void resetState() noexcept;
    void buildWindows() noexcept;
    void processHop (float stretch) noexcept;
    void analyseFrame (double position, const std::vector<float>& cloud, float* mags) noexcept;
    void overlapAdd (const float* frame, std::vector<float>& tail, std::vector<float>& hopOut) noexcept;
    void measurePitchRatio() noexcept;
    void logSpectrum (const float* magsL, const float* magsR, float* out) const noexcept;
    void advanceSizeFade() noexcept;
    void drawPhasesAhead (int channel, int upTo) noexcept;
    RandomPhase nextPhase (int channel) noexcept;

    // Each channel's next draws, taken in the generator's order: drawn a
    // block at a time between hops, so a hop does not work out the sines and
    // cosines of a whole frame at once.
    std::array<std::vector<RandomPhase>, 2> phasesAhead;
    std::array<int, 2> aheadStart {}, aheadCount {};

    // One hop's scratch.
    std::vector<float> fftData, frame;
    std::vector<float> magNewL, magNewR, magOldL, magOldR, warpedNew, warpedOld;
    std::array<float, 512> logOld {}, logNew {};
    std::array<float, 147> correlation {};
};
} // namespace veskfx
