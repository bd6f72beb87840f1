#include "ui/presets/PresetImport.h"

#include "platform/ContainedPaths.h"
#include "state/PresetDocument.h"
#include "state/PresetMeta.h"
#include "ui/presets/PresetNameRules.h"
#include "ui/presets/PresetSources.h"

#include <optional>

namespace VeskPresetImport
{
namespace
{
Result failure (Result::Status status, const juce::String& message)
{
    Result r;
    r.status = status;
    r.message = message;
    return r;
}

bool isPresetDocument (const juce::XmlElement* root)
{
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("VESK"))
        return false;
    for (const auto* child : root->getChildIterator())
        if (child->getTagName().equalsIgnoreCase ("PARAM") && child->hasAttribute ("id"))
            return true;
    return false;
}

juce::XmlElement* metaElementOf (juce::XmlElement& root)
{
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase ("VeskMeta"))
            return child;
    return nullptr;
}

/** The first library entry whose file holds exactly the dropped bytes. Sizes
    are compared first, and the dropped file is read at most once. */
const PresetEntry* identicalEntry (const PresetLibraryScan& library, const juce::File& dropped)
{
    const auto size = dropped.getSize();
    std::optional<juce::MemoryBlock> droppedBytes;
    for (const auto& entry : library.entries)
    {
        if (entry.file.getSize() != size)
            continue;
        if (! droppedBytes.has_value())
        {
            droppedBytes.emplace();
            if (! dropped.loadFileAsData (*droppedBytes))
                return nullptr;
        }
        juce::MemoryBlock bytes;
        if (entry.file.loadFileAsData (bytes) && bytes == *droppedBytes)
            return &entry;
    }
    return nullptr;
}

/** A file stem of the Imported folder: legal on every system, one plain
    name (never a home folder), with room for the " 99999" of a unique name,
    ".xml" and the temporary a rewrite goes through. */
juce::String legalOrPreset (const juce::String& name)
{
    namespace paths = veskplatform::paths;
    constexpr int stemBytes = paths::maxFileNameBytes - paths::replaceTemporaryBytes - 4 - 6;
    return paths::plainFileNameFrom (juce::File::createLegalFileName (name), "Preset", stemBytes);
}

/** The dropped file carries no other file: a source it names elsewhere is
    kept as a bare file name, so nothing reads that file on its behalf. */
bool confineSource (juce::XmlElement* metaElement)
{
    if (metaElement == nullptr)
        return false;
    VeskPresetMeta meta;
    meta.source = metaElement->getStringAttribute ("source");
    meta.sourceKind = metaElement->getStringAttribute ("sourceKind");
    const auto confined = VeskPresetSources::confinedSource (meta, {}, {});
    if (confined == meta.source)
        return false;
    if (confined.isEmpty())
        metaElement->removeAttribute ("source");
    else
        metaElement->setAttribute ("source", confined);
    return true;
}

} // namespace

juce::String pickUniqueName (const juce::String& base, const std::function<bool (const juce::String&)>& isTaken)
{
    if (! isTaken (base))
        return base;
    for (int n = 2; n <= 99999; ++n)
        if (const auto candidate = base + " " + juce::String (n); ! isTaken (candidate))
            return candidate;
    return base + " " + juce::String (juce::Time::currentTimeMillis());
}

Result importPresetFile (const juce::File& presetsFolder, const juce::File& droppedFile)
{
    if (! droppedFile.existsAsFile() || ! droppedFile.hasFileExtension ("xml"))
        return failure (Result::notAPreset, "That file is not a Vesk preset (.xml).");
    // A dropped file is outside input: read through the checked reader, which
    // caps the size and refuses text the framework's parser can't take safely.
    auto document = veskstate::readPresetDocument (droppedFile, { "VESK" }).root;
    if (! isPresetDocument (document.get()))
        return failure (Result::notAPreset, "That file is not a Vesk preset.");

    const auto library = PresetLibraryScan::scan (presetsFolder);
    if (const auto* same = identicalEntry (library, droppedFile))
    {
        Result r;
        r.status = Result::alreadyInLibrary;
        r.entry = *same;
        return r;
    }

    const auto folder = veskplatform::paths::childOf (presetsFolder, kImportedFolder);
    if (folder == juce::File() || (! folder.createDirectory() && ! folder.isDirectory()))
        return failure (Result::failed, "Could not create the Imported preset folder.");

    juce::StringArray takenNames;
    for (const auto& entry : library.entries)
        takenNames.add (entry.meta.name);
    const auto nameTaken = [&takenNames] (const juce::String& name) { return takenNames.contains (name, true); };

    auto* metaElement = metaElementOf (*document);
    const auto nameInFile = metaElement != nullptr ? metaElement->getStringAttribute ("name") : juce::String();
    const auto base = nameInFile.isNotEmpty() ? VeskPresetLib::presetDisplayName (nameInFile, droppedFile)
                                              : legalOrPreset (droppedFile.getFileNameWithoutExtension());
    auto displayName = pickUniqueName (base, nameTaken);

    const bool renamed = displayName != nameInFile;
    const auto stem = pickUniqueName (legalOrPreset (displayName), [&] (const juce::String& candidate) {
        return veskplatform::paths::childOf (folder, candidate + ".xml").exists() || (renamed && nameTaken (candidate));
    });
    // A stored name that is no plain file name (a later save builds its path
    // from it) gives way to the stem, as one that does not match it does.
    if (! VeskPresetLib::fileStemMatchesName (stem, displayName) || VeskPresetRename::fileNameProblem (displayName).isNotEmpty())
        displayName = stem;
    const auto target = veskplatform::paths::childOf (folder, stem + ".xml");
    if (target == juce::File())
        return failure (Result::failed, "Could not write the preset into the Imported folder.");

    bool written = false;
    const bool sourceConfined = confineSource (metaElement);
    if ((nameInFile.isNotEmpty() && nameInFile != displayName) || sourceConfined)
    {
        if (nameInFile.isNotEmpty())
            metaElement->setAttribute ("name", displayName);
        juce::XmlElement::TextFormat format;
        format.lineWrapLength = 60;
        format.newLineChars = "\r\n";
        written = document->writeTo (target, format);
    }
    else
    {
        written = droppedFile.copyFileTo (target);
    }
    if (! written || ! target.existsAsFile())
        return failure (Result::failed, "Could not write the preset into the Imported folder.");
    // A file whose readers find different metadata (a second element, one the
    // parser drops) could still name a file elsewhere: it is not taken.
    if (! VeskPresetSources::namesOnlySourcesIn (target, {}))
    {
        target.deleteFile();
        return failure (Result::notAPreset, "That file is not a Vesk preset.");
    }

    Result r;
    r.status = Result::imported;
    r.entry.file = target;
    r.entry.meta = VeskPresetMeta::fastReadFromFile (target);
    r.entry.packLabel = kImportedFolder;
    if (r.entry.meta.pack.isEmpty())
        r.entry.meta.pack = kImportedFolder;
    return r;
}
} // namespace VeskPresetImport
