#include "ui/editor/VeskEditorContent.h"

#include "platform/SystemTrash.h"
#include "processor/PluginProcessor.h"
#include "processor/audition/AuditionPhrases.h"
#include "processor/audition/SnapshotAudition.h"
#include "state/PresetDocument.h"
#include "ui/common/VeskDialogs.h"
#include "ui/editor/PanelMenuAtMouse.h"
#include "ui/presets/VeskPresetBrowser.h"

// What the browser's SECTIONS view asks of the panel: apply a section preset,
// append a MODULATION preset into the free MOD slots, audition one over the
// patch and give the family back afterwards, delete one, edit its saved
// information, and save one family of the patch as a new section preset.

namespace
{
using SectionEntry = vesksections::SectionPresetEntry;

bool sectionFileMatches (const juce::File& a, const juce::File& b)
{
    return a.getFullPathName().equalsIgnoreCase (b.getFullPathName());
}

juce::StringArray sectionRoots() { return { "VeskSectionPreset", "VeskModPreset" }; }

/** A MODULATION preset's root: the older "VeskModPreset", or a section preset naming that family. */
bool isModulationRoot (const juce::XmlElement& root)
{
    if (root.getTagName().equalsIgnoreCase ("VeskModPreset"))
        return true;
    return root.getTagName().equalsIgnoreCase ("VeskSectionPreset")
           && vesksections::familyFromName (root.getStringAttribute ("family")) == vesksections::modulation;
}
} // namespace

void VeskEditorContent::refreshEditorAfterSectionApply (vesksections::Family family)
{
    if (family == vesksections::modulation)
    {
        refreshModUiAfterLoad();
        refreshOpenModMatrix (false);
        return;
    }
    refreshEditorAfterStateReload();
    if (family == vesksections::envelopes)
    {
        ampEnvDisplay.repaint();
        for (auto& filter : filterPanels)
            filter.envDisplay.repaint();
    }
}

VeskAudition::AuditionPhrase VeskEditorContent::previewAuditionPhrase()
{
    // The loaded instrument preset's phrase: a section preset has none of its own.
    auto phrase = veskAuditionPhraseForMeta (currentPresetMeta);
    phrase.loop = processor.settings().getInt ("presetLoopPreview", 0) != 0 ? 1 : 0;
    return phrase;
}

void VeskEditorContent::applySectionPresetEntry (const SectionEntry& entry)
{
    stopSectionAudition();
    VeskAudioProcessor::SectionApplyRequest request;
    request.file = entry.file;
    request.family = entry.family;
    request.presetFile = currentPresetFile;
    request.presetMeta = currentPresetMeta;
    request.sectionName = entry.meta.name;
    // An unreadable file or one of another family changes nothing, silently.
    const auto result = processor.applySectionPresetFile (request);
    if (result.error.isEmpty())
    {
        if (result.playModSlots.isValid())
        {
            refreshModUiAfterLoad();
            refreshOpenModMatrix (false);
            reportDroppedPlayModSlots (result.playModSlots, result.droppedPlaySlots);
        }
        refreshEditorAfterSectionApply (entry.family);
    }
    repaint();
}

void VeskEditorContent::appendSectionPresetEntry (const SectionEntry& entry)
{
    if (entry.family != vesksections::modulation)
        return;
    const auto scope = beginLoadUndoScope();
    const auto document = veskstate::readPresetDocument (entry.file, sectionRoots());
    if (document.root == nullptr || ! isModulationRoot (*document.root))
        return;
    auto tree = juce::ValueTree::fromXml (*document.root);
    processor.migrateLegacyModDepths (tree, 0, true);

    juce::Array<int> used, free;
    const auto& slots = processor.getModEngine().slots;
    for (int j = 0; j < 12; ++j)
    {
        if ((bool) tree.getProperty (VeskAudioProcessor::lfoActivePropId (j), false))
            used.add (j);
        if (! slots[(size_t) j].active)
            free.add (j);
    }
    if (used.size() > free.size())
    {
        VeskDialogs::AlertRequest request;
        request.title = "NOT ENOUGH OPEN SLOTS";
        request.message = VeskAudioProcessor::clearSlotsFirstText (used.size() - free.size());
        request.buttons = { "OK" };
        request.returnButton = 0;
        request.owner = presetAlertOwner();
        VeskDialogs::showAlert (request, [] (int) {});
        return;
    }
    if (! used.isEmpty())
    {
        // The preset's slots in ascending order onto the free slots in ascending order.
        std::array<int, 12> map;
        map.fill (-1);
        for (int i = 0; i < used.size(); ++i)
            map[(size_t) used[i]] = free[i];
        processor.applyModPresetSlotMap (tree, used, map);
    }
    refreshModUiAfterLoad();
    processor.syncParamTreeNoUndo();
    if (! processor.isLoadingState())
        processor.setPresetModified (true);
    // A preset with no slots in use changes nothing, so it makes no step (the mark alone is none).
    if (! used.isEmpty())
        commitLoadUndoScope (scope, "Append MODULATION section: " + entry.meta.name, -1);
    repaint();
}

bool VeskEditorContent::sectionAuditionActive() const noexcept
{
    return sectionAudition != nullptr && sectionAudition->isActive();
}

void VeskEditorContent::auditionSectionPresetEntry (const SectionEntry& entry)
{
    if (sectionAuditionActive())
    {
        // AUDITION on the preset that plays is its STOP.
        const bool same = sectionFileMatches (sectionAuditionFile, entry.file);
        stopSectionAudition();
        if (same)
            return;
    }
    const auto document = veskstate::readPresetDocument (entry.file, sectionRoots());
    if (document.root == nullptr)
        return;
    if (sectionAudition == nullptr)
        sectionAudition = std::make_unique<VeskAudition::SnapshotAudition> (processor);

    const auto family = entry.family;
    const auto& root = *document.root;
    sectionAuditionFamily = family;
    sectionAuditionFile = entry.file;
    const bool began = sectionAudition->begin (
        [&root, family] (VeskAudioProcessor& p) { return p.applySectionPreset (root, family); },
        [family] (VeskAudioProcessor& p, const juce::ValueTree& snapshot) { p.restoreSectionFamily (snapshot, family); },
        previewAuditionPhrase());
    if (began)
        refreshEditorAfterSectionApply (family);
    syncSectionAuditionState();
    repaint();
}

void VeskEditorContent::stopSectionAudition()
{
    if (! sectionAuditionActive())
        return;
    // The family goes back to what it was when the audition began; edits made
    // meanwhile elsewhere stay, and so do their undo steps.
    if (sectionAudition->stop())
        refreshEditorAfterSectionApply (sectionAuditionFamily);
    if (presetBrowser != nullptr)
    {
        auto& content = presetBrowser->content;
        content.sectionAuditionActive = false;
        content.sectionAuditionFile = juce::File();
        if (content.view == VeskPresetBrowserContent::sectionsView)
            content.updateInfoCardSection();
    }
    repaint();
}

void VeskEditorContent::syncSectionAuditionState()
{
    if (presetBrowser == nullptr)
        return;
    auto& content = presetBrowser->content;
    content.sectionAuditionActive = sectionAuditionActive();
    content.sectionAuditionFile = sectionAuditionFile;
    if (content.view == VeskPresetBrowserContent::sectionsView)
        content.updateInfoCardSection();
}

void VeskEditorContent::deleteSectionPresetEntry (const SectionEntry& entry)
{
    if (sectionAuditionActive() && sectionFileMatches (sectionAuditionFile, entry.file))
        stopSectionAudition();

    VeskDialogs::AlertRequest request;
    request.title = "DELETE SECTION PRESET";
    request.message = "Are you sure you want to delete '" + entry.meta.name + "' ("
                      + vesksections::familyName (entry.family)
                      + ")?\n\nIt is moved to the system trash, not permanently deleted.";
    request.buttons = { "YES", "NO" };
    request.returnButton = 1;
    request.escapeButton = 1;
    request.owner = presetAlertOwner();
    juce::Component::SafePointer<VeskEditorContent> safe (this);
    const auto file = entry.file;
    VeskDialogs::showAlert (request, [safe, file] (int button) {
        if (safe == nullptr || button != 0)
            return;
        // A file already gone counts as deleted: the list is read again all the same.
        if (file.existsAsFile() && ! veskplatform::trash::moveToTrash (file))
        {
            VeskDialogs::veskShowMessage (safe->presetAlertOwner(), juce::MessageBoxIconType::WarningIcon, "DELETE FAILED",
                                          "Could not move the section preset to the system trash.");
            return;
        }
        if (safe->presetBrowser != nullptr)
            safe->presetBrowser->content.refreshSectionLibrary();
    });
}

void VeskEditorContent::openSectionSaveForm (bool isUpdate, vesksections::Family family, const VeskPresetMeta& meta,
                                             const juce::File& file)
{
    ensurePresetSaveDialogBuilt();
    refreshPresetBox(); // the known tags come from a fresh library scan
    sectionSaveMode = true;
    sectionSaveFamily = family;
    sectionSaveFile = file;
    auto* parent = getParentComponent();
    const auto area = parent != nullptr ? parent->getScreenBounds() : getScreenBounds();
    presetSaveDialog->openSection (isUpdate, meta, file, vesksections::familyName (family), scanPresetTags (libraryEntries).tags,
                                   area, parent);
}

void VeskEditorContent::editSectionPresetInfo (const SectionEntry& entry)
{
    // Saving stores what the user hears: the preset is applied first, as its own undo step.
    applySectionPresetEntry (entry);
    openSectionSaveForm (true, entry.family, entry.meta, entry.file);
}

void VeskEditorContent::saveSectionFromCurrent()
{
    juce::PopupMenu menu;
    for (int family = 0; family < vesksections::numFamilies; ++family)
        menu.addItem (family + 1, vesksections::familyName (family));
    juce::Component::SafePointer<VeskEditorContent> safe (this);
    showPanelMenuAtMouse (*this, menu, [safe] (int picked) {
        if (safe != nullptr && picked >= 1 && picked <= vesksections::numFamilies)
            safe->openSectionSaveForm (false, (vesksections::Family) (picked - 1), {}, {});
    });
}
