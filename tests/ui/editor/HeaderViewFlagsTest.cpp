// The view flags the panel reads from the per-user settings when it is built.
#include "PanelRig.h"
#include "processor/settings/GlobalUiSettings.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

// The members are filled and compared by position. All seven are bool, so a changed order here
// still compiles and quietly swaps flags unless flagsOf, the two default lists and the fields
// table change with it.
struct Flags
{
    bool marquee, pauseOnDrag, highContrast, modChain, trailsHidden, syncLive, shortcuts;
};

Flags flagsOf (const VeskEditorContent& panel)
{
    return { panel.scrollPresetNames, panel.pauseAnimOnDrag, panel.highContrast, panel.modChainOpen,
             panel.hidePlayheadTrails, panel.syncMultShowLive, panel.keyShortcuts };
}

void expectFlags (const Flags& got, const Flags& want, const char* what)
{
    EXPECT_EQ (got.marquee, want.marquee) << what << ": scrollPresetNames";
    EXPECT_EQ (got.pauseOnDrag, want.pauseOnDrag) << what << ": pauseAnimOnDrag";
    EXPECT_EQ (got.highContrast, want.highContrast) << what << ": highContrast";
    EXPECT_EQ (got.modChain, want.modChain) << what << ": modChainOpen";
    EXPECT_EQ (got.trailsHidden, want.trailsHidden) << what << ": hidePlayheadTrails";
    EXPECT_EQ (got.syncLive, want.syncLive) << what << ": syncMultShowLive";
    EXPECT_EQ (got.shortcuts, want.shortcuts) << what << ": keyShortcuts";
}
} // namespace

TEST (HeaderViewFlags, WithoutASettingsFileTheDefaultsHold)
{
    PanelRig rig;
    // Confirms the premise first: with a settings file present, the values below could come from
    // it and prove nothing about the defaults.
    ASSERT_FALSE (GlobalUiSettings::settingsFile().exists());
    auto& panel = rig.build();
    expectFlags (flagsOf (panel), { true, false, false, false, false, true, true }, "no settings file");
    EXPECT_TRUE (panel.presetBox.marqueeEnabled);
    EXPECT_FALSE (panel.showBodyAlways);
}

TEST (HeaderViewFlags, TheSettingsFileTurnsEachFlag)
{
    // The order has to match the fields table below, because one index k picks both the key to
    // write and the member to flip.
    const char* keys[] = { "scrollPresetNames", "pauseAnimOnDrag", "highContrast", "modChainOpen",
                           "hidePlayheadTrails", "syncMultShowLive", "keyShortcuts" };
    const Flags defaults { true, false, false, false, false, true, true };
    // Each round flips one flag against the defaults and compares all seven, so a key that reaches
    // the wrong flag fails twice. With k = 1 only pauseOnDrag changes, from false to true.
    for (size_t k = 0; k < std::size (keys); ++k)
    {
        {
            // A settings file written before the instance starts, with this one flag flipped.
            vesktest::ScopedTempHome home;
            GlobalUiSettings writer;
            Flags want = defaults;
            // The pointers refer to this round's want, so flipping through them changes the
            // expected set itself, and the value written to the file is taken from the same place.
            bool* fields[] = { &want.marquee, &want.pauseOnDrag, &want.highContrast, &want.modChain,
                               &want.trailsHidden, &want.syncLive, &want.shortcuts };
            *fields[k] = ! *fields[k];
            // Flags are stored as numbers: k = 0 writes 0, since marquee starts true, and k = 1
            // writes 1.
            writer.setValue (keys[k], *fields[k] ? 1 : 0);
            // The file has to be on disk before the host and panel below are made. A failed save
            // ends the test here instead of showing up as a wrong flag.
            ASSERT_TRUE (writer.saveNow());

            vesktest::TestHost host;
            host.prepare (48000.0, 256);
            VeskEditorContent panel (host.vesk());
            expectFlags (flagsOf (panel), want, keys[k]);
            EXPECT_EQ (panel.presetBox.marqueeEnabled, want.marquee) << keys[k];
        }
    }
}
