/*
 * Decodes an event through a borrowed pointer, so an instance must not outlive the buffer's data.
 * Bytes beyond the event's size read as 0.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace veskblock
{
/** Classification of one raw MIDI event, read in place from the buffer. */
struct MidiBytes
{
    const juce::uint8* data = nullptr;
    int size = 0;

    explicit MidiBytes (const juce::MidiMessageMetadata& m) noexcept : data (m.data), size (m.numBytes) {}

    int status() const noexcept { return size > 0 ? data[0] : 0; }
    // Status 0x93 gives kind 0x90 and channel index 3.
    int kind() const noexcept { return status() & 0xf0; }
    int channelIndex() const noexcept { return status() & 0x0f; }
    int data1() const noexcept { return size > 1 ? (data[1] & 0x7f) : 0; }
    int data2() const noexcept { return size > 2 ? (data[2] & 0x7f) : 0; }

    bool isChannelMessage() const noexcept { return status() >= 0x80 && status() < 0xf0; }
    // A note-on with velocity 0 counts as a note-off, so the two tests never both hold.
    bool isNoteOn() const noexcept { return kind() == 0x90 && size >= 3 && data2() > 0; }
    bool isNoteOff() const noexcept { return size >= 3 && (kind() == 0x80 || (kind() == 0x90 && data2() == 0)); }
    bool isController (int number) const noexcept { return kind() == 0xb0 && size >= 3 && data1() == number; }
};
} // namespace veskblock
