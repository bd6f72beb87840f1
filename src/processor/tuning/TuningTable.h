#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cmath>

namespace vesktuning
{
/** Note-to-frequency table for MIDI notes 0..127, with a mapped flag per note
    (an unmapped note starts no voice but keeps a sane 12-TET frequency). */
struct Table
{
    std::array<double, 128> hz {};
    std::array<bool, 128> mapped {};
    bool standard = true;     // the plain 12-TET table
    bool hasUnmapped = false;

    static double twelveTetHz (int note) noexcept { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

    /** 12-tone equal temperament with note 69 = 440 Hz, every note mapped. */
    void setTwelveTet() noexcept
    {
        for (int n = 0; n < 128; ++n)
        {
            hz[(size_t) n] = twelveTetHz (n);
            mapped[(size_t) n] = true;
        }
        standard = true;
        hasUnmapped = false;
    }

    /** Exact comparison; a NaN counts as different. */
    bool sameAs (const Table& other) const noexcept
    {
        if (standard != other.standard || hasUnmapped != other.hasUnmapped || mapped != other.mapped)
            return false;
        for (size_t n = 0; n < 128; ++n)
            if (! (hz[n] == other.hz[n]))
                return false;
        return true;
    }
};

/** Builds a table from .scl and .kbm texts. Both blank gives plain 12-TET.
    On failure returns false with the user's message and leaves out alone. */
bool buildFromText (const juce::String& sclText, const juce::String& kbmText, Table& out, juce::String& error);

/** Hands tables from the message thread to any reader without locks: a table
    is written into the next of eight slots and the current pointer switched
    last, so a slot is overwritten only by the eighth publication after it. */
class TablePublisher
{
public:
    static constexpr int numSlots = 8;

    TablePublisher() noexcept
    {
        tuningSlots[0].setTwelveTet();
        tuningTable.store (&tuningSlots[0], std::memory_order_release);
    }

    /** Message thread. Publishes the candidate unless it equals the table in
        force; returns true when it published. */
    bool publishIfChanged (const Table& candidate) noexcept
    {
        if (candidate.sameAs (current()))
            return false;
        const int i = (tuningSlotIndex + 1) % numSlots;
        tuningSlots[(size_t) i] = candidate;
        tuningSlotIndex = i;
        tuningStandard.store (candidate.standard, std::memory_order_relaxed);
        tuningTable.store (&tuningSlots[(size_t) i], std::memory_order_release);
        return true;
    }

    /** Any thread: the table in force. Load once, then read through it. */
    const Table& current() const noexcept { return *tuningTable.load (std::memory_order_acquire); }

    int slotIndex() const noexcept { return tuningSlotIndex; }
    bool isStandard() const noexcept { return tuningStandard.load (std::memory_order_relaxed); }

private:
    std::array<Table, numSlots> tuningSlots;
    int tuningSlotIndex = 0;
    std::atomic<const Table*> tuningTable { nullptr };
    std::atomic<bool> tuningStandard { true };
};
} // namespace vesktuning
