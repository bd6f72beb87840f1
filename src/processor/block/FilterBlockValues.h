#pragma once

#include "processor/block/LinearSmoother.h"

#include <array>

namespace veskblock
{
/** The settings of one resonator filter for the block. */
struct ResonatorBlockSettings
{
    int modes = 1;           // 1..32
    bool autoGain = false;
    float gainDb = 0.0f;     // -24..24
    float inharm = 0.0f, damp = 0.0f; // -1..1
    float pos = 0.0f, excite = 0.0f, spread = 0.0f, mix = 0.0f; // 0..1
};

/** The continuous settings of the two voice filters for the block, each
    with its 15 ms ramp, and the two resonator records. Audio thread only. */
struct FilterBlockValues
{
    /** Cutoff, resonance, envelope amount, key track and key-track anchor. */
    struct Filter
    {
        float cutoffValue = 0.0f, resonanceValue = 0.0f, filterEnvValue = 0.0f, keytrackValue = 0.0f,
              keytrackAnchorValue = 60.0f;
        LinearSmoother cutoff, resonance, filterEnv, keytrack, keytrackAnchor;
        /** Clear after preparing: the first values are taken at once, not ramped from 0. */
        bool primed = false;

        std::array<LinearSmoother*, 5> smoothers() noexcept { return { &cutoff, &resonance, &filterEnv, &keytrack, &keytrackAnchor }; }

        /** New values: the cutoff always ramps; the others jump when `snap`. */
        void set (float cut, float reso, float env, float key, float anchor, bool snap) noexcept
        {
            if (! primed)
            {
                snapTo (cut, reso, env, key, anchor);
                return;
            }
            cutoffValue = cut;
            resonanceValue = reso;
            filterEnvValue = env;
            keytrackValue = key;
            keytrackAnchorValue = anchor;
            cutoff.setTarget (cut);
            const float values[] = { reso, env, key, anchor };
            LinearSmoother* rest[] = { &resonance, &filterEnv, &keytrack, &keytrackAnchor };
            for (int i = 0; i < 4; ++i)
                snap ? rest[i]->jumpTo (values[i]) : rest[i]->setTarget (values[i]);
        }

        /** Every value jumps (the filter does not run). */
        void snapTo (float cut, float reso, float env, float key, float anchor) noexcept
        {
            primed = true;
            cutoffValue = cut;
            resonanceValue = reso;
            filterEnvValue = env;
            keytrackValue = key;
            keytrackAnchorValue = anchor;
            const float values[] = { cut, reso, env, key, anchor };
            auto all = smoothers();
            for (size_t i = 0; i < all.size(); ++i)
                all[i]->jumpTo (values[i]);
        }
    };

    std::array<Filter, 2> filters;
    std::array<ResonatorBlockSettings, 2> resonator;

    void prepare (double sampleRate) noexcept
    {
        for (auto& f : filters)
        {
            for (auto* s : f.smoothers())
                s->reset ((int) (0.015 * sampleRate));
            f.primed = false;
        }
    }

    /** Moves every ramp on by n samples. */
    void advance (int n) noexcept
    {
        for (auto& f : filters)
            for (auto* s : f.smoothers())
                s->skip (n);
    }
};
} // namespace veskblock
