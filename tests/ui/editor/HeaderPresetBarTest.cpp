// The header preset bar as a user meets it: the name box's sideways scroll
// and modified dot, the arrows stepping through the library on disk, the
// favourite star and DEL moving the loaded preset to the trash.
#include "HeaderRig.h"
#include "platform/UserFolders.h"
#include "support/Measure.h"
#include "support/ui/DialogScript.h"
#include "support/ui/Snapshot.h"
#include "ui/common/HouseColours.h"
#include "ui/common/VeskPaths.h"
#include "ui/presets/PresetLibraryLists.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

/** The editor on the desktop over a presets folder written by the test. */
struct PresetBarRig : HeaderOnDesktop
{
    // Members are initialised after the base class, so the folder is looked up once
    // HeaderOnDesktop has been fully built.
    juce::File root = VeskPaths::presetsDir();

    // Writes a minimal preset that holds nothing but its name. The name goes into the XML
    // attribute as it is, so it must not contain quotes, ampersands or angle brackets. A file that
    // cannot be written is reported, but the File is still returned.
    juce::File preset (const juce::String& relative, const juce::String& name)
    {
        auto f = root.getChildFile (relative);
        f.getParentDirectory().createDirectory();
        EXPECT_TRUE (f.replaceWithText ("<VESK><VeskMeta name=\"" + name + "\"/></VESK>"));
        return f;
    }

    /** What a load leaves behind: the file and its metadata as the library read them. */
    void showLoaded (const juce::File& file)
    {
        // Fills in the panel's fields only; the processor's sound and its modified state stay as
        // they were. The order matters: the library is refreshed first so that a file written a
        // moment ago has an entry, and the box is updated last, from the fields set in between.
        auto& p = panel();
        p.refreshPresetBox();
        p.currentPresetFile = file;
        // Cleared first, so a file the library does not list keeps no metadata from the preset
        // before it.
        p.currentPresetMeta = {};
        for (const auto& entry : p.libraryEntries)
            if (entry.file == file)
                p.currentPresetMeta = entry.meta;
        p.showPresetCurrent();
    }
};

// The distance after which the scrolling name repeats: its width plus a gap of 24 pixels.
float period (const VeskEditorContent::PresetComboBox& box) { return box.marqueeTextWidth + 24.0f; }
} // namespace

// Drives the marquee by calling timerCallback() by hand, so the result does not depend on real
// time. No messages are handled between the calls, so the box's own timer adds no ticks.
TEST (HeaderPresetBar, LongNameRestsThenScrollsAndWraps)
{
    PresetBarRig rig;
    auto& panel = rig.openHeader();
    auto& box = panel.presetBox;
    ASSERT_TRUE (box.marqueeEnabled);

    // A name that fits: no timer, the box paints as any combo box.
    rig.showLoaded (rig.preset ("User/Pad.xml", "Pad"));
    EXPECT_EQ (box.getTextWhenNothingSelected(), "Pad");
    EXPECT_FALSE (box.isTimerRunning());
    EXPECT_EQ (box.marqueeOverflow, 0.0f);

    rig.showLoaded (rig.preset ("User/Glassy Evening Choir Over Distant Hills.xml", "Glassy Evening Choir Over Distant Hills"));
    ASSERT_TRUE (box.isTimerRunning());
    // The name has the box width less 4 pixels to itself. A text 200 pixels wide in a box of 150
    // overflows by 200 - 146 = 54.
    EXPECT_FLOAT_EQ (box.marqueeOverflow, box.marqueeTextWidth - (float) (box.getWidth() - 4));
    for (int tick = 1; tick <= 45; ++tick)
        box.timerCallback();
    EXPECT_EQ (box.marqueePhase, 1); // the 45th tick ends the rest
    EXPECT_EQ (box.marqueeOffset, 0.0f);
    // The 45th tick only switched the phase and left the offset at 0; this one is the first to
    // move the name.
    box.timerCallback();
    EXPECT_FLOAT_EQ (box.marqueeOffset, 0.9333334f);

    // The offset runs up to text width + 24 and starts over.
    float last = box.marqueeOffset;
    // Starts at 1 because one moving tick has already been made above.
    int ticks = 1;
    // A wrap shows as an offset smaller than the one before it. The limit of 2000 ends the loop if
    // the offset never wraps.
    while (box.marqueeOffset >= last && ticks < 2000)
    {
        last = box.marqueeOffset;
        box.timerCallback();
        ++ticks;
    }
    // One tick of tolerance, because the wrap falls on a whole tick while the period is rarely a
    // whole number of steps.
    EXPECT_NEAR ((float) ticks, period (box) / 0.9333334f, 1.0f);
    EXPECT_LT (last, period (box));
    // The wrap subtracts the period and keeps the remainder, so the name does not jump. With a
    // period of 224.5 and a last offset of 224, the next one is 224.9333 - 224.5 = 0.4333, not 0.
    EXPECT_FLOAT_EQ (box.marqueeOffset, last + 0.9333334f - period (box));

    // Moving the name shows ink only inside the box's text room, and a
    // second render of one state is identical.
    const auto image = renderComponent (box);
    writeSnapshot (image, "HeaderPresetBar", "marquee");
    // Painting must not advance the marquee, or two renders in a row would differ.
    EXPECT_TRUE (identical (image, renderComponent (box)));
    // The pixel at (1, 1) serves as the background colour, and the area counted leaves out the
    // box's edges.
    EXPECT_GT (countInk (image, { 2, 1, box.getWidth() - 4, box.getHeight() - 2 }, image.getPixelAt (1, 1)), 0);

    // Turning scrolling off stops at once and shows the name from its start.
    box.setMarqueeEnabled (false);
    EXPECT_FALSE (box.isTimerRunning());
    EXPECT_EQ (box.marqueeOffset, 0.0f);
    EXPECT_EQ (box.marqueeOverflow, 0.0f);
    box.setMarqueeEnabled (true);
    EXPECT_TRUE (box.isTimerRunning());
    // Scrolling starts over with the rest, not from where it was stopped.
    EXPECT_EQ (box.marqueePhase, 0);
}

TEST (HeaderPresetBar, ModifiedDotFollowsAnEditOfALoadedPreset)
{
    PresetBarRig rig;
    auto& panel = rig.openHeader();
    rig.setParam ("gain", -6.0f); // no preset file: no dot
    rig.tick();
    // The processor already counts as modified, so it is the lack of a preset file that keeps the
    // dot away.
    ASSERT_TRUE (rig.processor().isPresetModified());
    EXPECT_FALSE (panel.presetBox.showModifiedDot);

    // This does not load the preset into the processor, so the gain edit above still counts as a
    // modification.
    rig.showLoaded (rig.preset ("User/Pad.xml", "Pad"));
    rig.tick();
    EXPECT_TRUE (panel.presetBox.showModifiedDot);
    const auto image = renderComponent (panel.presetBox);
    writeSnapshot (image, "HeaderPresetBar", "modified-dot");
    EXPECT_TRUE (coloursNear (image.getPixelAt (panel.presetBox.getWidth() - 6, 6), vkAcid, 12));
}

TEST (HeaderPresetBar, ArrowsStepThroughTheLibraryAndWrapBothWays)
{
    PresetBarRig rig;
    auto& panel = rig.openHeader();
    // Written after the header opened and without a refresh by the test, so the step itself has to
    // find them.
    const juce::File files[] = { rig.preset ("User/A.xml", "A"), rig.preset ("User/B.xml", "B"),
                                 rig.preset ("User/C.xml", "C") };
    // Stepping past either end wraps: C goes on to A, and A back to C. With no preset, or one
    // outside the library, there is no place to step from, and even the back arrow loads A, not C.
    const struct
    {
        int current; // -1: no preset file; 3: a file outside the library
        bool next;
        const char* loads;
    } cases[] = {
        { 0, true, "B" },  { 2, true, "A" },  { 0, false, "C" }, { 1, false, "A" },
        { -1, true, "A" }, { -1, false, "A" }, { 3, false, "A" },
    };
    for (const auto& c : cases)
    {
        panel.currentPresetFile = c.current < 0   ? juce::File()
                                  : c.current > 2 ? rig.home.folder().getChildFile ("Elsewhere.xml")
                                                  : files[c.current];
        rig.click (c.next ? panel.nextPresetButton : panel.prevPresetButton);
        // The letter gives the index: 'B' - 'A' is 1, which is files[1].
        EXPECT_EQ (panel.currentPresetFile, files[c.loads[0] - 'A']) << "from " << c.current << (c.next ? " >" : " <");
        EXPECT_EQ (panel.currentPresetMeta.name, c.loads);
    }
}

TEST (HeaderPresetBar, AStepWithAutoPreviewPlaysThePhrase)
{
    for (const bool preview : { false, true })
    {
        PresetBarRig rig;
        rig.preset ("User/Lead.xml", "Lead");
        // Stored before the header opens, so the setting is in place however early it is read.
        rig.processor().settings().setValue ("presetAutoPreview", preview ? 1 : 0);
        auto& panel = rig.openHeader();
        rig.click (panel.nextPresetButton);
        // The test sends no MIDI, so anything heard comes from the step itself.
        const auto out = rig.host.renderSeconds (1.0);
        if (preview)
            EXPECT_GT (vesktest::measure::rms (out.audio, 0), 1.0e-3f);
        else
            EXPECT_LT (vesktest::measure::peak (out.audio), 1.0e-5f);
    }
}

TEST (HeaderPresetBar, StarTogglesTheLoadedPresetsFavourite)
{
    PresetBarRig rig;
    auto& panel = rig.openHeader();
    EXPECT_FALSE (panel.starButton.isEnabled()); // nothing loaded

    // A favourite stored in another letter case lights the star.
    const auto warm = rig.preset ("pads/warm.xml", "warm");
    // Differs from the file's path in the case of two letters, so an exact comparison would leave
    // the star dark.
    VeskPresetLib::writeFavorites (rig.processor().settings(), { "Pads/Warm.xml" });
    rig.showLoaded (warm);
    EXPECT_TRUE (panel.starButton.isEnabled());
    EXPECT_TRUE (panel.starButton.getToggleState());

    rig.showLoaded (rig.preset ("User/Pad.xml", "Pad"));
    EXPECT_FALSE (panel.starButton.getToggleState());
    rig.click (panel.starButton);
    EXPECT_TRUE (panel.starButton.getToggleState());
    // The new favourite is added after the stored one, whose own spelling is kept.
    EXPECT_EQ (VeskPresetLib::readFavorites (rig.processor().settings()).joinIntoString (";"), "Pads/Warm.xml;User/Pad.xml");
    rig.click (panel.starButton);
    EXPECT_FALSE (panel.starButton.getToggleState());
    // The second click removes this preset's key and leaves the other favourite alone.
    EXPECT_EQ (VeskPresetLib::readFavorites (rig.processor().settings()).joinIntoString (";"), "Pads/Warm.xml");
}

TEST (HeaderPresetBar, DelWithNothingLoadedOnlyClearsTheName)
{
    PresetBarRig rig;
    auto& panel = rig.openHeader();
    DialogScript script;
    // A name without a file: currentPresetFile is still empty, so DEL has nothing to move and asks
    // no question.
    panel.currentPresetMeta.name = "Leftover";
    panel.showPresetCurrent();
    rig.click (panel.deleteButton);
    EXPECT_TRUE (script.alerts.empty());
    EXPECT_EQ (panel.presetBox.getTextWhenNothingSelected(), "PRESET");
}

TEST (HeaderPresetBar, DelAsksThenMovesThePresetToTheTrash)
{
    PresetBarRig rig;
    auto& panel = rig.openHeader();
    DialogScript script;
    const auto file = rig.preset ("Keys/Bell.xml", "Bell");
    rig.showLoaded (file);

    rig.click (panel.deleteButton);
    ASSERT_TRUE (script.alertOpen());
    // Refers into the script's list of alerts, which the second DEL below can grow, so it is last
    // read when NO is pressed.
    const auto& ask = script.alerts.back();
    EXPECT_EQ (ask.title, "DELETE PRESET");
    EXPECT_EQ (ask.message, "Are you sure you want to delete 'Keys / Bell'?\n\nIt is moved to the system trash, not "
                            "permanently deleted.");
    EXPECT_EQ (ask.buttons.joinIntoString ("|"), "YES|NO");
    // Return and Escape both mean NO, so a key pressed by accident keeps the file.
    EXPECT_EQ (ask.buttons[ask.returnButton], "NO");
    EXPECT_EQ (ask.buttons[ask.escapeButton], "NO");

    ASSERT_TRUE (script.pressButton (ask.returnButton));
    ASSERT_TRUE (drainMessages());
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (panel.currentPresetFile, file);

    rig.click (panel.deleteButton);
    ASSERT_TRUE (script.pressButton ("YES"));
    ASSERT_TRUE (drainMessages());
    EXPECT_FALSE (file.exists());
    // The trash keeps the file's name but not its Keys folder.
    EXPECT_TRUE (veskplatform::folders::dataRoot().getChildFile ("Trash/files/Bell.xml").existsAsFile());
    EXPECT_EQ (panel.currentPresetFile, juce::File());
    EXPECT_EQ (panel.presetBox.getTextWhenNothingSelected(), "PRESET");
    EXPECT_FALSE (panel.starButton.isEnabled());
    // The library list must have dropped the file too, or the arrows could step to it.
    for (const auto& entry : panel.libraryEntries)
        EXPECT_NE (entry.file, file);
}

// The two cases reach their final alert by different ways. A read-only pack is refused at once,
// without a question; a failing trash is noticed only after YES, and its alert is the second one.
// Both must leave the file, the loaded preset and the shown name as they were.
TEST (HeaderPresetBar, DelKeepsThePresetWhenItCannotGoOrMayNotGo)
{
    const struct
    {
        const char* what;
        bool readOnlyPack, trashBlocked;
        const char* title;
        const char* message;
    } cases[] = {
        { "trash fails", false, true, "DELETE FAILED", "Could not move the preset to the system trash." },
        { "read-only pack", true, false, "DELETE PRESET", "Presets in a read-only pack can't be deleted." },
    };
    for (const auto& c : cases)
    {
        PresetBarRig rig;
        auto& panel = rig.openHeader();
        DialogScript script;
        const auto file = rig.preset ("Factory/Bell.xml", "Bell");
        // Written before showLoaded(), whose refresh reads the library again and so can see the
        // pack's marking.
        if (c.readOnlyPack)
            ASSERT_TRUE (rig.root.getChildFile ("Factory/pack.json").replaceWithText ("{\"readOnly\": true}"));
        // A folder cannot be created where a file of that name already exists, so the move to the
        // trash fails.
        if (c.trashBlocked) // a plain file where the trash folder would go
            ASSERT_TRUE (veskplatform::folders::dataRoot().getChildFile ("Trash").replaceWithText ("x"));
        rig.showLoaded (file);

        rig.click (panel.deleteButton);
        if (! c.readOnlyPack)
        {
            ASSERT_TRUE (script.pressButton ("YES")) << c.what;
            ASSERT_TRUE (drainMessages());
        }
        ASSERT_TRUE (script.alertOpen()) << c.what;
        EXPECT_EQ (script.alerts.back().title, c.title) << c.what;
        // The question and the refusal share the title DELETE PRESET, so it is the message that
        // tells them apart.
        EXPECT_EQ (script.alerts.back().message, c.message) << c.what;
        EXPECT_TRUE (file.existsAsFile()) << c.what;
        EXPECT_EQ (panel.currentPresetFile, file) << c.what;
        EXPECT_EQ (panel.presetBox.getTextWhenNothingSelected(), "Bell") << c.what;
        ASSERT_TRUE (script.dismissAlert());
        ASSERT_TRUE (drainMessages());
    }
}

TEST (HeaderPresetBar, NameMenuActsOnTheLoadedPreset)
{
    PresetBarRig rig;
    auto& panel = rig.openHeader();
    DialogScript script;
    const auto file = rig.preset ("User/Pad.xml", "Pad");
    rig.showLoaded (file);

    // None of the three items may call a recorded service, so the expected call is empty in each
    // row. Item 1 reveals the file, 2 opens the save dialog and 3, CANCEL, does nothing.
    const struct
    {
        int item;
        const char* call;
        bool reveals;
        bool updates;
    } cases[] = { { 1, "", true, false }, { 2, "", false, true }, { 3, "", false, false } };
    for (const auto& c : cases)
    {
        ServiceCalls services;
        // The script outlives the cases, so what an earlier one revealed is cleared; the service
        // recorder is made new in each round.
        script.revealed.clear();
        rig.rightClick (panel.presetBox);
        ASSERT_TRUE (script.menuOpen());
        EXPECT_TRUE (script.menus.back()[1].enabled); // UPDATE PRESET, with a preset file loaded
        ASSERT_TRUE (script.chooseId (c.item));
        ASSERT_TRUE (drainMessages());
        EXPECT_EQ (services.calls.joinIntoString ("|"), c.call) << c.item;
        EXPECT_EQ (script.revealed.size(), c.reveals ? 1u : 0u) << c.item;
        if (c.reveals)
            EXPECT_EQ (script.revealed[0], file);
        // UPDATE PRESET opens the save dialog for an update of the loaded preset.
        const bool dialogShown = panel.presetSaveDialog != nullptr && panel.presetSaveDialog->isShowing();
        // The dialog object may remain after it is closed, so being shown is what counts, not just
        // being there.
        EXPECT_EQ (dialogShown, c.updates) << c.item;
        if (dialogShown)
        {
            EXPECT_TRUE (panel.presetSaveDialog->content.isUpdate);
            EXPECT_EQ (panel.presetSaveDialog->content.targetFile, file);
            // Closed so that the CANCEL case after it finds no dialog showing.
            panel.presetSaveDialog->close();
        }
    }
}
