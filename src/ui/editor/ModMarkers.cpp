/*
 * Recomputes modulation hints from the mod engine and the parameters, and touches the panel only
 * where the result differs from what was stored last time. Dormant markers compare text
 * signatures, while sections, the EDIT button and the AIR captions compare 16-bit masks with one
 * bit per MOD slot. A routing counts when its slot is active and its depth exceeds 0.001 either
 * way; a live mask holds the subset of slots with a routing that is not bypassed. The show-all
 * button and the assigned or focused slot decide which routings are marked, but not which ones the
 * help texts name.
 */
#include "ui/editor/VeskEditorContent.h"
#include "ui/settings/HelpTextTable.h"

#include "processor/PluginProcessor.h"
#include "processor/params/DisplayNames.h"
#include "processor/params/ModTargets.h"

#include <cmath>
#include <cstring>

// Hints of modulation the panel does not otherwise show: dormant routings on
// the type selectors (knobs only another type uses), the MOD slots routed into
// collapsed sections, and the slots routed to the PATTERN window's knobs as
// outlines around PLAY's EDIT button, and the slots routed to AIR COLOR as
// marks beside each AIR caption, named with the colour in the AIR knob's help.

namespace
{
// Lies outside the ten-entry section arrays, so it must be tested for before it is used as an
// index.
constexpr std::uint8_t noSection = 0xFF;

const char* const editHelp = "EDIT - open the PATTERN window: step-grid editor for the PATTERN graph, all 13 lanes, "
                             "and the 12-slot bank (shortcut P).";

/** The panel section whose controls a target belongs to, or noSection. */
std::uint8_t sectionOfTarget (int target)
{
    const juce::String id (kAllTargetsVec[(size_t) juce::jlimit (0, vesktargets::numTargets - 1, target)].id);
    const auto info = vesktarget::describe (id);
    // Tested before the section names, so a target that belongs to a MOD slot lands in Modulation
    // whatever section it reports.
    if (info.isModSlot)
        return Modulation;
    const auto& s = info.section;
    // The key-track knob sits in FILTER, the H-BODY knobs in CONTROLS and the BODY knobs in FILTER.
    if (s == "ENGINE A" || s == "ENGINE B")
        return Engines;
    if (s == "CONTROLS")
        return id == "keytrack" ? Filter : Controls;
    if (s == "BODY")
        return id.startsWith ("hb_") ? Controls : Filter;
    if (s == "PLAY")
        return Play;
    if (s == "FM")
        return Fm;
    if (s == "AMP ENV")
        return AmpEnv;
    if (s == "FILTER")
        return Filter;
    if (s == "EFFECTS")
        return Effects;
    if (s == "POST")
        return Post;
    return noSection;
}

/** "MOD 1", "MOD 3", ... for the set bits of a slot mask, lowest first. */
juce::StringArray modSlotNames (juce::uint16 mask)
{
    juce::StringArray names;
    for (int s = 0; s < 12; ++s)
        if ((mask & (1u << s)) != 0)
            names.add ("MOD " + juce::String (s + 1));
    return names;
}

juce::String dormantNote (int n, const juce::String& typeName)
{
    return juce::String (n) + (n == 1 ? " MOD ON " : " MODS ON ") + typeName.toUpperCase() + " KNOBS (DORMANT)";
}
} // namespace

void VeskEditorContent::refreshDormantMarkers()
{
    if (dormantWatch == nullptr)
    {
        // The type ids are collected once, on the first call, so fxModules must be filled before
        // then; modules added later would not be watched.
        juce::StringArray typeIds;
        for (const auto& module : fxModules)
            if (module.hasType)
                typeIds.add (module.typeParamId);
        dormantWatch = std::make_unique<veskui::DormantRoutingWatch> (processor.getParameterState(),
                                                                      processor.getModEngine(), typeIds);
    }
    // Gates both refreshes below: unless the watch reports a change, no routings are counted. The
    // FILTER 2 state is passed in because it affects which routings count.
    if (! dormantWatch->changed (processor.rootMirrors().filter2Active.load (std::memory_order_relaxed)))
        return;
    refreshFxTypeDormantMarkers();
    refreshFilterTypeDormantMarkers();
}

void VeskEditorContent::refreshFxTypeDormantMarkers()
{
    auto& state = processor.getParameterState();
    const bool filter2 = processor.rootMirrors().filter2Active.load (std::memory_order_relaxed);
    for (auto& module : fxModules)
    {
        if (! module.hasType)
            continue;
        const int types = module.typeNames.size();
        int cur = module.typeCombo.getSelectedItemIndex();
        // The raw value pointer is looked up once and kept. If the parameter is not found, the
        // index selected in the combo box stands in for it.
        if (module.typeValue == nullptr)
            module.typeValue = state.getRawParameterValue (module.typeParamId);
        // The inner jmax keeps the upper limit at 0 when a module has no type names, so the range
        // stays valid.
        if (module.typeValue != nullptr)
            cur = juce::jlimit (0, juce::jmax (0, types - 1), juce::roundToInt (module.typeValue->load()));

        juce::String signature;
        juce::StringArray notes;
        std::vector<int> counts ((size_t) types, 0);
        for (int i = 0; i < types; ++i)
        {
            // The current type keeps a count of 0, since its own knobs are in use and routings to
            // them are not dormant.
            if (i != cur)
                counts[(size_t) i] = vesktargets::countDormantRoutingsFor (state, processor.getModEngine(), filter2,
                                                                          module.typeParamId.toRawUTF8(), i);
            signature << counts[(size_t) i] << ",";
            if (counts[(size_t) i] >= 1)
                notes.add (dormantNote (counts[(size_t) i], module.typeNames[i]));
        }
        // With three types, type 1 current and two routings waiting on type 0, the signature is
        // "2,0,0,1". The current index is part of it so that a type change with equal counts still
        // refreshes the selector.
        signature << cur;
        if (signature == module.typeDormantSignature)
            continue;
        // The base help is the selector's own text from the help table, before any note.
        module.typeHelpBase = veskhelp::text (module.typeParamId.toRawUTF8());
        module.typeDormantSignature = signature;

        // Combo item ids start at 1 while type indices start at 0, hence i + 1.
        for (int i = 0; i < types; ++i)
            module.typeCombo.changeItemText (i + 1, module.typeNames[i] + (counts[(size_t) i] >= 1 ? "  *" : ""));
        // Changing an item's text does not update the text the closed box shows; selecting the
        // item again does. No notification is sent, so this does not act as a user's choice.
        module.typeCombo.setSelectedItemIndex (cur, juce::dontSendNotification);
        module.typeCaption.setText (module.typeCaptionText + (notes.isEmpty() ? "" : " *"), juce::dontSendNotification);
        storeHelp (module.typeCombo, notes.isEmpty() ? module.typeHelpBase
                                                      : module.typeHelpBase + "  " + notes.joinIntoString (", ") + ".");
    }
}

void VeskEditorContent::refreshFilterTypeDormantMarkers()
{
    auto& state = processor.getParameterState();
    const bool filter2 = processor.rootMirrors().filter2Active.load (std::memory_order_relaxed);
    for (int page = 0; page < 2; ++page)
    {
        const int t = filterTypeValue (page);
        // RESO is type index 9. Its knobs can be dormant only while another type is selected, and
        // the second page counts only while FILTER 2 is active; otherwise n stays 0 and the
        // markers are removed.
        int n = 0;
        if (t != 9 && (page == 0 || filter2))
            n = vesktargets::countDormantRoutingsFor (state, processor.getModEngine(), filter2,
                                                      page == 0 ? "filttype" : "f2_filttype", 9);
        const auto signature = juce::String (n) + "," + juce::String (t);
        auto& stored = filterDormantSignature[(size_t) page];
        if (signature == stored)
            continue;
        auto& base = filterTypeHelpBase[(size_t) page];
        base = (page == 0 ? juce::String() : juce::String ("FILTER 2: ")) + veskhelp::text ("filter.filttype");
        stored = signature;

        auto& ui = filterPanels[(size_t) page];
        // Item id 10 is type index 9, the same RESO entry that was counted above.
        ui.typeCombo.changeItemText (10, n > 0 ? "RESO  *" : "RESO");
        ui.typeCombo.setSelectedItemIndex (t, juce::dontSendNotification);
        ui.captions[7].setText (n > 0 ? "TYPE *" : "TYPE", juce::dontSendNotification);
        storeHelp (ui.typeCombo, n >= 1 ? base + "  " + juce::String (n)
                                               + (n == 1 ? " MOD ON RESO KNOBS (DORMANT)." : " MODS ON RESO KNOBS (DORMANT).")
                                         : base);
    }
}

void VeskEditorContent::refreshSectionModMasks()
{
    const bool showAll = showAllButton.getToggleState();
    // Bit s of an entry stands for MOD slot s + 1. With show-all off both arrays stay zero, which
    // clears the stored masks below.
    std::array<juce::uint16, 10> mods {}, live {};
    if (showAll)
    {
        // The section of a target does not depend on the patch, so the string comparisons in
        // sectionOfTarget run once and the loops below only read an array.
        if (! targetSectionCacheFilled)
        {
            targetSectionCache.fill (noSection);
            for (int t = 0; t < std::min (vesktargets::numTargets, (int) targetSectionCache.size()); ++t)
                targetSectionCache[(size_t) t] = sectionOfTarget (t);
            targetSectionCacheFilled = true;
        }
        const auto& engine = processor.getModEngine();
        const auto& state = processor.getParameterState();
        const bool filter2 = processor.rootMirrors().filter2Active.load (std::memory_order_relaxed);
        for (int s = 0; s < 12; ++s)
        {
            if (! engine.slots[(size_t) s].active)
                continue;
            for (int t = 0; t < vesktargets::numTargets; ++t)
            {
                if (! vesktargets::isModTargetAvailable (t, filter2))
                    continue;
                // Depths and bypass flags lie slot after slot in one flat array: slot 2, target 5
                // is at 2 * numTargets + 5.
                const auto i = (size_t) (s * vesktargets::numTargets + t);
                if (std::abs (engine.depth[i].get()) <= 0.001f)
                    continue;
                const auto e = targetSectionCache[(size_t) t];
                if (e == noSection)
                    continue;
                const auto bit = (juce::uint16) (1u << s);
                mods[e] |= bit;
                // A bypassed or dormant routing keeps its mods bit but adds no live bit. One live
                // routing is enough to make the slot live for that section, even beside bypassed
                // ones.
                if (! engine.bypass[i].get() && ! vesktargets::modTargetDormant (t, state))
                    live[e] |= bit;
            }
        }
    }

    const auto repaintHeader = [this] (int i) {
        if (const auto h = sectionHeaderRect[(size_t) i]; ! h.isEmpty())
            repaint (0, h.getY(), getWidth(), h.getHeight());
    };
    // Switching show-all repaints each collapsed header even if its masks are equal, because the
    // switch itself is part of what was last shown.
    if (showAll != sectionMarksShown)
    {
        sectionMarksShown = showAll;
        sectionModMask = mods;
        sectionLiveModMask = live;
        for (int i = 0; i < 10; ++i)
            if (sectionCollapsed[(size_t) i])
                repaintHeader (i);
        return;
    }
    for (int i = 0; i < 10; ++i)
    {
        const bool changed = mods[(size_t) i] != sectionModMask[(size_t) i]
                             || live[(size_t) i] != sectionLiveModMask[(size_t) i];
        // Masks are stored for expanded sections too, but only collapsed ones repaint, as the
        // marks stand in for knobs that are hidden.
        sectionModMask[(size_t) i] = mods[(size_t) i];
        sectionLiveModMask[(size_t) i] = live[(size_t) i];
        if (changed && sectionCollapsed[(size_t) i])
            repaintHeader (i);
    }
}

void VeskEditorContent::refreshPatternModOutlines()
{
    // The ids are resolved on the first call only, and any id without a target index is left out,
    // so the loop below needs no check.
    static const auto targets = [] {
        std::vector<int> found;
        for (const char* id : { "play_lock", "play_drift", "play_home", "play_harm_amount", "play_harm_width" })
            if (const int t = vesktargets::modTargetIndex (id); t >= 0)
                found.push_back (t);
        return found;
    }();

    const bool showAll = showAllButton.getToggleState();
    // A slot being assigned takes precedence over the focused one; a negative assignSlot means
    // there is none.
    const int shown = assignSlot >= 0 ? assignSlot : focusedSlot;
    const auto& engine = processor.getModEngine();
    const auto& remaps = processor.getRemaps();
    // The hash runs over each slot's depth, bypass and remap state for these targets, so it
    // notices changes that leave the masks equal, such as a depth going from 0.2 to 0.3.
    juce::uint32 h = 2166136261u;
    juce::uint16 routed = 0, outline = 0, live = 0;
    for (int s = 0; s < 12; ++s)
    {
        const bool active = engine.slots[(size_t) s].active;
        for (const int t : targets)
        {
            const auto i = (size_t) (s * vesktargets::numTargets + t);
            // An inactive slot reads as depth 0, so it hashes like an unrouted one and is skipped
            // by the threshold below.
            const float d = active ? engine.depth[i].get() : 0.0f;
            const juce::uint32 b = active && engine.bypass[i].get() ? 1u : 0u;
            // Bypass uses bit 0 and remap bit 1, so the two stay distinct when joined: a bypassed
            // routing with a remap gives 3.
            const juce::uint32 r = remaps.valueIndex (s, t) >= 0 ? 2u : (remaps.timeCfg (s, t).timeOn ? 2u : 0u);
            juce::uint32 bits = 0;
            // Hashing the float's bits rather than a rounded number lets even the smallest depth
            // change show.
            std::memcpy (&bits, &d, sizeof (bits));
            h = (h ^ bits) * 16777619u;
            h = (h ^ (b | r)) * 16777619u;
            if (std::abs (d) <= 0.001f)
                continue;
            const auto bit = (juce::uint16) (1u << s);
            // routed collects slots whatever show-all says, since it feeds the help text; outline
            // and live follow the current display choice.
            routed |= bit;
            if ((showAll && active) || (! showAll && s == shown))
            {
                outline |= bit;
                if (b == 0)
                    live |= bit;
            }
        }
    }

    if (veskPopoutShowing (popouts.patternWindow) && h != patternRouteHash)
        patternOverlay.repaint();
    patternRouteHash = h;

    if (outline != patternModMask || live != patternLiveModMask)
    {
        patternModMask = outline;
        patternLiveModMask = live;
        // The margin of 28 pixels covers outlines drawn outside the button, and the intersection
        // keeps the area within the panel.
        if (const auto area = playEditButton.getBounds().expanded (28).getIntersection (getLocalBounds());
            ! area.isEmpty())
            repaint (area);
    }

    // Kept apart from the outline test so that changing the focus or show-all repaints the marks
    // without rewriting the help. With bits 0 and 2 set, the help gains "MOD 1, MOD 3 route to
    // knobs in this window."
    if (routed != patternRoutedMask)
    {
        patternRoutedMask = routed;
        juce::String help (editHelp);
        if (routed != 0)
        {
            const auto slots = modSlotNames (routed);
            help << "  " << slots.joinIntoString (", ") << (slots.size() == 1 ? " routes" : " route")
                 << " to knobs in this window.";
        }
        storeHelp (playEditButton, help);
        playEditButton.setTooltip (help);
    }
}

void VeskEditorContent::refreshAirMarkers()
{
    const auto& engine = processor.getModEngine();
    const bool showAll = showAllButton.getToggleState();
    const int shown = assignSlot >= 0 ? assignSlot : focusedSlot;
    static const std::array<int, 2> airTargets { vesktargets::modTargetIndex ("aircolor"),
                                                 vesktargets::modTargetIndex ("aircolor_b") };
    for (size_t k = 0; k < 2; ++k)
    {
        const auto* raw = pollReads.pointer (k == 0 ? airColourRead : airColourBRead);
        // Without a parameter to read, 0.5 is used, which counts as uncoloured below.
        const float v = raw != nullptr ? raw->load() : 0.5f;
        const int t = airTargets[k];
        juce::uint16 routed = 0, marked = 0, live = 0;
        // A target that was not found has a negative index; testing t here keeps it from forming
        // an array index, and the masks stay empty.
        for (int s = 0; t >= 0 && s < 12; ++s)
        {
            const bool active = engine.slots[(size_t) s].active;
            const auto i = (size_t) (s * vesktargets::numTargets + t);
            if (! active || std::abs (engine.depth[i].get()) <= 0.001f)
                continue;
            const auto bit = (juce::uint16) (1u << s);
            routed |= bit;
            if (showAll || s == shown)
            {
                marked |= bit;
                if (! engine.bypass[i].get())
                    live |= bit;
            }
        }
        const bool coloured = std::abs (v - 0.5f) > 0.0005f;
        // Compared with the value last acted on, not the last one polled, so slow drift adds up:
        // from 0.6000, a step to 0.6003 is passed over and a further one to 0.6006 is noticed.
        const bool colourMoved = std::abs (v - airColorSeen[k]) >= 0.0005f;
        if (marked == airModMask[k] && live == airLiveModMask[k] && coloured == airColoured[k]
            && routed == airRoutedMask[k] && ! colourMoved)
            continue;
        const bool routedChanged = routed != airRoutedMask[k];
        airModMask[k] = marked;
        airLiveModMask[k] = live;
        airColoured[k] = coloured;
        airRoutedMask[k] = routed;
        airColorSeen[k] = v;
        // Only the routed slots and the colour value appear in the help, so a change of focus or
        // bypass skips this and just repaints the caption.
        if (routedChanged || colourMoved)
        {
            auto help = veskhelp::text (k == 0 ? "air" : "air_b");
            if (coloured || routed != 0)
            {
                // At 0.73 with slots 1 and 3 routed, the first knob's help ends in "AIR COLOR
                // 0.73, modulated by MOD 1, MOD 3."
                help << "  AIR COLOR" << (k == 0 ? " " : " B ") << juce::String (v, 2);
                if (routed != 0)
                    help << ", modulated by " << modSlotNames (routed).joinIntoString (", ");
                help << ".";
            }
            storeHelp (airKnobs[k], help);
        }
        // Widened because the marks sit beside the caption, outside its own bounds.
        repaint (airCaptions[k].getBounds().expanded (40, 4));
    }
}
