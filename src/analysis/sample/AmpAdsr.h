#pragma once

#include "analysis/sample/NoteStructure.h"
#include "analysis/sample/PartialRise.h"
#include "analysis/sample/SampleInfo.h"

#include <vector>

namespace VeskSampleImport
{
/** What the amplifier envelope is read from. */
struct AmpEnvelopeInput
{
    const std::vector<float>* rms = nullptr;   // level per frame
    const std::vector<float>* mono = nullptr;  // the analysed signal
    float hopSeconds = 0.0f;
    int frameSize = 2048;
    double sampleRate = 44100.0;
    int activeStart = 0;
    int activeEnd = 0;
    int onsetSample = 0;
    Structure structure;
    double fundamentalHz = 0.0;                // how often the wave repeats; 0 for a sound without pitch
    IsolatedPartial risePartial;               // a partial to read the rise on, apart from the beating of a chord's notes
    const std::vector<float>* cutoffCurve = nullptr; // a moving filter's cutoff per frame, Hz; null or empty for none
};

/** Attack, decay, sustain and release of the amplifier from the note's
    structure (or the generic ADSR reader when no held stretch was found), the
    curve of each stage long enough to bend, a hold at the top and the attack
    cap for short notes. With the signal at hand the attack is read from a
    period-long level follower on the samples (for a chord, from the
    amplitude of `risePartial`), finer than a frame; without it
    from the frames, with the very short attack of a transient. Writes the
    `amp...` fields of `info` and `structureShortHold`. Returns the attack of
    the note's first sound when the level swells on after it to a later peak
    that the attack was read to and that first sound holds on (0 otherwise;
    a scratch of noise that dies away under the swell is no rise of the
    note's): where the swell turns out to be the beating of a stack's
    copies, that is the note's own rise. */
float fitAmpEnvelope (const AmpEnvelopeInput& input, Info& info);

/** The attack of a transient: 0.001 s when the signal's 3 ms RMS reaches half
    of `peakRms` within 1.2 ms of the onset, 0.002 s within 6 ms, else 0 (no
    transient). Only the first window that reaches half the peak counts. */
float transientAttack (const std::vector<float>& mono, double sampleRate, int onsetSample, float peakRms);
} // namespace VeskSampleImport
