// Saving the patch as an instrument preset: the file on disk, what it embeds,
// where it goes, the overwrite question and what the panel shows afterwards.
#include "processor/StaticTables.h"
#include "support/PresetLoads.h"
#include "support/ReadOnlyFolder.h"
#include "support/ui/DialogScript.h"
#include "support/ui/UiFixture.h"
#include "ui/editor/PanelRig.h"
#include "support/WorkingFolder.h"
#include "ui/presets/PackArchives.h"
#include "ui/presets/PresetFiles.h"
#include "ui/presets/PresetNameRules.h"
#include "ui/presets/VeskPackFile.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
using namespace vesktest::ui;

// Fills in only the name and tags and leaves the other fields at their defaults, so a pack,
// engine, date or parent read back from a saved file was put there by the save and not by the
// test.
VeskPresetMeta named (const juce::String& name, const juce::StringArray& tags = {})
{
    VeskPresetMeta meta;
    meta.name = name;
    meta.tags = tags;
    return meta;
}

// juce::parseXML returns null when the file is missing or is not well-formed XML, which is why
// callers assert on the result before they use it.
std::unique_ptr<juce::XmlElement> parsed (const juce::File& file) { return juce::parseXML (file); }

// Lists direct children only, in document order and with repeats kept, so a test can check which
// elements come last as well as which are present.
juce::StringArray childTags (const juce::XmlElement& root)
{
    juce::StringArray tags;
    for (auto* child : root.getChildIterator())
        tags.add (child->getTagName());
    return tags;
}

/** A panel on a fresh processor in a fresh home, with dialogs answered by a script. */
struct SaveRig : PanelRig
{
    // Members are constructed before the constructor body runs, so the dialog script already
    // exists when build() is called here.
    SaveRig() { build(); }

    // Calls the panel's save handler directly, with no form in between, so names and packs reach
    // it exactly as the test wrote them. The defaults describe a new preset without an embedded
    // source; an update passes isUpdate together with the file the preset was opened from.
    void save (const VeskPresetMeta& meta, const juce::String& pack, bool embed = false, bool isUpdate = false,
               const juce::File& openedFor = {})
    {
        panel->presetSaveRequested (meta, pack, embed, isUpdate, openedFor);
    }

    juce::File presets() const { return VeskPaths::presetsDir(); }

    DialogScript script;
};

// Writes the given number of zero bytes. An ASSERT inside a helper returns from the helper only,
// so a failed write is reported but the calling test carries on.
void fillFile (const juce::File& file, juce::int64 bytes)
{
    juce::MemoryBlock block ((size_t) bytes, true);
    ASSERT_TRUE (file.replaceWithData (block.getData(), block.getSize()));
}
} // namespace

TEST (PresetSave, FileHoldsTheSoundWithoutTheViewAndItsMetadataLast)
{
    SaveRig rig;
    auto& state = rig.processor().getParameterState().state;
    // Puts view settings into the live state first; otherwise the later check that they are absent
    // from the file could pass simply because they were never set.
    state.setProperty ("uiScale", 1.5, nullptr);
    state.setProperty ("presetLockMask", 3, nullptr);
    rig.processor().setPresetLockMask (3);
    rig.setParam ("gain", -12.0f);

    rig.save (named ("Warm Pad", { "dark", "wide" }), "User");
    const auto file = rig.presets().getChildFile ("User/Warm Pad.xml");
    ASSERT_TRUE (file.existsAsFile());

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    // Removes every \r\n pair and then looks for a leftover \n. "a\r\nb\n" would become "ab\n" and
    // fail, while a file with consistent line endings leaves none.
    EXPECT_EQ (text.replace ("\r\n", "").containsChar ('\n'), false) << "every line ends in \\r\\n";
    EXPECT_TRUE (file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*").size() == 1)
        << "no temporary is left beside the file";

    const auto root = parsed (file);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "VESK");
    for (const auto& prop : kUiOnlyPresetProps)
        EXPECT_FALSE (root->hasAttribute (prop)) << prop;
    const auto tags = childTags (*root);
    // Guards the two index expressions below, which count back from the end, and leaves room for
    // at least one element ahead of the two metadata elements.
    ASSERT_GE (tags.size(), 3);
    EXPECT_EQ (tags[tags.size() - 2], "VeskMeta");
    EXPECT_EQ (tags[tags.size() - 1], "VeskTags");
    EXPECT_TRUE (tags.contains ("PARAM"));
    // The tags are stored in one attribute, joined by commas in the order they were given.
    EXPECT_EQ (root->getChildByName ("VeskTags")->getStringAttribute ("value"), "dark,wide");

    const auto meta = VeskPresetMeta::fastReadFromFile (file);
    EXPECT_EQ (meta.name, "Warm Pad");
    EXPECT_EQ (meta.pack, "User");
    EXPECT_EQ (meta.engine, "2026.11.263");
    // regex_match has to match the whole string, so fractional seconds or a numeric offset instead
    // of the final Z would fail.
    EXPECT_TRUE (std::regex_match (meta.modified.toStdString(), std::regex (R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")))
        << meta.modified;
    // A first save gives both dates the same value; they part only when an existing preset is
    // updated.
    EXPECT_EQ (meta.created, meta.modified);
    EXPECT_EQ (meta.parent, "");

    // The saved file is the current preset, unmodified, and the box shows its name.
    EXPECT_EQ (rig.panel->currentPresetFile, file);
    EXPECT_EQ (rig.panel->currentPresetMeta.name, "Warm Pad");
    EXPECT_FALSE (rig.processor().isPresetModified());
    EXPECT_EQ (rig.panel->presetBox.getTextWhenNothingSelected(), "Warm Pad");
}

TEST (PresetSave, TagsElementOnlyWithTags)
{
    SaveRig rig;
    rig.save (named ("Plain"), "User");
    const auto root = parsed (rig.presets().getChildFile ("User/Plain.xml"));
    ASSERT_NE (root, nullptr);
    // With no tags the metadata element itself closes the file, rather than being followed by an
    // empty VeskTags.
    EXPECT_EQ (childTags (*root).strings.getLast(), "VeskMeta");
    EXPECT_EQ (root->getChildByName ("VeskTags"), nullptr);
}

TEST (PresetSave, ASavedPresetSoundsTheSameAfterResetAndLoad)
{
    SaveRig rig;
    rig.setParam ("gain", -18.0f);
    vesktest::moveOffDefault (rig.processor(), "cutoff");
    // The filter glides to a new cutoff over more than one note: each side is
    // measured on its second note, once it has come to rest.
    vesktest::settledNoteLevel (rig.host);
    const float saved = vesktest::settledNoteLevel (rig.host);
    const float cutoffSaved = vesktest::plainOf (rig.processor(), "cutoff");

    rig.save (named ("Dark Keys"), "User");
    // Moves both parameters away from the saved values, so that the load further down has
    // something to restore.
    rig.panel->resetToDefaults();
    const float reset = vesktest::settledNoteLevel (rig.host);
    // Requires the reset level to differ from the saved one by more than a tenth. Without that gap
    // the final comparison could succeed even if loading restored nothing.
    ASSERT_GT (std::abs (reset - saved), saved * 0.1f) << "RESET changes the sound";

    rig.panel->loadPreset (libraryEntry (rig.presets().getChildFile ("User/Dark Keys.xml")), false, false);
    EXPECT_NEAR (vesktest::plainOf (rig.processor(), "gain"), -18.0f, 1.0e-3f);
    EXPECT_NEAR (vesktest::plainOf (rig.processor(), "cutoff"), cutoffSaved, 1.0e-3f);
    // Loading moves the cutoff again, so this first note is played only to let the filter settle
    // and its level is thrown away.
    vesktest::settledNoteLevel (rig.host);
    // The tolerance is a ten-thousandth of the saved level, far tighter than the tenth that RESET
    // had to exceed.
    EXPECT_NEAR (vesktest::settledNoteLevel (rig.host), saved, saved * 1.0e-4f);
}

TEST (PresetSave, EmbedsTheSourceFileUpToThirtyTwoMegabytes)
{
    const struct
    {
        juce::int64 bytes;
        // The limit is inclusive: 32 * 1024 * 1024 = 33554432 bytes is still embedded, and one
        // byte more is not.
        bool embedded;
    } cases[] = { { 33554432, true }, { 33554433, false } };
    for (const auto& c : cases)
    {
        // Each size gets its own rig, so the alert count and the presets folder start empty and
        // the second save of "Big" meets no existing file.
        SaveRig rig;
        const auto source = rig.home.folder().getChildFile ("loop.wav");
        fillFile (source, c.bytes);
        auto& p = rig.processor();
        p.sourcePath = source.getFullPathName();
        p.sourceKind = "sample";

        rig.save (named ("Big"), "User", true);
        const auto file = rig.presets().getChildFile ("User/Big.xml");
        ASSERT_TRUE (file.existsAsFile()) << "saved either way";
        const auto root = parsed (file);
        ASSERT_NE (root, nullptr);
        const auto* element = root->getChildByName ("VeskSourceFile");
        EXPECT_EQ (element != nullptr, c.embedded) << c.bytes;
        if (element != nullptr)
        {
            EXPECT_EQ (element->getStringAttribute ("name"), "loop.wav");
            EXPECT_EQ (element->getStringAttribute ("kind"), "sample");
            juce::MemoryOutputStream decoded;
            ASSERT_TRUE (juce::Base64::convertFromBase64 (decoded, element->getStringAttribute ("data")));
            EXPECT_EQ ((juce::int64) decoded.getDataSize(), c.bytes);
            EXPECT_TRUE (rig.script.alerts.empty());
        }
        else
        {
            ASSERT_EQ (rig.script.alerts.size(), 1u);
            EXPECT_EQ (rig.script.alerts[0].title, "EMBED SOURCE FILE");
            EXPECT_EQ (rig.script.alerts[0].message,
                       "\"loop.wav\" is over the 32 MB embed limit -- saved without an embedded copy.");
        }
        // The source path is recorded in the metadata in both cases; going over the limit drops
        // the embedded bytes, not the reference.
        EXPECT_EQ (VeskPresetMeta::fastReadFromFile (file).source, source.getFullPathName()) << c.bytes;
    }
}

TEST (PresetSave, AMissingSourceIsEmbeddedFromTheLoadedCopyOrReported)
{
    for (const bool haveCopy : { true, false })
    {
        SaveRig rig;
        auto& p = rig.processor();
        // This file is never created, so the bytes can come only from the copy held in memory,
        // when there is one.
        p.sourcePath = rig.home.folder().getChildFile ("gone.wav").getFullPathName();
        p.sourceKind = "wavetable";
        if (haveCopy)
        {
            p.sourceData = std::make_shared<const juce::MemoryBlock> ("abc", 3);
            p.sourceName = "remembered.wav";
        }

        rig.save (named ("Moved"), "User", true);
        const auto root = parsed (rig.presets().getChildFile ("User/Moved.xml"));
        ASSERT_NE (root, nullptr);
        const auto* element = root->getChildByName ("VeskSourceFile");
        EXPECT_EQ (element != nullptr, haveCopy);
        if (haveCopy)
        {
            // The embedded name is the one remembered with the loaded copy, not "gone.wav" from
            // the path.
            EXPECT_EQ (element->getStringAttribute ("name"), "remembered.wav");
            // "YWJj" is the Base64 form of the three bytes "abc", so this checks the content as
            // well as the presence of the element.
            EXPECT_EQ (element->getStringAttribute ("data"), "YWJj");
        }
        else
        {
            ASSERT_EQ (rig.script.alerts.size(), 1u);
            EXPECT_EQ (rig.script.alerts[0].message,
                       "The source file could not be found or read -- saved without an embedded copy.");
        }
    }
}

TEST (PresetSave, UpdatingAFactoryPresetWritesAUserCopyThatNamesItsParent)
{
    SaveRig rig;
    const auto factory = writePresetFile (rig.presets().getChildFile ("Factory/Lead.xml"),
                                          rig.processor().captureFullState(), "Lead");
    const auto before = factory.loadFileAsString();
    rig.panel->loadPreset (libraryEntry (factory), false, false);
    ASSERT_EQ (rig.panel->currentPresetMeta.pack, "Factory");

    // An update that was opened from Factory but is aimed at the User pack. The target
    // User/Lead.xml does not exist yet, so no overwrite question is expected.
    rig.save (named ("Lead"), "User", false, true, factory);
    const auto copy = rig.presets().getChildFile ("User/Lead.xml");
    ASSERT_TRUE (copy.existsAsFile());
    EXPECT_TRUE (rig.script.alerts.empty());
    // The parent is written as pack, " / ", name, taken from the preset that was opened.
    EXPECT_EQ (VeskPresetMeta::fastReadFromFile (copy).parent, "Factory / Lead");
    EXPECT_EQ (factory.loadFileAsString(), before);
    EXPECT_EQ (rig.panel->currentPresetFile, copy);
}

TEST (PresetSave, UpdatingUnderTheSameNameKeepsCreatedParentAndMacros)
{
    SaveRig rig;
    const auto file = rig.presets().getChildFile ("User/Bass.xml");
    // The metadata is added by hand here because the test needs a creation date, a parent and
    // macros that are already in the file before the update.
    writePresetFile (file, rig.processor().captureFullState(), {}, [] (juce::XmlElement& xml) {
        VeskPresetMeta meta;
        meta.name = "Bass";
        meta.created = "2020-01-02T03:04:05Z";
        meta.parent = "Factory / Sub";
        meta.macros = { "CUT", "DRIVE" };
        xml.addChildElement (meta.toXml().release());
    });
    rig.panel->loadPreset (libraryEntry (file), false, false);
    rig.setParam ("gain", -6.0f);

    // The metadata passed in holds just the name, so the creation date, parent and macros found
    // afterwards must have been carried over from the opened preset.
    rig.save (named ("Bass"), "User", false, true, file);
    EXPECT_TRUE (rig.script.alerts.empty()) << "no overwrite question for its own file";
    const auto meta = VeskPresetMeta::fastReadFromFile (file);
    EXPECT_EQ (meta.created, "2020-01-02T03:04:05Z");
    EXPECT_EQ (meta.parent, "Factory / Sub");
    EXPECT_EQ (meta.macros, juce::StringArray ({ "CUT", "DRIVE" }));
    // The modified date has to be renewed by the update; with a creation date in 2020 the two
    // cannot coincide by chance.
    EXPECT_NE (meta.modified, meta.created);
}

TEST (PresetSave, PackDecidesTheFolder)
{
    SaveRig rig;
    // A pack whose pack.json name differs from its folder, and one that names a path.
    for (const auto& [folder, json] : { std::pair<const char*, const char*> { "Weird", "{\"name\": \"../x\"}" },
                                        std::pair<const char*, const char*> { "BassFolder", "{\"name\": \"Bass Pack\"}" } })
    {
        rig.presets().getChildFile (folder).createDirectory();
        rig.presets().getChildFile (folder).getChildFile ("pack.json").replaceWithText (json);
    }
    // The pack folders were written after the panel was built, so it is refreshed before their
    // pack.json names are used to find a folder.
    rig.panel->refreshPresetBox();

    const struct
    {
        const char* pack;
        // A name declared in a pack.json selects that pack's folder, so "../x" goes to Weird.
        // Other names become a folder name: slashes and a leading tilde turn into underscores, and
        // ".." alone becomes "Pack". "Unsorted" in any letter case means the presets folder
        // itself.
        const char* path; // relative to the presets folder
    } cases[] = {
        { "Unsorted", "A.xml" },         { "unsorted", "A.xml" },
        { "UNSORTED", "A.xml" },         { "User", "User/A.xml" },
        { "../x", "Weird/A.xml" },       { "Bass Pack", "BassFolder/A.xml" },
        { "My/../Pack", "My_.._Pack/A.xml" }, { "..", "Pack/A.xml" },
        { "~", "_/A.xml" },                  { "~vesk-no-such-user", "_vesk-no-such-user/A.xml" },
    };
    for (const auto& c : cases)
    {
        const auto expected = rig.presets().getChildFile (c.path);
        // Several rows share a target, such as the three spellings of "Unsorted". A file left by
        // an earlier row would raise the overwrite question and make the existence check
        // meaningless.
        expected.deleteFile();
        rig.save (named ("A"), c.pack);
        EXPECT_TRUE (expected.existsAsFile()) << c.pack;
        EXPECT_TRUE (expected.isAChildOf (rig.presets())) << c.pack;
        // The metadata keeps the pack name as it was requested, not the folder it was mapped to:
        // "unsorted" stays in lower case and "My/../Pack" keeps its slashes.
        EXPECT_EQ (VeskPresetMeta::fastReadFromFile (expected).pack, c.pack);
        EXPECT_FALSE (rig.presets().getChildFile ("Unsorted").exists()) << c.pack;
        // This is where "../x" would land if it were joined to the presets folder as a path.
        EXPECT_FALSE (rig.presets().getParentDirectory().getChildFile ("x").exists()) << c.pack;
    }
}

TEST (PresetSave, OverwritingAnotherPresetAsksFirst)
{
    SaveRig rig;
    const auto other = writePresetFile (userPreset ("Pad.xml"), rig.processor().captureFullState(), "Pad");
    const auto before = other.loadFileAsString();

    rig.save (named ("Pad"), "User");
    ASSERT_TRUE (rig.script.alertOpen());
    const auto& alert = rig.script.alerts.back();
    EXPECT_EQ (alert.title, "OVERWRITE PRESET?");
    EXPECT_EQ (alert.message, "Overwrite existing preset \"Pad\"?");
    EXPECT_EQ (alert.buttons, juce::StringArray ({ "OVERWRITE", "CANCEL" }));
    // Indexes into the button list above: Return chooses OVERWRITE and Escape chooses CANCEL.
    EXPECT_EQ (alert.returnButton, 0);
    EXPECT_EQ (alert.escapeButton, 1);

    ASSERT_TRUE (rig.script.pressButton ("CANCEL"));
    // The answer is handled through the message queue, so pending messages are run before the
    // outcome is checked.
    ASSERT_TRUE (drainMessages());
    EXPECT_EQ (other.loadFileAsString(), before);
    // Cancelling also leaves the panel without a current preset, as it was before the save was
    // requested.
    EXPECT_EQ (rig.panel->currentPresetFile, juce::File());

    rig.save (named ("Pad"), "User");
    ASSERT_TRUE (rig.script.pressButton ("OVERWRITE"));
    ASSERT_TRUE (drainMessages());
    EXPECT_NE (other.loadFileAsString(), before);
    EXPECT_EQ (rig.panel->currentPresetFile, other);
}

TEST (PresetSave, AFailedWriteChangesNothing)
{
    SaveRig rig;
    const auto file = writePresetFile (userPreset ("Keep.xml"), rig.processor().captureFullState(), "Keep");
    const auto before = file.loadFileAsString();
    // Makes the patch differ from the file and sets the modified flag, so a failed save that still
    // wrote the file or cleared the flag would be noticed.
    rig.setParam ("gain", -9.0f);
    ASSERT_TRUE (rig.processor().isPresetModified());
    {
        // The folder is read-only just for this block; it is released before the file is read
        // again and before the rig is torn down.
        vesktest::ScopedReadOnlyFolder readOnly (file.getParentDirectory());
        // Goes straight to the writing step, because a normal save over an existing file would
        // stop at the overwrite question first.
        rig.panel->commitPresetSave (named ("Keep"), file, false);
    }
    ASSERT_EQ (rig.script.alerts.size(), 1u);
    EXPECT_EQ (rig.script.alerts[0].title, "SAVE FAILED");
    // Only the start of the message is compared; what follows the blank line is left open.
    EXPECT_TRUE (rig.script.alerts[0].message.startsWith ("Could not write " + file.getFullPathName() + "\n\n"));
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_TRUE (rig.processor().isPresetModified());
    EXPECT_EQ (rig.panel->currentPresetFile, juce::File());
}

TEST (PresetSave, TagChoicesMergeLetterCaseAndSort)
{
    std::vector<PresetEntry> entries (3);
    entries[0].meta.tags = { "Dark", "wide" };
    entries[1].meta.tags = { "dark", "Airy" };
    entries[2].meta.tags = { "DARK", "WIDE", "bass" };
    // The first spelling met is kept, so "Dark" wins over "dark" and "DARK". Sorting ignores
    // letter case too: a case-sensitive sort would place "bass" after "Dark".
    EXPECT_EQ (VeskEditorContent::scanPresetTags (entries).tags, juce::StringArray ({ "Airy", "bass", "Dark", "wide" }));
}

TEST (PresetSave, ANameThatWouldLeadOutOfTheFolderWritesNothing)
{
    SaveRig rig;
    vesktest::TempFolder outside { "vesk-outside-" };
    // Runs the test in a working folder of its own, so a file written through a relative path
    // would show up in the check at the end.
    vesktest::ScopedWorkingFolder work;
    const auto opened = writePresetFile (userPreset ("Hit.xml"), rig.processor().captureFullState(), "Hit");
    const auto before = opened.loadFileAsString();
    // The handler builds the path itself, whatever the form let through.
    for (const auto& name : { juce::String ("~x"), juce::String ("~"), juce::String ("~vesk-no-such-user"),
                              juce::String ("../x"), outside.folder().getChildFile ("x").getFullPathName() })
    {
        rig.script.alerts.clear();
        // Sent as an update of an opened preset, so the test also shows that a refused name leaves
        // that preset neither renamed nor rewritten.
        rig.save (named (name), "User", false, true, opened);
        ASSERT_EQ (rig.script.alerts.size(), 1u) << name;
        EXPECT_EQ (rig.script.alerts[0].title, "SAVE FAILED") << name;
        EXPECT_EQ (rig.script.alerts[0].message, VeskPresetRename::fileNameProblem (name)) << name;
        // The single entry is Hit.xml itself; a second one would be a stray preset, folder or
        // temporary file.
        EXPECT_EQ (opened.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << name;
        EXPECT_EQ (opened.loadFileAsString(), before) << name;
    }
    EXPECT_TRUE (work.isEmpty());
    EXPECT_EQ (outside.folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST (PresetSave, APresetFromAPackEmbedsOnlyTheSourceThePackCarries)
{
    SaveRig rig;
    const auto secret = rig.home.folder().getChildFile ("secret.wav");
    ASSERT_TRUE (secret.replaceWithText ("PRIVATE"));
    // Builds preset text that names a source path but embeds no bytes, so whatever a later save
    // embeds has to be found by the panel.
    const auto presetNaming = [&rig] (const juce::String& name, const juce::String& source)
    {
        auto xml = rig.processor().captureFullState().createXml();
        VeskPresetMeta meta;
        meta.name = name;
        meta.source = source;
        meta.sourceKind = "sample";
        xml->addChildElement (meta.toXml().release());
        return xml->toString();
    };
    const auto archive = writeArchive (rig.home.folder().getChildFile ("Kit.veskpack"),
                                       { { "pack.json", "{\"name\":\"Kit\"}" },
                                         { "Presets/Leak.xml", presetNaming ("Leak", secret.getFullPathName()) },
                                         { "Presets/Own.xml", presetNaming ("Own", "/elsewhere/kick.wav") },
                                         { "Samples/kick.wav", "RIFFkick" } });
    ASSERT_TRUE (VeskPackFile::installPack (rig.presets(), archive, VeskPackFile::InstallMode::merge).ok);
    rig.panel->refreshPresetBox();

    const struct
    {
        const char* preset;
        const char* embedded; // the bytes the saved copy carries; none when null
    } cases[] = { { "Leak", nullptr }, { "Own", "RIFFkick" } };
    for (const auto& c : cases)
    {
        rig.script.alerts.clear();
        rig.panel->loadPreset (libraryEntry (rig.presets().getChildFile ("Kit/Presets/" + juce::String (c.preset) + ".xml")), false, false);
        rig.save (named (juce::String (c.preset) + " copy"), "User", true);
        const auto root = parsed (userPreset (juce::String (c.preset) + " copy.xml"));
        ASSERT_NE (root, nullptr) << c.preset;
        const auto* element = root->getChildByName ("VeskSourceFile");
        // An assertion rather than an expectation, because the branch below compares with
        // c.embedded, which is null for "Leak".
        ASSERT_EQ (element != nullptr, c.embedded != nullptr) << c.preset;
        if (element != nullptr)
        {
            juce::MemoryOutputStream decoded;
            ASSERT_TRUE (juce::Base64::convertFromBase64 (decoded, element->getStringAttribute ("data")));
            EXPECT_EQ (decoded.toString(), c.embedded);
        }
        else
        {
            ASSERT_EQ (rig.script.alerts.size(), 1u);
            EXPECT_EQ (rig.script.alerts[0].message, "The source file could not be found or read -- saved without an embedded copy.");
        }
        // Searches the raw text for the encoded file, "UFJJVkFURQ==", so the content would be
        // found in any element or attribute and not just in VeskSourceFile.
        EXPECT_FALSE (userPreset (juce::String (c.preset) + " copy.xml").loadFileAsString().contains (juce::Base64::toBase64 ("PRIVATE")));
    }
}
