#include "analysis/resynth/ResynthPlan.h"
#include "processor/PluginProcessor.h"
#include "engine/modulation/CurveText.h"
#include "processor/params/ModTargets.h"

#include <algorithm>
#include <cmath>

// The MOD slots a sample import sets up: LFOs for the periodic movements, an
// envelope for the onset noise burst, the pitch glide and the unison detune
// swell, an MSEG for the brightness contour.

namespace
{
constexpr int slotCount = 12;

/** The normalised "rate" x of a rate of 0.05 * 4000^x Hz. */
float rateKnob (float hz)
{
    const float x = std::log (std::max (std::isfinite (hz) ? hz : 0.05f, 0.05f) / 0.05f) / 8.294049f;
    return juce::jlimit (0.0f, 1.0f, x);
}

float clampFinite (float v, float lo, float hi) { return std::isfinite (v) ? juce::jlimit (lo, hi, v) : lo; }

/** The routing's VALUE curve that plays a swing through its crest curve:
    one power segment over the slot's whole range, bent by `crest`. */
juce::String crestCurveText (float crest)
{
    VeskMsegModel model;
    model.nodes = { { 0.0f, 0.0f }, { 1.0f, 1.0f } };
    model.bends = { juce::jlimit (-1.0f, 1.0f, crest) };
    model.types = { veskcurvetext::exponential };
    return veskcurvetext::nodeText (model);
}
} // namespace

void VeskAudioProcessor::applySampleModSlots (const VeskSampleResynth::Analysis& analysis,
                                              const VeskSampleResynth::Plan& plan, juce::UndoManager* undo)
{
    auto& state = parameterState.state;
    const auto& info = analysis.info;

    // The slots the previous import set up are emptied and switched off first.
    for (int slot : sampleModSlots)
    {
        if (slot < 0 || slot >= slotCount)
            continue;
        clearSlotRoutingTables (slot);
        recountRemapTime();
        tableGenerator.request (true);
        setLfoActive (slot, false, undo);
    }
    sampleModSlots.fill (-1);

    const auto slotParam = [this] (int slot, const char* key, float value) {
        if (std::isfinite (value))
            setPlainParameter ("lfo" + juce::String (slot + 1) + "_" + key, value);
    };
    /** Sets the slot's depth knob to `depth` and returns the routing amount
        1; where the knob's steps cannot hold it within 1 %, the knob goes to
        the step above it and the amount makes up the rest: over the wide
        span of the pitch a step of the knob is about ten cents, as much as a
        shallow vibrato swings. */
    const auto writeDepthOnGrid = [this, &slotParam] (int slot, float depth) {
        const auto* param = parameterState.getParameter ("lfo" + juce::String (slot + 1) + "_depth");
        const float step = param != nullptr ? param->getNormalisableRange().interval : 0.0f;
        const float nearest = step > 0.0f ? std::round (depth / step) * step : depth;
        if (std::abs (nearest - depth) <= 0.01f * depth)
        {
            slotParam (slot, "depth", depth);
            return 1.0f;
        }
        const float knob = std::min (1.0f, std::ceil (depth / step) * step);
        slotParam (slot, "depth", knob);
        return knob > 0.0f ? juce::jlimit (0.0f, 1.0f, depth / knob) : 1.0f;
    };
    const auto firstFreeSlot = [this] {
        for (int s = 0; s < slotCount; ++s)
            if (! modEngine.slots[(size_t) s].active)
                return s;
        return -1;
    };
    /** Steps 1 to 5 of every set-up: a free slot, reset with an undo manager,
        switched on when its targets exist. -1 when nothing is set up. */
    const auto claimSlot = [&] (std::initializer_list<int> targets, bool& noSlot) {
        noSlot = false;
        const int slot = firstFreeSlot();
        if (slot < 0)
        {
            noSlot = true;
            return -1;
        }
        if (undo != nullptr)
            resetModSlotImpl (slot, 0, true);
        // A slot a late vibrato used before must not keep multiplying by its envelope.
        modEngine.slots[(size_t) slot].func = 0;
        modEngine.slots[(size_t) slot].inputBType = 0;
        for (int t : targets)
            if (t < 0)
                return -1;
        setLfoActive (slot, true, undo);
        return slot;
    };
    const auto envelopeSource = [this] (int slot, tarvol::SourceType source) {
        auto& c = modEngine.slots[(size_t) slot];
        c.source = source;
        c.bipolar = false;
        c.domain = c.derivedDomain();
    };

    /** A vibrato that sets in late: the LFO times an envelope whose t^5
        attack reaches half its height at the delay. */
    const auto fadeVibratoIn = [&] (int lfoSlot, float delaySeconds) {
        bool noSlot = false;
        const int slot = claimSlot ({}, noSlot);
        if (slot < 0)
            return;
        envelopeSource (slot, tarvol::SourceType::env);
        slotParam (slot, "atk", clampFinite (delaySeconds / 0.8706f, 0.001f, 30.0f));
        slotParam (slot, "sus", 1.0f);
        modShapes[(size_t) slot].types[0] = 3;
        modShapes[(size_t) slot].bends[0] = 1.0f;
        writeEnvShapesToTree (state, nullptr);
        auto& lfo = modEngine.slots[(size_t) lfoSlot];
        lfo.func = (int) tarvol::FuncType::multiply;
        lfo.inputBType = 1;
        lfo.inputBSlot = slot;
        sampleModSlots[vibratoFadeRole] = slot;
    };

    // Filter 2 played as filter 1's second section moves with filter 1's cutoff.
    const int secondCutoff = vesktargets::modTargetIndex ("f2_cutoff");

    // LFOs for the detected periodic movements. A level swing played through
    // a crest curve peaks or dips for less time than the output gain's 20 ms
    // smoothing lets through (the crest would come late and rounded off, the
    // swing shallower): it moves each voice's own level instead.
    const std::pair<const VeskSampleImport::Info::ModDetect*, const char*> lfos[] = {
        { &info.gainMod, info.gainMod.crest != 0.0f ? "voice_level" : "gain" },
        { &info.pitchMod, "pitch" },
        { &info.cutoffMod, "cutoff" }
    };
    for (int role = 0; role < 3; ++role)
    {
        const auto& [detect, targetId] = lfos[role];
        if (! detect->found)
            continue;
        const int target = vesktargets::modTargetIndex (targetId);
        const bool bothCutoffs = role == brightLfoRole && plan.filterSeries;
        bool noSlot = false;
        const int slot = bothCutoffs ? claimSlot ({ target, secondCutoff }, noSlot) : claimSlot ({ target }, noSlot);
        if (slot < 0)
            continue;
        auto& c = modEngine.slots[(size_t) slot];
        c.source = tarvol::SourceType::lfo;
        c.bipolar = c.naturallyBipolar();
        c.domain = c.derivedDomain();
        c.flip = detect->inverted;
        const float range = targetSpan (target);
        slotParam (slot, "shape", (float) juce::jlimit (0, 3, detect->shape));
        slotParam (slot, "syncon", 0.0f);
        slotParam (slot, "retrig", detect->retrigger ? 1.0f : 0.0f);
        slotParam (slot, "rate", rateKnob (detect->rateHz));
        const float amount = writeDepthOnGrid (slot, range > 1.0e-6f ? clampFinite (detect->depth / (2.0f * range), 0.0f, 1.0f) : 0.0f);
        setRouting (slot, target, amount);
        if (detect->crest != 0.0f)
            assignRemapInternal (slot, target, crestCurveText (detect->crest));
        if (bothCutoffs)
            setRouting (slot, secondCutoff, amount);
        sampleModSlots[(size_t) role] = slot;
        if (role == vibratoRole && detect->delaySeconds > 0.0f)
            fadeVibratoIn (slot, detect->delaySeconds);
    }
    modEngine.writeNodeConfigToState (state, nullptr);

    // The onset noise burst on both engines' AIR.
    if (plan.burst)
    {
        const int airA = vesktargets::modTargetIndex ("air"), airB = vesktargets::modTargetIndex ("air_b");
        bool noSlot = false;
        if (const int slot = claimSlot ({ airA, airB }, noSlot); slot >= 0)
        {
            envelopeSource (slot, tarvol::SourceType::env);
            modEngine.writeNodeConfigToState (state, nullptr);
            slotParam (slot, "atk", 0.002f);
            slotParam (slot, "dec", clampFinite (plan.burstTime, 0.05f, 3.0f));
            slotParam (slot, "sus", 0.0f);
            slotParam (slot, "depth", 1.0f);
            modShapes[(size_t) slot].types[1] = 3;
            modShapes[(size_t) slot].bends[1] = -1.0f;
            writeEnvShapesToTree (state, nullptr);
            const float amount = clampFinite (plan.burstAmount, 0.0f, 1.0f);
            setRouting (slot, airA, amount);
            setRouting (slot, airB, amount);
            sampleModSlots[burstRole] = slot;
        }
    }

    // The pitch glide, over two slots when one cannot reach it.
    if (const int pitch = vesktargets::modTargetIndex ("pitch"); plan.pitchEnv && pitch >= 0)
    {
        const auto depths = VeskSampleResynth::pitchEnvDepths (plan.pitchEnvSemitones, targetSpan (pitch));
        const int roles[] = { pitchEnvRole, pitchEnv2Role };
        for (size_t pass = 0; pass < depths.size(); ++pass)
        {
            bool noSlot = false;
            const int slot = claimSlot ({ pitch }, noSlot);
            if (noSlot)
                break;
            if (slot < 0)
                continue;
            envelopeSource (slot, tarvol::SourceType::env);
            modEngine.writeNodeConfigToState (state, nullptr);
            slotParam (slot, "atk", clampFinite (plan.pitchEnvAttack, 0.001f, 30.0f));
            slotParam (slot, "dec", clampFinite (plan.pitchEnvDecay, 0.001f, 30.0f));
            slotParam (slot, "sus", 0.0f);
            slotParam (slot, "depth", depths[pass]);
            auto& shape = modShapes[(size_t) slot];
            shape.types[1] = plan.pitchEnvDecayShape;
            shape.bends[1] = clampFinite (plan.pitchEnvDecayBend, -1.0f, 1.0f);
            if (plan.pitchEnvAttack > 0.0015f)
            {
                shape.types[0] = plan.pitchEnvAttackShape;
                shape.bends[0] = clampFinite (plan.pitchEnvAttackBend, -1.0f, 1.0f);
            }
            writeEnvShapesToTree (state, nullptr);
            setRouting (slot, pitch, plan.pitchEnvSemitones < 0.0f ? -1.0f : 1.0f);
            sampleModSlots[(size_t) roles[pass]] = slot;
        }
    }

    // The unison detune swell that lines the stack's copies up where the
    // source's do: per voice, from each note's start. The phases written
    // with it line the copies up only after the swell's drift; a stack left
    // without its swell (every slot in use) starts its copies at random.
    if (plan.unisonSweep)
    {
        const int detune = vesktargets::modTargetIndex ("unidetune");
        bool noSlot = false;
        const int slot = detune >= 0 ? claimSlot ({ detune }, noSlot) : -1;
        if (slot < 0)
            setPlainParameter ("uniphase", 1.0f);
        else
        {
            envelopeSource (slot, tarvol::SourceType::env);
            modEngine.writeNodeConfigToState (state, nullptr);
            slotParam (slot, "atk", 0.001f);
            slotParam (slot, "dec", clampFinite (plan.unisonSweepSeconds, 0.001f, 30.0f));
            slotParam (slot, "sus", 0.0f);
            const float span = targetSpan (detune);
            slotParam (slot, "depth", span > 1.0e-6f ? clampFinite (plan.unisonSweepCents / (2.0f * span), 0.0f, 1.0f) : 0.0f);
            // HOLD: the swell stays at full width, then ends at once.
            modShapes[(size_t) slot].clear();
            modShapes[(size_t) slot].types[1] = 2;
            writeEnvShapesToTree (state, nullptr);
            setRouting (slot, detune, 1.0f);
            sampleModSlots[unisonSweepRole] = slot;
        }
    }

    // The fall of the amp's sustain, per voice from each note's start, under
    // the fast decay onto it. Without a free slot the amp plays its one
    // decay: a fast decay onto no sustain would die away.
    if (plan.sustainFall)
    {
        const int sustain = vesktargets::modTargetIndex ("asustain");
        const float span = sustain >= 0 ? targetSpan (sustain) : 0.0f;
        bool noSlot = false;
        const int slot = span > 1.0e-6f ? claimSlot ({ sustain }, noSlot) : -1;
        if (slot >= 0)
        {
            envelopeSource (slot, tarvol::SourceType::env);
            modEngine.writeNodeConfigToState (state, nullptr);
            slotParam (slot, "atk", 0.001f);
            slotParam (slot, "hold", clampFinite (plan.sustainFallHold, 0.0f, 30.0f));
            slotParam (slot, "dec", clampFinite (plan.sustainFallSeconds, 0.001f, 30.0f));
            slotParam (slot, "sus", 0.0f);
            slotParam (slot, "depth", clampFinite (plan.sustainFallFrom / (2.0f * span), 0.0f, 1.0f));
            modShapes[(size_t) slot].clear();
            modShapes[(size_t) slot].types[1] = plan.sustainFallKind;
            modShapes[(size_t) slot].bends[1] = clampFinite (plan.sustainFallBend, -1.0f, 1.0f);
            writeEnvShapesToTree (state, nullptr);
            setRouting (slot, sustain, 1.0f);
            sampleModSlots[sustainFallRole] = slot;
        }
        else
        {
            setPlainParameter ("adecay", info.ampDecay);
            setPlainParameter ("asustain", info.ampSustain);
            ampShape.types[1] = info.ampCurveKind[1];
            ampShape.bends[1] = clampFinite (info.ampCurveBend[1], -1.0f, 1.0f);
            writeEnvShapesToTree (state, undo);
        }
    }

    // The brightness contour as a per-voice MSEG on the cutoff.
    if (plan.brightMsegOn)
    {
        const int cutoff = vesktargets::modTargetIndex ("cutoff");
        bool noSlot = false;
        if (const int slot = plan.filterSeries ? claimSlot ({ cutoff, secondCutoff }, noSlot) : claimSlot ({ cutoff }, noSlot);
            slot >= 0)
        {
            auto& c = modEngine.slots[(size_t) slot];
            c.source = tarvol::SourceType::mseg;
            c.msegPerVoice = true;
            c.bipolar = false;
            c.envMode = 1;
            c.domain = c.derivedDomain();
            modEngine.writeNodeConfigToState (state, nullptr);
            setMsegModel (slot, plan.brightMseg);
            writeMsegsToTree (state, nullptr);
            slotParam (slot, "rate", rateKnob (1.0f / std::max (plan.brightMsegSeconds, 0.05f)));
            slotParam (slot, "depth", clampFinite (plan.brightMsegDepth, 0.0f, 1.0f));
            setRouting (slot, cutoff, 1.0f);
            if (plan.filterSeries)
                setRouting (slot, secondCutoff, 1.0f);
            sampleModSlots[brightMsegRole] = slot;
        }
    }

    writeRoutingsToTree (state, undo);
    writeRemapsToTree (state, undo);
}
