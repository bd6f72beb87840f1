#pragma once

#include "ui/presets/VeskPackFile.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The commands a user reaches on a pack of the library: its context menu
    (EXPORT PACK..., DELETE PACK...) and installing an archive into the
    presets folder, with their choosers, alerts and messages. The view that
    lists the packs owns one and tells it where the library stands; every
    answer that arrives after the owner went is ignored. Message thread only. */
class PackCommands
{
public:
    struct Host
    {
        juce::Component* dialogParent = nullptr; ///< the alerts and messages are shown over it
        std::function<juce::File()> presetsRoot;
        std::function<const std::vector<PresetEntry>&()> libraryEntries; ///< the last scan
        std::function<const std::vector<PresetPackInfo>&()> libraryPacks;
        std::function<juce::String()> defaultAuthor; ///< the author a generated pack.json names
        /** After a pack folder went to the trash: drop it from the PACK filter and rescan. */
        std::function<void (const juce::String& packName)> packDeleted;
        /** After an install: rescan and filter on the installed pack alone. */
        std::function<void (const juce::String& folderName)> packInstalled;
    };

    explicit PackCommands (Host host);
    ~PackCommands();

    /** The menu of the pack of this name; nothing when the library has none. */
    void showPackContextMenu (const juce::String& packName);
    /** Asks for the archive file, then writes the pack folder into it. */
    void exportPack (const PresetPackInfo& pack);
    /** Asks for the archive file, then writes `presets` into it as a new pack. */
    void exportSelection (const std::vector<PresetEntry>& presets, const juce::String& packName, const juce::String& author);
    /** Asks, then moves the pack's folder to the trash. */
    void deletePack (const PresetPackInfo& pack);
    /** Installs an archive, asking MERGE or REPLACE when its folder exists. */
    void installPackFile (const juce::File& archive);

private:
    const PresetPackInfo* findPack (const juce::String& name) const;
    /** The save chooser of an export; `write` makes the archive at the chosen
        file; the message is titled by the outcome (success, failure). */
    void chooseArchive (const juce::String& title, const juce::String& packName, const juce::StringArray& outcomeTitles,
                        std::function<VeskPackFile::ExportResult (PackCommands&, const juce::File&)> write);
    void runInstall (const juce::File& archive, VeskPackFile::InstallMode mode);
    void message (const juce::String& title, const juce::String& text) const;

    Host host;
    std::shared_ptr<PackCommands*> self; ///< answers hold it weakly
};
