#pragma once

#include "engine/voice/FilterSection.h"
#include "engine/voice/MeshTables.h"
#include "engine/voice/VoiceSound.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace veskvoice
{
/** One filter's block values for this sample: the ramped settings with the
    global slots' per-sample modulation added, each within its range. */
struct FilterBlockSample
{
    float cutoff = 1.0f, filterEnv = 0.0f, resonance = 0.0f, keytrack = 0.0f, anchor = 60.0f;

    bool operator== (const FilterBlockSample&) const noexcept = default;
};

/** A voice's own modulation of one filter. */
struct FilterVoiceOffsets
{
    float cutoff = 0.0f, filterEnv = 0.0f, resonance = 0.0f;
};

/** The eco ramp's values of this sample into `v`; `warped` then points into `warpedStore`. */
inline void takeRampedControls (FilterRunValues& v, FilterControlRamp& ramp, float& warpedStore, int type) noexcept
{
    const auto c = ramp.next();
    v.cutoffNorm = c.cutoffNorm;
    v.cutoffHz = c.cutoffHz;
    if (c.warped >= 0.0f && filterTakesWarpedCoefficient (type))
    {
        warpedStore = c.warped;
        v.warped = &warpedStore;
    }
}

/** Writes the controls of one filter of one voice for this sample into `v`. Under the eco
    rate they are recomputed every 16th sample of the voice's life and glide
    between (`primed` tells whether the ramp holds values yet); `warped` then
    points into `warpedStore`. Otherwise they are worked out at every sample
    and `warped` points into the memo. Either way the cutoff and coefficient
    come from `memo` while what they come from is unchanged. */
inline void filterControlsFor (FilterRunValues& v, FilterControlRamp& ramp, bool& primed, float& warpedStore, FilterControlMemo& memo,
                              const FilterBlockSample& b, const FilterVoiceOffsets& own, float envelope, float note,
                              int type, bool eco, std::int64_t voiceSample, double sampleRate) noexcept
{
    v = {};
    const float resonance = std::clamp (b.resonance + own.resonance, 0.0f, 1.0f);
    v.resonance = resonance;
    if (memo.dampingFor != resonance)
    {
        memo.dampingFor = resonance;
        memo.damping = filterDamping (resonance);
    }
    v.damping = memo.damping;

    const float cutoff = std::clamp (b.cutoff + own.cutoff, 0.0f, 1.0f);
    const float amount = std::clamp (b.filterEnv + own.filterEnv, -1.0f, 1.0f);
    const float cutoffNorm = std::clamp (cutoff + amount * envelope, 0.0f, 1.0f);
    // Cutoff Hz and coefficient (exp2, pow, tan) are worked out again only
    // when what they come from changed: a held note after its attack keeps them.
    const auto controls = [&]() -> const FilterControls&
    {
        if (memo.cutoffNorm != cutoffNorm || memo.note != note || memo.keytrack != b.keytrack
            || memo.anchor != b.anchor || memo.type != type || memo.sampleRate != sampleRate)
        {
            auto& c = memo.controls;
            c.cutoffNorm = cutoffNorm;
            // Through an envelope's sweep only the cutoff moves: the key factor stays.
            if (memo.note != note || memo.keytrack != b.keytrack || memo.anchor != b.anchor)
                memo.keyFactor = std::exp2 ((note - b.anchor) / 12.0f * b.keytrack);
            c.cutoffHz = filterCutoffHz (c.cutoffNorm, memo.keyFactor, sampleRate);
            c.warped = filterWarpedCoefficient (type, c.cutoffHz, sampleRate);
            memo.cutoffNorm = cutoffNorm;
            memo.note = note;
            memo.keytrack = b.keytrack;
            memo.anchor = b.anchor;
            memo.type = type;
            memo.sampleRate = sampleRate;
        }
        return memo.controls;
    };

    if (! eco)
    {
        primed = false;
        controls();
        v.cutoffNorm = memo.controls.cutoffNorm;
        v.cutoffHz = memo.controls.cutoffHz;
        // The core would work out the same coefficient on each channel.
        if (memo.controls.warped >= 0.0f)
            v.warped = &memo.controls.warped;
        return;
    }
    // The voice's first eco sample (at its start, or when eco begins mid-note) takes the values at once.
    if (! primed || FilterControlRamp::isUpdateSample (voiceSample))
        ramp.retarget (controls(), ! primed || voiceSample == 0);
    primed = true;
    takeRampedControls (v, ramp, warpedStore, type);
}

/** filterControlsFor on a sample after one whose block values, offsets,
    envelope and note it shares; v holds the values of that sample. The
    cutoff and coefficient stay as they are, or the eco ramp moves them on. */
inline void filterControlsAgain (FilterRunValues& v, FilterControlRamp& ramp, float& warpedStore,
                                 const FilterControlMemo& memo, int type, bool eco, std::int64_t voiceSample) noexcept
{
    if (! eco)
        return;
    if (FilterControlRamp::isUpdateSample (voiceSample))
        ramp.retarget (memo.controls, false);
    v.warped = nullptr;
    takeRampedControls (v, ramp, warpedStore, type);
}

/** The frame pair the voice reads, as the mesh resonator follows it. */
struct MeshFrame
{
    const float* curveA = nullptr;
    const float* curveB = nullptr;
    float frameMix = 0.0f, meanLevel = 0.0f, levelRatio = 1.0f;
};

/** The block's AIR and MESH values for this sample, lanes A and B. */
struct AirSample
{
    std::array<float, 2> level {}, colour {}, mesh {};
    bool meshOn = false;
    float lowpassCoef = 0.0f;
    const veskmesh::Tables* tables = nullptr;
};

/** What one voice adds to AIR and MESH this sample. */
struct VoiceAirInput
{
    float morph = 0.5f;                     ///< the voice's morph position, blends lanes A and B
    std::array<float, 2> levelOffset {}, meshOffset {};
    float oscillator = 0.0f;                ///< the voice's oscillator sample (channel mean)
    float periodSamples = 100.0f;
    MeshFrame frame;
};

/** The air noise (through the mesh resonator while it runs) a voice adds to
    both channels of its oscillator this sample. */
float airContribution (VoiceSoundState& state, const AirSample& block, const VoiceAirInput& in) noexcept;
} // namespace veskvoice
