#pragma once

#include "engine/voice/VoicePool.h"
#include "engine/voice/VoiceSampleFrame.h"

#include <algorithm>
#include <cmath>

namespace veskvoice
{
/** One sample of a one-pole smoothing of x toward target: on floats for
    one value, on lanes for several, each lane stepping as a float would. */
template <typename Value>
inline Value smoothedStep (Value x, Value target, Value coef) noexcept
{
    return x + (target - x) * coef;
}

/** The gain of a stolen voice's fade-out at the sample that leaves
    `left` of its `total` samples: a half cosine from 1 down toward 0. */
inline float stealFadeGain (int left, int total) noexcept
{
    const float x = 1.0f - (float) left / (float) std::max (1, total);
    return 0.5f * (std::cos (x * 3.14159265358979323846f) + 1.0f);
}

/** One sample of the voice's gain, pan and chord-rank smoothing. */
inline void smoothVoice (VeskAudioProcessor::Voice& v, const SampleShared& s) noexcept
{
    v.gain = smoothedStep (v.gain, v.gainTarget, s.coef8ms);
    v.panGain[0] = smoothedStep (v.panGain[0], v.panGainTarget[0], s.coef8ms);
    v.panGain[1] = smoothedStep (v.panGain[1], v.panGainTarget[1], s.coef8ms);
    v.pan = smoothedStep (v.pan, v.panTarget, s.coef8ms);
    v.chordRank = smoothedStep (v.chordRank, v.chordRankTarget, s.coef20ms);
}

/** Whether one smoothing step leaves x where it is. */
inline bool smoothingStill (float x, float target, float coef) noexcept { return smoothedStep (x, target, coef) == x; }

/** Whether smoothVoice leaves the voice's gain and pan where they are (its
    chord rank, which no gain reads, may still move). Its targets and
    coefficients hold through a stretch, so then it does at every sample of it. */
inline bool gainsSettled (const VeskAudioProcessor::Voice& v, const SampleShared& s) noexcept
{
    return smoothingStill (v.gain, v.gainTarget, s.coef8ms) && smoothingStill (v.panGain[0], v.panGainTarget[0], s.coef8ms)
        && smoothingStill (v.panGain[1], v.panGainTarget[1], s.coef8ms) && smoothingStill (v.pan, v.panTarget, s.coef8ms);
}

/** Whether smoothVoice leaves every value where it is, as gainsSettled holds through a stretch. */
inline bool smoothingSettled (const VeskAudioProcessor::Voice& v, const SampleShared& s) noexcept
{
    return gainsSettled (v, s) && smoothingStill (v.chordRank, v.chordRankTarget, s.coef20ms);
}
} // namespace veskvoice
