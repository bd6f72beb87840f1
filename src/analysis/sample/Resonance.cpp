#include "analysis/sample/Resonance.h"

#include "analysis/sample/ChunkSpectrum.h"
#include "analysis/sample/FilterModel.h"
#include "analysis/sample/Partials.h"

#include <algorithm>
#include <cmath>

namespace VeskSampleImport
{
namespace
{
struct LevelPoint
{
    double hz = 0.0;
    double db = 0.0;
};

std::vector<LevelPoint> harmonicLevels (const std::vector<double>& power, double sampleRate, double f0, double b)
{
    std::vector<LevelPoint> points;
    for (int h = 1; h <= 256; ++h)
    {
        const double f = stretchedPartial (h, f0, b);
        if (f >= 0.5 * sampleRate)
            break;
        const double a = bandEnergy (f, sampleRate, [&power] (int k) { return power[(size_t) k]; });
        points.push_back ({ f, 20.0 * std::log10 (std::max (a, 1.0e-9)) });
    }
    return points;
}

std::vector<LevelPoint> bandLevels (const std::vector<double>& power, double sampleRate)
{
    std::vector<LevelPoint> points;
    const double ratio = std::min (0.49 * sampleRate, 20000.0) / 40.0;
    for (int i = 0; i < 200; ++i)
    {
        const double lo = 40.0 * std::pow (ratio, i / 200.0), hi = 40.0 * std::pow (ratio, (i + 1) / 200.0);
        const int b0 = std::max (1, (int) (lo * chunkSize / sampleRate));
        const int b1 = std::min ((int) (hi * chunkSize / sampleRate), chunkBins - 1);
        if (b0 >= b1)
            continue;
        double sum = 0.0;
        for (int k = b0; k <= b1; ++k)
            sum += power[(size_t) k];
        points.push_back ({ std::sqrt (lo * hi), 20.0 * std::log10 (std::max (std::sqrt (sum / (b1 - b0 + 1)), 1.0e-9)) });
    }
    return points;
}

/** Height of point i over the mean of its two neighbours. */
double localHeight (const std::vector<LevelPoint>& p, size_t i)
{
    return p[i].db - 0.5 * (p[i - 1].db + p[i + 1].db);
}

/** A pitched peak must stand clear of its neighbours by more than the
    spectrum's own jaggedness around the cutoff. */
bool standsClear (const std::vector<LevelPoint>& p, double fc)
{
    const auto inPeakZone = [fc] (double f) { return f >= 0.8 * fc && f <= 1.25 * fc; };
    const auto inWideZone = [fc] (double f) { return f >= 0.35 * fc && f <= 3.2 * fc; };
    size_t peak = 0;
    for (size_t i = 1; i + 1 < p.size(); ++i)
        if (inPeakZone (p[i].hz) && (peak == 0 || p[i].db > p[peak].db))
            peak = i;
    if (peak == 0)
        return false;
    double sum = 0.0;
    int count = 0;
    for (size_t j = 1; j + 1 < p.size(); ++j)
        if ((j + 2 <= peak || j >= peak + 2) && inWideZone (p[j].hz))
        {
            const double d = localHeight (p, j);
            sum += d * d;
            ++count;
        }
    const double rough = count >= 3 ? 3.0 * std::sqrt (sum / count) : 0.0;
    const double local = localHeight (p, peak);
    return local >= 6.0 && local >= rough;
}

ResonancePeak judgePeak (const std::vector<LevelPoint>& points, double fc, bool pitched)
{
    ResonancePeak result;
    if (points.size() < 8)
        return result;
    double peakDb = -200.0;
    bool anyInPeak = false;
    std::vector<double> references;
    for (const auto& p : points)
    {
        if (p.hz >= 0.8 * fc && p.hz <= 1.25 * fc)
        {
            anyInPeak = true;
            peakDb = std::max (peakDb, p.db);
        }
        else if (p.hz >= 0.35 * fc && p.hz <= 3.2 * fc)
        {
            references.push_back (p.db);
        }
    }
    if (! anyInPeak || references.size() < 3)
        return result;
    std::sort (references.begin(), references.end());
    const double prominence = peakDb - references[references.size() / 2];
    result.prominenceDb = (float) prominence;
    const double threshold = pitched ? 16.0 : 6.0;
    if (prominence < threshold)
        return result;
    if (pitched && ! standsClear (points, fc))
    {
        result.rejected = true;
        return result;
    }
    result.accepted = true;
    result.resonance = (float) std::clamp ((prominence - threshold) / 16.0 * 0.65, 0.0, 0.65);
    return result;
}
} // namespace

double resonanceCutoff (const FilterModelFit& filter, const std::vector<float>& centroid, int frame)
{
    const auto& track = filter.moving ? filter.cutoffCurve : centroid;
    if (frame < 0 || frame >= (int) track.size())
        return 0.0;
    return filter.moving ? (double) track[(size_t) frame] : 1.6 * (double) track[(size_t) frame];
}

ResonancePeak estimateResonance (const std::vector<float>& signal, int centre, double sampleRate, double cutoffHz,
                                 double f0, double b)
{
    if (! (cutoffHz >= 40.0) || cutoffHz > 0.45 * sampleRate)
        return {};
    static const vesktable::Fft fft { 14 };
    std::vector<double> power;
    {
        std::vector<vesktable::Complex> bins;
        transformChunk (signal, centre, fft, bins);
        power.resize ((size_t) chunkBins);
        for (int k = 0; k < chunkBins; ++k)
            power[(size_t) k] = binPower (bins[(size_t) k]);
    }
    const bool pitched = f0 > 1.0;
    return judgePeak (pitched ? harmonicLevels (power, sampleRate, f0, b) : bandLevels (power, sampleRate), cutoffHz,
                      pitched);
}

bool peaksOverPassband (double resonance) noexcept
{
    return 24.0 * resonance * resonance + 0.5 >= 2.0;
}

namespace
{
/** How far under its largest gain the response is divided out of the cycle.
    A slope without a peak (a quality under 2) is known well far past its
    cutoff, so the harmonics it took away are given back down to 40 dB under
    it: a cycle read after the filter began to close still holds the
    harmonics its onset sounded. Past a peak that stands over the passband
    the response falls the more steeply the less exactly the peak is placed,
    and is divided out only 26 dB down from it. */
double responseFloor (double resonance) noexcept
{
    return peaksOverPassband (resonance) ? 0.05 : 0.01;
}

/** The curve relative to its largest gain, limited to `floor` under it.
    Under a low-pass's peak the response never falls below its passband,
    which a peak may stand more than 26 dB over (two resonant sections):
    limited there, the passband would be divided out by less than it is
    against the peak, and every partial near the peak read that much too
    strong against the fundamental. There the response is divided out as
    it is; the limit holds past the peak, where it falls away. `largestOut`,
    where given, gets the gain the curve is read against. */
template <typename ResponseDb>
std::vector<float> responseCurve (double sampleRate, double floor, bool lowPass, ResponseDb&& responseDb,
                                  double* largestOut = nullptr)
{
    std::vector<double> gains ((size_t) chunkBins, 1.0);
    double largest = 1.0e-9;
    int peak = 0;
    for (int j = 1; j < chunkBins; ++j)
    {
        const double f = j * sampleRate / chunkSize;
        const double level = responseDb (f);
        gains[(size_t) j] = std::pow (10.0, level / 20.0);
        if (f >= 90.0 && f <= 0.35 * sampleRate && gains[(size_t) j] > largest)
            largest = gains[(size_t) j], peak = j;
    }
    std::vector<float> curve ((size_t) chunkBins, 1.0f);
    for (int j = 1; j < chunkBins; ++j)
    {
        const double below = lowPass && j < peak ? 1.0e-6 : floor;
        curve[(size_t) j] = (float) std::clamp (gains[(size_t) j] / largest, below, 1.0);
    }
    if (largestOut != nullptr)
        *largestOut = largest;
    return curve;
}
} // namespace

std::vector<float> filterResponseCurve (int kind, bool fourPole, double resonance, double cutoffHz, double sampleRate)
{
    return responseCurve (sampleRate, responseFloor (resonance), kind == 0, [&] (double f) {
        return filterResponseDb (kind, fourPole, f, cutoffHz, resonance, sampleRate);
    });
}

std::vector<float> filterResponseCurve (const FilterModelFit& fit, double cutoffHz, double sampleRate, double* largestGain)
{
    return responseCurve (
        sampleRate, responseFloor (fit.resonance), fit.kind == 0,
        [&] (double f) { return modelResponseDb (fit, f, cutoffHz, sampleRate); }, largestGain);
}

std::vector<float> filterResponseCurveOver (const FilterModelFit& fit, const std::vector<WeightedCutoff>& cutoffs,
                                            double sampleRate, double* largestGain)
{
    double total = 0.0;
    for (const auto& c : cutoffs)
        total += c.weight;
    if (! (total > 0.0))
        return {};
    return responseCurve (sampleRate, responseFloor (fit.resonance), fit.kind == 0, [&] (double f) {
        double power = 0.0;
        for (const auto& c : cutoffs)
            power += c.weight * std::pow (10.0, modelResponseDb (fit, f, c.hz, sampleRate) / 10.0);
        return 10.0 * std::log10 (std::max (power / total, 1.0e-30));
    }, largestGain);
}
} // namespace VeskSampleImport
