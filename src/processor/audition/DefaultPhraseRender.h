#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace VeskAudition
{
/** The phrase a machine without a display hears: a rising minor arpeggio,
    then a held chord, rendered offline block by block into a stereo buffer
    of `seconds`. The processor is prepared here and released at the end. */
juce::AudioBuffer<float> renderDefaultPhrase (juce::AudioProcessor& synth, double sampleRate = 48000.0,
                                              int blockSize = 256, double seconds = 4.0);
} // namespace VeskAudition
