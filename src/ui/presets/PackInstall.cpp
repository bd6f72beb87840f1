#include "platform/ContainedPaths.h"
#include "platform/SystemTrash.h"
#include "state/CheckedJson.h"
#include "state/Utf8Text.h"
#include "ui/presets/PresetMetaRewrite.h"
#include "ui/presets/PresetSources.h"
#include "ui/presets/VeskPackFile.h"

#include <cstring>
#include <memory>

namespace VeskPackFile
{
namespace
{
bool isDirectoryEntry (const juce::String& name) { return name.endsWithChar ('/'); }

/** The archive keeps an entry's name as raw bytes; a name that is not
    well-formed UTF-8 would reach the disk as such, and the framework's folder
    scan reads past the end of such a name when it lists it again. */
bool isReadableName (const juce::String& name)
{
    const auto* bytes = name.toRawUTF8();
    return veskstate::isWellFormedUtf8 (bytes, std::strlen (bytes));
}

bool isSafeEntryName (const juce::String& name)
{
    if (name.isEmpty() || name.startsWithChar ('/') || name.startsWithChar ('~') || name.startsWithChar ('\\')
        || name.contains ("..") || ! veskplatform::paths::isPlainRelativePath (name))
        return false;
    if (! name.containsAnyOf ("/\\"))
        return true;
    const auto first = name.upToFirstOccurrenceOf ("/", false, false).upToFirstOccurrenceOf ("\\", false, false);
    for (const char* allowed : { "Presets", "Wavetables", "Samples" })
        if (first.equalsIgnoreCase (allowed))
            return true;
    return false;
}

bool showsAsWritten (const juce::String& name)
{
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        if (veskplatform::paths::isControlCharacter (*p) || veskplatform::paths::isTextDirectionCharacter (*p))
            return false;
    return true;
}

juce::String refusedText (const juce::String& name)
{
    // The message is shown to the user, so a name that is not readable text,
    // or would escape or reorder the message, is not quoted.
    if (! isReadableName (name))
        return "Refused an entry whose name is not readable text -- install cancelled.";
    if (! showsAsWritten (name))
        return "Refused an entry whose name holds control or text-direction characters -- install cancelled.";
    return "Refused unsafe entry " + name.quoted() + " -- install cancelled.";
}

std::vector<ArchiveEntry> entriesOf (const juce::ZipFile& zip)
{
    std::vector<ArchiveEntry> out;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* e = zip.getEntry (i);
        out.push_back ({ e->filename, e->uncompressedSize, e->isSymbolicLink });
    }
    return out;
}

juce::File freeStagingFolder (const juce::File& presetsRoot, const juce::String& folderName)
{
    const auto base = "." + folderName + ".veskinstall";
    auto candidate = veskplatform::paths::childOf (presetsRoot, base);
    for (int n = 2; candidate.exists() && n <= 999; ++n)
        candidate = veskplatform::paths::childOf (presetsRoot, base + juce::String (n));
    return candidate.exists() ? juce::File() : candidate;
}

/** Unpacks the vetted entries into `staging`, counting the bytes really
    written: a deflated entry can hold far more than its header declares. */
class Unpacker
{
public:
    Unpacker (juce::ZipFile& z, juce::int64 limit) : zip (z), limitBytes (limit) {}

    /** Empty on success, else the reason the entry could not be unpacked. */
    juce::String unpack (int index, const juce::File& staging)
    {
        const auto& name = zip.getEntry (index)->filename;
        // Vetting already refused climbing names; this keeps any name the
        // file layer would resolve differently inside the staging folder.
        const auto target = veskplatform::paths::descendantOf (staging, name);
        if (target == juce::File())
            return refusedText (name);

        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));
        if (in == nullptr)
            return failedText (name, "the entry could not be read");
        if (! target.getParentDirectory().createDirectory())
            return failedText (name, "could not create " + target.getParentDirectory().getFullPathName());

        // A second entry of one name replaces the first rather than adding to it.
        if (! target.deleteFile())
            return failedText (name, "could not replace " + target.getFullPathName());
        juce::FileOutputStream out (target);
        if (! out.openedOk())
            return failedText (name, out.getStatus().getErrorMessage());

        char buffer[65536];
        for (;;)
        {
            const auto got = in->read (buffer, (int) sizeof (buffer));
            if (got <= 0)
                break;
            written += got;
            if (written > limitBytes)
                return "This pack unpacks to more than " + juce::String (limitBytes / (1024 * 1024))
                       + " MB, over the " + juce::String (limitBytes / (1024 * 1024)) + " MB install limit -- install cancelled.";
            if (! out.write (buffer, (size_t) got))
                return failedText (name, out.getStatus().getErrorMessage());
        }
        out.flush();
        if (out.getStatus().failed())
            return failedText (name, out.getStatus().getErrorMessage());
        return {};
    }

private:
    static juce::String failedText (const juce::String& name, const juce::String& why)
    {
        return "Failed to extract " + name.quoted() + ": " + why;
    }

    juce::ZipFile& zip;
    juce::int64 limitBytes;
    juce::int64 written = 0;
};

/** Moves every file of `staged` into the same place under `target`, never
    over an existing file. */
bool mergeInto (const juce::File& staged, const juce::File& target)
{
    for (const auto& f : staged.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
    {
        const auto dest = veskplatform::paths::descendantOf (target, f.getRelativePathFrom (staged));
        if (dest == juce::File() || dest.exists() || ! dest.getParentDirectory().createDirectory() || ! f.moveFileTo (dest))
            return false;
    }
    return true;
}

/** A preset of the pack may name as its source only a file the pack
    carries: the export, the whole-patch save and the re-analysis read that
    file, so a shared preset naming a private file would hand it on. Each
    staged preset's source is pointed at the pack's own copy where the pack
    is installed, or kept as a bare file name. */
bool confineSources (const juce::File& staging, const juce::File& target)
{
    for (const auto& f : staging.findChildFiles (juce::File::findFiles, true, "*.xml", juce::File::FollowSymlinks::no))
    {
        if (VeskPresetSources::namesOnlySourcesIn (f, target))
            continue;
        (void) VeskPresetLib::rewriteMetaOnDisk (f, [&] (VeskPresetMeta& meta) {
            meta.source = VeskPresetSources::confinedSource (meta, staging, target);
        });
        // A file its readers read differently (a second metadata element, one
        // the parser does not take) is refused rather than guessed at.
        if (! VeskPresetSources::namesOnlySourcesIn (f, target))
            return false;
    }
    return true;
}
} // namespace

juce::String refusalFor (const std::vector<ArchiveEntry>& entries, juce::int64 limitBytes)
{
    juce::int64 total = 0;
    for (const auto& e : entries)
    {
        if (isDirectoryEntry (e.name))
            continue;
        if (e.isLink || ! isReadableName (e.name) || ! isSafeEntryName (e.name))
            return refusedText (e.name);
        total += juce::jmax ((juce::int64) 0, e.declaredSize);
    }
    if (total > limitBytes)
        return "This pack is " + juce::String (total / (1024 * 1024)) + " MB uncompressed, over the "
               + juce::String (limitBytes / (1024 * 1024)) + " MB install limit -- install cancelled.";
    return {};
}

juce::String peekPackName (const juce::File& archive)
{
    juce::ZipFile zip (archive);
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        if (! zip.getEntry (i)->filename.equalsIgnoreCase ("pack.json"))
            continue;
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i));
        if (in != nullptr)
        {
            // pack.json is a few lines: a huge one is not read whole, and one
            // byte past the limit is read so that it is refused whole.
            juce::MemoryBlock text;
            in->readIntoMemoryBlock (text, (ssize_t) veskstate::maxJsonBytes + 1);
            // A pack.json that is not well-formed text names nothing.
            const auto jsonText = veskstate::textFromUtf8 (text.getData(), text.getSize());
            const auto json = veskstate::parseCheckedJson (jsonText.value_or (juce::String()));
            const auto name = json["name"].toString().trim();
            if (name.isNotEmpty())
                return name;
        }
        break;
    }
    return archive.getFileNameWithoutExtension();
}

InstallResult installPack (const juce::File& presetsRoot, const juce::File& archive, InstallMode mode, juce::int64 limitBytes)
{
    InstallResult result;
    juce::ZipFile zip (archive);
    if (zip.getNumEntries() == 0)
    {
        result.error = "Not a valid .veskpack file.";
        return result;
    }

    result.folderName = sanitizePackFolderName (peekPackName (archive));
    const auto quoted = result.folderName.quoted();
    if (result.folderName.equalsIgnoreCase ("Unsorted"))
    {
        result.error = quoted + " is a reserved pack name.";
        return result;
    }
    result.error = refusalFor (entriesOf (zip), limitBytes);
    if (result.error.isNotEmpty())
        return result;

    if (mode == InstallMode::replace && ! isReplaceableFolder (result.folderName))
    {
        result.error = quoted + " is a protected folder and can't be replaced (MERGE is still possible).";
        return result;
    }

    // Everything below is created, moved or trashed only inside this folder.
    const auto target = veskplatform::paths::childOf (presetsRoot, result.folderName);
    if (target == juce::File())
    {
        result.error = quoted + " can't be a folder of " + presetsRoot.getFullPathName() + ".";
        return result;
    }
    // Both modes unpack into a hidden staging folder first, so a refusal
    // while unpacking (a short read, the size limit) never leaves part of a
    // pack in the library.
    const auto staging = freeStagingFolder (presetsRoot, result.folderName);
    if (staging == juce::File() || ! staging.createDirectory())
    {
        result.error = "Could not create a staging folder in " + presetsRoot.getFullPathName();
        return result;
    }

    Unpacker unpacker (zip, limitBytes);
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto& name = zip.getEntry (i)->filename;
        if (isDirectoryEntry (name))
            continue;
        if (mode == InstallMode::merge && veskplatform::paths::descendantOf (target, name).existsAsFile())
        {
            result.keptFiles.add (name);
            continue;
        }
        const auto why = unpacker.unpack (i, staging);
        if (why.isNotEmpty())
        {
            staging.deleteRecursively();
            result.filesInstalled = 0;
            result.keptFiles.clear();
            result.error = why;
            if (mode == InstallMode::replace && why.startsWith ("Failed to extract"))
                result.error << "\nThe existing " << quoted << " folder was left as it was.";
            return result;
        }
        ++result.filesInstalled;
    }
    if (! confineSources (staging, target))
    {
        staging.deleteRecursively();
        result.filesInstalled = 0;
        result.keptFiles.clear();
        result.error = "A preset of this pack names a source file the pack does not carry, and it could not be "
                       "corrected -- install cancelled.";
        return result;
    }

    if (mode == InstallMode::merge)
    {
        const bool merged = target.createDirectory() && mergeInto (staging, target);
        staging.deleteRecursively();
        if (! merged)
        {
            result.filesInstalled = 0;
            result.error = "Could not create " + target.getFullPathName();
            return result;
        }
        result.ok = true;
        return result;
    }

    if (target.isDirectory() && ! veskplatform::trash::moveToTrash (target))
    {
        staging.deleteRecursively();
        result.filesInstalled = 0;
        result.error = "Could not move the existing " + quoted + " folder to the system trash. It was left as it was.";
        return result;
    }
    if (! staging.moveFileTo (target))
    {
        result.filesInstalled = 0;
        result.error = "Could not move the new files into place. They are in " + staging.getFullPathName()
                       + " (the previous " + quoted + " folder is in the system trash).";
        return result;
    }
    result.ok = true;
    return result;
}

juce::String installSuccessText (const InstallResult& result)
{
    juce::String text;
    text << result.filesInstalled << " file(s) installed into " << result.folderName.quoted() << ".";
    if (! result.keptFiles.isEmpty())
        text << "\n" << result.keptFiles.size() << " existing file(s) kept (name collision, MERGE): "
             << result.keptFiles.joinIntoString (", ");
    return text;
}
} // namespace VeskPackFile
