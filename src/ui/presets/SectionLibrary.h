#pragma once

#include "state/PresetMeta.h"
#include "state/SectionFamily.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace vesksections
{
/** One section preset of the library: its file, its metadata and its family. */
struct SectionPresetEntry
{
    juce::File file;
    VeskPresetMeta meta;
    int family = engines;
};

/** What one scan of the section folders found. */
struct SectionLibraryScan
{
    std::vector<SectionPresetEntry> entries;
};
} // namespace vesksections
