#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** Measures of one played note (channel 0), for setting a source file and the
    render of the patch imported from it side by side: each reads the note from
    its start and knows its note-off, so the two are read by the same code. */
namespace vesktest::measure
{
/** Where the note lies in the buffer, in samples: its start and its note-off. */
struct NoteSpan
{
    int start = 0, noteOff = 0;
};

/** Times of the level envelope in seconds: the RMS over a window of two periods
    of the key (5 ms at least), read every millisecond, and that level averaged
    over 50 ms for the peak and the held level (25 ms before the note-off).
    attack: from 10 % to 90 % of the peak.
    decay: from the peak until 90 % of the fall to the held level is done; -1
    where the peak stands less than 1.5 dB over the held level.
    release: from the note-off until the level is 20 dB under the held level
    (not a fitted time constant); -1 where it never gets there. */
struct EnvelopeTimes
{
    double attack = 0.0, decay = -1.0, release = -1.0;
};

EnvelopeTimes envelopeTimes (const juce::AudioBuffer<float>& audio, double sampleRate, NoteSpan span, double keyHz);

/** The attack of a note whose level beats every `beatSeconds`, read on its
    power averaged over one beat: from 10 % to 90 % of the highest level so
    averaged before the note-off (the beat's swells and cancellations fall
    out of the average, so what rises is the note's own level). */
double riseOverBeat (const juce::AudioBuffer<float>& audio, double sampleRate, NoteSpan span, double keyHz,
                     double beatSeconds);

/** How the level moves while the note is held, in dB, on the level of
    `envelopeTimes` averaged over 50 ms: `sustainDb`, where it stands 25 ms
    before the note-off against its peak (a sag to the sustain), and
    `movementDb`, the RMS of its swing about its mean from a quarter of the
    held time in to there (a bow's pressure, an ensemble's swell; 0 for a
    flat hold). */
struct LevelMovement
{
    double sustainDb = 0.0, movementDb = 0.0;
};

LevelMovement heldLevelMovement (const juce::AudioBuffer<float>& audio, double sampleRate, NoteSpan span, double keyHz);

/** The level of `envelopeTimes` averaged over 50 ms, in dB against its
    peak, every `stepSeconds` from the note's start up to its note-off. */
std::vector<double> heldLevelTrackDb (const juce::AudioBuffer<float>& audio, double sampleRate, NoteSpan span, double keyHz,
                                      double stepSeconds);

/** Median pitch against the key in cents over the sustain (a quarter of the
    held time in, up to the note-off): the frequency of the strongest partial
    within a semitone of the key, read every 20 ms from 4096 samples (the longest window that fits for a
    note too short for them, 1024 at the least) by the
    turn of its phase; NaN when there is no reading. The fundamental partial
    stands for the pitch, so an inharmonic note or a chord reads its lowest
    partial and its root. */
double medianCents (const juce::AudioBuffer<float>& audio, double sampleRate, NoteSpan span, double keyHz);

/** Spectral centroid in Hz of each 20 ms frame from the start to the
    note-off; 0 in frames 40 dB or more under the loudest. Each frame's
    spectrum is the power of four frames a quarter period of the key apart,
    so that the wave's phase (which a played note does not keep) does not
    move the centroid of a low note, whose harmonics one frame cannot part. */
std::vector<double> centroidTrack (const juce::AudioBuffer<float>& audio, double sampleRate, NoteSpan span, double keyHz);

/** Mean relative difference of the render's centroid from the source's over
    the frames where both sound (NaN when there are none). */
double centroidError (const std::vector<double>& source, const std::vector<double>& render);

/** Mean power midway between partials 1..count of f0 over the mean power
    of the partials themselves, in dB, over `length` samples from `start`:
    the floor between the partials (noise, breath, a bow) under the tone,
    not a line that stands in a gap (a stiff string's stretched partial,
    another note of a chord): a reading 20 dB over the median of its gap,
    and the readings beside it, are left out. Partials above 0.45 of the
    rate are left out. */
double floorBetweenPartialsDb (const juce::AudioBuffer<float>& audio, double sampleRate, double f0, int count, int start,
                               int length);

/** The vibrato of a held note, from the pitch of its strongest partial
    within a semitone of the key read every 5 ms over 2048 samples: the rate
    (the strongest swing of 3 to 9 Hz over the second half of the hold), the
    depth in cents peak to peak (the median swing of the one-cycle stretches
    in that half, or in the later half of them where it is shorter than a
    cycle) and the onset (seconds from the note's start to the middle of the
    first stretch that swings half as far). Depth 0 where the note is too
    short for two cycles, and where the second and third partials (those
    within 40 dB of the fundamental) do not swing at that rate with the
    fundamental, in its phase and by about its cents, over that half:
    copies a few cents apart beat, which swings each partial's reading its
    own way, and that is no vibrato. */
struct Vibrato
{
    double rateHz = 0.0, depthCents = 0.0, onsetSeconds = 0.0;

    /** Whether a vibrato is heard: 8 cents peak to peak or more. */
    bool found() const { return depthCents >= 8.0; }
};

Vibrato vibratoOf (const juce::AudioBuffer<float>& audio, double sampleRate, NoteSpan span, double keyHz);

/** Share of the power above `hz` in the power of the whole band, in dB, over
    the second half of the hold (from the note's start to its note-off). */
double powerAboveDb (const juce::AudioBuffer<float>& audio, double sampleRate, NoteSpan span, double hz);

/** Level in dB of partial k of f0 over the fundamental's, over `length`
    samples from `start`: each the mean power of 100 ms frames, so that
    copies a few hertz apart and their beating count as they sound. */
double partialOverFundamentalDb (const juce::AudioBuffer<float>& audio, double sampleRate, double f0, int k, int start,
                                 int length);

/** Energy in dB of 40 mel bands (30 Hz to 16 kHz) in each 20 ms frame from
    the start to the end of the buffer. */
std::vector<std::vector<double>> logMelFrames (const juce::AudioBuffer<float>& audio, double sampleRate, NoteSpan span);

/** Mean absolute difference in dB over the frames and bands both hold, each
    band floored 80 dB under the source's loudest band energy. */
double logMelDistance (const std::vector<std::vector<double>>& source, const std::vector<std::vector<double>>& render);
} // namespace vesktest::measure
