/*
 * Turns the descriptor values published by listenWorker into offsets that land both in the
 * caller's shared array and in routing.total. resolveListenTargets fills the index tables, which
 * applyListenOffsets needs before it runs for a block. That method works out the run state and the
 * fade gate, smooths the descriptors, sends each unlocked one through listenTargetOffset into
 * addListenOffset, then calls listenShapeStep for both engines. Results from the worker arrive
 * through atomics, ordered by the acquire on analysisCount, while the smoothing state stays inside
 * listenOffsets and is republished in separate shown values.
 */
#include "processor/PluginProcessor.h"
#include "processor/params/CurveParam.h"
#include "processor/params/ModTargets.h"

#include <cmath>

// LISTEN's step of the routing stage: pulls the timbre parameters of engine
// A, B or both toward what the listen worker hears, as modulation offsets,
// and morphs the engine's second shape toward the heard shape class.

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
constexpr int numDescriptors = VeskListen::numDescriptors;

// Both ends belong to the range: 32 and 69 count, 31 and 70 do not. The numbers are target
// indices, so a change to the target order has to keep them in step.
bool isShapingTarget (int t) noexcept { return t >= 32 && t <= 69; }

// Rounds instead of truncating, so a choice stored as 2.9999 still reads 3. A null pointer gives
// -1, which can never equal the stable shape, as that is compared only once it is 0 or more.
int roundedChoice (const std::atomic<float>* value) noexcept
{
    return value != nullptr ? (int) std::lround (value->load (relaxed)) : -1;
}
} // namespace

// Looks the targets up by text id, which builds strings and may allocate; the block code then
// works on the stored indices alone. Engine B uses engine A's ids with "_b" added.
void VeskAudioProcessor::resolveListenTargets()
{
    auto& s = listenOffsets;
    for (int i = 0; i < numDescriptors; ++i)
    {
        const juce::String id (VeskListen::descriptorParamId (i));
        s.listenTargetsA[(size_t) i] = vesktargets::modTargetIndex (id);
        s.listenTargetsB[(size_t) i] = vesktargets::modTargetIndex (id + "_b");
    }
    for (int e = 0; e < 2; ++e)
    {
        const juce::String suffix = e == 0 ? "" : "_b";
        s.listenShapeTarget[(size_t) e] = vesktargets::modTargetIndex ("shapeinf" + suffix);
        // These pointers stay owned by parameterState. An unknown id gives null, which
        // roundedChoice accepts.
        s.engineShapes[(size_t) e] = { parameterState.getRawParameterValue ("shape" + suffix),
                                       parameterState.getRawParameterValue ("shape2" + suffix),
                                       s.listenShapeTarget[(size_t) e] };
    }
}

// Returns how far to move the target so that strength 1 lands on the heard value and strength 0
// changes nothing. A target without a usable response curve is moved in its own units; a curved
// one is moved in knob position, because its curve is applied to the knob.
float VeskAudioProcessor::listenTargetOffset (int target, float value, float strength) const noexcept
{
    // As unsigned, -1 becomes a huge number, so one comparison rejects indices on both sides of
    // the range.
    if ((unsigned) target >= (unsigned) numTargets)
        return 0.0f;
    const auto* raw = targetValues[(size_t) target];
    const auto* param = targetCurveParams[(size_t) target];
    if (raw == nullptr)
        return 0.0f;

    const float* curve = param != nullptr && param->curveFlag.load() != 0 ? param->curve.load() : nullptr;
    if (curve != nullptr)
    {
        // Aim at the knob position whose curve output is the heard value,
        // the one nearest the knob's current position.
        const auto& range = targetRanges[(size_t) target];
        // Clamped first, because the conversion expects a value inside the range; a heard value
        // beyond it aims at the nearer end.
        const float current = range.convertTo0to1 (juce::jlimit (range.start, range.end, raw->load (relaxed)));
        const float heard = range.convertTo0to1 (juce::jlimit (range.start, range.end, value));
        const float position = veskcurve::Param::invertCurve (curve, heard, current);
        // With current 0.4, position 0.7 and strength 0.5 the offset is 0.15. A target flagged in
        // targetSkewed takes that as it is; any other has it scaled to its range, so 0 to 200
        // gives 30.
        const float offset = strength * (position - current);
        const bool normalised = targetSkewed[(size_t) target];
        return normalised ? offset : offset * (range.end - range.start);
    }

    const float plain = raw->load (relaxed);
    // The distance is measured from the effective value, not the stored one, while the bank has
    // active curves. With value 0.8, current 0.5 and strength 0.5 the result is 0.15.
    const float current = curveBank.activeCount() > 0 ? curveBank.effSlow (raw, plain) : plain;
    return strength * (value - current);
}

// Feeds both sums with the same amount so that they agree on the move. The index is not tested
// here and must lie within 0 to numTargets - 1.
void VeskAudioProcessor::addListenOffset (int target, float offset, std::array<float, numTargets>& shared,
                                          bool& shapingModulated) noexcept
{
    shared[(size_t) target] += offset;
    routing.total[(size_t) target] += offset;
    // An offset of 0.0001 or less is still added, but does not count as shaping modulation. The
    // flag is only ever raised, so calls for other targets cannot clear it.
    if (std::abs (offset) > 1.0e-4f && isShapingTarget (target))
        shapingModulated = true;
}

// Glides the engine's morph toward 1 while a heard shape is wanted and toward 0 otherwise, then
// pulls the shapeinf target toward that morph.
void VeskAudioProcessor::listenShapeStep (int engine, bool enabled, float coefficient,
                                          std::array<float, numTargets>& shared, bool& shapingModulated) noexcept
{
    auto& s = listenOffsets;
    const auto& params = s.engineShapes[(size_t) engine];
    const int stable = listenWorker.stableShape.load (relaxed);

    int pending = -1;
    float goal = 0.0f;
    if (enabled && listenSettings.on() && ! listenSettings.locked (VeskListen::lockShape) && stable >= 0)
    {
        // A wavetable or drawn second shape, or a first shape that already
        // is the heard class, leaves nothing to morph.
        const int shape2 = roundedChoice (params.shape2);
        if (shape2 != shapeWave && shape2 != shapeDraw && roundedChoice (params.shape) != stable)
        {
            pending = stable;
            goal = 1.0f;
        }
    }
    // Stored on each pass, -1 included, so a lock or a switch-off withdraws the request at once
    // while the morph still glides back from where it stands.
    s.listenPendingShape[(size_t) engine].store (pending, relaxed);
    auto& morph = s.listenShapeMorph[(size_t) engine];
    // With coefficient 0.25 and goal 1 the morph goes 0, 0.25, 0.4375 and so on, without
    // overshoot.
    morph += (goal - morph) * coefficient;
    s.listenShapeMorphShown[(size_t) engine].store (morph, relaxed);

    const int t = params.shapeinfTarget;
    // Tested after the morph is stored, so the glide and its shown value move on even when there
    // is no target to offset.
    if (t < 0 || t >= numTargets || targetValues[(size_t) t] == nullptr)
        return;
    const float plain = targetValues[(size_t) t]->load (relaxed);
    const float current = curveBank.activeCount() > 0 ? curveBank.effSlow (targetValues[(size_t) t], plain) : plain;
    // The offset is a difference, so at full gate and amount the morph replaces the knob's value.
    // With morph 0.6, current 0.2, gate 1 and amount 0.5 it is 0.2. The gate must already hold
    // this block's value.
    const float u = (morph - current) * s.listenGate.load (relaxed) * listenSettings.clampedAmount();
    addListenOffset (t, u, shared, shapingModulated);
}

void VeskAudioProcessor::applyListenOffsets (std::array<float, numTargets>& shared, bool& shapingModulated,
                                             int numSamples) noexcept
{
    auto& s = listenOffsets;
    const bool on = listenSettings.on();
    const double rate = getSampleRate();

    // The count's acquire makes the values of that analysis visible.
    const int analyses = listenWorker.analysisCount.load (std::memory_order_acquire);
    // Remembers the analysis count at the start of a run, so that a result left from before it is
    // not taken for something heard now.
    if (on && ! s.listenRunning)
    {
        s.listenRunning = true;
        s.listenRunStart = analyses;
        s.listenHeard.store (false, relaxed);
    }
    // The first analysis of the run that heard a pitch is taken as it is:
    // there is nothing earlier to glide from.
    bool heard = s.listenHeard.load (relaxed);
    if (on && ! heard && analyses != s.listenRunStart && listenWorker.listenValid.load (relaxed))
    {
        heard = true;
        s.listenHeard.store (true, relaxed);
        for (int i = 0; i < numDescriptors; ++i)
            s.listenSmoothed[(size_t) i] = listenWorker.listenDescriptors[(size_t) i].load (relaxed);
    }

    // The fade: 100 ms either way, no overshoot; in only once something was heard.
    const float step = rate > 0.0 ? (float) (numSamples / (0.1 * rate)) : 1.0f;
    // At 48 kHz a block of 480 samples moves the gate by 480 / 4800 = 0.1, so the fade takes ten
    // blocks. Without a valid rate the step is 1 and the fade is done in one block.
    float gate = s.listenGate.load (relaxed);
    gate = on && heard ? juce::jmin (1.0f, gate + step) : juce::jmax (0.0f, gate - step);
    s.listenGate.store (gate, relaxed);
    // While the gate is still above 0 the rest of the method goes on with the last smoothed
    // values, so the offsets fade instead of jumping. Switching on again during that fade
    // continues the same run.
    if (! on && gate <= 0.0f)
    {
        s.listenStatus.store (VeskListen::statusOff, relaxed);
        sideChain.listenSignalHold = 0;
        s.listenRunning = false;
        s.listenHeard.store (false, relaxed);
        // Nothing of LISTEN stays behind, not even a heard shape in the tables.
        for (auto& pending : s.listenPendingShape)
            pending.store (-1, relaxed);
        return;
    }

    s.listenShownHz.store (sideChain.sidechainPitchHz, relaxed);
    s.listenShownPitchConfidence.store (sideChain.pitchStableConfidence, relaxed);
    s.listenShownPitchValid.store (sideChain.sidechainPitchValid, relaxed);

    const float speed = juce::jmax (listenSettings.speedSec.load (relaxed), 0.001f);
    // A one-pole coefficient derived from the block's duration, so the glide takes the same time
    // at any block size: 480 samples at 48 kHz with speed 0.1 cover about 0.095 of the way. The
    // floor on speed keeps the divisor above zero.
    const float coefficient = rate > 0.0 ? (float) (1.0 - std::exp (-numSamples / (rate * speed))) : 1.0f;
    if (on && listenWorker.listenValid.load (relaxed))
        for (int i = 0; i < numDescriptors; ++i)
        {
            auto& v = s.listenSmoothed[(size_t) i];
            v += coefficient * (listenWorker.listenDescriptors[(size_t) i].load (relaxed) - v);
        }
    for (int i = 0; i < numDescriptors; ++i)
        s.listenShown[(size_t) i].store (s.listenSmoothed[(size_t) i], relaxed);

    const float strength = gate * listenSettings.clampedAmount();
    const bool moveA = listenSettings.movesEngineA(), moveB = listenSettings.movesEngineB();
    for (int i = 0; i < numDescriptors; ++i)
    {
        // A lock drops the offset but not the smoothing above, so an unlocked descriptor comes
        // back at its present value.
        if (listenSettings.locked (i))
            continue;
        const float value = s.listenSmoothed[(size_t) i];
        // Both engines aim at the same smoothed value, but each needs its own offset because their
        // knobs may stand apart.
        if (const int t = s.listenTargetsA[(size_t) i]; moveA && t >= 0)
            addListenOffset (t, listenTargetOffset (t, value, strength), shared, shapingModulated);
        if (const int t = s.listenTargetsB[(size_t) i]; moveB && t >= 0)
            addListenOffset (t, listenTargetOffset (t, value, strength), shared, shapingModulated);
    }

    s.listenShownShape.store (listenWorker.stableShape.load (relaxed), relaxed);
    listenShapeStep (0, moveA, coefficient, shared, shapingModulated);
    listenShapeStep (1, moveB, coefficient, shared, shapingModulated);

    // The tests are ordered: a missing side chain is reported ahead of a silent one, and a run
    // that is fading out already shows as off.
    int status = VeskListen::statusOff;
    if (on)
        status = sideChain.sidechainSamples < 1 ? VeskListen::statusNotSet
                 : sideChain.listenSignalHold < 1 ? VeskListen::statusNoSignal
                                                  : VeskListen::statusOk;
    s.listenStatus.store (status, relaxed);
}
