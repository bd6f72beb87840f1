// What the batch row and the list menu do to the selected presets: tags,
// type, favourites, delete, move or copy into a pack, a new pack, and the
// one message that reports what a run skipped or failed on.

#include "ui/presets/VeskPresetBrowserContent.h"

#include "platform/AtomicFileWrite.h"
#include "platform/ContainedPaths.h"
#include "platform/SystemTrash.h"
#include "processor/PluginProcessor.h"
#include "ui/common/VeskDialogs.h"
#include "ui/presets/PackCommands.h"
#include "ui/presets/PresetFileWriter.h"
#include "ui/presets/PresetLibraryLists.h"
#include "ui/presets/PresetMetaRewrite.h"
#include "ui/presets/RowSelection.h"

namespace
{
// Works on path text alone, ignoring case, so it still gives an answer for a file that has just
// been moved or trashed.
bool isSameFile (const juce::File& a, const juce::File& b)
{
    return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) == 0;
}

/** A prompt with one confirming button (index 0, Return) and CANCEL
    (Escape), and text fields named `fields` holding `texts`. */
VeskDialogs::AlertRequest batchPrompt (const juce::String& title, const juce::String& message, const juce::String& confirm,
                                       juce::Component* owner, const juce::StringArray& fields = {},
                                       const juce::StringArray& texts = {})
{
    VeskDialogs::AlertRequest request;
    request.title = title;
    request.message = message;
    // The order matters: callers receive the button's index and go on only for 0, so the
    // confirming button must stay first and the two key assignments below must match.
    request.buttons = { confirm, "CANCEL" };
    request.returnButton = 0;
    request.escapeButton = 1;
    request.owner = owner;
    request.textFieldNames = fields;
    request.textFieldTexts = texts;
    return request;
}

/** Copies through a hidden temporary beside the destination, so a failed
    copy never leaves a half-written preset behind. */
bool copyPresetFile (const juce::File& source, const juce::File& destination)
{
    return veskplatform::replaceFileAtomically (destination, [&] (juce::OutputStream& out) {
        juce::FileInputStream in (source);
        // A length of -1 copies until the source ends. The byte count is then compared with the
        // file size, so a read that stops early counts as a failure and the destination is not
        // replaced.
        return in.openedOk() && out.writeFromInputStream (in, -1) == source.getSize();
    });
}

/** The info card of the shown view, after the selection or the lists changed. */
void refreshInfoCardOf (VeskPresetBrowserContent& c)
{
    if (c.view == VeskPresetBrowserContent::sectionsView)
        c.updateInfoCardSection();
    else
        c.updateInfoCardPreset();
}

juce::String stampNow() { return VeskPresetFile::timestamp (juce::Time::getCurrentTime()); }

/** Counts of one batch run. */
struct BatchCounts
{
    int done = 0, skippedReadOnly = 0, skippedExists = 0, failed = 0;

    // The conditional picks the member itself, not its value, so the increment lands in done or
    // failed. Skipped entries never pass through here; the loops count them directly.
    void count (bool ok) { ++(ok ? done : failed); }
};
} // namespace

bool VeskPresetBrowserContent::isReadOnlyEntry (const PresetEntry& entry) const
{
    // The entry's pack is found by its display name, and the first match decides. An entry whose
    // label matches no pack counts as writable.
    for (const auto& pack : library.packs)
        if (pack.name == entry.packLabel)
            return pack.readOnly;
    return false;
}

juce::StringArray VeskPresetBrowserContent::writablePackFolders() const
{
    juce::StringArray folders;
    for (const auto& pack : library.packs)
        if (! pack.readOnly)
            folders.add (pack.folderName);
    // These are folder names, not display names, because batchMoveOrCopyToPack builds its target
    // path from a folder name.
    return folders;
}

void VeskPresetBrowserContent::batchCreatePackFromSelected()
{
    // The selection is copied now and travels into the callback, so the answer applies to the
    // presets counted in the prompt even if the selection changes while it is open.
    const auto entries = selectedPresetEntries();
    if (entries.empty())
        return;
    const auto author = processor != nullptr ? processor->settings().getText ("presetAuthor") : juce::String();
    const auto request = batchPrompt ("CREATE VESKPACK", "Pack name and author for " + juce::String ((int) entries.size()) + " selected preset(s):",
                                      "NEXT", dialogParent(), { "packname", "author" }, juce::StringArray { juce::String(), author });
    // The answer arrives through a callback, by which time the browser may have been destroyed;
    // the weak pointer turns null in that case.
    const juce::Component::SafePointer<VeskPresetBrowserContent> safe (this);
    VeskDialogs::showPrompt (request, [safe, entries] (int button, const juce::StringArray& texts) {
        if (safe == nullptr || button != 0)
            return;
        const auto name = texts[0].trim();
        const auto typedAuthor = texts[1].trim();
        if (name.isEmpty())
            return;
        // A typed author is stored and becomes the suggested text next time. A blank one still
        // goes into this export but leaves the stored name alone.
        if (typedAuthor.isNotEmpty() && safe->processor != nullptr)
            safe->processor->settings().setValue ("presetAuthor", typedAuthor);
        safe->packCommandsFor().exportSelection (entries, name, typedAuthor);
    });
}

void VeskPresetBrowserContent::batchAddTag()
{
    const auto entries = selectedPresetEntries();
    if (entries.empty())
        return;
    const auto request = batchPrompt ("ADD TAG", "Tag(s) to add to " + juce::String ((int) entries.size()) + " selected preset(s), comma-separated:",
                                      "ADD", dialogParent(), { "tag" }, { juce::String() });
    const juce::Component::SafePointer<VeskPresetBrowserContent> safe (this);
    VeskDialogs::showPrompt (request, [safe, entries] (int button, const juce::StringArray& texts) {
        if (safe == nullptr || button != 0)
            return;
        juce::StringArray tokens;
        tokens.addTokens (texts[0], ",", {});
        // Blanks alone name no tag: stamping every preset as modified for them would be a change of nothing.
        if (VeskPresetLib::dedupeCaseInsensitive (tokens).isEmpty())
            return;
        BatchCounts counts;
        for (const auto& entry : entries)
        {
            if (safe->isReadOnlyEntry (entry))
            {
                ++counts.skippedReadOnly;
                continue;
            }
            // The lambda edits the metadata handed to it and the rewrite reports whether the file
            // was written. One failure is only counted, and the loop carries on with the next
            // preset.
            counts.count (VeskPresetLib::rewriteMetaOnDisk (entry.file, [&] (VeskPresetMeta& meta) {
                auto tags = meta.tags;
                // Existing tags come first and the typed ones after them, then the joined list is
                // deduplicated, so adding a tag a preset already has does not double it.
                tags.addArray (tokens);
                meta.tags = VeskPresetLib::dedupeCaseInsensitive (tags);
                meta.modified = stampNow();
            }));
        }
        // The library is refreshed once after the whole run, not per preset, and before the
        // message, so the list behind it already shows the result.
        safe->refreshLibrary();
        safe->showBatchSummary ("Tagged", counts.done, counts.skippedReadOnly, 0, counts.failed);
    });
}

void VeskPresetBrowserContent::batchSetFavorite (bool favorite)
{
    if (processor == nullptr)
        return;
    auto& settings = processor->settings();
    // The list is read once, changed in memory and written back once after the loop, however many
    // presets are selected.
    auto favorites = VeskPresetLib::readFavorites (settings);
    for (const auto& entry : selectedPresetEntries())
    {
        // Favourites are stored by relative path; an entry without one cannot be stored and is
        // passed over.
        const auto key = relPath (entry);
        if (key.isEmpty())
            continue;
        // The true argument ignores case, so marking a preset that is already a favourite adds no
        // second copy, and removal below finds a key stored in other capitals.
        if (favorite && ! favorites.contains (key, true))
            favorites.add (key);
        else if (! favorite)
            favorites.removeString (key, true);
    }
    VeskPresetLib::writeFavorites (settings, favorites);
    // Called after the write, so a listener that reads the stored favourites sees the new list.
    if (onFavoritesChanged)
        onFavoritesChanged();
    presetTable.repaint();
    refreshInfoCardOf (*this);
}

void VeskPresetBrowserContent::batchDeleteSelected()
{
    const auto entries = selectedPresetEntries();
    if (entries.empty())
        return;
    const auto request = batchPrompt ("DELETE PRESETS",
                                      "Delete " + juce::String ((int) entries.size())
                                          + " preset(s)?\n\nThey are moved to the system trash, not permanently deleted.",
                                      "DELETE", dialogParent());
    const juce::Component::SafePointer<VeskPresetBrowserContent> safe (this);
    VeskDialogs::showAlert (request, [safe, entries] (int button) {
        if (safe == nullptr || button != 0)
            return;
        BatchCounts counts;
        bool currentGone = false;
        for (const auto& entry : entries)
        {
            if (safe->isReadOnlyEntry (entry))
            {
                ++counts.skippedReadOnly;
                continue;
            }
            const bool ok = veskplatform::trash::moveToTrash (entry.file);
            counts.count (ok);
            // Set only when the current preset really reached the trash. A failed or skipped
            // delete leaves it in place, and the owner is then told nothing.
            currentGone = currentGone || (ok && isSameFile (entry.file, safe->currentFile));
        }
        safe->refreshLibrary();
        // An empty destination tells the owner that the current preset is gone rather than moved
        // elsewhere.
        if (currentGone && safe->onPresetFileMoved)
            safe->onPresetFileMoved (safe->currentFile, {});
        // Checked again because the callback above runs the owner's code, which may have closed
        // the browser.
        if (safe != nullptr)
            safe->showBatchSummary ("Deleted", counts.done, counts.skippedReadOnly, 0, counts.failed);
    });
}

void VeskPresetBrowserContent::batchSetType (const juce::String& type)
{
    // Runs at once without a prompt, so it needs no weak pointer. With nothing selected the loop
    // does nothing, all counts stay 0 and the summary shows no message.
    BatchCounts counts;
    for (const auto& entry : selectedPresetEntries())
    {
        if (isReadOnlyEntry (entry))
        {
            ++counts.skippedReadOnly;
            continue;
        }
        counts.count (VeskPresetLib::rewriteMetaOnDisk (entry.file, [&] (VeskPresetMeta& meta) {
            meta.type = type;
            meta.modified = stampNow();
        }));
    }
    refreshLibrary();
    showBatchSummary ("Set type on", counts.done, counts.skippedReadOnly, 0, counts.failed);
}

void VeskPresetBrowserContent::batchMoveOrCopyToPack (const juce::String& packFolder, bool move)
{
    // An empty folder name means the presets folder itself, outside any pack. An empty File from
    // childOf takes the same error path as a folder that cannot be created, before any preset is
    // touched.
    const auto target = packFolder.isEmpty() ? presetsDir : veskplatform::paths::childOf (presetsDir, packFolder);
    if (target == juce::File() || (! target.isDirectory() && ! target.createDirectory().wasOk()))
    {
        VeskDialogs::veskShowMessage (dialogParent(), juce::MessageBoxIconType::WarningIcon, move ? "MOVE TO PACK" : "COPY TO PACK",
                                      "Could not create " + target.getFullPathName().quoted() + ".");
        return;
    }

    BatchCounts counts;
    juce::Array<juce::File> toSelect;
    juce::File movedFrom, movedTo;
    for (const auto& entry : selectedPresetEntries())
    {
        // Only a move is refused for a read-only pack, since it would take the file away; a copy
        // leaves the source as it is.
        if (move && isReadOnlyEntry (entry))
        {
            ++counts.skippedReadOnly;
            continue;
        }
        const auto destination = veskplatform::paths::childOf (target, entry.file.getFileName());
        // The preset is already in the target. This has to come before the exists test, which
        // would report it as a name clash with itself. It counts as neither done nor skipped but
        // stays selected: of three presets with one already there, the run reports two done.
        if (isSameFile (destination, entry.file))
        {
            toSelect.add (destination);
            continue;
        }
        // A file of the same name in the target is never overwritten; the preset stays where it
        // was and is counted.
        if (destination.exists())
        {
            ++counts.skippedExists;
            continue;
        }
        // An empty destination passes the two tests above, so it is caught here and counted as a
        // failure.
        const bool ok = destination != juce::File()
                        && (move ? entry.file.moveFileTo (destination) : copyPresetFile (entry.file, destination));
        counts.count (ok);
        if (! ok)
            continue;
        toSelect.add (destination);
        // Only a move changes where the current preset lives; after a copy the original is still
        // the current one. The two paths are kept until the lists have been rebuilt.
        if (move && isSameFile (entry.file, currentFile))
        {
            movedFrom = entry.file;
            movedTo = destination;
        }
    }

    // The order matters: the moved files get rows only through the refresh, so selecting them must
    // follow it, and the owner hears of the move once the list is up to date.
    refreshLibrary();
    selectRowsForFiles (toSelect);
    if (movedTo != juce::File() && onPresetFileMoved)
        onPresetFileMoved (movedFrom, movedTo);
    showBatchSummary (move ? "Moved" : "Copied", counts.done, counts.skippedReadOnly, counts.skippedExists, counts.failed);
}

void VeskPresetBrowserContent::promptNewPackThenMoveOrCopy (bool move)
{
    const auto request = batchPrompt ("NEW PACK", "Pack folder name:", "CREATE", dialogParent(), { "packname" }, { juce::String() });
    const juce::Component::SafePointer<VeskPresetBrowserContent> safe (this);
    VeskDialogs::showPrompt (request, [safe, move] (int button, const juce::StringArray& texts) {
        if (safe == nullptr || button != 0)
            return;
        const auto typed = texts[0].trim();
        if (typed.isEmpty())
            return;
        // The reserved name is tested on the sanitized result, ignoring case, because that is the
        // folder that would be created.
        const auto folder = VeskPackFile::sanitizePackFolderName (typed);
        if (folder.equalsIgnoreCase ("Unsorted"))
        {
            VeskDialogs::veskShowMessage (safe->dialogParent(), juce::MessageBoxIconType::WarningIcon, "NEW PACK",
                                          folder.quoted() + " is a reserved name.");
            return;
        }
        // With nothing selected (the prompt opens regardless) no folder is made.
        if (! safe->selectedPresetEntries().empty())
            safe->batchMoveOrCopyToPack (folder, move);
    });
}

void VeskPresetBrowserContent::selectRowsForFiles (const juce::Array<juce::File>& files)
{
    std::vector<int> rows;
    // A file hidden by the current filters has no row and drops out, so fewer rows than files may
    // end up selected.
    for (const auto& file : files)
        if (const int row = rowOfFile (filteredPresets, file.getFullPathName()); row >= 0)
            rows.push_back (row);
    // std::unique removes only neighbouring duplicates, hence the sort: 7, 2, 7 becomes 2, 7, 7
    // and then 2, 7. The order also makes the last element the lowest row on screen.
    std::sort (rows.begin(), rows.end());
    rows.erase (std::unique (rows.begin(), rows.end()), rows.end());

    // Each call on the table below would otherwise run the selection handling on a half-built
    // selection. While the flag is set this method keeps selectedPresetRow itself, so the flag
    // must be cleared on both branches.
    suppressSelectionChange = true;
    if (rows.empty())
    {
        presetTable.deselectAllRows();
        selectedPresetRow = -1;
    }
    else
    {
        // The first call replaces the old selection (last argument true) and the later ones add to
        // it (false). None of them scrolls; that happens once, below.
        presetTable.selectRow (rows.front(), true, true);
        for (size_t i = 1; i < rows.size(); ++i)
            presetTable.selectRow (rows[i], true, false);
        selectedPresetRow = rows.back();
        presetTable.scrollToEnsureRowIsOnscreen (selectedPresetRow);
    }
    suppressSelectionChange = false;

    // Makes up for the suppressed selection handling: card and play button are updated once, for
    // the final selection.
    refreshInfoCardOf (*this);
    updatePlayToggleVisuals();
}

void VeskPresetBrowserContent::showBatchSummary (const juce::String& verb, int done, int skippedReadOnly, int skippedExists, int failed)
{
    // A run without skips or failures stays silent, since the refreshed list already shows its
    // result.
    if (skippedReadOnly == 0 && skippedExists == 0 && failed == 0)
        return;
    juce::StringArray parts;
    if (skippedReadOnly != 0)
        parts.add (juce::String (skippedReadOnly) + " (read-only pack)");
    if (skippedExists != 0)
        parts.add (juce::String (skippedExists) + " (name exists)");
    if (failed != 0)
        parts.add (juce::String (failed) + " (could not be written)");
    // With 5 done, 2 in read-only packs and 1 failed, the verb Tagged gives "Tagged 5, skipped 2
    // (read-only pack), 1 (could not be written)." Reasons with a count of 0 are left out. A
    // single failure is enough to add the advice and change the title.
    auto text = verb + " " + juce::String (done) + ", skipped " + parts.joinIntoString (", ") + ".";
    if (failed != 0)
        text << "\n\n" << VeskDialogs::writeFailedAdvice();
    VeskDialogs::veskShowMessage (dialogParent(), juce::MessageBoxIconType::NoIcon, failed != 0 ? "BATCH FAILED" : "BATCH RESULT", text);
}
