#include "ui/presets/PresetImport.h"

#include "state/PresetDocument.h"
#include "state/PresetMeta.h"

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

juce::String legalOrPreset (const juce::String& name)
{
    const auto legal = juce::File::createLegalFileName (name);
    return legal.isNotEmpty() ? legal : juce::String ("Preset");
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

    const auto folder = presetsFolder.getChildFile (kImportedFolder);
    if (! folder.createDirectory() && ! folder.isDirectory())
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
        return folder.getChildFile (candidate + ".xml").exists() || (renamed && nameTaken (candidate));
    });
    if (! VeskPresetLib::fileStemMatchesName (stem, displayName))
        displayName = stem;
    const auto target = folder.getChildFile (stem + ".xml");

    bool written = false;
    if (nameInFile.isNotEmpty() && nameInFile != displayName)
    {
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
