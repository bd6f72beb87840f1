#pragma once

#include "engine/wavetable/TableSet.h"

#include <array>
#include <cstdint>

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

/** The one record a context's frames and tables blend into, kept for
    reads through a steady context: many voices reading it at once take one
    record's taps instead of blending two or four records' at every read,
    and get the same values to the bit. Mips are blended as reads first
    need them. A context that differs from the last one asked about is only
    noted (a moving position would cost more to blend than it saves); asked
    about again, it is taken. Blended on the audio thread: no allocation. */
class BlendedRecord
{
public:
    /** Whether reads of `set` through `ctx` may go through the record:
        false when the context blends nothing or was first seen now. */
    bool readyFor (const VeskTableSet& set, const ReadCtx& ctx) noexcept;

    /** Blends the mips a read of mipLower and mipUpper takes, where not yet blended. */
    void blendMips (int mipLower, int mipUpper, float mipFrac) noexcept;

    /** The record, laid out as a table frame, valid in the mips blended. */
    const float* samples() const noexcept { return record.data(); }

private:
    struct Key
    {
        const VeskTableSet* set = nullptr;
        uint64_t generation = 0;
        int tableA = 0, tableB = 0, frameA = 0, frameB = 0;
        float frameFrac = 0.0f, tableFrac = 0.0f;
        bool operator== (const Key&) const noexcept = default;
    };
    void blendMip (int mip) noexcept;

    Key taken, noted;
    bool holds = false;
    uint32_t blended = 0; ///< bit m: mip m is blended
    const float* sources[2][2] {}; ///< [table A or B][frame A or B]
    bool blendTables = false, blendFrames = false;
    std::array<float, VeskTable::recordSize> record {};
};

/** readSharpSpan through a record readied for the context (see BlendedRecord):
    the same values, the blends of frames and tables already taken. */
void readSharpSpan (const BlendedRecord& record, int mipLower, int mipUpper, float mipFrac, const double* phases,
                    int phaseStride, int count, float* out, int stride) noexcept;

/** readSharpSpan through a readied record for many voices at once: voice
    k's mips are mips[k], its phase at sample j is phases[j * stride + k]
    and its read goes to out[j * stride + k], the value readSharpSpan gives
    it; every mip the voices take must be blended. In AVX-512 lanes the
    voices of a sample are read sixteen side by side (their taps gathered
    from the one record), in AVX lanes eight side by side (each voice's taps
    loaded as one row), and the last few, or all in SSE lanes, voice by voice. */
struct VoiceMips
{
    int lower, upper;
    float frac;
};
void readSharpAcross (const BlendedRecord& record, const VoiceMips* mips, int voiceCount, const double* phases,
                      int count, float* out, int stride) noexcept;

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
