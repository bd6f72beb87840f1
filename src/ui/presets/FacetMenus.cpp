// The menus that edit the user's GENRE and CHARACTER lists: a row's menu
// (hide a built-in, remove an added value, add a value only presets carry),
// a group title's menu (add, show hidden built-ins, reset) and the name
// prompt both use. Presets on disk are never changed here.

#include "ui/presets/VeskPresetBrowserContent.h"

#include "processor/PluginProcessor.h"
#include "ui/common/VeskDialogs.h"
#include "ui/presets/FacetNamePrompt.h"
#include "ui/presets/MenuAtMouse.h"

namespace
{
/** The facet a rail group edits, or none for every other group. */
std::optional<VeskPresetFacets::Facet> facetOfGroup (const juce::String& group)
{
    if (group == "GENRE")
        return VeskPresetFacets::genre;
    if (group == "CHARACTER")
        return VeskPresetFacets::character;
    return std::nullopt;
}

// JUCE reports 0 when a menu is dismissed, so ids start at 1. The two sets may overlap because
// each menu has its own handler.
constexpr int hideId = 1, renameId = 2, removeId = 3, addToListId = 4;
// Hidden built-ins are numbered from 100 up: the third one is id 102, and facetGroupMenuChosen
// subtracts 100 to get index 2 back. The fixed ids have to stay below 100.
constexpr int addId = 1, noneHiddenId = 2, resetId = 3, firstHiddenId = 100;
} // namespace

// Rebuilds only the rail of the view being shown, since both views fill the same facetGroups.
void VeskPresetBrowserContent::rebuildFacetRail()
{
    if (view == sectionsView)
        rebuildSectionFacetGroups();
    else
        rebuildPresetFacetGroups();
}

// Shows the name prompt and, when the name is refused, a warning that leads back to the prompt
// with the typed text still in the field. accepted runs only for a name that passed, and gets
// check.value instead of the raw text. replacing goes to validateNew and through each retry
// unchanged; adding a value passes it empty.
void VeskPresetBrowserContent::promptFacetName (VeskPresetFacets::Facet facet, const juce::String& title,
                                                const juce::String& message, const juce::String& initialName,
                                                const juce::String& replacing, std::function<void (const juce::String&)> accepted)
{
    const auto request = facetNamePrompt (title, message, dialogParent(), initialName);
    // The browser may be gone by the time a button is pressed, so the callbacks hold a
    // SafePointer, which turns null when the component is deleted, and copies of everything else.
    const juce::Component::SafePointer<VeskPresetBrowserContent> safe (this);
    VeskDialogs::showPrompt (request, [safe, facet, title, message, replacing, accepted] (int button, const juce::StringArray& texts) {
        if (safe == nullptr || button != 0 || safe->processor == nullptr)
            return;
        const auto typed = texts[0];
        // Preferences are read when OK is pressed, not when the prompt opens, so the check runs
        // against the list as it is then.
        const auto check = VeskPresetFacets::validateNew (typed, VeskPresetFacets::builtIns (facet),
                                                          VeskPresetFacets::readPrefs (safe->processor->settings(), facet), replacing);
        if (check.status > 1)
        {
            VeskDialogs::veskShowMessage (safe->dialogParent(), juce::MessageBoxIconType::WarningIcon, "INVALID NAME", check.message,
                                          [safe, facet, title, message, typed, replacing, accepted] {
                                              if (safe != nullptr)
                                                  safe->promptFacetName (facet, title, message, typed, replacing, accepted);
                                          });
            return;
        }
        if (accepted)
            accepted (check.value);
    });
}

void VeskPresetBrowserContent::showFacetRowMenu (const juce::String& group, const juce::String& value, FacetRow::Kind kind)
{
    const auto facet = facetOfGroup (group);
    if (processor == nullptr || ! facet.has_value())
        return;
    juce::PopupMenu menu;
    // The row's kind decides the offer: built-ins can only be hidden, added values can be renamed
    // or taken out, and the rest, found only in presets, can be added.
    if (kind == FacetRow::BUILTIN)
        menu.addItem (hideId, "HIDE");
    else if (kind == FacetRow::CUSTOM)
    {
        menu.addItem (renameId, "RENAME...");
        menu.addItem (removeId, "REMOVE FROM LIST");
    }
    else
        menu.addItem (addToListId, *facet == VeskPresetFacets::genre ? "ADD TO MY GENRES" : "ADD TO MY CHARACTER");

    const juce::Component::SafePointer<VeskPresetBrowserContent> safe (this);
    VeskDialogs::showMenu (menu, menuAtMouse (this), [safe, facet = *facet, group, value] (int id) {
        if (safe != nullptr)
            safe->facetRowMenuChosen (facet, group, value, id);
    });
}

// Reads the preferences afresh, changes the copy, writes it back and then rebuilds the rail;
// nothing is saved until writePrefs. Hiding a selected value ends in a refilter instead, and
// renaming is left to renameFacetValue.
void VeskPresetBrowserContent::facetRowMenuChosen (VeskPresetFacets::Facet facet, const juce::String& group,
                                                   const juce::String& value, int id)
{
    if (id == 0 || processor == nullptr)
        return;
    auto& settings = processor->settings();
    const auto& builtIns = VeskPresetFacets::builtIns (facet);
    auto prefs = VeskPresetFacets::sanitized (builtIns, VeskPresetFacets::readPrefs (settings, facet));

    if (id == hideId)
    {
        // The lookup ignores case and builtIns[b] is what gets stored, so the built-in spelling is
        // kept however the row wrote it, and hiding twice adds no second entry.
        if (const int b = builtIns.indexOf (value, true); b >= 0 && ! prefs.hidden.contains (builtIns[b], true))
            prefs.hidden.add (builtIns[b]);
        VeskPresetFacets::writePrefs (settings, facet, prefs);
        // A hidden value has no row left to switch it off, so leaving it selected would keep
        // filtering the list by something the rail no longer shows.
        if (auto it = selectedFacets.find (group); it != selectedFacets.end() && it->second.contains (value, true))
        {
            // Walks backwards so that removing an item does not shift those still to be visited;
            // spellings that differ only in case go too.
            for (int i = it->second.size(); --i >= 0;)
                if (it->second[i].equalsIgnoreCase (value))
                    it->second.remove (i);
            persistFacets();
            // The refilter replaces the rail's toggles as well, so the rebuild at the end is
            // skipped.
            refilter();
            return;
        }
    }
    else if (id == renameId)
    {
        renameFacetValue (facet, value);
        return;
    }
    else if (id == removeId)
    {
        // If presets still carry the value, the rebuild lists it again as a library-only row. An
        // absent value gives index -1, which StringArray::remove ignores.
        prefs.custom.remove (prefs.custom.indexOf (value, true));
        VeskPresetFacets::writePrefs (settings, facet, prefs);
    }
    else if (id == addToListId)
    {
        const auto check = VeskPresetFacets::validateNew (value, builtIns, prefs, {});
        if (check.status > 1)
        {
            VeskDialogs::veskShowMessage (dialogParent(), juce::MessageBoxIconType::WarningIcon, "CANNOT ADD", check.message);
            return;
        }
        VeskPresetFacets::addValue (builtIns, prefs, check);
        VeskPresetFacets::writePrefs (settings, facet, prefs);
    }
    else
    {
        return;
    }
    rebuildFacetRail();
}

void VeskPresetBrowserContent::showFacetGroupMenu (const juce::String& group)
{
    const auto facet = facetOfGroup (group);
    if (processor == nullptr || ! facet.has_value())
        return;
    const auto& builtIns = VeskPresetFacets::builtIns (*facet);
    const auto clean = VeskPresetFacets::readPrefs (processor->settings(), *facet);
    juce::StringArray hidden;
    // Going through the built-ins gives the submenu their order and spelling, and leaves out any
    // hidden name that matches no built-in.
    for (const auto& b : builtIns)
        if (clean.hidden.contains (b, true))
            hidden.add (b);
    const auto stored = VeskPresetFacets::readStored (processor->settings(), *facet);

    juce::PopupMenu menu;
    menu.addItem (addId, "ADD " + group + "...");
    if (hidden.isEmpty())
        menu.addItem (noneHiddenId, "SHOW HIDDEN (NONE)", false);
    else
    {
        juce::PopupMenu shown;
        for (int i = 0; i < hidden.size(); ++i)
            shown.addItem (firstHiddenId + i, hidden[i].toUpperCase());
        menu.addSubMenu ("SHOW HIDDEN", shown);
    }
    menu.addSeparator();
    // Added values alone are enough to enable this, even with nothing hidden.
    menu.addItem (resetId, "RESET TO DEFAULTS...", ! stored.custom.isEmpty() || ! stored.hidden.isEmpty());

    const juce::Component::SafePointer<VeskPresetBrowserContent> safe (this);
    // hidden is copied so that an id still points at the name the menu showed, even if the
    // preferences change before the choice.
    VeskDialogs::showMenu (menu, menuAtMouse (this), [safe, facet = *facet, group, hidden] (int id) {
        if (safe != nullptr)
            safe->facetGroupMenuChosen (facet, group, hidden, id);
    });
}

void VeskPresetBrowserContent::facetGroupMenuChosen (VeskPresetFacets::Facet facet, const juce::String& group,
                                                     const juce::StringArray& hidden, int id)
{
    if (id == 0 || processor == nullptr)
        return;
    const juce::Component::SafePointer<VeskPresetBrowserContent> safe (this);
    const auto& builtIns = VeskPresetFacets::builtIns (facet);

    if (id == addId)
    {
        promptFacetName (facet, "ADD " + group, "Name for the new " + group + " value:", {}, {}, [safe, facet] (const juce::String& name) {
            if (safe == nullptr || safe->processor == nullptr)
                return;
            auto& settings = safe->processor->settings();
            const auto& lists = VeskPresetFacets::builtIns (facet);
            auto prefs = VeskPresetFacets::readPrefs (settings, facet);
            // The name has passed this check in promptFacetName; it runs again because addValue
            // takes the result, made here against the preferences just read.
            VeskPresetFacets::addValue (lists, prefs, VeskPresetFacets::validateNew (name, lists, prefs, {}));
            VeskPresetFacets::writePrefs (settings, facet, prefs);
            safe->rebuildFacetRail();
        });
    }
    else if (id == resetId)
    {
        VeskDialogs::AlertRequest request;
        request.title = "RESET " + group + " LIST";
        request.message = "Reset the " + group + " list to the built-in values?\n\nValues you added are removed from the list "
                          "and hidden built-ins come back. Presets keep the values they carry.";
        request.buttons = { "RESET", "CANCEL" };
        request.returnButton = 0;
        request.escapeButton = 1;
        request.owner = dialogParent();
        VeskDialogs::showAlert (request, [safe, facet] (int button) {
            if (safe == nullptr || button != 0 || safe->processor == nullptr)
                return;
            // Empty preferences clear added values and hidden marks in a single write.
            VeskPresetFacets::writePrefs (safe->processor->settings(), facet, {});
            safe->rebuildFacetRail();
        });
    }
    else if (id >= firstHiddenId && id - firstHiddenId < hidden.size())
    {
        auto& settings = processor->settings();
        auto prefs = VeskPresetFacets::sanitized (builtIns, VeskPresetFacets::readPrefs (settings, facet));
        // The name is looked up again, as its position in prefs.hidden need not be its position in
        // the menu; if it is already gone, the removal does nothing.
        prefs.hidden.remove (prefs.hidden.indexOf (hidden[id - firstHiddenId], true));
        VeskPresetFacets::writePrefs (settings, facet, prefs);
        rebuildFacetRail();
    }
}
