/*
 * Measures how far the partial at the fundamental stands, at its loudest, over its level once the
 * filter has opened well above it. The levels come from the recording or from a sine first
 * rendered through the fitted low-pass, and both go through the same reading code and frames, so
 * the two figures can be compared. The cutoff lookup and the level readings share one rule for
 * where a frame's centre lies, and must keep sharing it.
 */
#include "analysis/sample/OpeningLift.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace VeskSampleImport
{
namespace
{
/** The cutoff (Hz) of `curve` (one per envelope frame) at sample `n`,
    log-linear between the frames' centres. */
double cutoffAtSample (const std::vector<float>& curve, const Envelopes& env, double n)
{
    // Inverts the centre rule e * hop + fftSize / 2: with a hop of 256 and an fftSize of 1024,
    // sample 640 gives 0.5, halfway between frames 0 and 1. Samples before the first centre or
    // after the last hold the end values.
    const double at = (n - 0.5 * env.fftSize) / env.hop;
    const int last = (int) curve.size() - 1;
    const int e = std::clamp ((int) std::floor (at), 0, std::max (0, last - 1));
    const double u = std::clamp (at - e, 0.0, 1.0);
    // The floor of 1 Hz keeps the ratio below finite. From 200 Hz to 800 Hz, halfway gives 400 Hz.
    const double a = std::max (1.0f, curve[(size_t) e]), b = std::max (1.0f, curve[(size_t) std::min (e + 1, last)]);
    return a * std::pow (b / a, u);
}

/** A steady sine at `f0` from `from` on, through the fitted low-pass's two
    resonant sections along its cutoff curve, up to sample `to`. */
std::vector<float> sineThroughFit (double sampleRate, double f0, const FilterModelFit& fit, const Envelopes& env, int from, int to)
{
    std::vector<float> y ((size_t) std::max (0, to), 0.0f);
    const double q = 24.0 * (double) fit.resonance * (double) fit.resonance + 0.5;
    double s[2][4] {};
    // The sine turned on sample by sample from its start.
    const double step = 2.0 * juce::MathConstants<double>::pi * f0 / sampleRate;
    const std::complex<double> turn (std::cos (step), std::sin (step));
    // The phase counts from `from` even when that is negative: a start at -100 enters sample 0
    // already 100 steps on.
    std::complex<double> sine = std::polar (1.0, step * (std::max (0, from) - from));
    for (int n = std::max (0, from); n < to; ++n)
    {
        // The cutoff moves with each sample, so the coefficients are worked out anew inside the
        // loop, held under half the sample rate.
        const double fc = std::min (cutoffAtSample (fit.cutoffCurve, env, n), 0.49 * sampleRate);
        const double w = 2.0 * juce::MathConstants<double>::pi * fc / sampleRate, alpha = std::sin (w) / (2.0 * q), cw = std::cos (w);
        const double b0 = 0.5 * (1.0 - cw), b1 = 1.0 - cw, a0 = 1.0 + alpha, a1 = -2.0 * cw, a2 = 1.0 - alpha;
        const double v0 = sine.imag();
        sine *= turn;
        double v = v0;
        for (auto& z : s)
        {
            // Each section keeps its last two inputs in z[0] and z[1] and its last two outputs in
            // z[2] and z[3]. The second section takes the first one's output.
            const double out = (b0 * v + b1 * z[0] + b0 * z[1] - a1 * z[2] - a2 * z[3]) / a0;
            z[1] = z[0], z[0] = v, z[3] = z[2], z[2] = out;
            v = out;
        }
        y[(size_t) n] = (float) v;
    }
    return y;
}

/** The level (dB) of the partial at `f0` in a signal around a sample,
    over a Hann window of four of its periods; the window and the turn of
    the partial's phase per sample are set up once for every reading. */
class PartialLevel
{
public:
    PartialLevel (double sampleRate, double f0)
        : half (std::max (8, (int) std::lround (2.0 * sampleRate / f0))),
          step (2.0 * juce::MathConstants<double>::pi * f0 / sampleRate),
          turn (std::cos (step), -std::sin (step))
    {
        window.reserve ((size_t) (2 * half + 1));
        for (int k = -half; k <= half; ++k)
            window.push_back (0.5 + 0.5 * std::cos (juce::MathConstants<double>::pi * k / half));
    }

    double at (const std::vector<float>& x, int centre) const
    {
        std::complex<double> sum, phase = std::polar (1.0, -step * (centre - half));
        double weight = 0.0;
        for (int k = -half; k <= half; ++k, phase *= turn)
        {
            const int n = centre + k;
            // Samples outside the signal add no weight either, so a window cut off at an end is
            // not read as quieter.
            if (n < 0 || n >= (int) x.size())
                continue;
            const double w = window[(size_t) (k + half)];
            sum += w * (double) x[(size_t) n] * phase;
            weight += w;
        }
        // A real sine puts half its amplitude at the positive frequency, hence the 2. Silence
        // reads -240 dB instead of minus infinity.
        const double amp = weight > 0.0 ? 2.0 * std::abs (sum) / weight : 0.0;
        return 20.0 * std::log10 (std::max (amp, 1.0e-12));
    }

private:
    int half;
    double step;
    std::complex<double> turn;
    std::vector<double> window;
};
} // namespace

double openingLiftDb (const std::vector<float>& mono, double sampleRate, double f0, const FilterModelFit& fit,
                      const Envelopes& env, int fromSample, bool simulated)
{
    const double none = std::numeric_limits<double>::quiet_NaN();
    const auto& curve = fit.cutoffCurve;
    if (! (f0 > 0.0) || curve.empty() || env.hop <= 0)
        return none;
    const int first = std::max (0, fit.firstFrame), last = std::min (fit.lastFrame, (int) curve.size() - 1);
    if (last - first < 4)
        return none;
    const auto centreOf = [&] (int e) { return e * env.hop + env.fftSize / 2; };
    // The render stops where the last frame's window ends, and no later than the recording.
    const int end = std::min ((int) mono.size(), centreOf (last) + (int) (2.0 * sampleRate / f0) + 1);
    const auto signal = simulated ? sineThroughFit (sampleRate, f0, fit, env, fromSample, end) : std::vector<float> {};
    const auto& x = simulated ? signal : mono;
    int loudestAt = first;
    double loudest = -1.0e300;
    std::vector<double> levels;
    const PartialLevel partial (sampleRate, f0);
    for (int e = first; e <= last; ++e)
    {
        levels.push_back (partial.at (x, centreOf (e)));
        if (levels.back() > loudest)
            loudest = levels.back(), loudestAt = e;
    }
    std::vector<double> open;
    // Frames up to the loudest are left out, since the level there may not have passed the peak
    // yet.
    for (int e = loudestAt + 1; e <= last; ++e)
        if (curve[(size_t) e] >= 4.0 * f0)
            open.push_back (levels[(size_t) (e - first)]);
    if (open.size() < 3)
        return none;
    // The median keeps single odd frames from setting the reference; of four values it takes the
    // third smallest.
    std::nth_element (open.begin(), open.begin() + (std::ptrdiff_t) (open.size() / 2), open.end());
    return loudest - open[open.size() / 2];
}
} // namespace VeskSampleImport
