// Notes that fall from their strike onto the level they hold while their
// vibrato sets in, imported and played back at their key: the played
// vibrato sets in where the recorded one did, as deep and as fast, and the
// note plays in tune. The stretch the level holds at starts only once it
// has settled, after the vibrato has set in, and showed the vibrato full
// from its first cycle: it played from the onset.
#include "support/ImportAndPlay.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

TEST (ImportLateVibrato, AVibratoSettingInWhileTheLevelSettlesSetsInWhereTheSourcesDid)
{
    using vesktest::sources::SettlingVibratoSpec;
    const SettlingVibratoSpec cases[] = {
        // family, key, decay (s), sustain, held (s), vibrato from (s), depth (cents), rate (Hz)
        { "G3, 0.4 s onto 0.35, vibrato from 0.2 s", 55, 0.4, 0.35, 1.8, 0.2, 50.0, 5.5 },
        { "G3, 0.8 s onto 0.6, vibrato from 0.4 s", 55, 0.8, 0.6, 1.8, 0.4, 50.0, 5.5 },
        { "D4, 0.4 s onto 0.35, vibrato from 0.4 s", 62, 0.4, 0.35, 1.8, 0.4, 50.0, 5.5 },
        { "D4, 0.8 s onto 0.35, vibrato from 0.2 s", 62, 0.8, 0.35, 1.8, 0.2, 50.0, 5.5 },
        { "A4, 0.8 s onto 0.6, vibrato from 0.4 s", 69, 0.8, 0.6, 1.8, 0.4, 50.0, 5.5 },
        { "A4, 0.6 s onto 0.5, vibrato from 0.3 s, 30 cents at 6.2 Hz", 69, 0.6, 0.5, 1.8, 0.3, 30.0, 6.2 },
        { "C5, 0.6 s onto 0.4, vibrato from 0.35 s, 50 cents at 4.8 Hz", 72, 0.6, 0.4, 2.0, 0.35, 50.0, 4.8 },
        { "D4, 0.6 s onto 0.4, vibrato from 0.35 s, 70 cents at 4.8 Hz", 62, 0.6, 0.4, 2.0, 0.35, 70.0, 4.8 },
        // Its level settled before the vibrato sets in: found late already.
        { "D4, 0.4 s onto 0.6, vibrato from 0.4 s", 62, 0.4, 0.6, 1.8, 0.4, 50.0, 5.5 },
    };
    const vesktest::TempFolder folder;
    for (const auto& c : cases)
    {
        const auto s = vesktest::importAndPlay (vesktest::sources::settlingVibratoNote (c), folder.folder());
        ASSERT_TRUE (s.imported) << c.family << ": " << s.message;
        EXPECT_TRUE (s.vibratoOnTarget())
            << c.family << ": source " << s.sourceVibrato.depthCents << " c at " << s.sourceVibrato.rateHz << " Hz from "
            << s.sourceVibrato.onsetSeconds << " s, render " << s.renderVibrato.depthCents << " c at "
            << s.renderVibrato.rateHz << " Hz from " << s.renderVibrato.onsetSeconds << " s";
        EXPECT_TRUE (s.pitchOnTarget()) << c.family << ": " << s.pitchError() << " cents off";
    }
}
