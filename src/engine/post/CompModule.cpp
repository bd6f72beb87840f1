/*
 * Splits a mono or stereo block into three bands, moves each band's level along curveDb, and
 * blends the sum with the dry signal in place. prepare must run before process: it sets the ramp
 * lengths and clears ready, which process hands to the smoother priming. Each block settles the
 * crossovers and envelope coefficients once, then goes sample by sample through split, envelope,
 * gain and mix. Filter states, env and the smoothers carry over between blocks, and meters takes
 * the results out.
 */
#include "engine/post/CompModule.h"

#include <cmath>

namespace veskpost
{
void CompModule::prepare (double rate) noexcept
{
    sampleRate = rate;
    for (auto* s : { &xloS, &xhiS })
        s->reset (rampSamples (0.01, rate));
    xloS.setCurrentAndTargetValue (90.0f);
    xhiS.setCurrentAndTargetValue (2500.0f);
    for (auto* s : { &inS, &outS, &lowS, &midS, &highS, &depthS, &mixS })
        s->reset (rampSamples (0.02, rate));
    ready = false;
    reset();
}

void CompModule::reset() noexcept
{
    for (auto* split : { &lowSplitL, &lowSplitR, &highSplitL, &highSplitR })
        for (auto& s : *split)
            s.clear();
    env.fill (0.0f);
    for (auto& m : meters)
        m.store (0.0f, std::memory_order_relaxed);
}

float CompModule::curveDb (float levelDb) noexcept
{
    // Each curve has a 6 dB wide quadratic knee that joins its straight part without a step: at e
    // = 3 the knee gives -0.75 * 36 / 12 = -2.25 dB, the same as -0.75 * 3. A band at 0 dB has e =
    // 12 and is turned down by 9 dB.
    const float e = levelDb + 12.0f;
    const float down = e < -3.0f ? 0.0f : (e > 3.0f ? -0.75f * e : -0.75f * (e + 3.0f) * (e + 3.0f) / 12.0f);

    float up = 0.0f;
    if (levelDb > -72.0f)
    {
        const float a = -30.0f - levelDb;
        float v = a < -3.0f ? 0.0f : (a > 3.0f ? 0.75f * a : 0.75f * (a + 3.0f) * (a + 3.0f) / 12.0f);
        v = juce::jmin (v, 24.0f);
        // The lift fades out from -54 dB to -72 dB, so near-silence is not raised. At -63 dB the
        // lift of 24.75 dB is capped to 24, s and fade are 0.5, and 12 dB remains.
        float fade = 1.0f;
        if (levelDb < -54.0f)
        {
            const float s = (levelDb + 72.0f) / 18.0f;
            fade = (3.0f - 2.0f * s) * s * s;
        }
        up = fade * v;
    }
    return down + up;
}

void CompModule::process (float* left, float* right, int n, const PostRackParams& p) noexcept
{
    if (left == nullptr || n < 1)
        return;

    veskfx::retarget (xloS, juce::jlimit (40.0f, 400.0f, p.xlo));
    veskfx::retarget (xhiS, juce::jlimit (1000.0f, 8000.0f, p.xhi));
    xloS.skip (n);
    xhiS.skip (n);
    const float f1 = xloS.getCurrentValue();
    // Keeps the upper corner at least 20 Hz over the lower one, so the bands cannot cross.
    const float f2 = juce::jmax (xhiS.getCurrentValue(), f1 + 20.0f);
    for (int k = 0; k < 4; ++k)
    {
        lowSplitL[(size_t) k].setCorner (f1, sampleRate);
        highSplitL[(size_t) k].setCorner (f2, sampleRate);
        lowSplitR[(size_t) k].setCorner (f1, sampleRate);
        highSplitR[(size_t) k].setCorner (f2, sampleRate);
    }

    const float targets[] = { std::pow (10.0f, juce::jlimit (-24.0f, 24.0f, p.in) / 20.0f),
                              std::pow (10.0f, juce::jlimit (-24.0f, 24.0f, p.out) / 20.0f),
                              p.low, p.mid, p.high,
                              juce::jlimit (0.0f, 1.0f, p.depth), juce::jlimit (0.0f, 1.0f, p.mix) };
    Smoother* smoothers[] = { &inS, &outS, &lowS, &midS, &highS, &depthS, &mixS };
    for (size_t k = 0; k < 7; ++k)
        veskfx::primeOrRetarget (*smoothers[k], targets[k], ready);
    ready = true;

    const float t = juce::jlimit (0.1f, 10.0f, p.time);
    const float attackK[] = { 0.025f, 0.015f, 0.008f }, releaseK[] = { 0.25f, 0.15f, 0.08f };
    std::array<float, 3> attack {}, release {};
    for (size_t b = 0; b < 3; ++b)
    {
        // One-pole coefficient: at 48 kHz and t = 1 the low band's 0.025 s is 1200 samples, which
        // gives exp (-1 / 1200), about 0.99917.
        attack[b] = (float) std::exp (-1.0 / (juce::jmax (attackK[b] * t, 0.0005f) * sampleRate));
        release[b] = (float) std::exp (-1.0 / (juce::jmax (releaseK[b] * t, 0.0005f) * sampleRate));
    }

    std::array<double, 3> changeSum {};
    for (int i = 0; i < n; ++i)
    {
        const float in = inS.getNextValue(), out = outS.getNextValue();
        const float bandDb[] = { lowS.getNextValue(), midS.getNextValue(), highS.getNextValue() };
        const float depth = depthS.getNextValue(), mix = mixS.getNextValue();

        float bands[2][3] {};
        float* io[2] = { left, right };
        for (int c = 0; c < 2; ++c)
        {
            if (io[c] == nullptr)
                continue;
            auto& lo = c == 0 ? lowSplitL : lowSplitR;
            auto& hi = c == 0 ? highSplitL : highSplitR;
            const float u = io[c][i] * in;
            // Sections 0 and 1 serve the low path, 2 and 3 the high path; each keeps its own state
            // and cannot be shared.
            bands[c][0] = lo[1].lowPass (lo[0].lowPass (u));
            const float rest = lo[3].highPass (lo[2].highPass (u));
            bands[c][1] = hi[1].lowPass (hi[0].lowPass (rest));
            bands[c][2] = hi[3].highPass (hi[2].highPass (rest));
        }

        float gains[3];
        for (size_t b = 0; b < 3; ++b)
        {
            // The louder channel drives the envelope, so both sides get one gain and the stereo
            // balance holds.
            float pw = bands[0][b] * bands[0][b];
            if (right != nullptr)
                pw = juce::jmax (pw, bands[1][b] * bands[1][b]);
            float& e = env[b];
            e = flushed (pw + (e - pw) * (e < pw ? attack[b] : release[b]));
            // env holds power, hence 10 and not 20 before the logarithm; the floor makes silence
            // read -120 dB instead of minus infinity.
            const float levelDb = 10.0f * std::log10 (juce::jmax (e, 1.0e-12f));
            const float change = depth * curveDb (levelDb);
            const float total = bandDb[b] + change;
            gains[b] = total > -100.0f ? std::pow (10.0f, total / 20.0f) : 0.0f;
            changeSum[b] += change;
        }

        for (int c = 0; c < 2; ++c)
        {
            if (io[c] == nullptr)
                continue;
            // The input gain reaches the wet path alone; dry is the sample as it came in, read
            // before it is overwritten.
            const float dry = io[c][i];
            const float wet = out * (bands[c][0] * gains[0] + bands[c][1] * gains[1] + bands[c][2] * gains[2]);
            const float y = dry + mix * (wet - dry);
            io[c][i] = std::isfinite (y) ? y : 0.0f;
        }
    }
    for (size_t b = 0; b < 3; ++b)
        meters[b].store ((float) (changeSum[b] / n), std::memory_order_relaxed);
}
} // namespace veskpost
