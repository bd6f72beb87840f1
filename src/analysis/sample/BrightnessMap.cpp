#include "analysis/sample/BrightnessMap.h"

#include "analysis/cycle/CycleBuilder.h"

#include <algorithm>
#include <cmath>

namespace VeskSampleImport
{
namespace
{
constexpr double pi = 3.14159265358979323846;

/** The magnitude a harmonic leaves in a Hann-windowed bin `d` bins away. */
double hannKernel (double d) noexcept
{
    if (d < 1.0e-6)
        return 1.0;
    if (std::abs (d - 1.0) < 1.0e-6)
        return 0.5;
    if (d >= 2.5)
        return 0.0;
    return std::abs (std::sin (pi * d) / (pi * d) / (1.0 - d * d));
}

/** Gain of the 2-pole low-pass (Q 0.74) at prewarped ratio x of the
    frequency to the cutoff. */
double lowPassGain (double x) noexcept
{
    const double x2 = x * x;
    const double db = 10.0 * std::log10 (1.0 / (1.8261504747991233 * x2 + (1.0 - x2) * (1.0 - x2) + 1.0e-30) + 1.0e-30);
    return std::pow (10.0, db / 20.0);
}

/** Brightness of the frame spectrum `s` (magnitudes per bin) on the
    envelopes' bands. */
float spectrumBrightness (const std::vector<double>& s, const BandBins& bins, const Envelopes& env,
                          std::vector<float>& levels)
{
    for (int b = 0; b < env.bandCount; ++b)
    {
        double energy = 0.0;
        for (const auto& bin : bins.bands[(size_t) b])
            energy += s[(size_t) bin.k] * s[(size_t) bin.k] * bin.weight;
        levels[(size_t) b] = (float) (10.0 * std::log10 (energy + 1.0e-12));
    }
    return bandBrightness (levels.data(), env.bandCenterHz);
}

/** Where the reference cycle is read: at the reference frame, but never so
    near the file's ends that the note's whole window does not fit. A window
    shortened to fit beside the first sample reads the onset's spectrum as
    the open filter; brightness barely rises with the cutoff there, so the
    track's slow drift under it would then read as a filter closing an
    octave or more and darken a struck note's quiet upper partials. */
int referenceCentre (int frame, const Envelopes& env, size_t signalLength)
{
    const long long centre = (long long) frame * env.hop + env.fftSize / 2;
    if (centre < 8193)
        return 8193;
    return (int) std::min (centre, (long long) signalLength - 8193);
}

CutoffTrack fallbackTrack (const CutoffTrackInput& input, bool rejected)
{
    CutoffTrack track;
    track.cutoff = *input.glideFreeCentroid;
    track.scale = 1.6f;
    track.mapRejected = rejected;
    return track;
}
} // namespace

int brightReferenceFrame (const std::vector<float>& rms, const std::vector<float>& brightness, int activeStart,
                          int activeEnd, const Structure& structure, int fallbackFrame)
{
    const int frames = (int) std::min (rms.size(), brightness.size());
    if (frames == 0)
        return fallbackFrame;
    activeStart = std::clamp (activeStart, 0, frames - 1);
    activeEnd = std::clamp (activeEnd, 0, frames - 1);

    float loudest = 0.0f;
    for (int i = activeStart; i <= activeEnd; ++i)
        loudest = std::max (loudest, rms[(size_t) i]);
    const float threshold = 0.35f * loudest;

    const int last = structure.hasRelease ? structure.releaseStart : activeEnd;
    const int from = std::min (activeStart + 3, activeEnd);
    const int to = std::min (std::max (last - 3, activeStart + 3), activeEnd);
    float brightest = -1.0f;
    for (int i = from; i <= to; ++i)
        if (rms[(size_t) i] >= threshold)
            brightest = std::max (brightest, brightness[(size_t) i]);
    if (brightest < 0.0f)
        return fallbackFrame;

    // A vibrato or a beat ripples the brightness by a few percent; its crests
    // are no brighter a tone, and a cycle read there is smeared by the moving
    // pitch. The earliest frame as bright as the note gets within that ripple
    // stands for it.
    for (int i = from; i <= to; ++i)
        if (rms[(size_t) i] >= threshold && brightness[(size_t) i] >= 0.98f * brightest)
            return i;
    return fallbackFrame;
}

BrightMap buildBrightMap (const std::array<double, 257>& harmonicMag, int count, double f0, double inharmonicity,
                          const Envelopes& env)
{
    BrightMap map;
    count = std::min (count, 256);
    double top = 0.0;
    for (int j = 1; j <= count; ++j)
        top = std::max (top, harmonicMag[(size_t) j]);
    if (top <= 1.0e-12 || env.fftSize < 4 || env.sampleRate <= 0.0)
        return map;

    const double sr = env.sampleRate;
    const int n = env.fftSize;
    const double binHz = sr / n;
    const BandBins bins (env);
    std::vector<double> s ((size_t) (n / 2));
    std::vector<float> levels ((size_t) env.bandCount);
    double whole = 0.0;
    for (int j = 1; j <= count; ++j)
        whole += harmonicMag[(size_t) j] * harmonicMag[(size_t) j];

    for (int k = 0; k < BrightMap::cutoffCount; ++k)
    {
        const double fc = 30.0 * std::pow (0.45 * sr / 30.0, k / 55.0);
        std::fill (s.begin(), s.end(), 0.0);
        double passed = 0.0;
        const double tc = std::tan (pi * std::min (fc, 0.49 * sr) / sr);
        for (int j = 1; j <= count; ++j)
        {
            const double fj = inharmonicity > 0.0 ? j * f0 * std::sqrt (1.0 + inharmonicity * j * j) : j * f0;
            if (fj >= sr / 2.0)
                break;
            const double x = std::tan (pi * std::min (fj, 0.49 * sr) / sr) / tc;
            const double a = lowPassGain (x) * harmonicMag[(size_t) j];
            passed += a * a;
            const double pos = fj / binHz;
            const int d0 = (int) std::floor (pos);
            for (int b = std::max (d0 - 2, 1); b <= std::min (d0 + 3, n / 2 - 1); ++b)
                s[(size_t) b] += hannKernel (std::abs (b - pos)) * a;
        }
        const float brightness = spectrumBrightness (s, bins, env, levels);
        map.logCutoff.push_back (std::log (fc));
        map.logBright.push_back (std::log (std::max ((double) brightness, 1.0)));
        map.logPass.push_back (std::log (std::max (passed / whole, 1.0e-12)));
    }

    for (int i = (int) map.logBright.size() - 2; i >= 0; --i)
        map.logBright[(size_t) i] = std::min (map.logBright[(size_t) i], map.logBright[(size_t) i + 1]);
    map.valid = map.logBright.size() >= 8 && map.logBright.back() - map.logBright.front() > 0.05;
    return map;
}

float brightnessToCutoff (const BrightMap& map, float brightness)
{
    if (brightness <= 0.0f || map.logBright.empty())
        return 0.0f;
    const auto& lb = map.logBright;
    const auto& lc = map.logCutoff;
    const double x = std::log (brightness / map.scale);

    size_t flatEnd = 0;
    while (flatEnd + 1 < lb.size() && lb[flatEnd + 1] <= lb.front() + 1.0e-9)
        ++flatEnd;

    double y;
    if (x <= lb[flatEnd])
        y = lc[flatEnd];
    else if (x >= lb.back())
        y = lc.back();
    else
    {
        size_t i = 1;
        while (x > lb[i])
            ++i;
        const double t = lb[i - 1] < lb[i] ? (x - lb[i - 1]) / (lb[i] - lb[i - 1]) : 0.0;
        y = lc[i - 1] + t * (lc[i] - lc[i - 1]);
    }
    return (float) std::max (std::exp (y), map.floorHz);
}

double passedPower (const BrightMap& map, double hz)
{
    const auto& lc = map.logCutoff;
    if (lc.size() < 2 || map.logPass.size() != lc.size() || ! (hz > 0.0))
        return 1.0;
    const double x = std::clamp (std::log (hz), lc.front(), lc.back());
    size_t i = 1;
    while (i + 1 < lc.size() && x > lc[i])
        ++i;
    const double t = (x - lc[i - 1]) / (lc[i] - lc[i - 1]);
    return std::exp (map.logPass[i - 1] + t * (map.logPass[i] - map.logPass[i - 1]));
}

CutoffTrack buildCutoffTrack (const CutoffTrackInput& input)
{
    const auto& env = *input.envelopes;
    const auto& bright = *input.glideFreeBright;
    if (! input.hasBrightTrack || bright.empty() || input.f0 < 18.0)
        return fallbackTrack (input, false);

    const int frame = brightReferenceFrame (env.rms, bright, env.activeStart, env.activeEnd, input.structure,
                                            input.analysisFrame);
    const float refBright = bright[(size_t) std::clamp (frame, 0, (int) bright.size() - 1)];

    std::vector<float> cycle (CycleBuilder::cycleSize);
    int harmonicCount = 256;
    float nhrDb = -200.0f;
    CycleMeasure measure;
    PartialSwing steady;
    steady.modesToNearestHarmonic = input.modesToNearestHarmonic;
    buildCycle (*input.mono, referenceCentre (frame, env, input.mono->size()), env.sampleRate, input.f0, cycle.data(),
                nullptr, input.analysisWindow, &harmonicCount, &nhrDb, &measure, input.inharmonicity, steady);
    if (harmonicCount < 1)
        return fallbackTrack (input, false);

    auto map = buildBrightMap (measure.harmonicMag, harmonicCount, input.f0, input.inharmonicity, env);
    if (! map.valid)
        return fallbackTrack (input, false);
    if (1.5 * std::exp (map.logBright.back()) < refBright)
        return fallbackTrack (input, true);

    map.floorHz = std::max (1.5 * input.f0, 30.0);
    CutoffTrack track;
    track.cutoff.resize (bright.size());
    for (size_t k = 0; k < bright.size(); ++k)
        track.cutoff[k] = brightnessToCutoff (map, bright[k]);
    track.scale = 1.0f;
    track.valid = true;
    track.mapUsed = true;
    track.map = std::move (map);
    return track;
}
} // namespace VeskSampleImport
