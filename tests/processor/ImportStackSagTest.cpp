// A lead of one saw over two quieter copies a few cents either side, which
// sags from its strike onto a sustain, imported and played back at keys
// across its range: the patch sags as far and as slowly as its source at
// every key, wherever its copies happen to beat when the hold begins.
#include "support/ImportAndPlay.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

TEST (ImportStackSag, ALeadOfQuietCopiesSagsOntoItsSustainAtEveryKey)
{
    // Higher up, the copies' beat read against the level one beat later let
    // a fall at once onto a sustain of 5 % fit best, only because it scaled
    // every miss down with it: the patch played 15 to 20 dB under its source
    // over the hold. Higher still, a crest of the beat late in the hold was
    // read as a swell to it: the patch rose over 0.15 to 0.25 s and started
    // 20 dB under its strike. Where the copies beat several times between
    // two readings of the level, the level at one instant is the beat's, and
    // only the strike is compared.
    struct Case
    {
        int key;
        double cents;
        bool sagCompared;
    };
    const Case cases[] = { { 68, 0.0, true },  { 71, 9.0, true },  { 74, 0.0, true },  { 77, 9.0, true },
                           { 80, 0.0, true },  { 80, 9.0, true },  { 83, 0.0, true },  { 83, 9.0, true },
                           { 86, 0.0, false }, { 89, 9.0, false }, { 92, 0.0, false }, { 95, 9.0, false } };
    const vesktest::TempFolder folder;
    for (const auto& c : cases)
    {
        const auto name = "bright lead at key " + juce::String (c.key) + (c.cents != 0.0 ? ", 9 cents sharp" : "");
        const auto s = vesktest::importAndPlay (vesktest::sources::familyNoteAt ("bright lead", name, c.key, c.cents),
                                                folder.folder());
        ASSERT_TRUE (s.imported) << name << ": " << s.message;
        EXPECT_EQ (s.nonFiniteSamples, 0) << name;
        EXPECT_LT (s.render.attack, 2.0 * s.source.attack)
            << name << ": source attack " << s.source.attack << " s, render " << s.render.attack << " s";
        const auto &source = s.sourceLevelTrackDb, &render = s.renderLevelTrackDb;
        ASSERT_EQ (source.size(), render.size()) << name;
        ASSERT_GE (source.size(), 3u) << name;
        EXPECT_NEAR (render[0], source[0], 1.5) << name << ": the strike, dB against the peak";
        if (c.sagCompared)
            vesktest::expectLevelTrackFollows (s, 1.5, -1.0e9, 1);
    }
}

// The quickly sagging lead below its own key: its copies, 6 cents either
// side, drift apart over longer than the note is held, so the level cannot
// be compared with itself a beat on; read frame by frame, the cancellation
// late in the hold passed for a sag onto a sustain 4 dB deeper than the
// source's. The level it sags onto is read with the copies' beat taken
// out, and the patch, beating as its source does, is let go as low.
TEST (ImportStackSag, ALowLeadHeldShorterThanItsBeatSagsOntoItsSustain)
{
    const vesktest::KeyAndCents keys[] = { { 50, 0.0 }, { 52, 0.0 }, { 54, 0.0 }, { 55, 7.0 }, { 56, 0.0 }, { 58, 0.0 } };
    const vesktest::TempFolder folder;
    for (const auto at : keys)
    {
        juce::String name, why;
        const auto s = vesktest::familyImportedAt ("quickly sagging lead", at, folder.folder(), name);
        ASSERT_TRUE (s.imported) << name << ": " << s.message;
        EXPECT_TRUE (vesktest::heldLevelOnTarget (s, why)) << name << ": " << why;
        SCOPED_TRACE (name);
        vesktest::expectLevelTrackFollows (s, 1.5, -1.0e9, 1);
    }
}
