#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace veskmidi
{
/** The MIDI-learn debug log: a ring of 4096 events that any thread may add
    to, written out as text lines by the message thread. */
class DebugLog
{
public:
    static constexpr int ringSize = 4096;

    /** The log file is started afresh before a write once it has grown past this. */
    static constexpr juce::int64 maxFileBytes = 262144;

    enum Kind : int32_t
    {
        apply = 1,
        value = 2,
        gestureEnd = 3,
        gestureBegin = 4,
        reassert = 5,
        ccIn = 6
    };

    struct Entry
    {
        uint32_t timeMs = 0;
        int32_t kind = 0;
        int32_t cc = -1;
        float a = 0.0f, b = 0.0f;
        bool onMessageThread = false;
    };

    /** Any thread. Reserves a slot with one atomic add; never allocates. */
    void add (int32_t kind, int32_t cc, float a, float b) noexcept;

    /** Same, with every field given (time and thread), for callers that know them. */
    void add (const Entry& entry) noexcept;

    /** Message thread: the pending entries as text lines ("\n" ends each),
        skipping entries the ring has already overwritten. */
    juce::String takePending();

    /** Message thread: appends the pending lines to the file with CR LF line
        ends. False when the file could not be written (the text is dropped). */
    bool flushTo (const juce::File& file);

    static juce::String kindText (int32_t kind);
    static juce::String lineFor (const Entry& entry);

private:
    std::array<Entry, ringSize> ring {};
    std::atomic<int> written { 0 };
    int flushed = 0;
};
} // namespace veskmidi
