#pragma once

#include "analysis/sample/StageFits.h"

#include <array>
#include <vector>

namespace VeskSampleImport
{
/** The pitch glide at the start of a note: an optional short rise, then a
    fall of `amountCents` onto the settled pitch, each stage with its own
    shape. Times count in seconds from the onset sample. */
struct PitchEnvEstimate
{
    bool valid = false;               // the glide model passed every acceptance test
    float amountCents = 0.0f;         // offset at the start of the fall, + sharp
    float decayTime = 0.0f;           // seconds of the fall onto the settled pitch
    int decayShape = stagePower;
    float decayBend = -1.0f;
    float fitR2 = 0.0f;               // 1 - residual / energy of the cents track
    float tailRmsCents = 0.0f;        // points later than attack + 1.3 x decay
    float settleCents = 0.0f;         // settled pitch against f0
    bool settleFromTail = false;
    float spreadCents = 0.0f;         // 90th minus 10th percentile of the last 15 %
    int pointCount = 0;
    int pointsInGlide = 0;
    float attackTime = 0.001f;
    int attackShape = stageLinear;
    float attackBend = 0.0f;
    bool attackModel = false;         // the two-stage model was chosen
    bool refined = false;             // the onset refit rewrote the model
    std::array<float, 2> relativeError {}; // instant-start and two-stage residual / energy
    std::vector<float> ridgeTimes;
    std::vector<float> ridgeCents;    // minus settleCents
    std::vector<float> times;
    std::vector<float> cents;         // minus settleCents with 16 points or more, else against f0
};

/** Candidate fall times of a glide: 0.02 x 75^(k/23) s for k = 0..23. */
const std::array<float, 24>& glideDecayTimes();

/** Candidate fall shapes of a glide, in the order that settles ties. */
const std::array<Cand, 12>& glideDecayShapes();

/** Tracks the pitch of the first 2.5 s of the note (startSample..endSample)
    backwards from its settled end, in cents against f0, and fits one falling
    glide to it. Returns the default record (empty lists) when f0 < 18 Hz,
    startSample < 0, the signal is shorter than 4096 samples or the span is
    shorter than 12 hops. */
PitchEnvEstimate estimatePitchEnvelope (const std::vector<float>& signal, double sampleRate, double f0,
                                        int startSample, int endSample);
} // namespace VeskSampleImport
