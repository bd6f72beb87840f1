/*
 * Builds the effect settings of a block in three layers and then runs the rack with them. In
 * fxBlock, read holds the parameters, knobbed adds the knob modulation, and settings is a fresh
 * copy each block that later steps complete with sync exponents and the delay's key ratio.
 * resolveEffectTargets must run first, since it fills the target indices and pointers the other
 * steps use. runEffectsStage takes the settings and the rack switch that prepareEffectParameters
 * left.
 */
#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"
#include "processor/params/CurveParam.h"
#include "processor/params/ModTargets.h"

#include <bit>
#include <cmath>
#include <cstdint>

// The effects rack's part of the block: its settings (parameters with their
// modulation, the modulated on switches, SYNC MULT and DELAY KEY) before the
// voices, and the rack itself after them.

namespace
{
/** Every modulatable effect knob: the record and field it fills, its id
    (also its modulation target) and its range after modulation. Expanded
    into code, so each knob's field is reached directly. */
#define VESK_EFFECT_KNOBS(X)                                                                             \
    X (saturate, drive, "fxSat_drive", 0, 1) X (saturate, bias, "fxSat_bias", -1, 1)                     \
    X (saturate, tone, "fxSat_tone", 0, 1) X (saturate, feedback, "fxSat_feedback", 0, 0.9f)             \
    X (saturate, output, "fxSat_output", -24, 24) X (saturate, mix, "fxSat_mix", 0, 1)                   \
    X (grind, grind, "fxGrind_grind", 0, 1) X (grind, symmetry, "fxGrind_symmetry", -1, 1)               \
    X (grind, ratio, "fxGrind_ratio", 0.25f, 8) X (grind, index, "fxGrind_index", 0, 1)                  \
    X (grind, feedback, "fxGrind_feedback", 0, 1) X (grind, tone, "fxGrind_tone", 0, 1)                  \
    X (grind, output, "fxGrind_output", -24, 24) X (grind, mix, "fxGrind_mix", 0, 1)                     \
    X (grind, folds, "fxGrind_folds", 0, 1) X (grind, bits, "fxGrind_bits", 1, 24)                       \
    X (grind, downsample, "fxGrind_downsample", 1, 40) X (smear, smear, "fxSmear_smear", 0, 1)           \
    X (smear, density, "fxSmear_density", 2, 150) X (smear, feedback, "fxSmear_feedback", 0, 1)          \
    X (smear, tone, "fxSmear_tone", 0, 1) X (smear, output, "fxSmear_output", -24, 24)                   \
    X (smear, mix, "fxSmear_mix", 0, 1) X (delay, time, "fxDelay_time", 0.001f, 5)                       \
    X (delay, spread, "fxDelay_spread", -1, 1) X (delay, taper, "fxDelay_taper", -1, 1)                  \
    X (delay, feedback, "fxDelay_feedback", 0, 1) X (delay, tone, "fxDelay_tone", 0, 1)                  \
    X (delay, width, "fxDelay_width", 0, 1) X (delay, mix, "fxDelay_mix", 0, 1)                          \
    X (delay, character, "fxDelay_character", 0, 1) X (reverb, size, "fxReverb_size", 0, 1)              \
    X (reverb, predelay, "fxReverb_predelay", 0, 200) X (reverb, damp, "fxReverb_damp", 0, 1)            \
    X (reverb, lowcut, "fxReverb_lowcut", 20, 2000) X (reverb, highcut, "fxReverb_highcut", 1000, 20000) \
    X (reverb, width, "fxReverb_width", 0, 1) X (reverb, mix, "fxReverb_mix", 0, 1)                      \
    X (reverb, shimmer, "fxReverb_shimmer", 0, 1) X (chorus, rate, "fxChorus_rate", 0.02f, 20)           \
    X (chorus, depth, "fxChorus_depth", 0, 1) X (chorus, center, "fxChorus_center", 0, 1)                \
    X (chorus, feedback, "fxChorus_feedback", 0, 1) X (chorus, spread, "fxChorus_spread", 0, 1)          \
    X (chorus, mix, "fxChorus_mix", 0, 1) X (grind, srate, "fxGrind_srate", 200, 20000)                  \
    X (rez, mix, "fxRez_mix", 0, 1) X (rez, root, "fxRez_root", 12, 108)                                 \
    X (rez, decay, "fxRez_decay", 0.05f, 20.5f) X (rez, stretch, "fxRez_stretch", -1, 1)                 \
    X (rez, shift, "fxRez_shift", -24, 24) X (rez, width, "fxRez_width", 0, 1)                           \
    X (rez, tilt, "fxRez_tilt", -12, 12) X (rez, oddeven, "fxRez_oddeven", -1, 1)                        \
    X (rez, bloom, "fxRez_bloom", -1, 1) X (rez, drift, "fxRez_drift", 0, 1)                             \
    X (rez, driftrate, "fxRez_driftrate", 0.05f, 5) X (rez, spread, "fxRez_spread", 0, 1)                \
    X (rez, strum, "fxRez_strum", 0, 0.5f) X (rez, detune, "fxRez_detune", 0, 50)                        \
    X (rez, gate, "fxRez_gate", -80, 0) X (rez, gaterel, "fxRez_gaterel", 0.005f, 2)                     \
    X (rez, duck, "fxRez_duck", 0, 1) X (rez, duckrel, "fxRez_duckrel", 0.02f, 4)                        \
    X (rez, input, "fxRez_input", -24, 24) X (rez, output, "fxRez_output", -24, 24)                      \
    X (rez, scsens, "fxRez_scsens", 0, 1) X (rez, scglide, "fxRez_scglide", 0, 0.5f)                     \
    X (rez, sccut, "fxRez_sccut", 0, 1)

#define VESK_KNOB_ID(rec, fld, id, lo, hi) id,
// A knob's position in the list is its index k in knobTargets, knobValues, knobParams and
// knobSums. modulateEffectKnobs expands the same list, so both count alike and a sum reaches the
// right field.
constexpr const char* effectKnobIds[] = { VESK_EFFECT_KNOBS (VESK_KNOB_ID) };
#undef VESK_KNOB_ID

// The order is chorus, delay, smear, the same as in the syncs and exponents arrays of
// runSyncMultStep, which share its index.
constexpr const char* syncMultTargetIds[] = { "fxChorus_syncmult", "fxDelay_syncmult", "fxSmear_syncmult" };
} // namespace

void VeskAudioProcessor::resolveEffectTargets()
{
    static_assert (std::size (effectKnobIds) == EffectBlockState::numKnobs);
    fxBlock.source.attach (parameterState);
    for (size_t k = 0; k < std::size (effectKnobIds); ++k)
    {
        // The steps below treat a negative index as no target and then leave the setting
        // unmodulated.
        fxBlock.knobTargets[k] = vesktargets::modTargetIndex (effectKnobIds[k]);
        fxBlock.knobValues[k] = parameterState.getRawParameterValue (effectKnobIds[k]);
        fxBlock.knobParams[k] = dynamic_cast<veskcurve::Param*> (parameterState.getParameter (effectKnobIds[k]));
    }
    for (size_t m = 0; m < fxBlock.onTargets.size(); ++m)
        fxBlock.onTargets[m] = vesktargets::fxOnTarget ((int) m);
    for (size_t i = 0; i < std::size (syncMultTargetIds); ++i)
        fxBlock.syncMultTargets[i] = vesktargets::modTargetIndex (syncMultTargetIds[i]);

    // Nothing gathered with an earlier setup is kept: every module counts as on, and the delay
    // ratio stays at 1 until a held voice gives one.
    fxBlock.settingsWatch.forget();
    fxBlock.moduleOn.fill (true);
    fxBlock.delayKeyRatio = 1.0f;
    for (auto& s : fxBlock.syncMult)
        s.reset();
}

void VeskAudioProcessor::prepareEffectParameters (int numSamples) noexcept
{
    // The knobs' settings are worked out again only when a parameter or a
    // curve moved, or a knob's modulation did.
    const bool settingMoved = fxBlock.settingsWatch.moved();
    if (settingMoved)
        fxBlock.read = veskfx::readFxRackParams (fxBlock.source, &curveBank);
    // effectKnobSumsMoved stands first because it also stores the new sums: behind settingMoved it
    // would be skipped by the short circuit, and modulateEffectKnobs would work with the sums of
    // an earlier block.
    if (effectKnobSumsMoved() || settingMoved)
    {
        // Starting over from read keeps offsets from piling up: modulating knobbed in place would
        // add this block's offset to a value that already holds the last one.
        fxBlock.knobbed = fxBlock.read;
        modulateEffectKnobs();
    }
    // Copied even when nothing moved, because the steps below write into settings and their values
    // must not reach the next block through knobbed.
    fxBlock.settings = fxBlock.knobbed;
    runSyncMultStep (numSamples);
    // The voices' own effect copies and the rack take the same switches this block.
    fxRack.unpackPublished();
    // Read once and kept, so the poly fades here and the rack in runEffectsStage use the same
    // state even if the switch moves in between.
    fxBlock.rackOff = mirrors.fxMasterBypass.load (std::memory_order_relaxed);
    runEffectGates (numSamples);
    fxRack.advancePolyFades (fxBlock.settings, numSamples, rackStage.level, fxBlock.rackOff);
    runDelayKeyStep();
    preparePostParameters();

    // The RERE8R's notes are resolved only while it and the rack run.
    const bool rezOn = (fxRack.bypassMask.load (std::memory_order_relaxed) & (1u << veskfx::rere8r)) == 0
                    && ! mirrors.fxMasterBypass.load (std::memory_order_relaxed);
    if (rezOn)
        resolveRezParams (fxBlock.settings.rez, numSamples);
}

// Compares each knob's modulation sum with the one last seen and stores the new one. The loop does
// not stop at the first difference, as the later knobs need their sums refreshed too.
bool VeskAudioProcessor::effectKnobSumsMoved() noexcept
{
    bool moved = false;
    for (size_t k = 0; k < fxBlock.knobSums.size(); ++k)
    {
        const int t = fxBlock.knobTargets[k];
        const float sum = t >= 0 ? targetModSum[(size_t) t].load (std::memory_order_relaxed) : 0.0f;
        // Bitwise: the same bits give the same settings, a sum that is no number too.
        moved = moved || std::bit_cast<std::uint32_t> (sum) != std::bit_cast<std::uint32_t> (fxBlock.knobSums[k]);
        fxBlock.knobSums[k] = sum;
    }
    return moved;
}

void VeskAudioProcessor::modulateEffectKnobs() noexcept
{
    auto& s = fxBlock.knobbed;
    // The sums already hold the X/Y pads' share.
    const auto modulate = [this] (size_t k, float& field, float lo, float hi)
    {
        const int t = fxBlock.knobTargets[k];
        // The clamp keeps a strong offset inside the listed range: a delay time pushed to 7 is
        // held at 5, one pushed to -1 at 0.001.
        if (t >= 0)
            field = juce::jlimit (lo, hi, offsetSetting (t, field, fxBlock.knobValues[k], fxBlock.knobParams[k],
                                                         fxBlock.knobSums[k]));
    };
    size_t k = 0;
#define VESK_KNOB_MODULATE(rec, fld, id, lo, hi) modulate (k++, s.rec.fld, (float) (lo), (float) (hi));
    VESK_EFFECT_KNOBS (VESK_KNOB_MODULATE)
#undef VESK_KNOB_MODULATE
}

// Does for one setting what modulateEffectKnobs does for the list, but reads the live sum and adds
// no clamp of its own.
float VeskAudioProcessor::modulatedSetting (int t, float curved, const std::atomic<float>* raw,
                                            const veskcurve::Param* param) const noexcept
{
    if (t < 0)
        return curved;
    // The sums already hold the X/Y pads' share.
    return offsetSetting (t, curved, raw, param, targetModSum[(size_t) t].load (std::memory_order_relaxed));
}

// Each effect has its own SyncMult memory, and the exponent it returns replaces the one in
// settings. All three get the same block timing.
void VeskAudioProcessor::runSyncMultStep (int numSamples) noexcept
{
    auto& s = fxBlock.settings;
    const veskblock::SyncMult::Block block { veskblock::blockQuarterNotes (numSamples, getSampleRate(), blockTempoBpm),
                                             modTransport.positionUsed, timeSigNumerator, timeSigDenominator };
    const veskblock::SyncMult::Sync syncs[3] = { { s.chorus.syncon, s.chorus.syncnum, s.chorus.syncden },
                                                 { s.delay.syncon, s.delay.syncnum, s.delay.syncden },
                                                 { s.smear.syncon, s.smear.syncnum, s.smear.syncden } };
    int* exponents[3] = { &s.chorus.syncmult, &s.delay.syncmult, &s.smear.syncmult };

    for (size_t i = 0; i < 3; ++i)
    {
        const int t = fxBlock.syncMultTargets[i];
        const bool routed = t >= 0 && anyActiveRoutingTo (t);
        const float sum = t >= 0 ? targetModSum[(size_t) t].load (std::memory_order_relaxed) : 0.0f;
        int set = fxSyncMultSettings.set[i].load (std::memory_order_relaxed);
        // A stored value outside 0..2 counts as 0.
        if (set < 0 || set > 2)
            set = 0;
        const int switchAt = fxSyncMultSettings.switchAt[i].load (std::memory_order_relaxed);
        *exponents[i] = fxBlock.syncMult[i].advance (routed, sum, set, switchAt, syncs[i], block);
    }
}

void VeskAudioProcessor::runEffectGates (int numSamples) noexcept
{
    // A routed on switch turns on above 0.55 and off below 0.45; unrouted it stays on.
    for (size_t m = 0; m < (size_t) veskfx::numModules; ++m)
    {
        const int t = fxBlock.onTargets[m];
        if (t < 0 || ! anyActiveRoutingTo (t))
        {
            // Set rather than left alone, so removing a routing while the module is off brings it
            // back on.
            fxBlock.moduleOn[m] = true;
            continue;
        }
        const float sum = targetModSum[(size_t) t].load (std::memory_order_relaxed);
        // Between the limits the last state stays: a sum going 0.6, 0.5, 0.4, 0.5 gives on, on,
        // off, off, so a value hovering near the middle does not make the switch chatter.
        if (sum > 0.55f)
            fxBlock.moduleOn[m] = true;
        else if (sum < 0.45f)
            fxBlock.moduleOn[m] = false;
    }
    fxRack.updateGates (fxBlock.moduleOn, numSamples, getSampleRate());
}

// Finds the live voice with the highest startStamp, leaving out listen voices and those in the
// release stage; null when none is left. On equal stamps the lower index wins.
const VeskAudioProcessor::Voice* VeskAudioProcessor::newestHeldVoice() noexcept
{
    constexpr int releaseStage = 5;
    const Voice* newest = nullptr;
    for (int i = 0; i < voicePool->inUse(); ++i)
    {
        const auto& v = voiceAt (i);
        if (v.isLive() && ! v.listenVoice && v.ampEnv.stage != releaseStage
            && (newest == nullptr || v.startStamp > newest->startStamp))
            newest = &v;
    }
    return newest;
}

// Scales the delay by the period of the newest held note. With key off, or in poly mode, keyRatio
// stays as it was read.
void VeskAudioProcessor::runDelayKeyStep() noexcept
{
    auto& d = fxBlock.settings.delay;
    if (! d.key || d.poly)
        return;
    if (const auto* v = newestHeldVoice())
    {
        const double f = v->freqCurrent;
        // The ratio is 1 at 261.63 Hz and halves per octave up: 523.26 Hz gives 0.5. Frequencies
        // between 1 and 20 Hz count as 20, giving about 13.08; above 5232.6 Hz the ratio stays at
        // 0.05.
        if (std::isfinite (f) && f > 1.0)
            fxBlock.delayKeyRatio = (float) juce::jlimit (0.05, 20.0, 261.63 / juce::jmax (f, 20.0));
    }
    // With no held voice the last ratio is kept, so the delay does not jump when the keys are
    // released.
    d.keyRatio = fxBlock.delayKeyRatio;
}

void VeskAudioProcessor::runEffectsStage (juce::AudioBuffer<float>& buffer) noexcept
{
    // The voices' sum must be finite before any effect memory sees it.
    if (veskblock::silenceIfNonFinite (buffer))
    {
        // The buffer is already cleared here and the stage goes on, so the post groups and the
        // rack still run on silence.
        doPanic();
        nonFiniteEvents.fetch_add (1, std::memory_order_relaxed);
    }

    // Without a held voice the last note's frequency stays, and the rack goes on with it.
    if (const auto* v = newestHeldVoice(); v != nullptr && std::isfinite (v->freqCurrent) && v->freqCurrent > 0.0)
        fxBlock.newestNoteHz = (float) v->freqCurrent;

    const int n = buffer.getNumSamples();
    const int outputs = juce::jmin (buffer.getNumChannels(), getTotalNumOutputChannels());
    if (n <= 0 || outputs < 1)
        return;
    // The post chain is split around the rack: this group runs ahead of it, the one below after
    // it.
    runPostGroup (true, buffer, outputs, true);

    veskblock::RackStage::Block rackBlock;
    rackBlock.rackOff = fxBlock.rackOff;
    rackBlock.mix = juce::jlimit (0.0f, 1.0f, readCurved (paramCache.paramPtrs.fxmix));
    rackBlock.snap = stateReplacedThisBlock;
    rackBlock.sampleRate = getSampleRate();
    rackBlock.bpm = blockTempoBpm;
    rackBlock.noteHz = fxBlock.newestNoteHz;
    rackStage.process (fxRack, buffer, outputs, fxBlock.settings, rackBlock);

    runPostGroup (false, buffer, outputs, false);
}
