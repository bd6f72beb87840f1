#pragma once

#include "processor/audition/AuditionPhrase.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace VeskAudition
{
/** Remembers the last 256 note starts and ends played into the instrument
    (audio thread) and hands back the last played phrase (message thread). */
class PreviewRecorder
{
public:
    static constexpr int ringSize = 256;

    struct NoteRecord
    {
        int32_t note = -1;
        int32_t velocity = 0; // 0 for an end
        int64_t timeSamples = 0;
        uint8_t isStart = 0;
    };

    /** Audio thread: one note start or end at this recorder-clock time. */
    void recordNote (int note, int velocity, int64_t timeSamples, bool isStart) noexcept;

    /** Audio thread: the block's samples have been processed. */
    void advanceClock (int numSamples) noexcept { recorderClock.fetch_add (numSamples, std::memory_order_release); }
    int64_t clockNow() const noexcept { return recorderClock.load (std::memory_order_acquire); }

    /** Message thread: the notes that ended within the window, as a phrase of
        at most maxTicks. Empty when nothing fits or the ring kept changing. */
    AuditionPhrase getLastPlayedPhrase (int maxTicks, int64_t nowSamples, double sampleRate, double tempoBpm,
                                        int64_t windowSamples) const;

    void reset() noexcept;

private:
    std::array<NoteRecord, ringSize> recorderRing {};
    int recorderWrite = 0;
    int recorderCount = 0;
    std::atomic<int> recorderSequence { 0 }; // odd while a record is written
    std::atomic<int64_t> recorderClock { 0 };
};
} // namespace VeskAudition
