/*
 * Shapes air noise into a pitched, body-like sound that follows the oscillator's level. The voice
 * loop asks retuneDue before each sample, calls retune when it says so, and then calls process.
 * The slower retune turns note, controls and level curves into targets and gains in VoiceState;
 * process glides towards the band targets and runs the equaliser, the tuned feedback delay and the
 * level follower. A first retune must follow prepare, because it is what fills the gains and
 * clears the reset flag.
 */
#include "engine/voice/MeshResonator.h"

#include <algorithm>
#include <cmath>

namespace veskmesh
{
namespace
{
constexpr float modeHz[5] = { 150.0f, 420.0f, 1100.0f, 2850.0f, 7000.0f };
constexpr float dbToNeper = 0.11512925f; // ln 10 / 20

/** Level in dB of a frame's curve at a mode frequency, extended past the
    curve's last point by -6 dB per half-octave. */
float curveLevel (const float* curveA, const float* curveB, float frameMix, float ratio) noexcept
{
    // Two curve points per octave: a ratio of 8 reads point 6, and ratios of 1 or less read point
    // 0. Ratio 512 gives x = 18, two points past the end, which takes 12 dB off the last level.
    const float x = ratio > 1.0f ? 2.0f * std::log2 (ratio) : 0.0f;
    const float xc = std::clamp (x, 0.0f, (float) (curvePoints - 1));
    const int i = (int) xc;
    // At the last point i is 16 and j is 15, so j + 1 stays inside the curve while t is 0.
    const int j = std::min (i, curvePoints - 2);
    const float t = xc - (float) i;
    const float vA = curveA[i] + (curveA[j + 1] - curveA[i]) * t;
    const float vB = curveB[i] + (curveB[j + 1] - curveB[i]) * t;
    float level = vA + (vB - vA) * frameMix;
    if (x > (float) (curvePoints - 1))
        level += (x - (float) (curvePoints - 1)) * -12.0f * 0.5f;
    return level;
}

/** Power of the equalised coloured noise relative to the unequalised noise,
    a quadratic form over the band cross-powers. */
float expectedPower (const Tables& tables, const std::array<float, 5>& g, float white, float dark) noexcept
{
    const float ww = white * white, wd = 2.0f * white * dark, dd = dark * dark;
    float sum = 0.0f;
    int n = 0;
    // The band powers are symmetric, so the tables hold only the 15 pairs with i <= j, in this
    // loop's order, and pairs of different bands count twice.
    for (int i = 0; i < 5; ++i)
        for (int j = i; j < 5; ++j, ++n)
        {
            const float cross = ww * tables.energy[(size_t) n] + wd * tables.energyRe700[(size_t) n]
                              + dd * tables.energyPow700[(size_t) n];
            sum += (i == j ? 1.0f : 2.0f) * g[(size_t) i] * g[(size_t) j] * cross;
        }
    const float reference = ww + wd * tables.meanRe700 + dd * tables.meanPow700;
    return sum / std::max (reference, 1.0e-12f);
}
} // namespace

void prepare (VoiceState& state, double sampleRate)
{
    const double rate = std::max (sampleRate, 8000.0);
    state.delayLine.assign ((size_t) std::ceil (rate * 0.0625) + 16, 0.0f);
    state.writeIndex = 0;
    // The starting delay and envelope depend on the note and frame, which are not known here, so
    // the flag leaves them to the next retune.
    state.resetPending = 1;
}

bool retuneDue (VoiceState& state) noexcept
{
    if (state.resetPending != 0)
        return true;
    // The countdown is tested before it drops: after a retune sets 32, the next 31 calls return
    // false and the 32nd returns true.
    return state.retuneCountdown-- <= 1;
}

void retune (VoiceState& state, const Tables& tables, float amount, float colour, float noteHz,
             const float* curveA, const float* curveB, float frameMix, float meanLevel, float levelRatio,
             float periodSamples) noexcept
{
    // Colour 0 gives white 0 and dark 1, colour 0.5 gives 1 and 0, and colour 1 gives 1 and -1.
    const float dark = 1.0f - 2.0f * colour;
    const float white = colour <= 0.5f ? 2.0f * colour : 1.0f;

    std::array<float, 5> level {};
    float top = -1.0e9f;
    for (size_t m = 0; m < 5; ++m)
    {
        level[m] = curveLevel (curveA, curveB, frameMix, modeHz[m] / std::max (noteHz, 1.0f));
        top = std::max (top, level[m]);
    }

    std::array<float, 5> g {};
    // Gains are relative to the strongest band, which gets 1. At full amount, a band 10 dB below
    // it is cut by 8 dB.
    for (size_t m = 0; m < 5; ++m)
        g[m] = std::exp ((level[m] - top) * 0.8f * amount * dbToNeper);

    // Scales the gains so the equalised noise keeps the expected power of the unequalised noise,
    // whatever the curve's shape.
    const float norm = 1.0f / std::sqrt (std::max (expectedPower (tables, g, white, dark), 1.0e-9f));
    for (size_t m = 0; m < 5; ++m)
        state.bandGainTarget[m] = norm * g[m];

    state.feedback = 0.57f * amount;
    // Offsets the power the feedback loop adds to noise: at full amount the feedback is 0.57 and
    // the gain about 0.82.
    state.outputGain = std::sqrt (std::max (1.0f - state.feedback * state.feedback, 0.0f));

    // A nearly silent frame would make the inverse level explode, so following is switched off and
    // the follower's gain becomes 1.
    if (meanLevel > 1.0e-4f)
    {
        state.followDepth = 0.35f * amount;
        state.inverseMeanLevel = 1.0f / meanLevel;
        state.followNormaliser = 1.0f / std::sqrt (std::max (levelRatio - 1.0f, 0.0f) * state.followDepth * state.followDepth + 1.0f);
    }
    else
    {
        state.followDepth = 0.0f;
        state.inverseMeanLevel = 0.0f;
        state.followNormaliser = 1.0f;
    }

    constexpr double pi = 3.14159265358979323846;
    state.followCoef = (float) std::min (1.0 - std::exp (-6.0 * pi * (double) noteHz / tables.rate), 0.9);

    // Must come after the targets above are computed: on a reset the band gains, delay and
    // envelope jump to their goals, so a new note does not glide in from the previous one.
    if (state.resetPending != 0)
    {
        std::fill (state.delayLine.begin(), state.delayLine.end(), 0.0f);
        state.writeIndex = 0;
        state.crossoverState = {};
        state.allpassIn = state.allpassOut = 0.0f;
        state.bandGain = state.bandGainTarget;
        state.delaySmoothed = periodSamples;
        state.envelope = meanLevel;
        state.resetPending = 0;
    }
    state.retuneCountdown = retuneInterval;
}

float process (VoiceState& state, const Tables& tables, float input, float oscillatorSample,
               float periodSamples) noexcept
{
    const int n = (int) state.delayLine.size();
    if (n == 0)
        return input;

    auto& lp = state.crossoverState;
    for (size_t i = 0; i < 4; ++i)
        lp[i] += (input - lp[i]) * tables.crossover[i];
    auto& g = state.bandGain;
    for (size_t m = 0; m < 5; ++m)
        g[m] += (state.bandGainTarget[m] - g[m]) * tables.smoothing[0];

    // Written as differences between neighbouring bands, so with five equal gains the low-pass
    // terms cancel and the input passes at that gain.
    const float bands = g[4] * input + (g[0] - g[1]) * lp[0] + (g[1] - g[2]) * lp[1] + (g[2] - g[3]) * lp[2]
                      + (g[3] - g[4]) * lp[3];

    state.delaySmoothed += (periodSamples - state.delaySmoothed) * tables.smoothing[1];
    const float d = state.delaySmoothed < 2.5f ? 2.5f : std::min (state.delaySmoothed, (float) (n - 2));
    // Keeps the fraction between 0.5 and 1.5 for the all-pass interpolator. A delay of 100.2 reads
    // 99 samples back, leaving 1.2 and a coefficient of about -0.09.
    const int whole = (int) (d - 0.5f);
    const float frac = d - (float) whole;
    const float c = (1.0f - frac) / (1.0f + frac);
    int readIndex = (state.writeIndex - whole) % n;
    if (readIndex < 0)
        readIndex += n;
    const float r = state.delayLine[(size_t) readIndex];
    const float y = c * r + state.allpassIn - c * state.allpassOut;
    state.allpassIn = r;
    state.allpassOut = y;

    const float out = y * state.feedback + bands;
    // Written after the read and with the feedback included, which closes the loop. The 2.5
    // minimum above keeps the read at least two samples behind this place.
    state.delayLine[(size_t) state.writeIndex] = out;
    if (++state.writeIndex >= n)
        state.writeIndex = 0;

    state.envelope += (std::abs (oscillatorSample) - state.envelope) * state.followCoef;
    return (state.envelope * state.followDepth * state.inverseMeanLevel + (1.0f - state.followDepth))
         * state.followNormaliser * out * state.outputGain;
}
} // namespace veskmesh
