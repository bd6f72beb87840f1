#pragma once

#include "ui/presets/PresetLibraryScan.h"

#include <vector>

/** Packs on disk and in their portable form, the ".veskpack" archive: a ZIP
    file holding "pack.json", the pack's presets under "Presets/" and the
    audio files they were made from under "Samples/" and "Wavetables/".
    Everything here runs on the message thread and shows nothing: callers
    put the texts in front of the user. */
namespace VeskPackFile
{
/** The folder names a pack may not take over: the factory and user packs,
    the section and curve folders ("Unsorted" only when it stands untrimmed,
    because it names the loose files of the presets folder, not a folder). */
bool isProtectedPackName (const juce::String& name);

/** Whether REPLACE may put an archive in the place of this folder: never for
    a protected one (MERGE still may add to it). */
bool isReplaceableFolder (const juce::String& folderName);

/** A pack name made safe as a folder or file name on every system, one
    plain name of the presets folder: forbidden, control and text-direction
    characters and a leading "~" become "_", the name is cut to leave room
    for its staging folder's name, trailing dots and blanks go, and an empty
    result becomes "Pack". */
juce::String sanitizePackFolderName (const juce::String& packName);

//==============================================================================
struct ExportResult
{
    bool ok = false; ///< true only once the finished archive replaced the target
    juce::String error;
    int presetCount = 0;
    juce::StringArray skippedSources; ///< sources that name no file and were not embedded
};

/** The file an export writes for the file the user chose: its extension
    becomes ".veskpack" unless it is that already, in any case. */
juce::File archiveFileFor (const juce::File& chosen);

/** Writes one pack folder of `presetsRoot` with `presets` (the library's
    entries of that pack) into an archive at `archiveFileFor (chosen)`. The
    folder's own "pack.json" goes in unchanged; without one a description
    naming `author` is generated. */
ExportResult exportPackFolder (const juce::File& presetsRoot, const PresetPackInfo& pack,
                               const std::vector<PresetEntry>& presets, const juce::String& author,
                               const juce::File& chosen);

/** Writes `presets` as a new pack named `packName` by `author`. */
ExportResult exportPresetsAsPack (const std::vector<PresetEntry>& presets, const juce::String& packName,
                                  const juce::String& author, const juce::File& chosen);

/** The text the user reads after a successful export to `target`. */
juce::String exportSuccessText (const ExportResult& result, const juce::File& target);

//==============================================================================
enum class InstallMode
{
    merge = 0,
    replace = 1
};

struct InstallResult
{
    bool ok = false;
    juce::String error;
    juce::String folderName; ///< the folder of the presets folder the archive installs into
    int filesInstalled = 0;
    juce::StringArray keptFiles; ///< entries MERGE left alone because the file existed
};

/** Most bytes an archive may unpack to. */
constexpr juce::int64 installLimitBytes = 512 * 1024 * 1024;

/** An entry as the installer sees it before unpacking anything. */
struct ArchiveEntry
{
    juce::String name;
    juce::int64 declaredSize = 0;
    bool isLink = false;
};

/** Why an archive with these entries must not be installed (empty when it
    may): an entry that could land outside the pack folder or is a link, or
    declared sizes adding up to more than `limitBytes`. Directory entries
    are ignored. */
juce::String refusalFor (const std::vector<ArchiveEntry>& entries, juce::int64 limitBytes = installLimitBytes);

/** The trimmed "name" of the archive's root "pack.json", else the archive's
    file name without its extension. */
juce::String peekPackName (const juce::File& archive);

/** Unpacks `archive` into its pack folder of `presetsRoot`. Nothing reaches
    the presets folder until every entry has been vetted and unpacked into a
    hidden staging folder (unpacking stops when the bytes really written pass
    `limitBytes`, whatever the archive declares); MERGE then adds the files
    that are new, REPLACE puts the staged folder in place of the old one,
    which goes to the trash. Every failure leaves the pack folder as it was. */
InstallResult installPack (const juce::File& presetsRoot, const juce::File& archive, InstallMode mode,
                           juce::int64 limitBytes = installLimitBytes);

/** The text the user reads after a successful install. */
juce::String installSuccessText (const InstallResult& result);
} // namespace VeskPackFile
