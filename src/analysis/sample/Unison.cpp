#include "analysis/sample/Unison.h"

#include "analysis/sample/ChunkSpectrum.h"
#include "analysis/sample/Partials.h"

#include <algorithm>
#include <cmath>

namespace VeskSampleImport
{
namespace
{
const vesktable::Fft& planForOrder (int order)
{
    static const vesktable::Fft plan13 { 13 }, plan14 { 14 }, plan15 { 15 }, plan16 { 16 };
    switch (order)
    {
        case 13: return plan13;
        case 14: return plan14;
        case 15: return plan15;
        default: return plan16;
    }
}

struct UnisonSpectrum
{
    int size = 0;
    double binHz = 0.0;
    std::vector<double> power, magnitude;

    double powerSum (long from, long to, long lowest, long highest) const
    {
        double sum = 0.0;
        for (long k = std::max (from, lowest); k <= std::min (to, highest); ++k)
            sum += power[(size_t) k];
        return sum;
    }

    bool isPeak (long j, double floor) const
    {
        const double m = magnitude[(size_t) j];
        return magnitude[(size_t) j - 1] < m && magnitude[(size_t) j + 1] <= m && m >= floor;
    }

    /** Where the peak at bin j lies between the bins: the top of a parabola
        through the log magnitudes of it and its neighbours. */
    double peakBin (long j) const
    {
        const double a = std::log (std::max (magnitude[(size_t) j - 1], 1.0e-30));
        const double m = std::log (std::max (magnitude[(size_t) j], 1.0e-30));
        const double c = std::log (std::max (magnitude[(size_t) j + 1], 1.0e-30));
        const double curve = a - 2.0 * m + c;
        return (double) j + (curve < 0.0 ? std::clamp (0.5 * (a - c) / curve, -0.5, 0.5) : 0.0);
    }
    double largest (long from, long to) const
    {
        return *std::max_element (magnitude.begin() + from, magnitude.begin() + to + 1);
    }
};

bool beyondRange (double f, double sampleRate, double limitFraction)
{
    return f >= 6000.0 || f >= limitFraction * sampleRate;
}

bool noisyBetweenHarmonics (const UnisonSpectrum& s, double f0, double b, double sampleRate)
{
    const long half = s.size / 2;
    double harmonic = 0.0, gap = 0.0;
    for (int h = 2; h <= 10; ++h)
    {
        const double f = stretchedPartial (h, f0, b);
        if (f >= 0.4 * sampleRate)
            break;
        const long w = std::max (2L, std::lround (0.029 * f / s.binHz));
        const long km = std::lround (0.5 * (f + stretchedPartial (h + 1, f0, b)) / s.binHz);
        if (km >= half - 2)
            break;
        const long kh = std::lround (f / s.binHz);
        if (kh + w >= km - 2)
            break;
        harmonic += s.powerSum (kh - w, kh + w, 0, half);
        gap += s.powerSum (km - 2, km + 2, 0, half);
    }
    return harmonic > 1.0e-18 && 10.0 * std::log10 (std::max (gap / harmonic, 1.0e-18)) > -55.0;
}

/** Half the width in cents of the cluster around every strong harmonic. */
std::vector<double> clusterWidths (const UnisonSpectrum& s, double f0, double b, double sampleRate, double hwLimit,
                                   double strongest)
{
    const long hw = (long) std::floor (hwLimit);
    const long maxWidth = (long) (1.8 * (double) hw);
    const long half = s.size / 2;
    std::vector<double> widths;
    for (int h = 2; h <= 80; ++h)
    {
        const double f = stretchedPartial (h, f0, b);
        const long k = std::lround (f / s.binHz);
        if (beyondRange (f, sampleRate, 0.4) || k - hw < 2 || k + hw >= half - 2)
            break;
        const double peak = s.largest (k - hw, k + hw);
        if (peak < 0.05 * strongest)
            continue;
        long jlo = -1, jhi = -1;
        for (long j = k - hw + 1; j <= k + hw - 1; ++j)
            if (s.isPeak (j, 0.25 * peak))
            {
                if (jlo < 0)
                    jlo = j;
                jhi = j;
            }
        if (jlo > 0 && jhi - jlo >= 4 && jhi - jlo <= maxWidth)
            widths.push_back (600.0 * std::log2 (s.peakBin (jhi) / s.peakBin (jlo)));
    }
    return widths;
}

int countVoices (const UnisonSpectrum& s, double f0, double b, double sampleRate, double hwRaw, double detuneCents)
{
    const double ratio = std::pow (2.0, detuneCents / 1200.0) - 1.0;
    const long half = s.size / 2;
    std::vector<int> counts;
    for (int h = 3; h <= 80; ++h)
    {
        const double f = stretchedPartial (h, f0, b);
        if (beyondRange (f, sampleRate, 0.4))
            break;
        const double detuneBins = f * ratio / s.binHz;
        if (detuneBins < 7.0)
            continue;
        const long w = (long) std::ceil (1.4 * detuneBins) + 2;
        if ((double) w >= hwRaw)
            break;
        const long k = std::lround (f / s.binHz);
        if (k - w < 2 || k + w >= half - 2)
            break;
        const double peak = s.largest (k - w, k + w);
        if (peak <= 1.0e-9)
            continue;
        // Peaks closer than two bins are one voice: the taller one stands for it.
        int count = 0;
        long last = -1000;
        double lastMag = 0.0;
        for (long j = k - w; j <= k + w; ++j)
        {
            if (! s.isPeak (j, 0.25 * peak))
                continue;
            const double m = s.magnitude[(size_t) j];
            if (j - last >= 2)
                ++count;
            else if (m <= lastMag)
                continue;
            last = j;
            lastMag = m;
        }
        counts.push_back (count);
    }
    if (counts.size() < 2)
        return 3;
    std::sort (counts.begin(), counts.end());
    const int middle = counts[counts.size() / 2];
    return middle < 3 ? 2 : std::min (middle, 16);
}
/** The outermost copies' level over the middle copy's: at every harmonic
    whose detune spans four bins or more (clear of the middle copy's main
    lobe), the peaks a detune either side of the harmonic against the peak
    on it; the median of those, 1 when too few harmonics resolve the stack.
    Only an odd stack has a middle copy. */
float outerLevel (const UnisonSpectrum& s, double f0, double b, double sampleRate, double hwRaw, double detuneCents, int voices)
{
    if (voices % 2 == 0)
        return 1.0f;
    const double ratio = std::pow (2.0, detuneCents / 1200.0) - 1.0;
    const long half = s.size / 2;
    std::vector<double> levels;
    for (int h = 2; h <= 80; ++h)
    {
        const double f = stretchedPartial (h, f0, b);
        if (f >= 0.4 * sampleRate)
            break;
        const double detuneBins = f * ratio / s.binHz;
        if (detuneBins < 4.0)
            continue;
        const long k = std::lround (f / s.binHz), d = std::lround (detuneBins);
        if (detuneBins + 2.0 >= hwRaw || k - d - 1 < 1 || k + d + 1 >= half - 1)
            break;
        const double middle = s.largest (k - 1, k + 1);
        if (middle <= 1.0e-9)
            continue;
        levels.push_back (0.5 * (s.largest (k - d - 1, k - d + 1) + s.largest (k + d - 1, k + d + 1)) / middle);
    }
    if (levels.size() < 2)
        return 1.0f;
    std::sort (levels.begin(), levels.end());
    return (float) std::clamp (levels[levels.size() / 2], 0.0, 1.0);
}
} // namespace

UnisonEstimate estimateUnison (const std::vector<float>& signal, int centre, double sampleRate, double f0, double b)
{
    if (! (f0 > 1.0) || ! (sampleRate > 0.0))
        return {};
    const int order = std::clamp ((int) std::lround (std::log2 (sampleRate * 16384.0 / 48000.0)), 13, 16);
    const auto& fft = planForOrder (order);

    UnisonSpectrum s;
    s.size = fft.size();
    s.binHz = sampleRate / s.size;
    {
        std::vector<vesktable::Complex> bins;
        transformChunk (signal, centre, fft, bins);
        s.power.resize (bins.size());
        s.magnitude.resize (bins.size());
        for (size_t k = 0; k < bins.size(); ++k)
        {
            s.power[k] = binPower (bins[k]);
            s.magnitude[k] = std::hypot ((double) bins[k].real(), (double) bins[k].imag());
        }
    }

    const long half = s.size / 2;
    double strongest = 0.0;
    for (int h = 1; h <= 20; ++h)
    {
        const double f = stretchedPartial (h, f0, b);
        if (f >= 6000.0 || f >= 0.5 * sampleRate)
            break;
        const long k = std::lround (f / s.binHz);
        strongest = std::max (strongest, std::sqrt (s.powerSum (k - 2, k + 2, 1, half - 1)));
    }
    if (! (strongest >= 1.0e-9) || noisyBetweenHarmonics (s, f0, b, sampleRate))
        return {};

    const double hwRaw = 0.45 * f0 / s.binHz;
    const double hwLimit = std::min (hwRaw, 24.0);
    if (hwLimit < 5.0)
        return {};
    auto widths = clusterWidths (s, f0, b, sampleRate, hwLimit, strongest);
    if (widths.size() < 2)
        return {};
    std::sort (widths.begin(), widths.end());
    const double median = widths[widths.size() / 2];
    const auto agreeing = std::count_if (widths.begin(), widths.end(), [median] (double w) {
        return w >= 0.65 * median && w <= 1.5 * median;
    });
    if (agreeing < 2 || agreeing < (long) (0.6 * (double) widths.size()))
        return {};

    UnisonEstimate result;
    result.found = true;
    result.detuneCents = (float) std::clamp (median, 0.0, 50.0);
    result.voices = countVoices (s, f0, b, sampleRate, hwRaw, result.detuneCents);
    result.outerLevel = outerLevel (s, f0, b, sampleRate, hwRaw, result.detuneCents, result.voices);
    return result;
}

bool stackStartsInPhase (const std::vector<float>& rms, int first, int last, float hopSeconds)
{
    if (! (hopSeconds > 0.0f) || rms.empty())
        return false;
    first = std::clamp (first, 0, (int) rms.size() - 1);
    last = std::clamp (last, first, (int) rms.size() - 1);
    const int onsetEnd = std::min (last, first + (int) std::lround (0.08 / hopSeconds));
    const int laterFrom = first + (int) std::lround (0.15 / hopSeconds);
    if (laterFrom >= last)
        return false;
    const auto loudest = [&rms] (int a, int b) { return *std::max_element (rms.begin() + a, rms.begin() + b + 1); };
    const float early = loudest (first, onsetEnd), later = loudest (laterFrom, last);
    const float dip = *std::min_element (rms.begin() + onsetEnd, rms.begin() + laterFrom + 1);
    return early > 0.0f && early >= later && dip < 0.794f * early;
}
} // namespace VeskSampleImport
