/*
 * Reshapes the stereo image by changing only the side signal. Each sample pair is split into mid
 * and side; diffused mid is added to the side, width scales the sum, and a two-stage high-pass can
 * remove its lows. Because the mid is added back unchanged, left plus right stays the same up to
 * rounding. prepare() sizes the delay lines and must come before process().
 */
#include "engine/post/ImageModule.h"

#include <cmath>

namespace veskpost
{
void ImageModule::prepare (double rate)
{
    sampleRate = rate;
    const double seconds[] = { 0.0017, 0.0031, 0.0053, 0.0089, 0.0143 };
    // At 48 kHz the lengths run from 82 to 686 samples.
    for (size_t k = 0; k < lines.size(); ++k)
        lines[k].data.assign ((size_t) juce::jmax (2, (int) std::lround (rate * seconds[k])), 0.0f);
    const float starts[] = { 1.0f, 0.0f, 0.0f, 100.0f };
    Smoother* smoothers[] = { &widthS, &spaceS, &bassOnS, &bassFreqS };
    for (size_t k = 0; k < 4; ++k)
    {
        smoothers[k]->reset (rampSamples (0.02, rate));
        smoothers[k]->setCurrentAndTargetValue (starts[k]);
    }
    // Makes the next process() call jump to its parameters instead of gliding from the start
    // values above.
    ready = false;
    reset();
}

void ImageModule::reset() noexcept
{
    for (auto& l : lines)
    {
        std::fill (l.data.begin(), l.data.end(), 0.0f);
        l.pos = 0;
    }
    bassHp1.clear();
    bassHp2.clear();
    redesign = true;
    tail = 0;
}

void ImageModule::process (float* left, float* right, int n, const PostRackParams& p) noexcept
{
    if (left == nullptr || right == nullptr || n < 1)
        return;

    const float w = juce::jlimit (0.0f, 2.0f, p.width);
    const float sp = juce::jlimit (0.0f, 1.0f, p.space);
    const float fb = juce::jlimit (40.0f, 500.0f, p.bassmono);
    const bool on = p.bassmono >= 40.0f;

    if (! ready)
    {
        widthS.setCurrentAndTargetValue (w);
        spaceS.setCurrentAndTargetValue (sp);
        bassOnS.setCurrentAndTargetValue (on ? 1.0f : 0.0f);
        if (on)
            bassFreqS.setCurrentAndTargetValue (fb);
        ready = redesign = true;
    }
    else
    {
        veskfx::retarget (widthS, w);
        veskfx::retarget (spaceS, sp);
        if (on)
        {
            // While the filter is audible its corner glides. Once it is fully faded out the corner
            // jumps, so switching on does not sweep up from an old frequency.
            if (bassOnS.getCurrentValue() > 0.0f || bassOnS.isSmoothing())
                veskfx::retarget (bassFreqS, fb);
            else
            {
                bassFreqS.setCurrentAndTargetValue (fb);
                redesign = true;
            }
        }
        veskfx::retarget (bassOnS, on ? 1.0f : 0.0f);
    }

    // At settled neutral settings the block is left bit-exact, without a round trip through mid
    // and side.
    if (! widthS.isSmoothing() && ! spaceS.isSmoothing() && ! bassOnS.isSmoothing() && widthS.getCurrentValue() == 1.0f
        && spaceS.getCurrentValue() == 0.0f && bassOnS.getCurrentValue() == 0.0f)
        return;

    for (int i = 0; i < n; ++i)
    {
        const float W = widthS.getNextValue(), Sp = spaceS.getNextValue(), J = bassOnS.getNextValue();
        const bool gliding = bassFreqS.isSmoothing();
        const float F = bassFreqS.getNextValue();
        if (redesign || (i % 16 == 0 && gliding))
        {
            bassHp1.setCorner (F, sampleRate);
            // Both sections share one corner, so the coefficients are copied; each keeps its own
            // filter state.
            bassHp2.a1 = bassHp1.a1;
            bassHp2.a2 = bassHp1.a2;
            bassHp2.a3 = bassHp1.a3;
            redesign = false;
        }

        const float M = (left[i] + right[i]) * 0.5f;
        float S = (left[i] - right[i]) * 0.5f;

        if (Sp > 0.0f || tail > 0)
        {
            float x = M;
            for (auto& l : lines)
            {
                const float old = l.data[(size_t) l.pos];
                // With v stored and 0.5 * v + old passed on, each line is a Schroeder all-pass: it
                // smears phase but keeps the level of every frequency.
                const float v = flushed (x - 0.5f * old);
                l.data[(size_t) l.pos] = v;
                if (++l.pos >= (int) l.data.size())
                    l.pos = 0;
                x = 0.5f * v + old;
            }
            S += x * Sp;
            // After space reaches 0 the lines keep running for tailSamples more processed samples,
            // then are zeroed so that old audio cannot return when space is raised again.
            if (Sp > 0.0f)
                tail = tailSamples;
            else if (--tail == 0)
                for (auto& l : lines)
                    std::fill (l.data.begin(), l.data.end(), 0.0f);
        }

        float o = W * S;
        if (J > 0.0f)
        {
            const float h = bassHp2.highPass (bassHp1.highPass (o));
            // J crossfades from the full side to the high-passed one, so switching bass mono does
            // not click.
            o += J * (h - o);
        }
        left[i] = M + o;
        right[i] = M - o;
    }
}
} // namespace veskpost
