/*
 * Decides when a slot starts and swaps it in. Once per block runSlotLaunches looks at the selected
 * slot and the trigger keys and passes requests to maybeLaunchSlot, which turns them into a sample
 * time; performDueLaunch acts in the block that reaches it. Only one launch can be pending, so a
 * newer request replaces an older one. The hand-over to the other thread runs on counters: a
 * launch raises launchSeq, and the snapshot is dropped once launchAck has reached that number.
 */
#include "play/PlayEngine.h"

#include "play/Playheads.h"

#include <algorithm>
#include <cmath>

// Slot launches on the audio thread and the publication of the pattern the
// player actually plays. The audio thread copies a slot's published snapshot
// at a quantised moment and plays that copy until the message thread has
// carried the slot into the live state and acknowledged the launch.

namespace VeskPlay
{
namespace
{
/** The launch grid in quarter notes; 0 for none. */
double launchQuantum (int launchquant, double barQuarters) noexcept
{
    switch (launchquant)
    {
        case 1: return 0.25;
        case 2: return 0.5;
        case 3: return 1.0;
        case 4: return 2.0;
        // The bar choices follow the time signature: in 6/8 a bar is 3 quarter notes, so these two
        // give 3 and 6.
        case 5: return barQuarters;
        case 6: return 2.0 * barQuarters;
        default: return 0.0;
    }
}

bool inTriggerOctave (int note, int lo, int hi) noexcept { return note >= lo && note <= hi; }
} // namespace

bool PlayEngine::launchable (const SlotBank* bank, int slot) const noexcept
{
    // Only used slots launch from the audio thread: an empty slot would
    // replace the live pattern with defaults.
    return bank != nullptr && slot >= 0 && slot < SlotBank::numSlots && bank->publishedBlock (slot) != nullptr
           && bank->isPublishedUsed (slot);
}

// Turns a request made offset samples into the block into launchAt, the sample where it falls due.
// x is the beat position of the request, and the wait runs to the next multiple of q. At 120 bpm,
// 48000 Hz and q 1, a request at x 2.25 waits 0.75 beats, or 18000 samples; one exactly on a line
// waits 0.
void PlayEngine::maybeLaunchSlot (int slot, int offset, bool immediate, bool grace) noexcept
{
    const auto& c = launchClock;
    const double q = launchQuantum (c.launchquant, c.barQuarters);
    pendingSlot = slot;
    launchPending = true;
    if (immediate || q <= 0.0)
    {
        launchAt = samplePos + offset;
        return;
    }

    const double bpm = std::max (tempo, 1.0);
    const double x = tempo / 60.0 * offset / c.sampleRate
                     + ((c.playing && ! stepLength.ownClock) ? c.ppq : ownBeatPos);
    const double wait = (std::ceil (x / q) * q - x) * 60.0 / bpm * c.sampleRate;
    // A request just after a grid line counts as on time. With blocks of 512 at 48000 Hz the
    // window is 1024 + 240 = 1264 samples; the limit of a quarter of the grid keeps it from
    // covering most of a fine grid at large block sizes.
    if (grace)
    {
        const double window = 2.0 * c.numSamples + 0.005 * c.sampleRate;
        const double gridSamples = q * 60.0 / bpm * c.sampleRate;
        const double sinceLine = gridSamples - wait;
        if (sinceLine > 0.0 && sinceLine <= std::min (gridSamples / 4.0, window))
        {
            launchAt = samplePos + offset;
            return;
        }
    }
    launchAt = samplePos + offset + std::llround (wait);
}

// The offs of thru notes are only noted here; the next renderInto sends them through
// flushOwedOffs. With active false, the next block that plays rebuilds the playing copies as if
// just switched on.
void PlayEngine::resetPlayback() noexcept
{
    hardResetBookkeeping();
    oweMidiOutOffsOfThruNotes();
    active = false;
    usingSnapshot = false;
}

void PlayEngine::runSlotLaunches (juce::MidiBuffer& midi, const Params& caller, SlotBank* bank) noexcept
{
    // After two quick launches snapshotSeq is 2, so an acknowledgement of 1 does not end the newer
    // snapshot.
    if (usingSnapshot && launchAck.load (std::memory_order_acquire) >= snapshotSeq)
        usingSnapshot = false;

    // Octave 2 covers notes 24 to 35, and octave 10 stops at 127, covering 120 to 127. A negative
    // octave turns the trigger keys off.
    const int octave = caller.triggeroctave;
    const int lo = std::min (12 * octave, 127);
    const int hi = std::min (12 * octave, 116) + 11;

    bool playableNoteOn = false;
    for (const auto meta : midi)
        if (meta.numBytes >= 3 && (meta.data[0] & 0xf0) == 0x90 && meta.data[2] > 0
            && (octave < 0 || ! inTriggerOctave (meta.data[1], lo, hi)))
            playableNoteOn = true;

    // Slot engagement: the selected slot plays once notes or the transport run.
    if (selectedSlot < 0 || (! launchClock.playing && ! playableNoteOn && effectiveHeld().count == 0))
    {
        slotEngaged = false;
        lastRequestedSlot = -1;
    }
    else if (slotEngaged)
    {
        // lastRequestedSlot changes only when a launch is really requested, so a slot that cannot
        // launch yet is tried again in each block.
        if (selectedSlot != lastRequestedSlot && launchable (bank, selectedSlot))
        {
            maybeLaunchSlot (selectedSlot, 0, switchImmediate, true);
            lastRequestedSlot = selectedSlot;
        }
    }
    else
    {
        slotEngaged = true;
        if (launchable (bank, selectedSlot))
        {
            lastRequestedSlot = selectedSlot;
            // When playing begins, the slot starts without waiting for the grid, and not at all if
            // it was the last one launched.
            if (selectedSlot != launchedSlot.load (std::memory_order_relaxed))
                maybeLaunchSlot (selectedSlot, 0, true, false);
        }
    }

    // The trigger octave: its twelve keys launch slots and never sound.
    if (octave >= 0)
    {
        triggerScratch.clear();
        for (const auto meta : midi)
        {
            const auto* d = meta.data;
            // Note-offs are removed along with note-ons, and also when the slot cannot launch, so
            // the player never sees half a note from these keys.
            if (meta.numBytes >= 3 && (d[0] & 0xf0) >= 0x80 && (d[0] & 0xf0) <= 0x90 && inTriggerOctave (d[1], lo, hi))
            {
                const bool noteOn = (d[0] & 0xf0) == 0x90 && d[2] > 0;
                const int slot = d[1] % 12;
                if (noteOn && launchable (bank, slot))
                    maybeLaunchSlot (slot, std::clamp (meta.samplePosition, 0, launchClock.numSamples - 1), false, false);
                continue;
            }
            triggerScratch.addEvent (d, meta.numBytes, meta.samplePosition);
        }
        midi.swapWith (triggerScratch);
    }

    // renderInto chooses its pattern after this call, so the whole block plays the new slot even
    // when launchAt lies in the middle of it.
    if (launchPending && samplePos + launchClock.numSamples > launchAt)
        performDueLaunch (bank);
}

void PlayEngine::performDueLaunch (SlotBank* bank) noexcept
{
    launchPending = false;
    const int slot = std::clamp (pendingSlot, 0, SlotBank::numSlots - 1);
    // Tested again because the slot may have changed since the request. The pending flag is
    // already cleared, so a failed launch is not retried.
    if (! launchable (bank, slot))
        return;

    if (! bank->copyPublished (slot, launched))
        return;
    usingSnapshot = true;

    restart (launched.params, launched.lanes);
    // A fixed random state makes each launch start from the same sequence of draws.
    stepRng.state = Rng::defaultState;
    rebuildPlayingCopies (launched.pattern, launched.lanes);

    ++launchCounter;
    snapshotSeq = launchCounter;
    // The slot is stored before the release store of launchSeq, so a thread that reads the new
    // number with acquire also sees the slot belonging to it. Swapping the two stores would break
    // that.
    launchedSlot.store (slot, std::memory_order_relaxed);
    launchSeq.store (launchCounter, std::memory_order_release);
    playingSlot = slot;
}

void PlayEngine::publishPlayingCopies() noexcept
{
    published.publish ({ workPattern, workLanes });
}

// Both outputs are overwritten even when the result is false, so a caller must test the result
// before using them.
bool PlayEngine::readPublishedLive (Pattern& pattern, Lanes& lanes) const noexcept
{
    PlayingPattern copy;
    const bool whole = published.read (copy);
    pattern = copy.pattern;
    lanes = copy.lanes;
    return whole;
}
} // namespace VeskPlay
