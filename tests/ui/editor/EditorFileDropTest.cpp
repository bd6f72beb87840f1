// Files dragged from the desktop onto the window through its peer: which
// drops are taken, the posted loads they start and what a user sees after.
#include "HeaderRig.h"
#include "analysis/sample/SampleFiles.h"
#include "support/ImportSources.h"
#include "support/PresetLoads.h"
#include "support/StateTrees.h"
#include "support/ui/DialogScript.h"
#include "state/LockGroups.h"
#include "ui/settings/FolderMemory.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using namespace vesktest::ui;

struct DropRig : HeaderOnDesktop
{
    juce::File folder = home.folder().getChildFile ("drops");

    DropRig() { folder.createDirectory(); }

    juce::File sample (const juce::String& name)
    {
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (vesktest::samples::writeAudio (file, { vesktest::samples::saw (220.0, 1.0, 48000.0) }, 48000.0));
        return file;
    }

    juce::File text (const juce::String& name, const juce::String& content)
    {
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithText (content));
        return file;
    }

    static juce::StringArray paths (const juce::Array<juce::File>& files)
    {
        juce::StringArray p;
        for (const auto& f : files)
            p.add (f.getFullPathName());
        return p;
    }

    /** Drags the files over the window and lets them go; whether the window lit
        up. The framework hands the drop over by a posted message, and the
        window posts its load in turn: both have run on return. */
    bool drop (const juce::Array<juce::File>& files)
    {
        const auto at = driver->centreOf (panel().presetBox);
        driver->dragFilesOver (paths (files), at);
        const bool lit = editor->fileDragHover;
        driver->dropFiles (paths (files), at);
        EXPECT_TRUE (drainMessages());
        EXPECT_FALSE (editor->fileDragHover);
        EXPECT_TRUE (drainMessages());
        return lit;
    }
};
} // namespace

TEST (EditorFileDrop, DropsTakenAndRefused)
{
    const struct
    {
        const char* what;
        std::function<juce::Array<juce::File> (DropRig&)> files;
        bool openMseg;
        bool taken;
        const char* undoName; // the newest undo step after the posted job ran
    } cases[] = {
        { "a sample and a preset", [] (DropRig& r) { return juce::Array<juce::File> { r.sample ("pad.WAV"), r.text ("bank.xml", "<VESK/>") }; },
          false, true, "Load Sample: pad" },
        { "two presets", [] (DropRig& r) { return juce::Array<juce::File> { r.text ("a.xml", "<VESK/>"), r.text ("b.xml", "<VESK/>") }; },
          false, false, "" },
        { "a folder named like a sample", [] (DropRig& r) {
             const auto f = r.folder.getChildFile ("loops.wav");
             f.createDirectory();
             return juce::Array<juce::File> { f }; },
          false, false, "" },
        { "a sample while the MSEG editor is open", [] (DropRig& r) { return juce::Array<juce::File> { r.sample ("Bass 01.wav") }; },
          true, false, "" },
        { "a named sample", [] (DropRig& r) { return juce::Array<juce::File> { r.sample ("Bass 01.wav") }; },
          false, true, "Load Sample: Bass 01" },
    };
    for (const auto& c : cases)
    {
        DropRig rig;
        auto& panel = rig.openHeader();
        DialogScript script;
        if (c.openMseg)
            panel.openPopout (VeskPanelPopouts::ensure (panel.popouts.msegEditor, "msegEditor"));
        const auto files = c.files (rig);
        const int stepsBefore = rig.undoSteps();

        EXPECT_EQ (rig.drop (files), c.taken) << c.what;
        EXPECT_TRUE (script.alerts.empty()) << c.what;
        if (! c.taken)
        {
            EXPECT_EQ (rig.undoSteps(), stepsBefore) << c.what;
            continue;
        }
        ASSERT_EQ (rig.undoSteps(), stepsBefore + 1) << c.what;
        EXPECT_EQ (rig.undo().getUndoDescription(), c.undoName) << c.what;
        EXPECT_TRUE (rig.processor().isPresetModified()) << c.what;
        EXPECT_EQ (VeskFolderMemory::lastBrowseDir ("sampleDir"), rig.folder) << c.what;
    }
}

TEST (EditorFileDrop, ALoadedSampleSoundsAndUndoesInOneStep)
{
    // From the plain saw the import makes parameters and root switches only;
    // the other notes make it write the parts of the patch that are no
    // parameters too: envelope curves (all but Pad), MOD slots with their
    // routings (Vibrato), drawn cycles (Pluck, Pad), filter 2 as a resonator (Bell).
    const struct
    {
        const char* file;
        const char* family; // the recipe of the note in the file; null: a plain saw
    } cases[] = {
        { "Bass 01", nullptr },
        { "Vibrato", "vibrato lead" },
        { "Pluck", "plucked bass" },
        { "Bell", "bell" },
        { "Pad", "unison pad" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        DropRig rig;
        rig.openHeader();
        const auto values = [&rig] {
            std::map<juce::String, float> v;
            for (auto* p : rig.processor().getParameters())
                if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
                    v[withId->paramID] = p->getValue();
            return v;
        };
        const auto noteRms = [&rig] { return vesktest::settledNoteLevel (rig.host); };
        // The state a host saves. Child trees are matched by type, not by place:
        // readers look them up by type, and undoing a load updates the live nodes
        // where they stand, so that steps recorded before it still find theirs.
        const auto state = [&rig] { return vesktest::savedTree (rig.host); };
        const auto differences = [] (const juce::ValueTree& a, const juce::ValueTree& b) {
            return vesktest::treeDifferences (a, b, false).joinIntoString ("\n");
        };
        const auto before = values();
        const auto stateBefore = state();
        const float plain = noteRms();

        const auto file = rig.folder.getChildFile (juce::String (c.file) + ".wav");
        if (c.family != nullptr)
            ASSERT_TRUE (vesktest::samples::writeAudio (file, vesktest::sources::familyNote (c.family).channels,
                                                         vesktest::sources::sourceRate));
        else
            rig.sample (file.getFileName());
        rig.drop ({ file });
        ASSERT_EQ (rig.undo().getUndoDescription(), "Load Sample: " + juce::String (c.file));
        EXPECT_NE (values(), before);
        const auto stateLoaded = state();
        const float loaded = noteRms();
        EXPECT_GT (loaded, 1.0e-3f);
        EXPECT_GT (std::abs (loaded - plain), 1.0e-3f);

        ASSERT_TRUE (rig.undo().undo());
        const auto after = values();
        for (const auto& [id, value] : before)
            EXPECT_NEAR (after.at (id), value, 1.0e-6f) << id;
        EXPECT_EQ (differences (stateBefore, state()), "");
        EXPECT_NEAR (noteRms(), plain, plain * 1.0e-4f) << "undo sounds as before the load";

        ASSERT_TRUE (rig.undo().redo());
        EXPECT_EQ (differences (stateLoaded, state()), "");
        EXPECT_NEAR (noteRms(), loaded, loaded * 1.0e-4f) << "redo sounds as the load did";
    }
}

TEST (EditorFileDrop, AFileThatIsNoAudioFailsWithoutAnUndoStep)
{
    DropRig rig;
    rig.openHeader();
    DialogScript script;
    const int steps = rig.undoSteps();
    ASSERT_TRUE (rig.drop ({ rig.text ("broken.wav", "not audio at all") }));
    ASSERT_TRUE (script.alertOpen());
    EXPECT_EQ (script.alerts.back().title, "LOAD FAILED");
    EXPECT_EQ (script.alerts.back().message, "Could not read that file as audio.");
    EXPECT_EQ (rig.undoSteps(), steps);
    EXPECT_FALSE (rig.processor().isPresetModified());
}

TEST (EditorFileDrop, AJobThatRunsAfterTheEditorClosedDoesNothing)
{
    DropRig rig;
    rig.openHeader();
    const int steps = rig.undoSteps();
    const auto pad = rig.sample ("pad.wav");
    rig.editor->filesDropped (DropRig::paths ({ pad }), 10, 10); // as the framework delivers the drop
    rig.driver.reset();
    rig.window.reset();
    rig.editor.reset();
    ASSERT_TRUE (drainMessages());
    EXPECT_EQ (rig.undoSteps(), steps);
}

TEST (EditorFileDrop, OnePresetIsHandedToTheLibraryImport)
{
    DropRig rig;
    rig.openHeader();
    DialogScript script;
    const auto preset = rig.text ("Bass.xml", "<VESK/>");
    ASSERT_TRUE (rig.drop ({ preset }));
    ASSERT_TRUE (script.alertOpen()); // the import refused it: it holds no patch
    EXPECT_EQ (script.alerts.back().title, "IMPORT FAILED");
}

TEST (EditorFileDrop, WhatTheImportNotesIsShownAfterTheLoad)
{
    DropRig rig;
    rig.openHeader();
    DialogScript script;
    rig.processor().setPresetLockMask (1 << (int) vesklocks::engines);
    ASSERT_TRUE (rig.drop ({ rig.sample ("Bass 01.wav") }));
    EXPECT_EQ (rig.undo().getUndoDescription(), "Load Sample: Bass 01");
    ASSERT_TRUE (script.alertOpen());
    EXPECT_EQ (script.alerts.back().title, "SAMPLE");
    EXPECT_EQ (script.alerts.back().message, "Locked sections not changed: ENGINES");
    ASSERT_TRUE (script.dismissAlert());
    ASSERT_TRUE (drainMessages());

    // A chord is played from its lowest note, and the user is told so.
    rig.processor().setPresetLockMask (0);
    const auto chord = rig.folder.getChildFile ("Chord.wav");
    std::vector<float> mix (48000, 0.0f);
    for (const double hz : { 220.0, 277.18, 329.63 })
    {
        const auto voice = vesktest::samples::saw (hz, 1.0, 48000.0, 0.25f);
        for (size_t i = 0; i < mix.size() && i < voice.size(); ++i)
            mix[i] += voice[i];
    }
    ASSERT_TRUE (vesktest::samples::writeAudio (chord, { mix }, 48000.0));
    ASSERT_TRUE (rig.drop ({ chord }));
    ASSERT_TRUE (script.alertOpen());
    EXPECT_EQ (script.alerts.back().title, "SAMPLE");
    EXPECT_EQ (script.alerts.back().message, "Chord detected, using lowest note");
}
