// Held notes that fall in two rates, fast from the strike (the upper modes
// or a body dying away) and then slowly on, still ringing away where they
// are let go, as a plucked or struck string held down does, imported and
// played back at their key, E1 to E5: the patch falls as fast at first,
// rings on as slowly, is let go as far down and moves as far over the
// hold. One stage of the amp follows either the fast fall or the ring, and
// played alone it leaves the level moving half as far again as the note's.
// Notes that die straight in dB keep their one fall.
#include "support/ImportAndPlay.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

TEST (ImportTwoRateFall, FallsFastAndThenRingsOnAsTheSourceDoes)
{
    using vesktest::sources::TwoRateSpec;
    const TwoRateSpec cases[] = {
        // family, key, drop onto the ring (dB), fast fall (s), ring (dB/s), hold after the strike (s), held (s), slope
        { "E1, 10 dB onto a 20 dB/s ring, held after the strike", 28, 10.0, 0.05, 20.0, 0.05, 1.0, 1.0 },
        { "E1, 6 dB onto an 8 dB/s ring", 28, 6.0, 0.12, 8.0, 0.0, 1.0, 1.0 },
        { "E2, 6 dB onto an 8 dB/s ring, held after the strike", 40, 6.0, 0.05, 8.0, 0.05, 1.0, 1.0 },
        { "E2, 6 dB onto an 8 dB/s ring, slow flash", 40, 6.0, 0.12, 8.0, 0.0, 1.0, 1.0 },
        { "E2, 10 dB onto a 20 dB/s ring, held after the strike", 40, 10.0, 0.05, 20.0, 0.05, 1.0, 1.0 },
        { "E3, 6 dB onto an 8 dB/s ring", 52, 6.0, 0.05, 8.0, 0.0, 1.0, 1.0 },
        { "E3, 10 dB onto an 8 dB/s ring, slow flash", 52, 10.0, 0.12, 8.0, 0.0, 1.0, 1.0 },
        { "E3, 10 dB onto a 20 dB/s ring, slow flash", 52, 10.0, 0.12, 20.0, 0.0, 1.0, 1.0 },
        { "E3, 10 dB onto a 20 dB/s ring, held after the strike", 52, 10.0, 0.05, 20.0, 0.05, 1.0, 1.0 },
        { "E4, 6 dB onto an 8 dB/s ring, held after the strike", 64, 6.0, 0.05, 8.0, 0.05, 1.0, 1.0 },
        { "E4, 10 dB onto a 20 dB/s ring, slow flash", 64, 10.0, 0.12, 20.0, 0.0, 1.0, 1.0 },
        { "E5, 6 dB onto an 8 dB/s ring, held after the strike", 76, 6.0, 0.05, 8.0, 0.05, 1.0, 1.0 },
        { "A2 dark, 8 dB onto a 12 dB/s ring, held 1.5 s", 45, 8.0, 0.08, 12.0, 0.0, 1.5, 2.0 },
        { "D4 dark, 8 dB onto a 15 dB/s ring, held after the strike", 62, 8.0, 0.1, 15.0, 0.04, 1.2, 2.0 },
        // One rate: a pluck that dies away straight in dB.
        { "A2, one 12 dB/s fall", 45, 0.0, 0.08, 12.0, 0.0, 1.2, 1.0 },
        { "A4, one 20 dB/s fall", 69, 0.0, 0.08, 20.0, 0.0, 1.2, 1.0 },
    };
    const vesktest::TempFolder folder;
    for (const auto& c : cases)
    {
        const auto s = vesktest::importAndPlay (vesktest::sources::twoRateNote (c), folder.folder());
        ASSERT_TRUE (s.imported) << c.family << ": " << s.message;
        EXPECT_EQ (s.nonFiniteSamples, 0) << c.family;
        EXPECT_TRUE (vesktest::timeOnTarget (s.source.decay, s.render.decay))
            << c.family << ": source decay " << s.source.decay << " s, render " << s.render.decay << " s";
        EXPECT_TRUE (vesktest::timeOnTarget (s.source.release, s.render.release))
            << c.family << ": source release " << s.source.release << " s, render " << s.render.release << " s";
        juce::String why;
        EXPECT_TRUE (vesktest::heldLevelOnTarget (s, why)) << c.family << ": " << why;
    }
}

TEST (ImportTwoRateFall, ANoteLeftRingingDiesAwayWhenHeldLongerThanItsDecayFollows)
{
    // Struck and held 6 to 12 s, past where the file shows any note-off: the
    // ring dies into silence first. One decay follows a ring straight in dB
    // for some 30 dB and settles onto a level of its own, which a key held
    // on played as a drone 30 dB under the peak while the source had gone
    // 50 dB under it and more. The ring goes on dying away past that, the
    // loud part as it was.
    using vesktest::sources::TwoRateSpec;
    const TwoRateSpec cases[] = {
        { "E2, 8 dB onto an 8 dB/s ring, held 6 s", 40, 8.0, 0.1, 8.0, 0.0, 6.0, 1.0 },
        { "A3, 8 dB onto a 4 dB/s ring, held 12 s", 57, 8.0, 0.1, 4.0, 0.0, 12.0, 1.0 },
        { "A3, 8 dB onto a 15 dB/s ring, held 12 s", 57, 8.0, 0.1, 15.0, 0.0, 12.0, 1.0 },
        { "A4, 8 dB onto a 4 dB/s ring, held 12 s", 69, 8.0, 0.1, 4.0, 0.0, 12.0, 1.0 },
        { "A4, 8 dB onto a 15 dB/s ring, held 6 s", 69, 8.0, 0.1, 15.0, 0.0, 6.0, 1.0 },
        { "A5, 8 dB onto an 8 dB/s ring, held 12 s", 81, 8.0, 0.1, 8.0, 0.0, 12.0, 1.0 },
    };
    const vesktest::TempFolder folder;
    for (const auto& c : cases)
    {
        const auto s = vesktest::importAndPlay (vesktest::sources::twoRateNote (c), folder.folder());
        ASSERT_TRUE (s.imported) << c.family << ": " << s.message;
        EXPECT_TRUE (vesktest::timeOnTarget (s.source.decay, s.render.decay))
            << c.family << ": source decay " << s.source.decay << " s, render " << s.render.decay << " s";
        vesktest::expectLevelTrackFollows (s, 7.0, -35.0);
        const auto &source = s.sourceLevelTrackDb, &render = s.renderLevelTrackDb;
        ASSERT_EQ (source.size(), render.size()) << c.family;
        bool diedAway = false;
        for (size_t i = 0; i < source.size(); ++i)
            if (source[i] < -50.0)
            {
                diedAway = true;
                EXPECT_LT (render[i], -35.0) << c.family << ": " << 0.5 * (double) i << " s in, the source "
                                             << source[i] << " dB under its peak";
            }
        EXPECT_TRUE (diedAway) << c.family << ": the source never came 50 dB down";
    }
}

TEST (ImportTwoRateFall, ANoteDyingAwayStraightInDbFollowsItsSourceSixtyDbDown)
{
    // Struck and held 6 to 14 s, dying away straight in dB (or nearly so)
    // for 40 to 90 dB, some let go while still heard and some left ringing
    // into silence. One stage of the amp follows such a fall for some 30 dB:
    // it settled onto a level it held as a drone 10 to 35 dB over the source,
    // or fell to silence seconds early. The decay and then a falling sustain
    // follow it on down to 60 dB under the peak.
    struct Case
    {
        vesktest::sources::TwoRateSpec note;
        bool letGoWhileHeard;
    };
    const Case cases[] = {
        { { "E2, one 8 dB/s fall, left ringing", 40, 0.0, 0.1, 8.0, 0.0, 8.0, 1.0 }, false },
        { { "A3, one 6 dB/s fall, left ringing", 57, 0.0, 0.1, 6.0, 0.0, 12.0, 1.0 }, false },
        { { "A4, one 15 dB/s fall, left ringing", 69, 0.0, 0.1, 15.0, 0.0, 6.0, 1.0 }, false },
        { { "A5, one 10 dB/s fall, left ringing", 81, 0.0, 0.1, 10.0, 0.0, 8.0, 1.0 }, false },
        { { "A3, 2 dB onto a 6 dB/s ring, left ringing", 57, 2.0, 0.1, 6.0, 0.0, 12.0, 1.0 }, false },
        { { "A4 dark, 3 dB onto a 5 dB/s ring, left ringing", 69, 3.0, 0.1, 5.0, 0.0, 12.0, 2.0 }, false },
        { { "A3, one 4 dB/s fall, let go 56 dB down", 57, 0.0, 0.1, 4.0, 0.0, 14.0, 1.0 }, true },
        { { "E4, one 3 dB/s fall, let go 36 dB down", 64, 0.0, 0.1, 3.0, 0.0, 12.0, 1.0 }, true },
        { { "C3 dark, one 5 dB/s fall, let go 45 dB down", 48, 0.0, 0.1, 5.0, 0.0, 9.0, 2.0 }, true },
        { { "C3 dark, 2 dB onto a 5 dB/s ring, held 9 s", 48, 2.0, 0.1, 5.0, 0.0, 9.0, 2.0 }, false },
    };
    const vesktest::TempFolder folder;
    for (const auto& c : cases)
    {
        const auto& note = c.note;
        const auto s = vesktest::importAndPlay (vesktest::sources::twoRateNote (note), folder.folder());
        ASSERT_TRUE (s.imported) << note.family << ": " << s.message;
        EXPECT_EQ (s.nonFiniteSamples, 0) << note.family;
        EXPECT_TRUE (vesktest::timeOnTarget (s.source.decay, s.render.decay))
            << note.family << ": source decay " << s.source.decay << " s, render " << s.render.decay << " s";
        vesktest::expectLevelTrackFollows (s, 6.0, -60.0);
        if (c.letGoWhileHeard)
        {
            juce::String why;
            EXPECT_TRUE (vesktest::heldLevelOnTarget (s, why)) << note.family << ": " << why;
        }
    }
}
