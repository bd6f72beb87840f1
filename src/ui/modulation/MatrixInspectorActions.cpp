/*
 * Sets up the inspector's buttons from one table and ties their clicks to edits of the current
 * selection. Selection kind 3 means a route index and kind 1 a MOD slot, and the handlers check
 * the kind at click time because the selection can change after set-up. Edits made here open an
 * undo transaction, write through the processor or its engine, and end in pollAndNotify.
 */
#include "ui/modulation/VeskModMatrix.h"

#include "processor/PluginProcessor.h"
#include "ui/common/HouseColours.h"

// What the inspector's buttons do: a selected routing's bypass, invert,
// remap, reset and remove; a selected MOD's drawer, polarity and bypass.
// Each edit is one named undo step of its own.

void VeskModMatrix::setUpInspectorButtons()
{
    struct Spec
    {
        // A reference to the member button, so the loop below changes the real button even though
        // the table is const and gone after set-up.
        juce::TextButton& button;
        const char* caption;
        bool toggles;
        const char* tooltip;
    };
    const Spec specs[] = {
        { routeBypassButton, "BYPASS", false,
          "Mute this one routing without losing its depth (audio-thread treats it as depth 0)." },
        { routeInvertButton, "INVERT", false, "Flip this routing's depth sign (depth = -depth)." },
        { routeRemapButton, "REMAP", false,
          "Open the nonlinear remap-curve editor for this routing (lit when one is already set)." },
        { routeResetRemapButton, "RESET REMAP", false, "Clear this routing's remap curve (returns it to a straight line)." },
        { routeRemoveButton, "REMOVE", false, "Disconnect this routing entirely (Delete/Backspace does the same)." },
        { openInDrawerButton, "OPEN IN MOD DRAWER", false, "Focus this MOD in the main editor's MODULATION drawer." },
        { polarityToggle, "BI", true,
          "This MOD's output polarity: UNI (0..1, floor-anchored) or BI (-1..1, centered)." },
        { modBypassToggle, "BYPASS MOD", true, "Mute this whole MOD (every routing it drives) without deleting it." },
        { modSyncToggle, "SYNC", true,
          "Lock this MOD's rate to the host tempo (NUM/DEN division instead of free Hz)." },
    };
    for (const auto& s : specs)
    {
        s.button.setButtonText (s.caption);
        s.button.setClickingTogglesState (s.toggles);
        s.button.setTooltip (s.tooltip);
        s.button.setColour (juce::TextButton::buttonColourId, vkBgMid);
        s.button.setColour (juce::TextButton::textColourOffId, vkDim);
        // Adds the button without making it visible; showing it is a separate step.
        addChildComponent (s.button);
    }

    // Looks the route up afresh at each click and gives null when the selection is no route or its
    // index is out of range. The pointer leads into routes, so it must not be kept across a change
    // to that vector.
    const auto selectedRoute = [this]() -> const MmRoute* {
        return selection.kind == 3 && selection.a >= 0 && selection.a < (int) routes.size() ? &routes[(size_t) selection.a]
                                                                                         : nullptr;
    };
    routeBypassButton.onClick = [this] {
        if (selection.kind == 3)
            toggleBypassForRoute (selection.a);
    };
    routeInvertButton.onClick = [this] {
        if (selection.kind == 3)
            invertSelectedRouting();
    };
    // The helper is captured by copy, as the local one ends with this method, while the callback
    // lives on in the button.
    routeRemapButton.onClick = [this, selectedRoute] {
        if (const auto* r = selectedRoute(); r != nullptr && onOpenRemap)
            onOpenRemap (r->slot, r->rowTarget, r->xyAxis);
    };
    routeResetRemapButton.onClick = [this] { resetSelectedRemap(); };
    routeRemoveButton.onClick = [this] { removeSelectedRouting(); };
    openInDrawerButton.onClick = [this] {
        if (selection.kind == 1 && onOpenInDrawer)
            onOpenInDrawer (selection.a);
    };
    polarityToggle.onClick = [this] { polarityClicked(); };
    modBypassToggle.onClick = [this] { modBypassClicked(); };
}

void VeskModMatrix::resetSelectedRemap()
{
    if (proc == nullptr || selection.kind != 3 || selection.a < 0 || selection.a >= (int) routes.size())
        return;
    // r refers into routes, so pollAndNotify, which rebuilds the model, comes only after its last
    // use.
    const auto& r = routes[(size_t) selection.a];
    auto& undo = proc->getUndoManager();
    undo.beginNewTransaction ("Reset Remap");
    proc->clearRemap (r.slot, r.rowTarget, &undo);
    pollAndNotify();
}

void VeskModMatrix::polarityClicked()
{
    const int s = selection.a;
    if (selection.kind != 1 || s < 0 || proc == nullptr)
        return;
    // The button toggles itself before onClick runs, so this is already the new state, not the one
    // to flip.
    const bool bi = polarityToggle.getToggleState();
    if (s <= 11)
    {
        auto& engine = proc->getModEngine();
        // The slot is changed first because writeNodeConfigToState is not handed the new value; it
        // can only take it from the engine.
        engine.slots[(size_t) s].bipolar = bi;
        // A step of its own: joining whatever was last recorded would let an unrelated undo flip it.
        auto& undo = proc->getUndoManager();
        undo.beginNewTransaction ("Set MOD " + juce::String (s + 1) + " Polarity");
        engine.writeNodeConfigToState (proc->getParameterState().state, &undo);
    }
    // This caption names the present state, unlike the bypass button's, which names what the next
    // click does.
    polarityToggle.setButtonText (bi ? "BI" : "UNI");
    pollAndNotify();
}

void VeskModMatrix::modBypassClicked()
{
    const int s = selection.a;
    if (selection.kind != 1 || s < 0 || proc == nullptr)
        return;
    const bool bypass = modBypassToggle.getToggleState();
    auto& undo = proc->getUndoManager();
    // The transaction has to open before setLfoBypass writes with the undo manager, or the change
    // would join the previous step. Its name follows the new state: switching the toggle on
    // records "Bypass MOD" and leaves the button reading "ENABLE MOD".
    undo.beginNewTransaction (bypass ? "Bypass MOD" : "Enable MOD");
    proc->setLfoBypass (s, bypass, &undo);
    modBypassToggle.setButtonText (bypass ? "ENABLE MOD" : "BYPASS MOD");
    pollAndNotify();
}
