/*
 * Works out modulation slot values in two passes that must run in order. The global pass fills one
 * value per slot and moves the shared clocks; the voice pass starts from those values, puts the
 * voice's own source in their place where a slot runs per voice, and applies the output chain with
 * the voice's state. Both read the slot configuration and state in modEngine. Analysing followers
 * gather samples during the voice pass and get their reading at the block end, so voices hear it
 * one block late.
 */
#include "engine/voice/VoicePool.h"

#include <cmath>

// The MOD slots inside a segment: once per output sample every active slot
// gets its global value and its clock moves on; then every sounding voice
// evaluates the slots that run per voice with its own envelopes, positions,
// latched note context and output-chain state. At the block end the voices'
// analysing followers turn what they heard into their readings.

namespace
{
using tarvol::SourceType;
using Voice = VeskAudioProcessor::Voice;
// In samples: at 48000 Hz a voice's chains then run 3000 times a second.
constexpr int ecoInterval = 16;

bool isClocked (SourceType s) noexcept
{
    // Sources whose slot clock the global pass moves on; other sources leave it where it stands.
    return s == SourceType::lfo || s == SourceType::step || s == SourceType::pachinko || s == SourceType::mseg;
}

/** The block output is the per-sample value of these sources. */
bool holdsBlockValue (SourceType s) noexcept
{
    return s == SourceType::context || s == SourceType::macro || s == SourceType::follow || s == SourceType::play;
}

int followerDetectorOf (const tarvol::SlotConfig& c) noexcept
{
    // A value above 6 falls back to detector 0 and is not clamped to 6, so 7 reads as 0.
    return c.followerDetector > 6 ? 0 : (int) c.followerDetector;
}

/** A per-voice FOLLOW slot whose detector reads whole blocks (centroid, tonality, zero crossings, pitch). */
bool analysesVoice (const tarvol::SlotConfig& c) noexcept
{
    return c.domain == 1 && c.source.get() == SourceType::follow && tarvol::isAnalysisDetector (followerDetectorOf (c));
}

/** One sample of the voice's own output into the slot's band filter and analysis history. */
void recordVoiceAnalysis (Voice& v, size_t slot, const tarvol::SlotConfig& c, const tarvol::SlotRun& st, double rate) noexcept
{
    // The band filter carries state in slotFollower from sample to sample, so this has to run at
    // the full rate even when the chains run less often.
    const float y = tarvol::followerBandFilterSample (v.followInput, v.slotFollower[slot], c.followerBand,
                                                      st.followFrequency, rate);
    tarvol::followerRecordSample (y, v.slotHistory[slot], rate);
}

/** Whether a slot's value of one sample can go unworked without changing a
    later one: its shape and output chain keep nothing from sample to sample
    (the slot's clock moves on either way). */
bool evaluationKeepsNoState (SourceType source, int shape, bool perVoice, const tarvol::SlotChain& chain,
                             bool voiceDependent) noexcept
{
    // A voice-dependent slot's chain is not run in the global pass, so it cannot lose state there,
    // whatever functions or processors it holds.
    const bool chainKeepsNothing = voiceDependent || (! chain.hasFunction() && chain.proc1 == 0 && chain.proc2 == 0);
    if (! chainKeepsNothing)
        return false;
    switch (source)
    {
        // The three excluded shapes have to be evaluated every sample. Random shapes may be
        // skipped, because their next draw happens when the clock wraps and not when they are
        // evaluated.
        case SourceType::lfo:
            return shape != tarvol::lfoshape::steppy && shape != tarvol::lfoshape::lorenz
                   && shape != tarvol::lfoshape::rossler;
        case SourceType::mseg: return true;
        // Per voice, the global pass never runs the pachinko, so skipping costs nothing; the
        // global one moves its own state with each evaluation and must not miss any.
        case SourceType::pachinko: return perVoice;
        default: return false;
    }
}
} // namespace

// Fills one value per slot for this output sample; inactive slots read 0. A false entry in
// readEachSample allows the evaluation to be left out, but not the clock's advance.
void VeskAudioProcessor::runSampleSlotStep (std::array<float, 12>& values, const std::array<bool, 12>& readEachSample) noexcept
{
    auto& engine = modEngine;
    const double rate = voiceEngine.sampleRate;
    const float dt = (float) (1.0 / rate);
    values.fill (0.0f);
    for (int k = 0; k < Voice::numSlots; ++k)
    {
        const auto& c = engine.slots[(size_t) k];
        if (! c.active)
            continue;
        auto& st = engine.state[(size_t) k];
        auto& run = engine.run[(size_t) k];
        const auto source = c.source.get();
        // These values were settled for the whole block, so neither the output chain nor the clock
        // runs for them here.
        if (holdsBlockValue (source))
        {
            values[(size_t) k] = st.blockValue;
            continue;
        }

        const bool perVoice = c.domain == 1;
        const auto& mseg = engine.msegs[(size_t) k];
        // What no fast row and no voice reads this sample is not worked out
        // where nothing carries over from it; the display and the block-level
        // readers take the block-start value.
        const bool skip = ! readEachSample[(size_t) k]
                          && evaluationKeepsNoState (source, st.shape, perVoice, st.chain, st.voiceDependent);
        float v = 0.0f;
        // xy has no case below, so a skipped slot falls through to the default and leaves 0 in the
        // array, not its previous value.
        switch (skip ? SourceType::xy : source)
        {
            case SourceType::step:
                v = tarvol::stepSample (st.step, c.steps, run.random, st.clock.phase, st.glide, rate);
                break;
            case SourceType::pachinko:
                // A per-voice slot leaves 0 here as a placeholder, which runVoiceSlotStep replaces
                // with the voice's own value.
                if (! perVoice)
                    v = tarvol::pachinkoSample (st.pachinko, c.pachinkoCount, st.pachinkoKnobs, run.random,
                                                st.clock.phase, st.glide, rate);
                break;
            case SourceType::mseg:
                if (! perVoice)
                    v = mseg.playing().valueAt (st.clock.phase);
                break;
            case SourceType::lfo:
                v = engine.evalShapeOrRandom (k, st.shape, st.clock.phase, dt, true, (float) (st.clock.increment * rate));
                break;
            default: break;
        }

        // A voice-dependent slot leaves its output chain to the voices.
        values[(size_t) k] = st.voiceDependent || skip
                                 ? v
                                 : tarvol::runSlotChain (st.chain, v, st.inputB,
                                                         run.conditions[veskmod::SlotRunState::sampleSet],
                                                         run.processors[veskmod::SlotRunState::sampleSet], dt);

        // The clock moves after the value was read, so a restarted slot sounds its starting phase
        // first. Skipped slots come through here too, or they would fall behind.
        if (! isClocked (source))
            continue;
        if (source == SourceType::mseg && ! perVoice)
        {
            const auto& shape = mseg.playing();
            tarvol::advanceMsegPhase (st.clock, st.syncMult, c.envMode, st.gate, shape.loopStart, shape.loopEnd);
        }
        else if (tarvol::advanceSlotPhase (st.clock, st.syncMult) && source == SourceType::lfo
                 && tarvol::lfoshape::isRandom (st.shape))
        {
            // Random shapes draw their next value once per cycle, at the wrap, even if this
            // sample's value was skipped.
            engine.advanceRandomOnWrap (k);
        }
    }
}

// Reads the selections that can change while a note sounds. Any other selection returns the
// fallback, which lets callers pass in the value latched at note start.
float VeskAudioProcessor::liveVoiceContext (const Voice& v, int selection, double runningTime, float fallback) const noexcept
{
    // Channel numbers count from 1 and the member arrays from 0, so channel 2 reads index 1.
    // Channel 1 is never a member, and its voices use the channel-wide controllers.
    const bool member = mpeOn() && v.channel > 1 && v.channel <= veskblock::ControllerTable::numChannels;
    const auto& c = controllerState;
    switch (selection)
    {
        case 6:
        {
            // The stronger of the two pressures wins: 0.3 on the note and 0.5 on the channel give
            // 0.5. A note outside 0 to 127 counts as no note pressure, which keeps the index in
            // range.
            const float channel = member ? c.memberPressure[(size_t) (v.channel - 1)].current : c.channelPressure.current;
            const float note = v.note >= 0 && v.note < 128 ? c.notePressure[(size_t) v.note].current : 0.0f;
            return juce::jlimit (0.0f, 1.0f, juce::jmax (note, channel));
        }
        case 16: return juce::jlimit (0.0f, 1.0f, v.releaseVelocity);
        case 18: return v.gate ? 1.0f : 0.0f;
        // Note age reaches full scale after four seconds; one second reads 0.25. The running time
        // must count from the same origin as noteOnTime.
        case 19: return juce::jlimit (0.0f, 1.0f, (float) ((runningTime - v.noteOnTime) * 0.25));
        case 21: return juce::jlimit (0.0f, 1.0f, v.chordRank);
        case 22: return member ? juce::jlimit (-1.0f, 1.0f, c.memberBend[(size_t) (v.channel - 1)].current) : 0.0f;
        case 23: return member ? juce::jlimit (0.0f, 1.0f, c.memberSlide[(size_t) (v.channel - 1)].current)
                               : c.controllers[74].current;
        default: return fallback;
    }
}

// Gives the slot's source as it stands in this voice, before the output chain. It advances
// nothing, so reading it does not disturb the voice's envelopes or phases.
float VeskAudioProcessor::voiceSourceReading (const Voice& v, int slot) const noexcept
{
    const auto i = (size_t) slot;
    const auto& c = modEngine.slots[i];
    switch (c.source.get())
    {
        case SourceType::env: return v.slotEnv[i].level;
        case SourceType::mseg: return modEngine.msegs[i].playing().valueAt (v.msegPhase[i]);
        case SourceType::pachinko: return v.pachinko[i].output;
        case SourceType::follow: return v.slotFollow[i];
        case SourceType::play: return v.slotLatched[i];
        default: return liveVoiceContext (v, c.ctxSel, engineSeconds, v.slotLatched[i]);
    }
}

// Returns true when the voice's slot values were worked out anew, and false on the eco samples
// between, where slotValue keeps its last results. Run it after runSampleSlotStep of the same
// sample, whose values it takes in.
bool VeskAudioProcessor::runVoiceSlotStep (Voice& v, const std::array<float, 12>& sampleValues, double runningTime) noexcept
{
    auto& engine = modEngine;
    const auto& perVoiceSlot = routing.perVoiceSlot;
    const double rate = voiceEngine.sampleRate;
    const bool eco = engine.ecoControlRate;

    // Under the eco control rate the chain runs every 16th sample of the
    // voice's life; its envelopes and analysers still take every sample.
    if (eco && v.ecoRampsReady && v.samplesSinceStart % ecoInterval != 0)
    {
        // Without this loop an envelope would advance once in 16 samples and take 16 times as
        // long, and the analysers' history would have gaps.
        for (int s = 0; s < Voice::numSlots; ++s)
        {
            if (! perVoiceSlot[(size_t) s])
                continue;
            const auto& c = engine.slots[(size_t) s];
            if (c.source.get() == SourceType::env)
                tarvol::envAdvance (v.slotEnv[(size_t) s], engine.state[(size_t) s].envConfig, rate);
            else if (analysesVoice (c))
                recordVoiceAnalysis (v, (size_t) s, c, engine.state[(size_t) s], rate);
        }
        return false;
    }

    // One chain run stands for this many samples, so the time step grows with it: 16 samples at
    // 48000 Hz make a third of a millisecond.
    const int steps = eco ? ecoInterval : 1;
    const float dt = (float) (steps / rate);
    for (int s = 0; s < Voice::numSlots; ++s)
    {
        if (! perVoiceSlot[(size_t) s])
            continue;
        const auto& c = engine.slots[(size_t) s];
        auto& st = engine.state[(size_t) s];
        const auto source = c.source.get();
        const bool perVoice = c.domain == 1;
        const auto index = (size_t) s;

        // Sources that do not run per voice, such as a global LFO, keep this value; the branches
        // below replace it for the others.
        float x = sampleValues[index];
        if (source == SourceType::env)
        {
            // Takes the full rate even under eco, because the samples between chain runs advance
            // the envelope as well.
            x = tarvol::envAdvance (v.slotEnv[index], st.envConfig, rate);
        }
        else if (perVoice && source == SourceType::pachinko)
        {
            // Called once per chain run, so it gets the rate of those runs: 48000 becomes 3000
            // under eco, and the glide keeps its time.
            x = tarvol::pachinkoSample (v.pachinko[index], c.pachinkoCount, st.pachinkoKnobs, v.pachinkoRandom[index],
                                        v.pachinkoPhase[index], st.glide, rate / steps);
            // The speed comes from the slot's clock but the phase is the voice's own. With an
            // increment of 0.002 under eco, 0.98 moves to 1.012 and wraps to 0.012.
            double p = v.pachinkoPhase[index] + (double) st.clock.increment * steps;
            v.pachinkoPhase[index] = p >= 1.0 ? p - 1.0 : p;
        }
        else if (perVoice && source == SourceType::mseg)
        {
            const auto& shape = engine.msegs[index].playing();
            x = shape.valueAt (v.msegPhase[index]);
            // The voice's own gate decides here, so voices released at different times move
            // through the shape independently.
            v.msegPhase[index] = tarvol::nextMsegPhase (v.msegPhase[index], (double) st.clock.increment * steps, c.envMode,
                                                        v.gate, shape.loopStart, shape.loopEnd);
        }
        else if (perVoice && source == SourceType::context)
        {
            // Selections that are not read live fall back to the value latchVoiceContext stored at
            // note start.
            x = liveVoiceContext (v, c.ctxSel, runningTime, v.slotLatched[index]);
        }
        else if (perVoice && source == SourceType::play)
        {
            x = v.slotLatched[index];
        }
        else if (perVoice && source == SourceType::follow)
        {
            // Follows this voice's own output. The block-rate analysers (centroid,
            // tonality, zero crossings, pitch) only gather it: their reading comes at the block end.
            const int detector = followerDetectorOf (c);
            if (tarvol::isAnalysisDetector (detector))
            {
                recordVoiceAnalysis (v, index, c, st, rate);
            }
            else
            {
                auto& f = v.slotFollower[index];
                const float y = tarvol::followerBandFilterSample (v.followInput, f, c.followerBand, st.followFrequency, rate);
                const float level = tarvol::followerLevelSample (y, f, detector, st.followAttack, st.followRelease, rate)
                                    * st.followGain;
                // A result that is not finite becomes 0, so it cannot spread into the chain and
                // the modulation targets.
                v.slotFollow[index] = std::isfinite (level) ? juce::jlimit (0.0f, 1.0f, level) : 0.0f;
            }
            // For an analysing detector this is still the reading of the last finished block.
            x = v.slotFollow[index];
        }

        // The slot's global input B stands unless a function needs a voice's own one; without a
        // function the work is skipped.
        float b = st.inputB;
        if (st.chain.hasFunction())
        {
            if (c.inputBType == 1)
            {
                const int other = std::clamp ((int) c.inputBSlot, 0, Voice::numSlots - 1);
                const auto& o = engine.slots[(size_t) other];
                // Slots run in ascending order. Slot 5 reading slot 2 gets this run's value, while
                // slot 2 reading slot 5 gets the previous run's, 16 samples old under eco. A
                // bypassed, inactive or global slot leaves the global input B in place.
                if (o.active && ! o.bypass && perVoiceSlot[(size_t) other])
                    b = v.slotValue[(size_t) other];
            }
            else if (c.inputBType == 2)
            {
                const int sel = c.inputBCtx;
                // These must match the selections latchedContext handles. One added there but not
                // here would never have its latched value read.
                const bool latched = sel == 0 || sel == 1 || sel == 2 || sel == 9 || sel == 13 || sel == 14 || sel == 15;
                b = latched ? v.slotInputBLatched[index] : liveVoiceContext (v, sel, runningTime, b);
            }
        }

        // Marks the chain as used, slot 3 setting the bit of value 8. startVoiceModulation resets
        // only marked chains, so without the mark a new note would inherit the old note's
        // condition and processor state.
        if (st.chain.hasFunction() || st.chain.proc1 != 0 || st.chain.proc2 != 0)
            v.slotChainsMoved |= (std::uint16_t) (1u << index);
        v.slotValue[index] = tarvol::runSlotChain (st.chain, x, b, v.slotCond[index], v.slotProc[index], dt);
    }
    return true;
}

// Turns each analysing follower's gathered history into the reading that runVoiceSlotStep uses
// through the next block. Call it once the block's samples have been recorded.
void VeskAudioProcessor::finishVoiceAnalysers (int numSamples) noexcept
{
    auto& engine = modEngine;
    const double rate = voiceEngine.sampleRate;
    const int count = voicePool->inUse();
    for (int s = 0; s < Voice::numSlots; ++s)
    {
        const auto& c = engine.slots[(size_t) s];
        if (! c.active || ! analysesVoice (c))
            continue;
        const auto& st = engine.state[(size_t) s];
        const int detector = followerDetectorOf (c);
        // Voices in use may still be inactive; those are passed over and keep their last reading.
        for (int i = 0; i < count; ++i)
            if (auto& v = voiceAt (i); v.isActive())
                v.slotFollow[(size_t) s] = engine.followerBlockFinalize (v.slotHistory[(size_t) s], detector, numSamples,
                                                                         st.followAttack, st.followRelease,
                                                                         st.followGain, rate);
    }
}
