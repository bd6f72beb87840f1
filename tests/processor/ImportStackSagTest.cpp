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
    // over the hold.
    struct Case
    {
        int key;
        double cents;
    };
    const Case cases[] = { { 68, 0.0 }, { 71, 9.0 }, { 74, 0.0 }, { 77, 9.0 }, { 80, 0.0 }, { 80, 9.0 }, { 83, 0.0 }, { 83, 9.0 } };
    const vesktest::TempFolder folder;
    for (const auto& c : cases)
    {
        const auto name = "bright lead at key " + juce::String (c.key) + (c.cents != 0.0 ? ", 9 cents sharp" : "");
        const auto s = vesktest::importAndPlay (vesktest::sources::familyNoteAt ("bright lead", name, c.key, c.cents),
                                                folder.folder());
        ASSERT_TRUE (s.imported) << name << ": " << s.message;
        EXPECT_EQ (s.nonFiniteSamples, 0) << name;
        const auto &source = s.sourceLevelTrackDb, &render = s.renderLevelTrackDb;
        ASSERT_EQ (source.size(), render.size()) << name;
        ASSERT_GE (source.size(), 3u) << name;
        // From half a second in, where the strike is over; within the copies'
        // beat, which plays from its own phases.
        for (size_t i = 1; i < source.size(); ++i)
            EXPECT_NEAR (render[i], source[i], 1.5) << name << ": " << 0.5 * (double) i << " s in, dB against the peak";
    }
}
