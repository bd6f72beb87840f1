/*
 * Cuts a windowed frame around a sample position and transforms it; the magnitude version runs the
 * same step with one fixed transform and keeps the lower half of the bins.
 */
#include "analysis/sample/ChunkSpectrum.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace VeskSampleImport
{
void transformChunk (const std::vector<float>& signal, int centre, const vesktable::Fft& fft,
                     std::vector<vesktable::Complex>& bins)
{
    const int size = fft.size();
    std::vector<vesktable::Complex> frame ((size_t) size);
    // Negative near the start of the signal: centre 0 with size 16384 begins at -8192, and those
    // samples stay zero.
    const long long first = (long long) centre - size / 2;
    for (int i = 0; i < size; ++i)
    {
        const long long j = first + i;
        if (j < 0 || j >= (long long) signal.size())
            continue;
        const float w = 0.5f - 0.5f * std::cos (2.0f * juce::MathConstants<float>::pi * (float) i / (float) (size - 1));
        frame[(size_t) i] = { signal[(size_t) j] * w, 0.0f };
    }
    bins.resize ((size_t) size);
    fft.forward (frame.data(), bins.data());
}

void chunkSpectrum (const std::vector<float>& signal, int centre, std::vector<double>& out)
{
    // Built on the first call and shared by later ones.
    static const vesktable::Fft fft { 14 };
    std::vector<vesktable::Complex> bins;
    transformChunk (signal, centre, fft, bins);
    out.assign ((size_t) chunkBins, 0.0);
    for (int k = 0; k < chunkBins; ++k)
        out[(size_t) k] = (double) std::hypot (bins[(size_t) k].real(), bins[(size_t) k].imag());
}
} // namespace VeskSampleImport
