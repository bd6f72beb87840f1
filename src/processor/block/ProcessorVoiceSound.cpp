/*
 * Parameter reads, with the routing stage's modulation added, become targets for the smoothers in
 * `soundValues`, along with flags that tell whether AIR, MESH, BODY and pan have work to do. The
 * flags are worked out after the ramps are set, so a stage stays on until its own fade has ended.
 * After a segment's voices are rendered, `runPolyEffects` collects those that sounded or still
 * have a tail, runs their effects together and adds the results to the output. It then renews or
 * shortens each tail, which decides whether the voice takes part in the next segment.
 */
#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

// The block's AIR, MESH and BODY values, the filter section's latency, and
// the per-voice effects pass that runs after the voices of a segment.

namespace
{
using veskblock::LinearSmoother;
using veskblock::VoiceSoundBlock;

void setRamp (LinearSmoother& s, float value, bool snap) noexcept
{
    if (snap)
        s.jumpTo (value);
    else
        s.setTarget (value);
}

void snapToTarget (LinearSmoother& s) noexcept { s.jumpTo (s.target); }
} // namespace

void VeskAudioProcessor::readVoiceSoundValues (bool reload) noexcept
{
    const auto& p = paramCache.paramPtrs;
    const auto& shared = routing.shared;
    const auto& flags = routing.voiceModFlags;
    auto& sv = soundValues;
    // The limit is applied after the modulation, so a deep routing cannot push a value outside its
    // range. `t` must be the routing index that belongs to parameter `v`.
    const auto read = [&] (int t, veskparams::ValuePtr v, float lo, float hi)
    { return juce::jlimit (lo, hi, blockModulatedRead (t, v, shared[(size_t) t], false)); };

    // Engine mode A or B alone: both lanes hold that engine's value.
    const int mode = juce::jlimit (0, 2, effectiveEngineMode());
    // Mode 0 gives { a, a }, mode 2 gives { b, b } and mode 1 gives { a, b }.
    const auto lanes = [mode] (float a, float b) { return std::array<float, 2> { mode == 2 ? b : a, mode == 0 ? a : b }; };

    const auto air = lanes (read (28, p.air, 0.0f, 1.0f), read (29, p.air_b, 0.0f, 1.0f));
    const auto colour = lanes (read (30, p.aircolor, 0.0f, 1.0f), read (31, p.aircolor_b, 0.0f, 1.0f));
    const auto mesh = lanes (read (478, p.mesh, 0.0f, 1.0f), read (479, p.mesh_b, 0.0f, 1.0f));
    // Pan skips `read` because targets 473 and 474 get their totals from the fast and per-voice
    // rows; only the knob value is ramped here.
    const auto pan = lanes (juce::jlimit (0.0f, 1.0f, rawIfCurved (473, p.pan)), juce::jlimit (0.0f, 1.0f, rawIfCurved (474, p.pan_b)));
    for (size_t k = 0; k < 2; ++k)
    {
        setRamp (sv.air[k], air[k], reload);
        setRamp (sv.airColour[k], colour[k], reload);
        setRamp (sv.mesh[k], mesh[k], reload);
        setRamp (sv.pan[k], pan[k], reload);
    }
    sv.engineMode = mode;

    // Centred knobs at rest with nothing moving them leave the voices' unison pan alone.
    bool panModulated = false;
    // Rows 6 and 7 of `kFastTargets` are targets 473 and 474, hence `row - 6` as the lane index
    // below.
    for (const size_t row : { (size_t) 6, (size_t) 7 })
    {
        const int t = veskblock::kFastTargets[row];
        for (int k = 0; k < veskblock::routingSlots; ++k)
            panModulated = panModulated || routing.fastCoeff[row][(size_t) k] != 0.0f;
        panModulated = panModulated || routing.xy[(size_t) t] != 0.0f || sv.panModulation[row - 6] != 0.0f;
    }
    // The exact comparison with 0.5 is paired with the ramp checks: a knob just returned to the
    // centre keeps pan on until its ramp arrives there.
    sv.panOn = pan[0] != 0.5f || pan[1] != 0.5f || VoiceSoundBlock::moving (sv.pan[0]) || VoiceSoundBlock::moving (sv.pan[1])
            || panModulated || flags[veskblock::groupPan];

    sv.airOn = air[0] > 1.0e-4f || air[1] > 1.0e-4f || flags[veskblock::groupAir] || VoiceSoundBlock::moving (sv.air[0])
            || VoiceSoundBlock::moving (sv.air[1]);
    // With AIR off, a colour ramp may still be under way. Ending it here makes AIR start from the
    // current colour next time instead of gliding from an old one.
    if (! sv.airOn)
        for (size_t k = 0; k < 2; ++k)
        {
            snapToTarget (sv.air[k]);
            snapToTarget (sv.airColour[k]);
        }
    // MESH depends on AIR: with AIR off it is off too, whatever its own knob or modulation says.
    sv.meshOn = sv.airOn
             && (mesh[0] > 1.0e-4f || mesh[1] > 1.0e-4f || flags[veskblock::groupMesh]
                 || VoiceSoundBlock::moving (sv.mesh[0]) || VoiceSoundBlock::moving (sv.mesh[1]));
    if (! sv.meshOn)
        for (auto& m : sv.mesh)
            snapToTarget (m);

    const float bodyMix = read (15, p.body_mix, 0.0f, 1.0f);
    setRamp (sv.bodyMix, bodyMix, reload);
    setRamp (sv.bodyQ, read (16, p.body_q, 1.0f, 20.0f), reload);
    const veskparams::ValuePtr frequency[] = { p.body_f1, p.body_f2, p.body_f3 };
    const veskparams::ValuePtr gain[] = { p.body_g1, p.body_g2, p.body_g3 };
    // Frequency and gain targets alternate: band 0 uses 17 and 18, band 1 uses 19 and 20, band 2
    // uses 21 and 22.
    for (int i = 0; i < 3; ++i)
    {
        setRamp (sv.bodyFrequency[(size_t) i], read (17 + 2 * i, frequency[i], 80.0f, 8000.0f), reload);
        setRamp (sv.bodyGain[(size_t) i], read (18 + 2 * i, gain[i], 0.0f, 1.0f), reload);
    }
    sv.bodyOn = bodyMix > 1.0e-4f || VoiceSoundBlock::moving (sv.bodyMix);

    auto& harmonic = sv.harmonic;
    harmonic.amount = read (471, p.play_harm_amount, 0.0f, 1.0f);
    const float width = blockModulatedRead (472, p.play_harm_width, shared[472], false);
    // Width 0..1 maps to a q of 2..40, so 0.5 gives 21. These harmonic values change once per
    // block, without a ramp.
    harmonic.q = 2.0f + 38.0f * juce::jlimit (0.0f, 1.0f, width);
    harmonic.harmonic = (int) playEngine.stepOutputs.harmonic;
    harmonic.on = harmonic.amount > 1.0e-4f;
}

int VeskAudioProcessor::filterSectionLatency() const noexcept
{
    const auto& f = filterSwitch;
    if (! f.sectionActive)
        return 0;
    const int first = f.filter1WasActive ? veskvoice::filterLatencySamples (f.applied[0]) : 0;
    if (! f.filter2WasActive)
        return first;
    const int second = veskvoice::filterLatencySamples (f.applied[4]);
    // When `applied[8]` is 1 the longer latency counts, otherwise the two add up: 8 and 5 samples
    // give 8 or 13.
    return f.applied[8] == 1 ? std::max (first, second) : first + second;
}

void VeskAudioProcessor::runPolyEffects (juce::AudioBuffer<float>& buffer, int start, int length) noexcept
{
    const auto& settings = fxBlock.settings;
    veskvoice::PolyEffectsRun run;
    run.params = &settings;
    run.poly = { settings.saturate.poly, settings.grind.poly, settings.chorus.poly, settings.delay.poly };
    // Faded out by the rack-wide bypass: the copies are reset and skipped.
    const bool rackOff = fxBlock.rackOff && rackStage.level <= 0.0f;
    // The fade curves cover the block while this call covers a segment, so reading starts at the
    // segment's offset. With 512 values, a start of 128 leaves 384; a start of 600 is held at 511
    // and leaves the last one.
    const int fadeFrom = juce::jmin (start, fxRack.polyFadeLength - 1);
    run.fadeLength = fxRack.polyFadeLength - fadeFrom;
    for (size_t m = 0; m < (size_t) veskfx::numPolyModules; ++m)
    {
        run.switchedOff[m] = rackOff || fxRack.polyOut[m];
        run.gateClosed[m] = fxRack.gateClosed[m];
        run.fade[m] = fxRack.polyFade[m] != nullptr ? fxRack.polyFade[m] + fadeFrom : nullptr;
    }
    // Modules 0..3 are picked out in rack order and the others skipped: 6, 2, 0, 5, 3, 1 becomes
    // 2, 0, 3, 1.
    for (int m : fxRack.order)
        if (m >= 0 && m < 4 && run.count < 4)
            run.order[(size_t) run.count++] = m;
    run.bpm = hostTempo;

    const double rate = voiceEngine.sampleRate;
    const int tailSamples = (int) ((settings.delay.poly ? 2.0 : 0.3) * rate);
    // The pause between two echoes can last as long as the delay time, so the silence test gets
    // the longest delay to tell a pause from the end.
    const int echoGap = settings.delay.poly ? (int) (veskvoice::PolyEffects::maxDelaySeconds * rate) : 0;
    float* outL = buffer.getWritePointer (0);
    float* outR = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;
    const int count = voicePool->size();
    auto& pool = *voicePool;
    // Asked once before the effects run and again when mixing, so `rendered` and `polyTail` must
    // keep their values in between, or the two loops would pick different voices.
    const auto takesPart = [this] (int k)
    {
        auto& v = voiceAt (k);
        const auto* fx = v.sound.poly.get();
        return fx != nullptr && (fx->rendered || v.polyTail != 0);
    };
    int running = 0;
    for (int k = 0; k < count; ++k)
        if (takesPart (k))
        {
            // Voices taking part are packed without gaps; effects and pitch of one voice share an
            // index.
            pool.polyEffects[(size_t) running] = voiceAt (k).sound.poly.get();
            pool.polyNoteHz[(size_t) running++] = (float) voiceAt (k).freqCurrent;
        }
    veskvoice::PolyEffects::processVoices (pool.polyEffects.data(), pool.polyNoteHz.data(), running, run, length,
                                           pool.laneShapers ? pool.saturateLanes.get() : nullptr);

    for (int k = 0; k < count; ++k)
    {
        if (! takesPart (k))
            continue;
        auto& v = voiceAt (k);
        auto* fx = v.sound.poly.get();
        const float* l = fx->buffer[0].data();
        const float* r = fx->buffer[1].data();
        for (int i = 0; i < length; ++i)
        {
            if (outR != nullptr)
            {
                outL[start + i] += l[i];
                outR[start + i] += r[i];
            }
            else
            {
                // One output channel gets the average of both sides: 0.4 and 0.2 add 0.3.
                outL[start + i] += 0.5f * (l[i] + r[i]);
            }
        }

        // Echoes keep the voice: its tail is measured from the last sample it rendered.
        if (fx->rendered)
        {
            // An active voice needs no tail, since rendering alone keeps it in the pass. The
            // countdown is set when the voice ended within this segment: at 48 kHz, 96000 samples
            // with a per-voice delay, else 14400.
            v.polyTail = v.isActive() ? 0 : tailSamples;
            fx->quietSamples = 0;
        }
        else
        {
            // The tail stops at zero, so 300 samples left after a segment of 512 give 0, and
            // silence found early ends it at once.
            v.polyTail = std::max (v.polyTail - length, 0);
            if (fx->fallenSilent (length, echoGap))
                v.polyTail = 0;
        }
    }
}
