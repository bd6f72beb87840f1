// The factory bank's manifest as an install reads it back: whatever the file
// holds, a file the user changed is never overwritten, an unchanged one ends
// as the bank ships it, and the manifest is rewritten as a readable one.

#include "fuzz/support/FuzzProcessor.h"
#include "processor/settings/FactoryBank.h"
#include "support/TempFolder.h"

namespace
{
const juce::File& factoryFolder()
{
    static const vesktest::TempFolder temp { "vesk-manifest-fuzz-" };
    static const juce::File folder = temp.file ("Factory");
    return folder;
}

std::vector<veskfactory::BankFile> bankOf (const char* a, const char* b)
{
    return { { "A.xml", juce::MemoryBlock (a, std::strlen (a)) }, { "B.xml", juce::MemoryBlock (b, std::strlen (b)) } };
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto& folder = factoryFolder();
    (void) folder.deleteRecursively();
    veskfuzz::require (folder.createDirectory(), "the fixture is writable");
    veskfuzz::require (folder.getChildFile ("A.xml").replaceWithText ("user's A"), "the fixture is writable");
    veskfuzz::require (folder.getChildFile (veskfactory::manifestFileName).replaceWithData (data, size), "the fixture is writable");

    const auto report = veskfactory::install (folder, bankOf ("bank A", "bank B"));
    veskfuzz::require (report.ok(), "a manifest of any content never stops the install");
    veskfuzz::require (folder.getChildFile ("A.xml").loadFileAsString() == "user's A" || report.updated == 1,
                       "the file is kept unless the manifest recorded exactly its content");
    veskfuzz::require (folder.getChildFile ("B.xml").loadFileAsString() == "bank B", "a missing file is written");

    const auto again = veskfactory::install (folder, bankOf ("bank A 2", "bank B 2"));
    veskfuzz::require (again.ok() && folder.getChildFile ("B.xml").loadFileAsString() == "bank B 2",
                       "the rewritten manifest records what was installed");
    return 0;
}
