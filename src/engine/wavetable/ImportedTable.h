#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>

namespace veskwave
{
/** What the patch was made from, recorded for the preset metadata. */
struct PatchSource
{
    juce::String path, hash, kind;
    juce::MemoryBlock fileData; // an embedded source file a loaded preset carried
    juce::String fileName;
};

/** The bookkeeping of a patch's wavetable import, written by the imports on
    the message thread. The imported cycles themselves are the processor's
    literal wavetable. */
struct ImportedTable
{
    /** The patch comes from an estimated import, so REFINE applies. */
    std::atomic<bool> refinable { false };

    PatchSource source() const
    {
        const std::lock_guard<std::mutex> hold (sourceLock);
        return patchSource;
    }
    void setSource (PatchSource s)
    {
        const std::lock_guard<std::mutex> hold (sourceLock);
        patchSource = std::move (s);
    }

private:
    mutable std::mutex sourceLock;
    PatchSource patchSource;
};
} // namespace veskwave
