/*
 * Holds the two curves of a modulation routing in one editor, with only one of them as live nodes.
 * The other waits as text: the value curve in valueCurveText while TIME is shown, the time curve
 * in remapCfg.timeModel while VALUE is shown. openRemap loads the starting view, setRemapView
 * swaps the curves, and the wired controls write into remapCfg, refresh themselves through
 * syncTimeControls and set liveDirty. buildRemapEdit joins the live nodes with the waiting text
 * into the edit for the owner.
 */
#include "ui/curves/VeskDrawEditor.h"
#include "ui/common/VeskDialogs.h"

#include <algorithm>
#include <array>
#include <cmath>

// The routing remap kind: its two views (the VALUE curve that maps the
// modulator's value, the TIME curve that scales the routing over time), the
// TIME row's clock and source controls, and the edit handed back to the owner.

namespace
{
bool withinIdentity (const juce::String& text)
{
    std::array<float, 256> points {};
    if (text.isEmpty() || ! veskRasterizeNodeModel (text, points.data(), (int) points.size()))
        return true;
    for (size_t i = 0; i < points.size(); ++i)
        if (std::abs (points[i] - (float) i / 255.0f) > 0.0025f)
            return false;
    return true;
}

/** Halves away from zero, as the NUM and DEN fields count. */
int wholeOf (double v)
{
    return (int) std::round (v);
}
} // namespace

void VeskDrawEditor::loadIdentityDiagonal()
{
    mode = nodesMode;
    nodes = { { 0.0f, 0.0f }, { 1.0f, 1.0f } };
    bends = { 0.0f };
    segTypes = { 1 };
    rasterize();
}

void VeskDrawEditor::openRemap (const juce::String& valueCurve, bool bipolar, const juce::String& titleText,
                                juce::Colour accentColour, const veskremaptime::Cfg& cfg)
{
    accent = accentColour;
    remapBipolar = bipolar;
    title = titleText;
    remapKind = true;
    remapCfg = cfg;
    // BOTH has a meaning only with the time remap on, so it is dropped when timeOn is false.
    remapCfg.both = cfg.both && cfg.timeOn;
    remapTimeView = cfg.timeOn;

    undoStack.clear();
    redoStack.clear();
    committed = false;
    valueMarker = timePlayhead = -1.0f;
    mode = nodesMode;
    penCurve.assign ((size_t) std::max (2, curveWidth), 0.0f);

    const juce::String toLoad = remapTimeView ? (cfg.timeModel.isEmpty() ? juce::String (veskremaptime::defaultTimeCurve) : cfg.timeModel)
                                              : valueCurve;
    // While TIME is shown the value curve has no nodes, so its text is kept here for setRemapView
    // and buildRemapEdit.
    valueCurveText = remapTimeView ? valueCurve : juce::String();

    applyRemapVisibility();
    syncTimeControls();

    // Text that is missing or fails to load is replaced by the default time curve or the diagonal,
    // depending on the view.
    if (toLoad.isNotEmpty() && deserializeModel (toLoad))
        mode = nodesMode;
    else if (remapTimeView)
        deserializeModel (veskremaptime::defaultTimeCurve);
    else
        loadIdentityDiagonal();
    rasterize();

    resized();
    setVisible (true);
    if (isShowing())
        grabKeyboardFocus();
    syncButtons();
    repaint();
    liveDirty = true;
    startLiveUpdates();
}

void VeskDrawEditor::setRemapView (bool toTime)
{
    if (! remapKind || responseKind || toTime == remapTimeView)
        return;
    // The shown curve must be turned into text before the other one loads, because loading
    // overwrites the nodes.
    const auto shown = serializeModel();
    if (toTime)
    {
        valueCurveText = shown;
        const auto& stored = remapCfg.timeModel;
        if (stored.isEmpty() || ! deserializeModel (stored))
            deserializeModel (veskremaptime::defaultTimeCurve);
        remapTimeView = true;
        remapCfg.timeOn = true;
    }
    else
    {
        remapCfg.timeModel = shown;
        if (valueCurveText.isEmpty() || ! deserializeModel (valueCurveText))
            loadIdentityDiagonal();
        remapTimeView = false;
        // Leaving TIME keeps the time remap on only if BOTH is set. Its text stays in timeModel
        // either way, so returning to TIME shows the same curve.
        remapCfg.timeOn = remapCfg.both;
    }
    mode = nodesMode;
    rasterize();
    // Undo steps taken in one view belong to that view's curve and would land on the wrong one
    // after the swap.
    undoStack.clear();
    redoStack.clear();
    timePlayhead = -1.0f;
    applyRemapVisibility();
    syncButtons();
    resized();
    liveDirty = true;
    repaint();
}

// Copies remapCfg into the controls without notifications. The slider handlers lead back here
// after a change, so a notifying setValue would call them again.
void VeskDrawEditor::syncTimeControls()
{
    const auto& c = remapCfg;
    remapValueButton.setToggleState (! remapTimeView, juce::dontSendNotification);
    remapTimeButton.setToggleState (remapTimeView, juce::dontSendNotification);
    remapBothButton.setToggleState (c.both, juce::dontSendNotification);
    timeSyncButton.setToggleState (c.sync, juce::dontSendNotification);
    retrigButton.setToggleState (c.retrig, juce::dontSendNotification);
    const auto caption = [] (juce::Button& b, const juce::String& text) {
        if (b.getButtonText() != text)
            b.setButtonText (text);
    };
    caption (retrigButton, ! c.retrig ? "RETRIG OFF" : c.firstKey ? "RETRIG FIRST KEY" : "RETRIG VOICE");

    const bool timeActive = remapTimeView || c.both;
    // A routing without a time remap cannot take one while every TIME curve is in use.
    const bool poolFull = timeRemapPoolFull && timeRemapPoolFull();
    remapTimeButton.setEnabled (! poolFull || remapTimeView);
    remapBothButton.setEnabled (! poolFull || c.both);

    bool clockDrives = true;
    if (c.sourceSlot < 0 || c.sourceSlot > 11)
        caption (timeSourceButton, "SOURCE: CLOCK");
    else
    {
        // An inactive source slot leaves the curve on the clock.
        const bool available = ! timeSourceAvailable || timeSourceAvailable (c.sourceSlot);
        caption (timeSourceButton, "SOURCE: " + modSlotText (c.sourceSlot) + (available ? "" : " (EMPTY)"));
        clockDrives = ! available;
    }
    timeSourceButton.setEnabled (timeActive);

    syncNumSlider.setValue (c.num, juce::dontSendNotification);
    syncDenSlider.setValue (c.den, juce::dontSendNotification);
    rateSlider.setValue (c.rate, juce::dontSendNotification);

    // Clock controls need an active time remap and no working source slot. Then sync on opens NUM
    // and DEN and closes RATE, and sync off does the reverse.
    const bool clockControls = timeActive && clockDrives;
    timeSyncButton.setEnabled (clockControls);
    retrigButton.setEnabled (clockControls);
    const bool bars = clockControls && c.sync;
    syncNumSlider.setEnabled (bars);
    syncDenSlider.setEnabled (bars);
    syncSlashLabel.setEnabled (bars);
    syncSlashLabel.setAlpha (bars ? 1.0f : 0.4f);
    rateSlider.setEnabled (clockControls && ! c.sync);
}

void VeskDrawEditor::showTimeSourceMenu()
{
    const int source = remapCfg.sourceSlot;
    juce::PopupMenu menu;
    menu.addItem (1, "CLOCK (SYNC / RATE / RETRIG)", true, source < 0);
    menu.addSeparator();
    for (int s = 0; s < 12; ++s)
    {
        auto text = modSlotText (s);
        if (s == ownSlot)
            text << "  (THIS ROUTING'S OWN SOURCE)";
        bool enabled = true;
        if (timeSourceAvailable && ! timeSourceAvailable (s))
        {
            text << "  (EMPTY)";
            // An empty slot can be picked only if it is already the source.
            enabled = s == source;
        }
        // Slot ids start at 100 to stay apart from CLOCK's 1, so slot 3 becomes 103.
        // chooseTimeSource takes the 100 off again.
        menu.addItem (100 + s, text, enabled, s == source);
    }
    juce::Component::SafePointer<VeskDrawEditor> self (this);
    VeskDialogs::showMenu (menu,
                           juce::PopupMenu::Options().withTargetComponent (&timeSourceButton).withMinimumWidth (timeSourceButton.getWidth()),
                           [self] (int id) {
                               if (self != nullptr)
                                   self->chooseTimeSource (id);
                           });
}

// Turns a menu id into a slot: 1 gives -1 for the clock, 103 gives 3, and 112 lies past slot 11
// and gives the clock. An id that matches neither case, such as the 0 of a dismissed menu, keeps
// the source and returns without marking a change.
void VeskDrawEditor::chooseTimeSource (int menuId)
{
    int chosen = remapCfg.sourceSlot;
    if (menuId == 1)
        chosen = -1;
    else if (menuId >= 100)
        chosen = menuId - 100 <= 11 ? menuId - 100 : -1;
    if (chosen == remapCfg.sourceSlot)
        return;
    remapCfg.sourceSlot = chosen;
    syncTimeControls();
    liveDirty = true;
    repaint();
}

veskremaptime::Edit VeskDrawEditor::buildRemapEdit()
{
    rasterize();
    veskremaptime::Edit edit;
    edit.timeCfg = remapCfg;
    edit.timeCfg.timeOn = remapTimeView || remapCfg.both;
    juce::String candidate;
    if (remapTimeView)
    {
        edit.timeCfg.timeModel = serializeModel();
        candidate = valueCurveText;
    }
    else
    {
        candidate = serializeModel();
    }
    // A value curve close to the diagonal is left out of the edit, so valueCurve keeps its
    // default.
    if (! withinIdentity (candidate))
        edit.valueCurve = candidate;
    edit.timeCfg = edit.timeCfg.normalized();
    return edit;
}

void VeskDrawEditor::wireRemapControls()
{
    const auto changed = [this] {
        syncTimeControls();
        liveDirty = true;
        repaint();
    };
    remapValueButton.onClick = [this] { setRemapView (false); };
    remapTimeButton.onClick = [this] { setRemapView (true); };
    remapBothButton.onClick = [this, changed] {
        if (! remapKind)
            return;
        remapCfg.both = ! remapCfg.both;
        // With BOTH switched off, the time remap stays on only while TIME is the view shown.
        remapCfg.timeOn = remapCfg.both || remapTimeView;
        changed();
    };
    timeSyncButton.onClick = [this, changed] {
        remapCfg.sync = timeSyncButton.getToggleState();
        changed();
    };
    retrigButton.onClick = [this, changed] {
        // OFF, then VOICE, then FIRST KEY, then OFF again.
        if (! remapCfg.retrig)
        {
            remapCfg.retrig = true;
            remapCfg.firstKey = false;
        }
        else if (! remapCfg.firstKey)
            remapCfg.firstKey = true;
        else
            remapCfg.retrig = remapCfg.firstKey = false;
        changed();
    };
    syncNumSlider.onValueChange = [this, changed] {
        remapCfg.num = wholeOf (syncNumSlider.getValue());
        changed();
    };
    syncDenSlider.onValueChange = [this, changed] {
        remapCfg.den = wholeOf (syncDenSlider.getValue());
        changed();
    };
    rateSlider.onValueChange = [this, changed] {
        remapCfg.rate = (float) rateSlider.getValue();
        changed();
    };
    timeSourceButton.onClick = [this] { showTimeSourceMenu(); };
    // openResponseEditor's callbacks read this toggle when they send a curve, so marking the curve
    // dirty is enough to pass on the new state.
    modThroughCurveButton.onClick = [this] {
        liveDirty = true;
        repaint();
    };
}
