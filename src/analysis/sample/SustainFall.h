#pragma once

#include <vector>

namespace VeskSampleImport
{
struct Info;
struct AnalysisContext;

/** A held note that falls in two rates: fast from its peak (the upper
    partials or a body's modes dying away) and then slowly on, still falling
    where it is let go (a plucked or struck string held down). No one stage
    of the amp follows both: the steepest-starting stage that comes down as
    fast as the first fall flattens out where the note rings on, and one
    that rings on as the note does falls too slowly at first. The amp's
    decay then plays the fast fall onto a sustain that itself falls away,
    from `from` of the peak at the note's start, to silence over `time` on
    its own stage curve (an envelope on the amp's sustain). */
struct SustainFall
{
    bool found = false;
    float decay = 0.0f;             // the amp's decay onto the falling sustain, seconds
    int decayKind = 1;
    float decayBend = 0.0f;
    float from = 0.0f;              // the sustain at the note's start, 0..1 of the peak
    float hold = 0.0f;              // how long the sustain holds there before it falls, seconds
    float time = 0.0f;              // the sustain's fall to silence, seconds
    int kind = 1;
    float bend = 0.0f;
    double misfitDb = 0.0;          // how far off the heard level it plays, dB, as found
    double singleMisfitDb = 0.0;    // the same of the amp's one decay
};

/** The level the amp plays `t` seconds after the note starts, while held,
    with the decay and sustain of `fall` in place of those of `info`. */
double sustainFallLevel (const Info& info, const SustainFall& fall, double t);

/** A note's level from its start to its note-off, every `step` seconds,
    its power over 50 ms in dB against its loudest (at `peak`), and the
    played filter's share of it in dB (empty where the filter does not
    move). The first `compared` points run up to 25 ms before the note-off,
    where the release has not yet begun to show. */
struct LevelGrid
{
    std::vector<double> db, filterDb;
    double step = 0.0;
    size_t peak = 0, compared = 0;
    double seconds (size_t i) const noexcept { return (double) i * step; }
};

/** Fits a two-rate fall to `heard`, read from the note's peak to its
    note-off, the played level read as the heard one: it is let go within
    0.75 dB of the note's level, takes as long to settle, within 10 %, and
    spreads as far over the hold, within a fifth (0.3 dB at the least).
    Found where it plays the level within 0.6 of the misfit of the amp's
    one decay in `info` (the mean dB missed), half a dB or more closer, or
    where that decay misses the level let go at, the time or the spread and
    this is no further off the level. A note dying away straight in dB is
    fitted only where the one decay misses it (held longer than that decay
    follows it). Where `letGoAtTheEnd` is false (a note left ringing,
    compared only as far as it is heard) the level at the last point is not
    held to. */
SustainFall fitSustainFall (const Info& info, const LevelGrid& heard, bool letGoAtTheEnd);

/** A note left ringing (no note-off in the file) whose one decay in `info`
    settles onto a level it then holds: no stage follows a ring straight in
    dB much further than 30 dB, and the decay is fitted that far, so held
    longer the note would drone on there while the source dies away. The
    sustain then holds until the decay has come onto it and falls away from
    there as the ring `heard` (read to the file's end) goes on falling,
    fitted over the next 30 dB or to the file's end. Found only where the
    ring falls 10 dB or more past that point over a second or more, at 3 to
    40 dB a second. */
SustainFall ringOnPastTheDecay (const Info& info, const LevelGrid& heard);

/** Reads the held level of the note on its samples (over 50 ms, from its
    peak to its note-off, with the played filter's share of the level where
    its envelope moves) and fits `info.sustainFall` to it; a note with no
    note-off in the file whose one decay settles onto a level is read to
    the file's end (ringOnPastTheDecay), and one whose decay falls to
    silence is fitted as far as its ring is heard, 60 dB under its peak. Only a single note with a level of
    its own: a tremolo's or a stack's swing is no fall, and a resonator
    that rings under the amp, or a resonant filter moving over the
    partials, plays a level of its own. */
void fitSustainFallStage (const AnalysisContext& c, Info& info);
} // namespace VeskSampleImport
