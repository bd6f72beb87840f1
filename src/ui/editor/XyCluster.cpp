/*
 * Keeps the shown slot's edge targets, edge signs and pad position in step between the processor
 * and the drawer's widgets. wireXyCluster attaches the callbacks, which look up the shown slot
 * when they run and write to the processor. layoutXyCluster goes the other way: it reads the
 * processor's atomics and sets the widgets without notification, so a refresh does not return as
 * an edit. An edge menu is answered later, so showXyEdgeMenu hands its slot and target on to
 * xyEdgeMenuPicked. A negative target means an edge without a routing.
 */
#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "processor/params/DisplayNames.h"
#include "processor/params/ModTargets.h"
#include "ui/common/VeskDialogs.h"
#include "ui/modulation/RemapClipboard.h"

// The MOD drawer's X/Y cluster around the pad: the four edge captions, the
// edge buttons that pick and clear each edge's target, the edge sign toggles
// and the two axis sliders that mirror the pad.

namespace
{
// Indexed by edge number 0..3, the same index that the captions, edge buttons, sign toggles and
// the processor's per-slot edge tables use.
const char* const edgeLetters[] = { "A", "B", "C", "D" };
} // namespace

// Children are added hidden here and become visible in layoutXyCluster, once they have bounds. The
// lambdas capture the edge number by value, as k is gone when a click arrives.
void VeskEditorContent::wireXyCluster()
{
    xyPad.inset = 15;
    for (int k = 0; k < 4; ++k)
    {
        auto& caption = xyEdgeCaptions[(size_t) k];
        caption.setText (juce::String ("SOURCE ") + edgeLetters[k], juce::dontSendNotification);
        caption.setJustificationType (juce::Justification::centred);
        caption.setColour (juce::Label::textColourId, vkDim);
        modDrawer.addChildComponent (caption);

        auto& edge = xyEdgeButtons[(size_t) k];
        edge.setButtonText (juce::String::fromUTF8 ("\xe2\x80\x94"));
        edge.setColour (juce::TextButton::buttonColourId, vkBgPanel);
        edge.setColour (juce::TextButton::textColourOffId, vkText);
        edge.getProperties().set ("winSkin", "modcombo");
        // The edge waits for the next knob click, which the overlays hand to xyRoutingChanged.
        edge.onLeftClick = [this, k] {
            // The edge is noted before assign mode starts, so it is already known when the next
            // knob click comes in. The call below is a toggle, so it is skipped when the shown
            // slot is already the one being assigned.
            pendingXyEdge = k;
            if (shownSlot() != assignSlot)
                toggleAssignMode (shownSlot());
        };
        edge.onRightClick = [this, k] { showXyEdgeMenu (k); };
        modDrawer.addChildComponent (edge);

        auto& sign = xyButtons[(size_t) k];
        sign.setClickingTogglesState (true);
        // Starts in the state that matches the "+" text; layoutXyCluster later replaces both with
        // the stored sign.
        sign.setToggleState (true, juce::dontSendNotification);
        sign.setButtonText ("+");
        sign.setColour (juce::TextButton::buttonColourId, vkBgPanel);
        sign.setColour (juce::TextButton::textColourOffId, vkDim);
        sign.setColour (juce::TextButton::textColourOnId, vkDim);
        sign.getProperties().set ("winSkin", "polarity");
        sign.onClick = [this, k] { xyEdgeSignClicked (k); };
        modDrawer.addChildComponent (sign);
    }

    styleXyAxisSlider (xAxisSlider, false);
    styleXyAxisSlider (yAxisSlider, true);
    // The Y slider grows upward while the pad's y grows downward.
    xAxisSlider.onValueChange = [this] {
        // The slot is read at the time of the move and not captured, so one pair of sliders serves
        // whichever slot is shown. The axis that did not move keeps its stored value.
        const auto s = (size_t) shownSlot();
        xyAxisMoved ((float) xAxisSlider.getValue(), processor.xyPadY[s].load (std::memory_order_relaxed));
    };
    yAxisSlider.onValueChange = [this] {
        const auto s = (size_t) shownSlot();
        xyAxisMoved (processor.xyPadX[s].load (std::memory_order_relaxed), 1.0f - (float) yAxisSlider.getValue());
    };
}

// Both axis sliders end here with a full x/y pair in pad coordinates; a Y slider at 0.75 arrives
// as y = 0.25.
void VeskEditorContent::xyAxisMoved (float x, float y)
{
    processor.setXyPad (shownSlot(), x, y);
    const auto s = (size_t) shownSlot();
    // The pad is loaded from the processor after the write and not from the arguments, so it shows
    // the position the processor actually holds.
    xyPad.x = xyPad.shownX = processor.xyPadX[s].load (std::memory_order_relaxed);
    xyPad.y = xyPad.shownY = processor.xyPadY[s].load (std::memory_order_relaxed);
    xyPad.repaint();
}

void VeskEditorContent::showXyEdgeMenu (int edge)
{
    const int slot = shownSlot();
    // The clamped copies are for indexing, while the unclamped slot still goes through the range
    // test in valid and on to the menu's answer.
    const int s = juce::jlimit (0, 11, slot), axis = juce::jlimit (0, 3, edge);
    const int target = processor.xyEdgeTarget[(size_t) s][(size_t) axis].load (std::memory_order_relaxed);
    // An edge without a target has no routing to offer.
    if (target < 0)
        return;
    const auto& remaps = processor.getRemaps();
    const bool valid = slot >= 0 && slot < 12 && target < vesktargets::numTargets;
    // A routing counts as remapped when it has a value curve or when its time part is switched on;
    // either one is enough to enable RESET REMAP.
    const bool hasRemap = valid && (remaps.valueIndex (slot, target) >= 0 || remaps.timeCfg (slot, target).timeOn);
    // With no value curve free, a routing that already has a remap can still be edited, but a new
    // one cannot be started.
    const bool remapOk = remaps.hasFreeValueCurve() || hasRemap;
    const bool bypassed = xyRoutingBypassed (slot, target);

    juce::PopupMenu menu;
    // The ids are matched by xyEdgeMenuPicked and do not follow the order on screen, so items can
    // be moved as long as they keep their ids.
    menu.addItem (1, remapOk ? "REMAP..." : "REMAP... (LIMIT REACHED)", remapOk);
    menu.addItem (2, "RESET REMAP", hasRemap);
    menu.addItem (6, "COPY REMAP", veskremaptime::hasCopyableRemap (remaps, slot, target));
    menu.addItem (7, "PASTE REMAP", remapOk && veskremaptime::canPasteRemap (remaps, slot, target));
    menu.addItem (4, bypassed ? "ENABLE" : "BYPASS");
    menu.addItem (3, "REMOVE ROUTING");

    auto& button = xyEdgeButtons[(size_t) axis];
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    // The empty rectangle at the mouse replaces the area taken from the button, so the menu opens
    // at the pointer while the button stays its target component.
    const auto options = juce::PopupMenu::Options().withTargetComponent (&button).withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 });
    // The answer may come after the editor has been closed; the safe pointer is then null and the
    // pick is dropped.
    juce::Component::SafePointer<VeskEditorContent> self (this);
    VeskDialogs::showMenu (menu, options, [self, axis, slot, target] (int id) {
        if (self != nullptr)
            self->xyEdgeMenuPicked (id, axis, slot, target);
    });
}

// The range tests come first because the operands after them index the engine's tables. The bypass
// flags lie in one flat array, a run of numTargets entries per slot. An inactive slot reports
// false whatever its flag says.
bool VeskEditorContent::xyRoutingBypassed (int slot, int target) const
{
    const auto& engine = processor.getModEngine();
    return slot >= 0 && slot < 12 && target >= 0 && target < vesktargets::numTargets && engine.slots[(size_t) slot].active
           && engine.bypass[(size_t) (slot * vesktargets::numTargets + target)];
}

// Works on the slot and target the menu was opened for, even if another slot is shown by now. An
// id without a case changes nothing.
void VeskEditorContent::xyEdgeMenuPicked (int id, int axis, int slot, int target)
{
    auto& p = processor;
    auto& undo = p.getUndoManager();
    const auto repaintOverlays = [this] {
        for (auto* overlay : { &mainOverlay, &drawerOverlay, &patternOverlay })
            overlay->repaint();
    };
    switch (id)
    {
        case 1: openRemapEditor (slot, target, axis); break;
        case 2:
            // The named transaction is opened before the edit, so the edit lands in an undo step
            // of its own instead of joining the previous one.
            undo.beginNewTransaction ("Reset Remap");
            p.clearRemap (slot, target, &undo);
            repaintOverlays();
            layoutXyCluster();
            break;
        case 3: setXyAxisTarget (slot, axis, -1); break;
        case 4:
        {
            // Read once before the change, as it decides both the undo name and the new state,
            // which is its opposite.
            const bool bypassed = xyRoutingBypassed (slot, target);
            undo.beginNewTransaction (bypassed ? "Enable MOD Routing" : "Bypass MOD Routing");
            p.setRoutingBypass (slot, target, ! bypassed, &undo);
            repaintOverlays();
            break;
        }
        case 6: veskremaptime::copyRemap (p.getRemaps(), slot, target); break;
        case 7:
        {
            // Checked again although the menu had greyed the item, because the remaps or the
            // clipboard can change while the menu is open.
            if (! veskremaptime::canPasteRemap (p.getRemaps(), slot, target))
                break;
            const auto& clip = veskremaptime::clipboard();
            undo.beginNewTransaction ("Paste Remap");
            p.applyRemapEdit (slot, target, clip.valueText, clip.time, &undo);
            repaintOverlays();
            layoutXyCluster();
            break;
        }
        default: break;
    }
}

// Stores the sign of one edge for the shown slot and leaves its target as it was.
void VeskEditorContent::xyEdgeSignClicked (int edge)
{
    const int slot = shownSlot();
    auto& sign = xyButtons[(size_t) edge];
    // The button toggles itself on a click, so this is already the new state: true is positive.
    const bool positive = sign.getToggleState();
    sign.setButtonText (positive ? "+" : "-");
    const int target = processor.xyEdgeTarget[(size_t) slot][(size_t) edge].load (std::memory_order_relaxed);
    // Slot and edge count from 0 here, so slot 2 with edge 1 gives "Flip MOD 3 Edge B". The name
    // is set ahead of the edit it belongs to.
    processor.setPendingUndoName ("Flip MOD " + juce::String (slot + 1) + " Edge " + edgeLetters[edge], true);
    processor.setXyEdge (slot, edge, target, positive);
    // The processor's X/Y data is copied to the state tree after setXyEdge, so the tree receives
    // the new sign, and it goes through the undo manager.
    processor.writeXyToTree (processor.getParameterState().state, &processor.getUndoManager());
    processor.getTableGenerator().request (true);
    sign.repaint();
}

// Places the cluster and refreshes it from the processor in one pass, so it also serves as the
// update after a remap is reset or pasted.
void VeskEditorContent::layoutXyCluster()
{
    // Every table read below, the colour and the MIDI ids included, needs a slot in 0..11.
    const int s = juce::jlimit (0, 11, shownSlot());
    // Left edge of the 180 px wide area that the X slider spans. A drawer 520 px wide gives (520 -
    // 188) / 2 = 166, which puts edge D at x = 2 and edge B at 386. Widths under 208 count as 208,
    // so g is at least 10.
    const int g = (std::max (modDrawer.getWidth(), 208) - 8 - 180) / 2;
    // Captions of the edges A (top), B (right), C (bottom), D (left); the edge button
    // 14 px below each and its sign toggle beside the button.
    const std::array<juce::Point<int>, 4> edgeAt {
        { { g + 34, 20 }, { g + 220, 135 }, { g + 34, 262 }, { g - 164, 135 } }
    };
    const auto colour = slotColour[(size_t) s];
    xyPad.accent = colour;
    for (size_t k = 0; k < 4; ++k)
    {
        const auto at = edgeAt[k];
        xyEdgeCaptions[k].setBounds (at.x, at.y, 112, 12);
        auto& edge = xyEdgeButtons[k];
        edge.setBounds (at.x, at.y + 14, 88, 18);
        xyButtons[k].setBounds (at.x + 92, at.y + 14, 20, 18);

        const int t = processor.xyEdgeTarget[(size_t) s][k].load (std::memory_order_relaxed);
        // The cap keeps a too large target on the last row. A negative target turns into a huge
        // row here, but the text below then takes its dash branch and does not use it.
        const auto row = (size_t) std::min (t, vesktargets::numTargets - 1);
        const auto text = t < 0 ? juce::String::fromUTF8 ("\xe2\x80\x94")
                                : vesktarget::fullName (kAllTargetsVec[row].id,
                                                        [this] (int slot) { return lfoDisplayName (slot); });
        if (edge.getButtonText() != text)
            edge.setButtonText (text);
        const auto& remaps = processor.getRemaps();
        const bool remapped = t >= 0 && t < vesktargets::numTargets
                              && (remaps.valueIndex (s, t) >= 0 || remaps.timeCfg (s, t).timeOn);
        // Compared before storing, so an unchanged edge is not repainted on every refresh.
        if (remapped != edge.remapped || colour != edge.lineColour)
        {
            edge.remapped = remapped;
            edge.lineColour = colour;
            edge.repaint();
        }

        auto& sign = xyButtons[k];
        const bool positive = processor.xyEdgePositive[(size_t) s][k].load (std::memory_order_relaxed);
        // Without notification, or the refresh would run xyEdgeSignClicked and record a sign flip
        // the user did not make.
        sign.setToggleState (positive, juce::dontSendNotification);
        if (sign.getButtonText() != (positive ? "+" : "-"))
            sign.setButtonText (positive ? "+" : "-");
        for (juce::Component* c : { (juce::Component*) &xyEdgeCaptions[k], (juce::Component*) &edge,
                                    (juce::Component*) &sign })
            c->setVisible (true);
    }
    yAxisSlider.setBounds (g - 22, 60, 14, 180);
    xAxisSlider.setBounds (g, 244, 180, 14);
    xyPopOutButton.setBounds (g + 183, 37, 20, 20);
    xyPopOutButton.setVisible (true);
    xyPopOutButton.toFront (false);
    const float x = processor.xyPadX[(size_t) s].load (std::memory_order_relaxed);
    const float y = processor.xyPadY[(size_t) s].load (std::memory_order_relaxed);
    // Silent as well: a notification would send the value through xyAxisMoved and write the pad
    // back to the processor.
    xAxisSlider.setValue (x, juce::dontSendNotification);
    yAxisSlider.setValue (1.0f - y, juce::dontSendNotification);
    // MIDI learn on an axis slider binds the shown slot's axis.
    xAxisSlider.getProperties().set ("midiParam", VeskAudioProcessor::midiLearnPadId (s, false));
    yAxisSlider.getProperties().set ("midiParam", VeskAudioProcessor::midiLearnPadId (s, true));
    xAxisSlider.setVisible (true);
    yAxisSlider.setVisible (true);

    // Each axis is a modulation target with its bar beside the slider. The
    // drawer layout clears the drawer's targets first; a refresh on its own
    // appends a duplicate that the overlay's first match makes harmless.
    const auto prefix = "mod" + juce::String (s + 1);
    // Target names count slots from 1, so s = 2 looks up "mod3_padx". A name without a target
    // gives a negative index and no bar is added.
    if (const int t = vesktargets::modTargetIndex (prefix + "_padx"); t >= 0)
    {
        const auto r = xAxisSlider.getBounds();
        // The bar is 7 px high with 2 px between it and the slider, and 8 px shorter at each end:
        // 164 px for the 180 px slider.
        drawerOverlay.addTarget (t, { r.getX() + 8, r.getY() - 9, r.getWidth() - 16, 7 }, true, false, r, {});
    }
    if (const int t = vesktargets::modTargetIndex (prefix + "_pady"); t >= 0)
    {
        const auto r = yAxisSlider.getBounds();
        drawerOverlay.addTarget (t, { r.getX() - 9, r.getY() + 8, 7, r.getHeight() - 16 }, true, true, r, {});
    }
}
