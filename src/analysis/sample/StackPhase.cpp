#include "analysis/sample/StackPhase.h"

#include <algorithm>
#include <cmath>

namespace VeskSampleImport
{
double stackBeatPower (double x, int voices)
{
    constexpr double pi = 3.141592653589793;
    const double s = std::sin (pi * x);
    if (std::abs (s) < 1.0e-9)
        return voices;
    const double v = std::sin (pi * voices * x) / s;
    return v * v / voices;
}

double stackPhaseStep (const std::vector<float>& rms, int hop, int frameSize, double sampleRate, int onsetSample,
                       double attackSeconds, int to, double beatSeconds, int voices)
{
    if (voices < 2 || hop <= 0 || ! (sampleRate > 0.0) || ! (beatSeconds > 0.0))
        return -1.0;
    const int from = std::max (0, (int) std::ceil ((onsetSample - 0.5 * frameSize) / hop));
    to = std::min (to, (int) rms.size());
    // A stretch of under half a beat shows too little of it.
    if ((to - from) * (double) hop / sampleRate < 0.5 * beatSeconds || to - from < 16)
        return -1.0;

    std::vector<double> power, turns, rise;
    for (int i = from; i < to; ++i)
    {
        const double seconds = (i * (double) hop + 0.5 * frameSize - onsetSample) / sampleRate;
        power.push_back ((double) rms[(size_t) i] * rms[(size_t) i]);
        turns.push_back (seconds / beatSeconds);
        const double level = attackSeconds > 0.0 ? std::clamp (seconds / attackSeconds, 0.0, 1.0) : 1.0;
        rise.push_back (level * level);
    }
    const auto n = (double) power.size();
    double sumP = 0.0, sumPP = 0.0;
    for (auto p : power)
        sumP += p, sumPP += p * p;
    const double spreadP = sumPP - sumP * sumP / n;
    if (! (spreadP > 0.0))
        return -1.0;

    // The lowest harmonic's beat stands for the stack's: the level follows
    // it most, and every harmonic lines up where it does.
    double best = -1.0, bestStep = -1.0;
    constexpr int steps = 500;
    for (int k = 0; k < steps; ++k)
    {
        const double step = (double) k / steps;
        double sumM = 0.0, sumMM = 0.0, sumMP = 0.0;
        for (size_t i = 0; i < power.size(); ++i)
        {
            const double m = rise[i] * stackBeatPower (step + turns[i], voices);
            sumM += m, sumMM += m * m, sumMP += m * power[i];
        }
        const double spreadM = sumMM - sumM * sumM / n;
        if (! (spreadM > 0.0))
            continue;
        const double r = (sumMP - sumM * sumP / n) / std::sqrt (spreadM * spreadP);
        if (r > best)
            best = r, bestStep = step;
    }
    return best >= 0.8 ? bestStep : -1.0;
}
} // namespace VeskSampleImport
