/*
 * Plays one step: decides whether it sounds, picks its notes, shapes them with the lane values and
 * sends them out with their lengths. processStep leads through the stages and calls advanceLanes
 * in the middle; where it returns early decides what a silent, failed, empty or tied step still
 * moves forward. Lanes are mutated in the working copies workLanes, with the drawn lanes passed
 * alongside. Chance and playheads draw from stepRng and mutations from evolveRng, so mutations use
 * up none of the step draws.
 */
#include "play/PlayEngine.h"

#include "play/Evolution.h"
#include "play/Playheads.h"
#include "play/ScaleNotes.h"

#include <algorithm>
#include <cmath>

namespace VeskPlay
{
/** The lane values one step plays with. */
struct PlayEngine::LaneStep
{
    float velocityFactor = 1.0f;
    float gateFactor = 1.0f;
    std::int32_t oct = 0;
    std::int32_t transp = 0;
    std::int32_t ratchet = 1;
    bool tie = false;
    bool accent = false;
    bool slide = false;
    float timbreA = 0.0f;
    float timbreB = 0.0f;
    std::int32_t harmonic = 0;
};

namespace
{
// The last field tells whether the range differs from its default: 0 to 200 against a default of 0
// to 200 gives 0.0, 2.0 and false, while 50 to 200 gives 0.5, 2.0 and true.
EvolveRange<float> percentRange (int lo, int hi, int defaultLo, int defaultHi) noexcept
{
    return { (float) lo / 100.0f, (float) hi / 100.0f, ! (lo == defaultLo && hi == defaultHi) };
}

/** An integer lane range; `atLeastLo` raises a top below the bottom to it. */
EvolveRange<std::int32_t> wholeRange (int lo, int hi, int defaultLo, int defaultHi, bool atLeastLo = false) noexcept
{
    return { lo, atLeastLo ? std::max (hi, lo) : hi, ! (lo == defaultLo && hi == defaultHi) };
}

size_t at (int position) noexcept { return (size_t) std::clamp (position, 0, maxSteps - 1); }

/** The position a playhead will play next, without moving it. */
int upcomingPosition (const PlayheadState& head, int length) noexcept
{
    // A position left outside a shortened lane starts over: position 5 in a lane of 4 gives 0. A
    // length of 0 counts as 1.
    const int e = std::max (length, 1);
    return (head.position < 0 || head.position >= e) ? 0 : head.position;
}

int velocityOf (float v) noexcept
{
    // Never returns 0, because a note-on with velocity 0 means note-off in MIDI. The negated test
    // also sends NaN to 1.
    if (! (v >= 1.0f))
        return 1;
    return (int) std::min (std::lround (v), 127L);
}
} // namespace

// Moves every lane's playhead by one step, each within its own length, and returns the values to
// play. With evolve set, the step a lane lands on is mutated before it is read, so the change is
// heard at once.
PlayEngine::LaneStep PlayEngine::advanceLanes (const Params& p, const Pattern& pattern, const Lanes& drawn,
                                               bool evolve) noexcept
{
    const EvolveAmounts amounts { p.lock, p.drift, p.home };
    std::array<int, numLanes> positions {};
    const auto advance = [&] (LaneId id, int length) {
        auto& position = positions[(size_t) id];
        position = advanceLanePlayhead (workPattern.mode, length, workPattern.randomTimeBeats, p.stepLenQuarters,
                                        stepRng, lanePlayheads[(size_t) id]);
        // The -1 makes the tests below skip the mutation, while the playhead has moved all the
        // same.
        return evolve ? position : -1;
    };
    auto& w = workLanes;

    // The lanes share the two random generators, so the order of these calls decides which draw
    // goes to which lane. Reordering them would change what a given random state plays.
    if (const int s = advance (LaneId::vel, w.vel.length); s >= 0)
        mutateFloatStep (w.vel, drawn.vel, s, amounts, percentRange (pattern.genVelLo, pattern.genVelHi, 0, 200), evolveRng);
    if (const int s = advance (LaneId::gate, w.gate.length); s >= 0)
        mutateFloatStep (w.gate, drawn.gate, s, amounts, percentRange (pattern.genGateLo, pattern.genGateHi, 0, 200),
                         evolveRng);
    if (const int s = advance (LaneId::oct, w.oct.length); s >= 0)
        mutateIntStep (w.oct, drawn.oct, s, amounts, wholeRange (pattern.genOctLo, pattern.genOctHi, -3, 3, true),
                       evolveRng);
    if (const int s = advance (LaneId::transp, w.transp.length); s >= 0)
        mutateIntStep (w.transp, drawn.transp, s, amounts,
                       wholeRange (pattern.genTranspLo, pattern.genTranspHi, -24, 24, true), evolveRng);
    if (const int s = advance (LaneId::ratchet, w.ratchet.length); s >= 0)
        mutateIntStep (w.ratchet, drawn.ratchet, s, amounts,
                       wholeRange (pattern.genRatchetLo, pattern.genRatchetHi, 1, 8), evolveRng);
    if (const int s = advance (LaneId::tie, w.tie.length); s >= 0)
        mutateBoolStep (w.tie, drawn.tie, s, amounts, evolveRng);
    if (const int s = advance (LaneId::accent, w.accent.length); s >= 0)
        mutateBoolStep (w.accent, drawn.accent, s, amounts, evolveRng);
    advance (LaneId::chance, w.chance.length); // the chance lane evolved before the chance test
    if (const int s = advance (LaneId::slide, w.slide.length); s >= 0)
        mutateBoolStep (w.slide, drawn.slide, s, amounts, evolveRng);
    if (const int s = advance (LaneId::timbreA, w.timbreA.length); s >= 0)
        mutateFloatStep (w.timbreA, drawn.timbreA, s, amounts,
                         percentRange (pattern.genTimbALo, pattern.genTimbAHi, -100, 100), evolveRng);
    if (const int s = advance (LaneId::timbreB, w.timbreB.length); s >= 0)
        mutateFloatStep (w.timbreB, drawn.timbreB, s, amounts,
                         percentRange (pattern.genTimbBLo, pattern.genTimbBHi, -100, 100), evolveRng);
    if (const int s = advance (LaneId::harmonic, w.harmonic.length); s >= 0)
        mutateIntStep (w.harmonic, drawn.harmonic, s, amounts, wholeRange (pattern.genHarmLo, pattern.genHarmHi, 0, 16),
                       evolveRng);

    for (int i = 0; i < numLanes; ++i)
        display.lanePositions[(size_t) i] = positions[(size_t) i];

    const auto pos = [&] (LaneId id) { return at (positions[(size_t) id]); };
    LaneStep values;
    values.velocityFactor = w.vel.v[pos (LaneId::vel)];
    values.gateFactor = w.gate.v[pos (LaneId::gate)];
    values.oct = w.oct.v[pos (LaneId::oct)];
    values.transp = w.transp.v[pos (LaneId::transp)];
    values.ratchet = w.ratchet.v[pos (LaneId::ratchet)];
    values.tie = w.tie.v[pos (LaneId::tie)];
    values.accent = w.accent.v[pos (LaneId::accent)];
    // A slide carries into the next step, so the next step's flag decides it.
    values.slide = w.slide.v[at (lanePlayheads[(size_t) LaneId::slide].position)];
    values.timbreA = w.timbreA.v[pos (LaneId::timbreA)];
    values.timbreB = w.timbreB.v[pos (LaneId::timbreB)];
    values.harmonic = w.harmonic.v[pos (LaneId::harmonic)];
    return values;
}

// offset is the step's start within the block. Due times are built as samplePos + offset, so steps
// must be processed before finishBlock moves samplePos on.
void PlayEngine::processStep (int offset, const Params& p, const Pattern& pattern, const Lanes& drawnLanes,
                              const StepBlock& block) noexcept
{
    // Silence keeps time and nothing else.
    wasNotSilent = notSilent;
    notSilent = ! p.silent;
    if (! notSilent)
    {
        // Only the first silent step ends the sounding notes. Lanes, picks and firedSteps stand
        // still until sound returns, so the pattern goes on from where it stopped.
        if (wasNotSilent)
            flushAllOffs (synthOut, offset);
        stepOutputs = {};
        return;
    }

    // Chance, with the chance lane evolved at the step it will play. A failed
    // step with PRE freezes everything; with POST only its notes are lost.
    const int chanceLength = workLanes.chance.length;
    // The test needs this position before advanceLanes moves the playhead, because a failed PRE
    // step must leave the playhead where it is.
    const int chancePosition = upcomingPosition (lanePlayheads[(size_t) LaneId::chance], chanceLength);
    if (repeatsLeft < 1)
        mutateFloatStep (workLanes.chance, drawnLanes.chance, chancePosition, { p.lock, p.drift, p.home },
                         percentRange (pattern.genChanceLo, pattern.genChanceHi, 0, 100), evolveRng);
    float chance = workLanes.chance.v[at (chancePosition)] * p.chance;
    // Lane 0.5 times chance 0.8 gives 0.4, and the step fails on a draw of 0.4 or more. Negative
    // values and NaN become 0. At a full 1.0 the test below makes no draw, so such a step takes
    // nothing from stepRng here.
    chance = chance >= 0.0f ? std::min (chance, 1.0f) : 0.0f;
    const bool failed = chance < 1.0f && chance <= stepRng.uniform();
    if (failed && p.chancemode == chanceModePre)
        return;

    // Picks: the saved ones while repeating, else new ones.
    PickList picks;
    // With repeats 3, this step picks and sets repeatsLeft to 2, the next two reuse the picks and
    // the fourth picks anew. Values of 1 or less pick on every step.
    const bool freshPicks = repeatsLeft < 1;
    if (freshPicks)
    {
        savedPicksTransposed = pickStepNotes (p, pattern, block.keyPressed, picks);
        // Saved before shaping, because each repeat applies its own lane values; saving shaped
        // notes would transpose them again on every repeat.
        savedPicks = picks;
        repeatsLeft = std::max (p.repeats, 1) - 1;
    }
    else
    {
        picks = savedPicks;
        --repeatsLeft;
    }
    const bool transposedWhilePicking = savedPicksTransposed;

    // Lanes move on every fired step; they evolve only with new picks.
    ++firedSteps;
    const auto lane = advanceLanes (p, pattern, drawnLanes, freshPicks);
    const NoteLaneValues noteLanes { lane.timbreA, lane.timbreB, lane.velocityFactor, lane.accent ? 1.0f : 0.0f,
                                     lane.harmonic };
    // Set before the return below, so a step that lost its notes still passes on its lane values.
    stepOutputs = noteLanes;

    if (picks.count == 0 || failed)
        return;

    // Shaping: transposition, the oct and transp lanes, velocity.
    const auto total = (NoteValue) p.transpose + (NoteValue) savedPicksLevel * p.shift;
    for (int i = 0; i < picks.count; ++i)
    {
        auto& pick = picks.notes[(size_t) i];
        NoteValue note = pick.note;
        // Notes already transposed while picking must not be shifted twice. For the others,
        // transpose 2 with savedPicksLevel 1 and shift 12 makes a total of 14.
        if (! transposedWhilePicking)
            note = shiftNote (note, total, p.shiftmode, p.key, p.scale);
        pick.note = (std::int32_t) clampNote (note + lane.transp + 12 * (NoteValue) lane.oct);

        // Velocity 100 with a lane factor of 0.8 gives 80; with veltarget 20 and velRamp at 0.25
        // it drops to 65. An accent is added after the ramp, so it keeps its full strength on a
        // faded note: accentamt 1 makes 128, which velocityOf holds at 127.
        float v = (float) (p.velmode == velModeFixed ? p.velocity : pick.velocity) * lane.velocityFactor;
        if (p.veldecay > 0.0f)
            v += ((float) p.veltarget - v) * velRamp;
        if (lane.accent)
            v += p.accentamt * 63.0f;
        pick.velocity = velocityOf (v);
        // Comes after the lane offsets, so it works on the note that will really be sent.
        pick.note = quantizeForOutput (pick.note, p.key, p.scale);
        pick.channel = std::clamp (pick.channel, 1, 16);
    }

    // Timing.
    const double stepSamples = block.sampleRate / std::max (block.stepRate, 0.001);
    // At 48000 Hz and 8 steps a second a step is 6000 samples; lane factor 1.5 times gate 0.5
    // gives 0.75, a gate of 4500. The share stays between 0.01 and 2 steps, and NaN falls to 0.01.
    double gateShare = (double) lane.gateFactor * p.gate;
    gateShare = gateShare >= 0.01 ? std::min (gateShare, 2.0) : 0.01;
    const double gateSamples = gateShare * stepSamples;
    const int ratchets = std::clamp (lane.ratchet, 1, 8);

    // A tie holds the note still sounding instead of striking again; after
    // an ended note it is silent.
    const auto& first = picks.notes[0];
    if (picks.count == 1 && lane.tie && tieNote.note == first.note)
    {
        // Moves the off that is still waiting to this step's gate end, and never to an earlier
        // time. Once that off has gone out nothing matches and nothing sounds. The return also
        // leaves velRamp as it was.
        for (auto& off : pendingOffs)
            if (off.active && off.note == first.note && off.channel == first.channel)
                off.dueSample = std::max<std::int64_t> (off.dueSample, samplePos + offset + std::llround (gateSamples));
        return;
    }

    // Emission: one note, or ratchets spread over the step.
    const bool midiOutCopy = block.midiOutGiven && p.midiout;
    // At least one sample, so the note-off cannot land on the same sample as its note-on.
    const std::int64_t gateLength = std::max (std::llround (gateSamples), 1LL);
    for (int i = 0; i < picks.count; ++i)
    {
        const auto& pick = picks.notes[(size_t) i];
        if (ratchets == 1)
        {
            emitNoteOn (synthOut, offset, pick.note, pick.channel, pick.velocity, midiOutCopy);
            noteOnLog.add ({ offset, pick.note, pick.channel, noteLanes });
            // A slid note reaches one sample past the next step's start.
            const auto length = lane.slide ? std::max<std::int64_t> (std::llround (stepSamples) + 1, gateLength) : gateLength;
            schedulePendingOff (synthOut, pick.note, pick.channel, samplePos + offset + length, block.numSamples,
                                midiOutCopy);
            continue;
        }
        const double subStep = stepSamples / ratchets;
        // A step of 6000 with 4 ratchets strikes every 1500 samples, and a gate of 4500 gives each
        // 1125. The cap of 95 percent, here 1425, ends each strike before the next one on the same
        // key.
        const std::int64_t subGate = std::max (std::llround (std::min (0.95 * subStep, gateSamples / ratchets)), 1LL);
        for (int j = 0; j < ratchets; ++j)
        {
            auto& on = addPendingOn ({ pick.note, pick.channel, pick.velocity,
                                       samplePos + offset + std::llround (subStep * j), subGate, true, noteLanes });
            // Strikes that fall inside this block go out now; later ones stay in the table until
            // finishBlock of the block that reaches them.
            serviceOnePendingOn (synthOut, on, block.numSamples, midiOutCopy);
        }
    }

    // What the next tie and the editor look at.
    if (picks.count == 1)
        tieNote = { first.note, first.channel };
    // The tie note above is set only by single-note steps, so a chord leaves the earlier one in
    // place.
    if (! transposedWhilePicking)
        display.stepIndex = (int) arpCounter;
    display.lastNote = first.note;
    const auto& held = effectiveHeld();
    display.heldCount = std::min (held.count, 32);
    for (int i = 0; i < display.heldCount; ++i)
        display.held[(size_t) i] = held.notes[(size_t) i].note;
    // With veldecay 0.25 the ramp is full after four sounded steps, and velocities then sit at
    // veltarget before any accent. Failed, empty and tied steps have returned above and do not
    // move it.
    velRamp = std::clamp (velRamp + p.veldecay, 0.0f, 1.0f);
}
} // namespace VeskPlay
