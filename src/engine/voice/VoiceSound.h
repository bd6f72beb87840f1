#pragma once

#include "engine/voice/AirNoise.h"
#include "engine/voice/FilterControlRamp.h"
#include "engine/voice/HarmonicEmphasis.h"
#include "engine/voice/MeshResonator.h"
#include "engine/voice/PolyEffects.h"
#include "engine/voice/ResoFilter.h"
#include "engine/voice/VoiceFilter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace veskvoice
{
/** A 32-sample delay ring: it holds a filter's output back by the latency
    the other filter's oversampling adds, so parallel outputs line up. */
struct AlignRing
{
    static constexpr int size = 32;
    std::array<float, size> data {};
    int write = 0;

    /** Writes x and returns the sample written `delay` samples ago (0..31). */
    float push (float x, int delay) noexcept
    {
        data[(size_t) write] = x;
        const float out = data[(size_t) ((write - delay) & (size - 1))];
        write = (write + 1) & (size - 1);
        return out;
    }

    /** push through `count` samples, in[j * stride] to out[j * stride] (in place is fine). */
    void pushSpan (const float* in, float* out, int count, int stride, int delay) noexcept
    {
        if (delay == 0 && in == out)
        {
            // Each sample comes out as it went in: only the ring moves on, and only its last `size` writes stay.
            const int first = std::max (0, count - size);
            int at = (write + first) & (size - 1);
            for (int j = first; j < count; ++j)
            {
                data[(size_t) at] = in[j * stride];
                at = (at + 1) & (size - 1);
            }
            write = at;
            return;
        }
        // The write position steps in a register: through the ring it would go through memory at every sample.
        int at = write;
        for (int j = 0; j < count; ++j)
        {
            data[(size_t) at] = in[j * stride];
            out[j * stride] = data[(size_t) ((at - delay) & (size - 1))];
            at = (at + 1) & (size - 1);
        }
        write = at;
    }

    void clear() noexcept { *this = AlignRing {}; }
};

/** The last filter controls a voice worked out and the inputs they came
    from. While the cutoff, envelope and key stay put (a held note past its
    attack) the exponentials and the tangent are not worked out again. */
struct FilterControlMemo
{
    float cutoffNorm = -1.0f, note = 0.0f, keytrack = 0.0f, anchor = 0.0f;
    float keyFactor = 1.0f; ///< the key tracking factor of note, keytrack and anchor (1 for the zeros they start at)
    int type = -1;
    double sampleRate = 0.0;
    FilterControls controls;
    float dampingFor = -1.0f; ///< the resonance `damping` belongs to (never a valid one at first)
    float damping = 0.0f;
};

/** Everything a voice keeps for the sound after its oscillator: both
    filters on both channels with their resonator coefficient blocks, the
    parallel alignment rings, the BODY band memories, the air noise and mesh
    resonator, the smoothed voice level and its per-voice effect copies.
    Lines are sized in prepare; nothing here allocates afterwards. */
struct VoiceSoundState
{
    // What every sample of a sounding voice touches comes first, side by side.
    float morph = 0.5f; ///< the morph position of the voice's last sample
    float levelDb = 0.0f;
    bool levelStarted = false;
    std::array<float, 2> panOffset {}; ///< the voice's own pan modulation of lanes A and B, gliding 3 ms
    bool panStarted = false;
    int resoCountdown = 0;
    /** What a note start leaves to the first use of the parts most patches
        never run (the air noise's seed, the harmonic emphasis's return to
        silence, the RESO banks' with their strike and seed): kept in the
        line a note start writes anyway, as those parts lie far from it and
        a chord starts many voices at once. */
    std::uint64_t noteSeed = 0;
    bool airSeedPending = false, harmonicPending = false, resoBanksPending = false;
    std::unique_ptr<PolyEffects> poly;
    std::array<FilterControlRamp, 2> controlRamp;
    std::array<bool, 2> controlPrimed {};
    std::array<FilterControlMemo, 2> controlMemo;

    std::array<std::array<FilterInstanceState, 2>, 2> filters; ///< [filter][channel]
    std::array<veskreso::ResoCoefficients, 2> reso;
    std::array<bool, 2> resoStrike {};
    std::uint32_t resoSeed = 0;
    std::array<AlignRing, 4> align; ///< filter 1 left, right, filter 2 left, right
    std::array<float, 12> body {};  ///< three bands x two channels x two memories

    veskair::AirNoise air;
    veskmesh::VoiceState mesh;
    HarmonicEmphasis harmonic;

    /** Sizes every line for the rate and block. Not for the audio thread. */
    void prepare (double sampleRate, int blockSize);

    /** A new note: resonator banks back to silence with a fresh strike and
        seed, the mesh restarts clean, the air noise takes its seed (the banks,
        the harmonic emphasis and the air noise at their first use). */
    void startNote (std::uint64_t seed) noexcept;

    /** The air noise, seeded for the note. */
    veskair::AirNoise& airNoise() noexcept
    {
        if (airSeedPending)
        {
            air.seed (noteSeed);
            airSeedPending = false;
        }
        return air;
    }

    /** The harmonic emphasis, silent at the note's start. */
    HarmonicEmphasis& harmonicEmphasis() noexcept
    {
        if (harmonicPending)
        {
            harmonic.reset();
            harmonicPending = false;
        }
        return harmonic;
    }

    /** Brings the RESO banks back to silence with a fresh strike and the
        note's seed if the note has not used them yet: called before any use. */
    void settleResoBanks() noexcept
    {
        if (! resoBanksPending)
            return;
        for (auto& filter : filters)
            for (auto& channel : filter)
                if (channel.resoBank.touched)
                    channel.resoBank.reset();
        resoStrike = { true, true };
        resoSeed = (std::uint32_t) (noteSeed ^ (noteSeed >> 32));
        resoBanksPending = false;
    }

    /** Clears one filter's memories on both channels, and its alignment rings. */
    void clearFilter (int index) noexcept;
};
} // namespace veskvoice
