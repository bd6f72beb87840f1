/*
 * Runs the export, delete and install commands for preset packs, mostly as chains of dialogs whose
 * answers come back through callbacks. Those callbacks are wrapped by whileAlive, so an answer
 * that comes after the commands are gone is dropped. The host supplies the library lists, the
 * presets root and the dialog parent, and may supply callbacks for a deleted or installed pack.
 * VeskPackFile does the work on archives, and message reports the outcome.
 */
#include "ui/presets/PackCommands.h"

#include "platform/ContainedPaths.h"
#include "platform/SystemTrash.h"
#include "platform/UserFolders.h"
#include "ui/common/VeskDialogs.h"

namespace
{
enum PackMenuId
{
    // Starts at 1, because a JUCE menu gives 0 when it is dismissed.
    exportId = 1,
    deleteId = 2
};

/** Runs `f` with the commands when they still exist when an answer arrives. */
template <typename F>
auto whileAlive (const std::shared_ptr<PackCommands*>& self, F f)
{
    // Only a weak pointer goes into the callback, so an open dialog does not keep the token alive.
    // The lock holds the token and not the commands themselves, so answers have to arrive on the
    // thread that destroys the commands.
    return [weak = std::weak_ptr<PackCommands*> (self), f = std::move (f)] (auto&&... args)
    {
        if (auto s = weak.lock())
            f (**s, std::forward<decltype (args)> (args)...);
    };
}
} // namespace

// self is a token holding this address; it goes with the object, and the weak pointers in waiting
// callbacks then expire.
PackCommands::PackCommands (Host h) : host (std::move (h)), self (std::make_shared<PackCommands*> (this)) {}

PackCommands::~PackCommands() = default;

// Compares names exactly and takes the first match. The pointer leads into the host's list, so it
// must not be kept across anything that can rescan the library.
const PresetPackInfo* PackCommands::findPack (const juce::String& name) const
{
    for (const auto& p : host.libraryPacks())
        if (p.name == name)
            return &p;
    return nullptr;
}

void PackCommands::message (const juce::String& title, const juce::String& text) const
{
    VeskDialogs::veskShowMessage (host.dialogParent, juce::MessageBoxIconType::NoIcon, title, text);
}

void PackCommands::showPackContextMenu (const juce::String& packName)
{
    const auto* pack = findPack (packName);
    if (pack == nullptr)
        return;
    // Either the name or the folder name is enough for both tests. They are separate: this one
    // bars the export, the next one the deletion.
    const bool unsorted = pack->name.equalsIgnoreCase ("Unsorted") || pack->folderName.equalsIgnoreCase ("Unsorted");
    const bool protectedPack = VeskPackFile::isProtectedPackName (pack->name) || VeskPackFile::isProtectedPackName (pack->folderName);

    juce::PopupMenu menu;
    menu.addItem (exportId, "EXPORT PACK...", ! unsorted);
    menu.addItem (deleteId, "DELETE PACK...", ! protectedPack);
    auto options = juce::PopupMenu::Options().withMousePosition();
    // withTargetComponent moves the target area to the component's bounds, so the mouse position
    // is set again after it.
    if (host.dialogParent != nullptr)
        options = options.withTargetComponent (host.dialogParent).withMousePosition();
    VeskDialogs::showMenu (menu, options, whileAlive (self, [packName] (PackCommands& c, int id)
    {
        // The library may have been rescanned while the menu was open.
        const auto* now = c.findPack (packName);
        if (now == nullptr)
            return;
        // A copy, since the pointer does not outlast the next rescan.
        const auto pack = *now;
        if (id == exportId)
            c.exportPack (pack);
        else if (id == deleteId)
            c.deletePack (pack);
    }));
}

void PackCommands::exportPack (const PresetPackInfo& pack)
{
    // Copies, so a rescan while the chooser is open changes nothing.
    std::vector<PresetEntry> presets;
    // Presets belong to the pack by their label, compared exactly with its name and not with its
    // folder.
    for (const auto& e : host.libraryEntries())
        if (e.packLabel == pack.name)
            presets.push_back (e);
    // defaultAuthor is optional; without it the author is empty.
    const auto author = host.defaultAuthor ? host.defaultAuthor() : juce::String();
    chooseArchive ("Export Pack", pack.name, { "PACK EXPORTED", "EXPORT FAILED" }, [pack, presets, author] (PackCommands& c, const juce::File& chosen) {
        return VeskPackFile::exportPackFolder (c.host.presetsRoot(), pack, presets, author, chosen);
    });
}

// No library pack is looked up here, so the presets may carry different pack labels.
void PackCommands::exportSelection (const std::vector<PresetEntry>& presets, const juce::String& packName, const juce::String& author)
{
    chooseArchive ("Create VeskPack", packName, { "PACK CREATED", "CREATE FAILED" }, [presets, packName, author] (PackCommands&, const juce::File& chosen) {
        return VeskPackFile::exportPresetsAsPack (presets, packName, author, chosen);
    });
}

// The shared path of both exports: asks for a file, calls write and shows the outcome.
// outcomeTitles must hold the success title first and the failure title second.
void PackCommands::chooseArchive (const juce::String& title, const juce::String& packName, const juce::StringArray& outcomeTitles,
                                  std::function<VeskPackFile::ExportResult (PackCommands&, const juce::File&)> write)
{
    VeskDialogs::ChooserRequest request;
    request.title = title;
    request.initial = veskplatform::folders::documents().getChildFile (VeskPackFile::sanitizePackFolderName (packName) + ".veskpack");
    request.patterns = "*.veskpack";
    request.flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles;
    VeskDialogs::launchFileChooser (request, whileAlive (self, [outcomeTitles, write] (PackCommands& c, const juce::Array<juce::File>& chosen)
    {
        // An empty list or an empty file means no choice was made, so nothing is written or
        // reported.
        if (chosen.isEmpty() || chosen.getFirst() == juce::File())
            return;
        // Used only for the success text; write receives the file as it was chosen.
        const auto target = VeskPackFile::archiveFileFor (chosen.getFirst());
        const auto result = write (c, chosen.getFirst());
        c.message (outcomeTitles[result.ok ? 0 : 1],
                   result.ok ? VeskPackFile::exportSuccessText (result, target) : result.error);
    }));
}

void PackCommands::deletePack (const PresetPackInfo& pack)
{
    int count = 0;
    for (const auto& e : host.libraryEntries())
        count += e.packLabel == pack.name ? 1 : 0;

    VeskDialogs::AlertRequest request;
    request.title = "DELETE PACK";
    request.message = "Delete pack " + pack.name.quoted() + " (" + juce::String (count) + " preset(s))?\n\n"
                      "The pack's folder is moved to the system trash, not permanently deleted.";
    request.buttons = { "DELETE", "CANCEL" };
    // Button numbers are indices into buttons, and the answer uses the same numbers: 0 deletes,
    // anything else leaves the pack alone.
    request.returnButton = 0;
    request.escapeButton = 1;
    request.owner = host.dialogParent;
    VeskDialogs::showAlert (request, whileAlive (self, [pack] (PackCommands& c, int button)
    {
        if (button != 0)
            return;
        const auto folder = veskplatform::paths::childOf (c.host.presetsRoot(), pack.folderName);
        // The order matters: || stops at the first reason to refuse, so the move to the trash
        // comes last and runs only for an unprotected folder that exists. A failed move counts as
        // refused too, and packDeleted is then not called.
        const bool refused = VeskPackFile::isProtectedPackName (pack.name) || VeskPackFile::isProtectedPackName (pack.folderName)
                             || ! folder.isDirectory() || ! veskplatform::trash::moveToTrash (folder);
        if (refused)
            c.message ("DELETE FAILED", "Could not delete " + pack.name.quoted() + ".");
        else if (c.host.packDeleted)
            c.host.packDeleted (pack.name);
    }));
}

void PackCommands::installPackFile (const juce::File& archive)
{
    const auto root = host.presetsRoot();
    // An unset root or a missing archive ends the command without a message.
    if (root == juce::File() || ! archive.existsAsFile())
        return;
    const auto folderName = VeskPackFile::sanitizePackFolderName (VeskPackFile::peekPackName (archive));
    if (folderName.equalsIgnoreCase ("Unsorted"))
    {
        message ("INSTALL FAILED", folderName.quoted() + " is a reserved pack name.");
        return;
    }
    // With no folder of that name there is nothing to keep or replace, so no question is asked.
    if (! veskplatform::paths::childOf (root, folderName).isDirectory())
    {
        runInstall (archive, VeskPackFile::InstallMode::merge);
        return;
    }

    const bool replaceBlocked = ! VeskPackFile::isReplaceableFolder (folderName);
    VeskDialogs::AlertRequest request;
    request.title = "INSTALL PACK";
    request.message = "A pack folder named " + folderName.quoted() + " already exists.\n\n"
                      "MERGE keeps existing files and only adds new ones.\n"
                      + juce::String (replaceBlocked ? "REPLACE is not available for this protected folder."
                                                     : "REPLACE moves the existing folder to the system trash first.");
    request.buttons = replaceBlocked ? juce::StringArray { "MERGE", "CANCEL" } : juce::StringArray { "MERGE", "REPLACE", "CANCEL" };
    request.returnButton = -1;
    // CANCEL is last in both button lists: index 1 of two buttons, index 2 of three.
    request.escapeButton = request.buttons.size() - 1;
    request.owner = host.dialogParent;
    VeskDialogs::showAlert (request, whileAlive (self, [archive, replaceBlocked] (PackCommands& c, int button)
    {
        // Button 1 is REPLACE among three buttons but CANCEL among two, so the second test also
        // asks replaceBlocked.
        if (button == 0)
            c.runInstall (archive, VeskPackFile::InstallMode::merge);
        else if (button == 1 && ! replaceBlocked)
            c.runInstall (archive, VeskPackFile::InstallMode::replace);
    }));
}

void PackCommands::runInstall (const juce::File& archive, VeskPackFile::InstallMode mode)
{
    const auto result = VeskPackFile::installPack (host.presetsRoot(), archive, mode);
    message (result.ok ? "PACK INSTALLED" : "INSTALL FAILED", result.ok ? VeskPackFile::installSuccessText (result) : result.error);
    // The host gets the folder name that the install reports, and only after a success.
    if (result.ok && host.packInstalled)
        host.packInstalled (result.folderName);
}
