// Renaming a GENRE or CHARACTER value the user added: the list entry, and on
// request the user's own presets (User and Imported) that carry the old
// value, rewritten in place; the selection follows. There is no undo.

#include "ui/presets/VeskPresetBrowserContent.h"

#include "processor/PluginProcessor.h"
#include "ui/common/VeskDialogs.h"
#include "ui/presets/FacetValueRewrite.h"

namespace
{
// The rewrite searches the file for this name as written, so it must match the attribute in the
// metadata exactly. Whatever is not genre is taken as CHARACTER, here and in valuesOf().
const char* attributeOf (VeskPresetFacets::Facet facet) { return facet == VeskPresetFacets::genre ? "genres" : "character"; }

const juce::StringArray& valuesOf (const VeskPresetMeta& meta, VeskPresetFacets::Facet facet)
{
    return facet == VeskPresetFacets::genre ? meta.genres : meta.character;
}
} // namespace

// First of three steps: the prompt leads to facetRenameAccepted(), which may ask a second
// question, and applyFacetRename() does the writing. CANCEL at the second question therefore
// leaves both the list and the files alone.
void VeskPresetBrowserContent::renameFacetValue (VeskPresetFacets::Facet facet, const juce::String& value)
{
    const auto caption = VeskPresetFacets::caption (facet);
    // The callback may run after the browser is gone, so it holds a SafePointer, which is null by
    // then, and copies of the facet and value instead of references.
    const juce::Component::SafePointer<VeskPresetBrowserContent> safe (this);
    promptFacetName (facet, "RENAME " + caption, "New name for " + value.quoted() + ":", value, value,
                     [safe, facet, value] (const juce::String& name) {
                         if (safe != nullptr)
                             safe->facetRenameAccepted (facet, value, name);
                     });
}

void VeskPresetBrowserContent::facetRenameAccepted (VeskPresetFacets::Facet facet, const juce::String& oldValue,
                                                    const juce::String& newValue)
{
    if (newValue == oldValue)
        return;
    const auto user = presetsDir.getChildFile ("User"), imported = presetsDir.getChildFile ("Imported");
    std::vector<juce::File> candidates;
    // Matches ignoring case, as the rewrite does, so a preset with "pad" counts when "Pad" is
    // renamed. Entries outside the two folders are not offered and keep the old value.
    for (const auto& entry : library.entries)
        if ((entry.file.isAChildOf (user) || entry.file.isAChildOf (imported)) && valuesOf (entry.meta, facet).contains (oldValue, true))
            candidates.push_back (entry.file);
    if (candidates.empty())
    {
        applyFacetRename (facet, oldValue, newValue, {});
        return;
    }

    const auto count = (int) candidates.size();
    VeskDialogs::AlertRequest request;
    request.title = "UPDATE " + juce::String (count) + (count == 1 ? " PRESET?" : " PRESETS?");
    request.message = juce::String (count) + " of your presets (User and Imported) carry " + oldValue.quoted() + ".\n\nYES changes them to "
                      + newValue.quoted() + ". LIST ONLY renames just the list entry: those presets keep " + oldValue.quoted()
                      + " and it then shows as an italic library row.";
    request.buttons = { "YES", "LIST ONLY", "CANCEL" };
    // Button numbers are positions in the buttons array, here and in the callback: 0 YES, 1 LIST
    // ONLY, 2 CANCEL. Reordering the labels means changing all of these.
    request.returnButton = 0;
    request.escapeButton = 2;
    request.owner = dialogParent();
    const juce::Component::SafePointer<VeskPresetBrowserContent> safe (this);
    VeskDialogs::showAlert (request, [safe, facet, oldValue, newValue, candidates] (int button) {
        if (safe == nullptr || (button != 0 && button != 1))
            return;
        safe->applyFacetRename (facet, oldValue, newValue, button == 0 ? candidates : std::vector<juce::File>());
    });
}

void VeskPresetBrowserContent::applyFacetRename (VeskPresetFacets::Facet facet, const juce::String& oldValue,
                                                 const juce::String& newValue, const std::vector<juce::File>& files)
{
    if (processor == nullptr)
        return;
    auto& settings = processor->settings();
    const auto& builtIns = VeskPresetFacets::builtIns (facet);
    auto prefs = VeskPresetFacets::sanitized (builtIns, VeskPresetFacets::readPrefs (settings, facet));
    if (const int i = prefs.custom.indexOf (oldValue, true); i >= 0)
    {
        prefs.custom.set (i, newValue.trim());
        // Sanitized again because the new name went in after the first pass.
        prefs = VeskPresetFacets::sanitized (builtIns, prefs);
    }
    VeskPresetFacets::writePrefs (settings, facet, prefs);

    int notRewritten = 0;
    // A failure neither stops the loop nor undoes earlier files; it is only counted for the
    // message below.
    for (const auto& f : files)
        if (! VeskPresetFacets::rewriteFacetValueInFile (f, attributeOf (facet), oldValue, newValue))
            ++notRewritten;

    const auto group = VeskPresetFacets::caption (facet);
    // The selection moves only when there were files to rewrite. After LIST ONLY the presets still
    // carry the old value, so a filter on it has to stay.
    if (auto it = selectedFacets.find (group); ! files.empty() && it != selectedFacets.end() && it->second.contains (oldValue, true))
    {
        // Runs backwards, since remove() shifts the later values down.
        for (int i = it->second.size(); --i >= 0;)
            if (it->second[i].equalsIgnoreCase (oldValue))
                it->second.remove (i);
        // With Pad and Warm selected, renaming Pad to Warm leaves one Warm, not two.
        if (! it->second.contains (newValue))
            it->second.add (newValue);
        persistFacets();
    }

    // Comes after the files and the selection have changed, so the refresh works from the new
    // state.
    refreshLibrary();

    if (notRewritten > 0)
        VeskDialogs::veskShowMessage (dialogParent(), juce::MessageBoxIconType::WarningIcon, "SOME PRESETS NOT UPDATED",
                                      juce::String (notRewritten) + " preset(s) could not be rewritten and keep " + oldValue.quoted() + ".");
}
