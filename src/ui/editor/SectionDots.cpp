/*
 * Turns clicks on dots and bars into bypass changes. A section click is looked up in one table of
 * rows, and the matching row names the undo step, the atomic flag and the state property to flip;
 * modulators, filters, FX and POST stages have their own methods, which mostly hand the change to
 * the processor. Each edit names its undo step before it changes anything, and the affected strip
 * is repainted afterwards. Adding, removing and routing FILTER 2 and choosing the focused FX or
 * POST module are handled here as well.
 */
#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "processor/StaticTables.h"
#include "platform/MessageClock.h"

// What the header dots, the MOD and FILTER dot rows and the FX and POST bars
// switch. Every edit is one named undo step; the audio-side flags are stored
// before the state tree so the next block already follows the click.

namespace
{
/** A dot's hit zone: grown by 3 on every side; an empty dot has no zone. */
bool inZone (juce::Rectangle<int> dot, juce::Point<int> p)
{
    // Without this test an empty rectangle would grow to a 6 by 6 zone and take clicks. A 10 by 10
    // dot at 20, 20 reacts from 17 up to, but not including, 33.
    if (dot.getWidth() <= 0 || dot.getHeight() <= 0)
        return false;
    return dot.expanded (3).contains (p);
}

/** One section bypass switch: the dot it sits on and what it flips. */
struct BypassRow
{
    const char* undoName;
    const char* property;                       // root property; null for PLAY (a parameter)
    // Null for PLAY as well, so the property has to be tested before this is used.
    std::atomic<bool> veskstate::RootMirrors::*flag;
    int header;                                 // section whose header strip repaints
};

// The order matters: index 3 must stay UNISON, because the hit tests below use unisonDotRect for
// that index. Its dot sits in the AMP ENV header, so rows 0 and 3 share a header and the header
// alone cannot tell them apart.
const std::array<BypassRow, 8>& bypassRows()
{
    using M = veskstate::RootMirrors;
    static const std::array<BypassRow, 8> rows { {
        { "Toggle AMP ENV bypass", "ampEnvBypass", &M::ampEnvBypass, AmpEnv },
        { "Toggle FILTER bypass", "filterBypass", &M::filterBypass, Filter },
        { "Toggle FM bypass", "fmBypass", &M::fmBypass, Fm },
        { "Toggle UNISON bypass", "unisonBypass", &M::unisonBypass, AmpEnv },
        { "Toggle EFFECTS bypass", "fxMasterBypass", &M::fxMasterBypass, Effects },
        { "Toggle POST bypass", "postMasterBypass", &M::postMasterBypass, Post },
        { "Toggle MODULATION bypass", "modMasterBypass", &M::modMasterBypass, Modulation },
        { "Toggle PLAY", nullptr, nullptr, Play },
    } };
    return rows;
}

// Indexed by the POST module number, so LIMIT has to stay at 3.
const char* const postStageNames[] = { "COMP", "EQ", "IMAGE", "LIMIT" };
} // namespace

bool VeskEditorContent::isBypassOnlyDotAt (juce::Point<int> p) const
{
    const auto& rows = bypassRows();
    // Uses the same zones as toggleBypassOnlyDotAt; a change to one hit test has to be made in the
    // other.
    for (size_t r = 0; r < rows.size(); ++r)
        if (inZone (r == 3 ? unisonDotRect : sectionDotRect[(size_t) rows[r].header], p))
            return true;
    return false;
}

void VeskEditorContent::toggleBypassOnlyDotAt (juce::Point<int> p)
{
    const auto& rows = bypassRows();
    // The first row hit is switched and ends the search, so one click flips one switch even where
    // zones overlap.
    for (size_t r = 0; r < rows.size(); ++r)
    {
        const auto& row = rows[r];
        if (! inZone (r == 3 ? unisonDotRect : sectionDotRect[(size_t) row.header], p))
            continue;

        if (row.property == nullptr)
        {
            // PLAY is a parameter, so it is switched through the host in a begin and end gesture,
            // which lets the host record the click as one change. The value is normalised: above
            // 0.5 counts as on.
            if (auto* play = processor.getParameterState().getParameter ("play_on"))
            {
                processor.setPendingUndoName (row.undoName, true);
                play->beginChangeGesture();
                play->setValueNotifyingHost (play->getValue() > 0.5f ? 0.0f : 1.0f);
                play->endChangeGesture();
            }
            repaint (sectionHeaderRect[Play]);
            return;
        }

        processor.setPendingUndoName (row.undoName, true);
        auto& flag = processor.rootMirrors().*row.flag;
        // The new value comes from the atomic flag and not from the tree, so the flag flips even
        // when the tree is invalid and the property is not written.
        const bool bypassed = ! flag.load();
        flag.store (bypassed);
        auto& state = processor.getParameterState().state;
        if (state.isValid())
            state.setProperty (row.property, bypassed, &processor.getUndoManager());
        // The poll's copies take the new flags now, so it does not repaint this change again.
        followBypassDots();
        repaint (sectionHeaderRect[(size_t) row.header]);
        if (row.header == Post && ! postDetailRect.isEmpty())
            repaint (postDetailRect.expanded (48));
        return;
    }
}

void VeskEditorContent::toggleLfoBypassUi (int slot)
{
    processor.setPendingUndoName ("Toggle MOD " + juce::String (slot + 1) + " bypass", true);
    auto& slots = processor.getModEngine().slots;
    // Slots count from 0, while the undo text counts from 1. The clamp covers only this read of
    // the current flag.
    const auto k = (size_t) juce::jlimit (0, 11, slot);
    processor.setLfoBypass (slot, ! (bool) slots[k].bypass, &processor.getUndoManager());
    followBypassDots();
    repaint (sectionHeaderRect[Modulation]);
}

void VeskEditorContent::toggleFilterBypassUi (int filter)
{
    // Any number other than 0 means FILTER 2. FILTER 1 has its flag and property written here;
    // FILTER 2 goes through the processor's setter.
    const int f = filter == 0 ? 0 : 1;
    processor.setPendingUndoName ("Toggle FILTER " + juce::String (f + 1) + " bypass", true);
    auto& mirrors = processor.rootMirrors();
    auto& undo = processor.getUndoManager();
    if (f == 0)
    {
        const bool bypassed = ! mirrors.filter1Bypass.load();
        mirrors.filter1Bypass.store (bypassed);
        auto& state = processor.getParameterState().state;
        if (state.isValid())
            state.setProperty ("filter1Bypass", bypassed, &undo);
    }
    else
    {
        processor.setFilter2Bypass (! mirrors.filter2Bypass.load(), &undo);
    }
    // The shown copies take the new flags at once, as the section dots do through
    // followBypassDots.
    filter1BypassShown = mirrors.filter1Bypass.load();
    filter2BypassShown = mirrors.filter2Bypass.load();
    repaint (sectionHeaderRect[Filter]);
}

void VeskEditorContent::toggleFxBypassUi (int module)
{
    const int m = juce::jlimit (0, 6, module);
    processor.setPendingUndoName ("Toggle " + juce::String (kFxNames[(size_t) m]) + " bypass", true);
    const bool bypassed = processor.getFxRack().bypass[(size_t) m];
    processor.setFxBypass (module, ! bypassed, &processor.getUndoManager());
    repaint (fxBarRect);
}

void VeskEditorContent::togglePostBypassUi (int module)
{
    const int k = module >= 0 && module <= 3 ? module : 2;
    processor.setPendingUndoName ("Toggle " + juce::String (postStageNames[k]) + " bypass", true);
    // The limiter's flag belongs to the processor itself; the other three stages are entries 0 to
    // 2 of the POST chain's array.
    const bool bypassed = module == 3 ? processor.limitBypassed.load()
                                      : processor.getPostChain().bypass[(size_t) juce::jmin (juce::jmax (module, 0), 2)].load();
    processor.setPostBypass (module, ! bypassed, &processor.getUndoManager());
    repaint (postBarRect);
}

void VeskEditorContent::addFilter2Ui()
{
    // With FILTER 2 already there this returns before naming an undo step, so a second call does
    // not reset its settings.
    if (processor.rootMirrors().filter2Active.load())
        return;
    processor.setPendingUndoName ("Add FILTER 2", true);
    auto& undo = processor.getUndoManager();
    // The parameters and shape are reset and the bypass cleared before the filter is made active,
    // so it does not start with values left from earlier use. All three calls share one undo
    // manager and one step name.
    processor.resetFilter2ParamsAndShape (&undo);
    processor.setFilter2Bypass (false, &undo);
    processor.setFilter2Active (true, &undo);
    // Shows the new filter's page and drops any page preview or pending hover, which could
    // otherwise still refer to the other page.
    filterPage = 1;
    filterPagePreview = -1;
    pendingHoverFilter = -1;
    filter2AddedTime = veskclock::nowMs();
    syncFilterUi();
}

void VeskEditorContent::removeFilter2Ui()
{
    if (! processor.rootMirrors().filter2Active.load())
        return;
    processor.setPendingUndoName ("Remove FILTER 2", true);
    auto& undo = processor.getUndoManager();
    // Mirrors addFilter2Ui, with the routings to FILTER 2 cleared as well; the active flag falls
    // last, once nothing is left set up for it.
    processor.resetFilter2ParamsAndShape (&undo);
    processor.setFilter2Bypass (false, &undo);
    processor.clearFilter2Routings (&undo);
    processor.setFilter2Active (false, &undo);
    // Page 1 belongs to the removed filter, so the view has to return to FILTER 1.
    filterPage = 0;
    filterPagePreview = -1;
    pendingHoverFilter = -1;
    mainOverlay.repaint();
    drawerOverlay.repaint();
    syncFilterUi();
}

void VeskEditorContent::toggleFilterRoute()
{
    // The route is only switched while a second filter exists; otherwise the click changes
    // nothing.
    if (! processor.rootMirrors().filter2Active.load())
        return;
    if (auto* route = processor.getParameterState().getParameter ("filt2route"))
    {
        processor.setPendingUndoName ("Toggle FILTER route", true);
        route->beginChangeGesture();
        route->setValueNotifyingHost (route->getValue() > 0.5f ? 0.0f : 1.0f);
        route->endChangeGesture();
    }
    syncFilterUi();
}

juce::Rectangle<int> VeskEditorContent::fxDotZone (int module) const
{
    const auto dot = fxDotRect[(size_t) juce::jlimit (0, 6, module)];
    // An empty result contains no point, so a dot that is not laid out cannot be hit; expanding it
    // would give it a zone.
    if (dot.getWidth() <= 0 || dot.getHeight() <= 0)
        return {};
    return dot.expanded (3);
}

void VeskEditorContent::setFocusedFx (int module)
{
    // A number out of range lands on the nearest end: 9 focuses module 6.
    focusedFx = juce::jlimit (0, 6, module);
    fxTypeIndexSeen = -2;
    layoutFxDetail();
    repaint (fxBarRect);
}

void VeskEditorContent::setFocusedPost (int module)
{
    // Stored as given, without the clamp that setFocusedFx applies, and before the two layout
    // calls so that they run with the new focus.
    focusedPost = module;
    layoutPostDetail();
    layoutPostDotBar();
    repaint (postBarRect);
}
