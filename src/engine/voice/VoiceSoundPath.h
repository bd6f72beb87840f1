#pragma once

#include "engine/voice/FilterSection.h"
#include "engine/voice/MeshTables.h"
#include "engine/voice/VoiceSound.h"

#include <array>
#include <cstdint>

namespace veskvoice
{
/** One filter's block values for this sample: the ramped settings with the
    global slots' per-sample modulation added, each within its range. */
struct FilterBlockSample
{
    float cutoff = 1.0f, filterEnv = 0.0f, resonance = 0.0f, keytrack = 0.0f, anchor = 60.0f;
};

/** A voice's own modulation of one filter. */
struct FilterVoiceOffsets
{
    float cutoff = 0.0f, filterEnv = 0.0f, resonance = 0.0f;
};

/** Writes the controls of one filter of one voice for this sample into `v`. Under the eco
    rate they are recomputed every 16th sample of the voice's life and glide
    between (`primed` tells whether the ramp holds values yet); `warped` then
    points into `warpedStore`. Otherwise they are worked out at every sample,
    or taken from `memo` while what they come from is unchanged, and `warped`
    points into the memo. */
void filterControlsFor (FilterRunValues& v, FilterControlRamp& ramp, bool& primed, float& warpedStore, FilterControlMemo& memo,
                        const FilterBlockSample& block,
                        const FilterVoiceOffsets& own, float envelope, float note, int type, bool eco,
                        std::int64_t voiceSample, double sampleRate) noexcept;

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
