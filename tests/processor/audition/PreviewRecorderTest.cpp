/*
 * Feeds note starts and ends with absolute sample positions into the recorder and checks the
 * phrase it builds from them. A query takes the longest phrase in ticks, the current position, the
 * sample rate, the tempo and a window in samples. The window decides by a note's end which notes
 * count, and then the ticks are measured from the start of the first note kept. At 48 kHz and 120
 * BPM, 48000 samples make 960 ticks.
 */
#include "processor/audition/PreviewRecorder.h"

#include <gtest/gtest.h>

using namespace VeskAudition;

namespace
{
constexpr double rate = 48000.0;
constexpr int64_t second = 48000;
constexpr int64_t window = 12 * second;
} // namespace

TEST (PreviewRecorder, LastPlayedNotesBecomeAPhraseInTicks)
{
    auto rec = std::make_unique<PreviewRecorder>();
    // Starts far from 0 to show that the phrase begins at tick 0 wherever the first note was
    // played.
    const int64_t t0 = 100 * second;
    rec->recordNote (60, 100, t0, true);
    rec->recordNote (64, 0, t0 + 1000, false); // end without start: ignored
    rec->recordNote (60, 0, t0 + second / 2, false);
    rec->recordNote (60, 200, t0 + second / 2, true); // velocity clamped
    rec->recordNote (60, 0, t0 + second, false);
    rec->recordNote (67, 80, t0 + second, true); // still held: closed at now

    // Now is two seconds after t0, so the held note 67, begun one second in, gets 960 ticks.
    const auto p = rec->getLastPlayedPhrase (3840, t0 + 2 * second, rate, 120.0, window);
    ASSERT_EQ (p.events.size(), 3u); // at 120 BPM one second is 960 ticks
    EXPECT_EQ (p.events[0].note, 60);
    EXPECT_EQ (p.events[0].startTick, 0);
    EXPECT_EQ (p.events[0].lengthTicks, 480);
    EXPECT_EQ (p.events[1].startTick, 480);
    EXPECT_EQ (p.events[1].velocity, 127);
    EXPECT_EQ (p.events[2].note, 67);
    EXPECT_EQ (p.events[2].startTick, 960);
    EXPECT_EQ (p.events[2].lengthTicks, 960);
}

TEST (PreviewRecorder, OldNotesAreOutsideTheWindowAndLongPhrasesAreCut)
{
    auto rec = std::make_unique<PreviewRecorder>();
    rec->recordNote (60, 100, 0, true);
    rec->recordNote (60, 0, second, false);
    // The note ended at second 1, while the window at second 21 reaches back only to second 9.
    EXPECT_TRUE (rec->getLastPlayedPhrase (3840, 21 * second, rate, 120.0, window).events.empty());

    // Without this the first note, which ended at second 1, would lie within the window of the
    // query at second 7 and add an event.
    rec->reset();
    for (int k = 0; k < 6; ++k) // one note per second for six seconds: ticks 0, 960, ... 4800
    {
        rec->recordNote (50 + k, 90, k * second, true);
        // Each note lasts 1.5 seconds and overlaps the next, so its end is recorded before the
        // next start although it comes later in time. Ends are matched to starts by note number.
        rec->recordNote (50 + k, 0, k * second + 3 * second / 2, false);
    }
    const auto p = rec->getLastPlayedPhrase (3840, 7 * second, rate, 120.0, window);
    ASSERT_EQ (p.events.size(), 5u); // the note at tick 4800 is dropped
    EXPECT_EQ (p.events[4].startTick, 3840);
    // Starting right at the limit leaves a length of 0, which is raised to 1.
    EXPECT_EQ (p.events[4].lengthTicks, 1); // its end is clipped to tick 3840
    EXPECT_EQ (p.events[3].startTick, 2880);
    // Its 1440 ticks would end at 4320; cut at 3840, 960 remain.
    EXPECT_EQ (p.events[3].lengthTicks, 960);
}

TEST (PreviewRecorder, RingKeepsTheLast256Records)
{
    auto rec = std::make_unique<PreviewRecorder>();
    for (int k = 0; k < 300; ++k)
    {
        rec->recordNote (k % 100, 100, k * 10, true);
        rec->recordNote (k % 100, 0, k * 10 + 5, false);
    }
    // 600 records went in and the last 256 form 128 whole pairs, k = 172 to 299. The limit of
    // 100000 ticks and the window are both wide enough to cut nothing here.
    const auto p = rec->getLastPlayedPhrase (100000, 3000, rate, 120.0, window);
    EXPECT_EQ (p.events.size(), 128u);
}

TEST (PreviewRecorder, NotesThatEndedInTheLastTwelveSecondsAtTheHostTempo)
{
    const int64_t now = 100 * second;
    // Start and length are checked only where an event is expected; the case without one carries
    // zeros. The fifth case lasts 19 seconds, or 18240 ticks, before the cut to 3840.
    const struct
    {
        int64_t start, end; // sample positions relative to now
        double tempo;
        int events, startTick, lengthTicks;
    } cases[] = {
        { -2 * second, -2 * second + 24000, 120.0, 1, 0, 480 }, // a quarter note at 120 BPM
        { -2 * second, -2 * second + 24000, 0.0, 1, 0, 480 },   // no host tempo: 120 BPM
        { -2 * second, -2 * second + 24000, 60.0, 1, 0, 240 },
        { -14 * second, -13 * second, 120.0, 0, 0, 0 },         // ended 13 s ago
        { -20 * second, -1 * second, 120.0, 1, 0, 3840 },       // began long ago, ended 1 s ago: cut at 8 beats
        { -12 * second, -12 * second + 10, 120.0, 1, 0, 1 },    // ended at the window's edge: kept
    };
    for (const auto& c : cases)
    {
        // A new recorder for each case, so no note carries over from the case before.
        PreviewRecorder rec;
        rec.recordNote (60, 90, now + c.start, true);
        rec.recordNote (60, 0, now + c.end, false);
        const auto p = rec.getLastPlayedPhrase (3840, now, rate, c.tempo, window);
        ASSERT_EQ ((int) p.events.size(), c.events) << c.start << " " << c.end;
        if (c.events == 1)
        {
            EXPECT_EQ (p.events[0].startTick, c.startTick);
            EXPECT_EQ (p.events[0].lengthTicks, c.lengthTicks) << c.start << " " << c.end;
            EXPECT_EQ (p.events[0].velocity, 90);
        }
    }
}

TEST (PreviewRecorder, WithoutAWindowOnlyNotesEndingNowCount)
{
    PreviewRecorder rec;
    rec.recordNote (60, 90, 1000, true);
    rec.recordNote (60, 0, 2000, false);
    rec.recordNote (62, 90, 1500, true); // still held: ends now
    // A negative window gives the same result as 0: note 60 ended 1000 samples ago and is left
    // out.
    for (const int64_t w : { int64_t (0), int64_t (-5) })
    {
        const auto p = rec.getLastPlayedPhrase (3840, 3000, rate, 120.0, w);
        ASSERT_EQ (p.events.size(), 1u) << w;
        EXPECT_EQ (p.events[0].note, 62);
    }
}
