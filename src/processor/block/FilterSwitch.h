#pragma once

#include "processor/block/LinearSmoother.h"

#include <array>

namespace veskblock
{
/** The filter section's block state: the wet levels of filter 1, filter 2
    and the whole section (10 ms ramps), the filter-2 modulation switch, and
    the configuration change that fades the section out over 5 ms, applies
    the new settings and fades back in. Audio thread only. */
struct FilterSwitch
{
    /** Filter 1 type, slope, stages, shift; filter 2 type, slope, stages, shift; route. */
    using Config = std::array<int, 9>;
    enum FadeState { idle = 0, fadingOut = 1, fadingIn = 2 };

    LinearSmoother filter1Level, filter2Level, sectionLevel, fade;
    bool sectionActive = true, filter2SectionActive = false;
    bool filter1WasActive = false, filter2WasActive = false;
    bool f2SwitchState = true, f2SwitchThisBlock = true;
    Config applied {}, pending {};
    int fadeState = idle;

    /** Ramp lengths for the rate; levels and fade rest at their targets. */
    void prepare (double sampleRate) noexcept
    {
        for (auto* s : { &filter1Level, &filter2Level, &sectionLevel })
        {
            const float at = s->target;
            s->reset ((int) (0.01 * sampleRate));
            s->jumpTo (at);
        }
        fade.reset ((int) (0.005 * sampleRate));
        fade.jumpTo (1.0f);
        fadeState = idle;
    }

    /** The wanted configuration of this block; `reload` applies it at once. */
    void request (const Config& wanted, bool filter1Active, bool filter2Active, bool reload) noexcept
    {
        if (reload)
        {
            applied = wanted;
        }
        else if (fadeState != fadingIn)
        {
            // A filter that does not run takes its settings at once.
            if (! filter1Active)
                for (size_t i = 0; i < 4; ++i)
                    applied[i] = wanted[i];
            if (! filter2Active)
                for (size_t i = 4; i < 9; ++i)
                    applied[i] = wanted[i];
        }
        pending = wanted;

        if (reload)
        {
            fadeState = idle;
            fade.jumpTo (1.0f);
        }
        else if (fadeState == idle && applied != pending)
        {
            fadeState = fadingOut;
            fade.setTarget (0.0f);
        }
    }

    /** One sample of the renderer: the fade moves, and the pending settings
        are applied at its bottom. Returns the gain of the section's output. */
    float advance() noexcept
    {
        filter1Level.skip (1);
        filter2Level.skip (1);
        sectionLevel.skip (1);
        if (fadeState == idle)
            return 1.0f;
        fade.skip (1);
        if (fade.countdown == 0)
        {
            if (fadeState == fadingOut)
            {
                applied = pending;
                fadeState = fadingIn;
                fade.setTarget (1.0f);
            }
            else
            {
                fadeState = idle;
            }
        }
        return fade.current;
    }
};
} // namespace veskblock
