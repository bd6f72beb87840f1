/*
 * Moves notes onto and along the scales. Notes are reduced to semitones above the key and looked
 * up in the scale's degree list, with floored division so that notes below the key work like those
 * above it. Shifting can leave the MIDI range; the output step clamps, quantises and then brings
 * the result back inside.
 */
#include "play/ScaleNotes.h"

#include "play/ScaleDegrees.h"

#include <algorithm>

namespace VeskPlay
{
namespace
{
// Expects b above 0. For -1 and 12 it gives 11, where % alone gives -1.
NoteValue floorMod (NoteValue a, NoteValue b) noexcept
{
    const auto r = a % b;
    return r < 0 ? r + b : r;
}

NoteValue floorDiv (NoteValue a, NoteValue b) noexcept
{
    return (a - floorMod (a, b)) / b;
}

const DegreeList& degreesOf (int scale) noexcept { return scaleDegrees (static_cast<Scale> (scale)); }

int degreeIndex (const DegreeList& list, NoteValue semitone) noexcept
{
    for (int i = 0; i < list.count; ++i)
        if (list.degrees[(size_t) i] == semitone)
            return i;
    return -1;
}

bool inScale (NoteValue note, int key, int scale) noexcept
{
    return degreeIndex (degreesOf (scale), floorMod (note - key, 12)) >= 0;
}
} // namespace

bool scaleQuantises (int scale) noexcept
{
    return scale >= static_cast<int> (Scale::major) && scale <= static_cast<int> (Scale::wholeTone);
}

NoteValue clampNote (NoteValue note) noexcept
{
    return note < 0 ? 0 : (note > 127 ? 127 : note);
}

NoteValue quantizeToScale (NoteValue note, int key, int scale) noexcept
{
    if (! scaleQuantises (scale))
        return note;

    const auto& list = degreesOf (scale);
    const auto r = floorMod (note - key, 12);
    if (degreeIndex (list, r) >= 0)
        return note;

    // Six steps each way reach all twelve semitones, and since every list holds 0 a match is
    // always found. In C major, 61 tries 60 first and takes it.
    for (NoteValue d = 1; d <= 6; ++d)
    {
        if (degreeIndex (list, floorMod (r - d, 12)) >= 0)
            return note - d;
        if (degreeIndex (list, floorMod (r + d, 12)) >= 0)
            return note + d;
    }
    return note;
}

int quantizeForOutput (NoteValue note, int key, int scale) noexcept
{
    auto q = quantizeToScale (clampNote (note), key, scale);
    // The search can step past either end of the MIDI range (127 in F minor
    // pentatonic moves up); the nearest scale note inside the range holds.
    // Every scale holds its key, so each search ends within an octave.
    if (q > 127)
        for (q = 127; ! inScale (q, key, scale); --q) {}
    // In D major, note 0 quantises down to -1, and the search upwards then settles on 1.
    if (q < 0)
        for (q = 0; ! inScale (q, key, scale); ++q) {}
    return static_cast<int> (q);
}

NoteValue shiftNote (NoteValue note, NoteValue k, bool byDegrees, int key, int scale) noexcept
{
    // A shift of 0 returns the note as it is, even when it lies outside the scale.
    if (! byDegrees || ! scaleQuantises (scale) || k == 0)
        return note + k;

    const auto& list = degreesOf (scale);
    const NoteValue b = list.count;
    const auto q = quantizeToScale (note, key, scale) - key;
    const auto octave = floorDiv (q, 12);
    const auto e = std::max (degreeIndex (list, q - 12 * octave), 0);
    // Numbers the scale notes continuously across octaves, so adding k is plain arithmetic. In C
    // major, 64 up two degrees: octave 5, degree 2, j = 2 + 35 + 2 = 39, which is octave 5, degree
    // 4, or 67. From 60 down one, j = 34 gives octave 4, degree 6, or 59.
    const auto j = k + b * octave + e;
    const auto l = floorDiv (j, b);
    return key + 12 * l + list.degrees[(size_t) (j - b * l)];
}
} // namespace VeskPlay
