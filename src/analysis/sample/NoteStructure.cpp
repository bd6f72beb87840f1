/*
 * Splits a note's level envelope into a held stretch and a release, then picks the frames inside
 * the held part that can carry a measuring window. Both finders wrap the envelope in a span,
 * smooth it with centred means and grow runs of nearly constant level from each possible start.
 * The long-plateau finder goes first and the short-hold finder runs only when it reports nothing.
 * They work in frames relative to the span's start and add that start back in their results. The
 * release frame they report later limits the steady-frame collector.
 */
#include "analysis/sample/NoteStructure.h"

#include <algorithm>
#include <cmath>

namespace VeskSampleImport
{
namespace
{
/** The analysed span [s, e] of the envelope, with window means over frames
    counted from s taken from one prefix sum. */
struct NoteSpan
{
    // Held by reference, so the envelope must outlive the span.
    const std::vector<float>& env;
    int s = 0, e = 0, length = 0;     // length = e - s
    float hopSeconds = 0.0f;
    std::vector<double> prefix;

    NoteSpan (const std::vector<float>& envelope, int first, int last, float hop) : env (envelope), hopSeconds (hop)
    {
        // For an empty envelope n is -1; the inner max keeps the clamp bounds in order, and
        // `usable` then rejects the span.
        const int n = (int) env.size() - 1;
        s = std::clamp (first, 0, std::max (0, n));
        e = std::clamp (last, s, std::max (s, n));
        length = e - s;
        if (! usable())
            return;
        // Entry j holds the sum of the first j frames, so length + 1 frames need length + 2
        // entries. An unusable span leaves this empty, so `mean` may be called only after `usable`
        // has passed.
        prefix.assign ((size_t) length + 2, 0.0);
        for (int j = 0; j <= length; ++j)
            prefix[(size_t) j + 1] = prefix[(size_t) j] + env[(size_t) (s + j)];
    }

    /** The finders need a positive hop and more than seven frames. */
    bool usable() const noexcept { return ! env.empty() && hopSeconds > 0.0f && length >= 7; }

    /** Mean over relative frames [a, b], limited to the span. */
    double mean (int a, int b) const noexcept
    {
        a = std::max (a, 0);
        b = std::min (b, length);
        if (a > b)
            return 0.0;
        // Divides by the frames left after limiting, so a window over the edge isn't pulled
        // towards zero: mean (-2, 2) averages frames 0 to 2.
        return (prefix[(size_t) b + 1] - prefix[(size_t) a]) / (b - a + 1);
    }

    int frames (double seconds) const noexcept { return (int) std::lround (seconds / hopSeconds); }

    /** Mean of the three frames around absolute frame k, limited to [s, e]. */
    double mean3 (int k) const noexcept { return mean (k - 1 - s, k + 1 - s); }
};

struct Run
{
    int end = 0;
    double level = 0.0;
};

/** Grows a run over `values` from `start` while (max - min) stays within
    `tolerance` x (max + min); its level is the middle of that range. */
Run growRun (const std::vector<double>& values, int start, int last, double tolerance)
{
    double hi = values[(size_t) start], lo = hi;
    int end = start;
    for (int j = start + 1; j <= last; ++j)
    {
        const double nextHi = std::max (hi, values[(size_t) j]), nextLo = std::min (lo, values[(size_t) j]);
        // At tolerance 0.1 the highest value may be 1.1 / 0.9, about 1.22 times the lowest. The
        // range is anchored to the whole run, so a slow drift ends it as surely as a jump.
        if (nextHi - nextLo > tolerance * (nextHi + nextLo))
            break;
        hi = nextHi;
        lo = nextLo;
        end = j;
    }
    return { end, 0.5 * (hi + lo) };
}

std::vector<double> centredMeans (const NoteSpan& span, int half)
{
    std::vector<double> means ((size_t) span.length + 1);
    for (int j = 0; j <= span.length; ++j)
        means[(size_t) j] = span.mean (j - half, j + half);
    return means;
}
} // namespace

Structure findStructureMain (const std::vector<float>& env, int first, int last, float hopSeconds)
{
    Structure result;
    const NoteSpan span (env, first, last, hopSeconds);
    if (! span.usable())
        return result;
    const int L = span.length;

    double peak = std::max ({ std::max (0.0, span.mean (0, 2)), span.mean (0, 3) });
    for (int j = 0; j <= L - 2; ++j)
        peak = std::max (peak, span.mean (j, j + 4));
    result.peak = (float) peak;
    if (peak <= 1.0e-9)
        return result;

    // The window spans 2 x (w / 2) + 1 frames: with a 10 ms hop w is 40 and each mean covers 41
    // frames. Long hops still get five.
    int w = span.frames (0.4);
    if (w < 6)
        w = 5;
    const auto smooth = centredMeans (span, w / 2);

    int minLength = span.frames (0.3);
    if (minLength < 7)
        minLength = 6;
    if (minLength > L + 1)
        return result;
    const double threshold = 0.08 * peak;

    int bestStart = -1, bestLength = 0;
    double bestLevel = 0.0;
    // The last start is the one from which a run of `minLength` still ends on frame L. Equal
    // lengths keep the earlier run.
    for (int k = 0; k <= L - minLength + 1; ++k)
    {
        const auto run = growRun (smooth, k, L, 0.1);
        const int length = run.end - k + 1;
        if (length >= minLength && run.level >= threshold && length > bestLength)
        {
            bestStart = k;
            bestLength = length;
            bestLevel = run.level;
        }
    }
    if (bestStart < 0)
        return result;

    // Searches for a quieter plateau only if one of minimum length fits after the loudest. After a
    // run of 100 frames at 0.8 it needs at least 55 frames and a level below 0.56, but still above
    // the threshold.
    if (bestStart + bestLength + minLength <= L + 1)
    {
        int quietStart = -1, quietLength = 0;
        for (int l = bestStart + bestLength; l <= L - minLength + 1; ++l)
        {
            const auto run = growRun (smooth, l, L, 0.1);
            const int length = run.end - l + 1;
            if (length >= minLength && length >= (int) (0.55 * bestLength) && length > quietLength
                && run.level >= threshold && run.level < 0.7 * bestLevel)
            {
                quietStart = l;
                quietLength = length;
            }
        }
        if (quietStart >= 0)
        {
            bestStart = quietStart;
            bestLength = quietLength;
        }
    }

    // The wide smoothing blurs the plateau's edges, so they are checked again with a shorter
    // window. Walking out from the middle, the first local mean outside 0.6 to 1.6 times the
    // plateau's mean sets the limit on that side.
    const double m = span.mean (bestStart, bestStart + bestLength - 1);
    int h3 = span.frames (0.075);
    h3 = std::max (h3, 2);
    const auto outside = [&] (int j)
    {
        const double a = span.mean (j - h3, j + h3);
        return a < 0.6 * m || a > 1.6 * m;
    };
    const int mid = bestStart + bestLength / 2;
    int q = 0;
    for (int j = mid - 1; j >= 0; --j)
        if (outside (j))
        {
            q = j + 1;
            break;
        }
    int v = L;
    for (int j = mid + 1; j <= L; ++j)
        if (outside (j))
        {
            v = j - 1;
            break;
        }

    // Trimmed from both ends to keep the sustain clear of the transitions. With a 10 ms hop this
    // is 12 frames a side, so 54 frames are needed to leave the minimum of 30.
    const int margin = span.frames (0.12);
    const int start0 = std::max (q, bestStart);
    const int end0 = std::min (bestStart + bestLength - 1, v);
    if (end0 - start0 - 2 * margin + 1 < minLength)
        return result;

    result.found = true;
    result.sustainStart = span.s + start0 + margin;
    result.sustainEnd = span.s + end0 - margin;
    const double sustain = span.mean (start0 + margin, end0 - margin);
    result.sustainLevel = (float) sustain;

    // Replaces the peak of the whole span: only windows centred before the sustain count, and the
    // sustain level is the floor.
    double onsetPeak = sustain;
    for (int j = 0; j <= start0 + margin - 1; ++j)
        onsetPeak = std::max (onsetPeak, span.mean (j - 2, j + 2));
    result.peak = (float) onsetPeak;

    if (result.sustainEnd <= span.e)
    {
        // Takes the last frame still at 85 % of the sustain, not the first drop below it, so a dip
        // that recovers doesn't start the release.
        int z = result.sustainEnd;
        for (int k = result.sustainEnd; k <= span.e; ++k)
            if (span.mean3 (k) >= 0.85 * sustain)
                z = k;
        // A release quicker than a frame or two can leave the last active
        // frames half way down: the frame after them shows the fall.
        const double tail = 0.5 * ((double) env[(size_t) span.e - 1] + env[(size_t) span.e]);
        const double after = span.e + 1 < (int) env.size() ? (double) env[(size_t) span.e + 1] : tail;
        if (z < span.e - 1 && std::min (tail, after) < 0.5 * sustain)
        {
            result.hasRelease = true;
            result.releaseStart = z;
        }
    }
    return result;
}

Structure findShortHold (const std::vector<float>& env, int first, int last, float hopSeconds)
{
    Structure result;
    const NoteSpan span (env, first, last, hopSeconds);
    if (! span.usable())
        return result;
    const int L = span.length;
    // The fall and the tail are read to the end of the whole envelope, beyond the span's last
    // frame.
    const int size = (int) env.size();

    const auto smooth = centredMeans (span, 2);
    const double peak5 = std::max (0.0, *std::max_element (smooth.begin(), smooth.end()));
    if (peak5 <= 1.0e-9)
        return result;

    const auto atLeast = [] (int value, int below, int replacement) { return value < below ? replacement : value; };
    const int minHold = atLeast (span.frames (0.15), 6, 5);
    const int dropWindow = atLeast (span.frames (0.3), 4, 3);
    const int nearWindow = atLeast (span.frames (0.12), 3, 2);
    const int decayLimit = span.frames (0.45);
    const int tailLimit = span.frames (0.65);
    if (minHold > L + 1)
        return result;

    // Starts from `level`, so an empty range returns it and counts as no fall.
    const auto lowest = [&] (double level, int from, int to)
    {
        double low = level;
        for (int i = from; i <= to; ++i)
            low = std::min (low, (double) env[(size_t) i]);
        return low;
    };

    int bestStart = -1, bestLength = 0;
    double bestLevel = 0.0;
    for (int j = 0; j <= L - minHold + 1; ++j)
    {
        const int k = j + minHold;
        const auto run = growRun (smooth, j, L, 0.175);
        int end = run.end;
        // The five-frame smoothing can carry a run into the fall; raw frames under 80 % of its
        // level are taken off the end, down to one frame more than the minimum.
        while (end > k && env[(size_t) (span.s + end)] < 0.8 * run.level)
            --end;
        const int length = end - j + 1;
        const int a = span.s + end;
        // At least one frame must follow the hold, or no fall could be seen. The best length
        // changes only after all tests pass, so a longer hold that fails one doesn't hide a
        // shorter one.
        if (length < minHold || run.level < 0.25 * peak5 || length <= bestLength || a + 1 >= size)
            continue;

        const double lowAll = lowest (run.level, a + 1, std::min (a + dropWindow, size - 1));
        const double lowNear = lowest (run.level, a + 1, std::min (a + nearWindow, size - 1));
        // A fall to 31.6 % of the level counts as a stop. Where the envelope ends within the drop
        // window, a fall to 65 % in the nearer window is enough.
        const bool stops = lowAll <= 0.316 * run.level || (a + dropWindow >= size - 1 && lowNear <= 0.65 * run.level);
        if (! stops)
            continue;

        // Counts the frames until the level sinks below 5 % of the hold, giving up one past the
        // limit. With a 10 ms hop at most 45 are allowed, and at most 65 frames in all may follow
        // the hold.
        int decay = 0;
        for (int i = a + 1; i < size && decay <= decayLimit && env[(size_t) i] >= 0.05 * run.level; ++i)
            ++decay;
        if (decay > decayLimit || size - a - 1 > tailLimit)
            continue;

        bestStart = j;
        bestLength = length;
        bestLevel = run.level;
    }
    if (bestStart < 0)
        return result;

    result.found = true;
    result.shortHold = true;
    result.sustainStart = span.s + bestStart;
    result.sustainEnd = result.sustainStart + bestLength - 1;

    // The level comes from the last 60 % of the hold, 12 frames of 20, so that its start weighs
    // less.
    int tailFrames = (int) std::lround (0.6 * bestLength);
    if (tailFrames < 4)
        tailFrames = 3;
    const double sustain = span.mean (result.sustainEnd - span.s - tailFrames + 1, result.sustainEnd - span.s);
    result.sustainLevel = (float) sustain;

    double peak = bestLevel;
    for (int i = 0; i <= std::min (bestStart + bestLength - 1, L); ++i)
        peak = std::max (peak, smooth[(size_t) i]);
    result.peak = (float) peak;

    result.hasRelease = true;
    if (result.sustainEnd > span.e)
        result.releaseStart = result.sustainEnd;
    else
    {
        int k = result.sustainEnd;
        if (span.mean3 (k) < 0.85 * sustain)
            result.releaseStart = k;
        else
        {
            // Unlike the long-plateau finder, this stops at the first drop below 85 %, so a later
            // rise cannot move the release.
            while (k < span.e && span.mean3 (k + 1) >= 0.85 * sustain)
                ++k;
            result.releaseStart = k;
        }
    }
    return result;
}

Structure findStructure (const std::vector<float>& env, int first, int last, float hopSeconds)
{
    auto structure = findStructureMain (env, first, last, hopSeconds);
    // When both fail the peak is 0, because the fallback sets it only on success.
    if (! structure.found)
        structure = findShortHold (env, first, last, hopSeconds);
    return structure;
}

void collectSteadyFrames (const SteadyFrameContext& context, int minMargin, int minWindow, std::vector<int>& frames)
{
    frames.clear();
    // Frames past the release get a negative tail, which any positive `minWindow` rejects.
    const int end = context.structure.hasRelease ? context.structure.releaseStart : context.lastActive;
    for (int i = context.firstActive; i <= context.lastActive; ++i)
    {
        const double head = (double) (i - context.firstActive) * context.hop - 600.0 * context.rateClass - context.settlingMargin;
        const double tail = (double) (end - i) * context.hop;
        // The window follows the nearer limit: at hop 512, rate class 1 and no settling margin,
        // the tenth frame after the onset has a head of 5120 - 600 = 4520 samples and, with a
        // longer tail, a window of 9944.
        const double window = std::min (2.2 * std::min (head, tail), (double) context.maxWindow);
        if (head >= minMargin && tail >= minMargin && window >= minWindow)
            frames.push_back (i);
    }
}
} // namespace VeskSampleImport
