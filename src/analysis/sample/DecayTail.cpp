#include "analysis/sample/DecayTail.h"

#include "analysis/sample/StageFits.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace VeskSampleImport
{
namespace
{
/** Level 0..1 relative to the top, as decibels limited to -70..0. */
float levelDb (double level)
{
    return std::clamp (20.0f * std::log10 ((float) std::max (level, 1.0e-4)), -70.0f, 0.0f);
}

/** A stage from y0 to y1 over `time` seconds, at t; y1 after it. */
double stage (int type, float bend, double y0, double y1, double time, double t)
{
    return t < time ? y0 + (y1 - y0) * stageRise (type, bend, t / time) : y1;
}

/** The mean decibel misfit, each frame weighing as loud as it is: the first
    20 to 30 dB of a fall are what is heard, and no shape of the family
    follows an exponential fall all the way down. */
template <typename Model>
float meanError (const std::vector<float>& measured, float hopSeconds, Model model)
{
    double sum = 0.0, weights = 0.0;
    for (size_t j = 0; j < measured.size(); ++j)
    {
        const double weight = std::pow (10.0, measured[j] / 20.0) + 0.01;
        sum += weight * std::abs (levelDb (model ((double) j * hopSeconds)) - measured[j]);
        weights += weight;
    }
    return (float) (sum / weights);
}
} // namespace

void refineDecayTail (const std::vector<float>& rms, float hopSeconds, int activeStart, const Structure& st, Info& info)
{
    info.tailRefined = false;
    info.tailErrorDb = { 0.0f, 0.0f };
    info.tailLength = 0.0f;
    const int frames = (int) rms.size();
    if (! (hopSeconds > 0.0f) || frames < 16)
        return;

    const AttackRiseEstimator smoothed { rms, 0, frames - 1, hopSeconds, 0.0 };
    const bool releaseMode = st.found && st.hasRelease && st.peak > 1.0e-9f && st.sustainLevel >= 0.35f * st.peak;
    int s = std::clamp (activeStart, 0, frames - 1);
    double top = 0.0;
    for (int i = s; i < frames; ++i)
        if (smoothed.mean5 (i) > top)
        {
            top = smoothed.mean5 (i);
            s = i;
        }
    if (releaseMode)
    {
        top = st.peak;
        s = std::clamp (st.releaseStart, 0, frames - 1);
    }
    if (top <= 1.0e-9)
        return;

    const int z = std::max (3, (int) std::lround (0.3 / hopSeconds));
    const double silence = 0.001 * top;
    int end = frames - 1;
    for (int a = s, quietRun = 0, i = s; i < frames; ++i)
    {
        // a is the start of the current run of frames below the threshold.
        if (smoothed.mean5 (i) < silence)
        {
            if (quietRun++ == 0)
                a = i;
            if (i == a + z)
            {
                end = a;
                break;
            }
        }
        else
            quietRun = 0;
    }
    const int len = end - s;
    info.tailLength = (float) len * hopSeconds;
    if (len < 12 || info.tailLength < 0.8f)
        return;

    std::vector<float> measured ((size_t) len + 1);
    for (int j = 0; j <= len; ++j)
        measured[(size_t) j] = levelDb (rms[(size_t) (s + j)] / top);

    const double decay = std::max (0.001f, info.ampDecay), release = std::max (0.001f, info.ampRelease);
    const double sustain = info.ampSustain;
    const double releaseStart = st.hasRelease ? (st.releaseStart - s) * (double) hopSeconds : 1.0e9;
    const auto& kind = info.ampCurveKind;
    const auto& bend = info.ampCurveBend;
    const auto fitted = [&] (double t) {
        if (releaseMode)
            return stage (kind[2], bend[2], sustain, 0.0, release, t);
        if (t < releaseStart)
            return stage (kind[1], bend[1], 1.0, sustain, decay, t);
        const double from = stage (kind[1], bend[1], 1.0, sustain, decay, releaseStart);
        return stage (kind[2], bend[2], from, 0.0, release, t - releaseStart);
    };
    const float meanErr = meanError (measured, hopSeconds, fitted);
    info.tailErrorDb = { meanErr, 0.0f };

    // A release read at the note-off on the samples was timed from where it
    // begins, which a held stretch that ends early does not show.
    const float start = releaseMode ? info.ampSustain : 1.0f;
    if (meanErr < 5.0f || start <= 0.001f || (releaseMode && info.ampReleaseAtNoteOff))
        return;
    float best = 1.0e30f;
    Cand bestShape;
    double bestTime = 0.0;
    const auto shapes = fallShapes();
    for (int i = 0; i <= 130; ++i)
    {
        const double time = 0.2 * std::pow (150.0, i / 130.0);
        if (time > 30.0)
            break;
        for (const auto& shape : shapes)
        {
            const float error = meanError (measured, hopSeconds,
                                           [&] (double t) { return stage (shape.type, shape.bend, start, 0.0, time, t); });
            if (error < best)
            {
                best = error;
                bestShape = shape;
                bestTime = time;
            }
        }
    }
    info.tailErrorDb = { meanErr, best };
    if (best > 0.6f * meanErr)
        return;

    const float time = (float) std::clamp (bestTime, 0.001, 30.0);
    const int stageIndex = releaseMode ? 2 : 1;
    info.ampCurveKind[(size_t) stageIndex] = bestShape.type;
    info.ampCurveBend[(size_t) stageIndex] = bestShape.bend;
    if (releaseMode)
        info.ampRelease = time;
    else
    {
        info.ampSustain = 0.0f;
        info.ampDecay = time;
    }
    info.tailRefined = true;
}
} // namespace VeskSampleImport
