#pragma once

#include <array>
#include <cstdint>

/** The modal resonator filter: a bank of up to 32 tuned two-pole resonators
    whose frequency ratios come from a material. A per-voice set-up computes
    the coefficients every few samples; the per-sample bank runs per channel
    and glides between set-ups so it never steps. Everything is fixed-size:
    nothing here allocates. */
namespace veskreso
{
constexpr int maxModes = 32;

enum Material : int
{
    materialHarmonic = 0,
    materialOdd,
    materialStiff,
    materialBuzz,
    materialClang,
    materialToll,
    materialThud,
    materialShard,
    materialPrime,
    materialGolden,
    materialFifths,
    materialOctaves,
    materialUndertone,
    materialCluster,
    materialScatter,
    materialCount
};

/** Fills 32 frequency ratios of a material (clamped to 0..14); `seed` only
    matters for SCATTER, which draws a new set per seed. */
void baseRatios (int material, std::uint32_t seed, float* ratios) noexcept;

/** Length in samples and noise smoothing of the note-start strike, which
    the filter envelope's attack (seconds) stretches. */
struct StrikeShape
{
    int length = 2;
    float coefficient = 1.0f;
};
StrikeShape strikeShape (double attackSeconds, double sampleRate) noexcept;

/** Expected power of the strike at `hz` against its power at 0 Hz: its
    raised-cosine swell and its noise texture. What a mode rings with after
    the strike, relative to the lowest mode, follows this. */
double strikePower (double hz, double attackSeconds, double sampleRate) noexcept;

/** Decay time in seconds (to -60 dB) of the resonance control 0..1. */
double decaySeconds (float resonance) noexcept;

/** What each mode takes from the material's ratios, the inharmonicity, the
    damping and the strike position alone: the same for every voice on
    those settings, whatever its pitch, so voices set up one after another
    share it instead of each working out its powers again. */
struct ResoModeShapes
{
    bool valid = false;
    int material = -1, modes = 0;
    std::uint32_t seed = 0; ///< kept for SCATTER only, whose ratios follow it
    float inharm = 0, damp = 0, position = 0;
    /** Per mode: its ratio as a power of two, the decay's power of two, and
        its strike position times its material's roll-off. */
    std::array<double, maxModes> pitch {}, decay {}, amplitude {};
};

/** Everything the set-up reads for one filter of one voice (block values
    plus the voice's modulation offsets, already added and clamped or not). */
struct ResoSetupInput
{
    int filterIndex = 0;
    int material = materialHarmonic;
    float resonance = 0.5f;      ///< decay control 0..1
    float cutoffNorm = 1.0f;     ///< brightness, normalised cutoff
    float keyTrack = 1.0f;       ///< 0 stays at the anchor, 1 follows the note
    float anchorNote = 60.0f;    ///< MIDI note of the anchor
    float attackSeconds = 0.0f;  ///< filter envelope attack, shapes the strike
    float voiceHz = 440.0f;
    bool eco = false;
    bool stereo = true;
    float modes = 32.0f;
    float inharm = 0.0f;
    float damp = 0.0f;
    float position = 0.5f;
    float excite = 0.0f;
    float spread = 0.0f;
    float mix = 1.0f;
    bool autoGain = false;
    float gainDb = 0.0f;
    std::uint32_t seed = 0;      ///< the voice's note seed (SCATTER and the strike noise)
    ResoModeShapes* shapes = nullptr; ///< shared with the other voices' set-ups, or none
};

/** The coefficient block one set-up writes and both channels' banks read.
    Each mode's a1..a3 are kept doubled and its output gains halved (their
    glide steps in the same scale): the mode step then works with twice its
    band- and low-pass outputs, which is exact (scaling by two only moves
    the exponent) and saves it a multiply per mode and sample. */
struct ResoCoefficients
{
    std::array<float, maxModes> twiceA1 {}, twiceA2 {}, twiceA3 {}, halfLeftGain {}, halfRightGain {}, inject {};
    std::array<float, maxModes> dTwiceA1 {}, dTwiceA2 {}, dTwiceA3 {}, dHalfLeft {}, dHalfRight {};
    std::array<float, maxModes> frequencies {};
    std::uint32_t generation = 0;
    int glideLength = 0;
    float glideReciprocal = 0.0f;
    int glideModes = 0;   ///< count to run while gliding, a multiple of 4
    int modes4 = 0;       ///< mode count raised to a multiple of 4
    int modes = 0;
    float mix = 1.0f;
    int material = materialHarmonic;
    bool rattle = false;
    float autoGainDb = 0.0f;

    // Set-up cache: the inputs of the last recompute.
    bool cached = false;
    double cacheRate = 0.0;
    int cacheMaterial = -1, cacheModes = -1;
    std::uint32_t cacheSeed = 0;
    float cacheKeyed = 0, cacheInharm = 0, cacheDamp = 0, cachePosition = 0, cacheSpread = 0, cacheMix = 0,
          cacheBright = 0, cacheResonance = 0, cacheGain = 0;
    bool cacheAutoGain = false, cacheStereo = false;
    /** The last set-up's pitch and brightness inputs and the frequencies they
        gave: most set-ups of a held note repeat them, and their powers cost
        more than the rest of a set-up that finds nothing moved. */
    struct PitchMemo
    {
        bool valid = false;
        float anchorNote = 0, keyTrack = 0, voiceHz = 0, cutoffNorm = 0;
        double rate = 0.0, keyed = 0.0, bright = 0.0;
    } pitchMemo;
    bool ratiosValid = false;
    int ratioMaterial = -1;
    std::uint32_t ratioSeed = 0;
    std::array<float, maxModes> ratioLogs {};

    void reset() noexcept { *this = ResoCoefficients {}; }
};

/** One channel's bank memories. */
struct ResoBankState
{
    /** Whether anything wrote the bank since its last reset: an untouched
        bank is in the reset state already, and a note start, which resets
        every bank of every voice it starts, need not write it again. */
    bool touched = false;
    std::array<float, maxModes> m1 {}, m2 {};
    bool silent = true;
    int silenceCounter = 0;
    int lastModes = 0;
    float smoothedMix = 1.0f;
    bool mixInitialised = false;
    float rattleIn = 0.0f, rattleOut = 0.0f;
    int burstPosition = 0, burstLength = 0;
    float burstGain = 0.0f, burstNoise = 0.0f, burstCoefficient = 0.0f;
    std::uint32_t burstSeed = 0;
    std::uint32_t lastGeneration = 0;
    bool generationSeen = false;
    int glideLeft = 0;

    /** Back to the note-start state: silent, no burst, no glide. */
    void reset() noexcept { *this = ResoBankState {}; }
};

/** Recomputes the coefficients of one filter when an input moved, and starts
    the strike on the given banks when `strike` is set (it is then cleared). */
void setupReso (ResoCoefficients& block, ResoBankState* banks, int numBanks, const ResoSetupInput& in,
                bool& strike, double sampleRate) noexcept;

/** One sample of one channel's bank (channel 0 left, 1 right). */
float processResoBank (const ResoCoefficients& block, ResoBankState& bank, int channel, float x) noexcept;

/** processResoBank through `count` samples, in[j * stride] to out[j * stride]. */
void processResoBankSpan (const ResoCoefficients& block, ResoBankState& bank, int channel, const float* in, float* out,
                          int count, int stride) noexcept;
} // namespace veskreso
