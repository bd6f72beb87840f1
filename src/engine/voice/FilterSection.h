#pragma once

#include "engine/voice/VoiceSound.h"

#include <array>

namespace veskvoice
{
/** The discrete settings of one filter. */
struct FilterSetting
{
    int type = filterLp, slope24 = 0, stages = 0, shift = 0; ///< shift carries the material for RESO

    bool operator== (const FilterSetting&) const noexcept = default;
};

/** One filter's controls of one voice for this sample. */
struct FilterRunValues
{
    float cutoffNorm = 1.0f, cutoffHz = 20000.0f, resonance = 0.0f, damping = 2.0f;
    const float* warped = nullptr;
};

/** The three BODY band-passes (constant 0 dB peak), shared by every voice. */
struct BodyBands
{
    std::array<float, 3> b0 {}, a1 {}, a2 {};

    /** Coefficients for the three centre frequencies and the Q at this rate. */
    void compute (const std::array<float, 3>& frequencies, float q, double sampleRate) noexcept;
};

/** The block values of the filter section for one sample, shared by every voice. */
struct FilterSectionShared
{
    std::array<FilterSetting, 2> setting {};
    bool parallel = false;
    bool filter2InUse = false;
    float g1 = 1.0f, g2 = 0.0f, gs = 1.0f; ///< filter 1, filter 2 and section enables, 0..1
    float fade = 1.0f;                     ///< gain of a settings change fading out and in
    bool bodyOn = false;
    float bodyMix = 0.0f;
    std::array<float, 3> bodyGain {};
    const BodyBands* body = nullptr;
    double sampleRate = 44100.0;
};

/** Runs the filter section on one voice sample: filter 1 alone, or both
    filters in series or in parallel (outputs aligned when only one of them
    is oversampled), then BODY, the settings-change fade and the section
    enable. `x` holds one channel (mono voice, left states) or two. */
void runFilterSection (VoiceSoundState& state, const FilterSectionShared& shared,
                       const std::array<FilterRunValues, 2>& values, float* x, int channels) noexcept;
/** One voice's share of a lane run of the filter section: its state, its
    filter controls (`warped` holds a coefficient the controls may point at)
    and its sample, one channel or two, filtered in place. */
struct SectionVoice
{
    VoiceSoundState* state = nullptr;
    std::array<FilterRunValues, 2> values {};
    std::array<float, 2> warped {};
    float x[2] {};
};

/** Filter f of the section on channel c of one voice sample. */
float runSectionFilter (VoiceSoundState& state, const FilterSectionShared& shared, const FilterRunValues& values, int f, int c,
                        float x) noexcept;

/** A filter's output blended with its input by its enable. */
inline float enabledBlend (float dry, float wet, float g) noexcept { return g >= 1.0f ? wet : dry + (wet - dry) * g; }

/** The delays that line two parallel filters' outputs up when only one is
    oversampled: filter 1's, then filter 2's. */
std::array<int, 2> parallelAlignment (const FilterSectionShared& shared) noexcept;

/** Two parallel filters' lined-up outputs mixed while both are fully enabled. */
inline float parallelMixBothOn (float f1, float f2) noexcept { return 0.5f * (f1 + f2); }

/** Whether both parallel filters are fully enabled. */
inline bool parallelBothOn (const FilterSectionShared& sh) noexcept { return sh.g1 >= 1.0f && sh.g2 >= 1.0f; }

/** Two parallel filters' lined-up outputs (f1, f2 of dry input d) mixed by their enables. */
inline float parallelMix (const FilterSectionShared& sh, float d, float f1, float f2) noexcept
{
    if (parallelBothOn (sh))
        return parallelMixBothOn (f1, f2);
    const float s = sh.g1 + sh.g2;
    const float wet = f1 * sh.g1 + f2 * sh.g2;
    return s >= 1.0f ? wet / s : wet + d * (1.0f - s);
}

/** Two parallel filters' outputs (f1, f2 of dry input d) lined up and mixed by their enables. */
float mixParallelOutputs (VoiceSoundState& state, const FilterSectionShared& shared, int c, float d, float f1, float f2) noexcept;

/** BODY, the settings-change fade and the section enable after the filters (d the section's input, out the filters'). */
float finishSection (VoiceSoundState& state, const FilterSectionShared& shared, int c, float d, float out) noexcept;

/** runFilterSection on several voices of one sample, which share the
    section's settings and channel count: the ladders run in SIMD lanes, the
    other types voice by voice. Each voice gets what runFilterSection gives it. */
void runFilterSectionLanes (SectionVoice* voices, int count, const FilterSectionShared& shared, int channels) noexcept;
} // namespace veskvoice
