// Library presets loaded through the panel: one undo step each that brings
// back the sound and the name shown, the recent list, the lock groups and
// files that are refused.
#include "ui/presets/PresetFiles.h"
#include "state/LockGroups.h"
#include "support/PresetLoads.h"
#include "support/ui/DialogScript.h"
#include "ui/editor/HeaderRig.h"
#include "ui/presets/PresetLibraryLists.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

// Turns a plain value, such as decibels for the gain, into the 0 to 1 position within that
// parameter's own range, the form presetWith is given here.
float normalisedOf (VeskAudioProcessor& p, const juce::String& id, float plain)
{
    return p.getParameterState().getParameter (id)->convertTo0to1 (plain);
}

/** A preset file in the user folder whose gain is `gainDb`. */
juce::File gainPreset (VeskAudioProcessor& p, const juce::String& name, float gainDb)
{
    return writePresetFile (userPreset (name + ".xml"), vesktest::presetWith (p, "gain", normalisedOf (p, "gain", gainDb)), name);
}

juce::StringArray recentList (VeskAudioProcessor& p) { return VeskPresetLib::readRecent (p.settings()); }

// Turns a slot into one fed by a PLAY output. The output is set directly in the engine, so the
// node configuration is written to the state tree last; written earlier, the tree would lack the
// new output.
void makePlaySlot (VeskAudioProcessor& p, int slot, int output)
{
    p.setLfoActive (slot, true, nullptr);
    p.setLfoSource (slot, tarvol::SourceType::play);
    p.getModEngine().slots[(size_t) slot].playOutput = output;
    p.getModEngine().writeNodeConfigToState (p.getParameterState().state, nullptr);
}
} // namespace

TEST (PanelPresetLoad, OneUndoStepBringsBackTheSoundAndTheNameShown)
{
    HeaderOnDesktop rig;
    auto& panel = rig.openHeader();
    auto& p = rig.processor();
    const auto file = gainPreset (p, "Quiet Lead", -30.0f);
    const float levelBefore = vesktest::settledNoteLevel (rig.host);
    // Guards the comparisons below: with a silent starting sound, the ratios would say nothing.
    ASSERT_GT (levelBefore, 1.0e-4f);

    // The first flag marks a revert and the second a browse load; with both false this is an
    // ordinary load.
    panel.loadPreset (libraryEntry (file), false, false);
    EXPECT_EQ (rig.undoSteps(), 1);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Load Preset: Quiet Lead");
    EXPECT_EQ (panel.currentPresetFile, file);
    EXPECT_EQ (panel.currentPresetMeta.name, "Quiet Lead");
    EXPECT_FALSE (p.isPresetModified());
    // A gain of -30 dB is a factor of about 0.03. The limit of 0.2, about -14 dB, leaves room for
    // a starting gain below 0 dB.
    EXPECT_LT (vesktest::settledNoteLevel (rig.host), levelBefore * 0.2f) << "the preset's gain sounds";

    ASSERT_TRUE (rig.undo().undo());
    // The panel gets a tick after each undo or redo before its name and file are read.
    rig.tick();
    // Nothing was loaded before the preset, so undo must return to an empty file and an empty
    // name, not just to the old sound.
    EXPECT_EQ (panel.currentPresetFile, juce::File());
    EXPECT_EQ (panel.currentPresetMeta.name, "");
    EXPECT_NEAR (vesktest::settledNoteLevel (rig.host), levelBefore, levelBefore * 1.0e-4f) << "undo sounds as before the load";

    ASSERT_TRUE (rig.undo().redo());
    rig.tick();
    EXPECT_EQ (panel.currentPresetFile, file);
    EXPECT_EQ (panel.currentPresetMeta.name, "Quiet Lead");
}

TEST (PanelPresetLoad, ReloadingAnUnchangedPresetRecordsNoStep)
{
    HeaderOnDesktop rig;
    auto& panel = rig.openHeader();
    const auto entry = libraryEntry (gainPreset (rig.processor(), "Pad", -20.0f));
    panel.loadPreset (entry, false, false);
    // The second load finds the state already equal to the file, so the count stays at the one
    // step of the first load.
    panel.loadPreset (entry, false, false);
    EXPECT_EQ (rig.undoSteps(), 1);
}

TEST (PanelPresetLoad, RevertRestoresTheFileAsOneStepAndLeavesTheRecentList)
{
    HeaderOnDesktop rig;
    auto& panel = rig.openHeader();
    auto& p = rig.processor();
    const auto entry = libraryEntry (gainPreset (p, "Keys", -20.0f));
    panel.loadPreset (entry, false, false);
    // Replaces the list with a key this test never loads. Had the revert added its own preset, the
    // comparison below would show it.
    p.settings().setValue ("presetRecent", "User/Other.xml");
    // Moves the gain off the file's -20 dB, so the revert has a change to take back.
    rig.setParam ("gain", 0.0f);
    rig.flushParameters();

    panel.loadPreset (entry, true, false);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Revert to saved");
    // The tolerance allows for the trip through the normalised value and back.
    EXPECT_NEAR (vesktest::plainOf (p, "gain"), -20.0f, 0.05f);
    EXPECT_EQ (recentList (p), juce::StringArray ("User/Other.xml"));
    EXPECT_FALSE (p.isPresetModified());
}

TEST (PanelPresetLoad, TheRecentListHoldsTwentyKeysOnceEachNewestFirst)
{
    HeaderOnDesktop rig;
    auto& panel = rig.openHeader();
    auto& p = rig.processor();
    // Seeds the list with P02 spelled in other case, to be met by the real key further down.
    p.settings().setValue ("presetRecent", "user/p02.XML");
    std::vector<PresetEntry> entries;
    // Gains run from -39 dB for P01 to -18 dB for P22, so no two of these presets hold the same
    // state.
    for (int i = 1; i <= 22; ++i)
        entries.push_back (libraryEntry (gainPreset (p, "P" + juce::String (i).paddedLeft ('0', 2), -40.0f + (float) i)));
    panel.loadPreset (entries[0], false, false);
    panel.loadPreset (entries[1], false, false);
    EXPECT_EQ (recentList (p), juce::StringArray ("User/P02.xml", "User/P01.xml")) << "the same key in other case goes";

    for (size_t i = 2; i < entries.size(); ++i)
        panel.loadPreset (entries[i], false, false);
    // The list now runs from P22 down to P03, P01 and P02 having dropped off the end. Loading P10
    // moves it to the front without pushing anything out: P22 becomes second and P03 remains at
    // index 19.
    panel.loadPreset (entries[9], false, false); // P10 again, from the middle of the list

    const auto recent = recentList (p);
    ASSERT_EQ (recent.size(), 20);
    EXPECT_EQ (recent[0], "User/P10.xml");
    EXPECT_EQ (recent[1], "User/P22.xml");
    EXPECT_EQ (recent[19], "User/P03.xml");
    // The search ignores case and returns the first match, so it equals i only if no earlier entry
    // has the same key.
    for (int i = 0; i < recent.size(); ++i)
        EXPECT_EQ (recent.indexOf (recent[i], true), i) << recent[i];
}

TEST (PanelPresetLoad, ALockedGroupKeepsItsValuesWhileTheRestLoads)
{
    HeaderOnDesktop rig;
    auto& panel = rig.openHeader();
    auto& p = rig.processor();
    const auto fxId = vesktest::firstParamOfGroup (p, vesklocks::fx);
    // Stops here if the group has no parameter, as the rest of the test would have nothing to look
    // up.
    ASSERT_TRUE (fxId.isNotEmpty());
    const float fxBefore = vesktest::plainOf (p, fxId);
    auto state = vesktest::presetWith (p, "gain", normalisedOf (p, "gain", -25.0f));
    const auto* fxParam = p.getParameterState().getParameter (fxId);
    // Picks a value far from the current one: a normalised 0.8 becomes 0.1, and 0.3 becomes 0.9.
    // The two differ by at least 0.4, so a lock that failed to hold would be noticed. The tree
    // stores plain values, hence the conversion.
    state.getChildWithProperty ("id", fxId).setProperty ("value", fxParam->convertFrom0to1 (fxParam->getValue() > 0.5f ? 0.1f : 0.9f), nullptr);
    const auto file = writePresetFile (userPreset ("Fx Heavy.xml"), state, "Fx Heavy");

    // The mask has one bit per group, at the position given by the group's number. It has to be
    // set before the load it is meant to restrict.
    p.setPresetLockMask (1 << vesklocks::fx);
    panel.loadPreset (libraryEntry (file), false, false);
    EXPECT_FLOAT_EQ (vesktest::plainOf (p, fxId), fxBefore);
    EXPECT_NEAR (vesktest::plainOf (p, "gain"), -25.0f, 0.05f);
}

TEST (PanelPresetLoad, BrowsingThenLoadingIsOneStepFromBeforeBrowsing)
{
    HeaderOnDesktop rig;
    auto& panel = rig.openHeader();
    auto& p = rig.processor();
    const float gainBefore = vesktest::plainOf (p, "gain");
    for (int i = 1; i <= 3; ++i)
        panel.loadPreset (libraryEntry (gainPreset (p, "Try " + juce::String (i), -30.0f - (float) i)), false, true);
    EXPECT_EQ (rig.undoSteps(), 0) << "browse loads record nothing";
    // Browse loads leave no undo step but do enter the recent list.
    EXPECT_EQ (recentList (p)[0], "User/Try 3.xml");

    panel.loadPreset (libraryEntry (gainPreset (p, "Chosen", -12.0f)), false, false);
    EXPECT_EQ (rig.undoSteps(), 1);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Load Preset: Chosen");
    ASSERT_TRUE (rig.undo().undo());
    rig.tick();
    // One undo goes back past all three tries to the gain from before "Try 1"; landing on "Try 3"
    // at -33 dB would fail.
    EXPECT_FLOAT_EQ (vesktest::plainOf (p, "gain"), gainBefore);
    EXPECT_EQ (panel.currentPresetFile, juce::File());
}

TEST (PanelPresetLoad, ARefusedFileSaysWhyAndChangesNothing)
{
    HeaderOnDesktop rig;
    auto& panel = rig.openHeader();
    auto& p = rig.processor();
    const auto good = gainPreset (p, "Good", -20.0f);
    // Loads a good preset first, so that "changes nothing" is checked against a real file, name,
    // list and gain, and against an undo count of 1.
    panel.loadPreset (libraryEntry (good), false, false);
    const auto recentBefore = recentList (p);

    // The first text is well-formed XML with the wrong root, the second breaks off inside a tag,
    // so the two refusals must give different reasons.
    const struct
    {
        const char* fileName;
        const char* text;
        const char* reason;
    } cases[] = {
        { "Section.xml", "<VeskSection family=\"FX\"><VeskMeta name=\"Section\"/></VeskSection>", "root element" },
        { "Broken.xml", "<VESK><PARAM id=\"gain\" val", "not valid XML" },
    };
    for (const auto& c : cases)
    {
        // A fresh script for each case starts with no alerts, so exactly one is expected each
        // time.
        DialogScript dialogs;
        const auto file = userPreset (c.fileName);
        ASSERT_TRUE (file.replaceWithText (c.text));
        // Filled by hand, with the file name as the name, since the broken text has no VeskMeta to
        // read one from.
        PresetEntry entry;
        entry.file = file;
        entry.meta.name = file.getFileNameWithoutExtension();
        panel.loadPreset (entry, false, false);

        ASSERT_EQ (dialogs.alerts.size(), 1u) << c.fileName;
        EXPECT_EQ (dialogs.alerts[0].title, "LOAD FAILED");
        EXPECT_TRUE (dialogs.alerts[0].message.contains (c.reason)) << dialogs.alerts[0].message;
        EXPECT_EQ (panel.currentPresetFile, good) << c.fileName;
        EXPECT_EQ (panel.currentPresetMeta.name, "Good");
        EXPECT_EQ (recentList (p), recentBefore);
        EXPECT_EQ (rig.undoSteps(), 1);
        EXPECT_NEAR (vesktest::plainOf (p, "gain"), -20.0f, 0.05f);
        dialogs.pressButton (0);
    }
}

TEST (PanelPresetLoad, PlayFedSlotsThatFindNoFreeSlotAreNamed)
{
    HeaderOnDesktop rig;
    auto& p = rig.processor();
    // Slots count from 0 here but from 1 in messages and property names: slot 2 is reported as MOD
    // 3, and slot 5 takes its name from lfo6Name. Outputs 2 and 0 appear as PLAY VELOCITY and PLAY
    // TIMBRE A.
    makePlaySlot (p, 2, 2);
    makePlaySlot (p, 5, 0);
    p.getParameterState().state.setProperty ("lfo6Name", "WOBBLE", nullptr);
    auto& panel = rig.openHeader();

    // A preset from another instance that uses all 12 MOD slots.
    vesktest::TestHost other;
    for (int slot = 0; slot < 12; ++slot)
        other.vesk().setLfoActive (slot, true, nullptr);
    // Writes the active slots into the tree before the full state is captured for the file.
    other.vesk().getModEngine().writeNodeConfigToState (other.vesk().getParameterState().state, nullptr);
    const auto file = writePresetFile (userPreset ("Full.xml"), other.vesk().captureFullState(), "Full");

    // With only PLAY locked, its two slots would have to find room among the preset's 12, and
    // there is none. With MOD locked as well, no message is expected.
    const struct
    {
        int lockMask;
        const char* message; // none: no message
    } cases[] = {
        { 1 << vesklocks::play, "PLAY is locked, but this preset uses all 12 MOD slots. Not kept: MOD 3 (PLAY VELOCITY), WOBBLE (PLAY TIMBRE A)." },
        { (1 << vesklocks::play) | (1 << vesklocks::mod), nullptr },
    };
    for (const auto& c : cases)
    {
        DialogScript dialogs;
        p.setPresetLockMask (c.lockMask);
        panel.loadPreset (libraryEntry (file), false, false);
        if (c.message == nullptr)
        {
            // There is no alert to close in this case, so the loop moves on before the button
            // press.
            EXPECT_TRUE (dialogs.alerts.empty());
            continue;
        }
        ASSERT_EQ (dialogs.alerts.size(), 1u);
        EXPECT_EQ (dialogs.alerts[0].title, "PLAY MOD SLOTS");
        EXPECT_EQ (dialogs.alerts[0].message, c.message);
        dialogs.pressButton (0);
    }
}
