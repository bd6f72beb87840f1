#pragma once

#include "analysis/sample/Envelopes.h"
#include "analysis/sample/SampleInfo.h"

#include <vector>

namespace VeskSampleImport
{
/** Tremolo in a level curve (frames `hopSeconds` apart, the first `t0`
    seconds after the onset, each averaging `windowSeconds`): depth in dB of
    the peak-to-peak swing, kept from a modulation index of 0.06. */
Info::ModDetect tremoloFromLevel (const std::vector<float>& level, float hopSeconds, float t0, float windowSeconds);

/** A centroid in Hz on the 0..1 log-cutoff scale the brightness wobble is
    measured on (20 Hz to 20 kHz after a factor of 1.6). */
float normalisedBrightness (float centroidHz) noexcept;

/** A wobbling brightness in a curve of `normalisedBrightness` values: depth
    0..1 on that scale, kept from 0.015. */
Info::ModDetect wobbleFromBrightness (const std::vector<float>& brightness, float hopSeconds, float t0,
                                      float windowSeconds);

/** Vibrato in a pitch curve in cents: depth in semitones (up to 12) peak to
    peak, kept from 8 cents, and the delay after which it sets in (from
    0.1 s). Needs 8 values. */
Info::ModDetect vibratoFromPitch (const std::vector<float>& cents, float stepSeconds, float t0, float windowSeconds);

/** The pitch of the held frames first..last of the signal around f0, in
    cents, from period detections spaced `stepSeconds` apart (0 where none is
    sure); `startSeconds` is the signal time of the first value and
    `windowSeconds` the length of each detection window. */
struct PitchCentsTrack
{
    std::vector<float> cents;
    float stepSeconds = 0.0f;
    float startSeconds = 0.0f;
    float windowSeconds = 0.0f;
};

PitchCentsTrack trackPitchCents (const std::vector<float>& mono, const Envelopes& envelopes, int first, int last,
                                 double f0);

/** The level, brightness and pitch modulation of the held frames first..last
    (inclusive) of a note. `centroid` is the glide-free centroid per frame;
    `pitch`, when given, is the pitch track of those frames against f0,
    else it is tracked here. `noteFirst`, when 0 or more, is the frame the
    note starts at: a vibrato already full where the held frames start is
    read there for where it set in. */
struct HeldModulation
{
    Info::ModDetect gain, pitch, cutoff;
    float middleSeconds = 0.0f;   // the middle of the held frames, after the onset
};

/** Where the level is read for a swing, when not over the same frames as
    the pitch and the brightness: up to frame `last` (when later), its times
    counted from `onsetSeconds` (when 0 or more), where the played note starts. */
struct LevelSwingSpan
{
    int last = -1;
    float onsetSeconds = -1.0f;
};

HeldModulation analyzeHeldModulation (const std::vector<float>& mono, const Envelopes& envelopes,
                                      const std::vector<float>& centroid, int first, int last, float onsetSeconds,
                                      double f0, const PitchCentsTrack* pitch = nullptr,
                                      const LevelSwingSpan& level = {}, int noteFirst = -1);

/** The track against `toHz` instead of `fromHz`; unsure values stay 0. */
PitchCentsTrack rebasedTrack (PitchCentsTrack track, double fromHz, double toHz);

/** Stores the records in `info`; a tremolo or a shallow vibrato at about the
    rate of a brightness wobble only echoes it and is dropped, and a
    brightness wobble switches the brightness MSEG off. A vibrato echoes the
    wobble only when it follows the wobble's rate of change (a quarter cycle
    apart), as a moving filter's phase shift does; one whose pitch and
    brightness rise and fall together is a played vibrato colouring the tone. */
void applyHeldModulation (const HeldModulation& modulation, Info& info);
} // namespace VeskSampleImport
