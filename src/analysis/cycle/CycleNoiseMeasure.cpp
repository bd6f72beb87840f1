#include "analysis/cycle/CycleBuilder.h"
#include "analysis/cycle/CyclePartials.h"
#include "analysis/cycle/NoiseColour.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

// The measuring half of a cycle build: the energy of the harmonics against
// the noise between them, the noise's colour, skirts and coherence, and the
// sub-octave. Runs only when the window resolves the harmonics.

namespace VeskSampleImport
{
namespace
{

double db (double ratio) noexcept { return 10.0 * std::log10 (ratio); }
double floorDb (double a, double b) noexcept { return db (std::max (a, 1.0e-30) / std::max (b, 1.0e-30)); }

/** The element at index size/2 of the sorted values (sorts them). */
double upperMedian (std::vector<double>& values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

/** Powers of the bins ceil(start)..floor(end) within 1..8191, appended. */
void collectRange (const CyclePartialsView& p, double start, double end, std::vector<double>& out)
{
    for (long b = std::max (1L, (long) std::ceil (start)); b <= std::min ((long) CyclePartialsView::highestBin, (long) std::floor (end)); ++b)
        out.push_back (p.power ((int) b));
}

double medianOrZero (std::vector<double>& values) { return values.size() < 3 ? 0.0 : upperMedian (values); }

/** Least-squares y = a + b·x + c·x²; returns the RMS residual. */
double quadraticFitResidual (const std::vector<double>& x, const std::vector<double>& y)
{
    double m[3][4] = {};
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double basis[3] = { 1.0, x[i], x[i] * x[i] };
        for (int r = 0; r < 3; ++r)
        {
            for (int c = 0; c < 3; ++c)
                m[r][c] += basis[r] * basis[c];
            m[r][3] += basis[r] * y[i];
        }
    }
    // Gaussian elimination with partial pivoting; a vanishing pivot gives a coefficient of 0.
    int order[3] = { 0, 1, 2 };
    bool usable[3] = { true, true, true };
    for (int col = 0; col < 3; ++col)
    {
        int best = col;
        for (int r = col + 1; r < 3; ++r)
            if (std::abs (m[order[r]][col]) > std::abs (m[order[best]][col]))
                best = r;
        std::swap (order[col], order[best]);
        const double pivot = m[order[col]][col];
        if (std::abs (pivot) < 1.0e-12)
        {
            usable[col] = false;
            continue;
        }
        for (int r = col + 1; r < 3; ++r)
        {
            const double f = m[order[r]][col] / pivot;
            for (int c = col; c < 4; ++c)
                m[order[r]][c] -= f * m[order[col]][c];
        }
    }
    double coef[3] = {};
    for (int col = 2; col >= 0; --col)
    {
        if (! usable[col])
            continue;
        double s = m[order[col]][3];
        for (int c = col + 1; c < 3; ++c)
            s -= m[order[col]][c] * coef[c];
        coef[col] = s / m[order[col]][col];
    }
    double sq = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double e = coef[0] + coef[1] * x[i] + coef[2] * x[i] * x[i] - y[i];
        sq += e * e;
    }
    return std::sqrt (sq / (double) x.size());
}

struct Gap
{
    long lo = 0, hi = 0;
    bool counted = false; // had enough bins for its own median
};

/** Where swinging partials sweep across a whole gap, the floor below them
    cannot be read there: the highest clear gap's floor is held on up, and
    the lowest clear gap's stands for any below it. With fewer than three
    clear gaps, or clear gaps whose bins are peaky (a noise floor's mean lies
    1.6 dB over its median; swept-in partials lift it far more), nothing can
    be told from the sweep and the floor reads as none. */
void holdFloorOverSweptGaps (const std::vector<Gap>& gaps, double peakinessDb, double lobe,
                             std::vector<double>& gapEnergy, std::vector<double>& gapPerBin)
{
    int clear = 0;
    double held = 0.0;
    for (size_t l = gaps.size() - 1; l >= 1; --l)
        if (gaps[l].counted)
        {
            ++clear;
            held = gapPerBin[l]; // ends on the lowest clear gap, held below it too
        }
    const bool readable = clear >= 3 && peakinessDb <= 4.0;
    if (! readable)
        held = 0.0;
    // The clear gaps nearest the swept ones are the narrowest, and a partial
    // dwells longest at the ends of its swing, just beside them: a swept-in
    // partial can only lift a gap's floor, so the one held on up is the
    // lowest of the three highest clear gaps.
    size_t highestClear = 0;
    double heldUp = 0.0;
    for (size_t l = gaps.size() - 1, seen = 0; l >= 1 && seen < 3; --l)
        if (gaps[l].counted)
        {
            highestClear = std::max (highestClear, l);
            heldUp = seen++ == 0 ? gapPerBin[l] : std::min (heldUp, gapPerBin[l]);
        }
    for (size_t l = 1; l < gaps.size(); ++l)
    {
        if (gaps[l].counted && readable)
        {
            held = gapPerBin[l];
            continue;
        }
        if (readable && l > highestClear)
            held = heldUp;
        gapPerBin[l] = held;
        gapEnergy[l] = held * lobe;
    }
}
} // namespace

void CycleBuilder::measureNoise (const CyclePartialsView& p, int countAll, float* nhrDbOut, CycleMeasure* measure,
                                 bool floorHeard)
{
    const double f0 = p.f0, sr = p.sampleRate;
    const int w = p.halfWidth;
    const double lobe = 2.0 * w + 1.0;

    int k = std::max (1, std::min ((int) std::floor (16000.0 / f0), countAll));
    if (p.inharmonicity > 0.0)
        while (k > 1 && p.hz (k) > 16000.0)
            --k;
    const int K = k;

    std::vector<double> harmonicEnergy ((size_t) K + 1), gapEnergy ((size_t) K + 1), gapPerBin ((size_t) K + 1);
    std::vector<Gap> gaps ((size_t) K + 1);
    for (int i = 1; i <= K; ++i)
    {
        harmonicEnergy[(size_t) i] = p.energy (p.bin (i));
        gapEnergy[(size_t) i] = p.energy (p.gapBin (i));
        gapPerBin[(size_t) i] = gapEnergy[(size_t) i] / lobe;
    }

    // Noise from the bins between the main lobes: the median of an
    // exponentially distributed bin energy is its mean times ln 2.
    double peakinessSum = 0.0;
    int peakinessCount = 0, gapPeaks = 0;
    std::vector<double> bins;
    for (int l = 1; l <= K; ++l)
    {
        auto& gap = gaps[(size_t) l];
        gap.lo = (long) std::ceil (p.bin (l) + w + 3 + p.swingBins (l));
        gap.hi = (long) std::floor (p.bin (l + 1) - w - 3 - p.swingBins (l + 1));
        if (gap.hi > CyclePartialsView::highestBin || gap.hi - gap.lo <= 3)
            continue;
        bins.clear();
        double sum = 0.0, maximum = 0.0;
        for (long b = gap.lo; b <= gap.hi; ++b)
        {
            const double e = b >= 1 ? p.power ((int) b) : 0.0;
            bins.push_back (e);
            sum += e;
            maximum = std::max (maximum, e);
        }
        const double mean = sum / (double) bins.size();
        const double median = upperMedian (bins);
        gap.counted = true;
        gapPerBin[(size_t) l] = median / std::log (2.0);
        gapEnergy[(size_t) l] = gapPerBin[(size_t) l] * lobe;
        const double peakiness = floorDb (mean, median);
        peakinessSum += peakiness;
        ++peakinessCount;
        if (l <= 12 && peakiness >= 7.0 && floorDb (maximum, median) >= 15.0)
            ++gapPeaks;
    }

    if (p.swing.ratio > 0.0)
        holdFloorOverSweptGaps (gaps, peakinessCount > 0 ? peakinessSum / peakinessCount : 0.0, lobe, gapEnergy,
                                gapPerBin);

    double sumH = 0.0, sumG = 0.0;
    for (int i = 1; i <= K; ++i)
    {
        sumH += harmonicEnergy[(size_t) i];
        sumG += gapEnergy[(size_t) i];
    }
    const auto nhrFrom = [&] (double meanGapEnergy)
    { return sumH > 1.0e-18 ? db (std::max (1.0e-18, (meanGapEnergy / lobe) * p.bin (K) / sumH)) : -200.0; };
    const double nhr = nhrFrom (sumG / K);
    if (nhrDbOut != nullptr)
        *nhrDbOut = (float) nhr;
    if (measure == nullptr)
        return;
    auto& m = *measure;
    m.gapPeakCount = gapPeaks;

    // Noise statistics: its spectral shape over 60..6000 Hz.
    m.noisePeakinessDb = peakinessCount > 0 ? (float) (peakinessSum / peakinessCount) : 0.0f;
    m.reserved = 0;
    for (int l = 1; l <= K; ++l)
    {
        const double f = p.gapHz (l);
        if (f >= 60.0 && f <= 6000.0 && gapPerBin[(size_t) l] > 1.0e-30)
        {
            m.noiseFreqHz.push_back ((float) f);
            m.noiseDb.push_back ((float) db (gapPerBin[(size_t) l]));
        }
    }
    if (m.noiseFreqHz.size() >= 8)
    {
        std::vector<double> x, y;
        const double origin = std::log2 ((double) m.noiseFreqHz.front());
        for (size_t i = 0; i < m.noiseFreqHz.size(); ++i)
        {
            x.push_back (std::log2 ((double) m.noiseFreqHz[i]) - origin);
            y.push_back ((double) m.noiseDb[i]);
        }
        m.noiseFloorFitDb = (float) quadraticFitResidual (x, y);
    }

    // Skirts beside the harmonics against the gap middles, and the
    // coherence of the noise one harmonic apart.
    const double spacing = p.spacing();
    const double cs = 0.06 * f0 * 16384.0 / sr;
    const double c = std::max (cs, 4.0);
    if (p.swing.ratio <= 0.0 && cs >= 6.0 && K >= 6 && spacing >= 0.16 * spacing + 2.0 * (w + 3) + 2.0 * c + 6.0)
    {
        double skirtSum = 0.0, midSum = 0.0;
        int counted = 0;
        std::vector<double> skirt, mid;
        for (int i = 2; i <= std::min (K, 12); ++i)
        {
            skirt.clear();
            mid.clear();
            collectRange (p, p.bin (i) + w + 3, p.bin (i) + w + 3 + c, skirt);
            collectRange (p, p.bin (i + 1) - w - 3 - c, p.bin (i + 1) - w - 3, skirt);
            const double width = 0.08 * (p.bin (i + 1) - p.bin (i));
            collectRange (p, p.gapBin (i) - width, p.gapBin (i) + width, mid);
            const double s = medianOrZero (skirt), md = medianOrZero (mid);
            if (s > 0.0 && md > 0.0)
            {
                skirtSum += s;
                midSum += md;
                ++counted;
            }
        }
        if (counted > 4 && midSum > 0.0)
        {
            m.skirtRatioDb = (float) db (std::max (skirtSum / midSum, 1.0e-30));
            const long shift = std::lround (spacing);
            std::complex<double> cross;
            double powerSum = 0.0;
            int binsUsed = 0;
            for (int i = 2; i <= countAll; ++i)
            {
                const double f = 0.5 * (p.hz (i - 1) + p.hz (i));
                if (f < 3000.0 || f > 9000.0)
                    continue;
                const double from = p.bin (i - 1), span = p.bin (i) - from;
                for (long b = (long) std::ceil (from + 0.2 * span); b <= (long) std::floor (from + 0.8 * span); ++b)
                {
                    if (b <= 0 || b + shift > CyclePartialsView::highestBin)
                        continue;
                    const auto& x = p.spectrum[(size_t) b];
                    const auto& y = p.spectrum[(size_t) (b + shift)];
                    cross += std::complex<double> (y.real(), y.imag()) * std::conj (std::complex<double> (x.real(), x.imag()));
                    powerSum += 0.5 * (p.power ((int) b) + p.power ((int) (b + shift)));
                    ++binsUsed;
                }
            }
            m.noiseCoherenceValid = countAll >= 2 && binsUsed >= 200;
            m.noiseCoherence = m.noiseCoherenceValid && powerSum > 0.0 ? (float) (std::abs (cross) / powerSum) : 0.0f;
        }
    }

    // The upper third of the gaps, then the noise colour.
    if (K >= 6 && sumH > 1.0e-18)
    {
        const int top = K / 3;
        double topSum = 0.0;
        for (int l = K - top + 1; l <= K; ++l)
            topSum += gapEnergy[(size_t) l];
        m.upperNhrDb = (float) nhrFrom (topSum / std::max (1, top));
        m.upperNhrValid = true;
    }
    m.nhrDb = m.noiseLevelDb = (float) nhr;
    if (floorHeard || noiseFloorHeard ((float) nhr, m.upperNhrValid, m.upperNhrDb))
    {
        std::vector<double> freq, value;
        int below1k = 0, binGaps = 0;
        double binTotal = 0.0;
        for (int l = 1; l <= K; ++l)
        {
            const double f = p.gapHz (l);
            // The whole band the engine's noise will play in, so that a floor
            // falling away above a few kHz is not read as white.
            if (f < 60.0 || f > 0.45 * sr || gapPerBin[(size_t) l] <= 1.0e-30)
                continue;
            freq.push_back (f);
            value.push_back (db (gapPerBin[(size_t) l]) + std::pow (f / 12000.0, 3.0));
            if (f < 1000.0)
                ++below1k;
            const auto& gap = gaps[(size_t) l];
            if (gap.hi - gap.lo > 3 && gap.hi < 8192)
            {
                binTotal += (double) (gap.hi - gap.lo + 1);
                ++binGaps;
            }
        }
        // One gap under 1 kHz is enough to tell a colour's bend at 700 Hz
        // from white: a high note's breath (a flute's) has only one there.
        // The bend runs on to a few kHz, so a higher note whose first gap
        // still lies under 2 kHz shows it too.
        if ((below1k >= 1 || (! freq.empty() && freq.front() < 2000.0)) && freq.size() >= 8)
        {
            double bestScore = 1.0e30, bestT = 0.5, whiteScore = 0.0;
            std::vector<double> r (freq.size());
            for (int i = 0; i <= 100; ++i)
            {
                // 0.50, 0.51, 0.49, 0.52, 0.48, ... 1.00, 0.00
                const int step = (i + 1) / 2;
                const double t = 0.5 + (i % 2 == 1 ? 0.01 : -0.01) * step;
                double mean = 0.0;
                for (size_t j = 0; j < freq.size(); ++j)
                {
                    r[j] = value[j] - db (std::max (noiseColourGain (t, freq[j], sr), 1.0e-12));
                    mean += r[j];
                }
                mean /= (double) freq.size();
                double score = 0.0;
                for (double v : r)
                    score += (v - mean) * (v - mean);
                if (i == 0)
                    whiteScore = score;
                if (score < bestScore - 1.0e-9)
                {
                    bestScore = score;
                    bestT = t;
                }
            }
            m.noiseToneFitDb = (float) std::sqrt (bestScore / (double) freq.size());
            m.noiseGapHz = freq;
            m.noiseGapDb = value;
            const double tone = std::abs (bestT - 0.5) < 0.09 ? 0.5 : bestT;
            const double meanBins = binGaps > 0 ? binTotal / binGaps : 5.0;
            const double limit = std::max (2.2, 1.9 * 5.57 * std::sqrt (1.5 / std::max (meanBins, 1.5)));
            // A colour that explains most of the floor's tilt beats white even
            // when the floor's shape is beyond what the colour can follow.
            if (m.noiseToneFitDb <= limit || (tone != 0.5 && bestScore <= 0.5 * whiteScore))
            {
                double gain = 0.0;
                for (int l = 1; l <= K; ++l)
                    gain += noiseColourGain (tone, p.gapHz (l), sr);
                m.noiseToneValid = true;
                m.noiseTone = (float) tone;
                m.noiseLevelDb = (float) (nhr - db (std::max (1.0e-6, gain / K)));
            }
        }
    }

    // Sub-octave: energy at half the fundamental above the background between harmonics.
    if (f0 >= 40.0 && lobe < 0.5 * spacing)
    {
        const double half = std::sqrt (p.energy (0.5 * spacing));
        const double one = std::sqrt (p.energy (spacing));
        double background = std::sqrt (p.energy (1.5 * spacing));
        int parts = 1;
        if (K >= 2)
        {
            background += std::sqrt (p.energy (2.5 * spacing));
            ++parts;
        }
        if (K >= 3)
        {
            background += std::sqrt (p.energy (3.5 * spacing));
            ++parts;
        }
        background /= parts;
        m.subOctaveMeasured = true;
        if (one > 1.0e-12 && background <= 0.35 * half && half >= 3.0 * background)
            m.subOctaveRatio = (float) (std::sqrt (std::max (0.0, half * half - background * background)) / one);
    }
}
} // namespace VeskSampleImport
