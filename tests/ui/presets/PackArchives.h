#pragma once

#include "ui/presets/PresetLibraryScan.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace vesktest::ui
{
/** Writes a ".veskpack" (a ZIP file) holding these entries, name and
    content, in order: the shape of any archive a user might be handed. */
inline juce::File writeArchive (const juce::File& file, const std::vector<std::pair<juce::String, juce::String>>& entries,
                                int level = 9)
{
    juce::ZipFile::Builder builder;
    for (const auto& [name, text] : entries)
        builder.addEntry (new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true), level, name,
                          juce::Time::getCurrentTime());
    file.deleteFile();
    juce::FileOutputStream out (file);
    builder.writeToStream (out, nullptr);
    return file;
}

/** The entry names of an archive, in archive order. */
inline juce::StringArray entryNames (const juce::File& archive)
{
    juce::ZipFile zip (archive);
    juce::StringArray names;
    for (int i = 0; i < zip.getNumEntries(); ++i)
        names.add (zip.getEntry (i)->filename);
    return names;
}

/** The text of one entry of an archive (empty when there is none). */
inline juce::String entryText (const juce::File& archive, const juce::String& name)
{
    juce::ZipFile zip (archive);
    const auto index = zip.getIndexOfFileName (name);
    if (index < 0)
        return {};
    std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));
    return in != nullptr ? in->readEntireStreamAsString() : juce::String();
}

/** The entries a scan of the presets folder `root` lists under a pack label. */
inline std::vector<PresetEntry> packEntries (const juce::File& root, const juce::String& packLabel)
{
    std::vector<PresetEntry> picked;
    for (const auto& e : PresetLibraryScan::scan (root).entries)
        if (e.packLabel == packLabel)
            picked.push_back (e);
    return picked;
}

/** Every file and folder below `folder`, relative to it, sorted. */
inline juce::StringArray treeOf (const juce::File& folder)
{
    juce::StringArray out;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*",
                                                juce::File::FollowSymlinks::no))
        out.add (f.getRelativePathFrom (folder));
    out.sort (false);
    return out;
}
} // namespace vesktest::ui
