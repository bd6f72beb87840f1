// Whole-state replacements seen from the panel: RESET as one undo step, the
// browse baseline, PLAY-fed MOD slots across a reset, snapshots that leave
// the modified flag alone, and the embedded source after undoing a load.
#include "HeaderRig.h"
#include "engine/wavetable/SourceFileHash.h"
#include "state/LockGroups.h"
#include "support/PresetLoads.h"
#include "ui/presets/PresetFiles.h"

#include <gtest/gtest.h>

namespace
{
using vesktest::isPlaySourced;
using vesktest::makePlaySlot;
using namespace vesktest::ui;

// Takes the length from strlen, so the terminating zero is not part of the block and does not
// enter the digest or the embedded data.
juce::MemoryBlock bytesOf (const char* text) { return { text, std::strlen (text) }; }

/** A preset embedding `bytes` as its source file, its metadata naming their digest. */
juce::File presetEmbedding (VeskAudioProcessor& p, const juce::String& name, const juce::MemoryBlock& bytes,
                            const juce::String& statedHash)
{
    return writePresetFile (userPreset (name + ".xml"), vesktest::presetWith (p, "gain", 0.3f), {},
                            [&] (juce::XmlElement& xml) {
                                auto* meta = xml.createNewChildElement ("VeskMeta");
                                meta->setAttribute ("name", name);
                                // Nothing is created at this path here. The bytes travel in the
                                // VeskSourceFile child below, encoded as Base64.
                                meta->setAttribute ("source", "/samples/" + name + ".wav");
                                // Written as given, not computed from `bytes`, so a caller has to
                                // pass the digest that belongs to them.
                                meta->setAttribute ("sourceHash", statedHash);
                                meta->setAttribute ("sourceKind", "wavetable");
                                auto* source = xml.createNewChildElement ("VeskSourceFile");
                                source->setAttribute ("name", name + ".wav");
                                source->setAttribute ("data", juce::Base64::toBase64 (bytes.getData(), bytes.getSize()));
                            });
}
} // namespace

TEST (PanelStateRefresh, ResetIsOneStepThatUndoes)
{
    HeaderOnDesktop rig;
    auto& panel = rig.openHeader();
    auto& p = rig.processor();
    // Read before the edit, so the check after the reset follows the parameter's own default
    // instead of a number repeated here.
    const auto defaultGain = vesktest::plainOf (p, "gain");
    rig.setParam ("gain", -30.0f);
    // Flushed before the steps are counted, so the gain edit is not mistaken for part of the
    // reset's single step.
    rig.flushParameters();
    const int stepsBefore = rig.undoSteps();
    const float quiet = vesktest::settledNoteLevel (rig.host);

    rig.click (panel.resetButton);
    EXPECT_EQ (rig.undoSteps(), stepsBefore + 1);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Reset");
    EXPECT_FLOAT_EQ (vesktest::plainOf (p, "gain"), defaultGain);
    EXPECT_FALSE (p.isPresetModified());
    EXPECT_GT (vesktest::settledNoteLevel (rig.host), quiet * 10.0f) << "the default gain sounds";

    ASSERT_TRUE (rig.undo().undo());
    rig.tick();
    EXPECT_NEAR (vesktest::plainOf (p, "gain"), -30.0f, 0.05f);
    EXPECT_NEAR (vesktest::settledNoteLevel (rig.host), quiet, quiet * 1.0e-4f) << "undo sounds as before the reset";

    // A reset of the default state changes nothing and records nothing.
    ASSERT_TRUE (rig.undo().redo());
    rig.tick();
    const int afterRedo = rig.undoSteps();
    rig.click (panel.resetButton);
    EXPECT_EQ (rig.undoSteps(), afterRedo);
}

// Starts at -15 dB, browses presets at -40 and -35 dB, then resets. The count rises by one for all
// of it, and one undo must give -15, not the -35 of the preset browsed last.
TEST (PanelStateRefresh, UndoingAResetAfterBrowsingReturnsToBeforeBrowsing)
{
    HeaderOnDesktop rig;
    auto& panel = rig.openHeader();
    auto& p = rig.processor();
    rig.setParam ("gain", -15.0f);
    rig.flushParameters();
    const int stepsBefore = rig.undoSteps();
    for (const float db : { -40.0f, -35.0f })
    {
        const auto name = "Browse " + juce::String ((int) -db);
        // presetWith takes a normalised value, unlike setParam, which converts a plain one itself,
        // so the decibels are converted here.
        const auto file = writePresetFile (userPreset (name + ".xml"),
                                           vesktest::presetWith (p, "gain", p.getParameterState().getParameter ("gain")->convertTo0to1 (db)), name);
        panel.loadPreset (libraryEntry (file), false, true);
    }

    rig.click (panel.resetButton);
    EXPECT_EQ (rig.undoSteps(), stepsBefore + 1);
    ASSERT_TRUE (rig.undo().undo());
    rig.tick();
    EXPECT_NEAR (vesktest::plainOf (p, "gain"), -15.0f, 0.05f);
    // No preset was loaded before the browsing began, so the undo also has to take back the
    // browsed file's identity, not just the parameter values.
    EXPECT_EQ (panel.currentPresetFile, juce::File());
}

TEST (PanelStateRefresh, WithPlayLockedTheResetKeepsThePlayFedModSlots)
{
    HeaderOnDesktop rig;
    auto& p = rig.processor();
    // The slot is set up before the panel is built, and the lock mask before the click, since the
    // reset has to find both in place.
    makePlaySlot (p, 3);
    auto& panel = rig.openHeader();
    p.setPresetLockMask (1 << vesklocks::play);

    rig.click (panel.resetButton);
    int playSlots = 0;
    // Counts over the 12 slots instead of looking at slot 3, so the test asks that exactly one
    // PLAY-fed slot survives, wherever the reset puts it.
    for (int slot = 0; slot < 12; ++slot)
        playSlots += isPlaySourced (p, slot) ? 1 : 0;
    EXPECT_EQ (playSlots, 1);

    // With MOD locked as well the slots simply stay where they are.
    p.setPresetLockMask ((1 << vesklocks::play) | (1 << vesklocks::mod));
    // This reset works on what the first one left, so the single PLAY-fed slot has to survive both
    // in a row.
    rig.click (panel.resetButton);
    playSlots = 0;
    for (int slot = 0; slot < 12; ++slot)
        playSlots += isPlaySourced (p, slot) ? 1 : 0;
    EXPECT_EQ (playSlots, 1);
}

TEST (PanelStateRefresh, ASnapshotLeavesTheModifiedFlagAsItWas)
{
    // Both starting values are needed: a snapshot that set the flag would pass with `true` alone,
    // and one that cleared it would pass with `false` alone.
    for (const bool edited : { false, true })
    {
        HeaderOnDesktop rig;
        auto& panel = rig.openHeader();
        if (edited)
            rig.setParam ("gain", -20.0f);
        // Makes sure that opening the header leaves the flag clear and that the gain edit raises
        // it, or the comparison after the snapshot would prove nothing.
        ASSERT_EQ (rig.processor().isPresetModified(), edited);
        juce::ValueTree snapshot;
        panel.captureAbSnapshot (snapshot);
        EXPECT_TRUE (snapshot.isValid());
        EXPECT_EQ (rig.processor().isPresetModified(), edited);
    }
}

// Loads a preset with an embedded source, loads one without, rewrites the first file on disk and
// then undoes the second load. In both cases the original bytes must return, even when the file
// now holds others.
TEST (PanelStateRefresh, UndoingALoadReinstallsOnlyTheEmbeddedSourceItWasMadeFrom)
{
    const auto original = bytesOf ("original wavetable bytes");
    const auto other = bytesOf ("bytes saved over the preset later");
    const struct
    {
        const char* label;
        juce::MemoryBlock onDisk;
        juce::MemoryBlock expected;
    } cases[] = {
        { "file unchanged", original, original },
        { "file saved over", other, original },
    };
    for (const auto& c : cases)
    {
        HeaderOnDesktop rig;
        auto& panel = rig.openHeader();
        auto& p = rig.processor();
        const auto file = presetEmbedding (p, "Source", original, veskHashBytes (original));
        panel.loadPreset (libraryEntry (file), false, false);
        ASSERT_NE (p.sourceData, nullptr);
        ASSERT_EQ (*p.sourceData, original);
        // The plain preset empties sourceData. Without that, the bytes found after the undo could
        // simply be left over from the first load.
        panel.loadPreset (libraryEntry (writePresetFile (userPreset ("Plain.xml"), vesktest::presetWith (p, "gain", 0.7f), "Plain")),
                          false, false);
        EXPECT_EQ (p.sourceData, nullptr);

        // Rewrites the same path with a digest that matches the new bytes. The saved-over file
        // therefore agrees with itself, and checking it against its own metadata would not reveal
        // that it differs from what was loaded.
        presetEmbedding (p, "Source", c.onDisk, veskHashBytes (c.onDisk));
        ASSERT_TRUE (rig.undo().undo());
        rig.tick();
        EXPECT_EQ (panel.currentPresetFile, file) << c.label;
        ASSERT_NE (p.sourceData, nullptr) << c.label;
        EXPECT_EQ (*p.sourceData, c.expected) << c.label;
        EXPECT_EQ (p.sourceName, "Source.wav") << c.label;
    }
}

TEST (PanelStateRefresh, AnAbSwitchStepSetsTheSideOnlyWhereItWasRecorded)
{
    HeaderOnDesktop rig;
    auto& panel = rig.openHeader();
    auto& p = rig.processor();
    ASSERT_TRUE (panel.abSideIsA);
    // The scope has to open before the gain edit, because the commit compares against the state at
    // this point and undo returns to it.
    const auto scope = panel.beginLoadUndoScope();
    rig.setParam ("gain", -18.0f);
    const int steps = rig.undoSteps();
    // The 0 records side B with the state after the change. The commit itself leaves the panel on
    // side A, and it is the redo below that moves it to B.
    panel.commitLoadUndoScope (scope, "Compare", 0);
    EXPECT_EQ (rig.undoSteps(), steps + 1);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Compare");

    // Undo hands back the side-less identity from before: the compare stays where it is.
    ASSERT_TRUE (rig.undo().undo());
    rig.tick();
    EXPECT_TRUE (panel.abSideIsA);
    EXPECT_NE (vesktest::plainOf (p, "gain"), -18.0f);
    // Redo hands back side B.
    ASSERT_TRUE (rig.undo().redo());
    rig.tick();
    EXPECT_FALSE (panel.abSideIsA);
    EXPECT_NEAR (vesktest::plainOf (p, "gain"), -18.0f, 0.05f);

    // Nothing changed since the scope opened: no step.
    const auto unchanged = panel.beginLoadUndoScope();
    // Opened and committed with no edit between, so the count stays at steps + 1, where the redo
    // had brought it back.
    panel.commitLoadUndoScope (unchanged, "Compare", -1);
    EXPECT_EQ (rig.undoSteps(), steps + 1);
    // The revert point is armed at the undo depth after a load.
    panel.armPresetPreview();
    EXPECT_EQ (panel.revertUndoDepth, steps + 1);
    EXPECT_TRUE (panel.revertState.isValid());
}
