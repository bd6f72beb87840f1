/*
 * Decides which notes a grid step plays. A copy of the effective held list is sorted by pitch and
 * goes down one of three paths: the step pattern, a whole chord, or a single note taken from a
 * pool by the chosen order. At the end of a pass the single-note and pattern paths move the octave
 * layer and the transposition on. The pattern path transposes its notes itself and reports this by
 * returning true; the others return false and leave the level to use in savedPicksLevel. Random
 * choices draw from stepRng, while pattern evolution has its own generator.
 */
#include "play/PlayEngine.h"

#include "play/NoteOrders.h"
#include "play/Playheads.h"
#include "play/Evolution.h"
#include "play/ScaleNotes.h"

#include <algorithm>

namespace VeskPlay
{
namespace
{
bool isOrder (const Params& p, NoteOrder order) noexcept { return p.order == static_cast<int> (order); }
bool isOctaveOrder (const Params& p, OctaveOrder order) noexcept { return p.octorder == static_cast<int> (order); }

HeldNote withNote (HeldNote n, NoteValue note) noexcept
{
    n.note = static_cast<std::int32_t> (clampNote (note));
    return n;
}

/** The notes repeated an octave higher for each octave, without duplicates. */
void expandOctaves (const HeldList& ordered, int octaves, PickList& pool) noexcept
{
    for (int o = 0; o < std::max (octaves, 1); ++o)
    {
        for (int i = 0; i < ordered.count; ++i)
        {
            const auto n = withNote (ordered.notes[(size_t) i], ordered.notes[(size_t) i].note + 12 * (NoteValue) o);
            const auto end = pool.notes.begin() + pool.count;
            // Octaves of different keys can coincide: 60 and 72 over two octaves give 60, 72, 84,
            // not 72 twice, so no note gets extra turns in a pass.
            if (std::none_of (pool.notes.begin(), end, [&] (const HeldNote& h) { return h.note == n.note; }))
                pool.push (n);
        }
    }
}

void copyNotes (const HeldList& from, PickList& to) noexcept
{
    for (int i = 0; i < from.count; ++i)
        to.push (from.notes[(size_t) i]);
}
} // namespace

void PlayEngine::showPool (const PickList& pool) noexcept
{
    display.poolSize = pool.count;
    for (int i = 0; i < pool.count; ++i)
        display.pool[(size_t) i] = pool.notes[(size_t) i].note;
}

void PlayEngine::advanceOctaveLayer (const Params& p) noexcept
{
    const int octaves = p.octaves;
    if (octaves < 2)
    {
        octaveLayer = 0;
        return;
    }
    // The octave setting may have been lowered since the last pass, which would leave the layer
    // above the new top.
    octaveLayer = std::clamp (octaveLayer, 0, octaves - 1);
    switch (static_cast<OctaveOrder> (p.octorder))
    {
        case OctaveOrder::up: octaveLayer = (octaveLayer + 1) % octaves; break;
        // Adding octaves - 1 steps down without a negative remainder: with 3 octaves, layer 0 goes
        // to 2.
        case OctaveOrder::down: octaveLayer = (octaveLayer + octaves - 1) % octaves; break;
        case OctaveOrder::upDown:
            // The direction turns before the move, so the end layers are not repeated: 3 octaves
            // run 0, 1, 2, 1, 0, 1.
            if (octaveDirection >= 0 && octaveLayer >= octaves - 1)
                octaveDirection = -1;
            else if (octaveDirection < 0 && octaveLayer <= 0)
                octaveDirection = 1;
            octaveLayer += octaveDirection;
            break;
        case OctaveOrder::random: octaveLayer = stepRng.below (octaves); break;
        // The layer stays as it is, because in this order the octaves are already part of the note
        // pool.
        case OctaveOrder::withOrder:
        default: break;
    }
}

void PlayEngine::advanceTransposition (const Params& p) noexcept
{
    // The sequence is built again for each pass, so changed range settings count from the next
    // pass on. The running cycle number wraps into it: cycle 4 of a 3-level sequence reads entry
    // 1.
    ++transposeCycle;
    TransposeLevels levels;
    const auto length = buildTransposeSequence (p.rangeshape, p.range, stepRng, transposeMemory, levels);
    transposeLevel = levels[(size_t) (transposeCycle % length)];
}

void PlayEngine::advancePatternPlayhead (const Params& p) noexcept
{
    // Both calls may draw from stepRng, so swapping them can change the random values each one
    // gets.
    advanceTransposition (p);
    advanceOctaveLayer (p);
}

bool PlayEngine::pickStepNotes (const Params& p, const Pattern& pattern, bool keyPressed, PickList& picks) noexcept
{
    // A pass plays at the level it started with; its last pick moves the level on.
    savedPicksLevel = transposeLevel;
    // This is a copy, so sorting it leaves the player's own list untouched.
    HeldList ordered = effectiveHeld();
    auto* const first = ordered.notes.begin();
    std::sort (first, first + ordered.count, [] (const HeldNote& a, const HeldNote& b) { return a.note < b.note; });

    // Comes before the empty check on purpose: the pattern path moves its playhead even when there
    // is nothing to play.
    if (isOrder (p, NoteOrder::pattern) || p.mode == playModeSeq)
        return pickFromPattern (p, pattern, keyPressed, ordered, picks);
    if (ordered.count == 0)
        return false;

    if (isOrder (p, NoteOrder::chord))
    {
        // All octaves sound in the same step. The path returns before arpCounter moves, so chord
        // steps do not end a pass or change the octave layer.
        for (int o = 0; o < std::max (p.octaves, 1); ++o)
            for (int i = 0; i < ordered.count; ++i)
                picks.push (withNote (ordered.notes[(size_t) i], ordered.notes[(size_t) i].note + 12 * (NoteValue) o));
        return false;
    }

    const bool withOrder = isOctaveOrder (p, OctaveOrder::withOrder);
    if (isOrder (p, NoteOrder::asPlayed) && withOrder)
        std::sort (first, first + ordered.count,
                   [] (const HeldNote& a, const HeldNote& b) { return a.pressOrder < b.pressOrder; });

    PickList pool;
    if (withOrder)
        expandOctaves (ordered, p.octaves, pool);
    else
        copyNotes (ordered, pool);
    showPool (pool);

    const int n = pool.count;
    int index = 0;
    int passLength = n;
    if (isOrder (p, NoteOrder::random) || isOrder (p, NoteOrder::randomNoRepeat))
    {
        index = stepRng.below (n);
        if (isOrder (p, NoteOrder::randomNoRepeat))
        {
            // A repeated draw moves to the next note, wrapping at the top: with 4 notes, drawing 3
            // after 3 plays 0. A single note has no alternative and may repeat.
            if (n > 1 && index == lastRandomIndex)
                index = (index + 1) % n;
            lastRandomIndex = index;
        }
    }
    else if (isOrder (p, NoteOrder::randomWalk))
    {
        // The walk goes one note up or down per step. At either end the clamp can make it stay
        // put, and it also pulls the walk back in when keys were released and the pool shrank.
        walkIndex += (stepRng.next() & 1u) != 0 ? 1 : -1;
        walkIndex = std::clamp (walkIndex, 0, n - 1);
        index = walkIndex;
    }
    else
    {
        OrderSequence sequence;
        passLength = buildOrderSequence (p.order, n, sequence);
        // The double remainder also handles a counter that started from a negative offset: -1 in a
        // pass of 4 becomes 3.
        const auto at = ((arpCounter % passLength) + passLength) % passLength;
        index = std::clamp (sequence[(size_t) at], 0, n - 1);
    }

    auto pick = pool.notes[(size_t) index];
    if (! withOrder)
        pick = withNote (pick, pick.note + 12 * (NoteValue) octaveLayer);
    picks.push (pick);

    ++arpCounter;
    // Tested after counting this pick, so with a pass of 4 the fourth pick moves the layers on.
    // The pick itself is already made and savedPicksLevel already stored, so the change is heard
    // from the next step.
    if (arpCounter % passLength == 0)
    {
        advanceOctaveLayer (p);
        advanceTransposition (p);
    }
    return false;
}

bool PlayEngine::pickFromPattern (const Params& p, const Pattern& pattern, bool keyPressed, const HeldList& ordered,
                                  PickList& picks) noexcept
{
    const bool seq = p.mode == playModeSeq;
    PickList pool;
    if (! seq && isOctaveOrder (p, OctaveOrder::withOrder) && p.octaves > 1)
        expandOctaves (ordered, p.octaves, pool);
    else
        copyNotes (ordered, pool);
    showPool (pool);

    // The pattern's playhead; a finished pass moves transposition and octave.
    const int length = std::clamp (workPattern.length, 1, maxSteps);
    int position = 0;
    // A static pattern stays on the offset step. Its playhead does not move, so no pass ends and
    // neither transposition nor octave layer advances here.
    if (workPattern.mode == static_cast<int> (PatternMode::staticStep))
        position = std::clamp (p.offset, 0, length - 1);
    else if (workPattern.mode == static_cast<int> (PatternMode::oneShot) && patternPlayhead.finished)
        return true; // a played-out ONE SHOT stays silent
    else
    {
        const auto move = movePlayhead (workPattern.mode, length,
                                        jumpPeriodSteps (workPattern.randomTimeBeats, p.stepLenQuarters), stepRng,
                                        patternPlayhead);
        // The playhead has moved before rests and missing keys are checked, so silent steps still
        // take their place in the pattern. A transposition change made at the end of a cycle does
        // not affect this step, which uses the level stored earlier.
        position = move.position;
        if (move.cycleEnded)
            advancePatternPlayhead (p);
    }

    // The step's index evolves before it plays.
    auto& step = workPattern.steps[(size_t) position];
    if (workPattern.evolve && ! workPattern.locked && ! step.rest)
    {
        EvolveRange<std::int32_t> range { 0, 127, false };
        if (seq)
            range = { pattern.genPatLo, std::max (pattern.genPatHi, pattern.genPatLo),
                      ! (pattern.genPatLo == -24 && pattern.genPatHi == 24) };
        // The new index is written into the playing copy and becomes the start for the next pass,
        // while the pattern passed in supplies the unevolved index as reference.
        step.index = evolveInt (step.index, pattern.steps[(size_t) position].index, range,
                                { p.lock, p.drift, p.home }, evolveRng);
    }

    // Rests and the step modes that wait for a new key.
    display.stepIndex = position;
    const auto stepMode = static_cast<StepMode> (workPattern.stepMode);
    const bool onlyNew = stepMode == StepMode::newOnly || stepMode == StepMode::chordNew;
    // The empty pool must be caught here: below, the code divides by pool.count and reads the
    // first held note.
    if (step.rest || (onlyNew && ! keyPressed) || pool.count == 0)
        return true;

    // The step's notes, transposed.
    const bool chord = stepMode == StepMode::chord || stepMode == StepMode::chordNew;
    // With transpose 2, level 3 and shift 5 the notes move by 2 + 3 * 5 = 17.
    const auto total = (NoteValue) p.transpose + (NoteValue) savedPicksLevel * p.shift;
    const auto shifted = [&] (const HeldNote& n, NoteValue note) {
        return withNote (n, shiftNote (note, total, p.shiftmode, p.key, p.scale));
    };
    NoteValue index = step.index;
    NoteValue climb = 0;
    const HeldNote* single = &ordered.notes[0]; // SEQ plays from the lowest held note
    if (seq)
        climb = index;
    else
    {
        const NoteValue n = pool.count;
        if (index >= n)
        {
            if (workPattern.wrap)
            {
                // Indices past the pool start over at a higher pitch. With 3 notes, index 7,
                // wrapRange 4 and wrapPitch 12, the climb is (7 / 3) % 4 * 12 = 24 and the index
                // becomes 1. Without wrap, the last pool note is used instead.
                climb = (index / n) % std::max (workPattern.wrapRange, 1) * (NoteValue) workPattern.wrapPitch;
                index %= n;
            }
            else
                index = n - 1;
        }
        // A negative index falls back to the first pool note; only in SEQ mode does it act as a
        // downward interval.
        index = std::max<NoteValue> (index, 0);
        if (! isOctaveOrder (p, OctaveOrder::withOrder))
            climb += 12 * (NoteValue) octaveLayer;
        single = &pool.notes[(size_t) index];
    }

    // Chords use the held notes and not the octave pool, so the step index reaches them only
    // through `climb`, which moves all notes together.
    if (chord)
        for (int i = 0; i < ordered.count; ++i)
            picks.push (shifted (ordered.notes[(size_t) i], ordered.notes[(size_t) i].note + climb));
    else
        picks.push (shifted (*single, single->note + climb));
    // True says which path ran, not that a note was picked: rests and other silent steps return it
    // too, with nothing added to `picks`.
    return true;
}
} // namespace VeskPlay
