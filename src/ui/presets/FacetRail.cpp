// The facet rail of both views: which groups and rows each offers, every
// row's count (the search and the other groups' selections, never its own
// group's), the row buttons, and their places in the rail.

#include "ui/presets/VeskPresetBrowserContent.h"

#include "processor/PluginProcessor.h"
#include "state/PresetMeta.h"
#include "state/PresetVocabulary.h"
#include "ui/presets/FacetMembership.h"
#include "ui/presets/FacetSelection.h"
#include "ui/presets/PackCommands.h"
#include "ui/presets/PresetFacets.h"

namespace
{
const char* const rowTooltip =
    "Click to filter by only this. Ctrl/Cmd-click to toggle just this row. Shift-click to select a range in this group.";

const char* const listRowTooltip = "Click to filter by only this. Ctrl/Cmd-click to toggle just this row. Shift-click to "
                                   "select a range in this group. Right-click to edit your list.";
const char* const libraryOnlyTooltip = "In your library but not in your list. Right-click to add it to your list. Click to "
                                       "filter by only this. Ctrl/Cmd-click to toggle just this row.";

// Pixel measures of the rail. groupGap is counted from the top of a group's last row, so it
// includes that row's 17 and leaves 25 - 17 = 8 clear before the next header. unlaidRailWidth is
// used while the rail has no width yet.
constexpr int railTop = 4, rowHeight = 17, groupGap = 25, unlaidRailWidth = 176;

using Selection = std::map<juce::String, juce::StringArray>;

/** Counts rows by the rail's rule over one library: an entry counts for a
    value of group K when it passes the search, carries a selected value of
    every other non-empty group, and carries the value. */
template <typename Entry>
struct FacetCounter
{
    using HasValue = std::function<bool (const Entry&, const juce::String&, const juce::String&, const VeskPresetLib::ListsSnapshot&,
                                         const juce::String&)>;

    // Works out each entry's key and search result once, so counting many rows repeats neither.
    // keys and searched run parallel to entries, index for index, and must be filled in the same
    // order. The library, selection and lists are held by reference and have to outlive the
    // counter; matchesSearch is used only here.
    FacetCounter (const std::vector<Entry>& e, const Selection& selected, const VeskPresetLib::ListsSnapshot& l,
                  const juce::File& root, const std::function<bool (const VeskPresetMeta&)>& matchesSearch, HasValue has)
        : entries (e), selection (selected), lists (l), hasValue (std::move (has))
    {
        for (const auto& entry : entries)
        {
            keys.add (VeskPresetLib::presetKey (entry.file, root));
            searched.push_back (matchesSearch (entry.meta));
        }
    }

    /** The entries that count for rows of the group, by index. */
    std::vector<size_t> countingFor (const juce::String& group) const
    {
        // With its own selection left in, a group's rows would count only entries that also carry
        // a value already chosen there. With a GENRE and a TAGS value selected, genre rows count
        // the entries carrying the tag, and tag rows those carrying the genre.
        auto others = selection;
        others.erase (group);
        std::vector<size_t> counting;
        for (size_t i = 0; i < entries.size(); ++i)
            if (searched[i] && passesFacetSelection (others, [&] (const juce::String& g, const juce::String& v) {
                    return has (i, g, v);
                }))
                counting.push_back (i);
        return counting;
    }

    // Expects the result of countingFor for the same group, so the selection is tested once per
    // group and each row tests only its own value.
    int count (const std::vector<size_t>& counting, const juce::String& group, const juce::String& value) const
    {
        int n = 0;
        for (auto i : counting)
            if (has (i, group, value))
                ++n;
        return n;
    }

    bool has (size_t i, const juce::String& group, const juce::String& value) const
    {
        return hasValue (entries[i], group, value, lists, keys[(int) i]);
    }

    const std::vector<Entry>& entries;
    const Selection& selection;
    const VeskPresetLib::ListsSnapshot& lists;
    HasValue hasValue;
    juce::StringArray keys;
    std::vector<bool> searched;
};

using FacetGroups = std::vector<VeskPresetBrowserContent::FacetGroupUi>;
using FacetKind = VeskPresetBrowserContent::FacetRow::Kind;

/** Appends a group of one row per value with its count and kind (BUILTIN
    unless kindOf says); when dropping, rows at 0 are left out and so is a
    group left without rows. */
void appendFacetGroup (FacetGroups& groups, const juce::String& key, const juce::StringArray& values, bool dropZero,
                       const std::function<int (const juce::String&)>& countOf,
                       const std::function<FacetKind (const juce::String&)>& kindOf = {})
{
    VeskPresetBrowserContent::FacetGroupUi group;
    group.key = group.title = key;
    for (const auto& v : values)
    {
        VeskPresetBrowserContent::FacetRow row;
        // The value keeps its spelling because it is matched later; only the toggle's text is
        // upper-cased.
        row.value = v;
        row.count = countOf (v);
        row.kind = kindOf ? kindOf (v) : VeskPresetBrowserContent::FacetRow::BUILTIN;
        if (! dropZero || row.count > 0)
            group.rows.push_back (std::move (row));
    }
    // A group kept without rows still gets a header from layoutFacetContent.
    if (! dropZero || ! group.rows.empty())
        groups.push_back (std::move (group));
}

juce::StringArray sortedIgnoringCase (juce::StringArray list)
{
    list.sort (true);
    return list;
}
} // namespace

// Fills facetGroups in display order, counting against one shared snapshot of the lists, then
// gives each row its toggle and lays the rail out. Author and tag spellings that differ only in
// case share one row, and as presetHasValue ignores case there, that row counts them all.
void VeskPresetBrowserContent::rebuildPresetFacetGroups()
{
    // Clearing destroys the old rows and with them their toggles, which leave the rail as JUCE
    // components do on destruction.
    facetGroups.clear();
    const auto lists = VeskPresetLib::ListsSnapshot::read (processor != nullptr ? &processor->settings() : nullptr);
    const FacetCounter<PresetEntry> counter (library.entries, selectedFacets, lists, presetsDir,
                                             [this] (const VeskPresetMeta& m) { return entryMatchesSearchSection (m); },
                                             VeskPresetFacets::presetHasValue);

    const auto addGroup = [this, &counter] (const juce::String& key, const juce::StringArray& values, bool dropZero,
                                            const std::function<FacetRow::Kind (const juce::String&)>& kindOf = {})
    {
        const auto counting = counter.countingFor (key);
        appendFacetGroup (facetGroups, key, values, dropZero, [&] (const juce::String& v) { return counter.count (counting, key, v); },
                          kindOf);
    };

    juce::StringArray packs, authors, tags;
    for (const auto& pack : library.packs)
        packs.add (pack.name);
    for (const auto& e : library.entries)
    {
        if (e.meta.author.isNotEmpty())
            authors.add (e.meta.author);
        tags.addArray (e.meta.tags);
    }

    // The flag drops rows at 0. QUICK, TYPE, GENRE and CHARACTER keep theirs, so those rows stay
    // in place as the search changes, while PACK, AUTHOR and TAGS show only values that would
    // match something.
    addGroup ("QUICK", { "FAVORITES", "RECENT", "UNTAGGED" }, false);
    addGroup ("PACK", packs, true);
    addGroup ("AUTHOR", sortedIgnoringCase (VeskPresetLib::dedupeCaseInsensitive (authors)), true);
    addGroup ("TYPE", kPresetTypes, false);

    for (const auto facet : { VeskPresetFacets::genre, VeskPresetFacets::character })
    {
        const auto& builtIns = VeskPresetFacets::builtIns (facet);
        const auto prefs = processor != nullptr ? VeskPresetFacets::readPrefs (processor->settings(), facet) : VeskPresetFacets::Prefs();
        auto values = VeskPresetFacets::effectiveList (builtIns, prefs);
        // Rows from this index on come from presets and not from the user's list: with 12 listed
        // values, indices 0 to 11 are built-in or added, and 12 onwards are LIBRARY_ONLY.
        const auto listed = values.size();

        juce::StringArray carried;
        for (const auto& e : library.entries)
            carried.addArray (facet == VeskPresetFacets::genre ? e.meta.genres : e.meta.character);
        juce::StringArray extras;
        // Hidden values are skipped here too, or they would come back as library-only rows as soon
        // as a preset carries them.
        for (const auto& v : VeskPresetLib::dedupeCaseInsensitive (carried))
            if (! values.contains (v, true) && ! prefs.hidden.contains (v, true))
                extras.add (v);
        values.addArray (sortedIgnoringCase (extras));

        addGroup (VeskPresetFacets::caption (facet), values, false, [&] (const juce::String& v) {
            if (values.indexOf (v, true) >= listed)
                return FacetRow::LIBRARY_ONLY;
            return builtIns.contains (v, true) ? FacetRow::BUILTIN : FacetRow::CUSTOM;
        });
    }

    addGroup ("TAGS", sortedIgnoringCase (VeskPresetLib::dedupeCaseInsensitive (tags)), true);

    for (auto& group : facetGroups)
        for (auto& row : group.rows)
        {
            addFacetRowToggle (group, row, true);
            if (group.key == "PACK")
                row.toggle->onPopupMenu = [this, pack = row.value] { packCommandsFor().showPackContextMenu (pack); };
            if (group.key == "GENRE" || group.key == "CHARACTER")
            {
                // Key, value and kind are captured by copy because a rebuild destroys the row. The
                // tooltip below replaces the one addFacetRowToggle sets, so this has to follow
                // that call.
                row.toggle->onPopupMenu = [this, key = group.key, value = row.value, kind = row.kind] {
                    showFacetRowMenu (key, value, kind);
                };
                row.toggle->setTooltip (row.kind == FacetRow::LIBRARY_ONLY ? libraryOnlyTooltip : listRowTooltip);
            }
        }
    layoutFacetContent (facetRail.getWidth() > 0 ? facetRail.getWidth() : unlaidRailWidth);
}

// Uses the same counter and search as the preset rail, but over sectionLibrary, and takes author
// and tag rows from the entries that count for the group, so those rows follow the search and the
// other groups' selections. Rows get no context menu here.
void VeskPresetBrowserContent::rebuildSectionFacetGroups()
{
    facetGroups.clear();
    const auto lists = VeskPresetLib::ListsSnapshot::read (processor != nullptr ? &processor->settings() : nullptr);
    const FacetCounter<vesksections::SectionPresetEntry> counter (
        sectionLibrary.entries, selectedFacets, lists, presetsDir,
        [this] (const VeskPresetMeta& m) { return entryMatchesSearchSection (m); }, VeskPresetFacets::sectionHasValue);

    // Authors and tags are rows as written; each row counts its own spelling only.
    const auto addGroup = [this, &counter] (const juce::String& key, const juce::StringArray& values, bool dropEmpty,
                                            const std::function<int (const vesksections::SectionPresetEntry&, const juce::String&)>& exactCount = {})
    {
        const auto counting = counter.countingFor (key);
        appendFacetGroup (facetGroups, key, values, dropEmpty, [&] (const juce::String& v) {
            // FAMILY and QUICK use the membership test. AUTHOR and TAGS cannot, since it ignores
            // case and would count Warm under warm as well.
            if (! exactCount)
                return counter.count (counting, key, v);
            int n = 0;
            for (auto i : counting)
                n += exactCount (counter.entries[i], v);
            return n;
        });
    };

    juce::StringArray families;
    for (int f = 0; f < vesksections::numFamilies; ++f)
        families.add (vesksections::familyName (f));

    // The values the counting entries carry, exactly as written, in byte order.
    const auto carriedBy = [&counter] (const juce::String& key, const std::function<juce::StringArray (const VeskPresetMeta&)>& valuesOf)
    {
        juce::StringArray values;
        // addIfNotAlreadyThere respects case by default, so Warm and warm become two rows; the
        // empty test keeps entries without an author from making a blank one.
        for (auto i : counter.countingFor (key))
            for (const auto& v : valuesOf (counter.entries[i].meta))
                if (v.isNotEmpty())
                    values.addIfNotAlreadyThere (v);
        values.sort (false);
        return values;
    };

    addGroup ("FAMILY", families, false);
    addGroup ("AUTHOR", carriedBy ("AUTHOR", [] (const VeskPresetMeta& m) { return juce::StringArray (m.author); }), true,
              [] (const vesksections::SectionPresetEntry& e, const juce::String& v) { return e.meta.author == v ? 1 : 0; });
    addGroup ("TAGS", carriedBy ("TAGS", [] (const VeskPresetMeta& m) { return m.tags; }), true,
              [] (const vesksections::SectionPresetEntry& e, const juce::String& v) {
                  int n = 0;
                  for (const auto& t : e.meta.tags)
                      n += t == v ? 1 : 0;
                  return n;
              });
    addGroup ("QUICK", { "FAVORITES", "RECENT" }, false);

    for (auto& group : facetGroups)
        for (auto& row : group.rows)
            addFacetRowToggle (group, row, false);
    layoutFacetContent (facetRail.getWidth() > 0 ? facetRail.getWidth() : unlaidRailWidth);
}

// Builds the toggle of one row and hands it to the row, which owns it; the rail only shows it. The
// row's value, count and kind must be set before the call.
void VeskPresetBrowserContent::addFacetRowToggle (const FacetGroupUi& group, FacetRow& row, bool dimZero)
{
    auto toggle = std::make_unique<VeskFacetToggle>();
    toggle->text = row.value.toUpperCase();
    toggle->count = row.count;
    // Only the preset rail asks for this; sections pass false, so their FAMILY and QUICK rows at 0
    // are not marked.
    toggle->zeroCount = dimZero && row.count == 0;
    toggle->libraryOnly = row.kind == FacetRow::LIBRARY_ONLY;
    const auto selected = selectedFacets.find (group.key);
    // Ignores case, as listHas does, and is set without a notification, so restoring a selection
    // does not act like a click.
    toggle->setToggleState (selected != selectedFacets.end() && selected->second.contains (row.value, true),
                            juce::dontSendNotification);
    // The refilter the click starts destroys this toggle; the button's click
    // handling watches for that and touches nothing of it afterwards.
    toggle->onClickMods = [this, key = group.key, value = row.value] (const juce::ModifierKeys& mods) {
        facetRowClicked (key, value, mods);
    };
    toggle->setTooltip (rowTooltip);
    facetRail.addAndMakeVisible (*toggle);
    row.toggle = std::move (toggle);
}

// Places headers and rows from top to bottom and sizes the rail to fit; y holds the top of the
// header or row placed last until the gap is added.
void VeskPresetBrowserContent::layoutFacetContent (int width)
{
    facetRail.headers.clear();
    int y = railTop;
    for (auto& group : facetGroups)
    {
        group.headerY = y;
        facetRail.headers.push_back ({ group.title, y });
        for (auto& row : group.rows)
        {
            // With three rows in the first group the header is at 4, the rows at 21, 38 and 55,
            // and the next header at 55 + 25 = 80.
            y += rowHeight;
            // Leaves 2 pixels on each side, so 172 of 176; a rail narrower than 5 gives the toggle
            // width 0 instead of a negative one.
            if (row.toggle != nullptr)
                row.toggle->setBounds (2, y, width < 5 ? 0 : width - 4, rowHeight);
        }
        y += groupGap;
    }
    // y has already passed the last gap, so the height reaches 25 below the top of the last row;
    // with no groups it is just railTop.
    facetRail.setSize (juce::jmax (1, width), y);
    facetRail.repaint();
}
