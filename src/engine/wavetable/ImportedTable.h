#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace veskwave
{
/** What the patch was made from, recorded for the preset metadata. */
struct PatchSource
{
    juce::String path, hash, kind;
    juce::MemoryBlock fileData; // an embedded source file a loaded preset carried
    juce::String fileName;
};

/** The imported wavetable of a patch and its bookkeeping. Written by the
    imports on the message thread; the table itself reaches the audio thread
    only through the generator's published sets. */
struct ImportedTable
{
    static constexpr int numCycles = 64;
    static constexpr int cycleLength = 2048;

    /** numCycles x cycleLength samples once a table was imported, else empty. */
    std::vector<float> cycles;
    /** Grows by one with every literal import; part of what the tables depend on. */
    std::atomic<int> version { 0 };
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
