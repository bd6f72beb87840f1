#include "analysis/sample/StackTimbre.h"

#include "analysis/sample/HannWeight.h"
#include "analysis/sample/StackPhase.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace VeskSampleImport
{
namespace
{
/** Windows this far under the hold's loudest are left out of a fit through
    a moving filter, and a harmonic is read only in the windows where the
    filter passes at least this much of it. */
constexpr double quietestWindow = 0.03, passedEnough = 0.1;

/** How closely (dB) the windows read a harmonic's level. */
constexpr double readingDb = 0.3;

/** The lowest harmonics, those that beat slowest, on which a stack's
    beat is checked against the hold, and how far (dB, the spread of each
    window's reading about the beat's, on average over them) they may
    stray from it: copies that keep to an even step stray well under a
    decibel; a section's players, each with a drift of their own, 3 dB and
    more. */
constexpr int beatToldHarmonics = 6;
constexpr double beatStrayDb = 2.0;

/** The amplitude of each harmonic's band (k - reach .. k + reach times f0)
    in one Hann window centred on `centre`, or with `overFloor` of what the
    band holds over the floor beside it; index 0 holds the root of their
    summed power. */
class HarmonicBands
{
public:
    HarmonicBands (int window, double sampleRate, double f0, int count, double bandReach)
        : length (window), order (juce::jmax (1, (int) std::ceil (std::log2 ((double) window)))), fft (order),
          data ((size_t) 2 << order), weight ((size_t) window), binHz (sampleRate / (double) (1 << order)), hz (f0),
          harmonics (count), reach (bandReach)
    {
        for (int i = 0; i < window; ++i)
            weight[(size_t) i] = (float) hannWeight ((i + 0.5) / window);
    }

    std::vector<double> at (const std::vector<float>& mono, int centre, bool overFloor = false)
    {
        std::fill (data.begin(), data.end(), 0.0f);
        const int start = centre - length / 2;
        for (int i = 0; i < length; ++i)
            if (const int n = start + i; n >= 0 && n < (int) mono.size())
                data[(size_t) i] = mono[(size_t) n] * weight[(size_t) i];
        fft.performFrequencyOnlyForwardTransform (data.data(), true);
        std::vector<double> bands ((size_t) harmonics + 1, 0.0);
        const int bins = (1 << order) / 2;
        double total = 0.0;
        for (int k = 1; k <= harmonics; ++k)
        {
            const int lo = (int) std::ceil ((k - reach) * hz / binHz), hi = (int) std::floor ((k + reach) * hz / binHz);
            double power = 0.0;
            for (int b = std::max (1, lo); b <= std::min (hi, bins); ++b)
                power += (double) data[(size_t) b] * data[(size_t) b];
            if (overFloor)
                power = std::max (0.0, power - floorPerBin (k, bins) * std::max (0, std::min (hi, bins) - std::max (1, lo) + 1));
            bands[(size_t) k] = std::sqrt (power);
            total += power;
        }
        bands[0] = std::sqrt (total);
        return bands;
    }

private:
    /** The power per bin of the floor beside harmonic k: the quieter of the
        middles of the gaps below and above it (where its band ends, short
        of the partials between the harmonics when there are some), which a
        harmonic's spread reaches least. */
    double floorPerBin (int k, int bins) const
    {
        const auto gap = [&] (double at) {
            const int lo = std::max (1, (int) std::ceil ((at - 0.3 * reach) * hz / binHz)),
                      hi = std::min (bins, (int) std::floor ((at + 0.3 * reach) * hz / binHz));
            double sum = 0.0;
            for (int b = lo; b <= hi; ++b)
                sum += (double) data[(size_t) b] * data[(size_t) b];
            return hi >= lo ? sum / (hi - lo + 1) : 0.0;
        };
        return k > 1 ? std::min (gap (k - reach), gap (k + reach)) : gap (k + reach);
    }

    int length, order;
    juce::dsp::FFT fft;
    std::vector<float> data, weight;
    double binHz, hz;
    int harmonics;
    double reach;
};

/** The amplitude at which a Hann window of `windowSeconds` centred
    `centreSeconds` after the onset hears harmonic `j` of an evenly stepped
    stack, over its amplitude over the beats: a window hears each
    harmonic's power weighted by its own square. */
double beatHeard (double phaseStep, double centreSeconds, double windowSeconds, double beatSeconds, int voices,
                  double outerLevel, int j)
{
    constexpr int points = 256;
    double heard = 0.0, weights = 0.0;
    for (int n = 0; n < points; ++n)
    {
        const double u = (n + 0.5) / points;
        const double w = hannWeight (u);
        const double seconds = centreSeconds + (u - 0.5) * windowSeconds;
        heard += w * w * stackBeatPower (j * (phaseStep + seconds / beatSeconds), voices, outerLevel);
        weights += w * w;
    }
    return std::sqrt (heard / weights);
}
} // namespace

std::vector<double> stackHarmonicGains (double phaseStep, double centreSeconds, double windowSeconds,
                                        double beatSeconds, int voices, double outerLevel, int count)
{
    if (count < 1 || voices < 2 || ! (beatSeconds > 0.0) || ! (windowSeconds > 0.0) || ! (phaseStep >= 0.0))
        return {};
    std::vector<double> gains ((size_t) count, 1.0);
    for (int j = 1; j <= count; ++j)
        if (const double heard = beatHeard (phaseStep, centreSeconds, windowSeconds, beatSeconds, voices, outerLevel, j);
            heard > 0.0)
            gains[(size_t) j - 1] = std::clamp (1.0 / heard, 0.25, stackMomentGainLimit);
    return gains;
}

std::vector<double> stackHeldHarmonicGains (const std::vector<float>& mono, double sampleRate, double f0, int centre,
                                            int window, int from, int to, int count, const StackBeat& beat)
{
    if (count < 1 || window < 16 || ! (f0 > 0.0) || ! (sampleRate > 0.0) || beat.voices < 2 || ! (beat.seconds > 0.0)
        || ! (beat.phaseStep >= 0.0))
        return {};
    count = std::min (count, (int) (0.5 * sampleRate / f0 - 0.5));
    const int step = window / 4, first = from + window / 2, last = to - window / 2;
    if (count < 1 || last - first < 2 * step)
        return {};
    const double windowSeconds = window / sampleRate;
    const auto beatAt = [&] (int at, int k) {
        return beatHeard (beat.phaseStep, (at - beat.onsetSample) / sampleRate, windowSeconds, beat.seconds, beat.voices, 1.0,
                          k);
    };
    // Each window hears a harmonic at its copies' level times the beat's
    // swell there, under the level the note holds at then (a stack that
    // sags moves them all alike); over many windows the swells and
    // cancellations the beat gives are taken out, where one window alone
    // may have heard the harmonic in a cancellation too deep to read. The
    // copies' levels and the held level are read in turns, each on the
    // other. The beat must tell each window's reading of the
    // slowest-beating harmonics: where they stray from it (copies that do
    // not keep to the step) it speaks for no moment of the hold.
    HarmonicBands bands (window, sampleRate, f0, count, 0.5);
    std::vector<std::vector<double>> heard, swell;
    for (int at = first; at <= last; at += step)
    {
        heard.push_back (bands.at (mono, at));
        auto& s = swell.emplace_back ((size_t) count + 1, 0.0);
        for (int k = 1; k <= count; ++k)
            s[(size_t) k] = beatAt (at, k);
    }
    const size_t windows = heard.size();
    std::vector<double> copies ((size_t) count + 1, 0.0), held (windows, 1.0);
    for (int round = 0; round < 4; ++round)
    {
        for (int k = 1; k <= count; ++k)
        {
            double sum = 0.0, swells = 0.0;
            for (size_t w = 0; w < windows; ++w)
                sum += heard[w][(size_t) k], swells += held[w] * swell[w][(size_t) k];
            copies[(size_t) k] = swells > 0.0 ? sum / swells : 0.0;
        }
        for (size_t w = 0; w < windows; ++w)
        {
            double heardPower = 0.0, playedPower = 0.0;
            for (int k = 1; k <= count; ++k)
                heardPower += heard[w][(size_t) k] * heard[w][(size_t) k],
                    playedPower += std::pow (copies[(size_t) k] * swell[w][(size_t) k], 2.0);
            held[w] = playedPower > 0.0 ? std::sqrt (heardPower / playedPower) : 1.0;
        }
    }
    const int told = std::min (count, beatToldHarmonics);
    double stray = 0.0;
    for (int k = 1; k <= told; ++k)
    {
        double sum = 0.0, squares = 0.0;
        for (size_t w = 0; w < windows; ++w)
        {
            const double miss = 20.0 * std::log10 ((heard[w][(size_t) k] + 1.0e-12)
                                                    / (held[w] * copies[(size_t) k] * swell[w][(size_t) k] + 1.0e-12));
            sum += miss, squares += miss * miss;
        }
        const double mean = sum / (double) windows;
        stray += std::sqrt (std::max (0.0, squares / (double) windows - mean * mean));
    }
    if (stray / told > beatStrayDb)
        return {};
    // Each harmonic's copies' level over what the analysed moment heard of
    // it, on the scale the beat there gives: where the moment is no
    // cancellation the gains are the beat's own.
    const auto moment = bands.at (mono, centre);
    std::vector<double> gains ((size_t) count, 1.0), scales;
    for (int k = 1; k <= count; ++k)
        if (copies[(size_t) k] > 0.0 && moment[(size_t) k] > 0.0)
        {
            gains[(size_t) k - 1] = copies[(size_t) k] / moment[(size_t) k];
            scales.push_back (gains[(size_t) k - 1] * beatAt (centre, k));
        }
    if (scales.empty())
        return {};
    std::nth_element (scales.begin(), scales.begin() + (long) scales.size() / 2, scales.end());
    const double scale = scales[scales.size() / 2];
    for (auto& g : gains)
        g = std::clamp (g / scale, 0.1, 10.0);
    return gains;
}

std::vector<double> heldHarmonicGains (const std::vector<float>& mono, double sampleRate, double f0, int centre,
                                       int window, int from, int to, int count, bool partialsBetween,
                                       const std::vector<double>& cycleRead)
{
    if (count < 1 || window < 16 || ! (f0 > 0.0) || ! (sampleRate > 0.0))
        return {};
    count = std::min (count, (int) (0.5 * sampleRate / f0 - 0.5));
    const int step = window / 4, first = from + window / 2, last = to - window / 2;
    if (count < 1 || last - first < 2 * step)
        return {};
    // The mean amplitude is what the hold sounds each harmonic at as the
    // copies swell and cancel it (its mean power would weigh the rare
    // line-ups over the cancellations heard most of the time).
    // Each band reaches halfway to the next harmonic, or, where partials
    // stand halfway between the harmonics (a sub-octave, which the engine
    // plays apart from the cycle), halfway to those, so that no band holds
    // a partial that is none of its harmonic's.
    HarmonicBands bands (window, sampleRate, f0, count, partialsBetween ? 0.25 : 0.5);
    const bool onCycle = cycleRead.size() > (size_t) count;
    std::vector<double> held ((size_t) count + 1, 0.0);
    for (int at = first; at <= last; at += step)
    {
        const auto heard = bands.at (mono, at, onCycle);
        for (int k = 1; k <= count; ++k)
            held[(size_t) k] += heard[(size_t) k];
    }
    auto moment = bands.at (mono, centre);
    if (onCycle)
    {
        double total = 0.0;
        for (int k = 1; k <= count; ++k)
            moment[(size_t) k] = cycleRead[(size_t) k], total += cycleRead[(size_t) k] * cycleRead[(size_t) k];
        moment[0] = std::sqrt (total);
    }
    double heldTotal = 0.0;
    for (int k = 1; k <= count; ++k)
        heldTotal += held[(size_t) k] * held[(size_t) k];
    std::vector<double> gains ((size_t) count, 1.0);
    if (! (heldTotal > 0.0) || ! (moment[0] > 0.0))
        return gains;
    for (int k = 1; k <= count; ++k)
    {
        const double heldShare = held[(size_t) k] / std::sqrt (heldTotal), momentShare = moment[(size_t) k] / moment[0];
        if (heldShare > 0.0 && momentShare > 0.0)
            gains[(size_t) k - 1] = std::clamp (heldShare / momentShare, 0.25, 4.0);
    }
    return gains;
}

std::vector<double> heldHarmonicGainsThrough (const std::vector<float>& mono, double sampleRate, double f0, int window,
                                              int from, int to, const std::vector<double>& cycleHarmonics,
                                              const HeardResponse& response)
{
    if (cycleHarmonics.empty() || window < 16 || ! (f0 > 0.0) || ! (sampleRate > 0.0) || ! response)
        return {};
    const int count = std::min ((int) cycleHarmonics.size(), (int) (0.5 * sampleRate / f0 - 0.5));
    const int step = window / 4, first = from + window / 2, last = to - window / 2;
    if (count < 1 || last - first < 2 * step)
        return {};
    // What each window hears of each harmonic, and what the filter passes of it there.
    HarmonicBands bands (window, sampleRate, f0, count, 0.5);
    std::vector<std::vector<double>> heard, passed;
    double loudest = 0.0;
    for (int at = first; at <= last; at += step)
    {
        heard.push_back (bands.at (mono, at));
        std::vector<double> gain ((size_t) count + 1, 0.0);
        for (int k = 1; k <= count; ++k)
            gain[(size_t) k] = std::max (0.0, response (at, k * f0));
        passed.push_back (std::move (gain));
        loudest = std::max (loudest, heard.back()[0]);
    }
    // Each window's level is taken as the one at which the cycle as it
    // stands, through the filter there, sounds as loud as the note does
    // (as the amp envelope plays it). Each harmonic is then what the windows
    // hear of it over that level and what the filter passes, as a mean of
    // its level in dB over the windows the filter passes it in (a harmonic
    // the filter has all but taken away is heard there only as the window's
    // leakage). Once refitted, the levels are taken again from the new cycle.
    std::vector<double> played (cycleHarmonics.begin(), cycleHarmonics.begin() + count);
    for (int pass = 0; pass < 3; ++pass)
    {
        std::vector<double> logSum ((size_t) count, 0.0);
        std::vector<int> windows ((size_t) count, 0);
        for (size_t w = 0; w < heard.size(); ++w)
        {
            if (! (heard[w][0] >= quietestWindow * loudest) || ! (heard[w][0] > 0.0))
                continue;
            double power = 0.0;
            for (int k = 1; k <= count; ++k)
                power += std::pow (played[(size_t) k - 1] * passed[w][(size_t) k], 2.0);
            if (! (power > 0.0))
                continue;
            const double level = heard[w][0] / std::sqrt (power);
            for (int k = 1; k <= count; ++k)
                if (const double through = passed[w][(size_t) k], a = heard[w][(size_t) k]; through >= passedEnough && a > 0.0)
                {
                    logSum[(size_t) k - 1] += std::log (a / (level * through));
                    ++windows[(size_t) k - 1];
                }
        }
        for (int k = 1; k <= count; ++k)
            if (windows[(size_t) k - 1] > 0)
                played[(size_t) k - 1] = std::exp (logSum[(size_t) k - 1] / windows[(size_t) k - 1]);
    }
    // The windows read a harmonic's level to a fraction of a dB: a cycle is
    // moved only by what its hold hears beyond that.
    std::vector<double> gains ((size_t) count, 1.0);
    for (int k = 1; k <= count; ++k)
        if (cycleHarmonics[(size_t) k - 1] > 0.0 && played[(size_t) k - 1] > 0.0)
        {
            const double db = 20.0 * std::log10 (played[(size_t) k - 1] / cycleHarmonics[(size_t) k - 1]);
            const double beyond = db > 0.0 ? std::max (0.0, db - readingDb) : std::min (0.0, db + readingDb);
            gains[(size_t) k - 1] = std::clamp (std::pow (10.0, beyond / 20.0), 0.25, 4.0);
        }
    return gains;
}
} // namespace VeskSampleImport
