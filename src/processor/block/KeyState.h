#pragma once

#include "processor/block/MidiBytes.h"

#include <array>
#include <cstdint>

namespace veskblock
{
/** Which keys are held, whether the sustain pedal keeps released keys
    alive, and whether a first key after silence arrived in this block.
    The modulation pass reads the three results for its key-triggered slots. */
class KeyState
{
public:
    /** Forgets everything, including that a first key was ever seen. */
    void prepare() noexcept;

    /** Panic: keys and the sustained release only. */
    void panic() noexcept;

    /** Walks the block's (filtered) MIDI. Returns the sample position of
        this block's first key after silence, or -1 when none arrived. */
    int scan (const juce::MidiBuffer& midi, bool hostPlaying) noexcept;

    bool anyKeyHeld() const noexcept { return (held[0] | held[1]) != 0; }
    bool isHeld (int note) const noexcept { return (held[(size_t) (note >> 6)] >> (note & 63)) & 1u; }

    bool sustainDown = false, sustainedRelease = false;
    bool firstKeySeen = false;
    bool keysGate = false, firstKeyRestart = false, firstKeySeenCopy = false;
    bool hostWasPlaying = false;

private:
    void clearKeys() noexcept;

    std::array<std::uint64_t, 2> held {};
};

/** Removes the notes the tuning silences, with their later note-offs, even
    when the tuning changes while such a note is down. */
class NoteFilter
{
public:
    /** Room for this many events in the scratch buffer, so filtering never allocates. */
    void reserve (int bytes) { scratch.ensureSize ((size_t) bytes); }

    bool hasSuppressed() const noexcept { return suppressedCount > 0; }
    int numSuppressed() const noexcept { return suppressedCount; }

    /** silenced (note, channelIndex 0..15) tells whether a note-on is silenced.
        Rebuilds midi only when some event is affected. */
    template <typename Silenced>
    void run (juce::MidiBuffer& midi, Silenced&& silenced)
    {
        bool affected = false;
        for (const auto meta : midi)
        {
            const MidiBytes m (meta);
            if ((m.isNoteOn() && (suppressed[(size_t) m.data1()] || silenced (m.data1(), m.channelIndex())))
                || (m.isNoteOff() && suppressed[(size_t) m.data1()]))
            {
                affected = true;
                break;
            }
        }
        if (! affected)
            return;

        scratch.clear();
        for (const auto meta : midi)
        {
            const MidiBytes m (meta);
            auto& entry = suppressed[(size_t) m.data1()];
            if (m.isNoteOn())
            {
                if (silenced (m.data1(), m.channelIndex()))
                {
                    if (! entry)
                    {
                        entry = true;
                        ++suppressedCount;
                    }
                    continue;
                }
                if (entry)
                {
                    entry = false;
                    --suppressedCount;
                }
            }
            else if (m.isNoteOff() && entry)
            {
                entry = false;
                --suppressedCount;
                continue;
            }
            scratch.addEvent (meta.data, meta.numBytes, meta.samplePosition);
        }
        midi.swapWith (scratch);
    }

private:
    std::array<bool, 128> suppressed {};
    int suppressedCount = 0;
    juce::MidiBuffer scratch;
};
} // namespace veskblock
