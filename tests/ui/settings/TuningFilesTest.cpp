// Loading scale and keyboard-map files through the chooser, the alerts that
// refuse bad ones, the undo steps, the tuning's one-line text and the pitch
// a loaded scale gives a played note.
#include "platform/MtsEsp.h"
#include "support/Measure.h"
#include "support/ui/DialogScript.h"
#include "support/ui/UiFixture.h"
#include "ui/editor/PanelRig.h"
#include "ui/settings/FolderMemory.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace vesktest::ui;

// A Scala file: a comment line, the description, the note count and then one pitch per line. Pitch
// k is k * 1200 / 19 cents, so the first is 63.15789, and the nineteenth is the octave, written as
// the ratio 2/1. The unison is implied by the format and is not counted.
const char* const nineteenEdo = "! 19 equal steps\n19 equal\n19\n"
                                "63.15789\n126.31579\n189.47368\n252.63158\n315.78947\n378.94737\n442.10526\n"
                                "505.26316\n568.42105\n631.57895\n694.73684\n757.89474\n821.05263\n884.21053\n"
                                "947.36842\n1010.52632\n1073.68421\n1136.84211\n2/1\n";
// The seven header values of a keyboard map: map size, first and last note, middle note, reference
// note, reference frequency and octave degree. Size 0 means a linear map, where each key moves one
// scale degree, here with note 60 fixed at 261.6255653 Hz.
const char* const linearMap = "0\n0\n127\n60\n60\n261.6255653\n0\n";

// The order of the members matters: panel is bound to what rig.build() returns, so rig has to be
// declared, and therefore constructed, before it.
struct TuningRig
{
    TuningRig() : panel (rig.build()) {}

    // The returned tree shares its data with the processor's state, so later changes show through
    // it. A test that wants a snapshot has to call createCopy().
    juce::ValueTree root() { return rig.processor().getParameterState().state; }

    // Writes plain text with no byte order mark and with "\n" line ends, so the size on disk
    // equals the bytes of the text. The size limit test depends on that. A file of the same name
    // is replaced.
    juce::File write (const juce::String& name, const juce::String& text)
    {
        auto file = rig.home.folder().getChildFile ("Tunings").getChildFile (name);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text, false, false, "\n");
        return file;
    }

    /** Opens the chooser for the kind and answers it with the file. */
    void load (bool keyboardMap, const juce::File& file)
    {
        panel.loadTuningFile (keyboardMap);
        // ASSERT leaves only this helper: a failure is recorded, but the calling test runs on with
        // whatever state it has.
        ASSERT_TRUE (script.chooserOpen());
        script.chooseFile (file);
        ASSERT_TRUE (drainMessages());
    }

    PanelRig rig;
    VeskEditorContent& panel;
    DialogScript script;
};
} // namespace

TEST (TuningFiles, ChooserTitlesPatternsAndStartFolder)
{
    TuningRig t;
    const auto folder = t.write ("a.scl", nineteenEdo).getParentDirectory();
    // Both kinds of file are expected to start from this one remembered folder, so it is set once,
    // ahead of the loop.
    VeskFolderMemory::rememberBrowseDir ("tuningDir", folder);
    for (bool kbm : { false, true })
    {
        t.panel.loadTuningFile (kbm);
        ASSERT_TRUE (t.script.cancelChooser());
        ASSERT_TRUE (drainMessages());
        const auto& asked = t.script.choosers.back();
        EXPECT_EQ (asked.title, kbm ? "Load Keyboard Map (.kbm)" : "Load Scala Tuning (.scl)");
        EXPECT_EQ (asked.patterns, kbm ? "*.kbm" : "*.scl");
        EXPECT_EQ (asked.initial, folder);
    }
    // Two cancelled choosers must leave neither a property nor an undo action behind.
    EXPECT_FALSE (t.root().hasProperty ("tuningScl"));
    EXPECT_EQ (t.rig.processor().getUndoManager().getNumActionsInCurrentTransaction(), 0);
}

TEST (TuningFiles, SizeLimitIsOneMebibyteAndARefusedFileStillMovesTheFolder)
{
    TuningRig t;
    // Grows the valid scale to an exact size with a trailing "!" comment line, so nothing but the
    // size can decide the outcome. The "!" is already counted when the filler is measured, and the
    // 1 taken off is for the final newline: L + (bytes - L - 1) + 1 = bytes.
    const auto padded = [] (int bytes) {
        juce::String text (nineteenEdo);
        text << "!";
        text << juce::String::repeatedString ("x", bytes - text.getNumBytesAsUTF8() - 1) << "\n";
        return text;
    };
    // 1024 * 1024 + 1, one byte over the limit.
    const auto big = t.write ("big.scl", padded (1048577));
    ASSERT_EQ (big.getSize(), 1048577);
    auto elsewhere = t.rig.home.folder().getChildFile ("Other");
    elsewhere.createDirectory();
    // Points the memory away from the file's folder first; otherwise the check that the refused
    // load moved it would pass without any move.
    VeskFolderMemory::rememberBrowseDir ("tuningDir", elsewhere);

    t.load (false, big);
    ASSERT_EQ (t.script.alerts.size(), 1u);
    EXPECT_EQ (t.script.alerts[0].title, "SCALA TUNING");
    EXPECT_EQ (t.script.alerts[0].message,
               "big.scl could not be loaded.\nThe file is larger than 1 MB.\nThe current tuning is unchanged.");
    EXPECT_EQ (t.script.alerts[0].buttons, juce::StringArray ("OK"));
    EXPECT_EQ (t.script.alerts[0].returnButton, 0);
    EXPECT_EQ (t.script.alerts[0].escapeButton, 0);
    EXPECT_FALSE (t.root().hasProperty ("tuningScl"));
    EXPECT_EQ (VeskFolderMemory::lastBrowseDir ("tuningDir"), big.getParentDirectory());

    // Exactly 1048576 bytes still loads, so the limit is inclusive. The alert count stays at 1
    // because the alert of the first load is still in the list.
    const auto exact = t.write ("exact.scl", padded (1048576));
    ASSERT_EQ (exact.getSize(), 1048576);
    t.load (false, exact);
    EXPECT_EQ (t.script.alerts.size(), 1u);
    EXPECT_TRUE (t.rig.processor().tuningHasScl());
    EXPECT_FALSE (t.rig.processor().isTuningStandard());
}

TEST (TuningFiles, RefusedFilesShowTheReasonAndChangeNothing)
{
    // Each row gives a bad file and the sentence its alert must hold. In short.kbm only the values
    // 0 and 60 are present. In hole.kbm the map has one entry, x, which repeats over the whole
    // keyboard, so reference note 69 has no degree.
    const struct
    {
        bool kbm;
        const char* name;
        const char* text;
        const char* reason;
    } cases[] = {
        { false, "empty.scl", "", "The file is empty." },
        { false, "zero.scl", "nothing\n0\n", "The scale has no notes (count is 0)." },
        { true, "short.kbm", "0\n60\n", "The keyboard map needs 7 header values; found 2." },
        // Parses alone, but the builder finds the reference note unplayable.
        { true, "hole.kbm", "1\n0\n127\n60\n69\n440\n1\nx\n", "The keyboard map's reference note is itself unmapped." },
    };
    for (const auto& c : cases)
    {
        TuningRig t;
        // A good scale goes in first, so "unchanged" is tested against a loaded tuning and not
        // just against the default state.
        t.load (false, t.write ("kept.scl", nineteenEdo));
        const auto before = t.root().createCopy();
        const int steps = t.rig.processor().getUndoManager().getNumActionsInCurrentTransaction();
        t.load (c.kbm, t.write (c.name, c.text));
        ASSERT_EQ (t.script.alerts.size(), 1u) << c.name;
        EXPECT_EQ (t.script.alerts[0].title, c.kbm ? "KEYBOARD MAP" : "SCALA TUNING");
        EXPECT_EQ (t.script.alerts[0].message,
                   juce::String (c.name) + " could not be loaded.\n" + c.reason + "\nThe current tuning is unchanged.");
        // Compares properties and children by value, so a changed text or name would show as well
        // as an added property.
        EXPECT_TRUE (t.root().isEquivalentTo (before)) << c.name;
        EXPECT_EQ (t.rig.processor().getUndoManager().getNumActionsInCurrentTransaction(), steps);
    }
}

TEST (TuningFiles, NamesStateTextAndUndoFollowTheLoads)
{
    TuningRig t;
    auto& p = t.rig.processor();
    auto& undo = p.getUndoManager();
    EXPECT_EQ (t.panel.tuningStateText(), "STANDARD (12-TET)");

    // A map alone is named after its file; a scale loaded over it takes the name and keeps the map.
    t.load (true, t.write ("white keys.kbm", linearMap));
    EXPECT_EQ (p.tuningName(), "white keys");
    EXPECT_EQ (t.panel.tuningStateText(), "WHITE KEYS");
    t.load (false, t.write ("Nineteen.scl", nineteenEdo));
    EXPECT_EQ (p.tuningName(), "Nineteen");
    EXPECT_TRUE (p.tuningHasKbm());
    // The suffix appears only when a scale and a map are loaded together; the map alone showed
    // just its name.
    EXPECT_EQ (t.panel.tuningStateText(), "NINETEEN + KBM");
    EXPECT_EQ (undo.getUndoDescription(), "Load tuning");

    // A second map keeps the scale's name.
    t.load (true, t.write ("other.kbm", "0\n0\n127\n60\n69\n440\n0\n"));
    EXPECT_EQ (p.tuningName(), "Nineteen");
    // The state keeps the file's text itself, which is how undo can bring back a tuning without
    // reading the file again.
    EXPECT_EQ (p.getParameterState().state["tuningKbm"].toString(), "0\n0\n127\n60\n69\n440\n0\n");

    // One undo takes back exactly the last load.
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (p.getParameterState().state["tuningKbm"].toString(), linearMap);
    EXPECT_EQ (p.tuningName(), "Nineteen");
    EXPECT_TRUE (p.tuningHasScl());
    // The second undo takes back the scale load. The first map is still there, so the name returns
    // to that map's.
    ASSERT_TRUE (undo.undo());
    EXPECT_FALSE (p.tuningHasScl());
    EXPECT_EQ (p.tuningName(), "white keys");
    // Brings the scale back, so that the state holds a scale, a map and a name for the reset to
    // remove.
    ASSERT_TRUE (undo.redo());

    // RESET removes all three in one step and one undo brings all three back.
    const auto before = t.root().createCopy();
    t.panel.resetTuning();
    EXPECT_EQ (undo.getUndoDescription(), "Reset tuning");
    for (const char* key : { "tuningScl", "tuningKbm", "tuningName" })
        EXPECT_FALSE (t.root().hasProperty (key)) << key;
    EXPECT_TRUE (p.isTuningStandard());
    ASSERT_TRUE (undo.undo());
    EXPECT_TRUE (t.root().isEquivalentTo (before));
    EXPECT_FALSE (p.isTuningStandard());
}

TEST (TuningFiles, ClearKeyboardMapKeepsTheScaleOrDropsTheMapsName)
{
    TuningRig t;
    auto& p = t.rig.processor();
    auto& undo = p.getUndoManager();
    // Recorded and compared later, so the test does not depend on whether opening the editor left
    // something to undo.
    const bool couldUndo = undo.canUndo();
    t.panel.clearKeyboardMap(); // nothing loaded: no step
    t.panel.resetTuning();
    EXPECT_EQ (undo.canUndo(), couldUndo);
    EXPECT_EQ (undo.getNumActionsInCurrentTransaction(), 0);

    // With no scale loaded the name came from the map, so clearing the map has to remove the name
    // too.
    t.load (true, t.write ("keys.kbm", linearMap));
    t.panel.clearKeyboardMap();
    EXPECT_FALSE (p.tuningHasKbm());
    EXPECT_FALSE (t.root().hasProperty ("tuningName"));
    EXPECT_EQ (undo.getUndoDescription(), "Reset tuning");

    // Here the name belongs to the scale, so it must survive clearing the map and only the "+ KBM"
    // suffix goes.
    t.load (false, t.write ("nineteen.scl", nineteenEdo));
    t.load (true, t.write ("keys.kbm", linearMap));
    t.panel.clearKeyboardMap();
    EXPECT_FALSE (p.tuningHasKbm());
    EXPECT_EQ (p.tuningName(), "nineteen");
    EXPECT_EQ (t.panel.tuningStateText(), "NINETEEN");
}

TEST (TuningFiles, MtsMasterTextAndIgnoreFlag)
{
    // A master in plain twelve-tone tuning at A = 440 Hz. Its name is a mutable field, so the test
    // can change it while the master is attached. It is declared before the rig and so outlives
    // it.
    struct Master : veskplatform::mts::Master
    {
        double noteToFrequency (int note, int) const override { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }
        bool shouldFilterNote (int, int) const override { return false; }
        const char* scaleName() const override { return name; }
        const char* name = "Meantone";
    } master;

    TuningRig t;
    auto& p = t.rig.processor();
    t.load (false, t.write ("nineteen.scl", nineteenEdo));
    veskplatform::mts::attachMaster (&master);
    // One render follows the attach and each toggle before the text is read. The change of the
    // master's name below is expected to show without one.
    t.rig.host.render (1);
    EXPECT_EQ (t.panel.tuningStateText(), "MTS-ESP: Meantone");
    master.name = "";
    EXPECT_EQ (t.panel.tuningStateText(), "MTS-ESP");

    // Ignoring the master brings the instance's own scale back, without an undo step.
    const bool couldUndo = p.getUndoManager().canUndo();
    t.panel.toggleIgnoreMts();
    t.rig.host.render (1);
    EXPECT_TRUE (p.ignoresMts());
    // The flag is stored in the same state tree as the tuning, yet changing it must not become
    // undoable.
    EXPECT_TRUE ((bool) t.root()["tuningIgnoreMts"]);
    EXPECT_EQ (t.panel.tuningStateText(), "NINETEEN");
    EXPECT_EQ (p.getUndoManager().canUndo(), couldUndo);
    t.panel.toggleIgnoreMts();
    t.rig.host.render (1);
    EXPECT_FALSE (p.ignoresMts());
    EXPECT_EQ (t.panel.tuningStateText(), "MTS-ESP");
    // The attached pointer refers to a local object, so it has to be detached before the test
    // returns.
    veskplatform::mts::attachMaster (nullptr);
}

TEST (TuningFiles, NineteenEdoScaleRetunesAPlayedNote)
{
    TuningRig t;
    t.load (false, t.write ("nineteen.scl", nineteenEdo));
    auto& host = t.rig.host;
    host.addMidi (juce::MidiMessage::noteOn (1, 61, 1.0f), host.samplesRendered());
    const auto out = host.render (60).audio;
    const double hz = vesktest::measure::fundamentalHz (out, 0, 48000.0, 4800, 9600, 50.0, 2000.0);
    // With no map loaded, note 60 stays at 261.6255653 Hz and note 61 is one degree of nineteen
    // above it: about 271.35 Hz, where twelve-tone tuning would give about 277.18 Hz.
    const double expected = 261.6255653 * std::pow (2.0, 1.0 / 19.0);
    // The error is in semitones, so 0.05 allows 5 cents. An untuned note would be about 0.37
    // semitones off and fail clearly.
    EXPECT_NEAR (12.0 * std::log2 (hz / expected), 0.0, 0.05) << hz;
}
