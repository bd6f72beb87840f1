#pragma once

#include <vector>

namespace VeskSampleImport
{
/** Fine-tunes f0 by scanning ±3 % in 0.01 % steps for the highest sum of
    the first harmonics' magnitudes in the 16384-sample chunk around
    `centre`; keeps f0 unless the best sum beats f0's by more than 2 %. */
double refinePitch (const std::vector<float>& signal, int centre, double sampleRate, double f0);
} // namespace VeskSampleImport
