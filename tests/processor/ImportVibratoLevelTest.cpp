// Leads swung by a deep vibrato, imported and played back at keys around
// their own: where the engine's saw does not match the read cycle well
// enough, the patch plays the cycle drawn, at its peak as the saw plays at
// its own. Read from a window spanning much of the swing, the drawn cycle's
// harmonics stood at random to each other, a spike some 6 dB higher over
// its power than the wave's, and those keys sounded that much quieter than
// the keys beside them.
#include "support/ImportAndPlay.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST (ImportVibratoLevel, ALeadWithADeepVibratoSoundsAsLoudAgainstItsSourceAtEveryKey)
{
    struct Family
    {
        const char* name;
        std::vector<vesktest::KeyAndCents> keys;
    };
    const Family families[] = {
        { "vibrato lead", { { 56, -12.0 }, { 57, 0.0 }, { 58, 0.0 }, { 59, 0.0 }, { 62, -12.0 }, { 66, 0.0 }, { 70, 0.0 }, { 71, 0.0 } } },
        { "saw lead vibrato", { { 54, -12.0 }, { 55, 0.0 }, { 56, 0.0 }, { 62, -12.0 }, { 63, 0.0 }, { 64, -12.0 }, { 75, 0.0 }, { 76, 0.0 } } },
    };
    const vesktest::TempFolder folder;
    for (const auto& family : families)
    {
        double quietest = 1.0e9, loudest = -1.0e9;
        juce::String quietestNote, loudestNote;
        for (const auto at : family.keys)
        {
            juce::String name;
            const auto s = vesktest::familyImportedAt (family.name, at, folder.folder(), name);
            ASSERT_TRUE (s.imported) << name << ": " << s.message;
            const double against = s.renderLevelDb - s.sourceLevelDb;
            if (against < quietest)
                std::tie (quietest, quietestNote) = std::pair { against, name };
            if (against > loudest)
                std::tie (loudest, loudestNote) = std::pair { against, name };
        }
        EXPECT_LE (loudest - quietest, 1.5) << family.name << ": held " << quietest << " dB against its source at "
                                            << quietestNote << ", " << loudest << " dB at " << loudestNote;
    }
}
