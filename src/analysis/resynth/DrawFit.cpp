#include "analysis/resynth/DrawFit.h"

#include "analysis/cycle/CycleBuilder.h"
#include "analysis/resynth/FrameRenderer.h"
#include "engine/wavetable/Fft.h"
#include "engine/wavetable/FrameStages.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace VeskSampleResynth
{
namespace
{
constexpr double minus45Db = 0.005623413251903491;
constexpr double minus30Db = 0.03162277660168379;
constexpr double outlierDb = 9.0;
constexpr int mostHarmonics = 64;
constexpr int filledGapsHeard = 3, gapRun = 3;
constexpr double brightnessTolerance = 0.1;

/** Whether the render's harmonics are as bright as the target's: their
    power-weighted mean harmonic number within 10 %. Small deviations that
    all lean one way tilt the tone without failing the per-harmonic test. */
bool sameBrightness (const std::array<double, 257>& target, const std::array<double, 257>& rendered, int count)
{
    const auto centre = [count] (const std::array<double, 257>& m) {
        double weighted = 0.0, total = 0.0;
        for (int h = 1; h <= count; ++h)
        {
            weighted += h * m[(size_t) h] * m[(size_t) h];
            total += m[(size_t) h] * m[(size_t) h];
        }
        return total > 0.0 ? weighted / total : 0.0;
    };
    const double t = centre (target), r = centre (rendered);
    return t <= 0.0 || std::abs (r / t - 1.0) <= brightnessTolerance;
}

/** Whether the render's upper harmonics, from `from` to `band`, carry as
    much of its amplitude as the target's do: within a factor of two, where
    either carries 0.2 % of it or more. Weak as each of them is, together
    they are heard (and move a spectrum's centroid); an engine whose top
    falls off slower than the target's, below the levels the per-harmonic
    test compares, sounds brighter although its strong harmonics match.
    Over a wide band the top half is read on its own as well: a low note
    under a steep low-pass keeps most of the stretch's amplitude just over
    `from`, where the engine follows it, and the harmonics an engine adds
    up there are hidden in the whole stretch's share. */
bool sameTop (const std::array<double, 257>& target, const std::array<double, 257>& rendered, int from, int band)
{
    const auto topShare = [band] (const std::array<double, 257>& m, int lowest) {
        double top = 0.0, total = 0.0;
        for (int h = 1; h <= band; ++h)
        {
            total += m[(size_t) h];
            if (h >= lowest)
                top += m[(size_t) h];
        }
        return total > 0.0 ? top / total : 0.0;
    };
    const auto matches = [&] (int lowest) {
        const double t = topShare (target, lowest), r = topShare (rendered, lowest);
        constexpr double heardShare = 0.002;
        return std::max (t, r) < heardShare || (r <= 2.0 * t && t <= 2.0 * r);
    };
    return matches (from) && (band / 2 <= from || matches (band / 2));
}

/** Whether the harmonics the per-harmonic test leaves out, up to the `band`
    the note keeps, sound as bright as the target's (sameTop): those past
    `count` and those under its 45 dB line past the last one it compared.
    A note's top that falls away faster than an engine's (a pad through a
    low-pass a few keys above where its corner sits on its middle
    harmonics) sinks under that line long before the band ends, and the
    engine's weak harmonics up there, many as they are, are heard brighter.
    Where they are few (the band ends within a fifth of the last compared)
    they are not heard together and are left to the compared harmonics. */
bool sameTopPastTheCompared (const std::array<double, 257>& target, const std::array<double, 257>& rendered,
                             int lastCompared, int count, int band)
{
    if (band <= lastCompared || (band <= count && 2 * band < 3 * lastCompared))
        return true;
    return sameTop (target, rendered, lastCompared + 1, band);
}

/** The share of the frame's amplitude on harmonics from..to: weak as each
    harmonic up there is, many of them together are heard, and move the
    spectrum's centroid, long before they carry a share of its power. */
double amplitudeShare (const std::array<double, 257>& m, int from, int to)
{
    double part = 0.0, total = 0.0;
    for (int h = 1; h <= vesktable::frameHarmonics; ++h)
    {
        total += m[(size_t) h];
        if (h >= from && h <= to)
            part += m[(size_t) h];
    }
    return total > 0.0 ? part / total : 0.0;
}
} // namespace

void harmonicMags (const float* frame, std::array<double, 257>& mags)
{
    // Amplitudes are scaled by 2 / length; the bins' own magnitudes are kept here
    // (a power of two, so the round trip is exact).
    const int n = vesktable::frameLength;
    const auto amplitudes = VeskSampleImport::cycleHarmonicAmplitudes (frame, n, vesktable::frameHarmonics);
    for (int h = 1; h <= vesktable::frameHarmonics; ++h)
        mags[(size_t) h] = amplitudes[(size_t) h - 1] * (n / 2);
}

DrawFit measureDrawFit (const float* target, const VeskEngineParams& params, int maxHarmonics, int keptHarmonics,
                        int roomHarmonics)
{
    DrawFit fit;
    std::vector<float> rendered ((size_t) vesktable::frameLength, 0.0f);
    VeskFrameRenderer::create()->renderFrame (params, rendered.data(), 0.0f, 0);

    std::array<double, 257> t {}, r {};
    harmonicMags (target, t);
    harmonicMags (rendered.data(), r);

    const int count = std::min (std::max (maxHarmonics, 1), mostHarmonics);
    double peak = 1.0e-12;
    for (int h = 1; h <= count; ++h)
        peak = std::max (peak, t[(size_t) h]);

    // A gap in the tone's series the render fills: a run of three or more
    // harmonics the target holds nothing at (45 dB and more under its
    // strongest) below the last it sounds, which the render sounds within
    // 30 dB of its own strongest. The per-harmonic test reads only those
    // the target sounds, and a saw that fills the gap passes it. A lone
    // harmonic missing (a pulse's zeros, a pluck's node) is no gap heard;
    // where the tone's top falls away, the tests of its top judge it.
    double renderPeak = 1.0e-12;
    int lastSounding = 0;
    for (int h = 1; h <= count; ++h)
    {
        renderPeak = std::max (renderPeak, r[(size_t) h]);
        if (t[(size_t) h] >= peak * minus45Db)
            lastSounding = h;
    }
    for (int h = 1; h < lastSounding;)
    {
        int end = h;
        while (end < lastSounding && t[(size_t) end] < peak * minus45Db)
            ++end;
        if (end - h >= gapRun)
            for (int k = h; k < end; ++k)
                fit.filledGaps += r[(size_t) k] >= renderPeak * minus30Db ? 1 : 0;
        h = std::max (end, h + 1);
    }

    std::array<int, mostHarmonics> compared {};
    std::array<double, mostHarmonics> diff {};
    int used = 0;
    for (int h = 1; h <= count; ++h)
        if (t[(size_t) h] >= peak * minus45Db)
        {
            compared[(size_t) used] = h;
            diff[(size_t) used] = 20.0 * std::log10 (t[(size_t) h] / std::max (r[(size_t) h], 1.0e-9));
            ++used;
        }
    if (keptHarmonics > 0 && roomHarmonics > keptHarmonics)
    {
        const int to = std::min (roomHarmonics, vesktable::frameHarmonics);
        const double added = amplitudeShare (r, keptHarmonics + 1, to);
        fit.addsHarmonics = added > 0.01 && amplitudeShare (t, keptHarmonics + 1, to) < 0.1 * added;
    }
    if (used < 3)
    {
        fit.poor = fit.addsHarmonics;
        return fit;
    }

    double mean = 0.0;
    for (int i = 0; i < used; ++i)
        mean += diff[(size_t) i];
    mean /= used;

    double squares = 0.0, largest = 0.0;
    for (int i = 0; i < used; ++i)
    {
        const double dev = diff[(size_t) i] - mean;
        squares += dev * dev;
        largest = std::max (largest, std::abs (dev));
        if (std::abs (dev) > outlierDb && t[(size_t) compared[(size_t) i]] >= peak * minus30Db)
            ++fit.outliers;
    }
    fit.rmsDb = (float) std::sqrt (squares / used);
    fit.maxDevDb = (float) largest;
    fit.harmonics = used;
    const int band = std::min (keptHarmonics, vesktable::frameHarmonics);
    fit.poor = fit.rmsDb > 3.0f || fit.outliers >= 3 || ! sameBrightness (t, r, count)
               || ! sameTopPastTheCompared (t, r, compared[(size_t) used - 1], count, band) || fit.addsHarmonics
               || fit.filledGaps >= filledGapsHeard;
    return fit;
}
} // namespace VeskSampleResynth
