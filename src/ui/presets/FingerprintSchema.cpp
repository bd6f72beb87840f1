/*
 * Builds the table of dimension groups once, expands it into one weight per dimension, and
 * measures distances with those weights. The order of the groups is the order of the values in a
 * fingerprint, so moving or resizing a group shifts the weights of all dimensions after it. Both
 * tables are static and built on first use; callers get references to them.
 */
#include "ui/presets/FingerprintSchema.h"

#include <cmath>
#include <limits>

namespace veskfp
{
namespace
{
// Adds 24 dimensions: 13 + 1 + 8 + 1 + 1. The two engines take 48 of the 110.
void appendEngine (std::vector<std::pair<int, float>>& s)
{
    s.insert (s.end(), { { 13, 1.0f }, { 1, 1.0f }, { 8, 0.15f }, { 1, 1.0f }, { 1, 1.0f } });
}

void appendEnvelope (std::vector<std::pair<int, float>>& s)
{
    s.insert (s.end(), { { 1, 0.3f }, { 1, 0.3f }, { 1, 0.3f }, { 1, 0.5f } });
}

/** An effect module's activity, then its two amounts. */
void appendModule (std::vector<std::pair<int, float>>& s)
{
    s.insert (s.end(), { { 1, 0.4f }, { 1, 0.5f }, { 1, 0.5f } });
}
} // namespace

const std::vector<std::pair<int, float>>& veskFingerprintSchema()
{
    static const std::vector<std::pair<int, float>> schema = []
    {
        std::vector<std::pair<int, float>> s;
        appendEngine (s);
        appendEngine (s);
        s.insert (s.end(), { { 4, 0.8f }, { 10, 0.15f }, { 4, 0.8f } }); // position group, filter type, filter
        appendEnvelope (s);
        appendEnvelope (s);
        s.insert (s.end(), { { 4, 0.5f }, { 2, 0.4f } }); // unison, body
        s.insert (s.end(), { { 1, 0.4f }, { 1, 0.5f }, { 1, 0.4f }, { 1, 0.5f }, { 5, 0.1f } }); // SATURATE, GRIND
        for (int module = 0; module < 5; ++module) // CHORUS, DELAY, REVERB, SMEAR, RERE8R
            appendModule (s);
        s.insert (s.end(), { { 2, 0.4f }, { 4, 0.6f } }); // post chain, spectrum
        return s;
    }();
    return schema;
}

const std::vector<float>& veskFingerprintWeights()
{
    static const std::vector<float> weights = []
    {
        std::vector<float> w;
        // A pair such as { 13, 1.0f } becomes 13 entries of 1.0.
        for (const auto& [count, weight] : veskFingerprintSchema())
            for (int i = 0; i < count; ++i)
                w.push_back (weight);
        return w;
    }();
    return weights;
}

float veskFingerprintDistance (const std::vector<float>& a, const std::vector<float>& b)
{
    const auto& w = veskFingerprintWeights();
    if (a.size() != w.size() || b.size() != a.size())
        return std::numeric_limits<float>::infinity();
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        // The weight is applied before squaring, so it counts squared: a difference of 1 at weight
        // 0.5 adds 0.25 to the sum.
        const double d = (double) (a[i] - b[i]) * (double) w[i];
        sum += d * d;
    }
    return (float) std::sqrt (sum);
}
} // namespace veskfp
