#pragma once

#include "engine/voice/VoiceEngineState.h"
#include "engine/voice/VoicePlainRun.h"
#include "engine/voice/VoiceSoundPath.h"

#include <array>

namespace veskvoice
{
/** What runPlainSection works in, kept with the voice pool rather than on
    the audio thread's stack. */
struct PlainSectionScratch
{
    static constexpr int size = frameRunLength * voiceGroupSize;

    /** Every voice's filter controls of every sample, worked out voice by
        voice in time order as its own path does, and the samples where its
        RESO set-ups fall due. A coefficient the controls point at is copied
        here at once: the voice's memo it came from may move on at a later sample. */
    struct Controls
    {
        std::array<std::array<FilterRunValues, size>, 2> values;
        std::array<std::array<float, size>, 2> coefficient;
        std::array<bool, size> resoDue;

        void workOut (VeskAudioProcessor::Voice* const* voices, int voiceCount, const SampleFrame* frames, int count,
                      const PlainRunSettings& settings) noexcept;

    };

    /** The voices' samples of one stage, both channels, sample j of voice k at [j * voiceGroupSize + k]. */
    using Channels = std::array<std::array<float, size>, 2>;

    Controls controls;
    Channels dry, y1, y2, mixed, between;
    /** A state-variable filter's controls through the run: coefficient, damping, cutoff (Hz) and resonance. */
    struct StateVariableControls
    {
        std::array<float, size> g, damping, cutoffHz, resonance;
    } stateVariable;
};

/** Whether filter f's block values hold through the run. */
inline bool filterBlockHolds (const SampleFrame* frames, int count, size_t f) noexcept
{
    for (int j = 1; j < count; ++j)
        if (! (frames[j].filterBlock[f] == frames[0].filterBlock[f]))
            return false;
    return true;
}

/** Filter f's controls of one voice through a run, as its own path works
    them out sample by sample: take (j, values) receives sample j's, whose
    coefficient it must copy at once. While the block values hold (`held`)
    only the eco ramp moves, and once it rests nothing moves at all: every
    later sample then takes the same values. */
template <typename Take>
void voiceControlsThroughRun (VeskAudioProcessor::Voice& v, const SampleFrame* frames, int count,
                              const PlainRunSettings& settings, size_t f, bool held, Take&& take) noexcept
{
    const int type = frames[0].section.setting[f].type;
    const float envelope = (f == 0 ? v.filterEnv : v.filter2Env).level;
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
                               envelope, v.pitch, type, settings.ecoFilters, v.samplesSinceStart + j,
                               settings.engine->sampleRate);
        take (j, c);
        if (j == 0 && held && (! settings.ecoFilters || ramp.restsAt (v.sound.controlMemo[f].controls)))
        {
            for (int later = 1; later < count; ++later)
                take (later, c);
            break;
        }
    }
    v.sound.controlRamp[f] = ramp;
}

/** The filter section on a group of plain voices through a run: in[c] and
    out[c] hold sample j of voice k at [j * voiceGroupSize + k]; `steps` are
    the voices' phase steps. Each voice's controls and RESO set-ups are
    worked out as on its own path, and each voice gets what the section
    gives it sample by sample. While the section keeps its shape (which
    filters run, their settings and routing) each filter takes the whole
    run at once: lane types across the voices, the others voice by voice.
    Works in settings.sectionScratch. */
void runPlainSection (VeskAudioProcessor::Voice* const* voices, int voiceCount, const SampleFrame* frames, int count,
                      const PlainRunSettings& settings, const double* steps, const float* const* in, float* const* out,
                      int channels) noexcept;
} // namespace veskvoice
