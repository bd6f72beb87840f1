// The save dialog: its form filled by an opening, the record a SAVE hands
// over, its prompts and chips, the clip buttons, and the window itself.
#include "processor/audition/AuditionPhrases.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/VeskLookAndFeel.h"
#include "support/TempHome.h"
#include "support/WorkingFolder.h"
#include "support/TestHost.h"
#include "support/ui/DialogScript.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/Snapshot.h"
#include "support/ui/TestDisplays.h"
#include "support/ui/UiFixture.h"
#include "ui/editor/HeaderRig.h"
#include "ui/presets/PresetFiles.h"
#include "state/PresetVocabulary.h"
#include "ui/presets/PresetNameRules.h"
#include "ui/presets/VeskPresetBrowser.h"
#include "ui/presets/VeskPresetSaveDialog.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

/** A save dialog on a prepared processor in a fresh home, its dialogs scripted. */
struct DialogRig
{
    // The processor is prepared and has rendered one block before a test uses the dialog.
    DialogRig()
    {
        host.prepare (48000.0, 256);
        host.render (1);
    }
    // Destroys the dialog before any member goes, since it was given a pointer to the processor
    // that belongs to host.
    ~DialogRig() { dialog.reset(); }

    VeskAudioProcessor& processor() { return host.vesk(); }
    VeskPresetSaveDialogContent& form() { return dialog->content; }

    // Fills the form for a new opening and returns it. The content object stays the same for the
    // life of the dialog, so a test can keep the reference while it opens the form again.
    VeskPresetSaveDialogContent& open (const VeskPresetMeta& meta = {}, const juce::StringArray& packs = { "User" },
                                       const juce::StringArray& tags = {}, bool isUpdate = false)
    {
        dialog->open (isUpdate, meta, {}, packs, tags, { 100, 100, 900, 700 }, nullptr);
        return form();
    }

    /** The record, pack and embed flag SAVE hands over; false when it handed nothing. */
    struct Saved
    {
        // The pack travels beside the record and not inside it: the tests below expect meta.pack
        // to be empty.
        VeskPresetMeta meta;
        juce::String pack;
        bool embed = false;
    };
    // Clicks SAVE and reports whether the form handed anything over. When it returns false, out
    // keeps what it held before, so a test that saves twice must check the result first.
    bool save (Saved& out)
    {
        bool called = false;
        dialog->onSave = [&] (VeskPresetMeta m, juce::String p, bool e) {
            out = { m, p, e };
            called = true;
        };
        form().saveButton.triggerClick();
        // triggerClick only posts the click, so the callback runs while the messages are drained.
        drainMessages();
        return called;
    }

    vesktest::ScopedTempHome home;
    vesktest::TestHost host;
    DialogScript script;
    // Declared after host because its initialiser calls processor(). Members are built in the
    // order of their declaration.
    std::unique_ptr<VeskPresetSaveDialog> dialog = std::make_unique<VeskPresetSaveDialog> (&processor());
};

VeskPresetMeta metaNamed (const juce::String& name)
{
    VeskPresetMeta m;
    m.name = name;
    return m;
}

// Writes each item as "id:text", so that one comparison covers the ids, the captions and the
// order.
juce::StringArray comboTexts (const juce::ComboBox& combo)
{
    juce::StringArray texts;
    for (int i = 0; i < combo.getNumItems(); ++i)
        texts.add (juce::String (combo.getItemId (i)) + ":" + combo.getItemText (i));
    return texts;
}

// Matches the caption as shown, which is in capitals: the tag "house" is found as "HOUSE". Gives
// null when no chip has it.
juce::TextButton* chipNamed (const juce::OwnedArray<juce::TextButton>& chips, const juce::String& caption)
{
    for (auto* chip : chips)
        if (chip->getButtonText() == caption)
            return chip;
    return nullptr;
}
} // namespace

// Without a pack in the record User is chosen, wherever it stands in the list: second in the first
// row, first in the next. A pack named by the record is found in any letter case. NEW PACK...
// takes the id after the last pack, so with no packs it is item 1.
TEST (PresetSaveForm, PackComboOffersThePacksAndPicksOne)
{
    DialogRig rig;
    const struct
    {
        juce::StringArray packs;
        const char* select;
        int selectedId;
        const char* items;
    } cases[] = {
        { { "Bass Pack", "User" }, "", 2, "1:BASS PACK|2:USER|3:NEW PACK..." },
        { { "User", "Bass Pack" }, "", 1, "1:USER|2:BASS PACK|3:NEW PACK..." },
        { { "User", "Bass Pack" }, "bass pack", 2, "1:USER|2:BASS PACK|3:NEW PACK..." },
        { {}, "", 1, "1:NEW PACK..." },
    };
    for (const auto& c : cases)
    {
        VeskPresetMeta meta;
        meta.pack = c.select;
        auto& form = rig.open (meta, c.packs);
        EXPECT_EQ (comboTexts (form.packCombo).joinIntoString ("|"), c.items);
        EXPECT_EQ (form.packCombo.getSelectedId(), c.selectedId) << c.select;
        // The form has to remember the opening choice, because a cancelled NEW PACK prompt goes
        // back to an earlier one.
        EXPECT_EQ (form.lastPackId, c.selectedId);
        EXPECT_FALSE (rig.script.alertOpen()) << "selecting NEW PACK... by opening asks nothing";
    }
}

// Older or foreign type names map to a built-in item, such as "drum" to PERCUSSIVE. A type that
// fits none gets an item of its own.
TEST (PresetSaveForm, TypeOfTheRecordSelectsItsItem)
{
    DialogRig rig;
    const struct
    {
        const char* type;
        int id;
        const char* text;
    } cases[] = {
        { "drum", 7, "PERCUSSIVE" }, { "DRUM", 7, "PERCUSSIVE" }, { "Pluck", 6, "STRINGS" },
        { "pad", 4, "PAD" },         { "Synthwave", 100, "SYNTHWAVE" }, { "", 1, "(NONE)" },
        { "   ", 1, "(NONE)" },
    };
    for (const auto& c : cases)
    {
        VeskPresetMeta meta;
        meta.type = c.type;
        auto& form = rig.open (meta);
        EXPECT_EQ (form.typeCombo.getSelectedId(), c.id) << c.type;
        EXPECT_EQ (form.typeCombo.getText(), c.text) << c.type;
        // The extra item with id 100 exists only for an unknown type, which makes 12 items. The
        // next opening has to remove it again, or the count for the empty type after "Synthwave"
        // would be wrong.
        EXPECT_EQ (form.typeCombo.getNumItems(), c.id == 100 ? 12 : 11) << c.type;
    }
}

TEST (PresetSaveForm, SaveHandsOverTheRecordAsTheFormHoldsIt)
{
    DialogRig rig;
    auto& form = rig.open (metaNamed ("Glass"), { "User", "My Pack" });
    // The description is kept with its blanks and line break, while the author below is trimmed.
    form.descriptionField.setText ("  two lines\nof notes ");
    form.authorField.setText ("  Ann ");
    // Splits into an empty entry, "bass", "Bass" and "lead". The empty one and the repeat in
    // another letter case are dropped, and the first spelling stays.
    form.tagsField.setText ("  , bass ,Bass,  lead");
    form.packCombo.setSelectedId (2);
    // Adds the item with id 100. Without it there would be nothing for the next line to select.
    form.rebuildTypeCombo ("Synthwave");
    form.typeCombo.setSelectedId (100);
    // The fields are note, start tick, length in ticks and velocity, the same order as in the text
    // "60:0:480:100".
    form.clip.events = { { 60, 0, 480, 100 }, { 64, 480, 480, 96 } };

    DialogRig::Saved saved;
    ASSERT_TRUE (rig.save (saved));
    EXPECT_EQ (saved.meta.name, "Glass");
    EXPECT_EQ (saved.meta.author, "Ann");
    EXPECT_EQ (saved.meta.description, "  two lines\nof notes ");
    EXPECT_EQ (saved.meta.tags, juce::StringArray ({ "bass", "lead" }));
    // The record gets the type as it was spelled, not the SYNTHWAVE caption of the item.
    EXPECT_EQ (saved.meta.type, "Synthwave");
    EXPECT_EQ (saved.meta.preview, "60:0:480:100,64:480:480:96");
    EXPECT_EQ (saved.meta.pack, "");
    EXPECT_EQ (saved.pack, "My Pack");
    EXPECT_FALSE (saved.embed) << "no source file to embed";
    // Saving also stores the author in the settings, where a later opening finds it as the
    // default.
    EXPECT_EQ (rig.processor().settings().getText ("presetAuthor"), "Ann");

    // (NONE) gives no type; a blank author leaves the remembered one.
    form.typeCombo.setSelectedId (1);
    form.authorField.setText ("   ");
    ASSERT_TRUE (rig.save (saved));
    EXPECT_EQ (saved.meta.type, "");
    EXPECT_EQ (rig.processor().settings().getText ("presetAuthor"), "Ann");

    // With a source file the EMBED SOURCE FILE row shows, off at each opening, and its tick travels along.
    rig.processor().sourcePath = "/tmp/loop.wav";
    // Opened again so that the form sees the source path set just above.
    rig.open (metaNamed ("Glass"));
    ASSERT_TRUE (form.embedToggle.isVisible());
    EXPECT_FALSE (form.embedToggle.getToggleState());
    form.embedToggle.setToggleState (true, juce::dontSendNotification);
    ASSERT_TRUE (rig.save (saved));
    EXPECT_TRUE (saved.embed);
}

TEST (PresetSaveForm, AStoredPhraseReadsBackTheSameOnEverySave)
{
    // Chords of sixteen notes: events on one tick keep the order they were
    // stored in, and a phrase out of order is put in order once, for good.
    juce::StringArray chords, shuffled;
    // Builds three chords at ticks 0, 480 and 960. The pitch runs 72, 65, 58, 67 and so on, and
    // since 7 and 16 share no factor the sixteen pitches of a chord are all different. They are in
    // no sorted order, so a sort that also looked at pitch would be noticed.
    for (int tick : { 0, 480, 960 })
        for (int i = 0; i < 16; ++i)
            chords.add (juce::String (72 - (i * 7) % 16) + ":" + juce::String (tick) + ":" + juce::String (100 + i) + ":" + juce::String (90 + i));
    // Puts the chords in the order 960, 480, 0 but keeps the notes inside each. Only a sort by
    // tick that leaves equal ticks in place turns this back into chords.
    for (int k = 2; k >= 0; --k)
        for (int i = 0; i < 16; ++i)
            shuffled.add (chords[k * 16 + i]);

    DialogRig rig;
    for (const auto& stored : { chords, shuffled })
    {
        auto meta = metaNamed ("Chords");
        meta.preview = stored.joinIntoString (",");
        // Each saved record is the input of the next opening, so a small change in order would
        // show by the third save.
        for (int save = 0; save < 3; ++save)
        {
            rig.open (meta, { "User" }, {}, true);
            DialogRig::Saved saved;
            ASSERT_TRUE (rig.save (saved));
            EXPECT_EQ (saved.meta.preview, chords.joinIntoString (",")) << "save " << save;
            meta = saved.meta;
        }
    }
}

// The rules guard new names. A preset that already has a name they would refuse can still be
// updated under it.
TEST (PresetSaveForm, NameRulesApplyOnlyToAChangedName)
{
    DialogRig rig;
    DialogRig::Saved saved;

    auto& form = rig.open (metaNamed ("  "));
    EXPECT_FALSE (rig.save (saved)) << "a blank name saves nothing";
    // A blank name is ignored silently, unlike the other refused names, which bring up a message.
    EXPECT_TRUE (rig.script.alerts.empty());

    rig.open (metaNamed ("con"), { "User" }, {}, true);
    ASSERT_TRUE (rig.save (saved)) << "the name it opened with can be updated";
    EXPECT_EQ (saved.meta.name, "con");

    // Differs from "con" in letter case alone, and that already counts as a changed name.
    form.nameField.setText ("CON");
    EXPECT_FALSE (rig.save (saved));
    ASSERT_EQ (rig.script.alerts.size(), 1u);
    EXPECT_EQ (rig.script.alerts[0].title, "INVALID NAME");
    EXPECT_EQ (rig.script.alerts[0].message, VeskPresetRename::validateName ("CON").error);
    // Guards the comparison above: if validateName accepted "CON", two empty texts would match.
    EXPECT_NE (rig.script.alerts[0].message, "");
}

// The author is looked up in order: the record's own, then the one remembered in the settings,
// then nothing.
TEST (PresetSaveForm, AuthorDefaultsToTheRememberedOne)
{
    DialogRig rig;
    auto& form = rig.open();
    EXPECT_EQ (form.authorField.getText(), "") << "neither";
    rig.processor().settings().setValue ("presetAuthor", "Remembered");
    rig.open();
    EXPECT_EQ (form.authorField.getText(), "Remembered");
    VeskPresetMeta meta;
    meta.author = "Own";
    rig.open (meta);
    EXPECT_EQ (form.authorField.getText(), "Own");
}

TEST (PresetSaveForm, ChipsShowTheRecordsValuesAndTagsFollowTheField)
{
    DialogRig rig;
    VeskPresetMeta meta;
    // "Lo-Fi" is not among the offered genres, while "house" is one in another letter case.
    meta.genres = { "Lo-Fi", "house" };
    auto& form = rig.open (meta, { "User" }, { "house", "dark" });

    // A genre that is not offered joins the row after the offered ones, switched on.
    auto& genres = form.genreRow;
    // Strictly more chips than the vocabulary has, because the unknown genre was added to them.
    ASSERT_GT (genres.chips.size(), kPresetGenres.size());
    EXPECT_EQ (genres.chips.getLast()->getButtonText(), "LO-FI");
    EXPECT_TRUE (genres.chips.getLast()->getToggleState());
    // The caption is in capitals, but the value given back has the record's own spelling.
    EXPECT_EQ (form.selectedChips (genres).back(), "Lo-Fi");

    // The pointer is kept across the edits below, so the tag chips must be switched and not built
    // anew when the field changes.
    auto* house = chipNamed (form.tagChips, "HOUSE");
    ASSERT_NE (house, nullptr);
    // The true asks for a change notice, which the text editor posts as a message. The chip
    // follows only after the drain.
    form.tagsField.setText ("house, House", true);
    drainMessages();
    EXPECT_TRUE (house->getToggleState());
    // The chip is on, so this click takes its tag out of the field.
    house->triggerClick();
    drainMessages();
    EXPECT_EQ (form.tagsField.getText(), "") << "removed in every letter case";
    EXPECT_FALSE (house->getToggleState());

    form.tagsField.setText ("Bright", true);
    chipNamed (form.tagChips, "DARK")->triggerClick();
    drainMessages();
    // The new tag is appended in the spelling it was offered with, not in the capitals of the
    // chip, and the typed text keeps its own.
    EXPECT_EQ (form.tagsField.getText(), "Bright, dark");
}

// A beat is 480 ticks, and the end of the last note is rounded up to whole beats. Two notes ending
// at 240 + 241 = 481 ticks therefore count as 2 beats, and an end at 960 + 960 = 1920 as 4.
TEST (PresetSaveForm, ClipStatusCountsNotesAndBeats)
{
    DialogRig rig;
    auto& form = rig.open();
    const struct
    {
        std::vector<VeskAudition::AuditionEvent> events;
        const char* status;
    } cases[] = {
        { {}, "none" },
        { { { 60, 0, 480, 100 } }, "1 note, 1 beat" },
        { { { 60, 0, 240, 100 }, { 62, 240, 241, 100 } }, "2 notes, 2 beats" },
        { { { 60, 0, 480, 100 }, { 62, 480, 480, 100 }, { 64, 960, 960, 100 } }, "3 notes, 4 beats" },
    };
    for (const auto& c : cases)
    {
        // Written straight into the clip, which tells nobody, so the status has to be updated by
        // hand.
        form.clip.events = c.events;
        form.updatePreviewStatus();
        EXPECT_EQ (form.previewStatus.getText(), c.status);
        EXPECT_EQ (form.playButton.isEnabled(), ! c.events.empty()) << c.status;
        EXPECT_EQ (form.clearButton.isEnabled(), ! c.events.empty()) << c.status;
        EXPECT_EQ (form.playButton.getButtonText(), "PLAY");
    }

    // The record's preview text is the clip it opens with.
    VeskPresetMeta meta;
    meta.preview = "60:0:480:100";
    rig.open (meta);
    EXPECT_EQ (form.previewStatus.getText(), "1 note, 1 beat");
    // Opening with an empty record must also drop the clip of the opening before.
    rig.open();
    EXPECT_EQ (form.previewStatus.getText(), "none");
}

TEST (PresetSaveForm, ChipsWrapInsideTheRowAndTheFooterShrinksFirst)
{
    // Widths stay between 40 and 520. The upper bound is the space between the margins at 20 and
    // 540, so even the longest caption fits on a line.
    EXPECT_EQ (VeskPresetSaveDialogContent::chipWidth (2), 40);
    EXPECT_EQ (VeskPresetSaveDialogContent::chipWidth (1), 40);
    EXPECT_EQ (VeskPresetSaveDialogContent::chipWidth (10), 100);
    EXPECT_EQ (VeskPresetSaveDialogContent::chipWidth (100), 520);

    DialogRig rig;
    auto& form = rig.open();
    // Counts lines by walking the chips in order and adding one whenever the y position changes.
    // Two rows without wrapping would give 2, so more than 2 means that at least one has wrapped.
    int lines = 0, lastY = -1;
    for (auto* row : { &form.genreRow, &form.characterRow })
        for (juce::Component* c : row->chips)
        {
            EXPECT_LE (c->getRight(), 540) << c->getName();
            EXPECT_GE (c->getX(), 20);
            if (c->getY() != lastY)
                ++lines, lastY = c->getY();
        }
    EXPECT_GT (lines, 2) << "the built-in lists wrap";
    EXPECT_LE (form.genreRow.addButton.getRight(), 540);
    // With both rows on one line the caption stands at 216. Each row's add button sits on its last
    // line, so its distance from the first line is the extra height, and both distances push the
    // caption down.
    EXPECT_EQ (form.tagsCaption.getY(), 216 + (form.genreRow.addButton.getY() - 136) + (form.characterRow.addButton.getY() - form.characterCaption.getY() - 16));

    // Below the header of 46 only 14 pixels remain, less than the footer's 44. The viewport must
    // end at height 0 and not go negative.
    form.setSize (560, 60);
    EXPECT_EQ (form.viewport.getHeight(), 0);
    EXPECT_EQ (form.viewport.getY(), 46);
    EXPECT_EQ (form.saveButton.getY(), 46 + 7);
    form.setSize (560, 400);
    // At 400 pixels header and footer have their full heights, which leaves 400 - 46 - 44 = 310
    // for the viewport.
    EXPECT_EQ (form.viewport.getBounds(), juce::Rectangle<int> (0, 46, 560, 400 - 46 - 44));
}

// A combination with a modifier returns false, so it stays free for others to handle, and does not
// call onCancel.
TEST (PresetSaveForm, EscapeCancelsOnlyWithoutModifiers)
{
    DialogRig rig;
    auto& form = rig.open();
    int cancels = 0;
    form.onCancel = [&] { ++cancels; };
    EXPECT_TRUE (form.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (form.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::commandModifier, 0)));
    EXPECT_FALSE (form.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (cancels, 1);
}

TEST (PresetSaveForm, AddPromptAddsAValueOrAsksAgain)
{
    DialogRig rig;
    VeskPresetMeta meta;
    meta.genres = { "House" };
    auto& form = rig.open (meta);

    form.genreRow.addButton.triggerClick();
    drainMessages();
    ASSERT_TRUE (rig.script.alertOpen());
    EXPECT_EQ (rig.script.alerts.back().title, "ADD GENRE");
    EXPECT_EQ (rig.script.alerts.back().message, "Name for the new GENRE value:");
    EXPECT_EQ (rig.script.alerts.back().buttons, juce::StringArray ({ "OK", "CANCEL" }));
    // The text has to be set before the button is pressed, because the prompt reads its field when
    // it closes.
    rig.script.promptTexts = { "Vaporwave" };
    ASSERT_TRUE (rig.script.pressButton ("OK"));
    drainMessages();
    // Looked up after the prompt, since the row gets a new chip for the value.
    auto* added = chipNamed (form.genreRow.chips, "VAPORWAVE");
    ASSERT_NE (added, nullptr);
    EXPECT_TRUE (added->getToggleState());
    EXPECT_TRUE (chipNamed (form.genreRow.chips, "HOUSE")->getToggleState()) << "the chips that were on stay on";
    // The value is also kept in the settings as a custom genre, not only in this form.
    EXPECT_TRUE (VeskPresetFacets::readPrefs (rig.processor().settings(), VeskPresetFacets::genre).custom.contains ("Vaporwave"));

    // Opens the prompt directly with an empty second argument, in place of a click on the add
    // button.
    form.promptAddChip (form.genreRow, {});
    rig.script.promptTexts = { "Techno" };
    ASSERT_TRUE (rig.script.pressButton ("OK"));
    drainMessages();
    ASSERT_TRUE (rig.script.alertOpen());
    EXPECT_EQ (rig.script.alerts.back().title, "INVALID NAME");
    EXPECT_EQ (rig.script.alerts.back().message, "\"Techno\" is already in the list.");
    ASSERT_TRUE (rig.script.pressButton ("OK"));
    drainMessages();
    // Closing the message brings the prompt back with the refused text, so the user can correct it
    // and need not type it again.
    ASSERT_TRUE (rig.script.alertOpen());
    EXPECT_EQ (rig.script.alerts.back().title, "ADD GENRE");
    EXPECT_EQ (rig.script.alerts.back().textFieldTexts, juce::StringArray ({ "Techno" }));
    // Cancelling is the way out of the loop of prompt and message.
    ASSERT_TRUE (rig.script.pressButton ("CANCEL"));
    drainMessages();
}

TEST (PresetSaveForm, NewPackJoinsTheListOrKeepsTheEarlierChoice)
{
    DialogRig rig;
    auto& form = rig.open ({}, { "User", "Bass Pack" });
    // The rows run on one open form. The first three must leave the list and the choice alone, and
    // only the last adds a pack. "user" matches the existing User in any letter case and selects
    // it, and " Drones " is trimmed.
    const struct
    {
        const char* typed;
        const char* button;
        const char* items;
        const char* selected;
    } cases[] = {
        { "user", "CREATE", "USER|BASS PACK|NEW PACK...", "USER" },
        { "Drones", "CANCEL", "USER|BASS PACK|NEW PACK...", "USER" },
        { "   ", "CREATE", "USER|BASS PACK|NEW PACK...", "USER" },
        { " Drones ", "CREATE", "USER|BASS PACK|DRONES|NEW PACK...", "DRONES" },
    };
    for (const auto& c : cases)
    {
        // The synchronous notice opens the prompt during this call, so it can be checked without
        // draining messages.
        form.packCombo.setSelectedId (form.newPackItemId, juce::sendNotificationSync);
        ASSERT_TRUE (rig.script.alertOpen());
        EXPECT_EQ (rig.script.alerts.back().title, "NEW PACK");
        EXPECT_EQ (rig.script.alerts.back().message, "Pack folder name:");
        rig.script.promptTexts = { c.typed };
        ASSERT_TRUE (rig.script.pressButton (c.button));
        drainMessages();
        juce::StringArray items;
        for (int i = 0; i < form.packCombo.getNumItems(); ++i)
            items.add (form.packCombo.getItemText (i));
        // A new pack goes in before NEW PACK..., which stays last.
        EXPECT_EQ (items.joinIntoString ("|"), c.items) << c.typed;
        EXPECT_EQ (form.packCombo.getText(), c.selected) << c.typed;
    }
    DialogRig::Saved saved;
    // The form was opened without a name, and a blank one would save nothing.
    form.nameField.setText ("Drone 1");
    ASSERT_TRUE (rig.save (saved));
    // The combo shows DRONES, but the pack handed over keeps the typed spelling.
    EXPECT_EQ (saved.pack, "Drones");
}

TEST (PresetSaveForm, RecordLastPlayedTakesTheNotesJustPlayed)
{
    DialogRig rig;
    auto& form = rig.open();
    form.recordButton.triggerClick();
    drainMessages();
    EXPECT_EQ (form.previewStatus.getText(), "none") << "nothing played yet";

    // One quarter note at the host's 120 BPM: 24000 samples at 48 kHz.
    rig.host.setTransport (120.0, 0.0, true);
    // The MIDI events are placed by absolute sample position, so they are counted from what the
    // host has rendered so far.
    const auto at = rig.host.samplesRendered();
    rig.host.addMidi (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), at);
    rig.host.addMidi (juce::MidiMessage::noteOff (1, 60), at + 24000);
    // 100 blocks of 256 samples are 25600, just past the note-off at 24000, so the note is
    // complete when it is fetched.
    rig.host.render (100);
    form.recordButton.triggerClick();
    drainMessages();
    ASSERT_EQ (form.clip.events.size(), 1u);
    // Half a second at 120 BPM is one beat, which is 480 ticks.
    EXPECT_EQ (form.clip.events[0].lengthTicks, 480);
    EXPECT_EQ (form.previewStatus.getText(), "1 note, 1 beat");
    EXPECT_TRUE (form.playButton.isEnabled());

    form.playButton.triggerClick();
    drainMessages();
    // The audition state is looked at after a few blocks, so that the processor has had the chance
    // to act on the click. The same holds for each stop and start below.
    rig.host.render (2);
    EXPECT_TRUE (rig.processor().isAuditionActive()) << "PLAY starts the clip";
    // Called by hand to refresh the caption, which reads STOP while an audition runs.
    form.updatePreviewStatus();
    EXPECT_EQ (form.playButton.getButtonText(), "STOP");

    // PLAY while an audition runs (STOP) stops it instead of starting the clip again.
    form.playButton.triggerClick();
    drainMessages();
    rig.host.render (4);
    EXPECT_FALSE (rig.processor().isAuditionActive());
    form.playButton.triggerClick();
    drainMessages();
    rig.host.render (2);
    ASSERT_TRUE (rig.processor().isAuditionActive());

    // The audition was started again above, so that CLEAR has something to stop as well as a clip
    // to empty.
    form.clearButton.triggerClick();
    drainMessages();
    rig.host.render (4);
    EXPECT_TRUE (form.clip.events.empty());
    EXPECT_FALSE (rig.processor().isAuditionActive()) << "CLEAR stops the audition";
    form.updatePreviewStatus();
    EXPECT_EQ (form.previewStatus.getText(), "none");
    EXPECT_FALSE (form.playButton.isEnabled());
}

TEST (PresetSaveWindow, OpensAtTheRememberedZoomInsideTheDisplay)
{
    DialogRig rig;
    ScopedDisplays displays ({ displayOf ({ 0, 0, 1280, 800 }) });
    auto& settings = rig.processor().settings();
    // The dialog's own zoom wins over the browser's, and 1.0 is used when neither is stored. The
    // result is held between 0.6 and 2.0, so a stored 3.0 gives 2.0 and 0.2 gives 0.6.
    const struct
    {
        juce::var saveZoom, browserZoom;
        double zoom;
    } cases[] = { { {}, {}, 1.0 }, { {}, 1.3, 1.3 }, { 3.0, 1.3, 2.0 }, { 0.2, {}, 0.6 } };
    for (const auto& c : cases)
    {
        // Both keys are removed first, so a value from the row before cannot leak in. A void value
        // in the table means that the key stays absent.
        settings.removeValue ("presetSaveDialogZoom");
        settings.removeValue ("presetBrowserZoom");
        if (! c.saveZoom.isVoid())
            settings.setValue ("presetSaveDialogZoom", c.saveZoom);
        if (! c.browserZoom.isVoid())
            settings.setValue ("presetBrowserZoom", c.browserZoom);
        EXPECT_DOUBLE_EQ (rig.dialog->initialZoom(), c.zoom);
    }

    settings.removeValue ("presetSaveDialogZoom");
    settings.setValue ("presetBrowserZoom", 1.0);
    // Opened over an area near the right edge: the whole window stays on the display.
    rig.dialog->open (false, {}, {}, { "User" }, {}, { 1200, 300, 60, 60 }, nullptr);
    const auto bounds = rig.dialog->getBounds();
    EXPECT_TRUE (juce::Rectangle<int> (0, 0, 1280, 800).contains (bounds)) << bounds.toString();
    EXPECT_EQ (bounds.getWidth(), 560);
    // The 90 pixels are the header of 46 and the footer of 44 around the form.
    EXPECT_EQ (bounds.getHeight(), rig.form().formHeight + 90);
    EXPECT_TRUE (rig.dialog->isShowing());
    EXPECT_TRUE (rig.form().nameField.hasKeyboardFocus (false));

    rig.dialog->close();
    EXPECT_FALSE (rig.dialog->isOnDesktop());
    // Moved by 300 pixels while closed. The same area must give the first bounds again, so the
    // position comes from the area alone.
    rig.dialog->setBounds (bounds.translated (-300, 0));
    rig.dialog->open (false, {}, {}, { "User" }, {}, { 1200, 300, 60, 60 }, nullptr);
    EXPECT_EQ (rig.dialog->getBounds(), bounds) << "its position is not remembered";
}

TEST (PresetSaveWindow, SnapshotsOfBothForms)
{
    DialogRig rig;
    VeskPresetMeta meta;
    meta.name = "Glass Keys";
    meta.genres = { "House" };
    rig.open (meta, { "User" }, { "dark", "wide" });
    const auto instrument = renderComponent (*rig.dialog);
    writeSnapshot (instrument, "PresetSaveDialog", "instrument");
    EXPECT_EQ (instrument.getWidth(), 560);
    // Renders a second time without touching the dialog. A difference would mean that painting
    // depends on something like time or on an earlier paint.
    EXPECT_TRUE (identical (instrument, renderComponent (*rig.dialog))) << "painting depends on nothing but the state";
    const auto titleInk = inkBounds (instrument, { 20, 14, 520, 22 }, vkBgPanel, 24);
    EXPECT_FALSE (titleInk.isEmpty()) << "the title SAVE PRESET";
    // The 1-pixel frame in the accent colour, on every edge (the accent follows the contrast setting).
    for (const auto& p : { juce::Point<int> (0, 30), juce::Point<int> (559, 30), juce::Point<int> (280, 0),
                           juce::Point<int> (280, instrument.getHeight() - 1) })
        EXPECT_TRUE (coloursNear (instrument.getPixelAt (p.x, p.y), vkAcid, 3)) << p.toString();
    // One pixel further in the panel colour must already show, which limits the frame to a width
    // of 1.
    EXPECT_TRUE (coloursNear (instrument.getPixelAt (1, 30), vkBgPanel, 3));

    // The same dialog is opened as the section form, so everything the instrument form showed has
    // to be hidden again.
    rig.dialog->openSection (false, meta, {}, "POST", {}, { 100, 100, 900, 700 }, nullptr);
    const auto section = renderComponent (*rig.dialog);
    writeSnapshot (section, "PresetSaveDialog", "section");
    EXPECT_LT (section.getHeight(), instrument.getHeight()) << "no pack, type, chips or clip rows";
    EXPECT_TRUE (rig.form().familyValue.isVisible());
    EXPECT_EQ (rig.form().familyValue.getText(), "POST");
    EXPECT_FALSE (rig.form().packCombo.isVisible());
    EXPECT_FALSE (rig.form().recordButton.isVisible());
}

TEST (PresetSaveWindow, SaveThroughTheRealWindowWritesThePresetAndCloses)
{
    HeaderOnDesktop rig;
    auto& panel = rig.openHeader();
    DialogScript script;
    // Moves a parameter first, so that the unmodified state after saving is a result of the save.
    rig.setParam ("gain", -9.0f);
    rig.click (panel.saveButton);
    ASSERT_NE (panel.presetSaveDialog, nullptr);
    // The header keeps this dialog and shows it again on the next click, so the reference is used
    // for the second save too.
    auto& dialog = *panel.presetSaveDialog;
    ASSERT_TRUE (dialog.isShowing());
    EXPECT_FALSE (dialog.content.isUpdate);

    PeerDriver driver (dialog);
    driver.typeInto (dialog.content.nameField, "Night Bass");
    driver.click (driver.centreOf (dialog.content.saveButton));
    drainMessages();
    const auto file = userPreset ("Night Bass.xml");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_FALSE (dialog.isShowing()) << "a successful save closes the dialog";
    EXPECT_EQ (panel.currentPresetFile, file);
    EXPECT_FALSE (rig.processor().isPresetModified());

    // Saving a new preset over it asks; CANCEL writes nothing and keeps the dialog.
    const auto before = file.loadFileAsString();
    rig.setParam ("gain", -3.0f);
    rig.click (panel.saveButton);
    ASSERT_TRUE (dialog.isShowing());
    driver.typeInto (dialog.content.nameField, "Night Bass");
    // The return key in the name field has the effect of the SAVE button.
    driver.keyPress (juce::KeyPress (juce::KeyPress::returnKey));
    drainMessages();
    ASSERT_TRUE (script.alertOpen());
    EXPECT_EQ (script.alerts.back().title, "OVERWRITE PRESET?");
    ASSERT_TRUE (script.pressButton ("CANCEL"));
    drainMessages();
    // CANCEL answers only the question. The dialog stays open with the typed name, so another one
    // can be chosen.
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_TRUE (dialog.isShowing());

    // Escape closes it (the caret in its name field, as after a click there: the window
    // system of the test may have handed the focus to the editor's window meanwhile).
    dialog.content.nameField.grabKeyboardFocus();
    driver.keyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    drainMessages();
    EXPECT_FALSE (dialog.isShowing());
}

TEST (PresetSaveWindow, ASaveWithTheBrowserOpenRefreshesItsListAndItsCard)
{
    HeaderOnDesktop rig;
    DialogScript script;
    // Written before the header opens, so the preset is already in the library when the next
    // button is clicked below.
    const auto night = writePresetFile (userPreset ("Night.xml"), rig.processor().captureFullState(), "Night");
    auto& panel = rig.openHeader();
    rig.click (panel.nextPresetButton);
    ASSERT_EQ (panel.currentPresetFile, night);
    rig.click (panel.presetBox);
    ASSERT_NE (panel.presetBrowser, nullptr);
    auto& browser = *panel.presetBrowser;
    auto& c = browser.content;
    PeerDriver inBrowser (browser);
    // Searches the browser's list anew on each call, so it sees the entries as they are after a
    // refresh. The text for a missing entry differs from an empty description.
    const auto shownDescription = [&c, &night] {
        for (const auto& entry : c.filteredPresets)
            if (entry.file == night)
                return entry.meta.description;
        return juce::String ("(not listed)");
    };

    // EDIT INFO from the browser: the list and the card read the new text at once.
    inBrowser.click (browser.getLocalPoint (&c.editInfoButton, c.editInfoButton.getLocalBounds().getCentre()));
    ASSERT_NE (panel.presetSaveDialog, nullptr);
    auto& dialog = *panel.presetSaveDialog;
    ASSERT_TRUE (dialog.isShowing());
    EXPECT_TRUE (dialog.content.isUpdate);
    PeerDriver form (dialog);
    form.typeInto (dialog.content.descriptionField, "Deep and dark");
    form.click (form.centreOf (dialog.content.saveButton));
    drainMessages();
    EXPECT_FALSE (dialog.isShowing());
    // The file, the list entry and the card are checked one by one, because each could keep the
    // old text while the others are right.
    EXPECT_EQ (VeskPresetMeta::fastReadFromFile (night).description, "Deep and dark");
    EXPECT_EQ (shownDescription(), "Deep and dark");
    EXPECT_EQ (c.infoText.info.description, "Deep and dark");

    // A new preset saved meanwhile joins the open browser's list.
    browser.setTopLeftPosition (browser.getX(), rig.editor->getScreenY() + 120); // moved clear of the header
    rig.click (panel.saveButton);
    ASSERT_TRUE (dialog.isShowing());
    form.typeInto (dialog.content.nameField, "Dawn");
    form.click (form.centreOf (dialog.content.saveButton));
    drainMessages();
    ASSERT_TRUE (userPreset ("Dawn.xml").existsAsFile());
    // Gathers over the whole list, which may have the new preset at any place.
    bool listed = false;
    for (const auto& entry : c.filteredPresets)
        listed |= entry.file == userPreset ("Dawn.xml");
    EXPECT_TRUE (listed);
    browser.close();
}

TEST (PresetSaveWindow, UpdateOffersThePacksAndSavesIntoThePacksOwnFolder)
{
    HeaderOnDesktop rig;
    auto& panel = rig.openHeader();
    DialogScript script;
    // The pack's folder is called Odd while its pack.json names it "../x". The display name must
    // never be used as a path.
    const auto presets = VeskPaths::presetsDir();
    presets.getChildFile ("Odd").createDirectory();
    presets.getChildFile ("Odd/pack.json").replaceWithText ("{\"name\": \"../x\"}");
    const auto source = writePresetFile (presets.getChildFile ("Odd/Hit.xml"), rig.processor().captureFullState(), "Hit");
    panel.loadPreset (libraryEntry (source), false, false);

    panel.savePreset (true);
    auto& form = panel.presetSaveDialog->content;
    EXPECT_TRUE (form.isUpdate);
    EXPECT_EQ (form.targetFile, source);
    EXPECT_EQ (form.packNames, juce::StringArray ({ "../x", "User" }));
    EXPECT_EQ (form.packCombo.getText(), "USER") << "an installed pack's preset is updated into User";
    // The packs are listed as "../x" and User, so id 1 is the odd one.
    form.packCombo.setSelectedId (1);
    form.saveButton.triggerClick();
    drainMessages();
    EXPECT_FALSE (script.alertOpen()) << "its own file: no overwrite question";
    // The chosen pack leads back to the folder it was found in, so the save meets the file it came
    // from.
    EXPECT_EQ (panel.currentPresetFile, source) << "saved into the pack's own folder";
    EXPECT_EQ (VeskPresetMeta::fastReadFromFile (source).pack, "../x");
    EXPECT_FALSE (panel.presetSaveDialog->isShowing());
    // This is where "../x" would lead if it were joined to the presets folder.
    EXPECT_FALSE (presets.getParentDirectory().getChildFile ("x").exists());
}

// The rules for new names are skipped for an unchanged stored name, but the file-name rules still
// apply. The names tried are an absolute path, two with a tilde and the parent folder.
TEST (PresetSaveWindow, AStoredNameUpdatedUnchangedMustStillBeAFileOfItsFolder)
{
    HeaderOnDesktop rig;
    auto& panel = rig.openHeader();
    DialogScript script;
    vesktest::ScopedWorkingFolder work;
    vesktest::TempFolder outside { "vesk-outside-" };
    const auto user = VeskPaths::presetsDir().getChildFile ("User");

    // Stored names an install or an import kept, each in a file the library shows under that name.
    for (const auto& stored : { outside.folder().getChildFile ("x").getFullPathName(), juce::String ("~"),
                                juce::String ("~vesk-no-such-user"), juce::String ("..") })
    {
        user.deleteRecursively();
        // The legal form of the name is used for the file while the stored name stays inside it.
        // literalChild is used because the ordinary child lookup would read a leading tilde as a
        // home folder.
        const auto file = vesktest::literalChild (user, juce::File::createLegalFileName (stored) + ".xml");
        writePresetFile (file, rig.processor().captureFullState(), stored);
        panel.loadPreset (libraryEntry (file), false, false);
        ASSERT_EQ (panel.currentPresetMeta.name, stored);

        panel.savePreset (true); // UPDATE PRESET, and EDIT INFO in the browser, open this form
        auto& form = panel.presetSaveDialog->content;
        ASSERT_EQ (form.nameField.getText(), stored);
        // Emptied in each round, so the count below covers this save alone.
        script.alerts.clear();
        form.saveButton.triggerClick();
        drainMessages();
        // The expected outcome follows from the rule itself: a name with a problem must be refused
        // with that very message, any other must be saved below the User folder.
        const auto problem = VeskPresetRename::fileNameProblem (stored);
        if (problem.isNotEmpty())
        {
            ASSERT_EQ (script.alerts.size(), 1u) << stored;
            EXPECT_EQ (script.alerts[0].title, "INVALID NAME") << stored;
            EXPECT_EQ (script.alerts[0].message, problem) << stored;
            script.dismissAlert();
            // The refused save left the dialog open, so it is closed before the next stored name
            // is tried.
            panel.presetSaveDialog->close();
        }
        else
        {
            EXPECT_TRUE (script.alerts.empty()) << stored;
            EXPECT_TRUE (panel.currentPresetFile.isAChildOf (user)) << stored;
        }
        // One entry in User means that no second file or folder was made, whether the save was
        // refused or not.
        EXPECT_EQ (user.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << stored << ": saved in place or not at all";
        EXPECT_TRUE (work.isEmpty()) << stored;
        EXPECT_EQ (outside.folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << stored;
    }
}

TEST (PresetSaveWindow, ResizingScalesTheFormAndRemembersTheZoom)
{
    DialogRig rig;
    ScopedDisplays displays ({ displayOf ({ 0, 0, 1920, 1080 }) });
    rig.open (metaNamed ("Zoomed"));
    auto& dialog = *rig.dialog;
    const int formHeight = rig.form().formHeight + 90;

    // Painted at each zoom, the form keeps its 560-pixel design width.
    for (const double zoom : { 0.6, 1.0, 2.0 })
    {
        // Rounded to whole pixels: the zoom of 0.6 gives a width of 336, and 2.0 gives 1120.
        dialog.setSize ((int) std::lround (560 * zoom), (int) std::lround (formHeight * zoom));
        EXPECT_DOUBLE_EQ (dialog.zoom, zoom);
        // The form is scaled as a whole, so its own width, and with it the wrapping of the chips,
        // does not depend on the zoom.
        EXPECT_EQ (rig.form().getWidth(), 560);
        const auto image = renderComponent (dialog);
        EXPECT_EQ (image.getWidth(), (int) std::lround (560 * zoom));
        EXPECT_GT (countInk (image, { 0, 0, image.getWidth(), image.getHeight() }, vkBgPanel), 0);
    }

    // The border's drag resizes at the form's proportions and stores the zoom when it ends.
    dialog.setSize (560, formHeight);
    PeerDriver driver (dialog);
    // Drags the bottom right corner by 112 pixels to the right and about 200 down. The two do not
    // match the form's proportions, so the resize has to correct them.
    driver.drag ({ 559, formHeight - 1 }, { 559 + 112, formHeight + 200 });
    EXPECT_GT (dialog.getWidth(), 600);
    // A small tolerance is needed because both sides are whole pixels.
    EXPECT_NEAR ((double) dialog.getHeight() / dialog.getWidth(), (double) formHeight / 560, 0.01);
    EXPECT_NEAR (dialog.zoom, dialog.getWidth() / 560.0, 1.0e-9);
    EXPECT_NEAR (rig.processor().settings().getDouble ("presetSaveDialogZoom", 0.0), dialog.zoom, 1.0e-9);
    EXPECT_FALSE (rig.processor().settings().containsKey ("presetSaveDialogX")) << "no position is stored";
}

// Compares the children of the form in pairs, once for the instrument form and once for the
// section form, with long captions and every optional row that can be shown.
TEST (PresetSaveWindow, NoRowsOverlapAndEveryCaptionFits)
{
    DialogRig rig;
    VeskLookAndFeel house;
    // Set on the dialog so that the button fonts measured below are the ones it is laid out and
    // painted with.
    rig.dialog->setLookAndFeel (&house);
    rig.processor().sourcePath = "/tmp/source.wav"; // shows EMBED SOURCE FILE
    VeskPresetMeta meta;
    meta.genres = { "A Very Long Genre Name" };
    meta.tags = { "alpha", "beta" };
    for (const bool section : { false, true })
    {
        if (section)
            rig.dialog->openSection (false, meta, {}, "RESPONSE CURVES", {}, { 100, 100, 900, 700 }, nullptr);
        else
            rig.open (meta, { "User" }, { "alpha", "beta", "gamma", "a much longer tag than the others" });
        auto& form = rig.form().form;
        std::vector<juce::Component*> shown;
        for (auto* child : form.getChildren())
            if (child->isVisible())
                shown.push_back (child);
        // The section form hides the row even though a source path is set.
        EXPECT_EQ (rig.form().embedToggle.isVisible(), ! section);
        for (size_t i = 0; i < shown.size(); ++i)
        {
            EXPECT_TRUE (form.getLocalBounds().contains (shown[i]->getBounds())) << shown[i]->getBounds().toString();
            // Starts after i, so each pair is compared once and no component with itself.
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE (shown[i]->getBounds().intersects (shown[j]->getBounds()))
                    << section << " " << shown[i]->getBounds().toString() << " / " << shown[j]->getBounds().toString();
            // The measured text must fit the width of its component, or it would be cut short or
            // squeezed when painted.
            if (auto* label = dynamic_cast<juce::Label*> (shown[i]))
                EXPECT_LE (veskTextWidth (label->getFont(), label->getText()), (float) label->getWidth()) << label->getText();
            if (auto* button = dynamic_cast<juce::TextButton*> (shown[i]))
                EXPECT_LE (veskTextWidth (house.getTextButtonFont (*button, button->getHeight()), button->getButtonText()),
                           (float) button->getWidth())
                    << button->getButtonText();
        }
    }
    // house is declared after rig and is destroyed first, so the dialog must let go of it before
    // the test ends.
    rig.dialog->setLookAndFeel (nullptr);
}
