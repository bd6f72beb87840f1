#include "analysis/sample/FinePitch.h"

#include "analysis/sample/ChunkSpectrum.h"

#include <algorithm>
#include <cmath>

namespace VeskSampleImport
{
double refinePitch (const std::vector<float>& signal, int centre, double sampleRate, double f0)
{
    if (! (f0 > 1.0) || ! std::isfinite (f0) || ! (sampleRate > 0.0))
        return f0;

    static const vesktable::Fft fft { 14 };
    std::vector<vesktable::Complex> bins;
    transformChunk (signal, centre, fft, bins);
    std::vector<float> mag ((size_t) chunkBins);
    for (int k = 0; k < chunkBins; ++k)
        mag[(size_t) k] = std::abs (bins[(size_t) k]);

    const int harmonics = std::clamp ((int) std::floor (0.35 * sampleRate / f0), 4, 24);
    auto score = [&] (double f) {
        double sum = 0.0;
        for (int h = 1; h <= harmonics; ++h)
        {
            const double position = chunkSize * h * f / sampleRate;
            const double bin = std::floor (position);
            if (bin < 1.0 || bin > 8190.0)
                break;
            const auto i = (size_t) bin;
            sum += mag[i] + (position - bin) * (mag[i + 1] - mag[i]);
        }
        return sum;
    };

    const double baseline = score (f0);
    double best = f0, bestScore = baseline;
    for (int c = -300; c <= 300; ++c)
    {
        const double f = f0 * (1.0 + 0.0001 * c);
        if (const double s = score (f); s > bestScore)
        {
            bestScore = s;
            best = f;
        }
    }
    return bestScore > 1.02 * baseline ? best : f0;
}
} // namespace VeskSampleImport
