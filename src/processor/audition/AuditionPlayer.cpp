/*
 * Plays a phrase as MIDI notes inside the audio block, looping it until it is stopped, a performer
 * plays a note, or a minute has passed. The message thread prepares a box and raises a request
 * flag; the next block takes the box, retires the previous one and renders the events whose times
 * fall in its window. Position is counted in samples within a pass, and a table of sounding
 * velocities records which notes still need a note-off. Retired boxes wait until a later start, an
 * explicit collection or the destructor frees them.
 */
#include "processor/audition/AuditionPlayer.h"

#include <algorithm>
#include <cmath>

namespace VeskAudition
{
// Frees the waiting box, the current one and the retired ones. No block may be processing by then,
// since current is read and deleted without synchronisation.
AuditionPlayer::~AuditionPlayer()
{
    delete pendingSlot.exchange (nullptr);
    delete current;
    current = nullptr;
    collectRetired();
}

void AuditionPlayer::start (AuditionPhrase phrase, double tempoBpm)
{
    collectRetired();

    auto* box = new PhraseBox();
    box->phrase = std::move (phrase);
    box->tempoBpm = tempoBpm > 0.0 ? tempoBpm : 120.0;
    auto& events = box->phrase.events;
    // In start order, an earlier note's end is handled before a later note's start on the same
    // sample, so a repeated pitch gets its note-off before its new note-on.
    std::stable_sort (events.begin(), events.end(), [] (auto& a, auto& b) { return a.startTick < b.startTick; });
    // Ends are summed in 64 bits and capped at 2^30, so the quarter of rest added after the last
    // note still fits an int. A last end at tick 1640 gives a pass of 2120 ticks.
    int latestEnd = 0;
    for (auto& e : events)
        latestEnd = std::max (latestEnd, (int) std::min<int64_t> ((int64_t) e.startTick + e.lengthTicks, 1 << 30));
    box->lengthTicks = latestEnd + ticksPerQuarter;

    // A box still in the slot was never seen by the audio thread: ours to free.
    delete pendingSlot.exchange (box, std::memory_order_acq_rel);
    // Raised only after the box is in the slot, so a block that sees the request finds the box
    // there.
    startRequest.store (true, std::memory_order_release);
}

void AuditionPlayer::retire (PhraseBox* box) noexcept
{
    if (box == nullptr)
        return;
    box->next = retiredHead.load (std::memory_order_relaxed);
    // A failed exchange writes the current head into box->next, so the empty loop body retries
    // with a fresh link. The release order makes that link visible to the collecting thread.
    while (! retiredHead.compare_exchange_weak (box->next, box, std::memory_order_release, std::memory_order_relaxed))
    {
    }
}

void AuditionPlayer::collectRetired() noexcept
{
    // Takes the whole list in one exchange, so boxes retired meanwhile start a new list and are
    // left for the next call.
    auto* box = retiredHead.exchange (nullptr, std::memory_order_acquire);
    while (box != nullptr)
    {
        auto* next = box->next;
        delete box;
        box = next;
    }
}

// Ends only the notes marked as sounding. The box stays in current until the next start replaces
// it.
void AuditionPlayer::stopSounding (juce::MidiBuffer& midi, int position) noexcept
{
    for (int note = 0; note < 128; ++note)
        if (soundingVelocity[(size_t) note] != 0)
        {
            midi.addEvent (juce::MidiMessage::noteOff (1, note, (juce::uint8) 0), position);
            soundingVelocity[(size_t) note] = 0;
        }
    auditionPlaying = false;
    resendNotes = false;
    auditionActive.store (false, std::memory_order_relaxed);
}

// Renders the events in the half-open window from..to, so one that falls on a block boundary is
// sent once, by the later block. The offset is where the window begins within the block.
void AuditionPlayer::render (juce::MidiBuffer& midi, double from, double to, double offset, double spt, int n) noexcept
{
    auto place = [&] (double t) { return std::clamp ((int) (t - from + offset), 0, n - 1); };
    for (const auto& e : current->phrase.events)
    {
        const double s = e.startTick * spt;
        const double end = ((double) e.startTick + e.lengthTicks) * spt;
        const int note = e.note & 0x7F;
        if (from <= s && s < to)
        {
            // Never 0, because a note-on with velocity 0 means note-off in MIDI and 0 in
            // soundingVelocity means silent.
            const auto velocity = (juce::uint8) std::clamp (e.velocity, 1, 127);
            midi.addEvent (juce::MidiMessage::noteOn (1, note, velocity), place (s));
            if (e.note >= 0 && e.note <= 127)
                soundingVelocity[(size_t) e.note] = velocity;
        }
        if (from <= end && end < to)
        {
            midi.addEvent (juce::MidiMessage::noteOff (1, note, (juce::uint8) 0), place (end));
            if (e.note >= 0 && e.note <= 127)
                soundingVelocity[(size_t) e.note] = 0;
        }
    }
}

void AuditionPlayer::process (juce::MidiBuffer& midi, int n, double sampleRate, double hostTempoBpm) noexcept
{
    // Written as a negated comparison so that a NaN rate is refused too.
    if (n < 1 || ! (sampleRate > 0.0))
        return;

    // Must run before any phrase note is added below, or the phrase would take its own note-ons
    // for a performer's.
    if (auditionPlaying)
        for (const auto meta : midi)
            if (meta.getMessage().isNoteOn())
            {
                stopSounding (midi, 0); // a played note takes over from the phrase
                break;
            }

    // The exchange comes first in the condition, so a stop request is used up even when nothing is
    // playing.
    if (stopRequest.exchange (false, std::memory_order_acq_rel) && auditionPlaying)
        stopSounding (midi, 0);

    if (startRequest.exchange (false, std::memory_order_acq_rel))
    {
        if (auto* box = pendingSlot.exchange (nullptr, std::memory_order_acq_rel))
        {
            if (auditionPlaying)
                stopSounding (midi, 0);
            retire (current);
            current = box;
            auditionPosition = 0.0;
            auditionPlayed = 0.0;
            resendNotes = false;
            soundingVelocity.fill (0);
            auditionPlaying = true;
            auditionActive.store (true, std::memory_order_relaxed);
        }
    }
    if (! auditionPlaying || current == nullptr || current->phrase.events.empty())
        return;

    if (resendNotes)
    {
        resendNotes = false;
        for (int note = 0; note < 128; ++note)
            if (const auto v = soundingVelocity[(size_t) note]; v != 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) std::min<int> (v, 127)), 0);
    }

    const double tempo = hostTempoBpm > 0.0 ? hostTempoBpm : (current->tempoBpm > 0.0 ? current->tempoBpm : 120.0);
    // At 48000 Hz and 120 BPM this is 50 samples per tick, or 24000 per quarter.
    const double spt = sampleRate * 60.0 / (tempo * ticksPerQuarter);
    lastSamplesPerTick = spt;
    // At least one sample, so the subtraction loop below always makes progress.
    const double passLength = std::max (1.0, current->lengthTicks * spt);
    double end = auditionPosition + n;

    if (passLength >= end)
        render (midi, auditionPosition, end, 0.0, spt, n);
    else
    {
        // The block crosses the end of the pass. With a pass of 1000 samples, position 900 and 256
        // samples, the first call covers 900..1000 and the second 0..156 at offset 100, so an
        // event at 20 lands on sample 120.
        render (midi, auditionPosition, passLength, 0.0, spt, n);
        if (current->phrase.loop != 0)
            render (midi, 0.0, end - passLength, passLength - auditionPosition, spt, n);
    }

    if (passLength <= end)
    {
        while (end >= passLength)
            end -= passLength;
        auditionPosition = end;
        if (current->phrase.loop == 0)
        {
            stopSounding (midi, n - 1);
            return;
        }
    }
    else
    {
        auditionPosition = end;
    }

    auditionPlayed += n;
    if (auditionPlayed >= sampleRate * 60.0)
        stopSounding (midi, n - 1); // one minute at most
}

void AuditionPlayer::prepare (double oldSampleRate, double newSampleRate) noexcept
{
    if (auditionPlaying && oldSampleRate > 0.0 && newSampleRate > 0.0)
    {
        // Both counters are in samples, so they scale with the rate: 44100 at 44.1 kHz becomes
        // 48000 at 48 kHz, still one second.
        const double ratio = newSampleRate / oldSampleRate;
        auditionPosition *= ratio;
        auditionPlayed *= ratio;
        resendNotes = true; // the voices were rebuilt
        return;
    }
    auditionPlaying = false;
    resendNotes = false;
    auditionActive.store (false, std::memory_order_relaxed);
    // Drops the requests but not a box still in the slot; the next start or the destructor frees
    // it.
    startRequest.store (false);
    stopRequest.store (false);
}

void AuditionPlayer::reset() noexcept
{
    startRequest.store (false);
    stopRequest.store (false);
    auditionPlaying = false;
    resendNotes = false;
    auditionActive.store (false, std::memory_order_relaxed);
    soundingVelocity.fill (0);
}
} // namespace VeskAudition
