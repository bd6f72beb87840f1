#include "analysis/sample/HarmonicCentroid.h"

#include "analysis/sample/Envelopes.h"
#include "engine/wavetable/Fft.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace VeskSampleImport
{
namespace
{
/** Fewest bins between partials for a gap to lie clear of both partials' main lobes. */
constexpr double fewestBinsBetweenPartials = 8.0;
/** The strongest of the bins near a harmonic, in noise alone, stands up to about
    this many times the noise's median bin. */
constexpr double floorShare = 3.0;
} // namespace

std::vector<float> harmonicCentroidTrack (const std::vector<float>& mono, const Envelopes& env, double f0)
{
    const int n = env.fftSize;
    const double binHz = n > 0 ? env.sampleRate / n : 0.0;
    if (f0 <= 0.0 || n <= 0 || f0 / binHz < fewestBinsBetweenPartials)
        return env.centroidHz;

    const int order = (int) std::lround (std::log2 ((double) n));
    const vesktable::Fft fft { order };
    std::vector<float> window ((size_t) n);
    for (int m = 0; m < n; ++m)
        window[(size_t) m] = 0.5f - 0.5f * std::cos ((float) (2.0 * juce::MathConstants<double>::pi * m / (n - 1)));

    std::vector<float> track = env.centroidHz;
    std::vector<vesktable::Complex> frame ((size_t) n), spectrum ((size_t) n);
    std::vector<double> magnitude ((size_t) n / 2);
    for (int i = env.activeStart; i <= env.activeEnd && i < (int) track.size(); ++i)
    {
        const size_t start = (size_t) i * (size_t) env.hop;
        if (start + (size_t) n > mono.size())
            break;
        for (int m = 0; m < n; ++m)
            frame[(size_t) m] = { mono[start + (size_t) m] * window[(size_t) m], 0.0f };
        fft.forward (frame.data(), spectrum.data());
        for (int k = 0; k < n / 2; ++k)
            magnitude[(size_t) k] = (double) std::abs (spectrum[(size_t) k]);
        // Each harmonic counts by the strongest bin within a quarter of the
        // spacing of where it lies, less the floor around it (the median bin
        // over the spacing), so noise between and under the harmonics
        // counts nowhere.
        const int reach = std::max (1, (int) (0.25 * f0 / binHz));
        const int span = std::max (2, (int) (0.5 * f0 / binHz));
        double sum = 0.0, weighted = 0.0;
        std::vector<double> around;
        for (int h = 1; h * f0 < 0.45 * env.sampleRate; ++h)
        {
            const int at = (int) std::lround (h * f0 / binHz);
            double peak = 0.0;
            for (int k = std::max (1, at - reach); k <= std::min (n / 2 - 1, at + reach); ++k)
                peak = std::max (peak, magnitude[(size_t) k]);
            around.assign (magnitude.begin() + std::max (1, at - span), magnitude.begin() + std::min (n / 2 - 1, at + span) + 1);
            auto middle = around.begin() + (std::ptrdiff_t) (around.size() / 2);
            std::nth_element (around.begin(), middle, around.end());
            const double excess = std::max (0.0, peak - floorShare * *middle);
            sum += excess;
            weighted += excess * h * f0;
        }
        if (sum > 1.0e-9)
            track[(size_t) i] = (float) (weighted / sum);
    }
    return track;
}
} // namespace VeskSampleImport
