/*
 * Keeps recent note events in a ring and turns them into a phrase on request. The writer makes a
 * sequence counter odd before changing the ring and even afterwards; the reader copies the ring
 * and accepts the copy only if the counter was even and did not move. From that copy it pairs
 * starts with ends, keeps the notes inside the window and converts sample times to ticks counted
 * from the earliest kept note.
 */
#include "processor/audition/PreviewRecorder.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace VeskAudition
{
void PreviewRecorder::recordNote (int note, int velocity, int64_t timeSamples, bool isStart) noexcept
{
    recorderSequence.fetch_add (1, std::memory_order_acq_rel);
    recorderRing[(size_t) recorderWrite] = { note, velocity, timeSamples, (uint8_t) (isStart ? 1 : 0) };
    recorderWrite = (recorderWrite + 1) % ringSize;
    recorderCount = std::min (recorderCount + 1, ringSize);
    recorderSequence.fetch_add (1, std::memory_order_release);
}

void PreviewRecorder::reset() noexcept
{
    // Must not overlap recordNote: two writers would make the counter even in the middle of a
    // change. Old records stay in the ring, hidden by the zero count.
    recorderSequence.fetch_add (1, std::memory_order_acq_rel);
    recorderWrite = 0;
    recorderCount = 0;
    recorderSequence.fetch_add (1, std::memory_order_release);
}

AuditionPhrase PreviewRecorder::getLastPlayedPhrase (int maxTicks, int64_t now, double sampleRate, double tempoBpm,
                                                     int64_t windowSamples) const
{
    std::array<NoteRecord, ringSize> copy;
    int count = 0;
    bool ok = false;
    for (int attempt = 0; attempt < 8 && ! ok; ++attempt)
    {
        const int seq = recorderSequence.load (std::memory_order_acquire);
        if ((seq & 1) != 0)
            continue;
        count = std::clamp (recorderCount, 0, ringSize);
        const int write = recorderWrite;
        // Copies oldest first. 1024 is a multiple of the ring size that keeps the index positive:
        // with write 3 and count 256, k = 0 gives 771 % 256 = 3, the oldest slot.
        for (int k = 0; k < count; ++k)
            copy[(size_t) k] = recorderRing[(size_t) ((write + 1024 - count + k) % ringSize)];
        // Keeps the copying above from being ordered after the second look at the counter.
        std::atomic_thread_fence (std::memory_order_acquire);
        ok = recorderSequence.load (std::memory_order_relaxed) == seq;
    }
    AuditionPhrase phrase;
    if (! ok)
        return phrase;

    struct Played
    {
        int note, velocity;
        int64_t start, end;
    };
    std::vector<Played> played;
    std::array<std::deque<std::pair<int64_t, int>>, 128> open;
    for (int k = 0; k < count; ++k)
    {
        const auto& r = copy[(size_t) k];
        if (r.note < 0 || r.note > 127)
            continue;
        auto& q = open[(size_t) r.note];
        if (r.isStart != 0)
            q.emplace_back (r.timeSamples, r.velocity);
        else if (! q.empty())
        {
            // An end closes the oldest open start of its note. An end whose start is no longer in
            // the ring is dropped.
            played.push_back ({ r.note, q.front().second, q.front().first, r.timeSamples });
            q.pop_front();
        }
    }
    // Notes still held count as ending now, so they pass the window test.
    for (int n = 0; n < 128; ++n)
        for (auto& [start, velocity] : open[(size_t) n])
            played.push_back ({ n, velocity, start, now });

    std::vector<Played> selected;
    const int64_t window = std::max<int64_t> (windowSamples, 0); // no window: only notes ending now
    for (auto& p : played)
        if (p.end >= now - window && p.end <= now && p.end >= p.start)
            selected.push_back (p);
    if (selected.empty())
        return phrase;

    std::stable_sort (selected.begin(), selected.end(), [] (auto& a, auto& b) { return a.start < b.start; });
    // At 120 BPM and 48 kHz, 24000 samples become exactly ticksPerQuarter ticks.
    const double ticksPerSample = (tempoBpm > 0.0 ? ticksPerQuarter * tempoBpm : 57600.0) / (60.0 * (sampleRate > 0.0 ? sampleRate : 1.0));
    const int64_t t0 = selected.front().start;
    for (auto& p : selected)
    {
        int start = (int) std::nearbyint ((double) (p.start - t0) * ticksPerSample); // ties to even
        if (start > maxTicks)
            continue;
        start = std::max (start, 0);
        // Clips the end to the limit; the length below is still at least one tick.
        const int end = (int) std::min<double> (std::nearbyint ((double) (p.end - t0) * ticksPerSample), maxTicks);
        phrase.events.push_back ({ p.note, start, std::max (1, end - start), std::clamp (p.velocity, 1, 127) });
    }
    return phrase;
}
} // namespace VeskAudition
