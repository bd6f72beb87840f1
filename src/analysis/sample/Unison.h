#pragma once

#include <vector>

namespace VeskSampleImport
{
/** A stack of slightly detuned copies of one tone. */
struct UnisonEstimate
{
    bool found = false;
    float detuneCents = 0.0f;         // half the cluster width, 0..50
    int voices = 0;                   // 2..16 when found
    bool voicesCounted = false;       // the peaks told the count (else too close at every harmonic read)
    float outerLevel = 1.0f;          // the outermost copies' level over the middle one's, 0..1
};

/** Reads the width and the peak count of the cluster around every harmonic
    in a Hann-windowed spectrum of about 0.34 s centred on `centre`. No unison
    for an unpitched tone, single peaks, or noise between the harmonics. */
UnisonEstimate estimateUnison (const std::vector<float>& signal, int centre, double sampleRate, double f0, double b);

/** The same with the copies' count known (2..16): the width is read for
    that many copies, and no count is taken from the peaks. */
UnisonEstimate estimateUnison (const std::vector<float>& signal, int centre, double sampleRate, double f0, double b,
                               int knownVoices);

/** Whether a stack's copies start in phase: its level (one value a frame,
    `first`..`last` the sounding frames) is loudest just after the onset,
    the beating then dips by 2 dB or more, and no later swell comes back as
    loud. A stack started with its copies spread starts at an average level. */
bool stackStartsInPhase (const std::vector<float>& rms, int first, int last, float hopSeconds);
} // namespace VeskSampleImport
