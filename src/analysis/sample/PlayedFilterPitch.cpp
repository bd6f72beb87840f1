#include "analysis/sample/PlayedFilterPitch.h"

#include "analysis/sample/FundamentalPartial.h"
#include "analysis/sample/PlayedFilterLevel.h"
#include "engine/voice/VoiceFilter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace VeskSampleImport
{
double playedFilterDragCents (const Info& info, double hz, int first, int last, int onset, double sampleRate)
{
    if (! info.filterEnvValid || ! info.filterMoving || ! (info.filterEnvAmount != 0.0f) || info.brightMsegValid
        || ! (hz > 0.0) || ! (sampleRate > 0.0) || last <= first || first < onset)
        return 0.0;
    // Two sections in series are each a 12 dB filter; otherwise one, of the
    // fitted slope. A fitted resonator takes the second filter's place.
    const bool series = playsTwoFilterSections (info);
    const int slope24 = series ? 0 : (info.filterFourPole != 0 ? 1 : 0);
    const int sections = series ? 2 : 1;
    const float resonance = std::clamp (info.resonance, 0.0f, 1.0f);
    const float damping = veskvoice::filterDamping (resonance);

    veskvoice::FilterInstanceState states[2];
    for (int k = 0; k < sections; ++k)
        states[k].prepare (sampleRate);
    const int length = last - onset;
    std::vector<float> played ((size_t) length);
    const double turn = 6.283185307179586 * hz / sampleRate;
    // The cutoff moves slowly against the rate: worked out every 16 samples,
    // as the voice's own control ramp does.
    constexpr int controlStep = 16;
    float cutoffNorm = 1.0f, cutoffHz = 0.0f;
    for (int i = 0; i < length; ++i)
    {
        if (i % controlStep == 0)
        {
            cutoffNorm = (float) playedCutoffNormalised (info, i / sampleRate);
            cutoffHz = veskvoice::filterCutoffHz (cutoffNorm, 1.0f, sampleRate);
        }
        float y = (float) std::sin (turn * i);
        for (int k = 0; k < sections; ++k)
            y = veskvoice::runFilterCore (veskvoice::refsOf (states[k]), y, info.filterKind, slope24, 0, 0, cutoffHz, cutoffNorm,
                                          resonance, damping, sampleRate, nullptr);
        played[(size_t) i] = y;
    }
    const auto reading = fundamentalPartial (played, first - onset, length, sampleRate, hz);
    return std::isfinite (reading.hz) ? 1200.0 * std::log2 (reading.hz / hz) : 0.0;
}
} // namespace VeskSampleImport
