/*
 * Writes each input sample into two circular lines together with the feedback, sums the panned
 * taps into the wet signal, then shapes the last tap into the feedback for the next sample.
 * process() works out its targets once a block and approaches them sample by sample, except on the
 * first block after prepare() or reset(), which jumps to them. prepare() has to come first: until
 * it has sized the lines, process() leaves the block untouched.
 */
#include "engine/effects/DelayModule.h"

#include "engine/effects/EffectMath.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace veskfx
{
namespace
{
float unitOrZero (float v) noexcept { return v > 0.0f ? std::min (v, 1.0f) : 0.0f; } // NaN fails v > 0

// One one-pole step towards the target. Within 1e-6 it lands exactly on it, so a control at rest
// stops moving and a target of 0 really becomes 0.
void approach (float& s, float target, float c) noexcept
{
    s += (target - s) * c;
    if (std::abs (target - s) <= 1.0e-6f)
        s = target;
    s = flush (s);
}
} // namespace

void DelayModule::prepare (double rate, double seconds)
{
    sampleRate = rate > 0.0 ? rate : 44100.0;
    maxSeconds = juce::jlimit (0.01, 5.0, seconds);
    lineLength = (int) std::ceil (maxSeconds * sampleRate);
    // A line under five samples gets length 4, which process() takes as too short to run: read()
    // needs a range from 3 up to length - 2.
    if (lineLength < 5)
        lineLength = 4;
    lineL.assign ((size_t) lineLength, 0.0f);
    lineR.assign ((size_t) lineLength, 0.0f);
    smoothCoef = (float) std::exp (-1.0 / (0.018 * sampleRate));
    toneCoef = (float) std::exp (-juce::MathConstants<double>::twoPi * 900.0 / sampleRate);
    toneLowAtNyquist = (1.0f - toneCoef) / (1.0f + toneCoef);
    invSampleRate = (float) (1.0 / sampleRate);
    resetState(); // the lines were zeroed as they were sized
}

void DelayModule::reset() noexcept
{
    std::fill (lineL.begin(), lineL.end(), 0.0f);
    std::fill (lineR.begin(), lineR.end(), 0.0f);
    resetState();
}

void DelayModule::resetState() noexcept
{
    writeIndex = 0;
    wowPhase = flutter = 0.0f;
    tapPos = {};
    tapGain = tapPanL = tapPanR = {};
    toneLow = fbSample = dcIn = dcOut = {};
    snapPending = true;
}

// In sync a note fraction becomes quarter-note beats: 1/8 at 120 bpm gives 4 * 1 / 8 = 0.5 beats,
// so 0.25 s, and a syncmult of 1 halves that to 0.125 s. Fraction parts and tempos below 1 count
// as 1, so nothing divides by zero.
double DelayModule::baseSeconds (const DelayParams& p, double bpm, double maxSec) noexcept
{
    double seconds = p.time;
    if (p.syncon)
    {
        double beats = 4.0 * std::max (1, p.syncnum) / std::max (1, p.syncden);
        if (p.syncmult != 0)
            beats *= std::exp2 (-(double) p.syncmult);
        seconds = 60.0 / std::max (1.0, bpm) * beats;
    }
    return juce::jlimit (0.001, maxSec, seconds);
}

// The interpolation touches one sample older and two newer than the read point. The limits 3 and
// length - 2 keep all four behind the newest sample and short of where the circle wraps back onto
// it.
float DelayModule::read (const std::vector<float>& line, double delay) const noexcept
{
    const double d = juce::jlimit (3.0, (double) (lineLength - 2), delay);
    return readFractional (line.data(), lineLength, writeIndex, d);
}

float DelayModule::toneStageGain (float tone) const noexcept
{
    // The tilt is a first-order shelf, so its largest gain lies at DC or at
    // Nyquist. The stage lifts by 1.6 only as far as that keeps the largest
    // gain at unity: the loop then never gains more than the feedback itself.
    const float peak = std::max (1.0f - tone, tone + (1.0f - 2.0f * tone) * toneLowAtNyquist);
    // At tone 0.5 the peak is 0.5 and the full 1.6 applies, for a largest gain of 0.8; at tone 0
    // the peak is 1 and the gain stays 1.
    return std::min (1.6f, 1.0f / peak);
}

void DelayModule::process (float* left, float* right, int numSamples, const DelayParams& p, double bpm) noexcept
{
    if (numSamples <= 0 || left == nullptr || lineLength < 5)
        return;

    // Block targets.
    const int taps = juce::jlimit (1, maxTaps, p.taps);
    const float taper = juce::jlimit (-1.0f, 1.0f, p.taper);
    const float width = unitOrZero (p.width);
    const float toneT = unitOrZero (p.tone), mixT = unitOrZero (p.mix);
    const float characterT = unitOrZero (p.character), feedbackT = unitOrZero (p.feedback);

    const double seconds = juce::jlimit (0.001, maxSeconds, (double) p.keyRatio * baseSeconds (p, bpm, maxSeconds));
    const double D = seconds * sampleRate;
    // Each gap is the previous one times s: with 1000 samples and a spread of 0.5, s is 0.5 and
    // the taps fall at 1000, 1500 and 1750.
    const double s = std::exp2 (-2.0 * juce::jlimit (-1.0, 1.0, (double) p.spread));
    const double topPos = std::max (1.0, (double) (lineLength - 2));
    double gap = D, pos = D;
    for (int k = 0; k < maxTaps; ++k)
    {
        if (k > 0)
        {
            gap = juce::jlimit (0.25, (double) (lineLength - 2), gap * s);
            pos += gap;
        }
        posTarget[(size_t) k] = juce::jlimit (1.0, topPos, pos);
    }

    // Positive taper runs from 1 on the first tap down to q on the last, negative the other way;
    // at full taper q is 0.03.
    const float q = std::pow (0.03f, std::abs (taper));
    double power = 0.0;
    for (int k = 0; k < maxTaps; ++k)
    {
        float g = 0.0f;
        if (k < taps)
        {
            const float t = taps == 1 ? 0.0f : (float) k / (float) (taps - 1);
            g = std::abs (taper) < 0.0001f ? 1.0f : (taper > 0.0f ? std::pow (q, t) : std::pow (q, 1.0f - t));
        }
        gainTarget[(size_t) k] = g;
        power += (double) g * g;
    }
    // Scaling to a summed power of 1 keeps the level from growing with the tap count: four equal
    // taps get 0.5 each.
    if (power > 1.0e-9)
        for (auto& g : gainTarget)
            g = (float) (g / std::sqrt (power));

    for (int k = 0; k < maxTaps; ++k)
    {
        // Even taps lean right and odd ones left. At width 0 both gains are 1; at width 1 an even
        // tap has 0 on the left and 1.414 on the right.
        const float pan = (k % 2 == 0) ? width : -width;
        const float angle = (pan + 1.0f) * 0.78539819f;
        panLTarget[(size_t) k] = 1.4142135f * std::cos (angle);
        panRTarget[(size_t) k] = 1.4142135f * std::sin (angle);
    }

    if (snapPending)
    {
        tapPos = posTarget;
        tapGain = gainTarget;
        tapPanL = panLTarget;
        tapPanR = panRTarget;
        toneS = toneT;
        mixS = mixT;
        characterS = characterT;
        feedbackS = feedbackT;
        snapPending = false;
    }

    const float c = 1.0f - smoothCoef;
    const bool tape = p.type >= 2, pingPong = p.type == 1;
    const float twoPi = 6.2831855f;

    for (int i = 0; i < numSamples; ++i)
    {
        for (int k = 0; k < maxTaps; ++k)
        {
            const auto kk = (size_t) k;
            tapPos[kk] += (posTarget[kk] - tapPos[kk]) * (double) c;
            tapGain[kk] += (gainTarget[kk] - tapGain[kk]) * c;
            tapPanL[kk] += (panLTarget[kk] - tapPanL[kk]) * c;
            tapPanR[kk] += (panRTarget[kk] - tapPanR[kk]) * c;
        }
        approach (toneS, toneT, c);
        approach (mixS, mixT, c);
        approach (characterS, characterT, c);
        approach (feedbackS, feedbackT, c);

        // The curve tops out at 0.9; a feedback of 0.5 gives about 0.59.
        const float g = feedbackS > 1.0e-6f ? juce::jlimit (0.0f, 0.9f, 0.9f * std::pow (feedbackS, 0.6f)) : 0.0f;
        const float inL = left[i];
        const float inR = right != nullptr ? right[i] : inL;

        double offset = 0.0;
        const float depth = characterS * 0.01f * (float) sampleRate;
        if (tape && depth > 0.0001f)
        {
            wowPhase += (0.3f + 5.7f * characterS) * invSampleRate;
            if (wowPhase >= 1.0f)
                wowPhase -= 1.0f;
            // A 48-bit linear congruential step whose top 32 bits become a value from -0.5 to just
            // under 0.5. The cap below 1 is needed because the conversion to float can round up to
            // 1.
            noiseState = (noiseState * 25214903917ull + 11ull) & ((1ull << 48) - 1ull);
            const float u = std::min (0.99999988f, (float) ((double) (noiseState >> 16) * 0x1.0p-32)) - 0.5f;
            flutter += 0.002f * (u - 0.02f * flutter);
            offset = (double) (depth * (std::sin (twoPi * wowPhase) + flutter));
        }

        // These come from the previous sample, which makes the loop one sample longer than the
        // last tap's delay.
        float fbL = g * fbSample[0], fbR = g * fbSample[1];
        if (pingPong)
            std::swap (fbL, fbR);
        const float gateValue = p.gate != nullptr ? p.gate[i] : 1.0f;
        // TAPE drives what comes in; the echoes pass its saturation at unity
        // gain, so the drive cannot lift the loop into self-oscillation.
        const bool saturate = tape && characterS > 0.0001f;
        const float drive = saturate ? 1.0f + characterS : 1.0f;
        auto store = [saturate, drive] (float in, float fb)
        {
            const float w = finiteOrZero (drive * in + fb);
            return flush (saturate ? std::tanh (w) : w);
        };
        // Written before the taps are read, so writeIndex marks the newest sample and delays count
        // back from it.
        lineL[(size_t) writeIndex] = store (inL * gateValue, fbL);
        lineR[(size_t) writeIndex] = store (inR * gateValue, fbR);

        float wetL = 0.0f, wetR = 0.0f;
        for (int k = 0; k < taps; ++k)
        {
            const auto kk = (size_t) k;
            const double delay = tapPos[kk] + offset;
            wetL += tapGain[kk] * tapPanL[kk] * read (lineL, delay);
            wetR += tapGain[kk] * tapPanR[kk] * read (lineR, delay);
        }
        wetL = flush (wetL);
        wetR = flush (wetR);

        const double fbDelay = tapPos[(size_t) (taps - 1)] + offset;
        const float ys[2] = { read (lineL, fbDelay), read (lineR, fbDelay) };
        const float toneGain = toneStageGain (toneS);
        for (size_t ch = 0; ch < 2; ++ch)
        {
            toneLow[ch] = flush (toneLow[ch] + (1.0f - toneCoef) * (ys[ch] - toneLow[ch]));
            const float high = ys[ch] - toneLow[ch];
            const float toned = toneGain * ((1.0f - toneS) * toneLow[ch] + toneS * high);
            const float out = toned - dcIn[ch] + 0.999f * dcOut[ch];
            dcIn[ch] = flush (toned);
            dcOut[ch] = flush (out);
            fbSample[ch] = dcOut[ch];
        }

        if (++writeIndex >= lineLength)
            writeIndex = 0;

        left[i] = inL + (wetL - inL) * mixS;
        if (right != nullptr)
            right[i] = inR + (wetR - inR) * mixS;
    }

    // Runs after the mix, so it bends the dry signal too: 1.0 comes out near 0.93.
    if (p.limit)
    {
        softLimitBlock (left, numSamples);
        softLimitBlock (right, numSamples);
    }
}
} // namespace veskfx
