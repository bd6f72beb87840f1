/*
 * Runs a stereo modulation effect in three modes: a two-tap chorus, a flanger with one tap, and a
 * phaser built from a chain of allpass stages. `process` turns the settings into targets once per
 * block, then glides towards them sample by sample while one LFO drives both channels. Delay
 * lines, write position, feedback and allpass memories carry over between blocks, so `prepare` has
 * to size the lines before audio runs.
 */
#include "engine/effects/ChorusModule.h"

#include "engine/effects/EffectMath.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace veskfx
{
namespace
{
constexpr float twoPi = 6.2831855f;

/** Smoothed value that lands on its target once within `snap`. */
void approach (float& s, float target, float k, float snap) noexcept
{
    // Landing exactly matters for mix and feedback: a mix of 0 then returns the dry sample
    // unchanged, and feedback of 0 switches the loop off.
    s += k * (target - s);
    if (std::abs (target - s) <= snap)
        s = target;
    else
        s = flush (s);
}
} // namespace

void ChorusModule::prepare (double rate)
{
    sampleRate = rate > 0.0 ? rate : 44100.0;
    // Holds 70 ms, 3360 samples at 48 kHz. The longest tap is the chorus's second one, at 1.35 *
    // 30 + 0.8 * 8 = 46.9 ms.
    lineLength = (int) std::max (64.0, std::ceil (0.07 * sampleRate));
    lineL.assign ((size_t) lineLength, 0.0f);
    lineR.assign ((size_t) lineLength, 0.0f);
    // Decay per sample of a smoother with a 20 ms time constant, so glides last equally long at
    // any sample rate.
    smoothCoef = (float) std::exp (-1.0 / (0.02 * sampleRate));
    resetState(); // the lines were zeroed as they were sized
}

void ChorusModule::reset() noexcept
{
    std::fill (lineL.begin(), lineL.end(), 0.0f);
    std::fill (lineR.begin(), lineR.end(), 0.0f);
    resetState();
}

void ChorusModule::resetState() noexcept
{
    writeIndex = 0;
    lfoPhase = 0.0f;
    fbMemory = {};
    apIn = apOut = {};
    // Makes the next block start on its targets instead of gliding there from old values.
    snapPending = true;
}

float ChorusModule::lfoRateHz (const ChorusParams& p, double bpm) noexcept
{
    float rate = p.rate;
    if (p.syncon)
    {
        // A length of 1/4 is one beat: 0.5 s at 120 bpm, so 2 Hz. Each positive step of syncmult
        // halves the length, so 1 gives 4 Hz.
        double beats = 4.0 * std::max (1, p.syncnum) / std::max (1, p.syncden);
        if (p.syncmult != 0)
            beats *= std::exp2 (-(double) p.syncmult);
        const double seconds = 60.0 / std::max (1.0, bpm) * beats;
        rate = (float) (1.0 / std::max (0.001, seconds));
    }
    return rate < 0.02f ? 0.02f : std::min (rate, 20.0f);
}

float ChorusModule::readTap (const std::vector<float>& line, float delay) const noexcept
{
    // Keeps samples on both sides of the read point inside the line. The limits are only in order
    // for lines of 5 samples or more, which `process` checks first.
    const float d = delay < 3.0f ? 3.0f : std::min (delay, (float) (lineLength - 2));
    return readFractional (line.data(), lineLength, writeIndex, d);
}

void ChorusModule::process (float* left, float* right, int numSamples, const ChorusParams& p, double bpm) noexcept
{
    if (numSamples <= 0 || left == nullptr || lineLength < 5)
        return;

    const float rateT = lfoRateHz (p, bpm);
    const float depth = juce::jlimit (0.0f, 1.0f, p.depth), center = juce::jlimit (0.0f, 1.0f, p.center);
    const float spreadT = juce::jlimit (0.0f, 1.0f, p.spread), feedbackT = juce::jlimit (0.0f, 1.0f, p.feedback);
    const float mixT = juce::jlimit (0.0f, 1.0f, p.mix);
    const bool flanger = p.type == 1, phaser = p.type >= 2;
    const float msToSamples = (float) (0.001 * sampleRate);
    // The base delay spans 0.5..10 ms for the flanger and 5..30 ms for the chorus. A deep flanger
    // sweep can go below zero, and `readTap` then holds it at 3 samples.
    const float baseT = (flanger ? 0.5f + 9.5f * center : 5.0f + 25.0f * center) * msToSamples;
    const float depthT = (flanger ? 6.0f * depth : 8.0f * depth) * msToSamples;
    // Spans 200 to 4000 Hz evenly in pitch, with about 894 Hz in the middle. The sweep is at most
    // 0.9 of the centre, so its low end stays above zero.
    const float phCenterT = 200.0f * std::pow (20.0f, center);
    const float phSweepT = 0.9f * depth * phCenterT;

    if (snapPending)
    {
        baseDelayS = baseT;
        depthDelayS = depthT;
        phaserCenterS = phCenterT;
        phaserSweepS = phSweepT;
        spreadS = spreadT;
        rateS = rateT;
        feedbackS = feedbackT;
        mixS = mixT;
        snapPending = false;
    }

    const float k = 1.0f - smoothCoef;
    const int stages = p.stages <= 0 ? 4 : (p.stages == 1 ? 6 : 8);
    const float fs = (float) sampleRate;
    float* io[2] = { left, right };
    std::vector<float>* lines[2] = { &lineL, &lineR };
    const int channels = right != nullptr ? 2 : 1;

    for (int i = 0; i < numSamples; ++i)
    {
        baseDelayS = flush (baseDelayS + k * (baseT - baseDelayS));
        depthDelayS = flush (depthDelayS + k * (depthT - depthDelayS));
        phaserCenterS = flush (phaserCenterS + k * (phCenterT - phaserCenterS));
        phaserSweepS = flush (phaserSweepS + k * (phSweepT - phaserSweepS));
        spreadS = flush (spreadS + k * (spreadT - spreadS));
        approach (rateS, rateT, k, 1.0e-5f);
        approach (feedbackS, feedbackT, k, 1.0e-6f);
        approach (mixS, mixT, k, 1.0e-6f);

        lfoPhase += rateS / fs;
        if (lfoPhase >= 1.0f)
            lfoPhase -= 1.0f;

        // The gain stays below 1 in each mode, so the loop dies away. The square root lifts low
        // settings: 0.25 gives 0.475 in the flanger.
        float g = 0.0f;
        if (feedbackS > 1.0e-6f)
        {
            if (flanger)
                g = std::min (0.95f, 0.95f * std::sqrt (feedbackS));
            else if (phaser)
                g = std::min (0.93f, 0.93f * std::sqrt (feedbackS));
            else
                g = juce::jlimit (0.0f, 0.5f, 0.5f * std::pow (feedbackS, 0.7f));
        }

        for (int c = 0; c < channels; ++c)
        {
            const auto ch = (size_t) c;
            const float x = io[c][i];
            // Full spread puts the right channel half a cycle from the left. The sum stays below
            // 1.5, so one subtraction wraps it.
            float phase = lfoPhase + (c == 1 ? 0.5f * spreadS : 0.0f);
            if (phase >= 1.0f)
                phase -= 1.0f;
            const float s1 = std::sin (twoPi * phase);
            float wet;

            if (phaser)
            {
                float f = phaserCenterS + phaserSweepS * s1;
                // The tangent grows without bound towards half the sample rate, so the frequency
                // stops at 0.45 of it.
                f = f < 20.0f ? 20.0f : std::min (f, 0.45f * fs);
                const float t = std::tan (3.1415927f * f / fs);
                const float a = (t - 1.0f) / (t + 1.0f);
                float u = juce::jlimit (-4.0f, 4.0f, finiteOrZero (x + g * fbMemory[ch]));
                for (int st = 0; st < stages; ++st)
                {
                    // First-order allpass: it changes phase but not level. The old input and
                    // output are needed here, so both memories are updated only afterwards, and
                    // the result feeds the next stage.
                    const float y = flush (a * u + apIn[ch][(size_t) st] - a * apOut[ch][(size_t) st]);
                    apIn[ch][(size_t) st] = u;
                    apOut[ch][(size_t) st] = y;
                    u = y;
                }
                const float ap = flush (u);
                fbMemory[ch] = g > 0.0f ? flush (std::tanh (ap)) : 0.0f;
                // Equal parts of dry and shifted signal cancel where the stages have turned the
                // phase by half a cycle, which makes the notches.
                wet = (x + ap) * 0.5f;
            }
            else
            {
                auto& line = *lines[c];
                const float v = x + g * fbMemory[ch];
                // Feedback is the previous sample's wet signal. In the flanger, tanh bounds what
                // enters the line when the loop is active.
                line[(size_t) writeIndex] = flush (flanger && g > 0.0f ? std::tanh (v) : v);
                const float tapA = readTap (line, baseDelayS + depthDelayS * s1);
                if (flanger)
                    wet = tapA;
                else
                {
                    // The second tap is longer and 0.27 of a cycle ahead, so the two voices don't
                    // drift in step.
                    float phaseB = phase + 0.27f;
                    if (phaseB >= 1.0f)
                        phaseB -= 1.0f;
                    const float s2 = std::sin (twoPi * phaseB);
                    wet = (tapA + readTap (line, 1.35f * baseDelayS + 0.8f * depthDelayS * s2)) * 0.5f;
                }
                wet = flush (wet);
                // Cleared while feedback is off, so that turning it up later doesn't bring back an
                // old sample.
                fbMemory[ch] = g > 0.0f ? wet : 0.0f;
            }
            io[c][i] = x + (wet - x) * mixS;
        }

        // Advances once per sample, after both channels have used the same position.
        if (++writeIndex >= lineLength)
            writeIndex = 0;
    }

    // Works on the finished mix, outside the feedback loop.
    if (p.limit)
        for (int c = 0; c < channels; ++c)
            softLimitBlock (io[c], numSamples);
}
} // namespace veskfx
