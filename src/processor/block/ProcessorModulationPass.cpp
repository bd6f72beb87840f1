/*
 * Evaluates the slots in stages, where each stage finishes for all active slots before the next
 * one starts. Previous outputs move the follower and carry knobs, this block's readings move the
 * function, processor and PACHINKO knobs, and block values move rate, depth, envelope, glide and
 * macro. As each stage works from a copied row, slots can modulate one another in a ring without
 * recursion and without the slot order deciding the result. scanLiveVoices and updateSlotGates
 * prepare the voice and gate state before any reading, and runRoutingStage closes the pass.
 * finishBlockModulation works on the block's finished audio and leaves the SELF signal that the
 * next pass reads.
 */
#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

// The block-rate part of the modulation pass: the run-state resets the slot
// edits asked for, the live voices and the slot gates, every active MOD slot
// read once at block start with the offsets the other slots give its knobs,
// its second input, function, processors and output mapping, its depth,
// weight, rate and SYNC MULT; then the routing stage. At the block end the
// editor's display snapshot is written and the SELF follower tap is kept.

namespace
{
using tarvol::SourceType;


// These sources run on a phase that can follow the song, which is what the gate code and the clock
// inputs ask about.
bool isClocked (SourceType s) noexcept
{
    return s == SourceType::lfo || s == SourceType::step || s == SourceType::pachinko || s == SourceType::mseg;
}

/** A slot parameter's value through its response curve (no modulation offsets yet). */
float curved (const veskcurve::Bank& bank, veskparams::ValuePtr value, float fallback) noexcept
{
    // The fallback is returned as it stands, without passing through a curve.
    if (value == nullptr)
        return fallback;
    const float raw = value->load (std::memory_order_relaxed);
    return bank.activeCount() > 0 ? bank.effSlow (value, raw) : raw;
}

bool switchOn (veskparams::ValuePtr value) noexcept { return value != nullptr && value->load() > 0.5f; }
// Truncates instead of rounding, which fits parameters that hold whole numbers: 4.0 gives 4.
int integerOf (veskparams::ValuePtr value, int fallback) noexcept
{
    return value != nullptr ? (int) value->load (std::memory_order_relaxed) : fallback;
}

using veskblock::SlotRow;
namespace key = veskblock::targets;

/** One value per slot, taken from each slot's run state. */
template <typename Field>
SlotRow rowOf (const std::array<tarvol::SlotRun, tarvol::VeskModEngine::numSlots>& state, Field field) noexcept
{
    // A copy, not a view: slots updated later in a stage cannot change the values that the
    // remaining slots are summed from.
    SlotRow row {};
    for (size_t k = 0; k < row.size(); ++k)
        row[k] = state[k].*field;
    return row;
}
} // namespace

// The order of the steps is the contract here. Each sumSlotKeys call has to come before the code
// that reads those keys, and each row has to be taken once the stage that fills its field is
// complete.
void VeskAudioProcessor::runModulationPass (int numSamples) noexcept
{
    auto& engine = modEngine;
    const double rate = juce::jmax (1.0, getSampleRate());
    // A negative length counts as an empty block, which makes blockSeconds 0. A block of 480
    // samples at 48 kHz gives 0.01.
    const int n = juce::jmax (0, numSamples);
    const float blockSeconds = (float) (n / rate);
    curveBank.blockStarted();
    // Slot edits of the message thread, before any slot is read: the newest
    // MSEG shapes, kept for the whole block, and the resets the edits asked for.
    for (auto& mseg : engine.msegs)
        mseg.takeNewest();
    // parts is a bit mask that may name either processor stage. The loop covers the whole pool and
    // not just the voices in use, so a voice that starts later does not bring back old processor
    // state.
    engine.serveRunResets ([this] (int slot, std::uint32_t parts) noexcept {
        for (int stage = 0; stage < 2; ++stage)
            if ((parts & tarvol::VeskModEngine::resetProcessor (stage)) != 0)
                for (int i = 0; i < voicePool->size(); ++i)
                    voiceAt (i).slotProc[(size_t) slot][(size_t) stage] = {};
    });
    refreshRoutedLists();

    tarvol::ClockTransport transport;
    transport.positionWhilePlaying = modTransport.positionWhilePlaying;
    transport.position = modTransport.ppq;
    transport.tempo = modTransport.tempo;
    transport.numerator = modTransport.numerator;
    transport.denominator = modTransport.denominator;
    transport.sampleRate = rate;

    // Starting the transport lets off-grid slots lock to the song again.
    if (blockHostPlaying && ! modTransportWasPlaying)
        for (auto& s : engine.state)
            s.syncMult.offGrid = false;
    // Stored after the comparison, so offGrid is cleared only in the block where playback begins
    // and not throughout it.
    modTransportWasPlaying = blockHostPlaying;

    // Cleared before the offsets of this block are collected, because contributors such as
    // addListenOffset add to what is there.
    routing.total.fill (0.0f);
    const Voice* newest = nullptr;
    // newest stays null and the stamp is -1 when nothing is live; the carry glides below use the
    // stamp to notice a change of voice.
    const std::int64_t newestStamp = scanLiveVoices (n, newest);

    // The TIME curves' clocks: time since the first key after silence, and the newest voice's age.
    timeCounters.noteTriggerTime = keyState.firstKeyRestart ? 0.0 : timeCounters.noteTriggerTime + blockSeconds;
    timeCounters.newestVoiceAge += blockSeconds;

    // The TIME curves read every slot's previous output as a phase.
    if (remaps.timeRemapCount() > 0)
    {
        // No slot has been evaluated yet in this block, so these phases lag by one block.
        for (int k = 0; k < tarvol::VeskModEngine::numSlots; ++k)
            remaps.setSlotPhase (k, engine.slots[(size_t) k].active, engine.state[(size_t) k].previousOutput,
                                 engine.slots[(size_t) k].bipolar);
        updateRemapTimeGains (0);
    }

    // Voice-dependent slots: a function whose second input is a per-voice
    // context, or (through any chain of SLOT inputs) a per-voice slot.
    for (auto& s : engine.state)
        s.voiceDependent = false;
    // Each pass can carry the mark one link further, so numSlots passes are enough for the longest
    // chain. If slot 1 reads slot 2 and slot 2 reads the per-voice slot 3, the first pass marks 2,
    // the second marks 1, and the third finds nothing new and stops.
    for (int pass = 0; pass < tarvol::VeskModEngine::numSlots; ++pass)
    {
        bool marked = false;
        for (int k = 0; k < tarvol::VeskModEngine::numSlots; ++k)
        {
            const auto& c = engine.slots[(size_t) k];
            auto& st = engine.state[(size_t) k];
            // Per-voice slots are not marked, since the test on their input already looks at the
            // domain. A slot without a function ignores its second input, so that input cannot
            // make it voice-dependent.
            if (! c.active || st.voiceDependent || c.domain == 1 || c.func == 0)
                continue;
            const int input = std::clamp ((int) c.inputBSlot, 0, tarvol::VeskModEngine::numSlots - 1);
            const auto& in = engine.slots[(size_t) input];
            const bool fromSlot = c.inputBType == 1 && in.active
                                  && (in.domain == 1 || engine.state[(size_t) input].voiceDependent);
            const bool fromVoiceContext = c.inputBType == 2 && tarvol::isPerVoiceContext (c.inputBCtx);
            if (fromSlot || fromVoiceContext)
                st.voiceDependent = marked = true;
        }
        if (! marked)
            break;
    }

    // Both arrays live for this call only: the block-start stage fills them and updateSlotRate in
    // the last loop uses them up. Slots that start no clock keep the zeroed entries.
    std::array<tarvol::ClockBlock, tarvol::VeskModEngine::numSlots> clocks {};
    std::array<tarvol::ClockInput, tarvol::VeskModEngine::numSlots> clockInputs {};
    bool followsSidechain = false;

    // One slot's settings, run state and parameters.
    const auto forActiveSlots = [this, &engine] (auto&& step)
    {
        for (int k = 0; k < tarvol::VeskModEngine::numSlots; ++k)
            if (engine.slots[(size_t) k].active)
                step (k, engine.slots[(size_t) k], engine.state[(size_t) k], engine.run[(size_t) k],
                      paramCache.slotPtrs[(size_t) k]);
    };

    // Has to run before the clocks start, because it may set a phase back to 0 and the reading of
    // this same block must already show the restart.
    updateSlotGates();

    // Follower and carry knobs move with the other slots' previous outputs.
    const auto previousOutputs = rowOf (engine.state, &tarvol::SlotRun::previousOutput);
    // Summed from last block's outputs, because this block's readings cannot exist before the
    // follower and carry times they depend on.
    forActiveSlots ([&] (int k, auto&&...)
                    { sumSlotKeys (k, { key::fatk, key::frel, key::fgain, key::ffreq, key::carry }, previousOutputs); });

    // Block-start readings.
    forActiveSlots ([&] (int k, const tarvol::SlotConfig& c, tarvol::SlotRun& st, veskmod::SlotRunState& run,
                         const veskparams::SlotParamPtrs& ptr)
    {

        // Clamped to the known range and kept in clockInputs, so the last loop works with the same
        // source as this stage.
        const auto source = (SourceType) std::clamp ((int) c.source.get(), 0, 9);
        const bool global = c.domain != 1;
        const float carry = juce::jmax (0.0f, modulatedSlotKey (k, key::carry, ptr.carry, 0.025f));

        auto& in = clockInputs[(size_t) k];
        in.source = (int) source;
        in.clocked = isClocked (source);
        in.global = global;
        in.synced = switchOn (ptr.syncon);
        in.syncNum = integerOf (ptr.syncnum, 1);
        in.syncDen = integerOf (ptr.syncden, 4);
        in.retrigParam = switchOn (ptr.retrig);
        in.anchor = c.msegAnchor;
        in.envMode = c.envMode;
        in.cells = tarvol::clockCells ((int) source, c.steps.count, c.steps.direction, c.pachinkoCount);
        in.syncMultSet = c.syncMultSet;
        in.syncMultSwitch = c.syncMultSwitch;
        const auto& mseg = engine.msegs[(size_t) k].playing();
        in.loopStart = mseg.loopStart;
        in.loopEnd = mseg.loopEnd;

        // Reads as 0 here and needs no clock. The return ends this slot's step only, not the loop
        // over the slots.
        if (source == SourceType::xy)
        {
            st.reading = st.globalValue = 0.0f;
            return;
        }

        // Without its offset for now: that comes from the other slots' block values and is added
        // in the last loop.
        st.depthLevel = curved (curveBank, ptr.depth, 0.0f);

        if (source == SourceType::follow)
        {
            st.followAttack = juce::jmax (modulatedSlotKey (k, key::fatk, ptr.fatk, 0.005f), 0.001f);
            st.followRelease = juce::jmax (modulatedSlotKey (k, key::frel, ptr.frel, 0.15f), 0.001f);
            st.followGain = juce::jlimit (0.0f, 4.0f, modulatedSlotKey (k, key::fgain, ptr.fgain, 1.0f));
            // The upper limit keeps the band filter below half the sample rate: at 48 kHz it is
            // 21600 Hz.
            st.followFrequency = juce::jlimit (20.0f, (float) (0.45 * rate), modulatedSlotKey (k, key::ffreq, ptr.ffreq, 1000.0f));
        }

        float reading = 0.0f;
        if (global)
        {
            if (source == SourceType::follow)
            {
                const int tap = c.followerTap == 1 ? 1 : 0;
                const bool side = c.followerChannel == 1;
                // Stays true once one slot has asked for the side chain, and is published as
                // modFollowsSidechain at the end of the pass.
                followsSidechain = followsSidechain || tap == 1;

                const float* input = nullptr;
                int length = 0;
                if (tap == 0)
                {
                    // These buffers hold the previous block, stored by finishBlockModulation. If
                    // nothing was kept, the length is 0 and a level detector reads 0.
                    input = side ? engine.selfSide.data() : engine.selfMid.data();
                    length = engine.selfLength;
                    st.noSidechain = false;
                }
                else if (sideChain.sidechainSamples > 0)
                {
                    input = side ? sideChain.sidechainSide.getReadPointer (0) : sideChain.sidechainMid.getReadPointer (0);
                    length = sideChain.sidechainSamples;
                    st.noSidechain = false;
                }
                else
                {
                    // No side chain this block: the follower hears silence of the block's length.
                    length = juce::jmax (2, n);
                    // input stays null, and the sample loops below take that as zeros, so the
                    // follower's level runs down instead of freezing.
                    st.noSidechain = true;
                }

                // A detector number above 6 falls back to 0.
                const int detector = c.followerDetector > 6 ? 0 : (int) c.followerDetector;
                auto& f = st.follower;
                // Analysis detectors only collect samples here and work out one result per block.
                // Level detectors update at each sample, and the value after the last one counts.
                if (tarvol::isAnalysisDetector (detector))
                {
                    for (int i = 0; i < length; ++i)
                    {
                        const float x = input != nullptr ? input[i] : 0.0f;
                        tarvol::followerRecordSample (
                            tarvol::followerBandFilterSample (x, f, c.followerBand, st.followFrequency, rate), f, rate);
                    }
                    reading = engine.followerBlockFinalize (f, detector, length, st.followAttack, st.followRelease,
                                                            st.followGain, rate);
                }
                else if (length >= 1)
                {
                    float level = 0.0f;
                    for (int i = 0; i < length; ++i)
                    {
                        const float x = input != nullptr ? input[i] : 0.0f;
                        level = tarvol::followerLevelSample (
                            tarvol::followerBandFilterSample (x, f, c.followerBand, st.followFrequency, rate), f,
                            detector, st.followAttack, st.followRelease, rate);
                    }
                    const float scaled = level * st.followGain;
                    // The finite test comes first because clamping does not remove a NaN. A level
                    // of 0.5 with gain 3 gives 1.5 and is cut to 1.
                    reading = std::isfinite (scaled) ? juce::jlimit (0.0f, 1.0f, scaled) : 0.0f;
                }
            }
            else if (source == SourceType::macro)
            {
                // Covers a quarter of the remaining distance per block: 0, 0.25, 0.4375 on the way
                // to 1. The macro offset is not part of this and is added in the last loop.
                st.smoothedMacro += (curved (curveBank, ptr.macro, 0.0f) - st.smoothedMacro) * 0.25f;
                reading = st.smoothedMacro;
            }
            else if (source == SourceType::context)
            {
                reading = modContext.globalValue (c.ctxSel, c.ccNum, controllerState);
            }
            else if (source == SourceType::play)
            {
                // A playsmooth of 50 gives a tau of 0.05 s, so a 10 ms block covers about 0.18 of
                // the way to the lane. Zero or less means no smoothing, which also avoids dividing
                // by zero.
                const float tau = juce::jmax (0.0f, curved (curveBank, ptr.playsmooth, 0.0f)) * 0.001f;
                const float lane = playLaneValue (std::clamp ((int) c.playOutput, 0, 4));
                st.smoothedPlay = tau > 0.0f
                                      ? st.smoothedPlay + (float) (1.0 - std::exp (-blockSeconds / tau)) * (lane - st.smoothedPlay)
                                      : lane;
                reading = st.smoothedPlay;
            }
            else
            {
                // Kept in the slot state because writeModDisplay scales the chaos display by it.
                // The clock has to start before the phase is read below.
                st.shape = std::clamp (integerOf (ptr.shape, 0), 0, 9);
                clocks[(size_t) k] = tarvol::startSlotClock (st.clock, st.syncMult, run, st.shape, in, transport);

                if (source == SourceType::lfo)
                {
                    st.clock.retrig = in.retrigParam;
                    reading = engine.evalShapeOrRandom (k, st.shape, st.clock.phase, blockSeconds, false, 0.0f);
                }
                else if (source == SourceType::mseg)
                {
                    st.clock.retrig = in.retrigParam;
                    reading = engine.msegs[(size_t) k].playing().valueAt (st.clock.phase);
                }
                // STEP and PACHINKO hold what their per-sample run left at the end of the last block.
                else if (source == SourceType::step)
                {
                    reading = st.step.output;
                }
                else if (source == SourceType::pachinko)
                {
                    reading = st.pachinko.output;
                }
            }
        }
        else
        {
            // The two per-voice sources that need the slot's clock. readClock in the last loop
            // names the same pair, so a change to one has to be made in the other.
            if (source == SourceType::pachinko || source == SourceType::mseg)
                clocks[(size_t) k] = tarvol::startSlotClock (st.clock, st.syncMult, run, st.shape, in, transport);
            // The block reads the newest voice's value, glided when the newest voice changes.
            const float newestValue = newest != nullptr ? voiceSourceReading (*newest, k) : 0.0f;
            // With no live voice the value is 0 and the stamp -1, so the end of the last voice is
            // passed to the carry as a change too.
            reading = st.carry.next (newestValue, newestStamp, carry, blockSeconds);
        }

        // A single NaN or infinity would spread through the sums into the knobs of other slots, so
        // it is replaced by 0 here.
        st.reading = std::isfinite (reading) ? reading : 0.0f;
    });

    // Function and PACHINKO knobs move with the other slots' readings.
    const auto readings = rowOf (engine.state, &tarvol::SlotRun::reading);
    forActiveSlots ([&] (int k, auto&&...)
    {
        sumSlotKeys (k, { key::thresh, key::width, key::gslew, key::p1amt, key::p2amt, key::prob, key::lock,
                          key::scatter, key::tilt, key::grid },
                     readings);
        if (engine.slots[(size_t) k].source.get() == SourceType::pachinko)
        {
            const auto& ptr = paramCache.slotPtrs[(size_t) k];
            auto& knobs = engine.state[(size_t) k].pachinkoKnobs;
            knobs.lock = modulatedSlotKey (k, key::lock, ptr.lock, 0.0f);
            knobs.scatter = modulatedSlotKey (k, key::scatter, ptr.scatter, 1.0f);
            knobs.tilt = modulatedSlotKey (k, key::tilt, ptr.tilt, 0.0f);
            knobs.grid = modulatedSlotKey (k, key::grid, ptr.grid, 0.0f);
        }
    });

    // Second inputs, functions, processors and the output mapping.
    forActiveSlots ([&] (int k, const tarvol::SlotConfig& c, tarvol::SlotRun& st, veskmod::SlotRunState&,
                         const veskparams::SlotParamPtrs& ptr)
    {
        // Both parts are needed: a function without a second input, or an input without a
        // function, leaves inputB at 0.
        const bool hasFunction = c.func != 0 && c.inputBType != 0;
        st.inputB = 0.0f;
        if (hasFunction)
        {
            if (c.inputBType == 1)
            {
                const int input = std::clamp ((int) c.inputBSlot, 0, tarvol::VeskModEngine::numSlots - 1);
                const auto& other = engine.slots[(size_t) input];
                // Takes the reading, which the stage above has finished for all active slots, and
                // not the output, which may be pending for a later slot. Inactive and bypassed
                // inputs count as 0.
                st.inputB = other.active && ! other.bypass ? engine.state[(size_t) input].reading : 0.0f;
            }
            else if (tarvol::isPerVoiceContext (c.inputBCtx))
            {
                // No single voice stands behind a block-rate value, so the carry heads for 0. A
                // global slot with a type 2 input of this kind was marked voiceDependent above,
                // and its function does not run on this number here.
                st.inputB = st.inputBCarry.next (0.0f, newestStamp,
                                                 juce::jmax (0.0f, modulatedSlotKey (k, key::carry, ptr.carry, 0.025f)),
                                                 blockSeconds);
            }
            else
            {
                st.inputB = modContext.globalValue (c.inputBCtx, c.ccNum, controllerState);
            }
        }

        // Must precede slotOutputStage, which takes its settings from the chain filled here and
        // its second input from st.inputB.
        fillSlotChain (k);
        // A voice-dependent slot keeps its reading here; the routing stage
        // runs its function and processors once the per-voice amounts exist.
        st.blockValue = st.voiceDependent ? st.reading : slotOutputStage (k, st.reading, blockSeconds);
        // For a voice-dependent slot blockValue is only the raw reading, so it is not passed on as
        // the global value.
        if (! st.voiceDependent)
            st.globalValue = st.blockValue;
    });

    // Filter 2 switched on: every voice starts it from rest.
    const bool filter2On = mirrors.filter2Active.load (std::memory_order_relaxed);
    // Acts on the switch-on edge only. The whole pool is reset, so a voice that starts later has
    // no old filter state either.
    if (filter2On && ! filter2WasActive)
        for (int i = 0; i < voicePool->size(); ++i)
            (*voicePool)[i].resetFilter2();
    filter2WasActive = filter2On;

    // The MOD master gain ramps over 30 ms, so a bypass never clicks.
    {
        const float goal = mirrors.modMasterBypass.load (std::memory_order_relaxed) ? 0.0f : 1.0f;
        // At 48 kHz a block of 480 samples moves the gain by 480 / 1440, a third of the way. The
        // jmin and jmax stop it exactly at the goal.
        const float step = (float) (n / (0.03 * rate));
        const float g = routing.masterGain.get();
        routing.masterGain = g < goal ? juce::jmin (goal, g + step) : juce::jmax (goal, g - step);
    }

    // Rate, depth, envelope, glide and macro knobs and SYNC MULT move with the
    // other slots' block values; then depth, weight, rate and SYNC MULT.
    const auto blockValues = rowOf (engine.state, &tarvol::SlotRun::blockValue);
    for (int k = 0; k < tarvol::VeskModEngine::numSlots; ++k)
    {
        const auto& c = engine.slots[(size_t) k];
        auto& st = engine.state[(size_t) k];
        if (! c.active)
        {
            // An inactive slot is cleared each block, so no weight, clock movement or knob offset
            // of its last use goes on working.
            st.weight = 0.0f;
            st.clock.increment = 0.0f;
            st.keyOffset.fill (0.0f);
            st.syncMultSum = 0.0f;
            st.syncMultRouted = false;
            continue;
        }
        sumSlotKeys (k, { key::rate, key::depth, key::atk, key::hold, key::dec, key::sus, key::rel, key::glide, key::macro },
                     blockValues);
        sumSyncMult (k, blockValues);
        const auto& ptr = paramCache.slotPtrs[(size_t) k];

        // The sum is clamped, not the parts: a depth of 0.8 with an offset of 0.5 gives 1.
        st.effectiveDepth = juce::jlimit (0.0f, 1.0f, st.depthLevel + st.keyOffset[(size_t) key::depth]);
        // A bypass only takes the weight away. Readings and clocks go on, so the slot comes back
        // in step.
        st.weight = c.bypass ? 0.0f : st.effectiveDepth * routing.masterGain.get();

        auto& in = clockInputs[(size_t) k];
        const auto source = (SourceType) in.source;
        // Sources without a clock get no sync and a rate of 0, so their phase does not follow a
        // rate knob that has no meaning for them.
        const bool readClock = (in.global && source != SourceType::context && source != SourceType::macro
                                && source != SourceType::follow && source != SourceType::xy)
                               || (! in.global && (source == SourceType::pachinko || source == SourceType::mseg));
        float rateX = modulatedSlotKey (k, key::rate, ptr.rate, 0.3f);
        if (! readClock)
        {
            in.synced = false;
            rateX = 0.0f;
        }
        tarvol::updateSlotRate (st.clock, st.syncMult, clocks[(size_t) k], in, transport, rateX, st.syncMultRouted,
                                st.syncMultSum);
        // Read by the next pass for the follower and carry knobs and for the TIME curves. It has
        // to be stored after this block's own use of the old value.
        st.previousOutput = st.blockValue;
        st.glide = juce::jmax (0.0f, applyModOffsetOnTop (key::slotKey (k, key::glide), curved (curveBank, ptr.glide, 0.0f),
                                                          st.keyOffset[(size_t) key::glide]));

        // The offset is put on top of the smoothed knob, so other slots move the macro without the
        // knob's lag. This replaces the global value set by the output stage.
        if (source == SourceType::macro)
            st.globalValue = tarvol::mapOutput (modulatedMacro (k, st.smoothedMacro), c.naturallyBipolar(), c.flip, c.bipolar);

        if (source == SourceType::env)
        {
            auto& e = st.envConfig;
            // Attack, decay and release never drop below 0.001, while hold may be 0. The switch
            // for longer times does not change these numbers; it sets timeScale, which multiplies
            // them where they are used.
            e.attack = juce::jmax (modulatedSlotKey (k, key::atk, ptr.atk, 0.003f), 0.001f);
            e.hold = juce::jmax (modulatedSlotKey (k, key::hold, ptr.hold, 0.0f), 0.0f);
            e.decay = juce::jmax (modulatedSlotKey (k, key::dec, ptr.dec, 0.08f), 0.001f);
            e.sustain = juce::jlimit (0.0f, 1.0f, modulatedSlotKey (k, key::sus, ptr.sus, 0.8f));
            e.release = juce::jmax (modulatedSlotKey (k, key::rel, ptr.rel, 0.12f), 0.001f);
            e.mode = c.envMode;
            e.timeScale = switchOn (ptr.timex) ? 10.0f : 1.0f;
            modShapes[(size_t) k].applyTo (e);
        }
    }

    modFollowsSidechain = followsSidechain;
    // Comes last because it needs the weights, clocks, chains and envelope settings of all the
    // slots. This is also where the voice-dependent slots get their function and processors.
    runRoutingStage (n);
}

// Valid for a block only after sumSlotKeys has summed key::macro for the slot, as it reads the
// stored offset.
float VeskAudioProcessor::modulatedMacro (int k, float smoothed) const noexcept
{
    return applyModOffsetOnTop (key::slotKey (k, key::macro), smoothed,
                                modEngine.state[(size_t) k].keyOffset[(size_t) key::macro]);
}

// Gathers the settings of the slot's function, two processors and output mapping in one struct, so
// that the chain can run without touching parameters. Relies on the sums taken from this block's
// readings.
void VeskAudioProcessor::fillSlotChain (int k) noexcept
{
    const auto& c = modEngine.slots[(size_t) k];
    const auto& ptr = paramCache.slotPtrs[(size_t) k];
    auto& chain = modEngine.state[(size_t) k].chain;
    chain.func = c.func;
    chain.inputBType = c.inputBType;
    chain.condOutMode = c.condOutMode;
    // Only functions 1 to 4 use these values; for any other the fields keep their last content.
    if (chain.hasFunction() && c.func >= 1 && c.func <= 4)
    {
        chain.threshold = modulatedSlotKey (k, key::thresh, ptr.thresh, 0.0f);
        chain.width = modulatedSlotKey (k, key::width, ptr.width, 0.2f);
        // The chain gets half the knob's value: 0.05 becomes 0.025.
        chain.slew = 0.5f * modulatedSlotKey (k, key::gslew, ptr.gslew, 0.05f);
        chain.probability = juce::jlimit (0.0f, 1.0f, modulatedSlotKey (k, key::prob, ptr.prob, 1.0f));
        chain.everyN = integerOf (ptr.everyn, 1);
    }
    const auto effective = [] (int type, veskparams::ValuePtr x10)
    { return type == (int) tarvol::ProcType::scale && switchOn (x10) ? (int) tarvol::ProcType::scaleX10 : type; };
    // A processor type of 0 stays 0 and skips the x10 switch; its amount below is then 0 as well.
    // With the switch on, a scale processor turns into the separate type scaleX10, while other
    // types ignore the switch.
    chain.proc1 = c.proc1 != 0 ? effective (c.proc1, ptr.p1x10) : 0;
    chain.proc2 = c.proc2 != 0 ? effective (c.proc2, ptr.p2x10) : 0;
    chain.amount1 = chain.proc1 != 0 ? modulatedSlotKey (k, key::p1amt, ptr.p1amt, 0.0f) : 0.0f;
    chain.amount2 = chain.proc2 != 0 ? modulatedSlotKey (k, key::p2amt, ptr.p2amt, 0.0f) : 0.0f;
    chain.naturallyBipolar = c.naturallyBipolar();
    chain.flip = c.flip;
    chain.bipolar = c.bipolar;
}

// Runs the chain on the slot's block-rate set of condition and processor state, which is separate
// from the slotProc state each voice carries. The chain and inputB must be up to date for this
// block.
float VeskAudioProcessor::slotOutputStage (int k, float reading, float blockSeconds) noexcept
{
    auto& st = modEngine.state[(size_t) k];
    auto& run = modEngine.run[(size_t) k];
    return tarvol::runSlotChain (st.chain, reading, st.inputB, run.conditions[veskmod::SlotRunState::blockSet],
                                 run.processors[veskmod::SlotRunState::blockSet], blockSeconds);
}

// Goes over the voices in use twice: first to find the newest one, the note range and the held
// keys, then to give each held voice its rank, which needs the full set of keys.
std::int64_t VeskAudioProcessor::scanLiveVoices (int numSamples, const Voice*& newest) noexcept
{
    // The newest live voice drives the shared reading of per-voice slots; the
    // live voices set POLY and CHORD, the held ones their chord ranks.
    std::int64_t newestStamp = -1;
    newest = nullptr;
    // The start values lie outside the MIDI range, so the first live voice replaces both. With no
    // live voice they go to modContext.update unchanged, together with a count of 0.
    int live = 0, highest = -1000, lowest = 1000, held = 0;
    // The held keys as a set of MIDI notes: a voice's rank is the number of
    // distinct held keys below its own (sorted and counted only when some
    // held note lies outside the MIDI range).
    veskvoice::KeySet heldKeys;
    bool heldOutsideKeys = false;
    std::array<int, maxVoices> heldNotesNow; // only the first `held` are written and read
    const int inUse = voicePool->inUse();
    for (int i = 0; i < inUse; ++i)
    {
        const auto& v = (*voicePool)[i];
        if (! v.isLive())
            continue;
        ++live;
        highest = juce::jmax (highest, v.note);
        lowest = juce::jmin (lowest, v.note);
        // Strictly greater, so of two voices with the same stamp the first in the pool wins, as in
        // newestLiveVoice.
        if ((std::int64_t) v.startStamp > newestStamp)
        {
            newestStamp = v.startStamp;
            newest = &v;
        }
        if (v.keyHeld && held < maxVoices)
        {
            heldNotesNow[(size_t) held++] = v.note;
            heldKeys.add (v.note);
            heldOutsideKeys = heldOutsideKeys || v.note < 0 || v.note >= 128;
        }
    }

    int distinct = 0;
    if (heldOutsideKeys)
    {
        // lower_bound needs sorted notes without repeats. Only the first distinct entries are
        // valid after this, and rankOf searches no further.
        std::sort (heldNotesNow.begin(), heldNotesNow.begin() + held);
        distinct = (int) (std::unique (heldNotesNow.begin(), heldNotesNow.begin() + held) - heldNotesNow.begin());
    }
    else
    {
        distinct = heldKeys.countBelow (128);
    }
    const auto rankOf = [&] (int note) {
        return heldOutsideKeys ? (int) (std::lower_bound (heldNotesNow.begin(), heldNotesNow.begin() + distinct, note)
                                        - heldNotesNow.begin())
                               : heldKeys.countBelow (note);
    };
    for (int i = 0; i < inUse && held > 0; ++i)
    {
        auto& v = (*voicePool)[i];
        if (! v.isActive() || ! v.keyHeld)
            continue;
        // Held keys 60, 64 and 67 give 0, 0.5 and 1, and a doubled 60 changes nothing. With one
        // distinct key the rank is 0, which also avoids dividing by zero.
        v.chordRankTarget = distinct >= 2 ? (float) rankOf (v.note) / (float) (distinct - 1) : 0.0f;
    }

    modContext.update (live, highest, lowest, numSamples);
    return newestStamp;
}

// Sets each slot's gate from the held keys, then lets song-locked slots and global MSEGs that do
// not loop override it.
void VeskAudioProcessor::updateSlotGates() noexcept
{
    auto& engine = modEngine;
    bool anyKeyHeld = false;
    for (int i = 0; i < voicePool->inUse() && ! anyKeyHeld; ++i)
        anyKeyHeld = (*voicePool)[i].isLive() && (*voicePool)[i].keyHeld;

    constexpr int anchorSongPosition = 2, anchorFree = 3, loopMode = 2;
    enum Trigger { voices = 0, keys = 1, firstKey = 2, never = 3 };
    for (int k = 0; k < tarvol::VeskModEngine::numSlots; ++k)
    {
        const auto& c = engine.slots[(size_t) k];
        auto& st = engine.state[(size_t) k];
        const auto source = c.source.get();
        const bool global = c.domain != 1;
        // Looks at last block's sync state because this block's clocks have not started yet.
        const bool songLocked = global && isClocked (source) && c.msegAnchor == anchorSongPosition
                                && st.clock.syncedLastBlock;
        st.gate = anyKeyHeld;
        if (songLocked)
            st.gate = true;
        else if (source == SourceType::mseg && global && c.envMode != loopMode)
            switch ((int) c.msegTrigger)
            {
                // firstKeyRestart opens the gate too, so a key that began and ended within one
                // block is not missed.
                case keys: st.gate = keyState.keysGate || keyState.firstKeyRestart; break;
                case firstKey: st.gate = keyState.firstKeySeenCopy || keyState.firstKeyRestart; break;
                case never: st.gate = true; break;
                // The voices trigger keeps the plain rule set above: open while a live voice's key
                // is held.
                default: break;
            }

        // A first key after silence restarts the MSEGs that wait for keys.
        const bool keyed = c.msegTrigger == keys || c.msegTrigger == firstKey;
        // A song-locked slot is left out because its phase belongs to the song position, and the
        // free anchor because it does not restart with keys.
        if (keyState.firstKeyRestart && c.active && source == SourceType::mseg && global && c.envMode != loopMode
            && keyed && c.msegAnchor != anchorFree && ! songLocked)
            st.clock.phase = 0.0;
    }
}

// Scans the pool again because the voice found at block start may have ended or been replaced
// since. Returns null when none is live.
const VeskAudioProcessor::Voice* VeskAudioProcessor::newestLiveVoice() noexcept
{
    const Voice* newest = nullptr;
    for (int i = 0; i < voicePool->inUse(); ++i)
        if (const auto& v = (*voicePool)[i]; v.isLive() && (newest == nullptr || v.startStamp > newest->startStamp))
            newest = &v;
    return newest;
}

// Expects the block's audio to be in the buffer already, as both the display and the SELF tap
// describe the block that has just ended.
void VeskAudioProcessor::finishBlockModulation (const juce::AudioBuffer<float>& buffer) noexcept
{
    auto& engine = modEngine;
    const int n = buffer.getNumSamples();

    finishVoiceAnalysers (n);
    writeModDisplay (n, newestLiveVoice());

    // The SELF tap: this block's instrument signal for next block's followers,
    // kept only while some global follower listens to it.
    bool selfHeard = false;
    for (int k = 0; k < tarvol::VeskModEngine::numSlots; ++k)
    {
        const auto& c = engine.slots[(size_t) k];
        // The same rule as in the block-start readings: only a global follower uses this tap, and
        // a followerTap other than 1 means SELF.
        selfHeard = selfHeard || (c.active && c.source.get() == SourceType::follow && c.domain != 1 && c.followerTap != 1);
    }

    const int channels = juce::jmin (buffer.getNumChannels(), getTotalNumOutputChannels());
    // Limited to the size of the stored buffers. If no follower listens, the length is 0, so one
    // that is switched on later does not hear an old block.
    const int length = selfHeard && channels > 0 ? juce::jmin (n, (int) engine.selfMid.size()) : 0;
    for (int i = 0; i < length; ++i)
    {
        float sum = 0.0f;
        for (int ch = 0; ch < channels; ++ch)
            sum += buffer.getSample (ch, i);
        // Mid is the mean of all channels, side half the difference of the first two: 0.6 and 0.2
        // give 0.4 and 0.2. A single channel has no side.
        engine.selfMid[(size_t) i] = sum / (float) channels;
        engine.selfSide[(size_t) i] = channels >= 2 ? 0.5f * (buffer.getSample (0, i) - buffer.getSample (1, i)) : 0.0f;
    }
    engine.selfLength = length;
}
