/*
 * Turns the parameters plus the offsets in playStep.latch into one VeskPlay::Params, renders the
 * player into the MIDI buffer, then copies the engine's note logs into patternNotes. The latch has
 * to be filled before runPlayStep, because readPlayParams takes both its offsets and its mute flag
 * from there. The step-length index in playStep carries over between blocks, so that setting also
 * depends on earlier calls. playLaneValue and generatedNoteLanes read what the last render left in
 * playEngine.
 */
#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"

#include <algorithm>
#include <cmath>

// The PLAY step of the block: the PLAY settings of the block with the
// modulation the previous block left for them, the side chain's held note,
// and the pattern player's render, whose notes join the block's MIDI and
// whose generated notes the voices recognise by the player's note logs.

namespace veskblock
{
// Names are resolved to indices once, here, so the per-block read hands blockModulatedRead a ready
// index.
PlayTargets::PlayTargets()
    : rate (vesktargets::modTargetIndex ("play_rate")),
      swing (vesktargets::modTargetIndex ("play_swing")),
      gate (vesktargets::modTargetIndex ("play_gate")),
      velocity (vesktargets::modTargetIndex ("play_velocity")),
      lock (vesktargets::modTargetIndex ("play_lock")),
      drift (vesktargets::modTargetIndex ("play_drift")),
      home (vesktargets::modTargetIndex ("play_home"))
{
}

// Maps the routed offset to an exponent centred on 0, with hysteresis. Range setting 1 spans -1 to
// 1, setting 2 spans -3 to 3, anything else -2 to 2. With top at 4, an offset of 0 wants 2.0 and
// gives exponent 0; the index then stays at 2 until wanted rises above 2.6 or drops below 1.4, so
// an offset of 0.2 (wanted 2.8) moves it to 3, exponent 1.
int PlayStepState::syncMultFor (int rangeSetting) noexcept
{
    if (! latch.syncMultRouted)
    {
        // With -1 no index is held, so the next routing starts from plain rounding instead of
        // sticking to an old step.
        syncMultIndex = -1;
        return syncMultExponent = 0;
    }
    const int top = rangeSetting == 1 ? 2 : (rangeSetting == 2 ? 6 : 4);
    const float wanted = (float) top * std::clamp (latch.syncMult + 0.5f, 0.0f, 1.0f);
    // An index above top is left from a wider range and must be chosen again. The 0.6 is wider
    // than rounding's half step, which stops flicker when wanted hovers at a midpoint.
    if (syncMultIndex < 0 || syncMultIndex > top || std::abs ((float) syncMultIndex - wanted) > 0.6f)
        syncMultIndex = std::clamp ((int) std::lround (wanted), 0, top);
    return syncMultExponent = syncMultIndex - top / 2;
}
} // namespace veskblock

namespace
{
// Settings with a modulation offset are rounded, so 3 + 0.6 becomes 4; unmodulated ones go through
// whole, which cuts the fraction toward zero.
int rounded (float v) noexcept { return (int) std::lroundf (v); }
int whole (float v) noexcept { return (int) v; }
} // namespace

// More than a read: it refreshes the cached rate and, through syncMultFor, moves the held
// step-length index.
VeskPlay::Params VeskAudioProcessor::readPlayParams() noexcept
{
    const auto& ptr = paramCache.paramPtrs;
    const auto& latch = playStep.latch;
    const auto& t = playStep.targets;
    const auto value = [this] (veskparams::ValuePtr v) { return readCurved (v); };
    const auto modulated = [this] (int target, veskparams::ValuePtr v, float offset)
    { return blockModulatedRead (target, v, offset, false); };

    VeskPlay::Params p;
    p.on = value (ptr.play_on) > 0.5f;
    p.order = std::clamp (rounded (value (ptr.play_order) + latch.order), 0, 14);
    p.syncon = value (ptr.play_syncon) > 0.5f;
    // A setting of 1 over 16 gives 0.25 quarters. Raising both parts to at least 1 rules out a
    // division by zero.
    p.stepLenQuarters = (float) std::max (whole (value (ptr.play_syncnum)), 1) / (float) std::max (whole (value (ptr.play_syncden)), 1)
                        * 4.0f;
    const float r = std::clamp (modulated (t.rate, ptr.play_rate, latch.rate), 0.0f, 1.0f);
    // The power is worked out again only when the position moved.
    if (! (r == playStep.rateFrom))
    {
        playStep.rateFrom = r;
        // The position maps exponentially: 0 gives 0.05 Hz, 0.5 about 3.16 Hz and 1 gives 200 Hz.
        playStep.rateHz = (float) (0.05 * std::pow (4000.0, (double) r));
    }
    p.rate = playStep.rateHz;
    p.swing = std::clamp (modulated (t.swing, ptr.play_swing, latch.swing), 0.0f, 0.75f);
    p.gate = std::clamp (modulated (t.gate, ptr.play_gate, latch.gate), 0.01f, 2.0f);
    p.octaves = std::clamp (rounded (value (ptr.play_octaves) + latch.octaves), 1, 4);
    p.octorder = std::clamp (whole (value (ptr.play_octorder)), 0, 4);
    p.latch = value (ptr.play_latch) > 0.5f;
    p.thru = value (ptr.play_thru) > 0.5f;
    p.thruvoice = value (ptr.play_thruvoice) > 0.5f;
    p.retrig = std::clamp (whole (value (ptr.play_retrig)), 0, 3);
    p.velmode = whole (value (ptr.play_velmode)) >= 1 ? 1 : 0;
    p.velocity = std::clamp (rounded (modulated (t.velocity, ptr.play_velocity, latch.velocity)), 1, 127);
    p.key = whole (value (ptr.play_key));
    p.scale = std::clamp (whole (value (ptr.play_scale)), 0, 14);
    p.mode = std::clamp (whole (value (ptr.play_mode)), 0, 2);
    p.chance = std::clamp (value (ptr.play_chance) + latch.chance, 0.0f, 1.0f);
    p.chancemode = whole (value (ptr.play_chancemode)) >= 1 ? 1 : 0;
    p.shift = std::clamp (rounded (value (ptr.play_shift) + latch.shift), -24, 24);
    p.shiftmode = value (ptr.play_shiftmode) > 0.5f;
    p.transpose = std::clamp (rounded (value (ptr.play_transpose) + latch.transpose), -24, 24);
    p.range = std::clamp (rounded (value (ptr.play_range) + latch.range), 1, 8);
    p.rangeshape = std::clamp (whole (value (ptr.play_rangeshape)), 0, 17);
    p.offset = whole (value (ptr.play_offset));
    p.repeats = whole (value (ptr.play_repeats));
    p.veltarget = whole (value (ptr.play_veltarget));
    p.retrigeveryn = whole (value (ptr.play_retrigeveryn));
    p.triggeroctave = whole (value (ptr.play_triggeroctave));
    p.veldecay = value (ptr.play_veldecay);
    p.accentamt = value (ptr.play_accentamt);
    p.velretrig = value (ptr.play_velretrig) > 0.5f;
    p.midiout = value (ptr.play_midiout) > 0.5f;
    p.launchquant = std::clamp (whole (value (ptr.play_launchquant)), 0, 6);
    p.lock = std::clamp (modulated (t.lock, ptr.play_lock, latch.lock), 0.0f, 1.0f);
    p.drift = std::clamp (modulated (t.drift, ptr.play_drift, latch.drift), 0.0f, 1.0f);
    p.home = std::clamp (modulated (t.home, ptr.play_home, latch.home), 0.0f, 1.0f);

    p.silent = latch.mutedByMod;
    const int range = modEngine.playSyncMultSet.get();
    // A setting outside 0 to 2 is read as 0, which spans -2 to 2.
    p.stepLenExp = playStep.syncMultFor (range >= 0 && range <= 2 ? range : 0);
    const int switchPoint = modEngine.playSyncMultSwitch.get();
    p.stepLenSwitch = (switchPoint < 1 || switchPoint > 4) ? 1 : switchPoint;
    return p;
}

void VeskAudioProcessor::runPlayStep (juce::MidiBuffer& midi, int numSamples) noexcept
{
    const auto p = readPlayParams();
    const double rate = getSampleRate();

    auto& trigger = playStep.sideChain;
    if (playSidechainSource)
        trigger.update (sideChain.sidechainSamples > 0 && sideChain.sidechainPitchValid, sideChain.sidechainPitchHz,
                        sideChain.sidechainLevel, numSamples, rate);
    else
        trigger.disable();

    auto& engine = playEngine;
    engine.tempo = blockTempoBpm;
    engine.sideNoteRequest = trigger.playerNote();
    engine.sideVelocity = trigger.playerVelocity();
    // -1 means no slot is picked by modulation, and a player that is off gets the same value.
    engine.selectedSlot = p.on ? playStep.latch.modSlot : -1;
    const auto* slotSwitch = paramCache.paramPtrs.play_switch;
    engine.switchImmediate = slotSwitch != nullptr && slotSwitch->load (std::memory_order_relaxed) > 0.5f;

    const auto& live = liveHandoff.take();
    engine.renderInto (midi, numSamples, rate, blockHostPlaying, modTransport.ppq, modTransport.barStartPpq,
                       timeSigNumerator, timeSigDenominator, p, live.pattern, live.lanes, &slotBank,
                       p.midiout ? &playMidiOut : nullptr);
    playStep.shownRequested.store (p.stepLenExp, std::memory_order_relaxed);
    playStep.shownApplied.store (engine.stepLength.stepLenExpShown, std::memory_order_relaxed);

    // The voices tell the player's notes from played ones by these lists.
    patternNotes.clear();
    // Stops at whichever ends first, the log or the list's capacity; later notes stay in the
    // engine's log only.
    for (int i = 0; i < engine.noteOnLog.count && patternNotes.numOns < veskblock::PatternNotes::capacity; ++i)
    {
        const auto& r = engine.noteOnLog.records[(size_t) i];
        patternNotes.ons[(size_t) patternNotes.numOns++] = { r.offset, r.note, r.channel };
    }
    for (int i = 0; i < engine.noteOffLog.count && patternNotes.numOffs < veskblock::PatternNotes::capacity; ++i)
    {
        const auto& r = engine.noteOffLog.records[(size_t) i];
        patternNotes.offs[(size_t) patternNotes.numOffs++] = { r.offset, r.note, r.channel };
    }
    patternNotes.generated = patternNotes.numOns + patternNotes.numOffs > 0;
}

float VeskAudioProcessor::playLaneValue (int output) const noexcept
{
    return VeskPlay::laneOutput (playEngine.stepOutputs, output);
}

// Finds the lanes by exact offset, note and channel, and returns null for a note the player did
// not log. The first match wins among duplicates. The pointer leads into the engine's own log, so
// use it before that log is rewritten.
const VeskPlay::NoteLaneValues* VeskAudioProcessor::generatedNoteLanes (int position, int note, int channel) const noexcept
{
    const auto& log = playEngine.noteOnLog;
    for (int i = 0; i < log.count; ++i)
    {
        const auto& r = log.records[(size_t) i];
        if (r.offset == position && r.note == note && r.channel == channel)
            return &r.lanes;
    }
    return nullptr;
}
