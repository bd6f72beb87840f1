/*
 * Turns one block of side-chain input into mid and side signals, then hands the mid to two pitch
 * trackers and to the ring a worker reads. After prepare, run decides per block who is fed;
 * splitMidSide has to come first, because the level and the feeds read its scratch. The flags kept
 * between blocks tell whether a consumer was already in use, so one that returns after a pause
 * starts with a reset tracker or a silenced ring. Holds and pitch age count samples, so they do
 * not depend on the block size.
 */
#include "processor/block/SideChainFeed.h"

#include <cmath>

namespace veskblock
{
namespace
{
double rmsOf (const float* samples, int count) noexcept
{
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += (double) samples[i] * (double) samples[i];
    return std::sqrt (sum / (double) std::max (1, count));
}

int halfSecond (double rate) noexcept { return (int) (rate * 0.5); }
} // namespace

void pushByHops (veskpitch::Tracker& tracker, const float* samples, int count) noexcept
{
    if (! tracker.hasBuffers())
        return;

    while (count > 0)
    {
        // Stops at the hop boundary: with a hop of 256, the counter at 200 and 100 samples to
        // push, the pieces are 56 and 44, with hopStep between them. The minimum of 1 keeps the
        // loop moving if the counter is already at the hop size.
        const int piece = std::min (count, std::max (1, tracker.hopSize - tracker.hopCounter));
        tracker.push (samples, piece);
        samples += piece;
        count -= piece;
        if (tracker.hopCounter >= tracker.hopSize)
        {
            tracker.hopCounter = 0;
            tracker.hopStep();
        }
    }
}

void SideChainFeed::prepare (double sampleRate, int blockSize)
{
    // Room for the prepared block, so steady blocks never allocate.
    const int size = std::max (1, blockSize);
    if (sidechainMid.getNumSamples() < size)
        sidechainMid.setSize (1, size, false, true, true);
    if (sidechainSide.getNumSamples() < size)
        sidechainSide.setSize (1, size, false, true, true);

    // The age limit is 30 ms in samples, 1440 at 48 kHz; without a positive rate it takes the 44.1
    // kHz value.
    pitchMaxAge = sampleRate > 0.0 ? std::max (1, (int) std::lround (0.03 * sampleRate)) : 1323;
    sidechainSamples = 0;
    rezTrackerRan = rezSidechainActive = false;
    rezSignalHold = 0;
    listenTrackerRan = false;
    listenRingFed = false;
}

void SideChainFeed::run (const Block& block, veskpitch::Tracker& rezTracker, veskpitch::Tracker& listenTracker,
                         VeskListen::Worker& worker) noexcept
{
    sidechainSamples = 0;
    rezSidechainActive = false;
    const int n = block.numSamples;

    // An empty block carries no side chain but is no pause either: the
    // trackers, holds and ring stay as they are.
    if (block.needed && block.channels != nullptr && block.numChannels >= 1 && n < 1)
        return;

    if (! block.needed || block.channels == nullptr || block.numChannels < 1)
    {
        noSideChain (block);
        // Follows the mode, not the input, so a side chain that drops out and returns while the
        // mode stays on does not reset the tracker.
        rezTrackerRan = block.rezSidechainMode;
        return;
    }

    splitMidSide (block);
    const double rms = rmsOf (sidechainMid.getReadPointer (0), n);

    if (block.rezSidechainMode)
        feedRezTracker (block, rezTracker, rms);

    // An RMS of 0.001 (-60 dB) or more reloads the hold; quieter blocks run it down. At 48 kHz it
    // starts at 24000, so blocks of 512 empty it after 47.
    if (block.listenOn)
        listenSignalHold = rms >= 0.001 ? halfSecond (block.sampleRate) : std::max (0, listenSignalHold - n);
    else
        listenSignalHold = 0;

    if (block.listenOn || block.playSidechainSource)
    {
        feedListenTracker (block, listenTracker);
        if (block.listenOn)
            feedListenRing (worker);
        // With only PLAY using the side chain this stays false, so switching listen on later
        // silences the ring first.
        listenRingFed = block.listenOn;
        listenTrackerRan = true;
    }
    else
    {
        noSideChain (block);
    }

    rezTrackerRan = block.rezSidechainMode;
}

void SideChainFeed::splitMidSide (const Block& block) noexcept
{
    const int n = block.numSamples;
    // Grow only; the prepared size covers steady blocks.
    if (sidechainMid.getNumSamples() < n)
        sidechainMid.setSize (1, n, false, false, true);
    if (sidechainSide.getNumSamples() < n)
        sidechainSide.setSize (1, n, false, false, true);

    auto* mid = sidechainMid.getWritePointer (0);
    auto* side = sidechainSide.getWritePointer (0);
    const int channels = block.numChannels;
    const float scale = 1.0f / (float) std::max (1, channels);

    for (int i = 0; i < n; ++i)
    {
        float sum = 0.0f;
        for (int ch = 0; ch < channels; ++ch)
            sum += block.channels[ch][i];
        // Mid averages all channels, while side uses the first two: 0.8 and 0.2 give a mid of 0.5
        // and a side of 0.3.
        mid[i] = sum * scale;
        side[i] = channels >= 2 ? 0.5f * (block.channels[0][i] - block.channels[1][i]) : 0.0f;
    }
    sidechainSamples = n;
}

void SideChainFeed::feedRezTracker (const Block& block, veskpitch::Tracker& tracker, double rms) noexcept
{
    if (! rezTrackerRan)
        tracker.reset();
    rezSidechainActive = true;

    const int range = juce::jlimit (0, 3, (int) std::lround (block.rezRangeRaw));
    if (range != tracker.getRange())
        tracker.setRange (range);
    // The raw value counts from zero, so 0 to 3 become 1 to 4 voices.
    const int voices = juce::jlimit (1, 4, (int) std::lround (block.rezVoicesRaw) + 1);
    if (voices != tracker.getVoices())
        tracker.setVoices (voices);

    pushByHops (tracker, sidechainMid.getReadPointer (0), block.numSamples);

    rezSignalHold = rms >= 0.0001 ? halfSecond (block.sampleRate) : std::max (0, rezSignalHold - block.numSamples);
}

void SideChainFeed::feedListenTracker (const Block& block, veskpitch::Tracker& tracker) noexcept
{
    if (! listenTrackerRan)
        tracker.reset();

    const int range = juce::jlimit (0, 3, block.listenRange);
    if (range != tracker.getRange())
        tracker.setRange (range);

    // Chunks of at most one hop, so the stability test sees every hop. A
    // tracker that was never prepared still gets the test, chunked by 32.
    const int chunkMax = tracker.hopSize > 0 ? tracker.hopSize : 32;
    const float* mid = sidechainMid.getReadPointer (0);
    for (int done = 0; done < block.numSamples;)
    {
        const int chunk = std::min (chunkMax, block.numSamples - done);
        pushByHops (tracker, mid + done, chunk);
        done += chunk;

        const auto& e = tracker.estimate;
        // Stable means a confident raw pitch within a semitone of the estimate; a raw octave jump
        // is 1200 cents off and fails. The tests for positive pitches come before the division and
        // logarithm that need them.
        const bool stable = e.hasRaw && e.rawConfidence >= 0.7f && e.hz > 0.0f && e.rawHz > 0.0f
                         && std::abs (1200.0f * std::log2 (e.rawHz / e.hz)) <= 100.0f;
        if (stable)
        {
            pitchStableAge = 0;
            pitchStableConfidence = e.rawConfidence;
        }
        else
        {
            // The age grows by the chunk and saturates, so a long unstable stretch cannot overflow
            // it.
            pitchStableAge = (int) std::min ((long long) pitchStableAge + chunk, (long long) maxStableAge);
        }
    }

    const auto& e = tracker.estimate;
    sidechainPitchHz = e.hz;
    sidechainLevel = std::pow (10.0f, e.levelDb / 20.0f);
    // One unstable hop does not drop the pitch: it stays valid until the last stable chunk is
    // older than pitchMaxAge, provided the level is at least -60 dB.
    sidechainPitchValid = e.hz > 0.0f && pitchStableAge <= pitchMaxAge && e.levelDb >= -60.0f;
}

void SideChainFeed::feedListenRing (VeskListen::Worker& worker) noexcept
{
    constexpr int size = VeskListen::Worker::listenRingSize;
    auto& ring = worker.listenRing;
    auto write = worker.listenRingWrite.load (std::memory_order_relaxed);

    // After a pause the worker must see a whole ring of silence, not stale input.
    if (! listenRingFed)
    {
        constexpr int run = 512;
        for (int r = 0; r < size / run; ++r)
        {
            for (int i = 0; i < run; ++i)
                ring[(size_t) ((write + (std::uint32_t) i) % size)].store (0.0f, std::memory_order_relaxed);
            write += run;
        }
        // Marks where real input begins, just after the silence written above.
        worker.listenInputStart.store (write, std::memory_order_relaxed);
    }

    const float* mid = sidechainMid.getReadPointer (0);
    for (int i = 0; i < sidechainSamples; ++i)
        ring[(size_t) ((write + (std::uint32_t) i) % size)].store (mid[i], std::memory_order_relaxed);
    // The index runs on unwrapped and each store takes the modulo. It stays continuous when the
    // 32-bit count overflows only if the ring size is a power of two.
    write += (std::uint32_t) sidechainSamples;

    // Release order publishes the relaxed sample stores and the start mark: a reader that acquires
    // this index also sees them. It must therefore stay after them.
    worker.listenRingWrite.store (write, std::memory_order_release);
    worker.listenDataReady.store (true, std::memory_order_release);
    worker.wake();
}

void SideChainFeed::noSideChain (const Block& block) noexcept
{
    listenRingFed = false;
    if (block.listenOn || block.playSidechainSource)
    {
        // At the maximum age the pitch cannot count as valid again until a returning side chain
        // delivers a stable estimate.
        pitchStableAge = maxStableAge;
        sidechainPitchValid = false;
    }
    listenTrackerRan = false;
    if (! block.rezSidechainMode)
        rezSignalHold = 0;
}
} // namespace veskblock
