#pragma once

#include "support/ImportSources.h"

/** Notes of recorded (sampled) instruments for the import-and-play suite:
    struck, plucked, bowed, blown, sung, organ, mallet and bass, low to high,
    some with vibrato and some tuned off their key. They are kept as small
    mono WAV files in tests/processor/fixtures/recorded-notes, with the script
    that rendered them and notes.tsv, which gives each note's key, tuning,
    note-on and note-off. */
namespace vesktest::sources
{
/** Every recorded note, as listed in notes.tsv; their envelope as made is not
    known (0). A missing or unreadable fixture leaves its note out, which the
    suite's count of notes shows. */
std::vector<SourceNote> recordedNotes();
} // namespace vesktest::sources
