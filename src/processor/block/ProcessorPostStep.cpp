/*
 * Turns stored parameters into one settings struct per block and runs the post chain with it.
 * resolvePostTargets fills postBlock with value pointers and modulation indices, and
 * preparePostParameters depends on those lookups. The latter writes postBlock.settings and takes a
 * copy of the bypass switch, and runPostGroup reads both. The bypass is a fade level that lives in
 * postBlock from block to block, and a call to runPostGroup moves it just when advance is set.
 */
#include "engine/post/LinearFade.h"
#include "processor/PluginProcessor.h"
#include "processor/params/CurveParam.h"
#include "processor/params/ModTargets.h"

#include <cmath>

// The post chain's part of the block: its settings with their modulation
// (before the voices), the two post groups around the effects rack with the
// post master bypass, and the output gain and limiter at the end.

namespace
{
using Settings = veskpost::PostRackParams;

// A row binds a parameter id to its allowed range and, through a pointer to member, to the
// settings field it fills, so one loop can serve all the knobs.
struct PostKnob
{
    const char* id;
    float lo, hi;
    float Settings::*field;
};

// In the order the modulation is laid on.
const PostKnob postKnobs[] = {
    { "postComp_depth", 0, 1, &Settings::depth },        { "postComp_time", 0.1f, 10, &Settings::time },
    { "postComp_in", -24, 24, &Settings::in },           { "postComp_out", -24, 24, &Settings::out },
    { "postComp_low", -12, 12, &Settings::low },         { "postComp_mid", -12, 12, &Settings::mid },
    { "postComp_high", -12, 12, &Settings::high },       { "postComp_mix", 0, 1, &Settings::mix },
    { "postComp_xlo", 40, 400, &Settings::xlo },         { "postComp_xhi", 1000, 8000, &Settings::xhi },
    { "postEq_out", -24, 24, &Settings::eqOut },         { "postImg_width", 0, 2, &Settings::width },
    { "postImg_bassmono", 0, 500, &Settings::bassmono }, { "postImg_space", 0, 1, &Settings::space },
    { "postLim_drive", 0, 24, &Settings::drive },        { "postLim_ceiling", -12, 0, &Settings::ceiling },
    { "postLim_release", 1, 1000, &Settings::release },  { "postLim_link", 0, 1, &Settings::link },
};
// The order is fixed: resolvePostTargets stores these pointers right after the knobs, and
// preparePostParameters reads them back by position as style, autoGain and truePeak.
constexpr const char* postSwitchIds[] = { "postLim_style", "postLim_auto", "postLim_tp" };
// A row added to the table without raising numKnobs stops the build here.
static_assert (std::size (postKnobs) == veskblock::PostBlockState::numKnobs);
} // namespace

void VeskAudioProcessor::resolvePostTargets()
{
    auto& s = postBlock;
    for (size_t k = 0; k < std::size (postKnobs); ++k)
    {
        s.values[k] = parameterState.getRawParameterValue (postKnobs[k].id);
        s.targets[k] = vesktargets::modTargetIndex (postKnobs[k].id);
        // The cast gives null for a parameter of another type, so params[k] may be null.
        s.params[k] = dynamic_cast<veskcurve::Param*> (parameterState.getParameter (postKnobs[k].id));
    }
    for (size_t k = 0; k < std::size (postSwitchIds); ++k)
        s.values[std::size (postKnobs) + k] = parameterState.getRawParameterValue (postSwitchIds[k]);
    // EQ band modulation: bands 0..7, frequency, gain and Q each.
    for (int b = 0; b < 8; ++b)
        for (int q = 0; q < 3; ++q)
            s.bandTargets[(size_t) (3 * b + q)] = vesktargets::modTargetIndex (
                "postEq_b" + juce::String (b) + std::array<const char*, 3> { "_freq", "_gain", "_q" }[(size_t) q]);
    s.gainTarget = vesktargets::modTargetIndex ("gain");
}

// A null pointer reads as 0. With no active curve the raw value is returned directly; otherwise
// the pointer goes to the curve bank along with the value.
float VeskAudioProcessor::readCurved (const std::atomic<float>* value) const noexcept
{
    if (value == nullptr)
        return 0.0f;
    const float raw = value->load (std::memory_order_relaxed);
    return curveBank.activeCount() > 0 ? curveBank.effSlow (value, raw) : raw;
}

void VeskAudioProcessor::preparePostParameters() noexcept
{
    auto& s = postBlock;
    auto& out = s.settings;
    for (size_t k = 0; k < std::size (postKnobs); ++k)
    {
        const auto& knob = postKnobs[k];
        const float read = readCurved (s.values[k]);
        // The limit comes after the modulation, so a modulated ceiling of 2 is still held to 0.
        out.*knob.field = juce::jlimit (knob.lo, knob.hi,
                                        modulatedSetting (s.targets[k], read, s.values[k], s.params[k]));
    }
    const auto* switches = s.values.data() + std::size (postKnobs);
    out.style = juce::jlimit (0, 2, (int) std::lround (readCurved (switches[0])));
    out.autoGain = readCurved (switches[1]) > 0.5f;
    out.truePeak = readCurved (switches[2]) > 0.5f;

    // Band offsets relative to the nodes' own values, through the band knobs' ranges.
    auto& eq = postChain.eq;
    eq.pickUpModel();
    const auto& model = eq.runningModel();
    const juce::NormalisableRange<double>* ranges[] = { &veskpost::veskEqFreqKnobRange(), &veskpost::veskEqGainKnobRange(),
                                                        &veskpost::veskEqQKnobRange() };
    for (int b = 0; b < Settings::modulatedBands; ++b)
    {
        // Zero means no offset. Bands without a node and knobs without modulation keep it, and
        // since the fields are written for all bands, no offset survives from an earlier block.
        float offsets[3] { 0.0f, 0.0f, 0.0f };
        if (b < model.numNodes)
        {
            const auto& node = model.nodes[(size_t) b];
            const double own[] = { node.freq, node.gain, node.q };
            for (int q = 0; q < 3; ++q)
            {
                const int t = s.bandTargets[(size_t) (3 * b + q)];
                const float sum = t >= 0 ? targetModSum[(size_t) t].load (std::memory_order_relaxed) : 0.0f;
                // Skipping here also spares a node lying outside its knob's range: the clamping
                // below would give it an offset even with no modulation.
                if (sum == 0.0f)
                    continue;
                const auto& r = *ranges[q];
                const double u = juce::jlimit (0.0, 1.0, r.convertTo0to1 (juce::jlimit (r.start, r.end, own[q])));
                const double moved = r.convertFrom0to1 (juce::jlimit (0.0, 1.0, u + sum));
                // Gain moves as a difference in dB, frequency and Q as octaves: 1000 Hz moved to
                // 2000 Hz gives +1.
                offsets[q] = q == 1 ? (float) (moved - own[q]) : (float) std::log2 (moved / own[q]);
            }
        }
        out.bandFreqOct[(size_t) b] = offsets[0];
        out.bandGainDb[(size_t) b] = offsets[1];
        out.bandQOct[(size_t) b] = offsets[2];
    }

    // Read once here, so calls to runPostGroup that follow work from the same switch position.
    s.masterBypassed = mirrors.postMasterBypass.load (std::memory_order_relaxed);
}

// With advance set, the call records the level the fade starts from and afterwards stores where it
// ended. Without it, the call uses the recorded start level and leaves the fade state alone.
void VeskAudioProcessor::runPostGroup (bool beforeRack, juce::AudioBuffer<float>& buffer, int numChannels,
                                       bool advance) noexcept
{
    auto& s = postBlock;
    const int n = buffer.getNumSamples();
    if (n < 1 || numChannels < 1)
        return;
    const float target = s.masterBypassed ? 0.0f : 1.0f;

    // Once the fade-out is complete the buffer stays untouched, and masterResetDone keeps the
    // chain from being reset again in each bypassed block.
    if (s.masterBypassed && s.masterLevel <= 0.0f)
    {
        if (advance && ! s.masterResetDone)
        {
            postChain.reset();
            s.masterResetDone = true;
        }
        return;
    }
    if (advance)
    {
        s.masterResetDone = false;
        s.masterStartLevel = s.masterLevel;
    }

    float* left = buffer.getWritePointer (0);
    float* right = numChannels >= 2 ? buffer.getWritePointer (1) : nullptr;
    const auto& settings = s.settings;
    const float start = s.masterStartLevel;

    if (target == 1.0f && start >= 1.0f)
    {
        postChain.process (beforeRack, left, right, n, settings);
        if (advance)
            s.masterLevel = 1.0f;
        return;
    }

    // Crossfading: run in pieces the size of the dry copy, each against its own dry signal.
    const veskpost::LinearFade fade (getSampleRate());
    const int capacity = s.dry.getNumSamples();
    const int channels = juce::jmin (2, numChannels);
    // With a capacity of 512, a block of 1200 runs as 512, 512 and 176. The capacity check matters
    // because a step of zero would never end the loop.
    for (int from = 0; from < n && capacity > 0; from += capacity)
    {
        const int len = juce::jmin (capacity, n - from);
        for (int c = 0; c < channels; ++c)
            s.dry.copyFrom (c, 0, buffer, c, from, len);
        postChain.process (beforeRack, left + from, right != nullptr ? right + from : nullptr, len, settings);
        for (int c = 0; c < channels; ++c)
        {
            float* o = buffer.getWritePointer (c, from);
            const float* d = s.dry.getReadPointer (c);
            // The fade position counts from the start of the block, not of the piece, so the level
            // runs on smoothly across pieces.
            for (int i = 0; i < len; ++i)
                o[i] = d[i] + (o[i] - d[i]) * fade.levelAfter (start, target, from + i + 1);
        }
    }
    if (advance)
    {
        // This is the level the last sample had, so the next block carries on without a step.
        s.masterLevel = fade.levelAfter (start, target, n);
        if (s.masterBypassed && s.masterLevel <= 0.0f)
        {
            postChain.reset();
            s.masterResetDone = true;
        }
    }
}
