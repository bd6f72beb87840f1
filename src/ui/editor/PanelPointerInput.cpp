/*
 * Routes a pointer press on the panel to one zone's action and carries the presses that can become
 * drags: scrollbar, FX cell and POST dot. mouseDown only arms a bar drag by storing an index and
 * the press position; mouseDrag decides whether it is a real drag and works out the drop target;
 * mouseUp writes the new order and clears the drag state. An index or drop target of -1 means
 * there is none. JUCE delivers the presses of a double click to mouseDown first, so
 * mouseDoubleClick adds to what they have already done.
 */
#include "ui/editor/VeskEditorContent.h"
#include "ui/editor/PanelHitRules.h"

#include "processor/PluginProcessor.h"
#include "processor/StaticTables.h"
#include "processor/params/ModTargets.h"
#include "platform/MessageClock.h"
#include "ui/common/VeskClicks.h"

#include <cmath>

// The panel's own pointer input: the scrollbar, the display tabs, the PLAY
// slot squares, the dots and lock icons, the FX and POST bars (reordering by
// drag) and the section headers. The zones are tried in a fixed order and
// the first that holds the point decides.

namespace
{
bool inGrown (juce::Rectangle<int> r, juce::Point<int> p) { return veskhit::near (r, p); }
bool inExact (juce::Rectangle<int> r, juce::Point<int> p) { return veskhit::inside (r, p); }

// Indexed by the stage number held in postDragIndex and in the chain's order, not by the stage's
// present position in the bar.
const char* const postNames[] = { "COMP", "EQ", "IMAGE", "LIMIT" };

/** A drag across a bar turns into a reorder only after this much horizontal travel. */
constexpr float dragThreshold = 5.0f;
} // namespace

void VeskEditorContent::toggleSectionCollapsed (int section)
{
    setSectionCollapsed (section, ! sectionCollapsed[(size_t) section]);
}

// Maps a y on the bar to a scroll offset that puts the middle of the thumb at the pointer. With H
// = 1000, M = 400 and a topStripHeight of 50, the track is 550 and the thumb about 80 high; y =
// 325 then gives t = 0.5 and a target of 200.
void VeskEditorContent::scrollFromBar (int y)
{
    const int H = getHeight(), M = maxScrollY;
    const int V = H - M;
    const float track = (float) (V - topStripHeight);
    float thumb = 0.25f * track * (float) (V - topStripHeight) / (float) (juce::jmax (H, 53) - topStripHeight);
    // The lower limit is applied last, so a track shorter than 14 pixels still gets a 14 pixel
    // thumb. The travel, track minus thumb, is then not positive, which is why the next line
    // divides by at least 1.
    thumb = juce::jmax (14.0f, juce::jmin (thumb, track));
    const float t = juce::jlimit (0.0f, 1.0f, ((float) (y - topStripHeight) - thumb / 2.0f) / juce::jmax (track - thumb, 1.0f));
    const int target = (int) std::lround ((float) M * t);
    scrollTo (target);
}

void VeskEditorContent::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    const bool popup = veskclick::isPopupClick (e);
    const bool command = ! popup && veskclick::isCommandClick (e);
    const bool shift = e.mods.isShiftDown();

    // 1 the scrollbar
    if (maxScrollY > 0 && p.x >= getWidth() - 14 && p.y >= topStripHeight && p.y <= getHeight() - maxScrollY)
    {
        scrollbarDragging = true;
        scrollFromBar (p.y);
        return;
    }

    // 2 the display tabs
    if (inExact (masterTabRect, p) || inExact (stripTabRect, p))
    {
        displayView = inExact (masterTabRect, p) ? 0 : 1;
        repaint (wavetableBodyRect);
        return;
    }

    // 3 PLAY slot squares
    if (! sectionCollapsed[Play])
        for (int n = 0; n < 12; ++n)
        {
            if (! inExact (playSlotRect[(size_t) n], p))
                continue;
            if (popup)
            {
                showPlaySlotMenu (n);
                return;
            }
            const int edited = processor.editSlot;
            // When the slot being left is both the edited and the live one and is already in use,
            // it is captured again before the edit moves on. This capture gets no undo manager,
            // unlike the one in mouseDoubleClick.
            if (edited >= 0 && edited == processor.liveSlot
                && processor.getPlaySlotBank().slots[(size_t) VeskPlay::SlotBank::clampSlot (edited)].used)
                processor.playSlotCapture (edited, nullptr);
            processor.editSlot = n;
            // The poll syncs the binder too; doing it here shows the chosen slot without waiting
            // for the next tick.
            playSlotBinder.sync();
            replacePlayKnobModTargets();
            repaint (playSlotStripRect);
            return;
        }

    // 4 MOD dots, 5 the add dot
    for (int i = 0; i < 12; ++i)
    {
        if (! inGrown (modDotRect[(size_t) i], p))
            continue;
        if (popup)
            shift ? showModDotMenu (i) : toggleLfoBypassUi (i);
        else if (command)
            removeLfo (i);
        else
        {
            // The focus has to change first, because the drawer's height depends on the slot it
            // shows and totalHeight() is read straight after.
            setFocusedLfo (i);
            layoutLfoDrawer();
            setSize (getWidth(), totalHeight());
            repaint (sectionHeaderRect[Modulation]);
        }
        return;
    }
    if (inGrown (addDotRect, p))
    {
        addNextLfo ((int) tarvol::SourceType::lfo);
        return;
    }

    // 6 FILTER dots, 7 the add-filter-2 dot, 8 the route toggle
    for (int f = 0; f < 2; ++f)
    {
        if (! inGrown (filterDotRect[(size_t) f], p))
            continue;
        if (popup)
            shift ? showFilterDotMenu (f) : toggleFilterBypassUi (f);
        else if (command)
        {
            // A command click on the FILTER 1 dot is consumed without effect; only the second
            // filter can be removed.
            if (f == 1)
                removeFilter2Ui();
        }
        else if (f == 0 || processor.rootMirrors().filter2Active.load())
        {
            filterPage = f;
            // Choosing a page ends a running preview and cancels a pending dwell, which could
            // otherwise bring up a preview just after the click.
            filterPagePreview = -1;
            pendingHoverFilter = -1;
            syncFilterUi();
        }
        return;
    }
    if (inGrown (addFilterDotRect, p))
    {
        // A popup click has no action here but is still consumed, so it cannot fall through to a
        // section header and collapse it.
        if (! popup)
            addFilter2Ui();
        return;
    }
    if (inGrown (filterRouteRect, p))
    {
        if (! popup)
            toggleFilterRoute();
        return;
    }

    // 9 the FX BAR
    for (int j = 0; j < 7; ++j)
    {
        const bool inCell = inExact (fxCellRect[(size_t) j], p);
        const bool onDot = fxDotZone (j).contains (p);
        // A plain press has to hit the cell and focuses the effect at once, whether or not a drag
        // follows. The dot's own zone counts only for popup clicks.
        if (! popup && inCell)
        {
            fxDragIndex = j;
            fxDragActive = false;
            fxDragPressX = e.position.x;
            fxDropTarget = -1;
            setFocusedFx (j);
            return;
        }
        if (popup && (inCell || onDot))
        {
            // A popup click on the cell away from its dot does nothing; with
            // Shift the dot offers its on switch to the MOD slots.
            if (onDot && ! shift)
                toggleFxBypassUi (j);
            else if (onDot)
                showAssignToMenuFor (vesktargets::fxOnTarget (j));
            return;
        }
    }

    // 10 POST dots
    for (int k = 0; k < 4; ++k)
    {
        if (! inExact (postDotRect[(size_t) k], p))
            continue;
        if (popup)
            togglePostBypassUi (k);
        else
        {
            // The fourth stage can be focused but not dragged. mouseDrag keeps to the same rule by
            // limiting the drop target to 0 to 2.
            if (k < 3)
            {
                postDragIndex = k;
                postDragActive = false;
                postDragPressX = e.position.x;
                postDropTarget = -1;
            }
            setFocusedPost (k);
        }
        return;
    }

    // 11 Shift with a popup click on the PLAY dot offers PLAY's mute to the MOD slots.
    if (popup && shift && inGrown (sectionDotRect[Play], p))
    {
        showAssignToMenuFor (vesktargets::modTargetIndex ("play_mute"));
        return;
    }

    // 12 the section bypass dots (a second or third click of a multi-click does nothing)
    if (isBypassOnlyDotAt (p))
    {
        // Popup clicks toggle whatever their click count. The return below applies even when
        // nothing toggles, so repeated clicks on a dot do not reach the header test.
        if (popup || e.getNumberOfClicks() == 1)
            toggleBypassOnlyDotAt (p);
        return;
    }

    // 13 lock icons: a locked group keeps its settings when a preset loads (no undo step)
    for (int g = 0; g < 12; ++g)
    {
        if (! inGrown (lockIconRect[(size_t) g], p))
            continue;
        // The exclusive or flips this group's bit and leaves the others alone: with a mask of 5, g
        // = 2 gives 1 and g = 1 gives 7.
        processor.setPresetLockMask (processor.getPresetLockMask() ^ (1 << g));
        repaint (lockIconRect[(size_t) g].expanded (4));
        return;
    }

    // 14 section headers
    for (int section = 0; section < 10; ++section)
        if (inExact (sectionHeaderRect[(size_t) section], p))
        {
            // Headers are tested last so that a dot or lock icon lying inside one wins over
            // collapsing the section.
            toggleSectionCollapsed (section);
            return;
        }
}

void VeskEditorContent::mouseDrag (const juce::MouseEvent& e)
{
    const float x = e.position.x;
    if (scrollbarDragging)
    {
        if (maxScrollY >= 1)
            scrollFromBar (e.getPosition().y);
        return;
    }
    if (fxDragIndex >= 0 && ! fxBarRect.isEmpty())
    {
        // Only the start of a drag is tested against the threshold. Once active it stays active,
        // so moving back near the press point still updates the target.
        if (! fxDragActive && std::abs (x - fxDragPressX) < dragThreshold)
            return;
        fxDragActive = true;
        // The centre of the first of seven equal cells; adding 0.5 before the floor picks the
        // nearest centre. For a bar at x = 0 that is 686 wide, left is 49, and x = 200 gives 151 /
        // 98 + 0.5 = 2.04, so target 2.
        const float left = (float) (fxBarRect.getX() + fxBarRect.getWidth() / 14);
        const int target = juce::jlimit (0, 6, (int) std::floor ((x - left) / 98.0f + 0.5f));
        if (target != fxDropTarget)
        {
            fxDropTarget = target;
            repaint (fxBarRect);
        }
        return;
    }
    if (postDragIndex >= 0 && ! postBarRect.isEmpty())
    {
        if (! postDragActive && std::abs (x - postDragPressX) < dragThreshold)
            return;
        postDragActive = true;
        // q is the width of one of four cells and o half of it, after 52 pixels are taken off the
        // bar. For a bar at x = 0 that is 452 wide, q = 100 and o = 50, so x = 180 gives 1.8 and
        // target 1.
        const int q = (postBarRect.getWidth() - 52) / 4, o = (postBarRect.getWidth() - 52) / 8;
        const float left = (float) (postBarRect.getX() + o);
        const int target = juce::jlimit (0, 2, (int) std::floor ((x - left) / (float) juce::jmax (q, 1) + 0.5f));
        if (target != postDropTarget)
        {
            postDropTarget = target;
            repaint (postBarRect);
        }
    }
}

void VeskEditorContent::mouseUp (const juce::MouseEvent&)
{
    scrollbarDragging = false;

    if (fxDragIndex >= 0 && fxDragActive && fxDropTarget >= 0)
    {
        auto order = processor.getFxRack().slotOrder;
        std::vector<int> rack (order.begin(), order.end());
        // fxDragIndex names an effect, not a position, so it is looked up by value in the current
        // order.
        const auto at = std::find (rack.begin(), rack.end(), fxDragIndex);
        if (at != rack.end())
        {
            rack.erase (at);
            // The target counts positions after the removal. Moving effect 2 to target 5 in 0 1 2
            // 3 4 5 6 gives 0 1 3 4 5 2 6, which leaves it at index 5. Six entries remain after
            // the erase, so 6 is the last valid insert position.
            rack.insert (rack.begin() + juce::jmin (fxDropTarget, 6), fxDragIndex);
            std::copy (rack.begin(), rack.end(), order.begin());
            processor.setPendingUndoName ("Reorder " + juce::String (kFxNames[(size_t) fxDragIndex]), true);
            processor.setFxOrder (order, &processor.getUndoManager());
            layoutFxDotBar();
            layoutFxDetail();
        }
    }
    // A press that never passed the threshold ends here too, with the order untouched.
    if (fxDragIndex >= 0)
    {
        fxDragIndex = fxDropTarget = -1;
        fxDragActive = false;
        repaint (fxBarRect);
    }

    if (postDragIndex >= 0 && postDragActive && postDropTarget >= 0)
    {
        auto& chain = processor.getPostChain();
        std::vector<int> order;
        for (auto& slot : chain.order)
            order.push_back (slot.load());
        const auto at = std::find (order.begin(), order.end(), postDragIndex);
        if (at != order.end())
        {
            order.erase (at);
            order.insert (order.begin() + juce::jmin (postDropTarget, 2), postDragIndex);
            processor.setPendingUndoName ("Reorder " + juce::String (postNames[postDragIndex]), true);
            auto& state = processor.getParameterState().state;
            // The chain and the saved state have to agree, so each position is written to both.
            // Only the property write goes through the undo manager. Moving stage 0 to target 2 in
            // 0 1 2 stores 1 2 0, so postOrder0 becomes 1 and postOrder2 becomes 0.
            for (size_t k = 0; k < chain.order.size(); ++k)
            {
                chain.order[k].store (order[k]);
                state.setProperty ("postOrder" + juce::String ((int) k), order[k], &processor.getUndoManager());
            }
            layoutPostDotBar();
        }
    }
    if (postDragIndex >= 0)
    {
        postDragIndex = postDropTarget = -1;
        postDragActive = false;
        repaint (postBarRect);
    }
}

void VeskEditorContent::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    if (! sectionCollapsed[Play])
        for (int n = 0; n < 12; ++n)
            if (inExact (playSlotRect[(size_t) n], p))
            {
                auto& undo = processor.getUndoManager();
                // An unused slot is captured first, so that the launch below has something to
                // start.
                if (! processor.getPlaySlotBank().slots[(size_t) n].used)
                {
                    processor.setPendingUndoName ("Capture PLAY slot " + juce::String (n + 1), true);
                    processor.playSlotCapture (n, &undo);
                }
                processor.playSlotLaunch (n, &undo);
                repaint (playSlotStripRect);
                return;
            }

    // mouseDown toggled a bypass-only dot on the first click already; toggling it again here would
    // cancel that.
    if (veskclick::isPopupClick (e) || isBypassOnlyDotAt (p))
        return;
    for (int i = 0; i < 12; ++i)
        if (inGrown (modDotRect[(size_t) i], p))
        {
            toggleLfoBypassUi (i);
            return;
        }
    if (inGrown (filterDotRect[0], p))
    {
        toggleFilterBypassUi (0);
        return;
    }
    if (inGrown (filterDotRect[1], p))
    {
        // The add dot becomes the FILTER 2 dot: the second click of the double
        // click that added filter 2 must not bypass it.
        if (veskclock::nowMs() - filter2AddedTime >= 600)
            toggleFilterBypassUi (1);
        return;
    }
    for (int j = 0; j < 7; ++j)
        if (inExact (fxCellRect[(size_t) j], p))
        {
            // The two presses have focused the effect and their releases have cleared the armed
            // drags, so only the bypass is left to do.
            toggleFxBypassUi (j);
            return;
        }
    for (int k = 0; k < 4; ++k)
        if (inExact (postDotRect[(size_t) k], p))
        {
            togglePostBypassUi (k);
            return;
        }
}
