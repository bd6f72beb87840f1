/*
 * Builds one VeskTableParams value from the live patch. snapshotParams reads both endpoints
 * through readEndpoint, adds modulation with snapEngineTimbre, lets the mode choose which endpoint
 * each engine plays, then fills in the global values and, last, the sweep layout. Modulation meets
 * a knob value in snapModValue, which adds the target's running sum and the XY pad share and
 * clamps the result. The targets the layout sweeps are held out of that step, and snapModSwing
 * supplies the width of their sweep instead.
 */
#include "processor/PluginProcessor.h"
#include "processor/params/CurveParam.h"
#include "processor/params/ModTargets.h"

#include <cmath>

// The table generator's view of the patch: every wavetable-shaping value as
// the listener hears it. All of this runs on the generator thread and only
// reads what the audio and message threads write; a snapshot that mixes
// values from before and after a concurrent edit only costs one more build
// pass, because the generator compares every snapshot with the last one.

namespace
{
constexpr int xySource = (int) tarvol::SourceType::xy;

// Targets 32 to 55 form twelve pairs. snapshotParams decodes them as parameter (t - 32) / 2 and
// engine t % 2, so this range and that arithmetic must change together.
bool isSweepableTarget (int t) noexcept { return t >= 32 && t <= 55; }

/** Whether an active slot has an unbypassed routing to the target above 1e-6. */
bool anyRoutingTo (const tarvol::VeskModEngine& engine, int target) noexcept
{
    for (int s = 0; s < tarvol::VeskModEngine::numSlots; ++s)
        if (engine.slots[(size_t) s].active && std::abs (engine.routedDepth (s, target)) > 1.0e-6f)
            return true;
    return false;
}
} // namespace

// The parameter's atomic goes to the bank along with its value, because the bank needs to know
// which parameter's curve to apply. With no active curve the raw value is returned without asking
// it.
float VeskAudioProcessor::curvedValue (const char* id, float fallback) const noexcept
{
    auto* value = parameterState.getRawParameterValue (id);
    if (value == nullptr)
        return fallback;
    const float raw = value->load();
    return curveBank.activeCount() > 0 ? curveBank.effSlow (value, raw) : raw;
}

// A slot without a depth parameter reads as 0, so it adds nothing to the swing in snapModSwing.
float VeskAudioProcessor::slotDepthSetting (int slot) const noexcept
{
    auto* value = paramCache.slotPtrs[(size_t) slot].depth;
    if (value == nullptr)
        return 0.0f;
    const float raw = value->load();
    return curveBank.activeCount() > 0 ? curveBank.effSlow (value, raw) : raw;
}

//==============================================================================
VeskEngineParams VeskAudioProcessor::readEndpoint (const juce::AudioProcessorValueTreeState& state,
                                                   const juce::String& suffix, const veskcurve::Bank& bank)
{
    // The struct's own defaults serve as fallbacks, so a parameter missing under this suffix
    // leaves its field unchanged. The exception is cyclekey, which falls back to off.
    VeskEngineParams e;
    // Read once, so every field of this endpoint takes the same path even if a curve is switched
    // on meanwhile.
    const bool curved = bank.activeCount() > 0;
    auto read = [&] (const char* id, float fallback)
    {
        auto* value = state.getRawParameterValue (juce::String (id) + suffix);
        if (value == nullptr)
            return fallback;
        const float raw = value->load();
        return curved ? bank.effSlow (value, raw) : raw;
    };

    e.bright = read ("bright", e.bright);
    e.soft = read ("soft", e.soft);
    e.full = read ("full", e.full);
    e.jag = read ("jag", e.jag);
    e.warp = read ("warp", e.warp);
    e.stretch = read ("stretch", e.stretch);
    e.drive = read ("drive", e.drive);
    e.formant = read ("formant", e.formant);
    // The cast drops the fraction, so a curved value of 2.9 selects shape 2.
    e.shape = (int32_t) read ("shape", (float) e.shape);
    e.shape2 = (int32_t) read ("shape2", (float) e.shape2);
    e.shapeinf = read ("shapeinf", e.shapeinf);
    e.pw = read ("pw", e.pw);
    e.crush = read ("crush", e.crush);
    e.cycle = read ("cycle", e.cycle);
    e.cyclekey = read ("cyclekey", 0.0f) > 0.5f;
    e.weight = read ("weight", e.weight);
    return e;
}

// Adds up the pad edges assigned to the target over all active XY slots, in the units of
// targetModSum, since snapModValue adds the two. With a remapped amount of 0.5, a routed depth of
// 0.4, a span of 0.5 and a master gain of 1, an edge gives 0.5 * 0.4 * 1.0 = 0.2, or -0.2 if it is
// marked negative.
float VeskAudioProcessor::xyPadContribution (int target) const noexcept
{
    // As unsigned, a negative target becomes a huge number, so one comparison rejects both ends of
    // the range.
    if ((unsigned) target > (unsigned) (tarvol::VeskModEngine::numTargets - 1))
        return 0.0f;

    const float range = 2.0f * targetModSpan[(size_t) target];
    float sum = 0.0f;
    for (int s = 0; s < tarvol::VeskModEngine::numSlots; ++s)
    {
        const auto& slot = modEngine.slots[(size_t) s];
        if (! slot.active || (int) slot.source != xySource)
            continue;

        const float x = xyPadShown (s, false);
        const float y = xyPadShown (s, true);
        const auto amounts = veskblock::padEdgeAmounts (x, y);
        // Several edges of one pad may name the same target, so the loop does not stop at the
        // first match.
        for (size_t e = 0; e < 4; ++e)
        {
            if (xyEdgeTarget[(size_t) s][e].load (std::memory_order_relaxed) != target)
                continue;
            // The same remap and MOD master gain as the audio block's pads, so a
            // MOD master bypass also stops the pads reshaping the tables.
            const float v = remapSlot (s, target, amounts[e], false) * modEngine.routedDepth (s, target) * range
                            * routing.masterGain.get();
            sum += xyEdgePositive[(size_t) s][e].load (std::memory_order_relaxed) ? v : -v;
        }
    }
    return sum;
}

// Stricter than anyRoutingTo: the slot's current weight must also exceed 1e-6, so a slot weighted
// to zero does not count however deep its routing is.
bool VeskAudioProcessor::anyActiveRoutingTo (int target) const noexcept
{
    if ((unsigned) target >= (unsigned) tarvol::VeskModEngine::numTargets)
        return false;
    for (int s = 0; s < tarvol::VeskModEngine::numSlots; ++s)
        if (modEngine.slots[(size_t) s].active && std::abs (modEngine.state[(size_t) s].weight.get()) > 1.0e-6f
            && std::abs (modEngine.routedDepth (s, target)) > 1.0e-6f)
            return true;
    return false;
}

// Moves the uncurved value by the offset in normalised space, then bends the result through the
// parameter's curve. On a linear 0 to 10 range, a value of 4 with offset 2 gives position 0.4 +
// 0.2 = 0.6. In the curve that is x = 306.6, a blend of entries 306 and 307 with weight 0.6. A
// target without a curve parameter gets plain addition.
float VeskAudioProcessor::throughValueFrom (int target, float plainValue, float offset) const
{
    auto* param = (unsigned) target < (unsigned) tarvol::VeskModEngine::numTargets ? targetCurveParams[(size_t) target] : nullptr;
    if (param == nullptr)
        return plainValue + offset;

    const auto& range = param->getNormalisableRange();
    const float span = range.end - range.start;
    float offsetNorm = 0.0f;
    // For a skewed range the offset already counts in normalised units; for a linear one it is in
    // plain units and is divided by the span. A span of zero leaves the position unmoved instead
    // of dividing by zero.
    if (range.skew != 1.0f)
        offsetNorm = offset;
    else if (span != 0.0f)
        offsetNorm = offset / span;

    float pos = juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (plainValue) + offsetNorm);
    // Loaded once into a local, so the test and both reads use the same pointer. It can be null
    // here even though offsetSetting has just seen a curve.
    if (const float* curve = param->curve.load())
    {
        const float x = pos * 511.0f;
        // The cap keeps i + 1 inside the 512 entries. At position 1, x is 511, i stays 510 and the
        // weight of 1 yields the last entry exactly.
        const int i = juce::jmin (510, (int) x);
        pos = curve[i] + (curve[i + 1] - curve[i]) * (x - (float) i);
    }
    return range.convertFrom0to1 (pos);
}

// Ids that are no modulation target, and the two held targets, return before the clamp, so lo and
// hi bind only values that take an offset.
float VeskAudioProcessor::snapModValue (const juce::String& id, float value, float lo, float hi,
                                        const HeldTargets& held) const
{
    const int t = vesktargets::modTargetIndex (id);
    if (t < 0 || t == held[0] || t == held[1])
        return value;

    // Shaping targets: the sums leave the pads to this reader.
    const float offset = targetModSum[(size_t) t].load() + xyPadContribution (t);
    const float r = offsetSetting (t, value, targetValues[(size_t) t], targetCurveParams[(size_t) t], offset);
    return r < lo ? lo : (hi < r ? hi : r);
}

// The value passed as curved has already been bent, and adding the offset to it would ignore the
// curve's slope. With an active curve the raw value is therefore moved first and bent afterwards;
// otherwise plain addition is enough.
float VeskAudioProcessor::offsetSetting (int t, float curved, const std::atomic<float>* raw, const veskcurve::Param* param,
                                         float offset) const noexcept
{
    if (raw != nullptr && param != nullptr && param->curveFlag.load() != 0 && param->curve.load() != nullptr)
        return throughValueFrom (t, raw->load (std::memory_order_relaxed), offset);
    return curved + offset;
}

// The suffix chooses the modulation targets, so each endpoint must come through here under its own
// suffix, before the mode copies one over the other. The shape numbers and cyclekey take no
// offset.
void VeskAudioProcessor::snapEngineTimbre (VeskEngineParams& e, const juce::String& suffix, const HeldTargets& held) const
{
    auto snap = [&] (float& field, const char* id, float lo, float hi)
    { field = snapModValue (juce::String (id) + suffix, field, lo, hi, held); };

    snap (e.bright, "bright", 0.0f, 1.0f);
    snap (e.soft, "soft", 0.0f, 1.0f);
    snap (e.full, "full", 0.0f, 1.0f);
    snap (e.jag, "jag", 0.0f, 1.0f);
    snap (e.warp, "warp", 0.0f, 1.0f);
    snap (e.stretch, "stretch", 0.0f, 1.0f);
    snap (e.drive, "drive", 0.0f, 1.0f);
    snap (e.formant, "formant", 0.0f, 1.0f);
    snap (e.shapeinf, "shapeinf", 0.0f, 1.0f);
    snap (e.pw, "pw", 0.0f, 1.0f);
    snap (e.crush, "crush", 0.0f, 1.0f);
    snap (e.cycle, "cycle", 1.0f, 8.0f);
    snap (e.weight, "weight", 0.0f, 1.0f);
}

float VeskAudioProcessor::snapModSwing (int target) const
{
    if ((unsigned) target > (unsigned) (tarvol::VeskModEngine::numTargets - 1))
        return 0.0f;

    float sum = 0.0f;
    for (int s = 0; s < tarvol::VeskModEngine::numSlots; ++s)
    {
        const auto& slot = modEngine.slots[(size_t) s];
        if (! slot.active)
            continue;
        const float k = slot.bipolar ? 1.0f : 2.0f;
        sum += k * std::abs (modEngine.routedDepth (s, target)) * slotDepthSetting (s);
    }
    return 0.5f * sum;
}

//==============================================================================
VeskTableParams VeskAudioProcessor::snapshotParams() const
{
    VeskTableParams p;
    // The snapshot holds version numbers in place of the cycle data, so that new data can show up
    // in the generator's comparison although no parameter moved.
    p.drawVersion = tableGenerator.drawnCycleVersion();
    p.literalOn = literalActive.load() ? 1 : 0;
    p.literalVersion = literalVersion.load();

    const int blurTarget = vesktargets::modTargetIndex ("morphblur");
    const bool blurRouted = blurTarget >= 0 && anyRoutingTo (modEngine, blurTarget);
    const float blur = curvedValue ("morphblur", 0.0f);
    // A routing turns both flags on even with the knob at 0, since modulation may raise the blur
    // later. Unrouted, a knob at 0.2 sets only blurOn, and one at 0.4 sets both.
    p.smearOn = blur > 0.3f || blurRouted;
    p.blurOn = blur > 0.0f || blurRouted;

    const int mode = juce::jlimit (0, 2, effectiveEngineMode());

    // The layout sweeps its axis targets itself, so their knobs stay unmodulated.
    const HeldTargets held { tableRequests.modAxis0.load(), tableRequests.modAxis1.load() };
    const bool stacked = tableRequests.modAxisWithPosition.load();

    auto a = readEndpoint (parameterState, {}, curveBank);
    auto b = readEndpoint (parameterState, "_b", curveBank);
    // The slots are numbered before the mode picks engines, so an endpoint copied to both engines
    // keeps its own drawn cycles.
    a.drawSlot = 0;
    a.drawSlot2 = 1;
    b.drawSlot = 2;
    b.drawSlot2 = 3;
    snapEngineTimbre (a, {}, held);
    snapEngineTimbre (b, "_b", held);
    // While LISTEN morphs toward a heard shape class, the tables take it as SHAPE 2.
    for (auto [engine, pending] : { std::pair { &a, &listenOffsets.listenPendingShape[0] }, { &b, &listenOffsets.listenPendingShape[1] } })
        if (const int shape = pending->load (std::memory_order_relaxed); shape >= 0)
            engine->shape2 = shape;
    // Mode 0 puts endpoint A in both engines, mode 2 puts B in both, and mode 1 keeps the pair.
    p.engineA = mode == 2 ? b : a;
    p.engineB = mode == 0 ? a : b;
    // The imported table only plays where a WAVE shape selects it.
    const auto wave = [] (const VeskEngineParams& e) { return e.shape == 6 || e.shape2 == 6; };
    // Tested after the pending shapes and the mode, since both can change which shapes play.
    // Clearing the flag also opens the sweep layouts below, which need literalOn to be 0.
    if (! wave (p.engineA) && ! wave (p.engineB))
        p.literalOn = 0;

    auto snapGlobal = [&] (const char* id, float fallback)
    { return snapModValue (id, curvedValue (id, fallback), 0.0f, 1.0f, held); };
    p.curve = snapGlobal ("curve", p.curve);
    p.detail = snapGlobal ("detail", p.detail);
    p.random = snapGlobal ("random", p.random);
    p.glide = snapGlobal ("glide", p.glide);
    p.seed = (int32_t) curvedValue ("seed", 0.0f);

    // Each of these values is read once and written to both engines, so a concurrent edit cannot
    // make the two differ.
    const float hbAmt = snapGlobal ("hb_amt", p.engineA.hb_amt);
    const float hbWidth = snapGlobal ("hb_width", p.engineA.hb_width);
    const float hbPos[3] = { snapGlobal ("hb_pos1", p.engineA.hb_pos1), snapGlobal ("hb_pos2", p.engineA.hb_pos2),
                             snapGlobal ("hb_pos3", p.engineA.hb_pos3) };
    const float hbGain[3] = { snapGlobal ("hb_gain1", 0.0f), snapGlobal ("hb_gain2", 0.0f), snapGlobal ("hb_gain3", 0.0f) };
    for (auto* e : { &p.engineA, &p.engineB })
    {
        e->hb_amt = hbAmt;
        e->hb_width = hbWidth;
        e->hb_pos1 = hbPos[0];
        e->hb_pos2 = hbPos[1];
        e->hb_pos3 = hbPos[2];
        e->hb_gain1 = hbGain[0];
        e->hb_gain2 = hbGain[1];
        e->hb_gain3 = hbGain[2];
    }

    // Layout 1 sweeps one axis, 2 sweeps it together with position, and 3 sweeps two axes and
    // takes precedence over 2. Target 37, for example, decodes to parameter 2 of engine 1. If the
    // first target is not sweepable, the second is ignored.
    if (p.literalOn == 0 && isSweepableTarget (held[0]))
    {
        const bool grid = isSweepableTarget (held[1]);
        p.layout = grid ? 3 : (stacked ? 2 : 1);
        p.axisParam = (held[0] - 32) / 2;
        p.axisEngine = held[0] % 2;
        p.axisMask = vesktable::axisMaskFor (mode, p.axisEngine);
        p.axisRange = snapModSwing (held[0]);
        // In layout 2 position belongs to the sweep, so a constant 0 keeps knob moves from
        // changing the snapshot.
        p.position = p.layout == 2 ? 0.0f : curvedValue ("position", 0.5f);
        if (grid)
        {
            p.axis2Param = (held[1] - 32) / 2;
            p.axis2Engine = held[1] % 2;
            p.axis2Mask = vesktable::axisMaskFor (mode, p.axis2Engine);
            p.axis2Range = snapModSwing (held[1]);
        }
    }
    return p;
}
