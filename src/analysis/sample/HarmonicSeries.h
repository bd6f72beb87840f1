#pragma once

#include <vector>

namespace VeskSampleImport
{
/** Whether the partials of the signal about sample `centre` stand on the
    harmonic series of `heldHz` rather than on that of `readHz`. Only the
    points of each series that lie clear of every point of the other (two
    bins of the window apart) can tell them apart; the held series stands
    where the middle of its own points holds twice the power the middle of
    the read series' own points does, and more than a window's leakage. A period detector that slips onto
    a harmonic, or between partials, while the fundamental fades reads a
    series whose own points hold nothing; a pitch that really moved leaves
    nothing on the old one. */
bool partialsStandOnSeries (const std::vector<float>& signal, long long centre, double sampleRate, double heldHz,
                            double readHz);
} // namespace VeskSampleImport
