/*
 * Builds .veskpack archives, which are zip files holding a pack.json, presets under "Presets/" and
 * the audio sources those presets refer to. Both export functions check their input, queue entries
 * in an ArchiveWriter and end with one writeTo call, which produces the file. The writer fills the
 * caller's ExportResult along the way, so preset counts and skipped sources build up while
 * queueing, and the ok flag is set only by the final write. A refused export returns early with an
 * error text and leaves the disk alone.
 */
#include "platform/AtomicFileWrite.h"
#include "platform/ContainedPaths.h"
#include "ui/presets/PresetSources.h"
#include "ui/presets/VeskPackFile.h"

#include <memory>

namespace VeskPackFile
{
namespace
{
constexpr int textLevel = 9;
constexpr int audioLevel = 6;

juce::String generatedPackJson (const juce::String& name, const juce::String& author, const juce::String& version)
{
    // DynamicObject keeps insertion order, so the keys are written as listed.
    auto* obj = new juce::DynamicObject();
    obj->setProperty ("name", name);
    obj->setProperty ("author", author);
    obj->setProperty ("blurb", juce::String());
    obj->setProperty ("version", version);
    // The var takes shared ownership of the object, which is freed once the text has been made.
    return juce::JSON::toString (juce::var (obj));
}

/** Collects the entries of one archive in the order they are written. */
class ArchiveWriter
{
public:
    explicit ArchiveWriter (ExportResult& r) : result (r) {}

    void addText (const juce::String& entryName, const juce::String& text)
    {
        // The size counts the terminating zero, hence the minus one. The stream must copy the
        // bytes, because this buffer ends with the function while the builder reads the stream
        // only in writeTo.
        const auto utf8 = text.toUTF8();
        builder.addEntry (new juce::MemoryInputStream (utf8.getAddress(), utf8.sizeInBytes() - 1, true),
                          textLevel, entryName, juce::Time::getCurrentTime());
    }

    // Only queues the file: its content is read when writeTo runs, so it must still be there then.
    void addFile (const juce::File& file, const juce::String& entryName, int level)
    {
        builder.addFile (file, level, entryName);
    }

    /** A preset as "Presets/<name>", its file name made unique ignoring case
        (a second "x.xml" becomes "x_2.xml"): the installer unpacks into one
        folder, where two entries of one name would lose one of them. */
    void addPreset (const PresetEntry& preset)
    {
        const auto file = preset.file;
        auto name = file.getFileName();
        // Each try starts again from the original stem, so a third "x.xml" finds "x.xml" and
        // "x_2.xml" taken and becomes "x_3.xml", not "x_2_3.xml".
        for (int n = 2; usedNames.contains (name, true); ++n)
            name = file.getFileNameWithoutExtension() + "_" + juce::String (n) + file.getFileExtension();
        usedNames.add (name);
        addFile (file, "Presets/" + name, textLevel);
        ++result.presetCount;
        addSource (preset.meta);
    }

    bool writeTo (const juce::File& target)
    {
        // The two flags record how far the write got, so that the error names the first stage that
        // failed: opening the temp file, filling it or putting it in the target's place.
        bool opened = false, written = false;
        const bool replaced = veskplatform::replaceFileAtomically (target, [&] (juce::OutputStream& out)
        {
            opened = true;
            written = builder.writeToStream (out, nullptr);
            return written;
        });
        if (! opened)
            result.error = "Could not open a temp file for writing.";
        else if (! written)
            result.error = "Failed to write the .veskpack archive.";
        else if (! replaced)
            result.error = "Could not write to " + target.getFullPathName();
        result.ok = replaced;
        return replaced;
    }

private:
    // Queues the audio file a preset refers to. A file found on disk is packed even if the preset
    // also embeds its source; a missing one is reported as skipped only when there is no embedded
    // copy to fall back on.
    void addSource (const VeskPresetMeta& meta)
    {
        if (meta.source.isEmpty())
            return;
        const auto source = VeskPresetSources::storedSourceFile (meta.source);
        if (source.existsAsFile())
        {
            // Presets often share a source: ten presets naming the same one add a single entry.
            if (usedSources.contains (meta.source))
                return;
            usedSources.add (meta.source);
            addFile (source, VeskPresetSources::archiveFolderFor (meta.sourceKind) + "/" + source.getFileName(), audioLevel);
        }
        else if (! meta.hasEmbeddedSource)
        {
            result.skippedSources.add (meta.source);
        }
    }

    // Held by reference, so the result must outlive the writer; both export functions declare it
    // first.
    ExportResult& result;
    juce::ZipFile::Builder builder;
    juce::StringArray usedNames, usedSources;
};
} // namespace

juce::File archiveFileFor (const juce::File& chosen)
{
    // "Pads.zip" becomes "Pads.veskpack", while "Pads.VESKPACK" is kept as chosen.
    return chosen.getFileExtension().equalsIgnoreCase (".veskpack") ? chosen : chosen.withFileExtension (".veskpack");
}

ExportResult exportPackFolder (const juce::File& presetsRoot, const PresetPackInfo& pack,
                               const std::vector<PresetEntry>& presets, const juce::String& author,
                               const juce::File& chosen)
{
    ExportResult result;
    const auto quoted = pack.name.quoted();
    // The shown name and the folder name can differ, so either one being "Unsorted" refuses the
    // export.
    if (pack.name.equalsIgnoreCase ("Unsorted") || pack.folderName.equalsIgnoreCase ("Unsorted"))
    {
        result.error = quoted + " can't be exported.";
        return result;
    }
    if (pack.folderName.isEmpty())
    {
        result.error = quoted + " has no folder on disk -- nothing to export.";
        return result;
    }

    const auto folder = veskplatform::paths::childOf (presetsRoot, pack.folderName);
    if (folder == juce::File())
    {
        result.error = quoted + " has no folder on disk -- nothing to export.";
        return result;
    }
    const auto packJson = folder.getChildFile ("pack.json");
    ArchiveWriter writer (result);
    juce::var json;
    if (packJson.existsAsFile())
    {
        // An existing pack.json is archived unchanged, and `author` then goes unused; it is parsed
        // only to find the artwork.
        writer.addFile (packJson, "pack.json", textLevel);
        json = PresetLibraryScan::readPackJson (folder);
    }
    else
    {
        writer.addText ("pack.json", generatedPackJson (pack.folderName, author, "1.0.0"));
    }

    // Without a pack.json on disk `json` stays void, so the artwork step is passed over.
    if (json.isObject())
    {
        // The artwork is a file of the pack folder itself: a value that climbs
        // out, names a home folder or a full path names no artwork.
        const auto artwork = json["artwork"].toString();
        const auto artworkFile = veskplatform::paths::childOf (folder, artwork);
        if (artworkFile.existsAsFile())
            writer.addFile (artworkFile, artwork, audioLevel);
    }

    for (const auto& p : presets)
        writer.addPreset (p);

    writer.writeTo (archiveFileFor (chosen));
    return result;
}

ExportResult exportPresetsAsPack (const std::vector<PresetEntry>& presets, const juce::String& packName,
                                  const juce::String& author, const juce::File& chosen)
{
    ExportResult result;
    if (presets.empty())
    {
        result.error = "Nothing selected to export.";
        return result;
    }
    ArchiveWriter writer (result);
    writer.addText ("pack.json", generatedPackJson (packName, author, "1"));
    for (const auto& p : presets)
        writer.addPreset (p);
    writer.writeTo (archiveFileFor (chosen));
    return result;
}

juce::String exportSuccessText (const ExportResult& result, const juce::File& target)
{
    // Meant for a result whose ok is true: presetCount is raised on queueing, so it can be above
    // zero after a failed write too.
    juce::String text;
    text << result.presetCount << " preset(s) exported to " << target.getFileName().quoted() << ".";
    if (! result.skippedSources.isEmpty())
        text << "\n\nSkipped " << result.skippedSources.size() << " missing source file(s):\n"
             << result.skippedSources.joinIntoString ("\n");
    return text;
}
} // namespace VeskPackFile
