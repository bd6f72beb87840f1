#include "analysis/sample/StackTimbre.h"

#include "analysis/sample/HannWeight.h"
#include "analysis/sample/StackPhase.h"

#include <algorithm>
#include <cmath>

namespace VeskSampleImport
{
std::vector<double> stackHarmonicGains (double phaseStep, double centreSeconds, double windowSeconds,
                                        double beatSeconds, int voices, int count)
{
    if (count < 1 || voices < 2 || ! (beatSeconds > 0.0) || ! (windowSeconds > 0.0) || ! (phaseStep >= 0.0))
        return {};
    // A window hears each harmonic's power weighted by its own square.
    constexpr int points = 256;
    std::vector<double> gains ((size_t) count, 1.0);
    for (int j = 1; j <= count; ++j)
    {
        double heard = 0.0, weights = 0.0;
        for (int n = 0; n < points; ++n)
        {
            const double u = (n + 0.5) / points;
            const double w = hannWeight (u);
            const double seconds = centreSeconds + (u - 0.5) * windowSeconds;
            heard += w * w * stackBeatPower (j * (phaseStep + seconds / beatSeconds), voices);
            weights += w * w;
        }
        if (heard > 0.0)
            gains[(size_t) j - 1] = std::clamp (std::sqrt (weights / heard), 0.25, 4.0);
    }
    return gains;
}

} // namespace VeskSampleImport
