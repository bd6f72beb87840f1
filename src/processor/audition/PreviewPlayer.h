#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include "processor/RealtimeAnnotations.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

/** The audition slot of the sample and wavetable browser. A source (a file
    reader or a wavetable morph) is decoded ahead on the player's read-ahead
    thread into a stereo ring; the audio thread only copies from the ring and
    mixes, so it never decodes, reads a file, locks or allocates. Start and
    stop reach the audio side through atomics. The read-ahead thread starts
    with the first audition and sleeps, without a timed wake-up, whenever it
    has nothing to decode: a start wakes it.

    The ring has one writer at a time (the read-ahead thread, or the message
    thread priming it on start, both under `sourceLock`) and one reader, the
    audio thread. Each start begins a new session: the writer publishes where
    the session's samples begin, and the reader skips anything older. */
class VeskPreviewPlayer : private juce::Thread
{
public:
    static constexpr int ringFrames = 1 << 15;   // about 0.7 s at 48 kHz
    static constexpr int chunkFrames = 1024;     // decoded per step
    static constexpr int primeFrames = 4096;     // decoded by start itself, so sound begins at once

    VeskPreviewPlayer();
    ~VeskPreviewPlayer() override;

    // Message thread (prepare: wherever the host prepares) --------------------
    void prepare (double playbackRate);
    /** Replaces the source (null leaves the slot empty) and stops the audition.
        `sourceRate` is the source's own rate, resampled to the playback rate;
        0 for a source that already renders at the playback rate. */
    void setSource (std::unique_ptr<juce::PositionableAudioSource> source, double sourceRate);
    bool hasSource() const;
    /** Plays the source from its start; nothing without a source. */
    void start();
    /** Ends the audition at once: the next block mixes nothing. */
    void stop();
    /** True from `start` until `stop`, a new source, or the audio side
        playing the source's last sample. */
    bool isPlaying() const noexcept { return playingSession.load (std::memory_order_acquire) != 0; }
    /** Frames decoded ahead and not yet played (for waiting on the read-ahead). */
    int bufferedFrames() const noexcept;
    /** True once the playing audition's source has been decoded to its end. */
    bool decodedToEnd() const noexcept;

    // Audio thread ---------------------------------------------------------
    /** Adds the next samples of a playing audition to the first `numSamples`
        of every channel of `out` at `gain` (ring channel min(k, 1) into k). */
    void mixInto (juce::AudioBuffer<float>& out, int numSamples, float gain) noexcept VESK_NONBLOCKING;

private:
    void run() override;
    /** Decodes what the ring has room for; false once there is nothing left to decode. */
    bool decodeStep();
    /** Decodes up to `maxFrames` of the filling session into the ring; caller holds `sourceLock`. */
    void fillLocked (int maxFrames);
    void detachLocked();

    static constexpr int sessionShift = 48;
    static constexpr std::uint64_t positionMask = (std::uint64_t (1) << sessionShift) - 1;
    static std::uint64_t mark (std::uint32_t session, std::uint64_t position) noexcept
    {
        return (std::uint64_t (session) << sessionShift) | (position & positionMask);
    }
    static std::uint32_t sessionOf (std::uint64_t m) noexcept { return (std::uint32_t) (m >> sessionShift); }
    static std::uint64_t positionOf (std::uint64_t m) noexcept { return m & positionMask; }

    // Writer side, under sourceLock.
    mutable std::mutex sourceLock;
    std::unique_ptr<juce::PositionableAudioSource> source;
    std::unique_ptr<juce::ResamplingAudioSource> resampler;
    juce::AudioBuffer<float> chunk { 2, chunkFrames };
    double playRate = 44100.0, sourceRate = 0.0;
    std::uint32_t lastSession = 0;    // the last session number handed out
    std::uint32_t fillSession = 0;    // the session being decoded, 0 when idle
    bool fillEnded = false;

    // Shared.
    // Plain sample arrays, not an AudioBuffer: a buffer's copy would write its
    // "cleared" flag, which the reader reads, on every step.
    std::vector<float> ring[2] { std::vector<float> ((size_t) ringFrames, 0.0f),
                                 std::vector<float> ((size_t) ringFrames, 0.0f) };
    std::atomic<std::uint64_t> writePos { 0 };       // frames ever written
    std::atomic<std::uint64_t> readPos { 0 };        // frames ever consumed or skipped
    std::atomic<std::uint64_t> sessionStart { 0 };   // mark: the session and where its samples begin
    std::atomic<std::uint64_t> sessionEnd { 0 };     // mark: the session and where its source ran out
    std::atomic<std::uint32_t> playingSession { 0 }; // the session heard, 0 when stopped

    // Reader side, audio thread only.
    std::uint32_t readSession = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskPreviewPlayer)
};
