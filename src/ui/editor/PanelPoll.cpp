/*
 * Keeps the panel in step with state that other parts of the plugin change, by polling instead of
 * being notified. timerCallback runs the steps in a fixed order on every tick, and most of the
 * work is skipped while nothing differs from the values last seen. Hover previews are split in
 * two: the mouse handlers only record which dot is under the pointer and since when, and
 * followDwellPreviews acts on that once the pointer has rested long enough.
 */
#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "platform/MessageClock.h"
#include "ui/effects/PostBarFollow.h"

// The 33 ms poll: the panel's only view of what changes elsewhere (the audio
// thread, loaders, undo, pop-outs, settings). Each step compares a value with
// the copy the panel keeps and does the smallest refresh that covers a change.

namespace
{
/** How long the pointer rests on a dot before the poll previews it. */
constexpr juce::uint32 dwellMs = 400;

/** The full-width band from the top of a header strip, clipped to the panel by repaint. */
juce::Rectangle<int> bandFrom (juce::Rectangle<int> header, int width, int height)
{
    // An empty header yields an empty rectangle, so nothing is repainted; without the test the
    // band would be painted from the top of the panel.
    return header.isEmpty() ? juce::Rectangle<int>() : juce::Rectangle<int> (0, header.getY(), width, height);
}
} // namespace

void VeskEditorContent::timerCallback()
{
    followDwellPreviews();
    followUndoArrows();
    followCurveMarkers();
    // The MOD drawer grows with the shown slot's source (a pad, a chain) wherever that changed.
    if (! sectionCollapsed[Modulation])
    {
        updateModChainLit();
        if (getHeight() != totalHeight())
        {
            layoutLfoDrawer();
            setSize (getWidth(), totalHeight());
            repaint();
        }
    }
    // A finished load is taken over before the follow steps below, so they compare against a panel
    // that has already been refreshed for it.
    if (auto identity = processor.takePendingLoadIdentity())
    {
        applyLoadIdentity (*identity);
        refreshAfterLoadUndoRedo();
    }
    tickScrollbarFade();
    // Read once per tick so that the animated steps below all agree on whether they are paused.
    const bool paused = animationPaused();
    tickCarapaceSkin (paused);
    followEngineMode();
    followSectionFlags();
    followSlotActivity();
    followFilterState();
    followBypassDots();
    veskpostbar::followChain (*this);
    refreshFxSatOsButton();
    refreshEnvTimeModeText();
    followMidiArm();
    tickPlayheadTrail (paused);
    tickRezDisplay (paused, false);
    tickPostDisplays();
    followWindowToggles();
    followEditorWindowOpen();
    followListenState();
    followUpdateCheck();
    followHeaderState();
    // The MOD drawer's graph: live while it shows.
    if (modDisplay.isShowing())
        modDisplay.followLiveValues();
    followStepGrid (paused);
    followEnvGraphs();
    // PLAY: the edited copy, the shift-mode texts, ORDER's dimming, the sync readouts.
    playSlotBinder.sync();
    // The value is reduced to 0 or 1 before the comparison, so the texts are set up again only
    // when the mode crosses 0.5 and not on every tick.
    if ((playSlotBinder.valueOf ("play_shiftmode", pollReads.pointer (playShiftModeRead)) > 0.5f ? 1 : 0)
        != shiftModeShown)
        setupShiftKnobText();
    if (const bool seq = playSlotBinder.valueOf ("play_mode", pollReads.pointer (playModeRead)) >= 0.5f;
        seq != playOrderDimmed)
        syncPlayOrderSeqDim (seq);
    refreshSyncButtons();
    refreshSectionModMasks();
    refreshPatternModOutlines();
    refreshAirMarkers();
    refreshDormantMarkers();
    animateOverlays (paused);
    // The INPUT B meter follows the live second input while the drawer shows it.
    if (inputBMeter.isVisible())
        inputBMeter.repaint();
}

// The pop-outs can be opened or closed without these buttons, so the toggle state is taken from
// the window itself. Sending no notification keeps the change from acting like a click on the
// button.
void VeskEditorContent::followWindowToggles()
{
    const auto follow = [] (juce::Button& button, bool showing) {
        if (button.getToggleState() != showing)
            button.setToggleState (showing, juce::dontSendNotification);
    };
    follow (matrixButton, veskPopoutShowing (popouts.modMatrix));
    follow (playEditButton, veskPopoutShowing (popouts.patternWindow));
}

void VeskEditorContent::mouseMove (const juce::MouseEvent& e) { updateAssignHoverPreview (e.getPosition()); }

// Drops the hover and any pending dwell. A preview already on show stays, because previewSlot and
// filterPagePreview are not touched here.
void VeskEditorContent::mouseExit (const juce::MouseEvent&)
{
    hoveredLfoDot = hoveredFilterDot = -1;
    pendingHoverLfo = pendingHoverFilter = -1;
}

// The dwell clock restarts only when the dot under the pointer changes, so small movements on one
// dot do not delay its preview. Moving off a dot onto empty panel gives -1, which cancels the
// pending preview.
void VeskEditorContent::updateAssignHoverPreview (juce::Point<int> p)
{
    if (p.x < 0 || p.y < 0)
    {
        hoveredLfoDot = hoveredFilterDot = -1;
        return;
    }
    // Dots without a size are skipped before growing: an empty rectangle expanded by 3 would
    // become a 6 by 6 target for a dot that is not shown.
    const auto under = [p] (const auto& dots) {
        for (size_t k = 0; k < dots.size(); ++k)
            if (dots[k].getWidth() > 0 && dots[k].getHeight() > 0 && dots[k].expanded (3).contains (p))
                return (int) k;
        return -1;
    };
    const auto now = veskclock::nowMs();
    const int lfo = under (modDotRect);
    if (lfo != hoveredLfoDot)
    {
        hoveredLfoDot = pendingHoverLfo = lfo;
        pendingHoverLfoTime = now;
    }
    const int filter = under (filterDotRect);
    if (filter != hoveredFilterDot)
    {
        hoveredFilterDot = pendingHoverFilter = filter;
        pendingHoverFilterTime = now;
    }
}

// Turns a rested hover into a preview, at most once per hover, since the pending index is cleared
// as soon as it is used. A hover that began at 1000 ms is acted on by the first tick at or after
// 1400 ms.
void VeskEditorContent::followDwellPreviews()
{
    const auto now = veskclock::nowMs();
    if (pendingHoverLfo >= 0 && now - pendingHoverLfoTime >= dwellMs)
    {
        const int slot = pendingHoverLfo;
        pendingHoverLfo = -1;
        // Resting on the focused dot ends a preview instead of starting one. With slot 2 focused,
        // a dwell on 5 previews 5 and a later dwell on 2 sets the preview back to -1.
        const int preview = slot == focusedSlot ? -1 : slot;
        if (preview != previewSlot)
        {
            previewSlot = preview;
            layoutLfoDrawer();
            // The height of the strip to repaint, which has to cover the drawer at its present
            // size. An xy source with inputBType 1 and func 2 gives 376; the same slot with func 0
            // gives 332.
            int band = 221;
            const auto& shown = processor.getModEngine().slots[(size_t) shownSlot()];
            if (modChainOpen || shown.source == tarvol::SourceType::xy)
                band = shown.inputBType != 0 && shown.func >= 1 && shown.func <= 4 ? 376 : 332;
            if (! sectionCollapsed[Modulation] && getHeight() != totalHeight())
                setSize (getWidth(), totalHeight());
            repaint (bandFrom (sectionHeaderRect[Modulation], getWidth(), band));
        }
    }

    if (pendingHoverFilter >= 0 && now - pendingHoverFilterTime >= dwellMs)
    {
        const int page = pendingHoverFilter;
        pendingHoverFilter = -1;
        const bool filter2 = processor.rootMirrors().filter2Active.load (std::memory_order_relaxed);
        // A dwell on the second dot while filter 2 is inactive keeps the present preview, so
        // nothing changes. As with the MOD slots, the page already selected maps to -1.
        const int candidate = page == 0 || (page == 1 && filter2) ? page : filterPagePreview;
        const int preview = candidate == filterPage ? -1 : candidate;
        if (preview != filterPagePreview)
        {
            filterPagePreview = preview;
            applyFilterPanelVisibility();
            registerFilterModTargets();
            mainOverlay.repaint();
            // The two row flags are read only after applyFilterPanelVisibility() has run for the
            // new page. One extra row gives a band of 223, both give 322.
            const int band = 124 + (bodyFilterShown ? 99 : 0) + (resoRowShown ? 99 : 0);
            repaint (bandFrom (sectionHeaderRect[Filter], getWidth(), band));
        }
    }
}

// No last-seen copy is needed, because JUCE's setEnabled does nothing when the state is unchanged.
void VeskEditorContent::followUndoArrows()
{
    auto& undo = processor.getUndoManager();
    undoButton.setEnabled (undo.canUndo());
    redoButton.setEnabled (undo.canRedo());
}

void VeskEditorContent::followSlotActivity()
{
    const auto& slots = processor.getModEngine().slots;
    bool changed = false;
    for (size_t k = 0; k < 12; ++k)
    {
        const bool active = slots[k].active;
        // The loop does not stop at the first difference, since every entry of slotActiveSeen has
        // to be brought up to date or the next tick would report a change again.
        changed = changed || active != slotActiveSeen[k];
        slotActiveSeen[k] = active;
    }
    if (! changed)
        return;
    // When the focused slot has gone inactive, focus moves to an active neighbour before the
    // layouts below run, so they work with the new focus.
    if (! slots[(size_t) juce::jlimit (0, 11, focusedSlot)].active)
        setFocusedLfo (nearestActiveLfo (focusedSlot));
    layoutLfoDotRow();
    layoutLfoDrawer();
    repaint (sectionHeaderRect[Modulation]);
}

void VeskEditorContent::followBypassDots()
{
    const auto& mirrors = processor.rootMirrors();
    // Relaxed loads are enough: the flags only drive drawing, and a change missed on this tick is
    // picked up on a later one.
    const std::array<bool, 5> flags { mirrors.ampEnvBypass.load (std::memory_order_relaxed),
                                      mirrors.filterBypass.load (std::memory_order_relaxed),
                                      mirrors.fmBypass.load (std::memory_order_relaxed),
                                      mirrors.unisonBypass.load (std::memory_order_relaxed),
                                      mirrors.modMasterBypass.load (std::memory_order_relaxed) };
    std::array<bool, 12> slotFlags {};
    const auto& slots = processor.getModEngine().slots;
    for (size_t k = 0; k < 12; ++k)
        slotFlags[k] = slots[k].bypass;
    // A difference in any of these flags repaints all three headers rather than working out which
    // one it belongs to. The FX and POST masters are compared separately below because they have
    // headers of their own.
    if (flags != bypassSeen || slotFlags != slotBypassSeen)
    {
        bypassSeen = flags;
        slotBypassSeen = slotFlags;
        for (int section : { AmpEnv, Filter, Modulation })
            repaint (sectionHeaderRect[(size_t) section]);
    }
    const bool fx = mirrors.fxMasterBypass.load (std::memory_order_relaxed);
    if (fx != fxMasterBypassSeen)
    {
        fxMasterBypassSeen = fx;
        repaint (sectionHeaderRect[Effects]);
    }
    const bool post = mirrors.postMasterBypass.load (std::memory_order_relaxed);
    if (post != postMasterBypassSeen)
    {
        postMasterBypassSeen = post;
        repaint (sectionHeaderRect[Post]);
    }
}
