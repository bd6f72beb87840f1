/*
 * Tells which parameter ids are times and refits a modulation depth from an old time range to a
 * new one. The refit places the value in both ranges, finds the times the old depth reached, and
 * searches for the factor on the depth whose reach under the new range differs least in squared
 * log time.
 */
#include "state/LegacyDepths.h"

#include <cmath>

namespace veskstate
{
std::optional<float> legacyTimeFloor (const juce::String& id, bool isModSlotParam)
{
    for (auto* t : { "aattack", "adecay", "arelease", "fattack", "fdecay", "frelease" })
        if (id == t)
            return 0.001f;
    if (! id.startsWith ("lfo") || ! isModSlotParam)
        return std::nullopt;
    const auto lower = id.toLowerCase();
    for (auto* suffix : { "_atk", "_hold", "_dec", "_rel" })
        if (lower.endsWith (suffix))
            return juce::String (suffix) == "_hold" ? 0.0f : 0.001f;
    return std::nullopt;
}

namespace
{
struct TimeRange
{
    float start, end, skew;
    float proportion (float v) const { return juce::jlimit (0.0f, 1.0f, std::pow ((v - start) / (end - start), skew)); }
    float plain (float p) const
    {
        p = juce::jlimit (0.0f, 1.0f, p);
        return p > 0.0f ? start + (end - start) * std::pow (p, 1.0f / skew) : start;
    }
};

// The offset keeps the logarithm finite at 0 seconds, which a floor of 0 allows.
double logTime (float seconds) { return std::log ((double) seconds + 0.02); }
} // namespace

float refitTimeDepth (float d, float e, bool bipolar, float floor, float value)
{
    const TimeRange oldRange { floor, 5.0f, 0.3f }, newRange { floor, 30.0f, 0.16f };
    const float at = value < floor ? floor : juce::jmin (value, 5.0f);
    // With floor 0 and value 5, pOld is 1 and pNew about 0.75, so the same depth added to each
    // reaches different times.
    const float pOld = oldRange.proportion (at), pNew = newRange.proportion (at);
    const float s = d >= 0.0f ? 1.0f : -1.0f;
    const float dOld = s * e;
    const double lUp = logTime (oldRange.plain (pOld + dOld));
    const double lDown = logTime (oldRange.plain (pOld - dOld));

    auto error = [&] (float k)
    {
        const float dNew = s * k * e;
        const double up = logTime (newRange.plain (pNew + dNew)) - lUp;
        double err = up * up;
        if (bipolar)
        {
            const double down = logTime (newRange.plain (pNew - dNew)) - lDown;
            err += down * down;
        }
        return err;
    };

    double best = 1.0e30;
    float kBest = 1.0f;
    for (int j = 0; j <= 400; ++j)
    {
        // k grows geometrically from 0.01 at j = 0 through about 0.14 at j = 200 to 2 at j = 400.
        const float k = std::pow (200.0f, (float) j / 400.0f) * 0.01f;
        if (const double err = error (k); err < best)
        {
            best = err;
            kBest = k;
        }
    }
    for (int m = -20; m <= 20; ++m)
    {
        const float k = (1.0f + 0.0025f * (float) m) * kBest;
        if (const double err = error (k); err < best)
        {
            best = err;
            kBest = k;
        }
    }
    // The factor applies to d, not e: d = -0.8 with kBest 1.5 gives -1.2, limited to -1.
    return juce::jlimit (-1.0f, 1.0f, kBest * d);
}
} // namespace veskstate
