#include "play/PlayEngine.h"

#include "play/PlayingCopies.h"

#include <algorithm>
#include <cmath>

// One audio block of the pattern player, in its fixed order: transport,
// slot launches, input, panic, the player switching on or off, latch and
// restarts, the step clock and its grid, scheduled events, and last the
// hand-over of the block's MIDI and the publication of the playing pattern.

namespace VeskPlay
{
namespace
{
/** Hosts report 0, negative or absurd tempi at times; the clock must stay finite. */
double usableTempo (double bpm) noexcept
{
    return (std::isfinite (bpm) && bpm > 0.0) ? std::min (bpm, maxTempo) : 120.0;
}

/** The effective settings of a block that plays a launched slot: the slot's
    own, except the switches that belong to the instrument rather than the slot. */
Params withCallerSwitches (Params slot, const Params& caller) noexcept
{
    slot.on = caller.on;
    slot.latch = caller.latch;
    slot.midiout = caller.midiout;
    slot.triggeroctave = caller.triggeroctave;
    slot.launchquant = caller.launchquant;
    slot.silent = caller.silent;
    slot.stepLenExp = caller.stepLenExp;
    slot.stepLenSwitch = caller.stepLenSwitch;
    return slot;
}
} // namespace

double boundedStepRate (const Params& p, double tempo, double stepLenQuarters) noexcept
{
    if (p.syncon)
        return std::max (tempo / 60.0 / std::max (stepLenQuarters, shortestStepQuarters), 0.001);
    const double rate = p.rate;
    return rate >= 0.001 ? std::min (rate, maxFreeRate) : 0.001;
}

double boundedStepLength (double quarters) noexcept
{
    return quarters >= shortestStepQuarters ? quarters : shortestStepQuarters;
}

void PlayEngine::flushOwedOffs() noexcept
{
    for (int i = 0; i < numOwedOffs; ++i)
        emitMidiOutOff (0, owedOffs[(size_t) i].note, owedOffs[(size_t) i].channel);
    numOwedOffs = 0;
}

void PlayEngine::renderInto (juce::MidiBuffer& midi, int numSamples, double sampleRate, bool playing, double ppq,
                             double barStartPpq, int timeSigNumerator, int timeSigDenominator,
                             const Params& callerParams, const Pattern& callerPattern, const Lanes& callerLanes,
                             SlotBank* bank, juce::MidiBuffer* midiOut) noexcept
{
    if (numSamples < 1 || ! (sampleRate > 0.0))
        return;
    tempo = usableTempo (tempo);
    if (! std::isfinite (ppq))
        ppq = 0.0;
    if (! std::isfinite (barStartPpq))
        barStartPpq = 0.0;

    BlockInputs in;
    in.numSamples = numSamples;
    in.sampleRate = sampleRate;
    in.playing = playing;
    in.ppq = ppq;
    in.barStartPpq = barStartPpq;
    in.barQuarters = std::max (timeSigNumerator * 4.0 / std::max (timeSigDenominator, 1), 0.25);

    // Transport start: realign to the host and disarm a pending step-length switch.
    in.transportStarted = playing && ! wasPlaying;
    if (in.transportStarted)
    {
        stepLength.ownClock = false;
        stepLength.armed = false;
    }
    wasPlaying = playing;

    // Where this block's MIDI-out copies go; a closed route owes the MIDI
    // output the note-offs of the notes it was sent.
    midiOutBuf.clear();
    owedMidiOut.clear();
    midiOutRouted = midiOut != nullptr && callerParams.on && callerParams.midiout;
    if (! midiOutRouted)
        oweMidiOutOffsOfPendingNotes();
    flushOwedOffs();

    launchClock = { numSamples, sampleRate, playing, ppq, in.barQuarters, callerParams.launchquant };
    runSlotLaunches (midi, callerParams, bank);

    const Params p = usingSnapshot ? withCallerSwitches (launched.params, callerParams) : callerParams;
    const Pattern& pattern = usingSnapshot ? launched.pattern : callerPattern;
    const Lanes& lanes = usingSnapshot ? launched.lanes : callerLanes;

    noteOnLog.count = 0;
    noteOffLog.count = 0;

    const int heldAtStart = effectiveHeld().count;
    newNoteInBlock = false;
    followSideNote (callerParams);

    const auto thruBefore = thruNotes;
    const int thruCountBefore = numThruNotes;
    synthOut.clear();

    bool panicSeen = false;
    int panicTime = 0;
    readIncomingEvents (midi, p, numSamples, panicSeen, panicTime);

    if (panicSeen)
    {
        flushAllOffs (p.on ? synthOut : midi, panicTime);
        hardResetBookkeeping();
        oweMidiOutOffsOfThruNotes();
        thruNotes.fill ({});
        numThruNotes = 0;
    }

    thruVoiceActive = p.thruvoice && (p.on || active);

    if (! p.on)
    {
        if (active)
        {
            flushAllOffs (midi, 0);
            active = false;
            hardResetBookkeeping();
        }
        if (midiOut != nullptr)
            midiOut->clear();
        flushOwedOffs();
        // The sample clock keeps running, so a quantised launch made while
        // the player is off still falls due on time.
        samplePos += numSamples;
        return;
    }

    const bool wasActive = active;
    if (! wasActive)
        releaseThruNotesTakenOver (thruBefore, thruCountBefore);
    active = true;

    stepLength.baseStepLenQuarters = (float) boundedStepLength (p.stepLenQuarters);
    Params effective = p;
    effective.stepLenQuarters = stepLength.baseStepLenQuarters;
    if (p.syncon)
    {
        armStepLengthSwitch (p, in);
        effective.stepLenQuarters
            = (float) boundedStepLength (stepLength.baseStepLenQuarters * std::ldexp (1.0, -stepLength.exponentInForce));
    }

    params = effective;
    followDrawnSettings (workPattern, homePattern, workLanes, pattern, lanes);

    const bool reseed = (wasActive && ! in.transportStarted) ? reseedRequest.exchange (false) : true;

    const bool latching = effective.latch || sustainDown;
    if (latching && ! latchTaken)
        latchedNotes = heldNotes;
    latchTaken = latching;

    restartIfDue (effective, lanes, in, heldAtStart, newNoteInBlock);

    double rate = boundedStepRate (effective, tempo, effective.stepLenQuarters);
    double position = ownStepPos;
    if (playing && ! stepLength.ownClock)
    {
        position = std::clamp (ppq / std::max ((double) effective.stepLenQuarters, 1.0e-6), -maxStepPosition,
                               maxStepPosition);
        ownStepPos = position;
    }

    const auto whole = (std::int64_t) std::floor (position);
    if (lastStep > whole)
    {
        lastStep = whole - 1;
        rebuildPlayingCopies (pattern, lanes);
    }
    else if (reseed)
    {
        rebuildPlayingCopies (pattern, lanes);
    }
    else
    {
        carryOverDrawnEdits (workPattern, homePattern, workLanes, homeLanes, pattern, lanes);
    }

    runStepGrid (effective, pattern, lanes, in, rate, position, newNoteInBlock);
    stepLength.stepLenExpShown = stepLength.exponentInForce;

    finishBlock (numSamples);

    flushOwedOffs();
    if (midiOutRouted)
    {
        midiOutBuf.addEvents (owedMidiOut, 0, -1, 0);
        owedMidiOut.clear();
    }
    synthOut.swapWith (midi);
    if (midiOut != nullptr)
        midiOutBuf.swapWith (*midiOut);

    publishPlayingCopies();
    if (usingSnapshot && launchAck.load (std::memory_order_acquire) >= snapshotSeq)
        usingSnapshot = false;
}

void PlayEngine::restartIfDue (const Params& p, const Lanes& lanes, const BlockInputs& in, int heldAtStart,
                               bool newNote) noexcept
{
    const double barLength = std::max (in.barQuarters, 1.0e-6);
    const auto barIndex = (std::int64_t) std::floor (std::clamp (in.barStartPpq / barLength + 0.5, -1.0e15, 1.0e15));
    const bool everyBar = p.retrig == 3 && in.playing;

    if (heldAtStart == 0 && effectiveHeld().count > 0)
    {
        // The first chord starts everything over, in every restart mode.
        restart (p, lanes);
        stepRng.state = Rng::defaultState;
        if (p.velretrig || ! velRampInitialised)
        {
            velRamp = 0.0f;
            velRampInitialised = true;
        }
        if (! in.playing || stepLength.ownClock)
        {
            ownStepPos = 0.0;
            ownBeatPos = 0.0;
            lastStep = -1;
        }
    }
    else if ((p.retrig == 2 && newNote) || (p.retrigeveryn >= 1 && firedSteps >= 1 && firedSteps % p.retrigeveryn == 0)
             || (everyBar && barIndex != lastBarIndex))
    {
        restart (p, lanes);
        if (p.velretrig)
            velRamp = 0.0f;
    }

    if (everyBar)
        lastBarIndex = barIndex;
}
} // namespace VeskPlay
