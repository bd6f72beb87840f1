/*
 * Places the steps of one block on the sample clock and plays them in order. Arming works out from
 * which quarter note a changed step-length exponent may apply and leaves that in stepLength; the
 * grid walk reads it at each step and switches in the middle of the block when it is due. Step
 * indices carry over between blocks through lastStep, so a step is not played twice. If the new
 * length does not line up with the host's grid, the engine's own step and beat positions take over
 * from the host's.
 */
#include "play/PlayEngine.h"

#include <algorithm>
#include <cmath>

// The step grid of one block: which steps fall into it, at which sample
// offsets (swing included), and where a changed step length takes effect.

namespace VeskPlay
{
namespace
{
constexpr double gridTolerance = 1.0e-6;
constexpr double sampleSnap = 1.0e-3;

bool waitsForGridLine (int mode) noexcept { return mode == 2 || mode == 3; }
} // namespace

void PlayEngine::armStepLengthSwitch (const Params& p, const BlockInputs& in) noexcept
{
    auto& s = stepLength;
    const int wanted = p.stepLenExp;
    if (wanted == s.exponentInForce)
        return;

    if (effectiveHeld().count == 0)
    {
        // Nothing sounds: the new length takes effect at once.
        s.exponentInForce = wanted;
        s.ownClock = false;
        s.armed = false;
        // Step indices count steps of the old length. After a change to longer steps the host
        // position gives smaller indices, and a kept lastStep of 64 would suppress the steps up to
        // 64.
        if (in.playing)
            lastStep = -1;
        return;
    }

    if (! waitsForGridLine (p.stepLenSwitch))
        return;
    const bool hostClock = in.playing && ! s.ownClock;
    // An armed line must stay put: computing it again each block would move it on as soon as it
    // was passed, before a step could reach it. It is only worked out anew when the wanted
    // exponent or the clock it is measured on changes.
    if (s.armed && s.armedOnHostClock == hostClock && s.armedExponent == wanted)
        return;
    const double unit = p.stepLenSwitch == 2 ? 1.0 : in.barQuarters;
    const double quarters = hostClock ? in.ppq : ownBeatPos;
    // Rounds up to the next line: at 5.2 quarters with four-quarter bars, mode 2 gives 6 and mode
    // 3 gives ceil(1.3) * 4 = 8.
    s.switchAtQuarters = std::ceil ((quarters - gridTolerance) / unit) * unit;
    s.armed = true;
    s.armedOnHostClock = hostClock;
    s.armedExponent = wanted;
}

void PlayEngine::runStepGrid (const Params& p, const Pattern& pattern, const Lanes& lanes, const BlockInputs& in,
                              double& rate, double position, bool keyPressed) noexcept
{
    const int n = in.numSamples;
    const double sr = in.sampleRate;
    auto& s = stepLength;
    Params stepParams = p;
    const float swing = std::clamp (p.swing, 0.0f, 0.9f);
    // Odd steps come late by a fraction of a step: with swing 0.5, step 3 lands at 3.5. The 0.9
    // limit keeps it ahead of step 4.
    const auto swingOf = [swing] (std::int64_t k) { return (k & 1) != 0 ? (double) swing : 0.0; };

    bool switched = false;
    double switchTime = 0.0;
    double positionAfterSwitch = 0.0;

    if (effectiveHeld().count == 0)
    {
        stepOutputs = {};
        wasNotSilent = notSilent;
        notSilent = ! p.silent;
        if (wasNotSilent && ! notSilent)
            flushAllOffs (synthOut, 0);
    }
    else
    {
        double base = 0.0; // the time the current grid starts counting from
        // The range is a step wider than the block on both sides because swing moves steps later;
        // the test on t below drops those outside the block.
        auto first = std::max (lastStep + 1, (std::int64_t) std::floor (position - 1.0));
        auto last = (std::int64_t) std::ceil (n * rate / sr + position + 1.0);

        for (auto k = first; k <= last; ++k)
        {
            // At 8 steps per second and 48000 Hz a step is 6000 samples, so step 3 without swing,
            // seen from position 2.9, falls at sample 600.
            double t = (k + swingOf (k) - position) / std::max (rate / sr, 1.0e-9) + base;
            // Block lengths summed in floating point, and settings held as
            // floats, leave a step a hair off its sample: it belongs on it.
            if (std::abs (t - std::round (t)) < sampleSnap)
                t = std::round (t);
            // A step exactly at n is left to the next block, where it falls at offset 0.
            if (t < 0.0 || t >= n)
                continue;

            if (p.syncon && p.stepLenExp != s.exponentInForce)
            {
                const bool hostClock = in.playing && ! s.ownClock;
                const double stepQuarters = hostClock ? k * (double) stepParams.stepLenQuarters
                                                      : t * tempo / 60.0 / sr + ownBeatPos;
                // Modes without a condition below switch at the next step. Mode 4 waits until the
                // steps since the restart make up whole pattern lengths.
                bool due = true;
                if (waitsForGridLine (p.stepLenSwitch))
                    due = ! s.armed || stepQuarters >= s.switchAtQuarters - gridTolerance;
                else if (p.stepLenSwitch == 4)
                    due = s.stepCounter % std::max (workPattern.length, 1) == 0;

                if (due)
                {
                    const double newLength = boundedStepLength (s.baseStepLenQuarters * std::ldexp (1.0, -p.stepLenExp));
                    auto newIndex = k;
                    if (hostClock)
                    {
                        // Step 3 of 0.25 quarters sits at 0.75. With a new length of 0.125 that is
                        // index 6, a whole step, so the host's grid still fits; with 0.5 it is
                        // 1.5, so the engine leaves the host's clock and keeps index 3.
                        const double index = stepQuarters / newLength;
                        if (std::abs (index - std::round (index)) <= 1.0e-5)
                            newIndex = (std::int64_t) std::llround (index);
                        else
                        {
                            s.ownClock = true;
                            // Backdated to the start of the block, because the whole block is
                            // added to ownBeatPos at the end.
                            ownBeatPos = stepQuarters - t * tempo / 60.0 / sr;
                        }
                    }
                    s.exponentInForce = p.stepLenExp;
                    s.armed = false;
                    stepParams.stepLenQuarters = (float) newLength;
                    rate = boundedStepRate (stepParams, tempo, newLength);
                    // Includes the step's own swing, so the formula above gives exactly `base` for
                    // this step and the later ones count on from there.
                    position = (double) newIndex + swingOf (newIndex);
                    base = t;
                    lastStep = newIndex - 1;
                    k = newIndex;
                    last = (std::int64_t) std::ceil ((n - t) * rate / sr + position + 1.0);
                    switched = true;
                    switchTime = t;
                    positionAfterSwitch = position;
                    params.stepLenQuarters = stepParams.stepLenQuarters;
                }
            }

            const int offset = std::clamp ((int) std::floor (t), 0, n - 1);
            // Offs go out first; otherwise a note struck again here could be cut by the off of its
            // previous sounding.
            serviceOffsDueBy (offset);
            processStep (offset, stepParams, pattern, lanes, { n, sr, rate, keyPressed, midiOutRouted });
            lastStep = k;
            ++s.stepCounter;
        }
    }

    // The engine's own clock runs while the host stops or after a switch
    // that left the host's grid.
    if (! in.playing || s.ownClock)
    {
        // Only the part of the block after the switch runs at the new rate, so the position is
        // rebuilt from the switch point instead of adding a full block.
        if (switched)
            ownStepPos = (n - switchTime) * rate / sr + positionAfterSwitch;
        else
            ownStepPos += n * rate / sr;
        ownBeatPos += n / sr * tempo / 60.0;
    }
}
} // namespace VeskPlay
