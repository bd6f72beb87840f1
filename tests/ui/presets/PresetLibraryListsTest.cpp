/*
 * Checks how ratings, favourites and recent presets are kept as separated text in the user
 * settings, and how preset keys and source file digests are formed. Changes go through a
 * GlobalUiSettings instance to the settings file, where a second instance or a direct read of the
 * file picks them up. Each test that touches settings sets up its temporary home first, so that
 * the instances work on a fresh file. The digest test instead follows a cache keyed by full path
 * that is refreshed when a file's size or time changes.
 */
#include "engine/wavetable/SourceFileHash.h"
#include "ui/presets/PresetLibraryLists.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace VeskPresetLib;

namespace
{
using list = juce::StringArray;

// Reads the settings file itself, not an instance's memory, so it shows what has really been
// saved.
juce::String stored (const char* key) { return GlobalUiSettings::readFile (GlobalUiSettings::settingsFile())[key]; }
} // namespace

TEST (PresetLibraryLists, RatingsReaderSkipsMalformedTokens)
{
    vesktest::ScopedTempHome home;
    GlobalUiSettings s;
    // A.xml appears twice and the later 1 replaces 3. Big.xml is capped from 9 to 5, 2abc counts
    // as 2, and the space before 4 is ignored while spaces in a key are kept. Ratings of zero or
    // less, text without a number, a token without = and an empty key are dropped.
    s.setValue ("presetRatings", "A.xml=3;zero=0;neg=-2;nan=x;noequals;=4;Big.xml=9;Tail.xml=2abc;Pad= 4; sp ace =1;A.xml=1;");
    const auto r = readRatings (s);
    const std::map<juce::String, int> expected { { "A.xml", 1 }, { "Big.xml", 5 }, { "Tail.xml", 2 }, { "Pad", 4 }, { " sp ace ", 1 } };
    EXPECT_EQ (r, expected);

    s.setValue ("presetRatings", "");
    EXPECT_TRUE (readRatings (s).empty());
    EXPECT_EQ (readRatings (s).count ("a.xml"), 0u) << "ratings compare keys exactly";
}

TEST (PresetLibraryLists, RatingsWriterDropsZerosAndEndsEachEntry)
{
    vesktest::ScopedTempHome home;
    GlobalUiSettings s;
    writeRatings (s, { { "Lead.xml", 0 }, { "Bass/Pad.xml", 3 } });
    EXPECT_EQ (s.getText ("presetRatings"), "Bass/Pad.xml=3;");
    // An empty map still writes the setting, as empty text, instead of removing its key.
    writeRatings (s, {});
    EXPECT_TRUE (s.containsKey ("presetRatings"));
    EXPECT_EQ (s.getText ("presetRatings"), "");
}

TEST (PresetLibraryLists, FavouritesAndRecentReaders)
{
    vesktest::ScopedTempHome home;
    GlobalUiSettings s;
    s.setValue ("presetRecent", "A;;B; ;C");
    EXPECT_EQ (readRecent (s), list ({ "A", "B", "C" }));
    // Blank entries are dropped, but spaces around a real key belong to it and stay.
    s.setValue ("presetFavorites", "User/X.xml; User/Y.xml ;  ;User/x.xml");
    EXPECT_EQ (readFavorites (s), list ({ "User/X.xml", " User/Y.xml ", "User/x.xml" }));

    // One toggle removes every entry equal ignoring case; toggled on again it goes last.
    toggleFavorite (s, "USER/X.XML");
    EXPECT_EQ (readFavorites (s), list ({ " User/Y.xml " }));
    toggleFavorite (s, "User/X.xml");
    EXPECT_EQ (readFavorites (s), list ({ " User/Y.xml ", "User/X.xml" }));
    // An empty key changes nothing. Unlike ratings, the favourites text has no separator after its
    // last entry.
    toggleFavorite (s, "");
    EXPECT_EQ (stored ("presetFavorites"), " User/Y.xml ;User/X.xml") << "saved at once, written as before";
}

TEST (PresetLibraryLists, KeysHoldingSeparatorsSurviveAWriteAndARead)
{
    vesktest::ScopedTempHome home;
    const juce::String odd ("User/A;B=1 100%.xml");
    {
        GlobalUiSettings s;
        toggleFavorite (s, odd);
        toggleFavorite (s, "User/Plain.xml");
        setRating (s, odd, 4);
        setRating (s, "x=y.xml", 2);
        // The recent list is set directly, without a helper that saves, so the explicit save below
        // puts it on disk for the next instance.
        s.setValue ("presetRecent", joinPresetKeys (list ({ "x=y.xml", "User/A;B=1 100%.xml" })));
        ASSERT_TRUE (s.saveNow());
        // The separators ; and = become %3B and %3D, and % itself becomes %25 so that reading can
        // tell them apart. Spaces stay as they are.
        EXPECT_EQ (stored ("presetFavorites"), "User/A%3BB%3D1 100%25.xml;User/Plain.xml");
    }
    GlobalUiSettings later;
    EXPECT_EQ (readFavorites (later), list ({ "User/A;B=1 100%.xml", "User/Plain.xml" }));
    const std::map<juce::String, int> ratings { { odd, 4 }, { "x=y.xml", 2 } };
    EXPECT_EQ (readRatings (later), ratings);
    EXPECT_EQ (readRecent (later), list ({ "x=y.xml", "User/A;B=1 100%.xml" }));

    // Text written before keys were escaped reads as it always did.
    later.setValue ("presetFavorites", "Keys/50% Off.xml;User/%41.xml");
    EXPECT_EQ (readFavorites (later), list ({ "Keys/50% Off.xml", "User/%41.xml" }));
}

TEST (PresetLibraryLists, TwoInstancesChangingTheSameListKeepBothChanges)
{
    vesktest::ScopedTempHome home;
    // Because b is loaded before a saves anything, b has to take in the file's current list before
    // adding its own entry, or its save would erase User/A.xml. Likewise a can clear the rating
    // that b stored.
    GlobalUiSettings a, b; // both read the empty file
    toggleFavorite (a, "User/A.xml");
    toggleFavorite (b, "User/B.xml");
    setRating (a, "User/A.xml", 5);
    setRating (b, "User/B.xml", 2);
    setRating (a, "User/B.xml", 0);

    EXPECT_EQ (stored ("presetFavorites"), "User/A.xml;User/B.xml");
    EXPECT_EQ (stored ("presetRatings"), "User/A.xml=5;");
    GlobalUiSettings c;
    EXPECT_EQ (readFavorites (c).size(), 2);
}

TEST (PresetLibraryLists, PresetKeyUsesForwardSlashes)
{
    const juce::File root ("/tmp/p/Presets");
    EXPECT_EQ (presetKey (root.getChildFile ("User/Warm Pad.xml"), root), "User/Warm Pad.xml");
    EXPECT_EQ (presetKey (root.getChildFile ("Pack/Presets/A.xml"), root), "Pack/Presets/A.xml");
}

TEST (PresetLibraryLists, SourceDigestAndItsCache)
{
    vesktest::ScopedTempHome home;
    const auto f = home.folder().getChildFile ("src.wav");
    ASSERT_TRUE (f.replaceWithText ("abc"));
    EXPECT_EQ (veskHashFileContents (f), "fc17b883ee074f58");
    EXPECT_EQ (veskHashFileContents (home.folder().getChildFile ("missing.wav")), "af63bd4c8601b7df");

    const auto first = cachedHashFile (f);
    EXPECT_EQ (first, "fc17b883ee074f58");
    // Taken before the rewrite, so the old time can be put back: abc and xyz are both three bytes
    // long, and with equal times the cache sees no change.
    const auto stamp = f.getLastModificationTime();

    // Same size and time: the old digest stays (the file is not read again).
    ASSERT_TRUE (f.replaceWithText ("xyz"));
    ASSERT_TRUE (f.setLastModificationTime (stamp));
    EXPECT_EQ (cachedHashFile (f), first);

    // Four bytes instead of three, so the change is noticed even if the clock gives the same time.
    ASSERT_TRUE (f.replaceWithText ("abcd"));
    EXPECT_NE (cachedHashFile (f), first);
    EXPECT_EQ (fileHashCache()[f.getFullPathName()].sizeBytes, 4);

    // A pipe named by a preset's source is never opened (opening it would block).
    const auto pipe = home.folder().getChildFile ("source.fifo");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ (cachedHashFile (pipe), "af63bd4c8601b7df");
    EXPECT_EQ (fileHashCache()[pipe.getFullPathName()].sizeBytes, 0);
}
