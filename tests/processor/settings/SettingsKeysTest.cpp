/*
 * Pins the register of setting names, with the type and fallback of each, and the typed readers
 * that sit on top of it. The table repeats the expected entries by hand, so a changed default or
 * type fails here instead of silently altering what users without a stored value get. The second
 * test stores values in and out of range and checks what the readers return. Some readers swap a
 * bad value for the default, while others move it to the nearest limit.
 */
#include "processor/settings/SettingsKeys.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <set>

using namespace vesksettings;

namespace
{
// The lowest int, standing for "no position stored", so that 0 and negative coordinates remain
// usable. It is written as a subtraction because 2147483648 does not fit an int, so the literal
// could not simply be negated.
constexpr int none = -2147483647 - 1;
}

TEST (SettingsKeys, EveryKeyHasItsTypeAndDefault)
{
    using T = KeyType;
    // One expected register entry. The fallback is a var because it can be a number, a text or
    // nothing at all.
    struct Row
    {
        const char* name;
        T type;
        juce::var fallback;
    };
    // A void var: the key is known but has no default, which is not the same as a default of "" or
    // 0.
    const juce::var absent;
    const Row rows[] = {
        { "polyphony", T::integer, 64 }, { "mpeInput", T::integer, 0 }, { "ecoMode", T::integer, 1 },
        { "standaloneTempo", T::real, 120.0 }, { "standaloneSyncId", T::text, "" }, { "standaloneSyncName", T::text, "" },
        { "midiLearnMap", T::text, absent }, { "uiScale", T::real, absent }, { "uiWinWidth", T::integer, absent },
        { "lfoCollapsed", T::integer, absent }, { "filterCollapsed", T::integer, absent }, { "ampCollapsed", T::integer, absent },
        { "displayCollapsed", T::integer, absent }, { "ctrlCollapsed", T::integer, absent }, { "enginesCollapsed", T::integer, absent },
        { "fxCollapsed", T::integer, absent }, { "postCollapsed", T::integer, absent }, { "playCollapsed", T::integer, absent },
        { "fmCollapsed", T::integer, absent }, { "showBodyAlways", T::integer, absent }, { "postEqGridOctave", T::integer, absent },
        { "pauseAnimOnDrag", T::integer, 0 }, { "highContrast", T::integer, 0 }, { "zebra", T::integer, 0 },
        { "hidePlayheadTrails", T::integer, 0 }, { "scrollPresetNames", T::integer, 1 }, { "keyShortcuts", T::integer, 1 },
        { "skin", T::integer, 0 }, { "modChainOpen", T::integer, 0 }, { "syncMultShowLive", T::integer, 1 },
        { "displayRenderScale", T::real, absent }, { "updateAutoCheck", T::integer, 1 }, { "updateLastCheck", T::text, "" },
        { "updateLatestKnown", T::text, "" }, { "updateNotified", T::text, "" }, { "wtFullTable", T::integer, 1 },
        { "autoPreview", T::integer, 0 }, { "simplifyAuto", T::integer, 0 }, { "simplifyStrength", T::integer, 1 },
        { "modMatrixShowEmpty", T::integer, 0 }, { "modMatrixAnimate", T::integer, 1 }, { "modMatrixDepthArcs", T::integer, 1 },
        { "modMatrixTextOnly", T::integer, 0 }, { "modMatrixLayout", T::integer, 1 }, { "modMatrixLayerControl", T::integer, 1 },
        { "modMatrixLayerSettings", T::integer, 1 }, { "modMatrixLayerTargets", T::integer, absent },
        { "patternWindowPolymeter", T::integer, 0 }, { "sequenceTimeGrid", T::integer, 0 }, { "sequenceValueGrid", T::integer, 1 },
        { "sequenceSnap", T::integer, 1 }, { "rezPopIn", T::integer, 1 }, { "rezPopOut", T::integer, 1 }, { "rezPopWf", T::integer, 1 },
        { "rezPopPeak", T::integer, 0 }, { "rezPopRange", T::integer, 0 }, { "rezPopDb", T::integer, 1 },
        { "presetFavorites", T::text, "" }, { "presetRatings", T::text, "" }, { "presetGenresCustom", T::text, "" },
        { "presetCharacterCustom", T::text, "" }, { "presetGenresHidden", T::text, "" }, { "presetCharacterHidden", T::text, "" },
        { "presetBrowserFacets", T::text, "" }, { "sectionBrowserFacets", T::text, "" }, { "presetBrowserSort", T::text, "PACK" },
        { "sectionBrowserSort", T::text, "FAMILY" }, { "presetBrowserSortFwd", T::integer, 1 }, { "sectionBrowserSortFwd", T::integer, 1 },
        { "presetBrowserView", T::text, "PRESETS" }, { "presetBrowserColumns", T::text, absent }, { "sectionBrowserColumns", T::text, absent },
        { "presetAutoPreview", T::integer, 0 }, { "presetLoopPreview", T::integer, 0 }, { "presetMapField", T::integer, 0 },
        { "presetMapAxes", T::integer, 0 }, { "presetBrowserZoom", T::real, 1.0 }, { "presetBrowserW", T::integer, 0 },
        { "presetBrowserH", T::integer, 0 }, { "presetBrowserX", T::integer, none }, { "presetBrowserY", T::integer, none },
        { "presetRecent", T::text, "" }, { "presetAuthor", T::text, "" }, { "presetSaveDialogZoom", T::real, absent },
        { "drawEditorZoom", T::real, 1.0 }, { "sampleBrowserW", T::integer, 0 }, { "listenPanelX", T::integer, none },
        { "modMatrixY", T::integer, none }, { "rezPopoutH", T::integer, 0 },
    };

    for (const auto& row : rows)
    {
        const auto* info = findKey (row.name);
        // Stops the test at an unknown name, since the checks below dereference the pointer.
        ASSERT_NE (info, nullptr) << row.name;
        EXPECT_EQ (info->type, row.type) << row.name;
        // Compared separately because a void var and an empty text both turn into "". Without this
        // check, a key with no default would pass for one whose default is empty.
        EXPECT_EQ (info->fallback.isVoid(), row.fallback.isVoid()) << row.name;
        EXPECT_EQ (info->fallback.toString(), row.fallback.toString()) << row.name;
    }
    // 84 + 65 = 149. The loop above finds missing or changed entries but cannot see extra ones; a
    // key added without a row shows up only in this total.
    EXPECT_EQ (settingsKeys().size(), 84u + 13u * 5u) << "the 84 keys above, and five per pop-out window";
    EXPECT_EQ (findKey ("presetLockMask"), nullptr) << "only ever removed";

    // insert() reports false in its second member when the name is already in the set, so a key
    // listed twice fails with its name.
    std::set<juce::String> names;
    for (const auto& k : settingsKeys())
        EXPECT_TRUE (names.insert (k.name).second) << k.name;
}

TEST (SettingsKeys, ReadersFallBackToTheRegisterAndCheckTheirRanges)
{
    vesktest::ScopedTempHome home;
    GlobalUiSettings s;
    // The temporary home has no settings file and nothing has been set yet, so these four reads
    // can only come from the fallbacks in the register.
    EXPECT_EQ (readInt (s, "ecoMode"), 1);
    EXPECT_EQ (readInt (s, "presetBrowserX"), none);
    EXPECT_DOUBLE_EQ (readReal (s, "presetBrowserZoom"), 1.0);
    EXPECT_EQ (readText (s, "presetBrowserSort"), "PACK");

    // Only the listed sizes 32, 64, 128 and 256 pass. Anything else becomes the default and is not
    // moved to the nearest size: 512 gives 64, not 256, and so does the text "abc".
    const std::pair<juce::var, int> polyphony[] = { { 32, 32 }, { 64, 64 }, { 128, 128 }, { 256, 256 }, { 100, 64 },
                                                    { 0, 64 }, { -1, 64 }, { "abc", 64 }, { 512, 64 } };
    for (const auto& [stored, expected] : polyphony)
    {
        s.setValue ("polyphony", stored);
        EXPECT_EQ (readPolyphony (s), expected) << stored.toString();
    }
    // Takes away the last bad value, so the next read tests an absent key instead of a rejected
    // one.
    s.removeValue ("polyphony");
    EXPECT_EQ (readPolyphony (s), 64);

    // Tempo is limited to 20 to 300 instead of reset: 5 rises to 20 and 999 drops to 300, where
    // the polyphony rule would have returned the default. 140.5 passes unrounded.
    for (const auto& [stored, expected] : { std::pair { 5.0, 20.0 }, { 140.5, 140.5 }, { 999.0, 300.0 } })
    {
        s.setValue ("standaloneTempo", stored);
        EXPECT_DOUBLE_EQ (readStandaloneTempo (s), expected);
    }
}
