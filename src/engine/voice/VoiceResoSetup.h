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
    std::array<veskreso::ResoModeShapes, 2>* shapes = nullptr; ///< each filter's mode shapes, shared by the voices
};

/** The voice's own offsets of each RESO filter: inharm, damp, position, excite, spread, mix. */
using VoiceResoOffsets = std::array<std::array<float, 6>, 2>;

/** Counts down to the next RESO set-up, `interval` samples apart: true when it is due now. */
inline bool resoSetupDue (int& countdown, int interval) noexcept
{
    if (--countdown > 0)
        return false;
    countdown = interval;
    return true;
}

/** resoSetupDue on the voice's own countdown. */
inline bool resoSetupDue (VoiceSoundState& sound, int interval) noexcept
{
    return resoSetupDue (sound.resoCountdown, interval);
}

/** Sets up filter f of the voice, a RESO that runs this sample (both
    channels' banks, which share the strike), from its controls of this
    sample; `step` is the voice's phase step, `stereo` whether it reads two channels. */
void setupVoiceReso (VoiceSoundState& sound, const VoiceResoSample& at, int f, const FilterRunValues& controls,
                     const std::array<float, 6>& offsets, double step, bool stereo) noexcept;

/** Whether filter f is a RESO that runs this sample. */
inline bool runsReso (const VoiceResoSample& at, int f) noexcept
{
    return (f == 0 ? at.runFilter1 : at.runFilter2) && at.section->setting[(size_t) f].type == filterReso;
}

/** setupVoiceReso on every RESO filter that runs this sample. */
inline void setupVoiceResos (VoiceSoundState& sound, const VoiceResoSample& at, const std::array<FilterRunValues, 2>& controls,
                             const VoiceResoOffsets& offsets, double step, bool stereo) noexcept
{
    for (int f = 0; f < 2; ++f)
        if (runsReso (at, f))
            setupVoiceReso (sound, at, f, controls[(size_t) f], offsets[(size_t) f], step, stereo);
}
} // namespace veskvoice
