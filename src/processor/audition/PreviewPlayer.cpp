/*
 * Decodes a source into a stereo ring on one side and mixes from that ring on the other. A start
 * rewinds the source, publishes a mark holding a session number and the ring position where it
 * begins, primes some frames and then names the session as playing. The read-ahead thread keeps
 * topping up the ring until the source ends and an end mark is published. The mixing side follows
 * those marks to skip stale frames and to clear the playing session after the last one. Source,
 * resampler and fill state are touched only under the lock; the mixing side uses atomics and the
 * ring.
 */
#include "processor/audition/PreviewPlayer.h"

#include <algorithm>

VeskPreviewPlayer::VeskPreviewPlayer() : juce::Thread ("veskPreviewRead") {}

VeskPreviewPlayer::~VeskPreviewPlayer()
{
    // Waits for a running decode step, so the source outlives it.
    signalThreadShouldExit();
    notify();
    stopThread (-1);
}

void VeskPreviewPlayer::prepare (double playbackRate)
{
    const std::lock_guard<std::mutex> lock (sourceLock);
    playRate = playbackRate > 0.0 ? playbackRate : 44100.0;
    if (source != nullptr)
        source->prepareToPlay (chunkFrames, resampler != nullptr ? sourceRate : playRate);
    if (resampler != nullptr)
    {
        // The ratio is source frames per output frame: 44100 into 48000 gives 0.91875.
        resampler->setResamplingRatio (sourceRate / playRate);
        resampler->prepareToPlay (chunkFrames, playRate);
    }
}

// Swaps source and resampler as a pair under one lock, so a decode step never sees one without the
// other. Frames left in the ring are not cleared; the next start mark makes the reader skip them.
void VeskPreviewPlayer::setSource (std::unique_ptr<juce::PositionableAudioSource> fresh, double rate)
{
    std::unique_ptr<juce::PositionableAudioSource> old;
    std::unique_ptr<juce::ResamplingAudioSource> oldResampler;
    {
        const std::lock_guard<std::mutex> lock (sourceLock);
        detachLocked();
        oldResampler = std::move (resampler);
        old = std::move (source);
        source = std::move (fresh);
        sourceRate = rate;
        if (source != nullptr)
        {
            // A rate of 0, or one equal to the playback rate, takes the direct path without a
            // resampler.
            const bool resample = rate > 0.0 && std::abs (rate - playRate) > 1.0e-6;
            source->prepareToPlay (chunkFrames, resample ? rate : playRate);
            if (resample)
            {
                resampler = std::make_unique<juce::ResamplingAudioSource> (source.get(), false, 2);
                resampler->setResamplingRatio (rate / playRate);
                resampler->prepareToPlay (chunkFrames, playRate);
            }
        }
    }
    // Freed outside the lock; the read-ahead thread no longer sees them.
    oldResampler.reset();
    // The resampler does not own the source but points at it, so it is destroyed first.
    old.reset();
}

bool VeskPreviewPlayer::hasSource() const
{
    const std::lock_guard<std::mutex> lock (sourceLock);
    return source != nullptr;
}

void VeskPreviewPlayer::start()
{
    {
        const std::lock_guard<std::mutex> lock (sourceLock);
        if (source == nullptr)
            return;
        source->setNextReadPosition (0);
        if (resampler != nullptr)
            resampler->flushBuffers();
        // Session numbers fill the top 16 bits of a mark and 0 means none, so 65535 is followed by
        // 1.
        lastSession = (lastSession + 1) & 0xffffu;
        if (lastSession == 0)
            lastSession = 1;
        fillSession = lastSession;
        fillEnded = false;
        // Published before any of the session's samples: the reader relies on this order to tell
        // new frames from old ones.
        sessionStart.store (mark (fillSession, writePos.load (std::memory_order_relaxed)), std::memory_order_release);
        // Priming gets only the room that is free. If unread frames of an earlier session fill the
        // ring, nothing is written until the reader skips to the new start.
        fillLocked (primeFrames);
        playingSession.store (fillSession, std::memory_order_release);
    }
    // The reader may have just looked and found nothing to decode: the
    // wake-up stays signalled until its next wait, which then returns at once.
    if (! isThreadRunning())
        startThread();
    notify();
}

void VeskPreviewPlayer::stop()
{
    // Cleared before taking the lock, so the sound ends without waiting for a decode step in
    // progress.
    playingSession.store (0, std::memory_order_release);
    const std::lock_guard<std::mutex> lock (sourceLock);
    fillSession = 0;
}

// Does the work of stop for a caller that already holds `sourceLock`; the mutex is not recursive,
// so calling stop there would deadlock.
void VeskPreviewPlayer::detachLocked()
{
    playingSession.store (0, std::memory_order_release);
    fillSession = 0;
}

int VeskPreviewPlayer::bufferedFrames() const noexcept
{
    const auto w = writePos.load (std::memory_order_acquire);
    const auto start = positionOf (sessionStart.load (std::memory_order_acquire));
    // Until the reader has moved to the new session, readPos may still lie before its start; the
    // maximum keeps older frames out of the count.
    const auto r = std::max (start, readPos.load (std::memory_order_acquire));
    return w > r ? (int) (w - r) : 0;
}

bool VeskPreviewPlayer::decodedToEnd() const noexcept
{
    // The end mark may belong to an earlier session, so it counts only when its number matches the
    // start mark.
    const auto session = sessionOf (sessionStart.load (std::memory_order_acquire));
    return session != 0 && sessionOf (sessionEnd.load (std::memory_order_acquire)) == session;
}

void VeskPreviewPlayer::run()
{
    // While decoding, a look every 5 ms keeps the ring full; with nothing to
    // decode the thread sleeps until a start wakes it.
    constexpr int decodingMs = 5;
    while (! threadShouldExit())
        wait (decodeStep() ? decodingMs : -1);
}

bool VeskPreviewPlayer::decodeStep()
{
    const std::lock_guard<std::mutex> lock (sourceLock);
    if (fillSession == 0 || fillEnded)
        return false;
    fillLocked (ringFrames);
    // False on the step that reaches the end, so the thread goes straight to its untimed wait.
    return ! fillEnded;
}

void VeskPreviewPlayer::fillLocked (int maxFrames)
{
    auto* pull = resampler != nullptr ? static_cast<juce::AudioSource*> (resampler.get()) : source.get();
    if (pull == nullptr || fillSession == 0)
        return;

    auto w = writePos.load (std::memory_order_relaxed);
    while (maxFrames > 0 && ! fillEnded)
    {
        // Both positions count up without wrapping at the ring size, so their difference is the
        // number of unread frames, and a full ring differs from an empty one.
        const auto used = w - readPos.load (std::memory_order_acquire);
        const int room = ringFrames - (int) std::min<std::uint64_t> (used, (std::uint64_t) ringFrames);
        int n = std::min ({ room, maxFrames, chunkFrames });
        // Without resampling, source and ring frames match: stop at the source's end.
        if (resampler == nullptr && ! source->isLooping())
            n = (int) std::min<juce::int64> (n, std::max<juce::int64> (1, source->getTotalLength()
                                                                             - source->getNextReadPosition()));
        if (n <= 0)
            break;

        chunk.clear();
        pull->getNextAudioBlock (juce::AudioSourceChannelInfo (&chunk, 0, n));
        const int at = (int) (w % (std::uint64_t) ringFrames);
        // A block may cross the ring's end: 1024 frames at index 32000 are copied as 768 there and
        // 256 at index 0.
        const int first = std::min (n, ringFrames - at);
        for (int ch = 0; ch < 2; ++ch)
        {
            const float* from = chunk.getReadPointer (ch);
            float* to = ring[ch].data();
            juce::FloatVectorOperations::copy (to + at, from, first);
            if (n > first)
                juce::FloatVectorOperations::copy (to, from + first, n - first);
        }
        w += (std::uint64_t) n;
        // Released only after the samples are copied, so a reader that sees the new position also
        // sees the frames.
        writePos.store (w, std::memory_order_release);
        maxFrames -= n;

        if (! source->isLooping() && source->getNextReadPosition() >= source->getTotalLength())
        {
            fillEnded = true;
            sessionEnd.store (mark (fillSession, w), std::memory_order_release);
        }
    }
}

void VeskPreviewPlayer::mixInto (juce::AudioBuffer<float>& out, int numSamples, float gain) noexcept VESK_NONBLOCKING
{
    // writePos first: a session whose samples are already visible has its
    // start mark visible too, so new samples are never heard as the old session's.
    const auto w = writePos.load (std::memory_order_acquire);
    const auto startMark = sessionStart.load (std::memory_order_acquire);
    auto r = readPos.load (std::memory_order_relaxed);
    if (sessionOf (startMark) != readSession)
    {
        readSession = sessionOf (startMark);
        // Moves forward only, dropping what is left of older sessions and giving that room back to
        // the writer.
        r = std::max (r, positionOf (startMark));
        readPos.store (r, std::memory_order_release);
    }

    auto heard = playingSession.load (std::memory_order_acquire);
    // During a restart the start mark is already new while the playing session is still old;
    // nothing is mixed until the two agree.
    if (heard == 0 || heard != readSession)
        return;

    const int n = std::min (numSamples, out.getNumSamples());
    const int m = w > r ? (int) std::min<std::uint64_t> (w - r, (std::uint64_t) std::max (0, n)) : 0;
    if (m > 0)
    {
        const int at = (int) (r % (std::uint64_t) ringFrames);
        const int first = std::min (m, ringFrames - at);
        for (int ch = 0; ch < out.getNumChannels(); ++ch)
        {
            const float* from = ring[std::min (ch, 1)].data();
            float* to = out.getWritePointer (ch);
            juce::FloatVectorOperations::addWithMultiply (to, from + at, gain, first);
            if (m > first)
                juce::FloatVectorOperations::addWithMultiply (to + first, from, gain, m - first);
        }
        r += (std::uint64_t) m;
        readPos.store (r, std::memory_order_release);
    }

    // Too few frames means either the end or a decoder that fell behind. Only a matching end mark
    // that has been reached stops playback; otherwise the session stays on and the rest of the
    // block gets nothing added.
    if (m < n)
    {
        const auto endMark = sessionEnd.load (std::memory_order_acquire);
        // The exchange succeeds only while the session heard is still the playing one, so a start
        // arriving meanwhile is not cancelled.
        if (sessionOf (endMark) == readSession && r >= positionOf (endMark))
            playingSession.compare_exchange_strong (heard, 0, std::memory_order_acq_rel);
    }
}
