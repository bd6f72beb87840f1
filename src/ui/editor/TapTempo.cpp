/*
 * Turns tap times in seconds into a tempo: tap stores the gaps in a ring and averages the recent
 * ones, giving no value until one gap exists.
 */
#include "ui/editor/TapTempo.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <vector>

std::optional<double> VeskTapTempo::tap (double now)
{
    if (tapActive)
    {
        const double dt = now - tapLastTime;
        // A pause over two seconds starts a new series with this tap.
        if (dt > 2.0)
        {
            tapWriteIndex = tapIntervalCount = 0;
            tapLastTime = now;
        }
        else if (dt >= 0.05)
        {
            // A gap under 50 ms is dropped without moving the last time, so taps at 0, 0.03 and
            // 0.5 still give 0.5.
            tapIntervals[(size_t) (tapWriteIndex % ringSize)] = dt;
            ++tapWriteIndex;
            tapIntervalCount = std::min (tapIntervalCount + 1, ringSize);
            tapLastTime = now;
        }
    }
    else
    {
        tapLastTime = now;
        tapActive = true;
    }

    const int n = tapIntervalCount;
    if (n == 0)
        return std::nullopt;

    std::vector<double> recent;
    recent.reserve ((size_t) n);
    // The added ring sizes keep the index from going negative.
    for (int k = 1; k <= n; ++k)
        recent.push_back (tapIntervals[(size_t) ((tapWriteIndex - k + ringSize * 2) % ringSize)]);

    const auto mean = [] (const std::vector<double>& values) {
        double sum = 0.0;
        for (double v : values)
            sum += v;
        return sum / (double) values.size();
    };

    double beat = 0.0;
    if (n <= 3)
    {
        beat = mean (recent);
    }
    else
    {
        std::sort (recent.begin(), recent.end());
        const size_t mid = (size_t) n / 2;
        const double median = (n % 2) != 0 ? recent[mid] : 0.5 * (recent[mid - 1] + recent[mid]);
        std::vector<double> near;
        // Gaps more than 10% off the median are left out: 0.5, 0.5, 0.5 and 0.9 average to 0.5, so
        // 120 BPM.
        for (double v : recent)
            if (std::abs (v - median) <= 0.1 * median)
                near.push_back (v);
        beat = near.empty() ? median : mean (near);
    }
    return juce::jlimit (20.0, 300.0, 60.0 / beat);
}

void VeskTapTempo::clear() noexcept
{
    tapActive = false;
    tapWriteIndex = 0;
    tapIntervalCount = 0;
}
