#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <cstdint>

class VeskAudioProcessor;

/** What the fuzz targets share: one prepared processor per process, reset to
    the default patch before each input, and the checks of sound behaviour. */
namespace veskfuzz
{
/** Stops the run with a message when a promise of the code does not hold. */
void require (bool ok, const char* what);

/** The processor of this process, prepared at 48 kHz with 128-sample blocks,
    back on its default patch with every voice and effect tail cleared. */
VeskAudioProcessor& freshProcessor();

/** The host state of the patch as it is now. */
juce::MemoryBlock savedState();

/** Every parameter's normalised value lies in [0, 1] and its plain value is
    finite and inside the parameter's range. */
void requireParametersInRange();

/** After a state load: every parameter in range, and every run-time table
    the state fills (modulation, rack and post structure, wavetable sources)
    finite and in range. */
void requireStateTablesInRange (VeskAudioProcessor& processor);

/** Renders blocks (the MIDI, if any, goes into the first) and requires every
    sample to be finite. */
void renderAndRequireFinite (int numBlocks, const juce::MidiBuffer* midi = nullptr);

/** The bytes as text, read as UTF-8 the way files and host strings are. */
juce::String textOf (const uint8_t* data, size_t size);
} // namespace veskfuzz
