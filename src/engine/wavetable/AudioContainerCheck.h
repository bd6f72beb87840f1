#pragma once

#include <juce_core/juce_core.h>

namespace veskwav
{
/** Caps an audio file must stay within before any of its audio is read. */
struct AudioCaps
{
    int maxChannels = 8;
    double maxSampleRate = 768000.0;
};

/** Walks the chunks of a RIFF (WAV) or FORM (AIFF) file without reading
    their contents: every chunk must lie inside the stream, and the format
    chunk must name 1..maxChannels channels, a sample rate above 0 and at most
    maxSampleRate, and 1..32 bits per sample. Other containers pass
    unchecked (their decoders bound themselves). Returns the reason a file is
    refused, or an empty text. Reads only chunk headers; the stream is left at
    an unspecified position. */
juce::String checkContainer (juce::InputStream& stream, const AudioCaps& caps);
} // namespace veskwav
