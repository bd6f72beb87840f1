#pragma once

#include "engine/voice/VoicePlainRun.h"
#include "engine/voice/VoicePlainScratch.h"
#include "engine/voice/VoiceSampleFrame.h"
#include "engine/voice/VoiceSoundPath.h"

#include <array>
#include <cstdint>

namespace veskvoice
{
/** A voice's controls of the filters that run at one sample, with its own
    offsets and its filter envelopes' levels at that sample; a filter that
    does not run keeps empty values. */
inline void voiceFilterControls (VeskAudioProcessor::Voice& v, const SampleFrame& frame,
                                 const std::array<FilterVoiceOffsets, 2>& offsets, std::array<float, 2> envelopes,
                                 bool eco, std::int64_t voiceSample, double sampleRate,
                                 std::array<FilterRunValues, 2>& values, std::array<float, 2>& warped) noexcept
{
    values = {};
    for (size_t f = 0; f < 2; ++f)
        if (f == 0 ? frame.runFilter1 : frame.runFilter2)
            filterControlsFor (values[f], v.sound.controlRamp[f], v.sound.controlPrimed[f], warped[f],
                               v.sound.controlMemo[f], frame.filterBlock[f], offsets[f], envelopes[f], v.pitch,
                               frame.section.setting[f].type, eco, voiceSample, sampleRate);
}

/** Whether filter f's block values hold through the run. */
inline bool filterBlockHolds (const SampleFrame* frames, int count, size_t f) noexcept
{
    for (int j = 1; j < count; ++j)
        if (! (frames[j].filterBlock[f] == frames[0].filterBlock[f]))
            return false;
    return true;
}

/** Whether a voice's filter f controls rest through a run: the block values
    hold and its filter envelope stands still or, its amount zero, moves
    nothing. */
inline bool filterControlsRest (const SampleFrame* frames, bool blockHolds, size_t f, bool envelopeStill) noexcept
{
    return blockHolds && (envelopeStill || frames[0].filterBlock[f].filterEnv == 0.0f);
}

/** Filter f's controls of one voice through a run, as its own path works
    them out sample by sample, from its filter envelope's level at each
    sample: take (j, values) receives sample j's, whose coefficient it must
    copy at once. While nothing but the eco ramp moves them (`held`, see
    filterControlsRest) only the ramp moves, and once it rests at the first sample nothing moves
    at all: every later sample then has that sample's values, and take is
    not called again. Returns how many samples take received. */
template <typename Take>
int voiceControlsThroughRun (VeskAudioProcessor::Voice& v, const SampleFrame* frames, int count,
                              const PlainRunSettings& settings, size_t f, bool held, VoiceEnvelopes::Levels envelope,
                              Take&& take) noexcept
{
    const int type = frames[0].section.setting[f].type;
    // The ramp steps in registers: in the voice it would go through memory at every sample.
    auto ramp = v.sound.controlRamp[f];
    FilterRunValues c;
    float store = 0.0f;
    for (int j = 0; j < count; ++j)
    {
        if (j > 0 && held)
            filterControlsAgain (c, ramp, store, v.sound.controlMemo[f], type, settings.ecoFilters, v.samplesSinceStart + j);
        else
            filterControlsFor (c, ramp, v.sound.controlPrimed[f], store, v.sound.controlMemo[f], frames[j].filterBlock[f], {},
                               envelope.at (j), v.pitch, type, settings.ecoFilters, v.samplesSinceStart + j,
                               settings.engine->sampleRate);
        take (j, c);
        if (j == 0 && held && (! settings.ecoFilters || ramp.restsAt (v.sound.controlMemo[f].controls)))
        {
            v.sound.controlRamp[f] = ramp;
            return 1;
        }
    }
    v.sound.controlRamp[f] = ramp;
    return count;
}

/** voiceControlsThroughRun's controls at the samples `due` marks alone
    (sample j where due[j * dueStride]), for a filter that reads its controls
    nowhere else, without the eco ramp. The ramp steps at every sample; without
    it a sample's controls come from its own block values and envelope level
    alone, so the samples passed over change nothing at the ones taken. */
template <typename Take>
void voiceControlsAtMarked (VeskAudioProcessor::Voice& v, const SampleFrame* frames, int count,
                            const PlainRunSettings& settings, size_t f, VoiceEnvelopes::Levels envelope,
                            const bool* due, int dueStride, Take&& take) noexcept
{
    const int type = frames[0].section.setting[f].type;
    FilterRunValues c;
    float store = 0.0f;
    for (int j = 0; j < count; ++j)
        if (due[j * dueStride])
        {
            filterControlsFor (c, v.sound.controlRamp[f], v.sound.controlPrimed[f], store, v.sound.controlMemo[f],
                               frames[j].filterBlock[f], {}, envelope.at (j), v.pitch, type, false,
                               v.samplesSinceStart + j, settings.engine->sampleRate);
            take (j, c);
        }
}
} // namespace veskvoice
