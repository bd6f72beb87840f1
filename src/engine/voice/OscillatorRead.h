#pragma once

#include "engine/wavetable/TableSet.h"

namespace veskvoice
{
/** Which two frames and which two tables one oscillator read blends. */
struct ReadCtx
{
    int frameA = 0, frameB = 0;
    float frameFrac = 0.0f;
    int tableA = 0, tableB = 0;
    float tableFrac = 0.0f;
};

/** The frame pair of a morph position 0..1 (tables 0, 0). */
ReadCtx contextForPosition (float position) noexcept;

/** Fits a context to a set's layout: strip and grid layouts take their
    frames from the swept axis, stacked and grid layouts their tables.
    axisShift and axis2Shift are the modulation sums of the two axes. */
ReadCtx contextForSet (const VeskTableSet& set, ReadCtx given, float axisShift = 0.0f, float axis2Shift = 0.0f) noexcept;

/** The read contexts of one table position: left and right (apart by the
    stereo spread), in the current set and in the set it fades from. */
struct PositionReads
{
    ReadCtx left, right, prevLeft, prevRight;
    bool stereoRead = false;

    /** previous is null when no crossfade runs; its contexts are then left as they were. */
    void at (const VeskTableSet& current, const VeskTableSet* previous, float position, float spread) noexcept;
};

/** Where one read lands: the context, the mip pair and BLUR. */
struct ReadSpec
{
    const ReadCtx* ctx;
    int mipLower, mipUpper;
    float mipFrac;
    float blur;
};

/** One band-limited oscillator sample at phase 0..4096 (level-0 units). */
float readOscillator (const VeskTableSet& set, const ReadSpec& spec, double phase) noexcept;

/** One voice's part of a batch of sharp reads. */
struct SharpReadInput
{
    double phase;
    int mipLower, mipUpper;
    float mipFrac;
};

/** readOscillator without BLUR for many voices reading through one context:
    out[k] is what readOscillator gives in[k]. */
void readSharpBatch (const VeskTableSet& set, const ReadCtx& ctx, const SharpReadInput* in, int count, float* out) noexcept;

/** readOscillator without BLUR for one voice at several phases (one mip
    pair): out[k * stride] is what readOscillator gives phases[k * phaseStride]. */
void readSharpSpan (const VeskTableSet& set, const ReadCtx& ctx, int mipLower, int mipUpper, float mipFrac,
                    const double* phases, int phaseStride, int count, float* out, int stride) noexcept;

/** The same read worked one record at a time through every BLUR level and
    mip (what readOscillator does with BLUR on): the reference its faster
    unblurred path is held to. */
float readOscillatorByLevels (const VeskTableSet& set, const ReadSpec& spec, double phase) noexcept;

/** The gain of a read whose phase moves `step` level-0 units a sample: 1
    while its fundamental lies clear of Nyquist, falling to 0 over the
    semitone below it. Past Nyquist no harmonic fits, even the top mip's
    fundamental would fold back, so the read is silent. */
inline float foldFade (double step) noexcept
{
    constexpr double nyquistStep = 1024.0;          // one period is 2048 units
    constexpr double fadeFrom = 966.5272961860542;  // a semitone below: 1024 * 2^(-1/12)
    if (step <= fadeFrom)
        return 1.0f;
    return step >= nyquistStep ? 0.0f : (float) ((nyquistStep - step) / (nyquistStep - fadeFrom));
}

/** Catmull-Rom read of one record's mip level at a level-0 phase. */
float readCubic (const float* record, int mip, double phase) noexcept;
} // namespace veskvoice
