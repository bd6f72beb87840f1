#pragma once

namespace VeskSampleImport
{
/** The period of a mono excerpt of n samples, in samples with a fractional
    part, found by the normalised square difference function over the lags
    minLag..maxLag; 0 when no lag correlates well enough. `confidence`
    receives the highest correlation found (0..1), also when the period is 0.
    A negative minLag means max(2, floor(sampleRate / 1200)); a negative
    maxLag means ceil(sampleRate / 18). Allocates an array of lag values,
    and for wide lag ranges the working buffer of an FFT (see lagProducts). */
double detectPeriod (const float* x, int n, double sampleRate, float& confidence, int minLag = -1, int maxLag = -1);
} // namespace VeskSampleImport
