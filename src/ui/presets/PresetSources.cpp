/*
 * Decides which source file a preset's metadata may name. confinedSource rewrites a path to the
 * pack's installed copy or to a bare file name, while namesOnlySourcesIn checks a preset on disk
 * by passing the sources found by sourcesSeenIn to isConfined.
 */
#include "ui/presets/PresetSources.h"

#include "platform/ContainedPaths.h"
#include "state/StateBlock.h"
#include "state/Utf8Text.h"

namespace VeskPresetSources
{
juce::String archiveFolderFor (const juce::String& sourceKind)
{
    return sourceKind.equalsIgnoreCase ("sample") ? "Samples" : "Wavetables";
}

juce::File storedSourceFile (const juce::String& source)
{
    if (source.startsWithChar ('~') || ! juce::File::isAbsolutePath (source))
        return {};
    return juce::File (source);
}

juce::String confinedSource (const VeskPresetMeta& meta, const juce::File& carriedIn, const juce::File& installedAt)
{
    if (meta.source.isEmpty())
        return {};
    // The file name alone, whichever system wrote the path.
    const auto leaf = veskplatform::paths::plainFileNameFrom (
        meta.source.replaceCharacter ('\\', '/').fromLastOccurrenceOf ("/", false, false), {});
    if (leaf.isEmpty())
        return {};
    // A sample stored as "D:\kits\kick.wav" has the leaf "kick.wav" and is looked for as
    // "Samples/kick.wav".
    const auto relative = archiveFolderFor (meta.sourceKind) + "/" + leaf;
    const auto carried = [&relative] (const juce::File& folder) {
        return folder != juce::File() && veskplatform::paths::descendantOf (folder, relative).existsAsFile();
    };
    const auto installed = veskplatform::paths::descendantOf (installedAt, relative);
    // The result points under installedAt even if the copy was found only in carriedIn, so the
    // file need not exist there yet.
    if (installed != juce::File() && (carried (carriedIn) || carried (installedAt)))
        return installed.getFullPathName();
    return leaf;
}
bool isConfined (const juce::String& source, const juce::File& packFolder)
{
    if (source.isEmpty() || veskplatform::paths::isPlainFileName (source))
        return true;
    // A relative path that is not a plain name reaches this test as an empty File, not resolved
    // against the working folder.
    return veskplatform::paths::liesInside (storedSourceFile (source), packFolder);
}

juce::StringArray sourcesSeenIn (const juce::File& preset)
{
    juce::StringArray sources;
    sources.add (VeskPresetMeta::fastReadFromFile (preset).source);
    const auto text = veskstate::textOfFile (preset);
    // Text that does not parse adds nothing here, leaving the scan's reading alone in the list;
    // otherwise the first VeskMeta element counts, whatever its letter case.
    if (const auto root = text.has_value() ? veskstate::parseCheckedXml (*text) : nullptr)
        for (const auto* child : root->getChildIterator())
            if (child->getTagName().equalsIgnoreCase ("VeskMeta"))
            {
                sources.add (child->getStringAttribute ("source"));
                break;
            }
    return sources;
}

bool namesOnlySourcesIn (const juce::File& preset, const juce::File& packFolder)
{
    for (const auto& source : sourcesSeenIn (preset))
        if (! isConfined (source, packFolder))
            return false;
    return true;
}
} // namespace VeskPresetSources
