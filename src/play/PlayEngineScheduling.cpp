/*
 * Turns notes into timed MIDI messages and sees that notes which went out get their note-offs.
 * Note-ons and note-offs wait in two fixed tables, with due times counted on the running sample
 * position samplePos; what falls inside the block is written out, with a copy for the MIDI output
 * where asked. A serviced note-on books its own note-off, so a short note can start and end within
 * one block. finishBlock moves samplePos on, so it must run after the block's steps have set their
 * due times.
 */
#include "play/PlayEngine.h"

#include <algorithm>

namespace VeskPlay
{
namespace
{
// Channels count from 1 here but from 0 in the status byte: base 0x90 with channel 3 gives 0x92.
// Without the clamp, channel 17 would turn a note-on into 0xa0, another message type.
juce::uint8 statusByte (int base, int channel) noexcept
{
    return static_cast<juce::uint8> (base + std::clamp (channel, 1, 16) - 1);
}

void addNoteMessage (juce::MidiBuffer& buffer, int offset, juce::uint8 status, int note, int velocity) noexcept
{
    const juce::uint8 bytes[3] { status, static_cast<juce::uint8> (note & 0x7f),
                                 static_cast<juce::uint8> (std::min (velocity, 127)) };
    buffer.addEvent (bytes, 3, offset);
}

// Returns the first free entry or, when the table is full, the one due soonest, so nothing is
// allocated. With wasActive true the entry still holds a live event, which the caller must deal
// with before overwriting it.
template <typename Entry>
Entry& freeOrEarliest (std::array<Entry, PlayEngine::numPending>& table, bool& wasActive) noexcept
{
    auto* earliest = &table[0];
    for (auto& entry : table)
    {
        if (! entry.active)
        {
            wasActive = false;
            return entry;
        }
        if (entry.dueSample < earliest->dueSample)
            earliest = &entry;
    }
    wasActive = true;
    return *earliest;
}
} // namespace

void PlayEngine::emitNoteOn (juce::MidiBuffer& buffer, int offset, int note, int channel, int velocity,
                             bool midiOutCopy) noexcept
{
    const auto status = statusByte (0x90, channel);
    addNoteMessage (buffer, offset, status, note, velocity);
    if (midiOutCopy)
        addNoteMessage (midiOutBuf, offset, status, note, velocity);
}

void PlayEngine::emitNoteOff (juce::MidiBuffer& buffer, int offset, int note, int channel, bool midiOutCopy) noexcept
{
    addNoteMessage (buffer, offset, statusByte (0x80, channel), note, 0);
    if (midiOutCopy)
        emitMidiOutOff (offset, note, channel);
    // Note-offs are logged here, but note-ons are logged by serviceOnePendingOn and processStep,
    // which hold the lane values the entry carries.
    noteOffLog.add ({ offset, note, channel });
}

void PlayEngine::emitMidiOutOff (int offset, int note, int channel) noexcept
{
    // A note-off goes where its note-on went, even when that route has
    // closed since: external gear must not be left with a hanging note.
    addNoteMessage (midiOutRouted ? midiOutBuf : owedMidiOut, offset, statusByte (0x80, channel), note, 0);
}

void PlayEngine::oweMidiOutOffsOfPendingNotes() noexcept
{
    for (auto& off : pendingOffs)
    {
        if (! off.active || ! off.toMidiOut)
            continue;
        if (numOwedOffs < (int) owedOffs.size())
            owedOffs[(size_t) numOwedOffs++] = { off.note, off.channel, true };
        // The entry stays active for the synth; clearing the flag keeps it from sending a second
        // off to the MIDI output when it falls due.
        off.toMidiOut = false;
    }
}

// Reads the flags in the thru table, so it must run before that table is emptied, as renderInto
// does on a panic.
void PlayEngine::oweMidiOutOffsOfThruNotes() noexcept
{
    for (int i = 0; i < numThruNotes; ++i)
    {
        auto& thru = thruNotes[(size_t) i];
        if (! thru.toMidiOut)
            continue;
        if (numOwedOffs < (int) owedOffs.size())
            owedOffs[(size_t) numOwedOffs++] = { thru.note, thru.channel, true };
        thru.toMidiOut = false;
    }
}

void PlayEngine::schedulePendingOff (juce::MidiBuffer& buffer, int note, int channel, std::int64_t dueSample,
                                     int numSamples, bool midiOutCopy) noexcept
{
    bool stolen = false;
    auto& entry = freeOrEarliest (pendingOffs, stolen);
    // One note leaves and one enters, so numActiveOffs stays as it is.
    if (stolen)
        emitNoteOff (buffer, 0, entry.note, entry.channel, entry.toMidiOut); // the earliest note ends now
    else
        ++numActiveOffs;

    entry = { note, channel, dueSample, true, midiOutCopy };
    // Serviced at once because finishBlock goes through the offs before the ons: an off booked by
    // a late note-on would otherwise wait for the next block. With samplePos 1000 and a block of
    // 256, an off due at 1100 is written at offset 100 now.
    serviceOne (buffer, entry, numSamples, midiOutCopy);
}

// The copy to the MIDI output follows the entry's own flag, not the current setting, so the off
// takes the route its note-on took. The limit is exclusive: in a block of 256, an off due at 255
// goes out and one due at 256 waits. An overdue off goes out at offset 0.
void PlayEngine::serviceOne (juce::MidiBuffer& buffer, PendingOff& off, int numSamples, bool) noexcept
{
    const auto due = off.dueSample - samplePos;
    if (! off.active || due >= numSamples)
        return;
    emitNoteOff (buffer, static_cast<int> (std::max<std::int64_t> (due, 0)), off.note, off.channel, off.toMidiOut);
    off.active = false;
    --numActiveOffs;
}

void PlayEngine::serviceOnePendingOn (juce::MidiBuffer& buffer, PendingOn& on, int numSamples,
                                      bool midiOutCopy) noexcept
{
    const auto due = on.dueSample - samplePos;
    if (! on.active || due >= numSamples)
        return;
    const auto offset = static_cast<int> (std::clamp<std::int64_t> (due, 0, std::max (numSamples - 1, 0)));
    emitNoteOn (buffer, offset, on.note, on.channel, on.velocity, midiOutCopy);
    noteOnLog.add ({ offset, on.note, on.channel, on.lanes });
    on.active = false;
    // The gate counts from the offset really used, so a note-on serviced late still keeps its full
    // length.
    schedulePendingOff (buffer, on.note, on.channel, samplePos + offset + on.gateSamples, numSamples, midiOutCopy);
}

PlayEngine::PendingOn& PlayEngine::addPendingOn (const PendingOn& on) noexcept
{
    bool replaced = false; // a replaced note-on never sounds
    auto& entry = freeOrEarliest (pendingOns, replaced);
    entry = on;
    return entry;
}

// Waiting note-ons are dropped without a note-off, since an off is booked only once its note-on
// has gone out.
void PlayEngine::flushAllOffs (juce::MidiBuffer& buffer, int offset) noexcept
{
    for (auto& off : pendingOffs)
    {
        if (! off.active)
            continue;
        emitNoteOff (buffer, offset, off.note, off.channel, off.toMidiOut);
        off.active = false;
    }
    numActiveOffs = 0;
    for (auto& on : pendingOns)
        on.active = false;
}

// The added 1 makes the limit inclusive: for offset 64, an off due exactly at 64 still goes out.
void PlayEngine::serviceOffsDueBy (int offset) noexcept
{
    const bool midiOutCopy = midiOutRouted && params.midiout;
    for (auto& off : pendingOffs)
        serviceOne (synthOut, off, offset + 1, midiOutCopy);
}

void PlayEngine::finishBlock (int numSamples) noexcept
{
    // Offs first: a note ending where the next one starts (gate 1, ratchets)
    // must reach the voices and MIDI out before that note-on, or the new
    // note of the same key would be released at once.
    const bool midiOutCopy = midiOutRouted && params.midiout;
    for (auto& off : pendingOffs)
        serviceOne (synthOut, off, numSamples, midiOutCopy);
    for (auto& on : pendingOns)
        serviceOnePendingOn (synthOut, on, numSamples, midiOutCopy);
    samplePos += numSamples;
}
} // namespace VeskPlay
