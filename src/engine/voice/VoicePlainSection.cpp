/*
 * Takes a group of voices through the filter section for one run and writes their filtered samples
 * to the output buffers. runPlainSection first checks that the section keeps one shape. If it
 * does, Controls::workOut fills the scratch with controls and RESO marks, filterThroughRun takes
 * each running filter over the whole run, and the stages are blended, mixed and finished from each
 * sample's own frame. If the shape changes, sectionBySample steps the group one sample at a time
 * and works out its controls as it goes. Both paths advance the RESO countdown kept in the voice,
 * so a run must take one or the other. The stages share one scratch, which each run overwrites.
 */
#include "engine/voice/VoicePlainSection.h"

#include "engine/voice/VoiceEngineState.h"
#include "engine/voice/VoiceFilter.h"
#include "engine/voice/VoiceResoSetup.h"
#include "engine/voice/VoiceSoundPath.h"

#include <algorithm>
#include <array>

// A voice's filters depend on nothing but its own input and controls, so
// the section may take its filters one after another through a whole run
// instead of both at every sample: a voice's resonator bank then stays in
// the cache through the run, and the lanes of the state-variable types and
// the ladder keep their memories in registers. RESO set-ups stay at the
// samples where the voice's own path makes them, between that bank's samples.

namespace veskvoice
{
namespace
{
using Voice = VeskAudioProcessor::Voice;
// Distance between two samples of one voice in the buffers: voice 5 at sample 2 lies at 2 * 64 + 5
// = 133.
constexpr int stride = voiceGroupSize;
using Channels = PlainRunScratch::Channels;

/** Whether the section keeps its shape through the run: which filters run, their settings and routing. */
bool shapeHolds (const SampleFrame* frames, int count) noexcept
{
    // Frame 0 stands for the run, so a run of one frame holds its shape. The enables g1 and g2,
    // the fade, gs and bodyOn are not compared: they may move within a run, because
    // runPlainSection reads them from each sample's own frame.
    const auto& a = frames[0];
    for (int j = 1; j < count; ++j)
    {
        const auto& b = frames[j];
        if (b.runFilter1 != a.runFilter1 || b.runFilter2 != a.runFilter2 || b.section.parallel != a.section.parallel
            || b.section.filter2InUse != a.section.filter2InUse || b.section.setting != a.section.setting)
            return false;
    }
    return true;
}

/** Filter f through the run on every voice: from x into y. */
void filterThroughRun (Voice* const* voices, int voiceCount, const SampleFrame* frames, int count,
                       const PlainRunSettings& settings, const double* steps, PlainRunScratch& scratch, int f,
                       const Channels& x, Channels& y, int channels) noexcept
{
    // Needs controls already filled by workOut for this filter and this run. The setting may be
    // read from frame 0 because shapeHolds has found it equal in every frame.
    auto& controls = scratch.controls;
    const auto& e = *settings.engine;
    const auto& setting = frames[0].section.setting[(size_t) f];
    if (isStateVariableType (setting.type) || setting.type == filterLadder)
    {
        // The lane filters read a full row of controls at each sample, so each lane needs values
        // at all samples, whether its voice's controls rest or move.
        auto& lanes = scratch.lanes;
        std::array<int, voiceGroupSize> taken;
        for (int k = 0; k < voiceCount; ++k)
        {
            // A resting voice has its controls stored at sample 0 alone, so one sample is set here
            // and repeatFirst fills the others. A moving voice sets all `count` samples, and its
            // taken value of `count` keeps repeatFirst from overwriting them.
            const bool rests = controls.rests ((size_t) f, k);
            taken[(size_t) k] = rests ? 1 : count;
            for (int j = 0; j < taken[(size_t) k]; ++j)
                lanes.set (j, k, controls.at ((size_t) f, j, k), setting.type, e.sampleRate);
        }
        // Lanes past the voices filter silence with unit controls.
        FilterRunValues unit;
        // The coefficient is handed over through `warped`, so set() takes it as it is and does not
        // work one out from a cutoff of 0 Hz. `one` has to live until the set() calls below are
        // done.
        unit.damping = 1.0f;
        unit.cutoffHz = 0.0f;
        const float one = 1.0f;
        unit.warped = &one;
        // The number of lanes may exceed the number of voices, and the extra ones need defined
        // controls too.
        const int lanesTaken = spanLanesTaken (voiceCount);
        for (int k = voiceCount; k < lanesTaken; ++k)
        {
            lanes.set (0, k, unit, setting.type, e.sampleRate);
            taken[(size_t) k] = 1;
        }
        // Needs taken[k] for each lane below lanesTaken, spare ones included. With count 8, a
        // resting lane 0 (taken 1) and a moving lane 1 (taken 8), rows 1 to 7 go lane by lane:
        // lane 0 gets its first value again and lane 1 keeps its own.
        lanes.repeatFirst (taken, lanesTaken, count);
        const auto& [g, damping, cutoffHz, resonance] = lanes;
        for (int c = 0; c < channels; ++c)
        {
            // Just the first voiceCount entries are set, which is the count handed to the span
            // filters. Each channel has its own filter state but shares the lane controls.
            std::array<FilterInstanceState*, voiceGroupSize> states;
            for (int k = 0; k < voiceCount; ++k)
                states[(size_t) k] = &voices[k]->sound.filters[(size_t) f][(size_t) c];
            const bool slope24 = setting.slope24 == 1;
            if (setting.type == filterLadder)
                runLadderSpan (states.data(), voiceCount, slope24, g.data(), cutoffHz.data(), resonance.data(),
                               x[(size_t) c].data(), y[(size_t) c].data(), count, stride, scratch.ladder);
            else
                runStateVariableSpan (states.data(), voiceCount, setting.type, slope24, g.data(), damping.data(),
                                      cutoffHz.data(), resonance.data(), x[(size_t) c].data(), y[(size_t) c].data(), count,
                                      stride, false);
        }
        return;
    }
    // Any other type voice by voice, its RESO set-ups between its bank's samples.
    for (int k = 0; k < voiceCount; ++k)
    {
        // The loop header does not advance j: the RESO branch jumps to the end of its span, the
        // other branch moves on by one sample.
        auto& v = *voices[k];
        for (int j = 0; j < count;)
        {
            const auto& frame = frames[j];
            const auto at = (size_t) (j * stride + k);
            // A set-up due at sample j comes before sample j is filtered, so that sample already
            // runs on the new set-up. The marks cover RESO in either filter, hence the runsReso
            // test for this one.
            if (controls.resoDue[at])
            {
                const VoiceResoSample reso { &frame.section,   &frame.filterBlock, settings.resonator,   &e,
                                             frame.runFilter1, frame.runFilter2,   settings.ecoControl, settings.resoShapes };
                if (runsReso (reso, f))
                    setupVoiceReso (v.sound, reso, f, controls.at ((size_t) f, j, k), {}, steps[k], channels == 2);
            }
            if (setting.type == filterReso)
            {
                // The bank runs on to the next set-up in one go.
                int end = j + 1;
                // Marks at samples 0 and 5 of a run of 8 give spans of 5 and 3 samples. The search
                // starts at j + 1, so a span has at least one sample and the loop moves forward.
                while (end < count && ! controls.resoDue[(size_t) (end * stride + k)])
                    ++end;
                v.sound.settleResoBanks();
                // Input and output start at this voice's sample j and step by `stride`, so the
                // bank touches no other voice's lane.
                for (int c = 0; c < channels; ++c)
                    veskreso::processResoBankSpan (v.sound.reso[(size_t) f], v.sound.filters[(size_t) f][(size_t) c].resoBank,
                                                   c, x[(size_t) c].data() + at, y[(size_t) c].data() + at, end - j, stride);
                j = end;
                continue;
            }
            for (int c = 0; c < channels; ++c)
                y[(size_t) c][at] = runSectionFilter (v.sound, frame.section, controls.at ((size_t) f, j, k), f, c,
                                                      x[(size_t) c][at]);
            ++j;
        }
    }
}

/** The section sample by sample on the group, for runs where its shape changes. */
void sectionBySample (Voice* const* voices, int voiceCount, const SampleFrame* frames, int count,
                      const PlainRunSettings& settings, const double* steps, const float* const* in, float* const* out,
                      int channels) noexcept
{
    const auto& e = *settings.engine;
    const auto& envelopes = settings.scratch->envelopes;
    // One entry per voice, refilled at each sample. The x values carry the input in and the
    // filtered result out.
    std::array<SectionVoice, voiceGroupSize> group;
    for (int j = 0; j < count; ++j)
    {
        const auto& frame = frames[j];
        const VoiceResoSample reso { &frame.section,   &frame.filterBlock, settings.resonator,   &e,
                                     frame.runFilter1, frame.runFilter2,   settings.ecoControl, settings.resoShapes };
        for (int k = 0; k < voiceCount; ++k)
        {
            // Controls come first, since the RESO set-up reads lane.values. samplesSinceStart is
            // not advanced in this loop, so j is added: a voice at 100 uses 103 for sample 3.
            auto& v = *voices[k];
            auto& lane = group[(size_t) k];
            lane.state = &v.sound;
            voiceFilterControls (v, frame, {}, { envelopes.filterLevels (v, 0, k).at (j), envelopes.filterLevels (v, 1, k).at (j) },
                                 settings.ecoFilters, v.samplesSinceStart + j, e.sampleRate, lane.values, lane.warped);
            // The countdown is consulted only on frames with a RESO, because && stops before
            // resoSetupDue otherwise. workOut tests in the same order, so both paths count alike.
            if (frame.anyReso && resoSetupDue (v.sound, settings.resoInterval))
                setupVoiceResos (v.sound, reso, lane.values, {}, steps[k], channels == 2);
            // With one channel, in[channels - 1] is in[0] again, so both entries hold the same
            // sample and no second input buffer is read.
            lane.x[0] = in[0][j * stride + k];
            lane.x[1] = in[channels - 1][j * stride + k];
        }
        runFilterSectionLanes (group.data(), voiceCount, frame.section, channels);
        for (int k = 0; k < voiceCount; ++k)
            for (int c = 0; c < channels; ++c)
                out[c][j * stride + k] = group[(size_t) k].x[c];
    }
}
} // namespace

void PlainRunScratch::Controls::workOut (Voice* const* voices, int voiceCount, const SampleFrame* frames, int count,
                                         const PlainRunSettings& settings, const VoiceEnvelopes& envelopes) noexcept
{
    // The marks have to be complete before the controls are worked out, since
    // voiceControlsAtMarked reads them below. The countdown goes back to the voice afterwards, so
    // the next run carries on from there.
    for (int k = 0; k < voiceCount; ++k)
    {
        // The countdown steps in a register: through the voice it would go through memory at every sample.
        int countdown = voices[k]->sound.resoCountdown;
        for (int j = 0; j < count; ++j)
            resoDue[(size_t) (j * stride + k)] = frames[j].anyReso && resoSetupDue (countdown, settings.resoInterval);
        voices[k]->sound.resoCountdown = countdown;
    }
    for (size_t f = 0; f < 2; ++f)
    {
        // A skipped filter leaves its slots as an earlier run left them. runPlainSection tests the
        // same flags before it calls filterThroughRun, so those slots are not read.
        if (! (f == 0 ? frames[0].runFilter1 : frames[0].runFilter2))
            continue;
        const bool held = filterBlockHolds (frames, count, f);
        // A RESO reads its controls at its set-ups alone.
        const bool reso = frames[0].section.setting[f].type == filterReso && ! settings.ecoFilters;
        for (int k = 0; k < voiceCount; ++k)
        {
            const bool rests = filterControlsRest (frames, held, f, envelopes.still[(size_t) k]);
            // `kept` is a copy whose pointer still aims at the voice's own coefficient. It is
            // turned to the slot beside it in the scratch, which stays put until the next run.
            const auto keep = [&] (int j, const FilterRunValues& c) {
                const auto at = (size_t) (j * stride + k);
                auto& kept = values[f][at];
                kept = c;
                if (c.warped != nullptr)
                {
                    coefficient[f][at] = *c.warped;
                    kept.warped = &coefficient[f][at];
                }
            };
            const auto envelope = envelopes.filterLevels (*voices[k], f, k);
            // Cleared first because the marked branch does not set it, and a true left by an
            // earlier run would make at() read sample 0 for every set-up. In the other branch,
            // fewer than `count` samples worked out means the controls rest.
            rest[f][(size_t) k] = false;
            if (reso && ! rests)
                voiceControlsAtMarked (*voices[k], frames, count, settings, f, envelope, resoDue.data() + k, stride, keep);
            else
                rest[f][(size_t) k] = voiceControlsThroughRun (*voices[k], frames, count, settings, f, rests, envelope, keep) < count;
        }
    }
}

void runPlainSection (Voice* const* voices, int voiceCount, const SampleFrame* frames, int count,
                      const PlainRunSettings& settings, const double* steps, const float* const* in, float* const* out,
                      int channels) noexcept
{
    // This test precedes workOut, which takes filter types and run flags from frame 0 and would
    // also advance the RESO countdown that sectionBySample steps itself.
    if (! shapeHolds (frames, count))
    {
        sectionBySample (voices, voiceCount, frames, count, settings, steps, in, out, channels);
        return;
    }
    auto& scratch = *settings.scratch;
    scratch.controls.workOut (voices, voiceCount, frames, count, settings, scratch.envelopes);

    const auto& first = frames[0];
    const bool run1 = first.runFilter1, run2 = first.runFilter2;
    // Parallel routing counts only while filter 2 is in use; otherwise the serial branch runs
    // filter 1 alone.
    const bool parallel = first.section.filter2InUse && first.section.parallel;
    auto& dry = scratch.dry;
    auto& y1 = scratch.y1;
    auto& y2 = scratch.y2;
    auto& mixed = scratch.mixed;
    for (int c = 0; c < channels; ++c)
        for (int j = 0; j < count; ++j)
        {
            // The dry copy feeds the filters and is needed again by the blends, the parallel mix
            // and finishSection. Lanes past the voices are zeroed, as the lane filters may read
            // them.
            float* to = dry[(size_t) c].data() + j * stride;
            std::copy (in[c] + j * stride, in[c] + j * stride + voiceCount, to);
            std::fill (to + voiceCount, to + stride, 0.0f);
        }

    const auto through = [&] (int f, const Channels& x, Channels& y) {
        filterThroughRun (voices, voiceCount, frames, count, settings, steps, scratch, f, x, y, channels);
    };
    // Each voice sample blended by the enables of its own sample; a filter
    // fully enabled through the run gives its own output.
    const auto blended = [&] (const Channels& from, const Channels& wet, int f, Channels& to) -> const Channels* {
        // One sample below full enable sends the whole run through the blend: enables of 1, 1 and
        // 0.5 give false. When all are at least 1, the wet buffer is returned and `to` stays
        // untouched.
        bool whole = true;
        for (int j = 0; j < count; ++j)
            whole = whole && (f == 0 ? frames[j].section.g1 : frames[j].section.g2) >= 1.0f;
        if (whole)
            return &wet;
        for (int c = 0; c < channels; ++c)
            for (int j = 0; j < count; ++j)
            {
                const auto& section = frames[j].section;
                for (int k = 0; k < stride; ++k)
                {
                    // Spare lanes are written as silence, since this buffer may become filter 2's
                    // input.
                    const auto at = (size_t) (j * stride + k);
                    to[(size_t) c][at] = k < voiceCount ? enabledBlend (from[(size_t) c][at], wet[(size_t) c][at],
                                                                        f == 0 ? section.g1 : section.g2)
                                                        : 0.0f;
                }
            }
        return &to;
    };

    // Points at the latest stage. If neither filter runs, it stays on the dry input.
    const Channels* result = &dry;
    if (! parallel)
    {
        // In series, filter 2 takes filter 1's blended output, or the dry input when filter 1 does
        // not run.
        if (run1)
        {
            through (0, dry, y1);
            result = blended (dry, y1, 0, mixed);
        }
        if (first.section.filter2InUse && run2)
        {
            // The blend reads each sample before it writes it, so it may work in place.
            const auto& x = *result;
            through (1, x, y2);
            result = blended (x, y2, 1, mixed);
        }
    }
    else if (run1 && run2)
    {
        // Both filters read the same dry input and write separate buffers, because the mix needs
        // the two outputs side by side.
        through (0, dry, y1);
        through (1, dry, y2);
        // Each voice's outputs lined up through the run, then mixed across the voices sample by sample.
        const auto delay = parallelAlignment (first.section);
        for (int k = 0; k < voiceCount; ++k)
            for (int c = 0; c < channels; ++c)
            {
                // Four aligners per voice: 0 and 1 for filter 1's channels, 2 and 3 for filter
                // 2's. Each works in place along one voice's lane, and they keep state in the
                // voice, so samples must go through in time order.
                auto& align = voices[k]->sound.align;
                align[(size_t) c].pushSpan (y1[(size_t) c].data() + k, y1[(size_t) c].data() + k, count, stride, delay[0]);
                align[(size_t) (2 + c)].pushSpan (y2[(size_t) c].data() + k, y2[(size_t) c].data() + k, count, stride, delay[1]);
            }
        for (int c = 0; c < channels; ++c)
            for (int j = 0; j < count; ++j)
            {
                const auto& section = frames[j].section;
                const auto at = (size_t) (j * stride);
                const float* d = dry[(size_t) c].data() + at;
                const float* f1 = y1[(size_t) c].data() + at;
                const float* f2 = y2[(size_t) c].data() + at;
                float* to = mixed[(size_t) c].data() + at;
                // Chosen per sample, since the enables may move within the run. The general mix
                // also needs the dry sample and the section.
                if (parallelBothOn (section))
                    for (int k = 0; k < voiceCount; ++k) // across the voices at once
                        to[k] = parallelMixBothOn (f1[k], f2[k]);
                else
                    for (int k = 0; k < voiceCount; ++k)
                        to[k] = parallelMix (section, d[k], f1[k], f2[k]);
            }
        result = &mixed;
    }
    else if (run1 || run2)
    {
        // With one filter running in parallel routing there is nothing to align or mix, so it is
        // blended with the dry input as in series. y1 takes the output of whichever filter runs.
        const int f = run1 ? 0 : 1;
        through (f, dry, y1);
        result = blended (dry, y1, f, mixed);
    }

    // BODY, the settings fade and the section enable; without them the filters' output is the section's.
    bool finished = true;
    // One sample with BODY on, or with fade or gs below 1, sends the whole run through
    // finishSection.
    for (int j = 0; j < count; ++j)
    {
        const auto& section = frames[j].section;
        finished = finished && ! section.bodyOn && section.fade >= 1.0f && section.gs >= 1.0f;
    }
    for (int c = 0; c < channels; ++c)
    {
        if (finished)
        {
            // Copies full rows, so each output channel must have room for count * 64 floats. Lanes
            // past voiceCount hold no voice's sound.
            std::copy ((*result)[(size_t) c].begin(), (*result)[(size_t) c].begin() + count * stride, out[c]);
            continue;
        }
        // Voice by voice with time innermost, so finishSection meets each voice's samples in
        // order. Here only the voices' own lanes of `out` are written.
        for (int k = 0; k < voiceCount; ++k)
            for (int j = 0; j < count; ++j)
            {
                const auto at = (size_t) (j * stride + k);
                out[c][at] = finishSection (voices[k]->sound, frames[j].section, c, dry[(size_t) c][at],
                                            (*result)[(size_t) c][at]);
            }
    }
}
} // namespace veskvoice
