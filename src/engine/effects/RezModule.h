#pragma once

#include "engine/effects/EffectSmoother.h"
#include "engine/effects/FxRackParams.h"
#include "engine/wavetable/Fft.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <complex>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace veskfx
{
/** RERE8R: a bank of tuned resonances rung by the input. The input is
    analysed with a Hann window (1024, 2048 or 4096 samples) at a quarter
    window hop; every partial of every ringing pitch owns a small lobe of
    bins that decays and rotates from hop to hop like a tuned resonator and
    is fed by the input spectrum in those bins; the lobes are resynthesised
    by overlap-add. Around it: gate, ducking, trims, freeze, mix, limiter,
    the side-chain look-ahead delay and a picture for the editor. */
class RezModule
{
public:
    static constexpr int numSlots = 56;
    static constexpr int maxPartials = 64;
    static constexpr int maxUnison = 4;
    static constexpr int lobesPerSlot = maxPartials * maxUnison;
    static constexpr int lobeBins = 25;
    static constexpr int maxWindow = 4096;
    static constexpr int coarsePoints = 256;
    static constexpr int finePoints = 1024;
    static constexpr int maxPitches = 40;

    using Complex = std::complex<float>;

    struct Lobe
    {
        std::array<Complex, lobeBins> binsL {};
        std::array<Complex, lobeBins> binsR {};
        int firstBin = 0;
        bool reset = true;
        float drift = 0.0f;
        double centre = 0.0;
        std::uint32_t rng = 1;
    };

    struct Slot
    {
        bool active = false, held = false;
        int id = -1;
        float hz = 0.0f, level = 0.0f, amp = 0.0f;
        int strumHops = 0, age = 0;
        Lobe* lobes = nullptr;
    };

    /** The picture the editor polls: spectra in dB and the ringing pitches. */
    struct Picture
    {
        int coarseCount = 0;
        std::array<float, coarsePoints> coarseIn {}, coarseOut {};
        int fineCount = 0;
        std::array<float, finePoints> fineIn {}, fineOut {};
        int pitchCount = 0;
        std::array<float, maxPitches> pitchHz {}, pitchAmp {};
        int partialCount = 0;
        float stretchExp = 1.0f, shiftRatio = 1.0f;
        std::array<float, maxPartials> partialWeight {};
    };

    static_assert (std::is_trivially_copyable_v<Picture> && sizeof (Picture) % sizeof (std::uint32_t) == 0);
    static constexpr size_t pictureWords = sizeof (Picture) / sizeof (std::uint32_t);

    /** One of the two published pictures with the sequence number that wrote it (0 while writing).
        The picture is kept as relaxed atomic words so the editor may read it while the audio
        thread rewrites it; the sequence check then discards the torn copy. */
    struct UiSnapshot
    {
        std::atomic<std::uint32_t> seq { 0 };
        std::array<std::atomic<std::uint32_t>, pictureWords> words {};
    };

    RezModule();

    /** Keeps the rate (44100 for 0 or below), builds transforms, windows,
        look-ahead lines and lobes, then resets. Not real-time. */
    void prepare (double sampleRate);

    /** Frees every slot and clears rings, look-ahead, gate and duck; sizes stay. */
    void reset() noexcept;

    /** In place; a null right runs mono. */
    void process (float* left, float* right, int numSamples, const RezParams& params) noexcept;

    /** The rack restarts an idle-reset module: silent for one window, then 15 ms up. */
    void requestFadeIn() noexcept
    {
        fadeInPending = true;
        fadeInCount = 0;
    }

    bool fadeInWaiting() const noexcept { return fadeInPending; }

    /** Message thread: copies a picture newer than lastSeen; false keeps the caller's.
        A copy the audio thread overwrote meanwhile is dropped and taken again, at most
        maxPictureCopies copies in all; `copiesMade`, when given, counts them. */
    bool readPicture (Picture& out, std::uint32_t& lastSeen, int* copiesMade = nullptr) const noexcept;
    static constexpr int maxPictureCopies = 4;

    int windowSizeInUse() const noexcept { return windowSize; }
    int lookaheadInUse() const noexcept { return laCurrent; }

    std::atomic<int> request { 0 };
    std::atomic<std::uint32_t> publishedSeq { 0 };
    std::array<UiSnapshot, 2> snapshots;

    double sampleRate = 44100.0;
    int sizeIndex = 1, wantedSize = 1;
    int windowSize = 2048, hop = 512;
    std::array<Slot, numSlots> slots {};

private:
    void applySize (int index) noexcept;
    void matchNotes() noexcept;
    void startNewNotes (int* order, int count) noexcept;
    void hopProcess() noexcept;
    void publishPicture (int requested, int partials, float stretchExp, float shiftRatio, const float* weights) noexcept;
    void publishEmpty() noexcept;
    void storeDraft (UiSnapshot& buffer, std::uint32_t seq) noexcept;
    void placeLobe (Lobe& lobe, double c, int first, int span, bool remap) noexcept;
    float runLookahead (int channel, float x) noexcept;

    int inWrite = 0, outRead = 0, hopCounter = 0;
    std::array<const vesktable::Fft*, 3> fft {};
    std::array<std::vector<float>, 3> window;
    std::vector<float> inRingL, inRingR, outRingL, outRingR;
    std::vector<Complex> specInL, specInR, specOutL, specOutR, fftIn, fftOut;
    std::array<float, 256> lobeShape {};
    std::vector<Lobe> lobeStore;
    RezParams cur;
    int ageCounter = 0;
    std::uint32_t seed = 2654435769u;
    Picture draft; // filled by the audio thread, then copied into a snapshot
    float gateEnv = 0.0f, gateGain = 1.0f, duckEnv = 0.0f;
    bool initialised = false;
    float sizeFade = 1.0f;
    int sizeFadeState = 0, sizeFadeCount = 0;
    Smoother mixSm, inGainSm, outGainSm;
    std::vector<float> laLineL, laLineR;
    int laLength = 0, laWrite = 0, laCurrent = 0, laPrevious = 0, laFade = 0;
    bool laReady = false;
    float lastShift = 1.0f;
    bool fadeInPending = false;
    int fadeInCount = 0;
    float rampLevel = 1.0f;

    // Per-block values.
    float gateThreshold = -80.0f, gateRelease = 0.0f, gateAttack = 0.0f;
    float duckDepth = 0.0f, duckRelease = 0.0f, duckAttack = 0.0f;

    // Per-hop scratch.
    std::array<float, maxPartials> ratioK {}, weightK {}, rK {}, feedK {};
    std::array<bool, numSlots> matched {};
};
} // namespace veskfx
