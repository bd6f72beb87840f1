// Ensembles whose copies keep to no even step (detuned unevenly, some each
// with a vibrato of its own), imported and played back at their key: the
// render sounds their harmonics as their hold does, not as the analysed
// moment's line-ups and cancellations left them.
#include "support/ImportAndPlay.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST (ImportUnevenStack, KeepsItsSecondHarmonicAndItsTopAsTheHoldSoundsThem)
{
    struct Case
    {
        const char* name;
        int midiNote;
        std::vector<double> detuneCents;
        double vibratoCents;
    };
    const Case cases[] = {
        { "three copies with vibrato", 57, { -9.0, 1.5, 8.0 }, 6.0 },
        { "five copies with vibrato", 64, { -12.0, -4.0, 0.5, 5.0, 11.0 }, 5.0 },
        { "six still copies", 69, { -11.0, -6.0, -1.5, 2.5, 6.0, 10.0 }, 0.0 },
    };
    const vesktest::TempFolder folder;
    for (const auto& c : cases)
    {
        const auto s = vesktest::importAndPlay (vesktest::sources::ensembleNote (c.name, c.midiNote, c.detuneCents,
                                                                                 c.vibratoCents),
                                                folder.folder());
        ASSERT_TRUE (s.imported) << c.name << ": " << s.message;
        EXPECT_NEAR (s.renderSecondHarmonicDb, s.sourceSecondHarmonicDb, 3.0) << c.name << ": h2 over h1, dB";
        EXPECT_NEAR (s.renderHighDb, s.sourceHighDb, vesktest::highBandTargetDb) << c.name << ": power above 10 kHz, dB";
    }
}

TEST (ImportUnevenStack, AStackHeldShorterThanItsBeatSoundsUntilItIsLetGo)
{
    // Four copies a few cents apart, unevenly, beat more slowly than the
    // note is held: their level swells and dips once over the hold, and
    // read frame by frame that dip is a decay to silence, so the render
    // dies away under a source that sounds until its note-off.
    const vesktest::TempFolder folder;
    for (const int midiNote : { 58, 60 })
    {
        const auto name = "four uneven copies at " + juce::String (midiNote);
        const auto s = vesktest::importAndPlay (vesktest::sources::ensembleNote (name, midiNote, { -13.0, -2.0, 4.0, 15.0 }, 5.0),
                                                folder.folder());
        ASSERT_TRUE (s.imported) << name << ": " << s.message;
        EXPECT_NEAR (s.renderMovement.sustainDb, s.sourceMovement.sustainDb, 10.0)
            << name << ": level at the note-off against the peak, dB";
        EXPECT_NEAR (s.renderLevelDb, s.sourceLevelDb, 3.0) << name << ": level over the hold, dB";
    }
}
