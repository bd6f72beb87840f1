/*
 * Evaluates the response curve of an EQ model at given frequencies. In mode 1 it interpolates the
 * drawn points in dB; otherwise it turns the enabled nodes into biquads once, then multiplies
 * their power gains at each frequency. It uses the model passed in and none of the module's own
 * state.
 */
#include "engine/post/EqModule.h"

#include <cmath>

namespace veskpost
{
namespace
{
/** The drawn curve at f: linear between the two pen points around it on the 20 Hz .. 20 kHz log axis. */
float penDbAt (const VeskEqModel& model, double f) noexcept
{
    // Maps the three decades onto 0 .. 255: 200 Hz gives 255 * log 10 / log 1000 = 85.
    const double position = f < 20.0 ? 0.0
                                     : juce::jlimit (0.0, 255.0, 255.0 * std::log (std::min (f, 20000.0) / 20.0) / std::log (1000.0));
    const int i = (int) position;
    const double t = position - (double) i;
    // At 20 kHz i can be 255; j then stays 255 instead of running past the array.
    const int j = std::min (i, 254) + 1;
    const double a = model.pen[(size_t) i], b = model.pen[(size_t) j];
    return (float) (a + (b - a) * t);
}

/** The squared magnitude of a normalised biquad at w radians per sample. */
double powerGain (const EqBiquad& q, double w) noexcept
{
    const double b0 = q.b0, b1 = q.b1, b2 = q.b2, a1 = q.a1, a2 = q.a2;
    const double c1 = std::cos (w), c2 = std::cos (2.0 * w);
    const double num = b0 * b0 + b1 * b1 + b2 * b2 + 2.0 * b1 * (b0 + b2) * c1 + 2.0 * b0 * b2 * c2;
    const double den = 1.0 + a1 * a1 + a2 * a2 + 2.0 * a1 * (1.0 + a2) * c1 + 2.0 * a2 * c2;
    // The floor avoids a division by zero when a pole lies on the unit circle.
    return num / std::max (den, 1.0e-12);
}
} // namespace

void EqModule::renderResponseDbFor (const VeskEqModel& model, double rate, const float* freqs, float* outDb,
                                    int count) noexcept
{
    if (freqs == nullptr || outDb == nullptr || count < 1)
        return;

    if (model.mode == 1)
    {
        for (int k = 0; k < count; ++k)
            outDb[k] = penDbAt (model, (double) freqs[k]);
        return;
    }

    std::array<EqBiquad, VeskEqModel::maxNodes> stages;
    int numStages = 0;
    for (size_t n = 0; n < model.nodes.size() && n < (size_t) VeskEqModel::maxNodes; ++n)
    {
        const auto& node = model.nodes[n];
        if (node.enabled)
            computeCoeffs (stages[(size_t) numStages++], node.type, node.freq, node.gain, node.q, rate);
    }

    for (int k = 0; k < count; ++k)
    {
        const double w = juce::MathConstants<double>::twoPi * (double) freqs[k] / rate;
        double product = 1.0;
        for (int s = 0; s < numStages; ++s)
            product *= powerGain (stages[(size_t) s], w);
        // The product is already squared, hence 10 and not 20: a product of 4 gives 6.02 dB. The
        // floor yields -120 dB.
        outDb[k] = (float) (10.0 * std::log10 (std::max (product, 1.0e-12)));
    }
}
} // namespace veskpost
