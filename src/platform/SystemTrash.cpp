/*
 * Hands the item to the framework on macOS and Windows, and elsewhere files it in the Trash folder
 * below the data root. There each item has two halves, the item under "files" and a record of its
 * old path under "info", tied together by name.
 */
#include "platform/SystemTrash.h"
#include "platform/UserFolders.h"

namespace veskplatform::trash
{
namespace
{
juce::String percentEncodePath (const juce::String& path)
{
    juce::String out;
    for (auto c : path.toStdString())
    {
        const auto u = (unsigned char) c;
        // The slash stays readable as the path separator, while a blank becomes "%20" and a
        // percent sign "%25".
        if (juce::CharacterFunctions::isLetterOrDigit ((juce::juce_wchar) u) || u == '/' || u == '-' || u == '_' || u == '.' || u == '~')
            out << juce::String::charToString ((juce::juce_wchar) u);
        else
            out << "%" << juce::String::toHexString ((int) u).paddedLeft ('0', 2).toUpperCase();
    }
    return out;
}
} // namespace

bool moveToTrash (const juce::File& item)
{
    if (! item.exists())
        return false;

#if JUCE_MAC || JUCE_WINDOWS
    return item.moveToTrash();
#else
    const auto trash = veskplatform::folders::dataRoot().getChildFile ("Trash");
    const auto files = trash.getChildFile ("files");
    const auto info = trash.getChildFile ("info");
    if (! files.createDirectory() || ! info.createDirectory())
        return false;

    auto target = files.getChildFile (item.getFileName());
    // A name must be free in both folders, or an older record would be overwritten. A second
    // "a.txt" becomes "a.2.txt", then "a.3.txt".
    for (int n = 2; target.exists() || info.getChildFile (target.getFileName() + ".trashinfo").exists(); ++n)
        target = files.getChildFile (item.getFileNameWithoutExtension() + "." + juce::String (n) + item.getFileExtension());

    const auto infoFile = info.getChildFile (target.getFileName() + ".trashinfo");
    const juce::String infoText = "[Trash Info]\nPath=" + percentEncodePath (item.getFullPathName())
                                + "\nDeletionDate=" + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
    if (! infoFile.replaceWithText (infoText))
        return false;

    // The record is written before the move, so a failed move must remove it again.
    if (! item.moveFileTo (target))
    {
        infoFile.deleteFile();
        return false;
    }
    return true;
#endif
}
} // namespace veskplatform::trash
