#include "support/TempFolder.h"

namespace vesktest
{
TempFolder::TempFolder (const juce::String& prefix)
    : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                .getNonexistentChildFile (prefix + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()),
                                          {}, false))
{
    root.createDirectory();
}

TempFolder::~TempFolder() { root.deleteRecursively(); }
} // namespace vesktest
