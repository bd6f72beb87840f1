/*
 * Keeps held notes as bits in two 64-bit words and turns each block's MIDI into a gate, a
 * first-key flag and that key's sample position. Events are taken in buffer order, because whether
 * a note-on follows silence depends on the events before it.
 */
#include "processor/block/KeyState.h"

namespace veskblock
{
void KeyState::prepare() noexcept
{
    clearKeys();
    sustainDown = false;
    firstKeySeen = false;
    keysGate = firstKeyRestart = firstKeySeenCopy = false;
}

void KeyState::panic() noexcept { clearKeys(); }

void KeyState::clearKeys() noexcept
{
    held = {};
    sustainedRelease = false;
}

int KeyState::scan (const juce::MidiBuffer& midi, bool hostPlaying) noexcept
{
    // A stopped transport ends every key: hosts often drop the note-offs.
    if (! hostPlaying && hostWasPlaying)
        clearKeys();
    hostWasPlaying = hostPlaying;

    int offset = -1;
    for (const auto meta : midi)
    {
        const MidiBytes m (meta);
        const int k = m.data1();
        // Note 69 lands in word 1 (69 >> 6), bit 5 (69 & 63).
        const std::uint64_t bit = std::uint64_t (1) << (k & 63);
        if (m.isNoteOn())
        {
            // Tested before the bit is set, or the key would find itself held. A later first key
            // in the block overwrites the offset.
            if (! anyKeyHeld() && ! sustainedRelease)
                offset = juce::jmax (0, meta.samplePosition);
            held[(size_t) (k >> 6)] |= bit;
        }
        else if (m.isNoteOff())
        {
            held[(size_t) (k >> 6)] &= ~bit;
            if (! anyKeyHeld())
                sustainedRelease = sustainDown;
        }
        else if (m.isController (64))
        {
            sustainDown = m.data2() >= 64;
            if (! sustainDown)
                sustainedRelease = false;
        }
        else if (m.isController (123) || m.isController (120))
        {
            clearKeys();
        }
    }

    firstKeyRestart = offset >= 0;
    if (firstKeyRestart)
        firstKeySeen = true;
    keysGate = anyKeyHeld() || sustainedRelease;
    firstKeySeenCopy = firstKeySeen;
    return offset;
}
} // namespace veskblock
