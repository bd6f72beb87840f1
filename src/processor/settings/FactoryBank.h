#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The factory presets shipped inside the program, and their installation
    into the data folder's "Presets/Factory". Beside the installed files a
    manifest records each one's content digest as installed, so a later
    install can tell a file the user changed (left alone) from one still as
    shipped (updated to the newer bank). */
namespace veskfactory
{
/** One preset of a bank: its plain file name and its bytes. */
struct BankFile
{
    juce::String fileName;
    juce::MemoryBlock bytes;
};

/** The bank built into the program. */
std::vector<BankFile> embeddedBank();

/** The folder the bank installs into: the data folder's "Presets/Factory". */
juce::File factoryFolder();

/** The manifest's file name inside the factory folder. */
inline constexpr const char* manifestFileName = ".factory-manifest";

struct InstallReport
{
    int written = 0; ///< files that were missing
    int updated = 0; ///< files still as an older bank shipped them, replaced by the newer one
    int kept = 0;    ///< files the user changed, left as they are
    juce::String error; ///< empty when everything that had to be written was

    bool ok() const noexcept { return error.isEmpty(); }
};

/** Installs `bank` into `folder`: a missing file is written, a file whose
    content matches what the manifest recorded as installed is brought to the
    bank's version, a file whose content differs from both is kept. Files and
    manifest are written through a temporary and renamed. A failure (a folder
    that cannot be created or written) is reported and leaves every existing
    file as it was. Runs on any thread but the audio thread. */
InstallReport install (const juce::File& folder, const std::vector<BankFile>& bank);
} // namespace veskfactory
