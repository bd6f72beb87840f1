/*
 * Follows one dominant spectral peak through a gliding note and accepts the path only if it is
 * unbroken, wide and comes to rest. The sample rate sets the frame sizes; each frame loud enough
 * is then windowed, transformed and reduced to at most one point of time and pitch. The points are
 * trimmed and pass a chain of checks, and failing one returns the default result with found still
 * false.
 */
#include "analysis/sample/PitchSweep.h"

#include "analysis/sample/ChunkSpectrum.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace VeskSampleImport
{
SweepFrames sweepFrames (double sampleRate)
{
    // At 48000 Hz the length is 1536 and the step 384. Four lengths are 6144, so the transform
    // takes 8192 points, a bin is about 5.86 Hz, the search covers bins 7 to 3276 and the lobe
    // half width is 16.
    SweepFrames f;
    f.length = (int) std::max (512L, std::lround (sampleRate * 0.032));
    f.step = (int) std::max (64L, std::lround (sampleRate * 0.008));
    int order = 0;
    while ((1 << order) < 4 * f.length)
        ++order;
    f.fftSize = 1 << order;
    const double binHz = sampleRate / f.fftSize;
    f.lowBin = std::max (2, (int) std::ceil (40.0 / binHz));
    f.highBin = std::min ((int) std::floor (0.4 * sampleRate / binHz), f.fftSize / 2 - 3);
    f.lobeHalfWidth = (int) std::ceil (3.0 * f.fftSize / f.length);
    return f;
}

SweepResult trackSweep (const std::vector<float>& x, double sampleRate, int activeStart, int activeEnd,
                        const std::vector<float>& rms, int hop, int frameSize)
{
    SweepResult result;
    if (rms.empty() || ! (sampleRate > 0.0))
        return result;
    const auto f = sweepFrames (sampleRate);
    const long long from = std::max (0LL, (long long) hop * activeStart);
    // The last start leaves a full frame inside the signal, so the copy loop below needs no bounds
    // check.
    const long long to = std::min ((long long) frameSize + (long long) hop * activeEnd,
                                   (long long) x.size() - f.length - 1);
    if (to - from < 8LL * f.step)
        return result;
    const float gate = 0.2f * *std::max_element (rms.begin(), rms.end());

    int order = 0;
    while ((1 << order) < f.fftSize)
        ++order;
    const vesktable::Fft fft { order };
    std::vector<vesktable::Complex> frame ((size_t) f.fftSize), spectrum ((size_t) f.fftSize);
    std::vector<double> power ((size_t) f.fftSize / 2);
    std::vector<double> window ((size_t) f.length);
    for (int m = 0; m < f.length; ++m)
        window[(size_t) m] = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * m / (f.length - 1));
    const double binHz = sampleRate / f.fftSize;

    struct Point
    {
        double seconds, hz;
    };
    std::vector<Point> points;
    int analysed = 0;
    for (long long p = from; p <= to; p += f.step)
    {
        // Picks the level frame whose centre lies nearest before this frame's centre.
        const long long levelFrame = (p + f.length / 2 - frameSize / 2) / std::max (1, hop);
        const auto e = (size_t) std::clamp (levelFrame, 0LL, (long long) rms.size() - 1);
        if (rms[e] < gate)
            continue;
        // Counted before the spectrum is judged, so a loud frame without a clear peak lowers the
        // share of points tested below.
        ++analysed;
        std::fill (frame.begin(), frame.end(), vesktable::Complex {});
        for (int m = 0; m < f.length; ++m)
            frame[(size_t) m] = { (float) (x[(size_t) (p + m)] * window[(size_t) m]), 0.0f };
        fft.forward (frame.data(), spectrum.data());
        if (f.highBin < f.lowBin)
            continue;

        int peak = f.lowBin;
        double total = 0.0;
        for (int k = f.lowBin; k <= f.highBin; ++k)
        {
            const auto v = spectrum[(size_t) k];
            const double pw = std::isinf (v.real()) || std::isinf (v.imag())
                                  ? std::numeric_limits<double>::infinity()
                                  : (double) v.real() * v.real() + (double) v.imag() * v.imag();
            // Stored before the comparison: peak starts at the lowest bin, whose entry would
            // otherwise still be the previous frame's.
            power[(size_t) k] = pw;
            total += pw;
            if (pw > power[(size_t) peak])
                peak = k;
        }
        if (! (power[(size_t) peak] > 0.0 && total > 0.0))
            continue;
        double lobe = 0.0;
        for (int k = std::max (peak - f.lobeHalfWidth, f.lowBin); k <= std::min (peak + f.lobeHalfWidth, f.highBin); ++k)
            lobe += power[(size_t) k];
        if (! (lobe >= 0.5 * total))
            continue;

        auto magnitude = [&] (int k) { return (double) std::abs (spectrum[(size_t) k]); };
        const double delta = logParabolaOffset (magnitude (peak - 1), magnitude (peak), magnitude (peak + 1));
        points.push_back ({ (double) (p + f.length / 2) / sampleRate, (peak + delta) * binHz });
    }

    if (analysed < 12 || (double) points.size() < 0.7 * analysed)
        return result;
    // Cuts the path at a late drop of over 0.3 octave. With 20 points the search starts at index
    // 12; 100 Hz followed by 80 Hz at index 14 is 0.32 octave, so the first 14 points stay.
    for (size_t i = points.size() * 6 / 10; i + 1 < points.size(); ++i)
        if (i >= 1 && std::log2 (points[i - 1].hz / points[i].hz) > 0.3)
        {
            points.resize (i);
            break;
        }
    const size_t count = points.size();
    if (count < 10)
        return result;
    double lowest = points[0].hz, highest = points[0].hz;
    for (size_t i = 1; i < count; ++i)
    {
        if (std::abs (std::log2 (points[i].hz / points[i - 1].hz)) > 0.5)
            return result;
        lowest = std::min (lowest, points[i].hz);
        highest = std::max (highest, points[i].hz);
    }
    // 200 Hz down to 50 Hz is 2 octaves and passes, 200 to 100 is 1 and fails; the negated test
    // also turns NaN away.
    if (! (std::log2 (highest / lowest) >= 1.2))
        return result;

    // 10 or 11 points give a tail of 2 and are refused, so 12 is the real minimum.
    const size_t tailCount = count < 32 ? count / 4 : 8;
    if (tailCount < 3)
        return result;
    std::vector<double> tail;
    for (size_t i = count - tailCount; i < count; ++i)
        tail.push_back (points[i].hz);
    std::sort (tail.begin(), tail.end());
    if (! (std::log2 (tail.back() / tail.front()) <= 0.4))
        return result;
    result.settledHz = tail[tailCount / 2];
    result.startHz = points[0].hz;
    result.found = std::isfinite (result.settledHz) && std::isfinite (result.startHz);
    return result;
}
} // namespace VeskSampleImport
