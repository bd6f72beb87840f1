#pragma once

#include "engine/voice/FilterSection.h"
#include "engine/voice/ResoFilter.h"
#include "engine/voice/VoiceSoundPath.h"
#include "processor/block/FilterBlockValues.h"

#include <array>

namespace veskvoice
{
struct VoiceEngineState;

/** What a voice's RESO set-ups of one sample read besides the voice. */
struct VoiceResoSample
{
    const FilterSectionShared* section = nullptr;
    const std::array<FilterBlockSample, 2>* filterBlock = nullptr;
    const std::array<veskblock::ResonatorBlockSettings, 2>* resonator = nullptr;
    const VoiceEngineState* engine = nullptr;
    bool runFilter1 = false, runFilter2 = false;
    bool ecoControl = false; ///< the set-up's own eco rate
};

/** The voice's own offsets of each RESO filter: inharm, damp, position, excite, spread, mix. */
using VoiceResoOffsets = std::array<std::array<float, 6>, 2>;

/** Counts the voice down to its next RESO set-up, `interval` samples apart: true when it is due now. */
inline bool resoSetupDue (VoiceSoundState& sound, int interval) noexcept
{
    if (--sound.resoCountdown > 0)
        return false;
    sound.resoCountdown = interval;
    return true;
}

/** Sets up every RESO filter of the voice that runs this sample (both
    channels' banks, which share the strike) from this sample's controls;
    `step` is the voice's phase step, `stereo` whether it reads two channels. */
void setupVoiceResos (VoiceSoundState& sound, const VoiceResoSample& at, const std::array<FilterRunValues, 2>& controls,
                      const VoiceResoOffsets& offsets, double step, bool stereo) noexcept;
} // namespace veskvoice
