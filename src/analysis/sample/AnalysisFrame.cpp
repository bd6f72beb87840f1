#include "analysis/sample/AnalysisFrame.h"

#include "analysis/sample/AnalysisContext.h"
#include "analysis/sample/FilterModel.h"
#include "analysis/sample/SampleInfo.h"

#include <algorithm>
#include <cmath>

namespace VeskSampleImport
{
double filterResponseSpread (const FilterModelFit& filter, const std::vector<float>& bandCentres, int frame,
                             double sampleRate)
{
    if (bandCentres.empty() || filter.cutoffCurve.empty())
        return 0.0;
    const auto at = (size_t) std::clamp (frame, 0, (int) filter.cutoffCurve.size() - 1);
    std::vector<double> levels;
    for (const float centre : bandCentres)
        levels.push_back (modelResponseDb (filter, centre, filter.cutoffCurve[at], sampleRate));
    double mean = 0.0;
    for (const double l : levels)
        mean += l;
    mean /= (double) levels.size();
    double variance = 0.0;
    for (const double l : levels)
        variance += (l - mean) * (l - mean);
    return std::sqrt (variance / (double) levels.size());
}

namespace
{
struct WindowBounds
{
    int scale, maxWindow, minWindow;
    double glideGuard;
    int endFrame;

    /** Longest window that keeps clear of the onset, the glide and the release. */
    double room (const AnalysisContext& c, int frame) const
    {
        const double fromStart = (double) c.hop * (frame - c.activeStart) - 600.0 * scale - glideGuard;
        const double toEnd = (double) c.hop * (endFrame - frame);
        return std::min (2.2 * std::min (fromStart, toEnd), (double) maxWindow);
    }
};

WindowBounds windowBounds (const AnalysisContext& c, const Info& info)
{
    WindowBounds b {};
    b.scale = std::max (1, c.frameSize / 2048);
    b.maxWindow = (int) (std::max (1.0, c.sampleRate / 48000.0) * 16384.0);
    b.minWindow = 4096;
    if (info.pitched && info.fundamentalHz > 0.0f)
    {
        const double periods12 = 12.0 * c.sampleRate / info.fundamentalHz;
        if (periods12 >= 4096.0)
            b.minWindow = (int) std::min ((double) b.maxWindow, periods12);
    }
    b.glideGuard = info.pitchEnvValid
                       ? c.sampleRate * 1.5 * ((info.pitchEnvHasAttack ? info.pitchEnvAttack : 0.0f) + info.pitchEnvDecay)
                       : 0.0;
    b.endFrame = c.structure.hasRelease ? c.structure.releaseStart : c.activeEnd;
    return b;
}

float valueAt (const std::vector<float>& v, int i) { return i >= 0 && i < (int) v.size() ? v[(size_t) i] : 0.0f; }

/** Among the frames whose index `eligible` lets through, the one with the most room;
    the earliest of equal rooms. */
template <typename Eligible>
int roomiest (const std::vector<int>& frames, const AnalysisContext& c, const WindowBounds& bounds, Eligible eligible)
{
    int chosen = frames.front();
    double best = -1.0;
    for (size_t k = 0; k < frames.size(); ++k)
        if (eligible (k) && bounds.room (c, frames[k]) > best)
        {
            best = bounds.room (c, frames[k]);
            chosen = frames[k];
        }
    return chosen;
}
} // namespace

AnalysisFrameChoice chooseAnalysisFrame (const AnalysisContext& c, const Info& info, const std::vector<float>& centroid)
{
    const auto bounds = windowBounds (c, info);
    SteadyFrameContext steady;
    steady.firstActive = c.activeStart;
    steady.lastActive = c.activeEnd;
    steady.structure = c.structure;
    steady.hop = c.hop;
    steady.rateClass = bounds.scale;
    steady.settlingMargin = (int) std::ceil (bounds.glideGuard);
    steady.maxWindow = bounds.maxWindow;

    std::vector<int> frames;
    for (const auto [gap, minLength] : { std::pair { 3072, bounds.minWindow }, std::pair { 3072, 2048 * bounds.scale },
                                         std::pair { 1024, 1024 * bounds.scale } })
    {
        collectSteadyFrames (steady, gap * bounds.scale, minLength, frames);
        if (! frames.empty())
            break;
    }

    AnalysisFrameChoice choice;
    if (frames.empty())
    {
        choice.frame = c.activeStart;
        float brightest = valueAt (centroid, c.activeStart);
        for (int i = c.activeStart + 1; i <= c.activeEnd; ++i)
            if (valueAt (centroid, i) > brightest)
            {
                brightest = valueAt (centroid, i);
                choice.frame = i;
            }
        choice.window = 8192;
    }
    else
    {
        if (c.filterModel.moving)
        {
            std::vector<double> score;
            double least = 1e30;
            // The window spans several frames: a frame whose window reaches into
            // the sweep scores by the most coloured frame it covers, so the cycle
            // is taken where the filter holds still.
            for (const int i : frames)
            {
                const double length = std::clamp (bounds.room (c, i), 2048.0 * bounds.scale, 16384.0);
                const int reach = (int) (0.5 * length / std::max (c.hop, 1));
                double spread = 0.0;
                for (int j = i - reach; j <= i + reach; ++j)
                    spread = std::max (spread, filterResponseSpread (c.filterModel, c.envelopes.bandCenterHz, j, c.sampleRate));
                score.push_back (spread);
                least = std::min (least, score.back());
            }
            choice.frame = roomiest (frames, c, bounds, [&] (size_t k) { return score[k] <= least + 0.75; });
        }
        else
        {
            float top = 0.0f;
            for (const int i : frames)
                top = std::max (top, valueAt (centroid, i));
            choice.frame = roomiest (frames, c, bounds, [&] (size_t k) {
                return valueAt (centroid, frames[k]) >= 0.97f * top;
            });
        }
        const double room = bounds.room (c, choice.frame);
        const int shortest = bounds.scale * 2048;
        choice.window = (double) shortest > room ? shortest : (int) std::min (room, 16384.0);
    }

    // The centre keeps a whole 16384-sample spectrum inside the file where
    // it can, but never leaves the sounding note for it: a note shorter than
    // that is read where it sounds, the rest of the window being silence.
    const long long centre = (long long) choice.frame * c.hop + c.frameSize / 2;
    const long long firstSounding = (long long) c.activeStart * c.hop + c.frameSize / 2;
    const long long lastSounding = (long long) c.activeEnd * c.hop + c.frameSize / 2;
    const long long last = (long long) c.mono.size() - 8193;
    const long long whole = centre < 8193 ? 8193 : std::min (centre, last);
    const bool onTheNote = whole >= firstSounding && whole <= lastSounding;
    choice.centre = (int) std::clamp (onTheNote ? whole : centre, 0LL, std::max (0LL, (long long) c.mono.size() - 1));
    // The frame names the moment the spectrum is read at: a centre moved on
    // to keep the whole spectrum in the file (a note that sounds from the
    // first sample) reads a later moment of a closing filter, and what is
    // taken out of the cycle there (the moving filter's colour, the
    // darkening the filter envelope plays past it) has to be that moment's,
    // or the cycle keeps the darkening it has there and plays too dark.
    if (c.hop > 0 && choice.centre != centre)
        choice.frame = std::clamp ((int) std::lround ((double) (choice.centre - c.frameSize / 2) / c.hop), c.activeStart,
                                   std::max (c.activeStart, c.activeEnd));
    return choice;
}
} // namespace VeskSampleImport
