#pragma once

#include <array>
#include <optional>

/** The tempo of tapped beats. Intervals between 50 ms and 2 s are kept in a
    ring of the 32 newest; a longer pause starts a new measurement and a
    quicker tap (a bounce) is ignored. Up to three intervals give their mean;
    from four on, the intervals within 10 % of their median give it, so one
    stray tap does not move the tempo. Message thread. */
class VeskTapTempo
{
public:
    static constexpr int ringSize = 32;

    /** A tap at `seconds`: the tempo in BPM (20..300) once an interval is
        known, else nothing. */
    std::optional<double> tap (double seconds);

    /** Forgets the last tap and every interval. */
    void clear() noexcept;

    int intervalCount() const noexcept { return tapIntervalCount; }

private:
    bool tapActive = false;
    int tapWriteIndex = 0;
    int tapIntervalCount = 0;
    double tapLastTime = 0.0;
    std::array<double, ringSize> tapIntervals {};
};
