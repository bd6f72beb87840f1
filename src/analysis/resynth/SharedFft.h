#pragma once

#include "engine/wavetable/Fft.h"

namespace VeskSampleResynth
{
/** The process-wide transform of order 11 (2048 points) or 12 (4096 points;
    any other order gives this one). Created on first use under the
    static-initialisation guard and kept for the life of the process; its
    transforms may run on several threads at once. */
const vesktable::Fft& sharedFft (int order);
} // namespace VeskSampleResynth
