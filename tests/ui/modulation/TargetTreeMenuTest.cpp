// The target tree a MOD slot's new target is picked from, read the way the
// menu presenter sees it.
#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "support/TempHome.h"
#include "support/TestHost.h"
#include "support/ui/DialogScript.h"
#include "ui/modulation/MatrixRowNames.h"
#include "ui/modulation/TargetTreeMenu.h"

#include <gtest/gtest.h>

using vesktest::ui::DialogScript;

namespace
{
// Builds the tree on a prepared processor with no editor panel. Slot 0 is active from the start; a
// test activates further slots itself.
struct TreeRig
{
    TreeRig()
    {
        host.prepare (48000.0, 256);
        processor().setLfoActive (0, true, nullptr);
    }

    VeskAudioProcessor& processor() { return host.vesk(); }

    /** The menu as the presenter flattens it: every item with its submenu path. */
    std::vector<DialogScript::MenuItem> show (int slot, int onlySlot = -1)
    {
        // A new script per call, so menus.back() is the menu shown here. The items are copied out
        // before the menu is dismissed and the script goes away.
        DialogScript script;
        // Each call refills the shared ids map, so the map fits just the items returned by the
        // latest show().
        auto menu = veskmm::buildTargetTreeMenu (&processor(), slot, "+ MOD 1 TO", ids, onlySlot);
        VeskDialogs::showMenu (menu, {}, [] (int) {});
        std::vector<DialogScript::MenuItem> items;
        for (const auto& item : script.menus.back())
            if (! item.separator)
                items.push_back (item);
        script.dismissMenu();
        return items;
    }

    // Finds an item through the ids map rather than by its text, so pass the items of the latest
    // show(). The result points into that vector and is valid until it is reassigned or destroyed;
    // null means the target is not in the menu. Items without a positive id are skipped, and
    // count() guards at(), which would throw on an id the map lacks.
    const DialogScript::MenuItem* itemFor (const std::vector<DialogScript::MenuItem>& items, const juce::String& id)
    {
        const int target = vesktargets::modTargetIndex (id);
        for (const auto& item : items)
            if (item.id > 0 && ids.count (item.id) && ids.at (item.id) == target)
                return &item;
        return nullptr;
    }

    // Declared before the host so that the temporary home exists when the host is constructed and
    // is removed after the host is gone.
    vesktest::ScopedTempHome home;
    vesktest::TestHost host;
    std::map<int, int> ids;
};

// Callers end the start with "/", so that "MOD 1/" cannot also match a "MOD 10/".
bool anyPathStartsWith (const std::vector<DialogScript::MenuItem>& items, const juce::String& start)
{
    return std::any_of (items.begin(), items.end(), [&] (const auto& i) { return i.path.startsWith (start); });
}
} // namespace

TEST (TargetTreeMenu, IdsRunFromOneInReadingOrderAndMapEveryItemOnce)
{
    TreeRig rig;
    rig.ids[9999] = 1; // a previous call's leftovers go
    const auto items = rig.show (0);
    ASSERT_FALSE (items.empty());
    EXPECT_TRUE (items.front().sectionHeader);
    EXPECT_EQ (items.front().text, "+ MOD 1 TO");
    int expected = 1;
    for (const auto& item : items)
        if (! item.sectionHeader && item.id != 0)
            EXPECT_EQ (item.id, expected++) << item.path;
    // expected ends one past the last id: three items take 1, 2 and 3 and leave it at 4. Equal
    // sizes therefore mean that the map holds no entry without an item.
    EXPECT_EQ ((int) rig.ids.size(), expected - 1);
    EXPECT_EQ (rig.ids.count (9999), 0u);

    // Only the sections the panel shows, in the panel's order.
    juce::StringArray tops;
    // Reduces "FILTER/FILTER 2/..." to "FILTER" and keeps first appearances, which gives the
    // section order. MODULATION is absent from the expected list because slot 0 is the one active
    // slot and is not offered its own parameters.
    for (const auto& item : items)
        if (item.id != 0)
            tops.addIfNotAlreadyThere (item.path.upToFirstOccurrenceOf ("/", false, false));
    EXPECT_EQ (tops.joinIntoString (","), "ENGINES,CONTROLS,FM,PLAY,AMP ENV,FILTER,EFFECTS,POST");

    // A mesh row follows its air colour row.
    EXPECT_EQ (veskmm::matrixRowKey (vesktargets::modTargetIndex ("mesh")),
               4 * vesktargets::modTargetIndex ("aircolor") + 1);
}

TEST (TargetTreeMenu, OwnDepthAndInactiveSlotsStayOutOtherSlotsAreListedByName)
{
    TreeRig rig;
    auto& p = rig.processor();
    p.setLfoActive (2, true, nullptr);
    p.getParameterState().state.setProperty ("lfo3Name", "WOBBLE", nullptr);

    const auto items = rig.show (2);
    // Goes through the whole map, not just the visible paths, to show that slot 2's own depth
    // target, 71 + 48 = 119, cannot be picked.
    for (const auto& [id, target] : rig.ids)
        ASSERT_NE (target, 71 + 24 * 2);
    EXPECT_TRUE (anyPathStartsWith (items, "MODULATION/MOD 1/"));
    EXPECT_FALSE (anyPathStartsWith (items, "MODULATION/WOBBLE/"));
    EXPECT_FALSE (anyPathStartsWith (items, "MODULATION/MOD 2/")); // inactive
    ASSERT_NE (rig.itemFor (items, "lfo1_rate"), nullptr);
    EXPECT_EQ (rig.itemFor (items, "lfo1_rate")->text, "RATE");

    // Slot 1 sees slot 3 under its user name.
    EXPECT_TRUE (anyPathStartsWith (rig.show (0), "MODULATION/WOBBLE/"));
    EXPECT_EQ (veskmm::modSlotDisplayName (&p, 2), "WOBBLE");
    // Without a processor there is no name to look up, so the number is used: slot 2 becomes "MOD
    // 3".
    EXPECT_EQ (veskmm::modSlotDisplayName (nullptr, 2), "MOD 3");
}

TEST (TargetTreeMenu, Filter2TargetsFollowTheSecondFilter)
{
    TreeRig rig;
    auto& p = rig.processor();
    const int f2Cutoff = vesktargets::modTargetIndex ("f2_cutoff");
    // The target index exists whether or not the second filter is on. The null lookup below
    // therefore means that the menu leaves it out, not that the id is unknown.
    ASSERT_GE (f2Cutoff, 0);

    auto items = rig.show (0);
    EXPECT_FALSE (anyPathStartsWith (items, "FILTER/FILTER 2/"));
    EXPECT_EQ (rig.itemFor (items, "f2_cutoff"), nullptr);

    p.setFilter2Active (true, nullptr);
    // The menu is a snapshot of the processor's state, so it has to be built again after the
    // filter is switched on.
    items = rig.show (0);
    const auto* item = rig.itemFor (items, "f2_cutoff");
    ASSERT_NE (item, nullptr);
    EXPECT_TRUE (item->path.startsWith ("FILTER/FILTER 2/"));
    EXPECT_FALSE (item->text.startsWith ("F2 ")) << item->text;
}

TEST (TargetTreeMenu, EqBandsSitUnderPostEqByBandWithTheOutputAfter)
{
    TreeRig rig;
    const auto items = rig.show (0);
    // Bands count from zero in the id and from one in the menu, so b1 is BAND 2.
    const auto* gain = rig.itemFor (items, "postEq_b1_gain");
    ASSERT_NE (gain, nullptr);
    EXPECT_EQ (gain->path, "POST/EQ/BAND 2/GAIN");
    EXPECT_EQ (gain->text, "GAIN");

    const auto* out = rig.itemFor (items, "postEq_out");
    ASSERT_NE (out, nullptr);
    EXPECT_EQ (out->path.upToLastOccurrenceOf ("/", false, false), "POST/EQ");
    // Ids rise in reading order, so an output id above the highest band id proves that the output
    // comes after all bands.
    int lastBand = 0;
    for (const auto& i : items)
        if (i.path.startsWith ("POST/EQ/BAND "))
            lastBand = juce::jmax (lastBand, i.id);
    EXPECT_GT (out->id, lastBand);

    // Modules strip their own name from the item text.
    const auto* delay = rig.itemFor (items, "fxDelay_mix");
    ASSERT_NE (delay, nullptr);
    EXPECT_TRUE (delay->path.startsWith ("EFFECTS/DELAY/"));
    EXPECT_FALSE (delay->text.startsWith ("DELAY ")) << delay->text;
}

TEST (TargetTreeMenu, DrivenTargetsAreTickedAndGreyedAboveTheThreshold)
{
    struct Case
    {
        float depth;
        bool driven;
    };
    // The sign does not matter, as -0.01 counts as driven. The threshold lies somewhere between
    // 0.0000005 and 0.0005, so a tiny non-zero depth still leaves the target free to pick.
    for (const auto c : { Case { 0.5f, true }, Case { -0.01f, true }, Case { 0.0005f, true }, Case { 0.0000005f, false }, Case { 0.0f, false } })
    {
        // A new rig per case, so no routing is carried over from the depth before.
        TreeRig rig;
        const int cutoff = vesktargets::modTargetIndex ("cutoff");
        rig.processor().setRouting (0, cutoff, c.depth);
        const auto items = rig.show (0);
        const auto* item = rig.itemFor (items, "cutoff");
        ASSERT_NE (item, nullptr);
        EXPECT_EQ (item->ticked, c.driven) << c.depth;
        EXPECT_EQ (item->enabled, ! c.driven) << c.depth;
    }
}

TEST (TargetTreeMenu, OneOtherSlotOffersOnlyItsParametersOrNothing)
{
    TreeRig rig;
    auto& p = rig.processor();
    p.setLfoActive (1, true, nullptr);

    // With a single slot asked for, its name is the top level: paths start with "MOD 2/" and have
    // no "MODULATION/" in front.
    auto items = rig.show (0, 1);
    ASSERT_FALSE (rig.ids.empty());
    for (const auto& item : items)
        if (item.id != 0)
            EXPECT_TRUE (item.path.startsWith ("MOD 2/")) << item.path;

    // An inactive slot, or the slot itself: an empty menu and map.
    for (const int other : { 4, 0 })
    {
        items = rig.show (0, other);
        // Not even the section header may remain, since show() would return it as an item.
        EXPECT_TRUE (items.empty()) << other;
        EXPECT_TRUE (rig.ids.empty()) << other;
    }
    // No processor or no slot: nothing at all.
    rig.ids[1] = 1;
    // The map was given an entry just before, so finding it empty shows that it is cleared even
    // when there is nothing to build.
    EXPECT_EQ (veskmm::buildTargetTreeMenu (nullptr, 0, "x", rig.ids, -1).getNumItems(), 0);
    EXPECT_TRUE (rig.ids.empty());
    EXPECT_EQ (veskmm::buildTargetTreeMenu (&p, -1, "x", rig.ids, -1).getNumItems(), 0);
}
