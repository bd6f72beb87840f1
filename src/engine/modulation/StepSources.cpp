/*
 * Plays the STEP and PACHINKO sources, one sample per call. Each maps the phase to a cell, picks a
 * new target only when that cell differs from the last one, and glides its output toward the
 * target on every call. Draws come from the caller's generator, so adding, dropping or reordering
 * one changes all later values.
 */
#include "engine/modulation/StepSources.h"

#include "engine/modulation/ModEngine.h"

#include <algorithm>
#include <cmath>

namespace tarvol
{
namespace
{
enum Direction { forward = 0, reverse = 1, pendulum = 2, randomOrder = 3 };
enum RandomKind { steppy = 0, curvy = 1, brown = 2, perlin = 3, lorenz = 4, rossler = 5 };

float unitDraw (juce::Random& r) noexcept { return 0.5f * (veskmod::drawBipolar (r) + 1.0f); }

float perlinFade (float t) noexcept { return t * t * t * (t * (6.0f * t - 15.0f) + 10.0f); }

float generate (StepRun& run, int kind, juce::Random& random) noexcept
{
    const float r = veskmod::drawBipolar (random);
    switch (kind)
    {
        case curvy: run.walker = std::clamp (run.walker + (r - run.walker) * 0.45f, -1.0f, 1.0f); return run.walker;
        case brown: run.walker = std::clamp (run.walker + 0.4f * r, -1.0f, 1.0f); return run.walker;
        case perlin:
            // The position moves half a knot per call, so a new knot is taken every second call
            // and the results alternate between a knot and the midpoint of two. r is drawn on each
            // call regardless.
            run.perlinPosition += 0.5f;
            if (run.perlinPosition >= 1.0f)
            {
                run.perlinPosition -= 1.0f;
                run.knotA = run.knotB;
                run.knotB = r;
            }
            return std::clamp (run.knotA + (run.knotB - run.knotA) * perlinFade (run.perlinPosition), -1.0f, 1.0f);
        case lorenz:
            for (int i = 0; i < 8; ++i)
                attractorStep (run.x, run.y, run.z, true, 0.02);
            return std::clamp ((float) (run.x / 20.0), -1.0f, 1.0f);
        case rossler:
            attractorStep (run.x, run.y, run.z, false, 0.8);
            return std::clamp ((float) (run.x / 12.0), -1.0f, 1.0f);
        default: return r;
    }
}

float glideTo (float output, float target, SmoothingCache& cache, float glide, double sampleRate) noexcept
{
    // Even with glide at 0 a 1.5 ms time constant remains, which softens steps and keeps the
    // coefficient's divisor above zero.
    const float tau = std::max (0.5f * glide, 0.0015f);
    return output + (target - output) * cache.get (tau, (float) (1.0 / sampleRate));
}
} // namespace

int stepIndexAt (const StepPattern& pattern, double phase) noexcept
{
    const int n = std::clamp ((int) pattern.count, 1, StepPattern::maxSteps);
    const int direction = pattern.direction;
    int i;
    if (direction == pendulum)
    {
        // The end steps are not repeated: n = 4 gives 6 positions playing 0, 1, 2, 3, 2, 1. A
        // single step needs its own case, as the formula would give 0.
        const int m = n == 1 ? 1 : 2 * n - 2;
        const int j = std::clamp ((int) (phase * m), 0, m - 1);
        i = j < n ? j : 2 * n - 2 - j;
    }
    else
    {
        i = std::clamp ((int) (phase * n), 0, n - 1);
        if (direction == reverse)
            i = n - 1 - i;
    }
    const int index = (i + (int) pattern.offset) % n;
    // The remainder keeps the sign of a negative offset: i = 0 with offset -1 and n = 4 gives -1,
    // wrapped to 3.
    return index < 0 ? index + n : index;
}

float stepSample (StepRun& run, const StepPattern& pattern, juce::Random& random, double phase, float glide,
                  double sampleRate) noexcept
{
    const int index = stepIndexAt (pattern, phase);
    if (index != run.lastIndex)
    {
        run.lastIndex = index;
        const float probability = std::clamp ((float) pattern.probabilities[(size_t) index], 0.0f, 1.0f);
        if (pattern.direction == randomOrder && pattern.freeze)
        {
            // Frozen playback makes no draws and ignores probability.
            run.target = run.generated[(size_t) index];
        }
        else if (pattern.direction == randomOrder)
        {
            const float g = generate (run, pattern.randomKind, random);
            // The value is stored even if the probability draw rejects it, so a later freeze can
            // play a value that was not heard. A rejected step keeps the previous target.
            run.generated[(size_t) index] = g;
            if (unitDraw (random) <= probability)
                run.target = std::clamp (g, -1.0f, 1.0f);
        }
        else if (unitDraw (random) <= probability)
        {
            run.target = pattern.values[(size_t) index];
        }
    }
    run.output = glideTo (run.output, run.target, run.cache, glide, sampleRate);
    return run.output;
}

void takeEditedSteps (StepRun& run, const StepPattern& pattern, std::uint64_t edited) noexcept
{
    const int index = run.lastIndex;
    // lastIndex is -1 until the first step plays; the range test must come before the shift and
    // the lookup that use it.
    if (edited == 0 || index < 0 || index >= StepPattern::maxSteps || pattern.direction == randomOrder)
        return;
    if (((edited >> index) & 1) != 0)
        run.target = std::clamp ((float) pattern.values[(size_t) index], -1.0f, 1.0f);
}

float pachinkoSample (PachinkoRun& run, int cellCount, const PachinkoKnobs& knobs, juce::Random& random, double phase,
                      float glide, double sampleRate) noexcept
{
    const int n = std::clamp (cellCount, 1, 16);
    const int cell = std::clamp ((int) (n * phase), 0, n - 1);
    if (cell != run.lastCell)
    {
        // A lower cell number means the phase has come round. With a single cell this never
        // happens, and the cell keeps its first value.
        if (cell < run.lastCell)
            run.loopComplete = true;
        run.lastCell = cell;

        // During the first pass the test stops before the draw. After it, LOCK 0 never replays and
        // 1 always does.
        const bool replay = run.loopComplete && unitDraw (random) < std::clamp (knobs.lock, 0.0f, 1.0f);
        if (! replay)
        {
            float v = std::clamp (knobs.scatter * veskmod::drawBipolar (random) + knobs.tilt, -1.0f, 1.0f);
            const float g = std::clamp (knobs.grid, 0.0f, 1.0f);
            if (g > 0.0005f)
            {
                // GRID 0.1 gives 5 levels spaced 0.5 apart, so 0.3 lands on 0.5.
                const float levels = std::clamp (std::round (30.0f * g + 2.0f), 2.0f, 32.0f);
                const float step = 2.0f / (levels - 1.0f);
                v = std::clamp (std::round ((v + 1.0f) / step) * step - 1.0f, -1.0f, 1.0f);
            }
            run.cells[(size_t) cell] = v;
        }
        run.target = run.cells[(size_t) cell];
    }
    run.output = glideTo (run.output, run.target, run.cache, glide, sampleRate);
    return run.output;
}
} // namespace tarvol
