#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace veskbench
{
/** Keeps a benchmarked processor's settings and data folders out of the real home. */
inline void keepOutOfRealHome()
{
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vesk-bench-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DATA_HOME", home.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DOCUMENTS_DIR", home.getChildFile ("documents").getFullPathName().toRawUTF8(), 1);
}
} // namespace veskbench
