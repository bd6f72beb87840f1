#pragma once

#include <cstdint>

namespace VeskPlay
{
/** Notes are worked on as 64-bit values so that transposition, offsets and
    climbs cannot overflow before they are clamped to the MIDI range. */
using NoteValue = std::int64_t;

/** Whether a scale value quantises (MAJOR .. WHOLE TONE). */
bool scaleQuantises (int scale) noexcept;

/** The nearest note of the scale; a step down wins over a step up at equal
    distance. Non-quantising scales return the note. */
NoteValue quantizeToScale (NoteValue note, int key, int scale) noexcept;

/** The note as it is sent: quantised, and kept inside 0..127 by taking the
    nearest scale note inside the range when the search leaves it. */
int quantizeForOutput (NoteValue note, int key, int scale) noexcept;

/** The note moved by k semitones, or by k degrees of the scale when shifting
    by degrees and the scale quantises. */
NoteValue shiftNote (NoteValue note, NoteValue k, bool byDegrees, int key, int scale) noexcept;

NoteValue clampNote (NoteValue note) noexcept;
} // namespace VeskPlay
