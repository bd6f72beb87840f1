#pragma once

#include "engine/voice/OscillatorRead.h"
#include "engine/voice/VoiceFilter.h"
#include "engine/voice/VoicePlainRun.h"
#include "engine/voice/VoiceSampleFrame.h"
#include "engine/voice/VoiceSoundPath.h"

#include <algorithm>
#include <array>

namespace veskvoice
{
static_assert (voiceGroupSize <= filterSpanGroup, "each voice of a group takes one lane of the filters");

/** The filter envelopes' levels of a group's voices through a run: `still`
    marks the voices whose envelopes stand still in sustain and whose gains
    have settled, whose levels are their envelopes' own; a moving voice k's
    level at sample j is at [j * voiceGroupSize + k]. */
struct VoiceEnvelopes
{
    std::array<std::array<float, groupRunSize>, 2> filter;
    /** The amp envelopes' levels, laid out as the filters', in a run where any envelope moves. */
    std::array<float, groupRunSize> amp;
    std::array<bool, voiceGroupSize> still;

    /** Voice k's filter f envelope levels through the run, one every `stride` floats. */
    struct Levels
    {
        const float* first;
        int stride;
        float at (int j) const noexcept { return first[j * stride]; }
    };
    Levels filterLevels (const VeskAudioProcessor::Voice& v, size_t f, int k) const noexcept
    {
        if (still[(size_t) k])
            return { &(f == 0 ? v.filterEnv : v.filter2Env).level, 0 };
        return { filter[f].data() + k, voiceGroupSize };
    }
};

/** Where a plain run works, its reads and its filter section, kept with
    the voice pool rather than on the audio thread's stack. */
struct PlainRunScratch
{
    static constexpr int size = groupRunSize;

    /** The voices' samples of one stage, both channels, sample j of voice k at [j * voiceGroupSize + k]. */
    using Channels = std::array<std::array<float, size>, 2>;

    /** The voices' table reads and what the section gives them. */
    Channels in, out;
    /** Each channel's context blended into one record while it holds (see BlendedRecord). */
    std::array<BlendedRecord, 2> blended;
    /** The voices' phases, laid out as the samples. */
    std::array<double, size> phases;
    /** Each voice's envelope levels at each sample of the run. */
    VoiceEnvelopes envelopes;
    /** Each voice's left and right gain at each sample of a run where an envelope moves. */
    Channels gains;
    /** Each voice's steal fade gain at each sample of a run where a stolen voice fades. */
    std::array<float, size> fades;

    /** Every voice's filter controls of every sample (a RESO's only at its
        set-ups, where alone it reads them), worked out voice by voice in
        time order as its own path does, and the samples where its RESO
        set-ups fall due. A coefficient the controls point at is copied
        here at once: the voice's memo it came from may move on at a later
        sample. Controls that rest through the run are kept once, at their
        first sample. */
    struct Controls
    {
        std::array<std::array<FilterRunValues, size>, 2> values;
        std::array<std::array<float, size>, 2> coefficient;
        std::array<std::array<bool, voiceGroupSize>, 2> rest;
        std::array<bool, size> resoDue;

        /** Voice k's filter f controls at sample j. */
        const FilterRunValues& at (size_t f, int j, int k) const noexcept
        {
            return values[f][(size_t) (rest[f][(size_t) k] ? k : j * voiceGroupSize + k)];
        }
        /** Whether voice k's filter f controls hold through the run. */
        bool rests (size_t f, int k) const noexcept { return rest[f][(size_t) k]; }

        void workOut (VeskAudioProcessor::Voice* const* voices, int voiceCount, const SampleFrame* frames, int count,
                      const PlainRunSettings& settings, const VoiceEnvelopes& envelopes) noexcept;
    };

    Controls controls;
    /** The section's stages. */
    Channels dry, y1, y2, mixed;
    /** A lane filter's controls through the run: coefficient, damping, cutoff (Hz) and resonance. */
    struct LaneControls
    {
        std::array<float, size> g, damping, cutoffHz, resonance;

        /** Voice k's controls at sample j, for a filter of `type`. */
        void set (int j, int k, const FilterRunValues& c, int type, double sampleRate) noexcept
        {
            const auto at = (size_t) (j * voiceGroupSize + k);
            g[at] = c.warped != nullptr ? *c.warped : filterWarpedCoefficient (type, c.cutoffHz, sampleRate);
            damping[at] = c.damping;
            cutoffHz[at] = c.cutoffHz;
            resonance[at] = c.resonance;
        }
        /** Lane k's controls of sample 0 again at samples taken[k]..count-1,
            for lanes 0..lanes-1: they rest from there. Mostly every lane
            rests from sample 1, so whole rows are copied where they can be. */
        void repeatFirst (const std::array<int, voiceGroupSize>& taken, int lanes, int count) noexcept
        {
            int fewest = count, most = 1;
            for (int k = 0; k < lanes; ++k)
            {
                fewest = std::min (fewest, taken[(size_t) k]);
                most = std::max (most, taken[(size_t) k]);
            }
            for (auto* control : { &g, &damping, &cutoffHz, &resonance })
            {
                float* const rows = control->data();
                for (int j = std::max (fewest, 1); j < count; ++j)
                {
                    float* const row = rows + j * voiceGroupSize;
                    if (j >= most)
                        std::copy (rows, rows + lanes, row);
                    else
                        for (int k = 0; k < lanes; ++k)
                            if (j >= taken[(size_t) k])
                                row[k] = rows[k];
                }
            }
        }
    } lanes;
    LadderSpanWork ladder;
};
} // namespace veskvoice
