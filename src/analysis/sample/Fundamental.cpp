#include "analysis/sample/Fundamental.h"

#include "analysis/cycle/PeriodDetect.h"
#include "analysis/sample/AnalysisContext.h"
#include "analysis/sample/ChunkSpectrum.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace VeskSampleImport
{
int analysisCentre (const AnalysisContext& c)
{
    const int frame = c.structure.found ? (c.structure.sustainStart + c.structure.sustainEnd) / 2
                                        : (c.activeStart + c.activeEnd) / 2;
    const long long sample = (long long) frame * c.hop + c.frameSize / 2;
    const long long last = std::max (0LL, (long long) c.mono.size() - 1);
    return (int) std::clamp (sample, 0LL, last);
}

std::array<int, 3> heldCentres (const AnalysisContext& c)
{
    const int first = c.structure.found ? c.structure.sustainStart : c.activeStart;
    const int last = c.structure.found ? c.structure.sustainEnd : c.activeEnd;
    const long long size = std::max (1LL, (long long) c.mono.size());
    const auto sampleOf = [&] (int frame) {
        return (int) std::clamp ((long long) frame * c.hop + c.frameSize / 2, 0LL, size - 1);
    };
    return { sampleOf (first + (last - first) / 4), analysisCentre (c), sampleOf (last - (last - first) / 4) };
}

double probeFundamental (const AnalysisContext& c)
{
    const int count = (int) c.mono.size();
    const int window = std::min (count, chunkSize);
    // Under a resonant filter that opens, the partials near its cutoff are
    // turned sharp and made the loudest: a period read there is a semitone or
    // two off though it is as periodic as any other. Of the readings nearly
    // as sure as the surest, the one whose cutoff stands highest above it is
    // taken. A path that closes is left to the surest reading: it may be a
    // struck body's modes dying away, whose first reading is its truest.
    const auto& cutoff = c.filterModel.cutoffCurve;
    const auto cutoffAt = [&] (int frame) { return cutoff[(size_t) std::clamp (frame, 0, (int) cutoff.size() - 1)]; };
    const bool underMovingFilter = c.filterModel.movesResonant() && ! cutoff.empty()
                                   && cutoffAt (c.activeEnd) > cutoffAt (c.activeStart);
    struct Reading
    {
        double hz = 0.0;
        float confidence = 0.0f, cutoffRatio = 0.0f;
    };
    std::array<Reading, 7> readings {};
    float best = 0.0f;
    for (int k = 0; k < (int) readings.size(); ++k)
    {
        const int frame = c.activeStart + (c.activeEnd - c.activeStart) * k / 6;
        const long long start = (long long) frame * c.hop + c.frameSize / 2 - window / 2;
        const int from = (int) std::clamp (start, 0LL, (long long) std::max (0, count - window));
        float confidence = 0.0f;
        const double period = detectPeriod (c.mono.data() + from, window, c.sampleRate, confidence);
        if (! (period > 0.0) || ! std::isfinite (c.sampleRate / period))
            continue;
        auto& r = readings[(size_t) k];
        r.hz = c.sampleRate / period;
        r.confidence = confidence;
        if (underMovingFilter)
            r.cutoffRatio = cutoffAt (frame) / (float) r.hz;
        best = std::max (best, confidence);
    }
    const float nearlyAsSure = underMovingFilter ? 0.85f * best : best;
    const Reading* chosen = nullptr;
    for (const auto& r : readings)
        if (r.hz > 0.0 && r.confidence >= nearlyAsSure && r.confidence > 0.0f
            && (chosen == nullptr || r.cutoffRatio > chosen->cutoffRatio))
            chosen = &r;
    if (chosen == nullptr)
        return 0.0;
    return fundamentalOfSeries (c.mono, analysisCentre (c), c.sampleRate, chosen->hz);
}

namespace
{
struct SpectralPeak
{
    double hz = 0.0, weight = 0.0;
};

/** The partials of the chunk's spectrum up to 0.45 x the rate: its local
    maxima within 60 dB of the loudest that stand clear of the bins around
    them, each at its interpolated frequency and weighed by its magnitude. */
std::vector<SpectralPeak> spectralPeaks (const std::vector<double>& x, double sampleRate)
{
    const double binHz = sampleRate / chunkSize;
    const int top = std::min (chunkBins - 2, (int) (0.45 * sampleRate / binHz));
    double loudest = 0.0;
    for (int k = 1; k <= top; ++k)
        loudest = std::max (loudest, x[(size_t) k]);
    std::vector<SpectralPeak> peaks;
    if (! (loudest > 1.0e-9) || ! std::isfinite (loudest))
        return peaks;
    for (int k = 2; k < top; ++k)
    {
        const double a = x[(size_t) k - 1], b = x[(size_t) k], n = x[(size_t) k + 1];
        if (! (b > a && b >= n && b > 1.0e-3 * loudest))
            continue;
        // A partial stands 18 dB over the lowest of the bins within 1 % of
        // it on either side (8 to 12 bins: past the spread of a vibrato on
        // the low partials); a ripple of noise seldom does.
        const int reach = std::clamp ((int) std::lround (0.01 * k), 8, 12);
        double below = a, above = n;
        for (int j = std::max (0, k - reach); j < k; ++j)
            below = std::min (below, x[(size_t) j]);
        for (int j = k + 1; j <= std::min (chunkBins - 1, k + reach); ++j)
            above = std::min (above, x[(size_t) j]);
        if (b >= 8.0 * below && b >= 8.0 * above)
            peaks.push_back ({ (k + logParabolaOffset (a, b, n)) * binHz, b });
    }
    return peaks;
}

/** The harmonic number of `hz` on the series of `f`, or 0 when it lies off
    it: within 5 % of the spacing (a bin at the least) of a harmonic, or
    within 0.8 % of it high up, where a vibrato spreads each partial. */
int harmonicOf (double hz, double f, double binHz)
{
    const double k = std::round (hz / f);
    if (k < 1.0)
        return 0;
    const double reach = std::max ({ 0.05 * f, binHz, 0.008 * k * f });
    return std::abs (hz - k * f) <= reach ? (int) k : 0;
}

double seriesWeight (const std::vector<SpectralPeak>& peaks, double f, double binHz)
{
    double sum = 0.0;
    for (const auto& p : peaks)
        if (harmonicOf (p.hz, f, binHz) > 0)
            sum += p.weight;
    return sum;
}

/** The energy of the spectrum's bins within `reach` Hz of `hz`. */
double energyAround (const std::vector<double>& x, double hz, double reach, double binHz)
{
    const int from = std::max (1, (int) std::ceil ((hz - reach) / binHz));
    const int to = std::min (chunkBins - 1, (int) std::floor ((hz + reach) / binHz));
    double sum = 0.0;
    for (int k = from; k <= to; ++k)
        sum += x[(size_t) k] * x[(size_t) k];
    return std::sqrt (sum);
}

/** Whether harmonic `k` of `f` holds a partial spread over several peaks,
    as a vibrato spreads one high up: the band it sweeps over carries four
    times the energy of a band as wide halfway to either neighbour. */
bool bandHolds (const std::vector<double>& x, double f, int k, double binHz)
{
    const double reach = std::clamp (0.02 * k * f, 2.0 * binHz, 0.25 * f);
    const double at = energyAround (x, k * f, reach, binHz);
    const double gap = std::max (energyAround (x, (k - 0.5) * f, reach, binHz),
                                 energyAround (x, (k + 0.5) * f, reach, binHz));
    return at > 1.0e-9 && at >= 4.0 * gap;
}

/** Whether a partial stands on at least six of the first eight harmonics
    of `f` (of those under 0.45 x the rate): a full series, where the
    spacing of a sub-octave or of scattered modes leaves gaps. A harmonic
    whose partial a vibrato has split into sidebands counts when its band
    stands clear of the gaps beside it. */
bool fullSeries (const std::vector<SpectralPeak>& peaks, const std::vector<double>& x, double f, double sampleRate)
{
    const int first = std::min (8, (int) (0.45 * sampleRate / f));
    if (first < 1)
        return false;
    const double binHz = sampleRate / chunkSize;
    std::array<bool, 9> held {};
    for (const auto& p : peaks)
        if (const int k = harmonicOf (p.hz, f, binHz); k >= 1 && k <= first)
            held[(size_t) k] = true;
    for (int k = 1; k <= first; ++k)
        if (! held[(size_t) k])
            held[(size_t) k] = bandHolds (x, f, k, binHz);
    return 4 * (int) std::count (held.begin(), held.end(), true) >= 3 * first;
}

/** `f` moved onto the low partials of its series: the least-squares
    spacing of the first twelve harmonics it finds. */
double fitSeries (const std::vector<SpectralPeak>& peaks, double f, double binHz)
{
    double across = 0.0, along = 0.0;
    for (const auto& p : peaks)
        if (const int k = harmonicOf (p.hz, f, binHz); k > 0 && k <= 12)
        {
            across += p.weight * k * p.hz;
            along += p.weight * k * k;
        }
    return along > 0.0 ? across / along : f;
}
} // namespace

double fundamentalOfSeries (const std::vector<float>& signal, int centre, double sampleRate, double reading)
{
    if (! (reading > 0.0) || ! (sampleRate > 0.0))
        return reading;
    std::vector<double> x;
    chunkSpectrum (signal, centre, x);
    const auto peaks = spectralPeaks (x, sampleRate);
    if (peaks.size() < 2)
        return reading;
    const double binHz = sampleRate / chunkSize;
    double total = 0.0;
    for (const auto& p : peaks)
        total += p.weight;

    // The full series the loudest partials belong to: each of them taken
    // as one of the first twelve harmonics, the highest spacing that
    // explains nearly as much as the best. The loudest under twice the
    // highest pitch the probes read are taken too, since a resonance far up
    // may hold every one of the loudest (a vibrato splits its partial into
    // several peaks).
    const double highestRead = sampleRate / std::max (2.0, std::floor (sampleRate / 1200.0));
    const auto loudestOf = [] (std::vector<SpectralPeak> v) {
        const size_t count = std::min<size_t> (8, v.size());
        std::partial_sort (v.begin(), v.begin() + (long) count, v.end(),
                           [] (const SpectralPeak& a, const SpectralPeak& b) { return a.weight > b.weight; });
        v.resize (count);
        return v;
    };
    auto sources = loudestOf (peaks);
    std::vector<SpectralPeak> low;
    for (const auto& p : peaks)
        if (p.hz < 2.0 * highestRead)
            low.push_back (p);
    for (const auto& p : loudestOf (std::move (low)))
        sources.push_back (p);
    std::vector<std::pair<double, double>> candidates;
    double best = 0.0;
    for (const auto& source : sources)
        for (int m = 1; m <= 12; ++m)
        {
            const double f = fitSeries (peaks, source.hz / m, binHz);
            if (! (f >= 30.0) || f > highestRead || ! fullSeries (peaks, x, f, sampleRate))
                continue;
            const double w = seriesWeight (peaks, f, binHz);
            candidates.push_back ({ f, w });
            best = std::max (best, w);
        }
    double series = 0.0, seriesW = 0.0;
    for (const auto& [f, w] : candidates)
        if (w >= 0.95 * best && f > series)
        {
            series = f;
            seriesW = w;
        }
    // A reading the series does not bear out (it explains less, or holds no
    // full series of its own) and that stands in no small ratio to it (the
    // sub-harmonic and octave tests' concern): a period that fits one strong
    // partial far up, and the low partials only roughly. Under a vibrato
    // that partial swells where it crosses the resonance, off the series,
    // so the series need explain only most of the spectrum.
    if (! (series > 0.0) || seriesW < 0.6 * total)
        return reading;
    const auto smallMultiple = [] (double ratio) {
        const double near = std::round (ratio);
        return near >= 1.0 && near <= 4.0 && std::abs (ratio - near) <= 0.015 * near;
    };
    if (smallMultiple (reading / series) || smallMultiple (series / reading))
        return reading;
    if (seriesWeight (peaks, reading, binHz) < 0.75 * seriesW || ! fullSeries (peaks, x, reading, sampleRate))
        return series;
    return reading;
}

int subharmonicDivisor (const std::vector<float>& signal, int centre, double sampleRate, double f0)
{
    std::vector<double> x;
    chunkSpectrum (signal, centre, x);
    auto energy = [&] (double hz) {
        return bandEnergy (hz, sampleRate, [&] (int k) { return x[(size_t) k] * x[(size_t) k]; });
    };
    const double e0 = energy (f0);
    if (e0 < 1.0e-9)
        return 1;
    const double floor = 0.032 * e0;
    for (int d = 4; d >= 2; --d)
    {
        const double s = f0 / d;
        if (s < 18.0)
            continue;
        std::vector<double> gaps;
        for (int j = 0; j <= d; ++j)
            gaps.push_back (energy ((j + 0.5) * s));
        std::sort (gaps.begin(), gaps.end());
        const double reference = 4.0 * gaps[(size_t) (d + 1) / 2];
        auto passes = [&] (int multiple) {
            const double e = energy (multiple * s);
            return e >= floor && e >= reference;
        };
        static constexpr std::array<std::array<int, 4>, 5> required { { {}, {}, { 1, 3, 0, 0 }, { 1, 2, 4, 0 },
                                                                       { 1, 2, 3, 5 } } };
        bool all = true;
        for (int multiple : required[(size_t) d])
            if (multiple != 0 && ! passes (multiple))
                all = false;
        if (all)
            return d;
    }
    return 1;
}

int periodsAboveProbeRange (const std::vector<float>& signal, int centre, double sampleRate, double f0)
{
    if (! (f0 >= 18.0) || ! (sampleRate > 0.0))
        return 1;
    // The probes' shortest lag, and so the highest pitch they read.
    const double highestRead = sampleRate / std::max (2.0, std::floor (sampleRate / 1200.0));
    const double top = 0.45 * sampleRate;
    static const vesktable::Fft fft { 14 };
    std::vector<vesktable::Complex> bins;
    transformChunk (signal, centre, fft, bins);
    auto power = [&] (double hz) {
        const double e = bandEnergy (hz, sampleRate, [&] (int k) { return binPower (bins[(size_t) k]); });
        return e * e;
    };
    const double binHz = sampleRate / chunkSize;
    for (int m = 4; m >= 2; --m)
    {
        if (! (m * f0 > highestRead) || ! (m * f0 < top))
            continue;
        // A period read over several of the note's is a little off it, and
        // m times as far off at the note: its partial is looked for within
        // 1.5 % of where the reading puts it.
        const auto from = (int) std::max (1.0, std::floor (0.985 * m * f0 / binHz));
        const auto to = (int) std::min ((double) chunkBins - 2, std::ceil (1.015 * m * f0 / binHz));
        int peak = from;
        for (int k = from; k <= to; ++k)
            if (binPower (bins[(size_t) k]) > binPower (bins[(size_t) peak]))
                peak = k;
        const double note = peak * binHz;
        const double atNote = power (note);
        if (! (atNote > 1.0e-12) || peak == from || peak == to)
            continue;
        bool empty = true;
        for (int h = 1; h < 2 * m && h * note / m < top && empty; ++h)
            if (h % m != 0 && power (h * note / m) > 0.01 * atNote)
                empty = false;
        if (empty)
            return m;
    }
    return 1;
}

bool looksLikeSubOctave (const std::vector<float>& signal, int centre, double sampleRate, double f0)
{
    if (! (f0 >= 18.0) || 2.0 * f0 > 1200.0)
        return false;
    const double top = 0.4 * sampleRate;
    for (int h = 2; h <= 6; ++h)
        if (! (h * f0 < top))
            return false;

    static const vesktable::Fft fft { 14 };
    std::vector<vesktable::Complex> bins;
    transformChunk (signal, centre, fft, bins);
    auto energy = [&] (int h) {
        return bandEnergy (h * f0, sampleRate, [&] (int k) {
            const auto v = bins[(size_t) k];
            return (double) (v.real() * v.real()) + (double) (v.imag() * v.imag());
        });
    };

    double even = energy (2) + energy (4) + energy (6), odd = energy (3) + energy (5);
    int evenCount = 3, oddCount = 2;
    for (int h = 7; h <= 10 && h * f0 < top; ++h)
    {
        if (h % 2 == 0)
        {
            even += energy (h);
            ++evenCount;
        }
        else
        {
            odd += energy (h);
            ++oddCount;
        }
    }
    // A note whose second partial lies more than 20 dB under its first is
    // its own fundamental with quiet partials over it (a struck bar), not a
    // tone an octave up over a sub-octave: its odd partials say nothing.
    const double meanEven = even / evenCount, meanOdd = odd / oddCount;
    return meanEven > 1.0e-9 && meanOdd <= 0.12 * meanEven && energy (1) >= 0.1 * energy (2)
           && energy (2) >= 0.1 * energy (1);
}
} // namespace VeskSampleImport
