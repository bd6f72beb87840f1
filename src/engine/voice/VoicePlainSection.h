#pragma once

#include "engine/voice/VoiceEngineState.h"
#include "engine/voice/VoiceFilter.h"
#include "engine/voice/VoiceFilterControls.h"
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
    Channels dry, y1, y2, mixed;
    /** A lane filter's controls through the run: coefficient, damping, cutoff (Hz) and resonance. */
    struct LaneControls
    {
        std::array<float, size> g, damping, cutoffHz, resonance;
    } lanes;
    LadderSpanWork ladder;
};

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
