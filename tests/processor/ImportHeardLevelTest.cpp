// Notes read through a moving low-pass, imported and played back at keys
// around their own. The cycle is read with the filter divided out, the tone
// before it: a top the filter held far down comes back lifted, every
// harmonic in phase, a spike standing far higher over its power than the
// wave heard through the filter, and a resonant peak sweeping over the
// partials lifts those under it far over the frame's peak. The engines play
// every frame at one peak, so those keys sounded 7 to 19 dB quieter, and the
// resonant sweep 11 to 22 dB louder, against their source than a plain saw
// does against its own.
#include "support/ImportAndPlay.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

TEST (ImportHeardLevel, ANoteReadThroughItsFilterSoundsAsLoudAgainstItsSourceAsAPlainSaw)
{
    const vesktest::TempFolder folder;
    juce::String plainName;
    const auto plain = vesktest::familyImportedAt ("10 ms onset", { 57, 0.0 }, folder.folder(), plainName);
    ASSERT_TRUE (plain.imported) << plain.message;
    const double plainAgainst = plain.renderLevelDb - plain.sourceLevelDb;

    struct Family
    {
        const char* name;
        std::vector<vesktest::KeyAndCents> keys;
    };
    // Drawn and fitted engines both, over the filter's two sections and one,
    // with and without a resonant peak.
    const Family families[] = {
        { "bowed brightening", { { 44, 0.0 }, { 46, 0.0 }, { 50, 0.0 }, { 56, -12.0 }, { 62, 0.0 }, { 68, 0.0 } } },
        { "filter-swept pluck", { { 52, 0.0 }, { 56, -12.0 }, { 62, 0.0 } } },
        { "pluck in a room", { { 50, 0.0 }, { 55, 0.0 }, { 60, -12.0 } } },
        { "resonant sweep", { { 28, 0.0 }, { 38, 0.0 }, { 44, 0.0 }, { 46, -12.0 } } },
        { "filter sweep", { { 40, 0.0 }, { 54, 0.0 }, { 58, -12.0 } } },
    };
    for (const auto& family : families)
        for (const auto at : family.keys)
        {
            juce::String name;
            const auto s = vesktest::familyImportedAt (family.name, at, folder.folder(), name);
            ASSERT_TRUE (s.imported) << name << ": " << s.message;
            const double against = s.renderLevelDb - s.sourceLevelDb;
            EXPECT_NEAR (against, plainAgainst, 3.0) << name << " holds " << against << " dB against its source, "
                                                     << plainName << " " << plainAgainst << " dB";
        }
}
