#include "processor/settings/FactoryBank.h"

#include "BinaryData.h"
#include "engine/wavetable/SourceFileHash.h"
#include "platform/AtomicFileWrite.h"
#include "platform/RegularFile.h"
#include "platform/UserFolders.h"

#include <map>

namespace veskfactory
{
namespace
{
using Manifest = std::map<juce::String, juce::String>; // file name -> digest as installed

Manifest readManifest (const juce::File& file)
{
    Manifest manifest;
    if (! veskplatform::isRegularFile (file) || file.getSize() > 1024 * 1024)
        return manifest;
    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());
    for (const auto& line : lines)
    {
        const auto digest = line.upToFirstOccurrenceOf ("\t", false, false);
        const auto name = line.fromFirstOccurrenceOf ("\t", false, false);
        if (digest.isNotEmpty() && name.isNotEmpty())
            manifest[name] = digest;
    }
    return manifest;
}

bool writeManifest (const juce::File& file, const Manifest& manifest)
{
    juce::String text;
    for (const auto& [name, digest] : manifest)
        text << digest << "\t" << name << "\n";
    return veskplatform::replaceFileAtomically (file, [&text] (juce::OutputStream& out) {
        return out.writeText (text, false, false, "\n");
    });
}

bool readRegularFile (const juce::File& file, juce::MemoryBlock& bytes)
{
    return veskplatform::isRegularFile (file) && file.loadFileAsData (bytes);
}

/** Whether a bank name is one plain file name whose target lies inside the folder. */
bool isPlainFileIn (const juce::String& name, const juce::File& folder)
{
    return name.isNotEmpty() && juce::File::createLegalFileName (name) == name && name != "." && name != ".."
           && folder.getChildFile (name).getParentDirectory() == folder;
}

bool writeBankFile (const juce::File& target, const BankFile& file)
{
    return veskplatform::replaceFileAtomically (target, [&file] (juce::OutputStream& out) {
        return out.write (file.bytes.getData(), file.bytes.getSize());
    });
}

/** The bank built into the program with each file's digest, worked out once
    per process: every instance installs the same bank, and hashing it is the
    dearest part of an install that finds everything in place. */
struct BuiltInBank
{
    std::vector<BankFile> files;
    std::map<juce::String, juce::String> digests; // file name -> digest of its bytes
};

const BuiltInBank& builtInBank()
{
    static const BuiltInBank bank = [] {
        BuiltInBank b;
        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        {
            const juce::String original (BinaryData::originalFilenames[i]);
            if (! original.endsWithIgnoreCase (".xml"))
                continue;
            int size = 0;
            if (const char* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size))
                b.files.push_back ({ original, juce::MemoryBlock (data, (size_t) size) });
        }
        for (const auto& file : b.files)
            b.digests[file.fileName] = veskHashBytes (file.bytes);
        return b;
    }();
    return bank;
}

/** The digest of a bank file's bytes: the one worked out beforehand when the
    file is the built-in one of that name, else hashed now. */
juce::String shippedDigest (const BankFile& file)
{
    const auto& bank = builtInBank();
    const auto known = bank.digests.find (file.fileName);
    if (known != bank.digests.end())
        for (const auto& builtIn : bank.files)
            if (builtIn.fileName == file.fileName && builtIn.bytes == file.bytes)
                return known->second;
    return veskHashBytes (file.bytes);
}
} // namespace

std::vector<BankFile> embeddedBank() { return builtInBank().files; }

juce::File factoryFolder()
{
    return veskplatform::folders::productDataFolder().getChildFile ("Presets").getChildFile ("Factory");
}

InstallReport install (const juce::File& folder, const std::vector<BankFile>& bank)
{
    InstallReport report;
    if (! folder.createDirectory() || ! folder.isDirectory())
    {
        report.error = "could not create the factory preset folder " + folder.getFullPathName();
        return report;
    }

    const auto manifestFile = folder.getChildFile (manifestFileName);
    const auto installed = readManifest (manifestFile);
    Manifest next;
    juce::StringArray failed;
    for (const auto& file : bank)
    {
        if (! isPlainFileIn (file.fileName, folder))
        {
            failed.add (file.fileName);
            continue;
        }
        const auto target = folder.getChildFile (file.fileName);
        const auto shipped = shippedDigest (file);
        const auto recorded = installed.find (file.fileName);
        const bool exists = target.exists();
        juce::MemoryBlock onDisk;
        const bool readable = exists && readRegularFile (target, onDisk);

        // A file still as shipped needs no digest of its own.
        if (readable && onDisk == file.bytes)
        {
            next[file.fileName] = shipped;
            continue;
        }
        const auto present = readable ? veskHashBytes (onDisk) : juce::String();
        if (exists && present == shipped)
        {
            next[file.fileName] = shipped;
            continue;
        }
        const bool unchangedSinceInstall = exists && recorded != installed.end() && present.isNotEmpty()
                                           && present == recorded->second;
        if (exists && ! unchangedSinceInstall)
        {
            // The user's own version (or something we never installed): never overwritten.
            if (recorded != installed.end())
                next[file.fileName] = recorded->second;
            ++report.kept;
            continue;
        }
        if (! writeBankFile (target, file))
        {
            failed.add (file.fileName);
            if (recorded != installed.end())
                next[file.fileName] = recorded->second;
            continue;
        }
        next[file.fileName] = shipped;
        ++(exists ? report.updated : report.written);
    }

    if (next != installed && ! writeManifest (manifestFile, next))
        failed.add (manifestFileName);
    if (! failed.isEmpty())
        report.error = "could not write " + failed.joinIntoString (", ") + " in " + folder.getFullPathName();
    return report;
}
} // namespace veskfactory
