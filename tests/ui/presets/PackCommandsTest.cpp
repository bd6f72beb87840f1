// The pack menu, its export and delete, and installing an archive, answered
// through the dialog script and checked on the presets folder.
#include "platform/UserFolders.h"
#include "support/TempHome.h"
#include "support/ui/DialogScript.h"
#include "support/ui/UiFixture.h"
#include "ui/presets/PackArchives.h"
#include "ui/presets/PackCommands.h"

#include <gtest/gtest.h>

using vesktest::ui::DialogScript;

namespace
{
// Builds a small presets folder on disk, scans it and gives PackCommands a host made of lambdas,
// so the effect of a command shows in three places: the files under root, the dialogs recorded in
// script, and the names gathered in deleted and installed. The lambdas capture this, so a rig must
// stay where it was built; each test makes one as a local.
struct PackRig
{
    // Stays first: members are initialised in the order they are declared, and root and out are
    // both derived from home.folder().
    vesktest::ScopedTempHome home;
    juce::File root = home.folder().getChildFile ("Vesk/Presets");
    juce::File out = home.folder().getChildFile ("Out");
    PresetLibraryScan library;
    juce::Component parent;
    DialogScript script;
    juce::StringArray deleted, installed;
    // Declared last, so it is destroyed first, while the parent, the script and the library its
    // host refers to still exist.
    std::unique_ptr<PackCommands> commands;

    PackRig()
    {
        out.createDirectory();
        root.getChildFile ("Drums/kick.xml").create();
        root.getChildFile ("Drums/kick.xml").replaceWithText ("<VESK><VeskMeta name=\"kick\"/></VESK>");
        // The pack's name differs from its folder on purpose: menus and messages must say "Drum
        // Kit" while paths say "Drums", so mixing up the two fails a check.
        root.getChildFile ("Drums/pack.json").replaceWithText ("{\"name\":\"Drum Kit\"}");
        root.getChildFile ("Factory/f.xml").create();
        rescan();
        PackCommands::Host host;
        host.dialogParent = &parent;
        host.presetsRoot = [this] { return root; };
        // Reads the library at the time of the call, so a test that assigns rig.library.packs
        // changes what the next command sees. Without the explicit return type the lambda would
        // return a copy of the vector.
        host.libraryEntries = [this]() -> const std::vector<PresetEntry>& { return library.entries; };
        host.libraryPacks = [this]() -> const std::vector<PresetPackInfo>& { return library.packs; };
        host.defaultAuthor = [] { return juce::String ("Ann"); };
        host.packDeleted = [this] (const juce::String& n) { deleted.add (n); };
        host.packInstalled = [this] (const juce::String& n) { installed.add (n); };
        commands = std::make_unique<PackCommands> (host);
    }

    // The library is a snapshot. Nothing in the rig refreshes it after a command, so the listing
    // and the disk can disagree until this is called again.
    void rescan() { library = PresetLibraryScan::scan (root); }

    // A failed ASSERT records the failure but returns only from this helper; the calling test
    // carries on with its next line.
    void settle() { ASSERT_TRUE (vesktest::ui::drainMessages()); }

    // Gives the newest recorded alert as "title: message", or an empty string when there has been
    // none. An older alert answers just as well, so checks on a new one depend on its text being
    // different.
    juce::String lastMessage() const
    {
        return script.alerts.empty() ? juce::String() : script.alerts.back().title + ": " + script.alerts.back().message;
    }
};
} // namespace

TEST (PackCommands, MenuOffersExportAndDeleteByTheNameRules)
{
    PackRig rig;
    // Delete looks at name and folder separately: "Factory" in Other is refused through its name
    // and "Mine" in Sections through its folder, yet both can be exported. "Unsorted" has no
    // folder and gets neither.
    const struct
    {
        const char* name;
        const char* folder;
        bool exportable, deletable;
    } cases[] = {
        { "Factory", "Factory", true, false }, { "User", "User", true, false },   { "Unsorted", "", false, false },
        { "Drum Kit", "Drums", true, true },   { "Factory", "Other", true, false }, { "Mine", "Sections", true, false },
    };
    for (const auto& c : cases)
    {
        // Puts one made-up record in place of the scanned packs. The rig creates no User, Other or
        // Sections folder, so the expected states come from the record.
        rig.library.packs = { PresetPackInfo { c.name, c.folder } };
        rig.commands->showPackContextMenu (c.name);
        ASSERT_TRUE (rig.script.menuOpen()) << c.name;
        const auto& items = rig.script.menus.back();
        // Both items are listed even when they are disabled. This has to be an ASSERT because the
        // next lines index the items.
        ASSERT_EQ (items.size(), 2u);
        EXPECT_EQ (items[0].text + "|" + items[1].text, "EXPORT PACK...|DELETE PACK...");
        EXPECT_EQ (items[0].enabled, c.exportable) << c.name << "/" << c.folder;
        EXPECT_EQ (items[1].enabled, c.deletable) << c.name << "/" << c.folder;
        // Each case closes its own menu, so that the menuOpen check of the next case is about the
        // next menu.
        rig.script.dismissMenu();
        rig.settle();
    }
    const auto shown = rig.script.menus.size();
    rig.commands->showPackContextMenu ("No Such Pack");
    // An unknown name opens no menu at all, rather than one with both items disabled.
    EXPECT_EQ (rig.script.menus.size(), shown);
}

TEST (PackCommands, ExportAsksForTheFileThenWritesThePack)
{
    PackRig rig;
    rig.commands->showPackContextMenu ("Drum Kit");
    // Id 1 is the export item; the delete test picks id 2.
    ASSERT_TRUE (rig.script.chooseId (1));
    rig.settle();
    ASSERT_TRUE (rig.script.chooserOpen());
    const auto& chooser = rig.script.choosers.back();
    EXPECT_EQ (chooser.title, "Export Pack");
    EXPECT_EQ (chooser.initial, veskplatform::folders::documents().getChildFile ("Drum Kit.veskpack"));
    EXPECT_EQ (chooser.patterns, "*.veskpack");
    EXPECT_NE (chooser.flags & juce::FileBrowserComponent::saveMode, 0);

    // The picked name ends in .zip but the file written is kit.veskpack: the extension is
    // replaced, not added to.
    ASSERT_TRUE (rig.script.chooseFile (rig.out.getChildFile ("kit.zip")));
    rig.settle();
    EXPECT_EQ (rig.lastMessage(), "PACK EXPORTED: 1 preset(s) exported to \"kit.veskpack\".");
    // kick.xml lies directly in Drums on disk, and the archive files it under Presets/.
    EXPECT_EQ (vesktest::ui::entryNames (rig.out.getChildFile ("kit.veskpack")), juce::StringArray ({ "pack.json", "Presets/kick.xml" }));

    const auto alerts = rig.script.alerts.size();
    rig.commands->exportPack (rig.library.packs.front());
    ASSERT_TRUE (rig.script.cancelChooser());
    rig.settle();
    // Counts alerts instead of reading lastMessage(), which would still return the success message
    // of the first export.
    EXPECT_EQ (rig.script.alerts.size(), alerts);
}

TEST (PackCommands, DeleteMovesTheFolderToTheTrashAfterAsking)
{
    PackRig rig;
    rig.commands->showPackContextMenu ("Drum Kit");
    ASSERT_TRUE (rig.script.chooseId (2));
    rig.settle();
    ASSERT_TRUE (rig.script.alertOpen());
    EXPECT_EQ (rig.lastMessage(), "DELETE PACK: Delete pack \"Drum Kit\" (1 preset(s))?\n\n"
                                  "The pack's folder is moved to the system trash, not permanently deleted.");
    ASSERT_TRUE (rig.script.pressButton ("CANCEL"));
    rig.settle();
    EXPECT_TRUE (rig.root.getChildFile ("Drums").isDirectory());

    // Called directly, without the menu, the command still asks before it deletes.
    rig.commands->deletePack (rig.library.packs.front());
    ASSERT_TRUE (rig.script.pressButton ("DELETE"));
    rig.settle();
    EXPECT_FALSE (rig.root.getChildFile ("Drums").exists());
    EXPECT_TRUE (veskplatform::folders::dataRoot().getChildFile ("Trash/files/Drums/kick.xml").existsAsFile());
    EXPECT_EQ (rig.deleted, juce::StringArray ("Drum Kit"));

    // The library still lists the pack until the next scan; its folder has gone.
    rig.commands->deletePack (rig.library.packs.front());
    ASSERT_TRUE (rig.script.pressButton ("DELETE"));
    rig.settle();
    EXPECT_EQ (rig.lastMessage(), "DELETE FAILED: Could not delete \"Drum Kit\".");
    // The host hears only of the delete that worked, so the count stays at one after the failure.
    EXPECT_EQ (rig.deleted.size(), 1);
}

TEST (PackCommands, InstallAsksMergeOrReplaceWhenTheFolderExists)
{
    PackRig rig;
    // The archive has no pack.json, so the pack takes its name from the file: "Fresh.veskpack"
    // installs into "Fresh".
    const auto archive = [&] (const juce::String& name)
    {
        return vesktest::ui::writeArchive (rig.out.getChildFile (name + ".veskpack"), { { "Presets/new.xml", "<VESK/>" } });
    };

    rig.commands->installPackFile (archive ("Fresh"));
    rig.settle();
    EXPECT_EQ (rig.lastMessage(), "PACK INSTALLED: 1 file(s) installed into \"Fresh\".");
    EXPECT_EQ (rig.installed, juce::StringArray ("Fresh"));
    // Clears the success message, so the alertOpen check in the loop is about the question.
    rig.script.dismissAlert();

    // An existing folder: MERGE or REPLACE, or MERGE alone for a protected one, the factory's
    // too (a pack that calls itself "Factory" never takes the factory folder's place).
    const struct
    {
        const char* name;
        bool replaceable;
        const char* press;
        const char* kept;  // a file of the folder that stays
        const char* added; // the archive's file afterwards; none when cancelled
    } existing[] = {
        { "Drums", true, "REPLACE", nullptr, "Drums/Presets/new.xml" },
        { "Factory", false, "MERGE", "Factory/f.xml", "Factory/Presets/new.xml" },
        { "User", false, "CANCEL", nullptr, nullptr },
    };
    for (const auto& c : existing)
    {
        rig.commands->installPackFile (archive (c.name));
        ASSERT_TRUE (rig.script.alertOpen()) << c.name;
        EXPECT_EQ (rig.lastMessage(), "INSTALL PACK: A pack folder named \"" + juce::String (c.name) + "\" already exists.\n\n"
                                      "MERGE keeps existing files and only adds new ones.\n"
                                      + juce::String (c.replaceable ? "REPLACE moves the existing folder to the system trash first."
                                                                    : "REPLACE is not available for this protected folder."));
        const auto buttons = c.replaceable ? juce::StringArray ({ "MERGE", "REPLACE", "CANCEL" }) : juce::StringArray ({ "MERGE", "CANCEL" });
        EXPECT_EQ (rig.script.alerts.back().buttons, buttons) << c.name;
        // Escape must mean CANCEL, the last button: index 2 of three, or index 1 when REPLACE is
        // not offered.
        EXPECT_EQ (rig.script.alerts.back().escapeButton, buttons.size() - 1) << c.name;
        ASSERT_TRUE (rig.script.pressButton (c.press)) << c.name;
        rig.settle();
        if (c.kept != nullptr)
            EXPECT_TRUE (rig.root.getChildFile (c.kept).existsAsFile()) << c.name;
        if (c.added != nullptr)
            EXPECT_TRUE (rig.root.getChildFile (c.added).existsAsFile()) << c.name;
        else
            EXPECT_FALSE (rig.root.getChildFile (juce::String (c.name) + "/Presets").exists()) << c.name;
        rig.script.dismissAlert();
    }

    rig.commands->installPackFile (archive ("Unsorted"));
    rig.settle();
    EXPECT_EQ (rig.lastMessage(), "INSTALL FAILED: \"Unsorted\" is a reserved pack name.");
    // Names arrive in the order of installing. The cancelled "User" and the refused "Unsorted" are
    // not reported.
    EXPECT_EQ (rig.installed, juce::StringArray ({ "Fresh", "Drums", "Factory" }));
}
