#include "analysis/cycle/WavePhases.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace VeskSampleImport
{
namespace
{
/** A Hann-weighted excerpt of `length` samples ending just before `centre + length / 2`. */
struct Excerpt
{
    std::vector<double> x;
    double middle = 0.0;

    Excerpt (const std::vector<float>& signal, int centre, int length)
    {
        x.resize ((size_t) length);
        const long first = (long) centre - length / 2;
        for (int i = 0; i < length; ++i)
        {
            const long at = first + i;
            const double sample = at >= 0 && at < (long) signal.size() ? (double) signal[(size_t) at] : 0.0;
            x[(size_t) i] = sample * (0.5 - 0.5 * std::cos (2.0 * std::numbers::pi * i / (length - 1)));
        }
        middle = 0.5 * (length - 1);
    }

    /** The excerpt's content along a tone at `cyclesPerSample` in its
        middle whose frequency moves by `sweep` of it over the excerpt,
        its phase referred to the middle. */
    std::complex<double> at (double cyclesPerSample, double sweep = 0.0) const
    {
        // The phase -2 pi f (t + sweep t^2 / 2L) turned on sample by sample:
        // its step grows by the same turn every sample.
        const double twoPiF = 2.0 * std::numbers::pi * cyclesPerSample, bend = 0.5 * sweep / (double) x.size();
        const double t0 = -middle;
        auto turn = std::polar (1.0, -twoPiF * (t0 + bend * t0 * t0));
        auto step = std::polar (1.0, -twoPiF * (1.0 + bend * (2.0 * t0 + 1.0)));
        const auto stepTurn = std::polar (1.0, -twoPiF * 2.0 * bend);
        std::complex<double> sum {};
        for (double v : x)
        {
            sum += v * turn;
            turn *= step;
            step *= stepTurn;
        }
        return sum;
    }
};
} // namespace

int readWavePhases (const std::vector<float>& signal, int centre, double sampleRate, double f0,
                    const std::array<double, 257>& amplitude, int count, std::array<double, 257>& phase)
{
    if (! (f0 > 0.0) || ! (sampleRate > 0.0) || signal.empty())
        return 0;
    // Four periods: short enough that a vibrato's pitch barely moves over
    // them, long enough that the Hann window parts each harmonic from the
    // next, which lies on its zeros.
    constexpr double periods = 4.0;
    const int length = 2 * std::max (8, (int) std::lround (0.5 * periods * sampleRate / f0));
    const Excerpt excerpt (signal, centre, length);

    // The moment's pitch: where the lowest harmonics gather most, within a
    // semitone of the note's; then how fast it moves there, which the
    // upper harmonics show most (over the excerpt harmonic k moves k times
    // as far), and the pitch again along that sweep.
    const auto gathered = [&] (double hz, double sweep, int harmonics) {
        double sum = 0.0;
        for (int j = 1; j <= harmonics && j * hz < 0.45 * sampleRate; ++j)
            sum += std::norm (excerpt.at (j * hz / sampleRate, sweep));
        return sum;
    };
    const auto bestPitch = [&] (double sweep) {
        double best = -1.0, moment = f0;
        for (int cents = -100; cents <= 100; cents += 2)
            if (const double hz = f0 * std::pow (2.0, cents / 1200.0), g = gathered (hz, sweep, 8); g > best)
            {
                best = g;
                moment = hz;
            }
        return moment;
    };
    double moment = bestPitch (0.0), sweep = 0.0;
    {
        double best = -1.0;
        const int harmonics = std::min (std::max (count, 1), 24);
        for (int step = -16; step <= 16; ++step)
            if (const double s = 0.0025 * step, g = gathered (moment, s, harmonics); g > best)
            {
                best = g;
                sweep = s;
            }
    }
    moment = bestPitch (sweep);
    // A harmonic whose mirror image about half the rate lies within two
    // harmonics of it is read blurred with it; one that sounds here at
    // under a quarter of its level over the window holds no phase of the
    // wave: a gap of its spectrum that the swing's smear fills over the
    // long window, or a partial that comes and goes as the swing takes it
    // over the top of the band. The reading's top is the highest harmonic
    // of weight read.
    const double firstLevel = std::abs (excerpt.at (moment / sampleRate, sweep));
    const int last = std::min (count, 256);
    const double strongest = *std::max_element (amplitude.begin() + 1, amplitude.begin() + last + 1);
    int read = 0;
    for (int j = 1; j <= last && (j * (1.0 + 0.5 * std::abs (sweep)) + 1.0) * moment <= 0.5 * sampleRate; ++j)
    {
        const auto x = excerpt.at (j * moment / sampleRate, sweep);
        if (! (std::abs (x) > 0.0) || std::abs (x) * amplitude[1] < 0.25 * amplitude[(size_t) j] * firstLevel)
            continue;
        phase[(size_t) j] = std::arg (x);
        if (amplitude[(size_t) j] >= 1.0e-3 * strongest)
            read = j;
    }
    return read;
}
} // namespace VeskSampleImport
