/*
 * Runs the two filters, BODY, fade and section enable, either for one voice or for a group of
 * voices side by side. Both paths share enabledBlend, mixParallelOutputs and finishSection, so a
 * change to the routing in one has to be mirrored in the other. Settings are read from the shared
 * block, while filter memories, alignment delays and BODY memories belong to each voice. A filter
 * whose enable is 0 is not run, so its memories stay as they were until it is enabled again.
 */
#include "engine/voice/FilterSection.h"

#include <algorithm>
#include <cmath>

namespace veskvoice
{
namespace
{
// Alignment delays are used only while both filters run. With a single filter on, its output is
// blended with the undelayed input and the delays receive nothing.
float runParallel (VoiceSoundState& state, const FilterSectionShared& sh, const std::array<FilterRunValues, 2>& v,
                   int c, float d) noexcept
{
    if (sh.g1 > 0.0f && sh.g2 > 0.0f)
    {
        const float f1 = runSectionFilter (state, sh, v[0], 0, c, d);
        return mixParallelOutputs (state, sh, c, d, f1, runSectionFilter (state, sh, v[1], 1, c, d));
    }
    if (sh.g1 > 0.0f)
        return enabledBlend (d, runSectionFilter (state, sh, v[0], 0, c, d), sh.g1);
    if (sh.g2 > 0.0f)
        return enabledBlend (d, runSectionFilter (state, sh, v[1], 1, c, d), sh.g2);
    return d;
}

float runBody (VoiceSoundState& state, const FilterSectionShared& sh, int c, float x) noexcept
{
    const auto& b = *sh.body;
    float sum = 0.0f;
    for (int band = 0; band < 3; ++band)
    {
        // Two memories per band and channel, laid out band first: band 1 on channel 1 starts at (1
        // * 2 + 1) * 2 = 6 and uses 6 and 7.
        float* m = state.body.data() + (band * 2 + c) * 2;
        // A transposed direct form II band-pass. Its middle feed-forward coefficient is zero and
        // its last is -b0, which is why only b0 is stored.
        const float y = b.b0[(size_t) band] * x + m[0];
        m[0] = -b.a1[(size_t) band] * y + m[1];
        m[1] = -b.b0[(size_t) band] * x - b.a2[(size_t) band] * y;
        sum += sh.bodyGain[(size_t) band] * y;
    }
    return x + sh.bodyMix * sum;
}

/** Filter f on channel c of a group of voices: ladders and state-variable types in lanes, any other type voice by voice. */
void runFilterOnLanes (SectionVoice* voices, int n, const FilterSectionShared& sh, int f, int c, const float* in,
                       float* out) noexcept
{
    const auto& setting = sh.setting[(size_t) f];
    const bool ladder = setting.type == filterLadder, stateVariable = isStateVariableType (setting.type);
    if (! ladder && ! stateVariable)
    {
        for (int i = 0; i < n; ++i)
            out[i] = runSectionFilter (*voices[i].state, sh, voices[i].values[(size_t) f], f, c, in[i]);
        return;
    }
    FilterLane lanes[filterLaneGroup];
    for (int i = 0; i < n; ++i)
    {
        const auto& v = voices[i].values[(size_t) f];
        // Each lane carries the address of its own voice's memory for this filter and channel,
        // next to that voice's controls, so voices in a group may have different cutoffs but share
        // type and slope.
        lanes[i] = { &voices[i].state->filters[(size_t) f][(size_t) c], in[i], v.cutoffHz, v.resonance, v.damping,
                     v.warped };
    }
    if (ladder)
        runLadderLanes (lanes, n, setting.slope24 == 1, sh.sampleRate, out);
    else
        runStateVariableLanes (lanes, n, setting.type, setting.slope24 == 1, sh.sampleRate, out);
}

/** One channel of the section on a group of at most filterLaneGroup voices. */
void runSectionGroup (SectionVoice* voices, int n, const FilterSectionShared& sh, int c) noexcept
{
    float d[filterLaneGroup], out[filterLaneGroup], y[filterLaneGroup];
    // The output starts as the dry input, so a group with both filters disabled still reaches
    // finishSection with a valid signal.
    for (int i = 0; i < n; ++i)
        d[i] = out[i] = voices[i].x[c];
    const auto enableAll = [n] (const float* dry, const float* wet, float g, float* to) {
        for (int i = 0; i < n; ++i)
            to[i] = enabledBlend (dry[i], wet[i], g);
    };
    if (! sh.filter2InUse || ! sh.parallel)
    {
        if (sh.g1 > 0.0f)
        {
            runFilterOnLanes (voices, n, sh, 0, c, d, y);
            enableAll (d, y, sh.g1, out);
        }
        if (sh.filter2InUse && sh.g2 > 0.0f)
        {
            // Filter 2's dry side is whatever filter 1 left: its blended output, or the section
            // input if g1 is 0. Blending against d instead would undo filter 1 as g2 falls.
            float u[filterLaneGroup];
            std::copy (out, out + n, u);
            runFilterOnLanes (voices, n, sh, 1, c, u, y);
            enableAll (u, y, sh.g2, out);
        }
    }
    else if (sh.g1 > 0.0f && sh.g2 > 0.0f)
    {
        float y2[filterLaneGroup];
        runFilterOnLanes (voices, n, sh, 0, c, d, y);
        runFilterOnLanes (voices, n, sh, 1, c, d, y2);
        for (int i = 0; i < n; ++i)
            out[i] = mixParallelOutputs (*voices[i].state, sh, c, d[i], y[i], y2[i]);
    }
    else if (sh.g1 > 0.0f || sh.g2 > 0.0f)
    {
        const int f = sh.g1 > 0.0f ? 0 : 1;
        runFilterOnLanes (voices, n, sh, f, c, d, y);
        enableAll (d, y, f == 0 ? sh.g1 : sh.g2, out);
    }
    for (int i = 0; i < n; ++i)
        voices[i].x[c] = finishSection (*voices[i].state, sh, c, d[i], out[i]);
}
} // namespace

float runSectionFilter (VoiceSoundState& state, const FilterSectionShared& shared, const FilterRunValues& v, int f, int c,
                 float x) noexcept
{
    const auto& s = shared.setting[(size_t) f];
    if (s.type == filterReso)
        state.settleResoBanks();
    auto refs = refsOf (state.filters[(size_t) f][(size_t) c]);
    // The RESO state is one block per filter rather than one per channel, so the channel index has
    // to go along with it.
    refs.resoBlock = &state.reso[(size_t) f];
    refs.resoChannel = c;
    return runFilterCore (refs, x, s.type, s.slope24, s.stages, s.shift, v.cutoffHz, v.cutoffNorm, v.resonance,
                          v.damping, shared.sampleRate, v.warped);
}

std::array<int, 2> parallelAlignment (const FilterSectionShared& sh) noexcept
{
    // At least one of the two delays is 0. With latencies of 0 and 3 samples the result is { 3, 0
    // }: the filter that answers earlier waits for the other.
    const int l1 = filterLatencySamples (sh.setting[0].type), l2 = filterLatencySamples (sh.setting[1].type);
    return { std::max (l2 - l1, 0), std::max (l1 - l2, 0) };
}

float mixParallelOutputs (VoiceSoundState& state, const FilterSectionShared& sh, int c, float d, float f1, float f2) noexcept
{
    const auto delay = parallelAlignment (sh);
    // Delays 0 and 1 serve filter 1's channels, 2 and 3 filter 2's. Both are pushed even at zero
    // delay; call this once per channel and sample, since every push advances a line.
    f1 = state.align[(size_t) c].push (f1, delay[0]);
    f2 = state.align[(size_t) (2 + c)].push (f2, delay[1]);
    return parallelMix (sh, d, f1, f2);
}

float finishSection (VoiceSoundState& state, const FilterSectionShared& sh, int c, float d, float out) noexcept
{
    if (sh.bodyOn && sh.body != nullptr)
        out = runBody (state, sh, c, out);
    // The fade acts before the section enable, so it silences only the processed share. With fade
    // 0 and gs 0.25, the result is 0.75 of the dry input.
    if (sh.fade < 1.0f)
        out *= sh.fade;
    if (sh.gs < 1.0f)
        out = d + (out - d) * sh.gs;
    return out;
}

void BodyBands::compute (const std::array<float, 3>& frequencies, float q, double sampleRate) noexcept
{
    for (size_t i = 0; i < 3; ++i)
    {
        // Keeps the centre between 20 Hz and just under half the rate, 21609 Hz at 44.1 kHz, where
        // sin(w) stays positive. With Q held at 0.1 or more, alpha is then positive and finite.
        const double f = frequencies[i] < 20.0f ? 20.0 : std::min ((double) frequencies[i], 0.49 * sampleRate);
        const double w = 2.0 * 3.14159265358979323846 * f / sampleRate;
        const double alpha = std::sin (w) / (2.0 * std::max ((double) q, 0.1));
        b0[i] = (float) (alpha / (1.0 + alpha));
        a1[i] = (float) (-2.0 * std::cos (w) / (1.0 + alpha));
        a2[i] = (float) ((1.0 - alpha) / (1.0 + alpha));
    }
}

void runFilterSection (VoiceSoundState& state, const FilterSectionShared& sh, const std::array<FilterRunValues, 2>& v,
                       float* x, int channels) noexcept
{
    for (int c = 0; c < channels; ++c)
    {
        const float d = x[c];
        float out;
        if (! sh.filter2InUse)
            out = sh.g1 > 0.0f ? enabledBlend (d, runSectionFilter (state, sh, v[0], 0, c, d), sh.g1) : d;
        else if (! sh.parallel)
        {
            // In series, filter 2 is fed and blended against u, so with g1 at 0 it works directly
            // on the section input.
            const float u = sh.g1 > 0.0f ? enabledBlend (d, runSectionFilter (state, sh, v[0], 0, c, d), sh.g1) : d;
            out = sh.g2 > 0.0f ? enabledBlend (u, runSectionFilter (state, sh, v[1], 1, c, u), sh.g2) : u;
        }
        else
            out = runParallel (state, sh, v, c, d);

        x[c] = finishSection (state, sh, c, d, out);
    }
}

void runFilterSectionLanes (SectionVoice* voices, int count, const FilterSectionShared& sh, int channels) noexcept
{
    // Groups are capped at filterLaneGroup because the stack arrays in runSectionGroup have that
    // many places. The last group takes the remainder.
    for (int first = 0; first < count; first += filterLaneGroup)
        for (int c = 0; c < channels; ++c)
            runSectionGroup (voices + first, std::min (filterLaneGroup, count - first), sh, c);
}
} // namespace veskvoice
