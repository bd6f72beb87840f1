/*
 * Places the vertical lines of the time grid and names them, working in quarter notes and
 * converting to cells.
 */
#include "ui/pattern/SequenceTimeLines.h"

#include <algorithm>
#include <cmath>

namespace veskseq
{
std::vector<TimeLine> timeLines (int timeGrid, double stepQuarters, int timeSigNum, int timeSigDen, int cols)
{
    std::vector<TimeLine> lines;
    const double barQ = 4.0 * std::max (timeSigNum, 1) / std::max (timeSigDen, 1);
    if ((timeGrid == 1 || timeGrid == 2) && stepQuarters > 1e-6)
    {
        const double unit = timeGrid == 2 ? barQ : 1.0;
        const double u = unit / stepQuarters;
        if (u >= 0.25)
        {
            for (int k = 0; k * u <= cols + 1e-9; ++k)
            {
                const double r = std::fmod (k * unit, barQ);
                // The second test catches a remainder that rounding left just under a full bar.
                lines.push_back ({ k * u, k + 1, timeGrid == 2 || r < 1e-6 || r > barQ - 1e-6 });
            }
            return lines;
        }
    }
    for (int i = 0; i <= cols; ++i)
        lines.push_back ({ (double) i, i + 1, i % 4 == 0 });
    return lines;
}
int timeLineLabel (const TimeLine& line, int timeGrid, double stepQuarters, int timeSigNum, int timeSigDen)
{
    if (timeGrid != 1)
        return line.number;
    const double barQ = 4.0 * std::max (timeSigNum, 1) / std::max (timeSigDen, 1);
    // In 3/4 with half-quarter cells the line at cell 6 is 6 * 0.5 / 3 = 2 bars in, so bar 3 would
    // need cell 12.
    if (line.bar)
        return (int) std::lround (line.pos * stepQuarters / barQ) + 1;
    return (line.number - 1) % std::max ((int) std::lround (barQ), 1) + 1;
}
} // namespace veskseq
