#pragma once

#include <juce_core/juce_core.h>

/** The digest that tells whether an imported sample or wavetable file is the
    one a patch was made from: FNV-1a 64 over the first 8 MiB, combined with
    the file's size, as 16 lower-case hexadecimal digits. Anything but a plain
    file (a folder, a pipe, a device) is never opened and hashes as empty. */
juce::String veskHashFileContents (const juce::File& file);

/** The same digest of bytes held in memory (an embedded source file). */
juce::String veskHashBytes (const juce::MemoryBlock& bytes);
