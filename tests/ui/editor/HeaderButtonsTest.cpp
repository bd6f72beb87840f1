// The header controls clicked through the window: what each asks of the
// preset, browser and settings services, panic, undo and redo, hover help,
// the wavetable export chooser and the preset box's menu.
#include "HeaderRig.h"
#include "ui/presets/PresetFiles.h"
#include "ui/presets/PresetLibraryLists.h"
#include "analysis/sample/SampleFiles.h"
#include "engine/wavetable/TableParams.h"
#include "support/Measure.h"
#include "support/ui/DialogScript.h"
#include "ui/common/HouseColours.h"
#include "ui/common/VeskPaths.h"
#include "ui/editor/PanelPopouts.h"
#include "ui/presets/VeskPresetBrowser.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;
} // namespace

// The cases are one session on one window and run in table order: each starts from the preset,
// browser and star state the one before it left. Moving, adding or removing a case can change what
// later ones see.
TEST (HeaderButtons, EachButtonAsksItsService)
{
    HeaderOnDesktop rig;
    DialogScript script;
    // Both files are written before the header opens, with the processor's current state as their
    // content, so loading either is valid.
    const auto alpha = writePresetFile (userPreset ("Alpha.xml"), rig.processor().captureFullState(), "Alpha");
    const auto beta = writePresetFile (userPreset ("Beta.xml"), rig.processor().captureFullState(), "Beta");
    auto& panel = rig.openHeader();

    // Which file the first click loads is not assumed. It is recorded here, and since there are
    // two presets, the later cases can work out the other one from it.
    juce::File first;
    // Reads the browser's filtered list through panel.presetBrowser, so it may be called only
    // after the presetBox case has created the browser.
    const auto listed = [&panel] {
        juce::StringArray names;
        for (const auto& entry : panel.presetBrowser->content.filteredPresets)
            names.add (entry.file.getFileName());
        return names.joinIntoString ("|");
    };
    const struct
    {
        juce::Component& control;
        const char* what;
        std::function<void()> check;
    } cases[] = {
        { panel.nextPresetButton, "> from no preset loads the first", [&] {
             first = panel.currentPresetFile;
             EXPECT_TRUE (first == alpha || first == beta) << first.getFullPathName();
         } },
        { panel.nextPresetButton, "> loads the other", [&] {
             EXPECT_EQ (panel.currentPresetFile, first == alpha ? beta : alpha);
         } },
        { panel.prevPresetButton, "< goes back", [&] { EXPECT_EQ (panel.currentPresetFile, first); } },
        { panel.presetBox, "the box opens the browser; it stays open, showing only favourites", [&] {
             // An ASSERT inside a check returns from that lambda, not from the test, so the loop
             // still goes on to the next case.
             ASSERT_NE (panel.presetBrowser, nullptr);
             EXPECT_TRUE (panel.presetBrowser->isShowing());
             EXPECT_EQ (panel.currentPresetFile.getFileName(), first.getFileName()) << "opening it loads nothing";
             panel.presetBrowser->content.facetRowClicked ("QUICK", "FAVORITES", {});
             EXPECT_EQ (panel.currentPresetFile.getFileName(), first.getFileName()) << "neither does its filter";
             // Moved clear of the header, as a user drags it aside by its title bar.
             panel.presetBrowser->setTopLeftPosition (panel.presetBrowser->getX(), rig.editor->getScreenY() + 120);
         } },
        { panel.starButton, "the star marks it, and the open browser's FAVORITES list follows", [&] {
             EXPECT_TRUE (panel.starButton.getToggleState());
             // The button's look and the stored list are checked apart. Favourites are stored as
             // keys made from the file and the presets folder, not as full paths.
             EXPECT_TRUE (VeskPresetLib::readFavorites (rig.processor().settings())
                              .contains (VeskPresetLib::presetKey (first, VeskPaths::presetsDir())));
             EXPECT_EQ (listed(), first.getFileName());
         } },
        { panel.starButton, "a second click unmarks it", [&] {
             EXPECT_FALSE (panel.starButton.getToggleState());
             // The FAVORITES filter set two cases earlier is still on, so unmarking the one
             // favourite leaves the list empty.
             EXPECT_EQ (listed(), "");
             panel.presetBrowser->close();
         } },
        { panel.deleteButton, "DEL asks before it trashes the loaded preset", [&] {
             ASSERT_TRUE (script.alertOpen());
             EXPECT_EQ (script.alerts.back().title, "DELETE PRESET");
             // Answering NO keeps the file, and also clears the alert before the gear is clicked.
             EXPECT_TRUE (script.pressButton ("NO"));
             EXPECT_TRUE (first.existsAsFile());
         } },
        { panel.gearButton, "the gear opens the settings menu", [&] {
             ASSERT_TRUE (script.menuOpen());
             // The menu is dismissed so that it is not still open when the next case clicks SAVE.
             EXPECT_TRUE (script.dismissMenu());
         } },
        { panel.saveButton, "SAVE opens the save dialog; closed, it leaves the header clickable", [&] {
             ASSERT_NE (panel.presetSaveDialog, nullptr);
             EXPECT_TRUE (panel.presetSaveDialog->isShowing());
             EXPECT_FALSE (panel.presetSaveDialog->content.isUpdate) << "a new preset (UPDATE PRESET is in the name menu)";
             panel.presetSaveDialog->close();
         } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        rig.click (c.control);
        // Messages posted by the click are handled before the check looks at the browser, alert,
        // menu or dialog it may have opened.
        drainMessages();
        c.check();
    }

    // IMPORT builds the sample browser and opens it in its IMPORT mode.
    rig.click (panel.importButton);
    ASSERT_TRUE (veskPopoutShowing (panel.popouts.sampleBrowser));
    EXPECT_EQ (panel.popouts.sampleBrowser->content.caption, "IMPORT WAVETABLE");
    panel.popouts.sampleBrowser->content.closeContent();

    // REFINE waits for a sample import to leave an estimate.
    EXPECT_FALSE (panel.refineButton.isVisible());
}

TEST (HeaderButtons, CaptionsColoursAndTooltips)
{
    HeaderOnDesktop rig;
    auto& panel = rig.openHeader();
    // An empty caption means the button carries no text, and an empty tooltip that it offers none.
    // Panic is the one button here with a colour other than vkDim.
    const struct
    {
        juce::Button& button;
        const char* caption;
        juce::Colour text;
        const char* tooltip;
    } cases[] = {
        { panel.prevPresetButton, "<", vkDim, "Previous preset (browser's current list, or the whole library)." },
        { panel.nextPresetButton, ">", vkDim, "Next preset (browser's current list, or the whole library)." },
        { panel.starButton, "", vkDim, "Toggle favorite for the loaded preset." },
        { panel.saveButton, "SAVE", vkDim, "" },     { panel.deleteButton, "DEL", vkDim, "" },
        { panel.resetButton, "RESET", vkDim, "" },   { panel.exportButton, "EXPORT", vkDim, "" },
        { panel.importButton, "IMPORT", vkDim, "" }, { panel.sampleButton, "SAMPLE", vkDim, "" },
        { panel.helpButton, "?", vkDim, "" },        { panel.panicButton, "", juce::Colour (0xFFFF0000), "" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.button.getButtonText(), c.caption);
        EXPECT_EQ (c.button.findColour (juce::TextButton::textColourOffId), c.text) << c.caption;
        EXPECT_EQ (c.button.findColour (juce::TextButton::buttonColourId), vkBgPanel) << c.caption;
        EXPECT_EQ (c.button.getTooltip(), c.tooltip) << c.caption;
        EXPECT_TRUE (c.button.isShowing()) << c.caption;
    }
    EXPECT_EQ (panel.presetBox.getTextWhenNothingSelected(), "PRESET");
}

// The button raises a flag and the next rendered block takes it, so the click alone changes no
// sound. The flag is checked on both sides of a one-block render to pin that handover.
TEST (HeaderButtons, PanicSilencesTheNextBlock)
{
    HeaderOnDesktop rig;
    auto& panel = rig.openHeader();
    // Stamped with the count of samples rendered so far, so the note starts with the next block.
    rig.host.addMidi (juce::MidiMessage::noteOn (1, 60, 1.0f), rig.host.samplesRendered());
    const auto playing = rig.host.renderSeconds (0.3);
    // Proves that the note sounds at all; without this the silence checked at the end would mean
    // nothing.
    ASSERT_GT (vesktest::measure::rms (playing.audio, 0), 1.0e-3f);

    rig.click (panel.panicButton);
    EXPECT_TRUE (rig.processor().panicRequested.load());
    rig.host.render (1);
    EXPECT_FALSE (rig.processor().panicRequested.load());
    const auto after = rig.host.renderSeconds (0.3);
    // No note-off is sent in this test, so the level falls while the key is still held.
    EXPECT_LT (vesktest::measure::peak (after.audio), 1.0e-4f); // the held note is gone
}

// Leaves the second of two knob turns out of the undo history when UNDO is clicked. The click has
// to take that pending turn in first; otherwise it would undo the 0.3 turn instead. With the turns
// 0.3 and 0.6, undo must give 0.3 and redo 0.6.
TEST (HeaderButtons, UndoAndRedoTakeInAKnobJustTurned)
{
    HeaderOnDesktop rig;
    auto& panel = rig.openHeader();
    auto* gain = rig.processor().getParameterState().getParameter ("gain");
    ASSERT_NE (gain, nullptr);
    const auto turn = [&] (float value) {
        // A new transaction for each turn keeps the two apart as separate undo steps. The values
        // are normalised, from 0 to 1.
        rig.undo().beginNewTransaction();
        gain->beginChangeGesture();
        gain->setValueNotifyingHost (value); // as the knob's attachment writes it
        gain->endChangeGesture();
    };
    turn (0.3f);
    rig.flushParameters(); // the first turn is in the history
    turn (0.6f);           // the second one not yet
    rig.tick();
    // The tick before this updates the buttons. A disabled button would ignore the click, so the
    // test stops here rather than fail later with a misleading value.
    ASSERT_TRUE (panel.undoButton.isEnabled());

    // UNDO takes back the turn just made, not the one before it.
    rig.click (panel.undoButton);
    EXPECT_NEAR (gain->getValue(), 0.3f, 1.0e-6f);
    rig.tick();
    ASSERT_TRUE (panel.redoButton.isEnabled());
    rig.click (panel.redoButton);
    EXPECT_NEAR (gain->getValue(), 0.6f, 1.0e-6f);
}

TEST (HeaderButtons, HelpButtonTogglesHoverHelp)
{
    HeaderOnDesktop rig;
    auto& panel = rig.openHeader();
    ASSERT_FALSE (panel.helpEnabled);
    // The cast picks the overload that takes alpha as a byte: 0xD9 is 217 of 255, about 85
    // percent. Without it the number could be taken for a float alpha.
    EXPECT_EQ (panel.helpButton.findColour (juce::TextButton::buttonOnColourId), vkViolet.withAlpha ((juce::uint8) 0xD9));
    rig.click (panel.helpButton);
    EXPECT_TRUE (panel.helpEnabled);
    EXPECT_TRUE (panel.helpButton.getToggleState());
    rig.click (panel.helpButton);
    // The panel's flag and the button's toggle state are separate values, so both are checked
    // after each click to show that they move together.
    EXPECT_FALSE (panel.helpEnabled);
    EXPECT_FALSE (panel.helpButton.getToggleState());
}

TEST (HeaderButtons, ExportAsksForAWavFileUnderANeutralTitle)
{
    HeaderOnDesktop rig;
    auto& panel = rig.openHeader();
    DialogScript script;
    rig.click (panel.exportButton);
    ASSERT_TRUE (script.chooserOpen());
    // Refers into the script's list of choosers, which the second export below can grow. Read it
    // before that click and use back() again afterwards.
    const auto& request = script.choosers.back();
    EXPECT_EQ (request.title, "Export Wavetable (WAV)");
    EXPECT_EQ (request.patterns, "*.wav");
    EXPECT_EQ (request.initial.getFileName(), "Vesk.wav");
    EXPECT_NE (request.flags & juce::FileBrowserComponent::saveMode, 0);

    const auto target = rig.home.folder().getChildFile ("tables").getChildFile ("mine.wav");
    // The folder does not exist yet in the test's home, and it must before a file can be written
    // there.
    target.getParentDirectory().createDirectory();
    ASSERT_TRUE (script.chooseFile (target));
    ASSERT_TRUE (drainMessages());
    // An exact byte count, so any change in the length of the exported file fails here, whether it
    // comes from the audio or from what surrounds it.
    EXPECT_EQ (target.getSize(), 524374);

    // The next export starts in the folder just chosen.
    rig.click (panel.exportButton);
    // Only the folder is remembered: the suggested name is Vesk.wav again, not mine.wav.
    EXPECT_EQ (script.choosers.back().initial, target.getParentDirectory().getChildFile ("Vesk.wav"));
    ASSERT_TRUE (script.cancelChooser());
    ASSERT_TRUE (drainMessages());
}

TEST (HeaderButtons, PresetBoxMenuShowsThePresetFolder)
{
    HeaderOnDesktop rig;
    auto& panel = rig.openHeader();
    DialogScript script;
    ServiceCalls services;
    rig.rightClick (panel.presetBox);
    ASSERT_TRUE (script.menuOpen());
    juce::StringArray items;
    // Each item becomes its id, its text and a mark if it is disabled, so one comparison covers
    // order, ids and state. UPDATE PRESET is disabled because no preset file is loaded.
    for (const auto& item : script.menus.back())
        items.add (juce::String (item.id) + " " + item.text + (item.enabled ? "" : " (disabled)"));
    EXPECT_EQ (items.joinIntoString ("|"), "1 SHOW IN FOLDER|2 UPDATE PRESET (disabled)|3 CANCEL");
    EXPECT_TRUE (services.calls.isEmpty()); // the popup click does not open the browser

    // With no preset file loaded, the user preset folder is shown.
    ASSERT_TRUE (script.chooseId (1));
    ASSERT_TRUE (drainMessages());
    // Stops the test if nothing was revealed, since the next line reads the first element.
    ASSERT_EQ (script.revealed.size(), 1u);
    EXPECT_EQ (script.revealed[0], VeskPaths::presetsDir());
}

TEST (HeaderButtons, RefineShowsAfterASampleImportAndRefinesInOneStep)
{
    HeaderOnDesktop rig;
    auto& panel = rig.openHeader();
    rig.tick();
    ASSERT_FALSE (panel.refineButton.isVisible());

    // A 220 Hz pulse imported while the editor is open.
    std::vector<std::pair<double, double>> sines;
    // Harmonics below 20 kHz: k runs to 90 (19800 Hz), as 91 would give 20020 Hz. The levels are
    // those of a pulse with a 20 percent duty cycle: k = 1 gets 0.4 * sin(36 degrees), about
    // 0.235, and each fifth harmonic is practically zero.
    for (int k = 1; k * 220.0 < 20000.0; ++k)
        sines.push_back ({ k * 220.0, 0.4 * std::abs (std::sin (0.2 * juce::MathConstants<double>::pi * k)) / k });
    const auto file = rig.home.folder().getChildFile ("pulse.wav");
    ASSERT_TRUE (vesktest::samples::writeAudio (file, { vesktest::samples::partials (sines, 2.0, 48000.0) }, 48000.0, 32));
    VeskAudioProcessor::SampleImportOutcome outcome;
    // Imported through the processor and not through the header, so the panel has to find out by
    // itself on the next tick.
    ASSERT_TRUE (rig.processor().importSample (file, true, &rig.undo(), &outcome)) << outcome.message;
    rig.tick();
    ASSERT_TRUE (panel.refineButton.isShowing());

    DialogScript script;
    // Counted after the import, which was given the same undo manager, so the difference below
    // belongs to REFINE alone.
    const int steps = rig.undoSteps();
    rig.click (panel.refineButton);
    EXPECT_FALSE (script.alertOpen());
    EXPECT_EQ (rig.undoSteps(), steps + 1);
    EXPECT_EQ (rig.undo().getUndoDescription(), "REFINE");

    // An engine playing a DRAW cycle has no descriptors to refine: REFINE says so and changes nothing.
    rig.setParam ("shape", (float) shapeDraw);
    // Puts the shape change into the history before the steps are counted. Otherwise its own step
    // could arrive with the click and look like a change made by REFINE.
    rig.flushParameters();
    const int before = rig.undoSteps();
    rig.click (panel.refineButton);
    ASSERT_TRUE (script.alertOpen());
    EXPECT_EQ (script.alerts.back().title, "REFINE");
    // Only the start of the message is compared, so the text after it may change freely.
    EXPECT_TRUE (script.alerts.back().message.startsWith ("This patch plays the sample's exact harmonic levels"));
    EXPECT_EQ (rig.undoSteps(), before);
    ASSERT_TRUE (script.pressButton (0));
    ASSERT_TRUE (drainMessages());
}
