/*
 * Keeps one lazily built transform per supported size, so callers share them by reference.
 */
#include "analysis/resynth/SharedFft.h"

namespace VeskSampleResynth
{
const vesktable::Fft& sharedFft (int order)
{
    if (order == 11)
    {
        static const vesktable::Fft cycle (11);
        return cycle;
    }
    static const vesktable::Fft frame (12);
    return frame;
}
} // namespace VeskSampleResynth
