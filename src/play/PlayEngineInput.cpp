/*
 * Sorts a block's raw MIDI bytes into the player's key state and the synth's input. Three records
 * are kept side by side: which keys are physically down, which notes are held or latched for the
 * player, and which notes went through directly and so need their own note-offs. The side note
 * shares the held list with the keyboard, so either source checks the other before removing an
 * entry. When the player takes over, notes still in the through table are ended at the start of
 * the block.
 */
#include "play/PlayEngine.h"

#include <algorithm>

// The block's incoming MIDI as the pattern player takes it: keys become held
// notes, the sustain pedal latches them, panics are noted, and whatever the
// synth must still hear is copied to its output at the event's own time.

namespace VeskPlay
{
namespace
{
bool isNoteOffBytes (const juce::uint8* d, int size) noexcept
{
    if (size < 3)
        return false;
    const int kind = d[0] & 0xf0;
    // MIDI lets a note-on with velocity 0 stand for a release, so it must not reach the note-on
    // path.
    return kind == 0x80 || (kind == 0x90 && d[2] == 0);
}

bool isNoteOnBytes (const juce::uint8* d, int size) noexcept
{
    return size >= 3 && (d[0] & 0xf0) == 0x90 && d[2] > 0;
}

bool isControllerBytes (const juce::uint8* d, int size, int number) noexcept
{
    return size >= 3 && (d[0] & 0xf0) == 0xb0 && d[1] == number;
}

template <int capacity>
int indexOf (const NoteList<capacity>& list, int note) noexcept
{
    for (int i = 0; i < list.count; ++i)
        if (list.notes[(size_t) i].note == note)
            return i;
    return -1;
}

template <int capacity>
void removeAt (NoteList<capacity>& list, int index) noexcept
{
    // The index must be valid, which callers ensure by testing the result of indexOf() first.
    // Closing the gap by shifting keeps the remaining notes in their order.
    for (int i = index; i + 1 < list.count; ++i)
        list.notes[(size_t) i] = list.notes[(size_t) (i + 1)];
    list.notes[(size_t) (list.count - 1)] = {};
    --list.count;
}

/** Refreshes the note's entry, or appends it while there is room. */
template <int capacity>
void putEntry (NoteList<capacity>& list, const HeldNote& entry) noexcept
{
    if (const int i = indexOf (list, entry.note); i >= 0)
        list.notes[(size_t) i] = entry;
    else
        list.push (entry);
}

int findThru (const std::array<PlayEngine::ThruNote, 32>& list, int count, int note, int channel) noexcept
{
    // Through notes are told apart by channel as well, unlike the held lists, which keep one entry
    // per note number.
    for (int i = 0; i < count; ++i)
        if (list[(size_t) i].note == note && list[(size_t) i].channel == channel)
            return i;
    return -1;
}

/** Takes entry `at` out of the list; returns whether its note reached the MIDI output. */
bool removeThru (std::array<PlayEngine::ThruNote, 32>& list, int& count, int at) noexcept
{
    const bool toMidiOut = list[(size_t) at].toMidiOut;
    for (int i = at; i + 1 < count; ++i)
        list[(size_t) i] = list[(size_t) (i + 1)];
    list[(size_t) --count] = {};
    return toMidiOut;
}
} // namespace

void PlayEngine::removeHeld (int note) noexcept
{
    if (const int i = indexOf (heldNotes, note); i >= 0)
        removeAt (heldNotes, i);
}

// `wasEmpty` has to be read before this call, since the entry is added to heldNotes first. Example
// while latching: with C and E latched and all keys up, striking G leaves only G latched; with C
// still down, G joins them. Releases touch heldNotes only, which is what keeps latched notes
// going.
void PlayEngine::holdEntry (const HeldNote& entry, bool latching, bool wasEmpty) noexcept
{
    putEntry (heldNotes, entry);
    if (! latching)
        return;
    // A chord struck after all keys were up replaces the latched one.
    if (wasEmpty)
        latchedNotes.clear();
    putEntry (latchedNotes, entry);
}

void PlayEngine::followSideNote (const Params& p) noexcept
{
    const int wanted = p.on ? sideNoteRequest : -1;
    if (wanted == sideNote)
        return;
    // The old side note stays held if the same key is also down on the keyboard; its own note-off
    // will remove it.
    if (sideNote >= 0 && sideNote < 128 && ! keyDown[(size_t) sideNote])
        removeHeld (sideNote);
    // Stored before the range check, so a request outside 0 to 127 adds no note and is not handled
    // again in the next block.
    sideNote = wanted;
    if (wanted < 0 || wanted > 127)
        return;
    const bool latching = params.latch || sustainDown;
    holdEntry ({ wanted, 1, std::clamp (sideVelocity, 1, 127), ++pressCounter }, latching, heldNotes.count == 0);
    newNoteInBlock = true;
}

void PlayEngine::readIncomingEvents (juce::MidiBuffer& midi, const Params& p, int numSamples, bool& panicSeen,
                                     int& panicTime) noexcept
{
    const bool latching = params.latch || sustainDown; // the previous block's settings
    const bool copyToOut = midiOutRouted;

    for (const auto meta : midi)
    {
        const auto* d = meta.data;
        const int size = meta.numBytes;
        // Keeps late or negative event times inside the block. numSamples must be at least 1, or
        // the clamp bounds would be reversed.
        const int time = std::clamp (meta.samplePosition, 0, numSamples - 1);
        if (size < 1)
            continue;
        const int channel = (d[0] & 0x0f) + 1;

        if (isNoteOnBytes (d, size))
        {
            const int note = d[1] & 0x7f;
            keyDown[(size_t) note] = true;
            holdEntry ({ note, channel, d[2], ++pressCounter }, latching, heldNotes.count == 0);
            newNoteInBlock = true;
            // Notes are recorded here while the player is off too, although they are copied below
            // only with `thru` set. That record lets releaseThruNotesTakenOver() end them later.
            if (! p.on || p.thru)
            {
                const int at = findThru (thruNotes, numThruNotes, note, channel);
                auto* thru = at >= 0 ? &thruNotes[(size_t) at]
                                     : (numThruNotes < (int) thruNotes.size() ? &thruNotes[(size_t) numThruNotes++] : nullptr);
                if (thru != nullptr)
                {
                    // Once a note-on has reached the MIDI output, the entry remembers it even if
                    // the key is struck again with that route closed, so the output still gets its
                    // note-off.
                    const bool wasOut = at >= 0 && thru->toMidiOut;
                    *thru = { note, channel, wasOut || (p.thru && copyToOut && p.midiout) };
                }
            }
            if (p.thru)
            {
                synthOut.addEvent (d, size, time);
                if (copyToOut && p.midiout)
                    midiOutBuf.addEvent (d, size, time);
            }
        }
        else if (isNoteOffBytes (d, size))
        {
            const int note = d[1] & 0x7f;
            keyDown[(size_t) note] = false;
            // The side chain is still holding this note, so a key release must not take it away;
            // followSideNote() removes it when the side note changes.
            if (note != sideNote)
                removeHeld (note);
            // A tracked note gets its off even if `thru` was switched off while it sounded;
            // without this it would hang.
            if (const int at = findThru (thruNotes, numThruNotes, note, channel); at >= 0)
            {
                const bool toMidiOut = removeThru (thruNotes, numThruNotes, at);
                synthOut.addEvent (d, size, time);
                if (toMidiOut)
                    emitMidiOutOff (time, note, channel);
            }
            else if (p.thru)
            {
                synthOut.addEvent (d, size, time);
            }
        }
        else if (isControllerBytes (d, size, 64))
        {
            const bool down = d[2] > 63;
            // The held notes are copied only on the way down. Controllers can repeat their value
            // while the pedal stays down, and copying again would lose notes already released
            // under it.
            if (down && ! sustainDown)
                latchedNotes = heldNotes;
            sustainDown = down;
        }
        else
        {
            if (isControllerBytes (d, size, 123) || isControllerBytes (d, size, 120))
            {
                // The first panic of the block sets the time; later ones change nothing but are
                // still passed on to the synth.
                if (! panicSeen)
                    panicTime = time;
                panicSeen = true;
            }
            synthOut.addEvent (d, size, time);
        }
    }
}

void PlayEngine::releaseThruNotesTakenOver (const std::array<ThruNote, 32>& before, int countBefore) noexcept
{
    // The notes that played through while the player was off stop; the
    // player takes their keys over.
    for (int i = 0; i < countBefore; ++i)
    {
        const auto& old = before[(size_t) i];
        // Looked up afresh because `before` is an earlier list: a note released since is no longer
        // in the table and needs no second off. Removing entries also shifts the live table, which
        // the loop therefore does not walk.
        const int at = findThru (thruNotes, numThruNotes, old.note, old.channel);
        if (at < 0)
            continue;
        const bool toMidiOut = removeThru (thruNotes, numThruNotes, at);
        // Note-off status bytes run from 0x80 for channel 1 to 0x8f for channel 16.
        const juce::uint8 off[3] { (juce::uint8) (0x80 + std::clamp (old.channel, 1, 16) - 1),
                                   (juce::uint8) (old.note & 0x7f), 0 };
        synthOut.addEvent (off, 3, 0);
        if (toMidiOut)
            emitMidiOutOff (0, old.note, old.channel);
    }
}
} // namespace VeskPlay
