#pragma once

#include <juce_core/juce_core.h>

namespace veskupdate
{
/** The update-check service; the editor starts checks through it. */
class Service
{
public:
    juce::String offeredVersion;
};
} // namespace veskupdate
