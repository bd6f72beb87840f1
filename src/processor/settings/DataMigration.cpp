/*
 * Copies an older data folder into the present one, at most one attempt per process. A thread
 * mutex and then an interprocess lock are taken before the marker file in the destination is
 * looked at, and an existing marker ends the work. Otherwise the source is copied, or passed over
 * if it is absent or the destination already holds data, and a marker records which. The source is
 * only read, and files already in the destination are kept.
 */
#include "processor/settings/DataMigration.h"
#include "platform/ContainedPaths.h"
#include "platform/UserFolders.h"

#include <atomic>
#include <mutex>

namespace VeskPaths
{
juce::File productDir() { return veskplatform::folders::productDataFolder(); }

namespace
{
std::mutex& migrationMutex()
{
    static std::mutex m;
    return m;
}

// One file outside "Factory", at any depth, is enough; empty folders don't count.
bool hasUserPresets (const juce::File& presets)
{
    if (! presets.isDirectory())
        return false;
    const auto factory = presets.getChildFile ("Factory");
    for (const auto& entry : juce::RangedDirectoryIterator (presets, true, "*", juce::File::findFiles))
        if (! entry.getFile().isAChildOf (factory))
            return true;
    return false;
}

bool writeMarker (const juce::File& marker, const juce::String& line)
{
    // The text goes to a temporary file that then replaces the marker, so a write that breaks off
    // doesn't leave a partial marker that would count as done.
    juce::TemporaryFile temp (marker);
    return temp.getFile().replaceWithText (line.replace ("\n", "\r\n"), false, false, nullptr)
        && temp.overwriteTargetFileWithTemporary();
}
} // namespace

namespace detail
{
void copyTree (const juce::File& source, const juce::File& destination, MigrationResult& result)
{
    // A folder that can't be made counts as one failure, however many files it would have held,
    // and its subtree is passed over.
    if (! destination.createDirectory().wasOk() && ! destination.isDirectory())
    {
        ++result.failed;
        return;
    }

    for (const auto& child : source.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
    {
        // Links are neither followed nor counted, so a link back to a parent folder can't make the
        // recursion endless.
        if (child.isSymbolicLink())
            continue;
        // A file named "~..." would be read as a home folder: it stays in the
        // old folder, which is left as it is anyway.
        const auto target = veskplatform::paths::childOf (destination, child.getFileName());
        // An empty path means the name was refused. This test comes first, so that nothing is
        // copied to an empty path.
        if (target == juce::File())
            ++result.skipped;
        else if (child.isDirectory())
            copyTree (child, target, result);
        else if (target.exists())
            ++result.skipped;
        else if (child.copyFileTo (target))
            ++result.copied;
        else
            ++result.failed;
    }
}

MigrationResult migrate (const juce::File& source, const juce::File& destination, int lockTimeoutMs)
{
    MigrationResult result;
    std::lock_guard<std::mutex> guard (migrationMutex());

    juce::InterProcessLock lock ("TARVOL_Vesk_migrate");
    // On a timeout the result goes back with `attempted` still false, which tells it apart from a
    // run that found nothing to copy.
    if (! lock.enter (lockTimeoutMs))
        return result;

    const auto marker = destination.getChildFile (markerName);
    // Checked under both locks: a process that waited for another's copy finds the marker here and
    // stops.
    if (marker.existsAsFile())
        return result;

    result.attempted = true;
    result.sourceFound = source.isDirectory();
    // Must be worked out before the copy, whose own files would otherwise count as data that was
    // already there.
    result.destinationHadData = destination.isDirectory()
                             && (destination.getChildFile ("Vesk.settings").existsAsFile()
                                 || hasUserPresets (destination.getChildFile ("Presets")));

    if (! destination.createDirectory().wasOk() && ! destination.isDirectory())
        return result;

    juce::String text;
    if (! result.sourceFound)
        text = "No Documents/Vesk folder found; nothing to copy.\n";
    else if (result.destinationHadData)
        text = "Skipped: this folder already had Vesk presets/settings.\n";
    else
    {
        copyTree (source, destination, result);
        if (result.failed > 0)
            return result;
        text = "Vesk data copied from Documents/Vesk (the old folder was left untouched).\n";
    }

    result.markerWritten = writeMarker (marker, text);
    return result;
}
} // namespace detail

void ensureMigrated()
{
    static std::atomic<bool> once { false };
    // The exchange lets exactly one caller through, and the flag stays set whatever the outcome.
    if (once.exchange (true))
        return;
    detail::migrate (veskplatform::folders::documents().getChildFile ("Vesk"), productDir());
}
} // namespace VeskPaths
