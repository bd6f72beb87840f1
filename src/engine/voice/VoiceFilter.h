#pragma once

#include "engine/effects/Halfband2x.h"
#include "engine/voice/DiodeLadder.h"
#include "engine/voice/ResoFilter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

namespace veskvoice
{
/** Filter type index as stored by the filter-type choice parameters. */
enum FilterType : int
{
    filterLp = 0,
    filterBp,
    filterHp,
    filterComb,
    filterLadder,
    filterDiode,
    filterFormant,
    filterNotch,
    filterPhaser,
    filterReso
};

/** Formant frequencies in Hz of the vowels A, E, I, O, U (three formants each). */
struct VeskFormant
{
    static constexpr float kTable[5][3] = { { 730.0f, 1090.0f, 2440.0f },
                                            { 530.0f, 1840.0f, 2480.0f },
                                            { 270.0f, 2290.0f, 3010.0f },
                                            { 570.0f, 840.0f, 2410.0f },
                                            { 300.0f, 870.0f, 2240.0f } };
};

/** Every memory one filter instance (one filter on one channel) keeps. The
    voice owns one per filter and channel; the comb line is sized in prepare. */
struct FilterInstanceState
{
    std::array<float, 2> svfStage1 {};
    std::array<float, 2> svfStage2 {};
    std::vector<float> combLine;
    int combWrite = 0;
    /** Whether the comb has written its line since it was last cleared: a
        clear passes over a line it never touched (every voice of the pool
        clears its filters when one is switched on). */
    bool combDirty = true;
    std::array<float, 4> ladderState {};
    VeskDiode diode;
    std::array<float, 6> formantState {};
    std::array<float, 9> phaserState {}; ///< four all-pass pairs, then the last output
    veskfx::HalfbandUp2x upsampler;
    veskfx::HalfbandDown2x downsampler;
    /** The input held back by the oversampling latency, for the ladders' opening to dry. */
    std::array<float, 32> dryDelay {};
    int dryWrite = 0;
    veskreso::ResoBankState resoBank;

    /** Sizes the comb line for the rate (never below 2400 samples, so 20 Hz
        fits at any rate) and clears everything. Not for the audio thread. */
    void prepare (double sampleRate);

    /** Clears every memory without allocating. */
    void clear() noexcept;
};

/** Views of one instance's memories, as the per-sample core reads them. */
struct FilterCoreRefs
{
    float* svfStage1 = nullptr;
    float* svfStage2 = nullptr;
    float* combLine = nullptr;
    int combLength = 0;
    int* combWrite = nullptr;
    bool* combDirty = nullptr;
    float* ladderState = nullptr;
    VeskDiode* diode = nullptr;
    float* formantState = nullptr;
    float* phaserState = nullptr;
    veskfx::HalfbandUp2x* upsampler = nullptr;
    veskfx::HalfbandDown2x* downsampler = nullptr;
    float* dryDelay = nullptr; ///< 32 samples
    int* dryWrite = nullptr;
    veskreso::ResoBankState* resoBank = nullptr;
    /** The RESO coefficient block of this voice's filter; the voice sets it
        (and the channel) because the block is shared by both channels. */
    const veskreso::ResoCoefficients* resoBlock = nullptr;
    int resoChannel = 0;
};

FilterCoreRefs refsOf (FilterInstanceState& state) noexcept;

/** Filters one sample. `shift` is the formant shift (0..2); `warped`, when
    given, is the voice's pre-warped coefficient, otherwise the core computes
    it. The RESO type runs the modal bank when the refs carry its coefficient
    block, and passes the input through otherwise. */
float runFilterCore (const FilterCoreRefs& refs, float x, int type, int slope24, int stages, int shift,
                     float cutoffHz, float cutoffNorm, float resonance, float damping, double sampleRate,
                     const float* warped) noexcept;

/** One voice's filter instance and controls for a lane run (filled per
    sample for the lanes in use only, so it has no initialisers to run). */
struct FilterLane
{
    FilterInstanceState* state;
    float x, cutoffHz, resonance, damping;
    const float* warped;
};

/** The most voices one lane run takes: four groups of Lanes, whose
    dependency chains overlap in the core. */
constexpr int filterLaneGroup = 4 * Lanes::width;
/** The most voices one span run takes: where the processor has sixteen-lane
    registers, four of them side by side, so four dependency chains overlap;
    elsewhere the span goes filterLaneGroup voices at a time. */
constexpr int filterSpanGroup = 2 * filterLaneGroup;

/** The lanes a span run on `count` voices reads, those past the voices
    included: as far as its narrowest block of lanes (8, 16, 32 or 64). */
constexpr int spanLanesTaken (int count) noexcept
{
    return std::min (filterSpanGroup, (int) std::bit_ceil ((unsigned) std::max (count, 8)));
}

/** The transistor ladder (type LADDER) on up to filterLaneGroup voices at once,
    the ladder steps in SIMD lanes: each out[i] is what runFilterCore gives
    lane i's instance. */
void runLadderLanes (const FilterLane* lanes, int count, bool slope24, double sampleRate, float* out) noexcept;

/** Where runLadderSpan works: every lane's half-band streams through a run,
    each after its last samples from before it, row r of lane i at [r * lanes + i]. */
struct LadderSpanWork
{
    static constexpr int history = veskfx::Halfband2x::History::size;
    /** The most samples one pass takes; longer spans go in passes. */
    static constexpr int samples = 32;
    static constexpr int rows = history + samples;
    std::array<float, rows * filterSpanGroup> input, firsts, seconds;
    std::array<float, samples * filterSpanGroup> output;
};

/** The transistor ladder on up to filterSpanGroup voices through `samples`
    samples, laid out as in runStateVariableSpan (g the coefficient pre-warped
    for twice the rate). Each output is what runFilterCore gives that lane's
    instance with those controls. */
void runLadderSpan (FilterInstanceState* const* states, int count, bool slope24, const float* g, const float* cutoffHz,
                    const float* resonance, const float* in, float* out, int samples, int stride,
                    LadderSpanWork& work) noexcept;

/** Whether a type is one of the state-variable filters (LP, BP, HP, notch). */
bool isStateVariableType (int type) noexcept;

/** A state-variable type on up to filterLaneGroup voices at once in SIMD
    lanes: each out[i] is what runFilterCore gives lane i's instance. */
void runStateVariableLanes (const FilterLane* lanes, int count, int type, bool slope24, double sampleRate,
                            float* out) noexcept;

/** A state-variable type on up to filterSpanGroup voices through `samples`
    samples, the memories kept in registers between samples. Sample j of
    lane i (input, output and its controls: coefficient, damping, cutoff
    and resonance) sits at [j * stride + i]; the lanes from count up to
    spanLanesTaken (count) must hold finite values. Each output is what
    runFilterCore gives that lane's instance with those controls. Where the
    caller knows the controls hold through the run (`controlsHold`), only
    their first row is read. */
void runStateVariableSpan (FilterInstanceState* const* states, int count, int type, bool slope24, const float* g,
                           const float* damping, const float* cutoffHz, const float* resonance, const float* in,
                           float* out, int samples, int stride, bool controlsHold) noexcept;

/** Cutoff in Hz for a normalised cutoff (20 Hz..20 kHz, exponential) and a
    key-tracking factor, never above 0.49 of the sample rate. */
float filterCutoffHz (float cutoffNorm, float keyFactor, double sampleRate) noexcept;

/** The state-variable damping for a resonance 0..1. */
inline float filterDamping (float resonance) noexcept { return 1.0f / (0.5f + 24.0f * resonance * resonance); }

/** Whether a type runs on a pre-warped coefficient the voice can hand over
    (comb, formant and RESO work out their own). */
inline bool filterTakesWarpedCoefficient (int type) noexcept
{
    switch (type)
    {
        case filterLp:
        case filterBp:
        case filterHp:
        case filterNotch:
        case filterPhaser:
        case filterLadder:
        case filterDiode:
            return true;
        default:
            return false;
    }
}

/** The pre-warped coefficient the voice hands over for a type, or a
    negative value for types that compute their own (comb, formant, RESO). */
float filterWarpedCoefficient (int type, float cutoffHz, double sampleRate) noexcept;

/** Samples of delay a type adds at the base rate (the 2x-oversampled ladders). */
inline int filterLatencySamples (int type) noexcept
{
    // The interpolator and the decimator each delay by their centre tap at the doubled rate.
    return (type == filterLadder || type == filterDiode) ? veskfx::Halfband2x::centre : 0;
}
} // namespace veskvoice
