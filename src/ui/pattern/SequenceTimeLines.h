#pragma once

#include <vector>

namespace veskseq
{
/** One vertical line of the SEQUENCE window's time grid. */
struct TimeLine
{
    double pos = 0.0; // in cells from the left edge
    int number = 1;   // 1-based
    bool bar = false; // drawn stronger
};

/** The lines of a time grid (0 STEPS, 1 BEATS, 2 BARS) over `cols` cells of
    `stepQuarters` quarter notes each in the given time signature. BEATS and
    BARS fall back to one line per cell when a unit is shorter than a
    quarter of a cell or the cells have no musical length. */
std::vector<TimeLine> timeLines (int timeGrid, double stepQuarters, int timeSigNum, int timeSigDen, int cols);

/** The ruler label of a line: its number for STEPS and BARS; for BEATS the
    bar number on bar lines and the beat in the bar on the others. */
int timeLineLabel (const TimeLine& line, int timeGrid, double stepQuarters, int timeSigNum, int timeSigDen);
} // namespace veskseq
