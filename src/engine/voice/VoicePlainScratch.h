#pragma once

#include "engine/voice/VoiceFilter.h"
#include "engine/voice/VoicePlainRun.h"
#include "engine/voice/VoiceSampleFrame.h"
#include "engine/voice/VoiceSoundPath.h"

#include <array>

namespace veskvoice
{
/** Where a plain run works, its reads and its filter section, kept with
    the voice pool rather than on the audio thread's stack. */
struct PlainRunScratch
{
    static constexpr int size = frameRunLength * voiceGroupSize;

    /** The voices' samples of one stage, both channels, sample j of voice k at [j * voiceGroupSize + k]. */
    using Channels = std::array<std::array<float, size>, 2>;

    /** The voices' table reads and what the section gives them. */
    Channels in, out;
    /** Each voice's phase at each sample of the run. */
    std::array<std::array<double, frameRunLength>, voiceGroupSize> phases;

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

    Controls controls;
    /** The section's stages. */
    Channels dry, y1, y2, mixed;
    /** A lane filter's controls through the run: coefficient, damping, cutoff (Hz) and resonance. */
    struct LaneControls
    {
        std::array<float, size> g, damping, cutoffHz, resonance;
    } lanes;
    LadderSpanWork ladder;
};
} // namespace veskvoice
