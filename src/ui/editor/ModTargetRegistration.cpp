// Which controls of the main panel are modulation targets, and where the
// overlay draws and hits them. The full pass runs at every layout; the area
// passes re-register one part of the panel and repaint only what moved.
#include "ui/editor/VeskEditorContent.h"

#include "engine/voice/VoiceFilter.h"
#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "ui/editor/PanelRowIds.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <utility>

// Collects the modulation targets for the panel's overlays by turning the current bounds of knobs,
// strips, header dots and readouts into target ids with a drawing rectangle and a hit zone. The
// full pass empties the main overlay and then calls the area passes; the filter, FX and post
// passes first remove the ids they own, so they can also run alone. Positions and visibility are
// read from the components and stored header rectangles, so layout has to be finished first. The
// filter and FX passes also fill powerBarRect, which the click pass-through test reads later. The
// pattern window has its own overlay and its own pass.
juce::Rectangle<int> dialRectFor (const juce::Slider& slider)
{
    auto r = slider.getLocalBounds();
    switch (slider.getTextBoxPosition())
    {
        case juce::Slider::TextBoxBelow: r.removeFromBottom (slider.getTextBoxHeight()); break;
        case juce::Slider::TextBoxAbove: r.removeFromTop (slider.getTextBoxHeight()); break;
        case juce::Slider::TextBoxLeft: r.removeFromLeft (slider.getTextBoxWidth()); break;
        case juce::Slider::TextBoxRight: r.removeFromRight (slider.getTextBoxWidth()); break;
        case juce::Slider::NoTextBox: break;
    }
    // The dial is the largest square centred in what the text box leaves. A 60 by 80 slider with a
    // 16 pixel box below leaves 60 by 64, so the square has side 60 and starts at y 2; adding the
    // slider's position moves it into the parent's coordinates.
    const int side = juce::jmax (0, juce::jmin (r.getWidth(), r.getHeight()));
    return juce::Rectangle<int> (side, side).withCentre (r.getCentre()) + slider.getPosition();
}

namespace
{
/** A thin strip along the top edge of a control, inset from its ends, with the
    control as its second assign zone. */
void addLineBar (VeskModOverlay& overlay, int target, juce::Rectangle<int> control)
{
    // A control at x 100, y 50 and 200 wide gets a bar at x 111, y 44, 178 wide and 8 high, so 6
    // pixels stand above the control and 2 overlap it. The control must be wider than 22 pixels
    // for the bar to have any width.
    overlay.addTarget (target, { control.getX() + 11, control.getY() - 6, control.getWidth() - 22, 8 }, true, false,
                       control, {});
}

/** A bar along the top of a tempo-division readout pair. */
void addSyncBar (VeskModOverlay& overlay, int target, const juce::Component& numerator,
                 const juce::Component& denominator)
{
    // A readout without size is left out, since its corner could otherwise stretch the union.
    // Readouts spanning x 10 to 30 and 34 to 54 give a union 44 wide and a bar from x 14, 36 wide.
    juce::Rectangle<int> u;
    for (const auto* readout : { &numerator, &denominator })
        if (const auto b = readout->getBounds(); b.getWidth() > 0 && b.getHeight() > 0)
            u = u.isEmpty() ? b : u.getUnion (b);
    overlay.addTarget (target, { u.getX() + 4, u.getY() - 6, u.getWidth() - 8, 8 }, true, false, u, {});
}

bool hasSize (juce::Rectangle<int> r) { return r.getWidth() > 0 && r.getHeight() > 0; }

// Both ends count, so neighbouring id blocks such as 549 to 560 and 561 to 563 do not overlap.
bool inRange (int t, int first, int last) { return t >= first && t <= last; }

// The order must match the knobs array in registerPlayKnobModTargets, which pairs the two by
// index. replacePlayKnobModTargets uses the same list to decide what to remove.
const char* const kPlayKnobIds[] = { "play_rate", "play_swing", "play_gate", "play_velocity", "play_lock",
                                     "play_chance", "play_transpose", "play_shift", "play_range", "play_octaves" };
} // namespace

// An unknown id or a hidden slider is skipped silently, which lets callers pass whole rows and
// leave the choice to the current layout. isVisible tests the slider's own flag only, not whether
// its parents show.
void VeskEditorContent::registerModTarget (VeskModOverlay& overlay, juce::Slider& slider, const juce::String& targetId)
{
    const int target = vesktargets::modTargetIndex (targetId);
    if (target < 0 || ! slider.isVisible())
        return;
    // The look and feel reports the text box relative to the slider, hence the added position.
    // Without a text box the label stays empty.
    juce::Rectangle<int> label;
    if (slider.getTextBoxPosition() != juce::Slider::NoTextBox)
        label = slider.getLookAndFeel().getSliderLayout (slider).textBoxBounds + slider.getPosition();
    overlay.addTarget (target, dialRectFor (slider), false, false, {}, label);
}

// Same skipping rules as registerModTarget, but the slider gets a strip along its top edge instead
// of a dial square.
void VeskEditorContent::registerModLineTarget (VeskModOverlay& overlay, juce::Slider& slider, const juce::String& targetId)
{
    const int target = vesktargets::modTargetIndex (targetId);
    if (target < 0 || ! slider.isVisible())
        return;
    addLineBar (overlay, target, slider.getBounds());
}

void VeskEditorContent::registerPanelModTargets()
{
    // The PLAY passes called below do not remove their own ids, so they depend on this clear to
    // avoid adding to an earlier layout's targets.
    mainOverlay.clearTargets();
    const auto dials = [this] (std::initializer_list<std::pair<juce::Slider*, const char*>> list) {
        for (const auto& [slider, id] : list)
            registerModTarget (mainOverlay, *slider, id);
    };

    for (size_t k = 0; k < veskrows::timbre.size(); ++k)
    {
        // The plain id belongs to the first engine and the id with "_b" to the second. Knob
        // columns must keep the order of veskrows::timbre.
        registerModTarget (mainOverlay, engineKnobs[0][k], veskrows::timbre[k]);
        registerModTarget (mainOverlay, engineKnobs[1][k], juce::String (veskrows::timbre[k]) + "_b");
    }
    dials ({ { &pulseKnobs[0], "pw" }, { &pulseKnobs[1], "pw_b" }, { &crushKnobs[0], "crush" },
             { &crushKnobs[1], "crush_b" }, { &cycleKnobs[0], "cycle" }, { &cycleKnobs[1], "cycle_b" },
             { &weightKnobs[0], "weight" }, { &weightKnobs[1], "weight_b" } });
    registerModLineTarget (mainOverlay, blendSliders[0], "shapeinf");
    registerModLineTarget (mainOverlay, blendSliders[1], "shapeinf_b");
    dials ({ { &airKnobs[0], "air" }, { &airKnobs[1], "air_b" }, { &meshKnobs[0], "mesh" }, { &meshKnobs[1], "mesh_b" } });
    // The clear above also dropped the popup's target, so it has to be added again here if the
    // popup is open.
    registerAirColorPopupTarget();

    // The CONTROLS row without GLIDE MODE (9th), which is no target.
    dials ({ { &panKnobs[0], "pan" }, { &panKnobs[1], "pan_b" }, { &controlKnobs[0], "position" },
             { &controlKnobs[1], "curve" }, { &controlKnobs[2], "morphblur" }, { &controlKnobs[3], "posspread" },
             { &controlKnobs[4], "glide" }, { &controlKnobs[5], "detail" }, { &controlKnobs[6], "random" },
             { &controlKnobs[7], "engmode" }, { &controlKnobs[9], "glidetime" }, { &controlKnobs[10], "pitch" },
             { &controlKnobs[11], "gain" }, { &fmKnobs[2], "fm_amount" }, { &fmKnobs[4], "fm_fine" },
             { &fmKnobs[5], "fm_fixed" }, { &fmKnobs[6], "fm_feedback" }, { &fmKnobs[7], "fm_phase" },
             { &fmKnobs[8], "fm_clean" } });

    registerFilterModTargets();

    dials ({ { &ampKnobs[0], "aattack" }, { &ampKnobs[1], "adecay" }, { &ampKnobs[2], "asustain" },
             { &ampKnobs[3], "arelease" }, { &unisonKnobs[1], "unidetune" }, { &unisonKnobs[2], "uniwidth" },
             { &unisonKnobs[3], "uniblend" } });
    for (size_t k = 0; k < veskrows::body.size(); ++k)
        registerModTarget (mainOverlay, bodyKnobs[k], veskrows::body[k]);
    for (size_t k = 0; k < veskrows::harmonicBody.size(); ++k)
        registerModTarget (mainOverlay, hbodyKnobs[k], veskrows::harmonicBody[k]);

    registerPlayKnobModTargets();
    registerPlayBoxModTargets();
    registerFxModTargets();
    registerPostModTargets();
}

void VeskEditorContent::registerFilterModTargets()
{
    // The scope lives until the function returns by whichever path, so it spans both the removal
    // and the additions.
    VeskModOverlay::RetargetScope scope (mainOverlay);

    std::vector<int> knobTargets;
    for (const char* id : veskrows::filter)
    {
        knobTargets.push_back (vesktargets::modTargetIndex (id));
        knobTargets.push_back (vesktargets::modTargetIndex ("f2_" + juce::String (id)));
    }
    // Ids of both filter pages go, although at most one page is registered below; otherwise a page
    // switch would leave the other page's knobs behind. 512 is the power bar. An id newly added by
    // this pass must be matched here too.
    mainOverlay.removeTargets ([&knobTargets] (int t) {
        return std::find (knobTargets.begin(), knobTargets.end(), t) != knobTargets.end() || inRange (t, 549, 560)
               || t == 512 || t == 566 || t == 567;
    });

    // Read once, so the power bar, the page choice and the availability checks of this pass agree
    // even if the flag changes meanwhile.
    const bool filter2 = processor.rootMirrors().filter2Active.load (std::memory_order_relaxed);

    // FILTER 2's power bar sits in the header beside the routing label, so it
    // stays a target while the section is collapsed.
    powerBarRect[7] = {};
    const auto dot = filterDotRect[1], routeLabel = filterRouteRect;
    if (filter2 && hasSize (dot) && hasSize (routeLabel))
    {
        // The bar is centred on the dot's middle line: with the label ending at x 200 and a dot at
        // y 10, 12 high, it lands at x 212, y 12. If filter 2 is off, the rectangle stays empty
        // from the reset above.
        powerBarRect[7] = { routeLabel.getRight() + 12, dot.getY() + dot.getHeight() / 2 - 4, 56, 8 };
        mainOverlay.addTarget (512, powerBarRect[7], true, false, {}, {});
    }

    if (sectionCollapsed[Filter])
        return;

    // With filter 2 off the first page is forced. Otherwise a preview of 0 or more wins over the
    // chosen page, so filterPage 0 with preview 1 registers the second page.
    const int p = ! filter2 ? 0 : (filterPagePreview >= 0 ? filterPagePreview : filterPage);
    if (p != 0 && p != 1)
        return;
    auto& page = filterPanels[(size_t) p];
    const juce::String prefix = p == 1 ? "f2_" : "";
    // The prefix selects the page's parameter: "cutoff" becomes "f2_cutoff" on the second page.
    // Ids unavailable in the current filter 2 state are skipped even if their knob is visible.
    const auto dialIfAvailable = [&] (juce::Slider& slider, const char* id) {
        const int t = vesktargets::modTargetIndex (prefix + id);
        if (t >= 0 && vesktargets::isModTargetAvailable (t, filter2))
            registerModTarget (mainOverlay, slider, prefix + id);
    };
    dialIfAvailable (page.cutoffKnob, "cutoff");
    dialIfAvailable (page.resoKnob, "resonance");
    dialIfAvailable (page.envAmountKnob, "filtenv");
    dialIfAvailable (page.keyTrackKnob, "keytrack");
    dialIfAvailable (page.attackKnob, "fattack");
    dialIfAvailable (page.decayKnob, "fdecay");
    dialIfAvailable (page.sustainKnob, "fsustain");
    dialIfAvailable (page.releaseKnob, "frelease");

    // The type is read from the page being registered, which may be the previewed one.
    if (resoRowShown && filterTypeValue (p) == veskvoice::filterReso)
    {
        // MODES (the bank's first knob) is no target.
        for (size_t k = 1; k < veskrows::resoBank.size(); ++k)
            dialIfAvailable (page.resoBankKnobs[k], veskrows::resoBank[k]);
        dialIfAvailable (page.resoGainKnob, "filtreso_gain");
    }
}

void VeskEditorContent::registerFxModTargets()
{
    VeskModOverlay::RetargetScope scope (mainOverlay);

    // This covers the module knobs, the power bars (506 to 511 and 564) and the sync bars (561 to
    // 563), including those of modules that no longer show.
    mainOverlay.removeTargets ([] (int t) {
        return inRange (t, 358, 403) || inRange (t, 527, 548) || t == 565 || inRange (t, 506, 511) || t == 564
               || inRange (t, 561, 563);
    });

    // Only the main knobs of the FX bar and the focused module's detail knobs
    // show, so those are the ones that register.
    for (auto& module : fxModules)
    {
        registerModTarget (mainOverlay, module.mainKnob, module.mainParamId);
        // The clamp to maxKnobs keeps k inside the module's fixed arrays if knobCount is larger.
        for (int k = 0; k < juce::jmin (module.knobCount, FxModuleUI::maxKnobs); ++k)
            registerModTarget (mainOverlay, module.knobs[(size_t) k], module.knobParamIds[(size_t) k]);
    }

    const bool filter2 = processor.rootMirrors().filter2Active.load (std::memory_order_relaxed);
    for (size_t i = 0; i < 7; ++i)
    {
        // Emptied before the checks that may skip this entry, so popupClickPassesThrough never
        // compares against a bar from an earlier layout.
        powerBarRect[i] = {};
        // The ids are not contiguous: entries 0 to 5 map to 506 to 511, while entry 6 maps to 564,
        // because 512 belongs to the filter's power bar.
        const int target = i < 6 ? 506 + (int) i : 564;
        const auto name = fxNameRect[i];
        if (! hasSize (name) || ! vesktargets::isModTargetAvailable (target, filter2))
            continue;
        // A short name still gets a 40 pixel bar centred on it: a name at x 100, 30 wide, gives a
        // bar from x 95 to 135.
        const int w = juce::jmax (40, name.getWidth());
        powerBarRect[i] = { name.getX() + name.getWidth() / 2 - w / 2, name.getY() - 6, w, 8 };
        // The on/off dot keeps its own click, so the assign zone starts past it.
        auto area = name;
        // A name from x 100 to 160 with a dot ending at 112 leaves a zone from 115. The jmin keeps
        // the left edge from passing the right one when the dot fills the name.
        if (const auto dot = fxDotRect[i]; hasSize (dot))
            area = area.withLeft (juce::jmin (dot.getRight() + 3, area.getRight()));
        mainOverlay.addTarget (target, powerBarRect[i], true, false, area, {});
    }

    // CHORUS, DELAY and SMEAR: their tempo-sync multipliers.
    for (const auto [module, target] : { std::pair { 2, 561 }, { 3, 562 }, { 5, 563 } })
    {
        // The module numbers 2, 3 and 5 are the same rack indices that syncReadoutOf assigns to
        // these multipliers, so both mappings have to change together.
        auto& m = fxModules[(size_t) module];
        if (m.hasSync && m.syncNumerator.isVisible() && m.syncDenominator.isVisible())
            addSyncBar (mainOverlay, target, m.syncNumerator, m.syncDenominator);
    }
}

void VeskEditorContent::registerPostModTargets()
{
    VeskModOverlay::RetargetScope scope (mainOverlay);

    mainOverlay.removeTargets (VeskAudioProcessor::targetIsPost);
    mainOverlay.removeTargets (VeskAudioProcessor::targetIsPostImg);
    mainOverlay.removeTargets (VeskAudioProcessor::targetIsPostLim);

    // The post detail layout shows only the focused page's knobs.
    const auto showingDial = [this] (juce::Slider& knob, const char* id) {
        if (knob.isVisible())
            registerModTarget (mainOverlay, knob, id);
    };
    // Ids pair with compKnobs by index, and the loop runs over the knobs, so this table needs at
    // least as many entries as there are knobs.
    static const char* const compIds[] = { "postComp_depth", "postComp_time", "postComp_in",  "postComp_out",
                                           "postComp_low",   "postComp_mid",  "postComp_high", "postComp_mix",
                                           "postComp_xlo",   "postComp_xhi" };
    for (size_t k = 0; k < compKnobs.size(); ++k)
        showingDial (compKnobs[k], compIds[k]);
    showingDial (eqKnobs[3], "postEq_out");
    showingDial (imageKnobs[0], "postImg_width");
    showingDial (imageKnobs[1], "postImg_bassmono");
    showingDial (imageKnobs[2], "postImg_space");
    showingDial (limitKnobs[0], "postLim_drive");
    showingDial (limitKnobs[1], "postLim_ceiling");
    showingDial (limitKnobs[2], "postLim_release");
    showingDial (limitKnobs[3], "postLim_link");

    // Only the selected EQ band's knobs are targets; GAIN and Q follow FREQ.
    const int band = postEqDisplay.selectedNode;
    // A negative selection means no band. The model size is checked as well, because the display's
    // selected index has to refer to an existing node, and the id block covers eight bands only.
    if (band >= 0 && band < 8 && band < (int) postEqDisplay.model.nodes.size() && eqKnobs[0].isVisible())
    {
        for (int q = 0; q < 3; ++q)
        {
            auto& knob = eqKnobs[(size_t) q];
            juce::Rectangle<int> label;
            if (knob.getTextBoxPosition() != juce::Slider::NoTextBox)
                label = knob.getLookAndFeel().getSliderLayout (knob).textBoxBounds + knob.getPosition();
            // Each band owns three consecutive ids from 440: Q (q = 2) of band index 2 is 440 + 6
            // + 2 = 448, and the last possible id is 463.
            mainOverlay.addTarget (440 + 3 * band + q, dialRectFor (knob), false, false, {}, label);
        }
    }
}

void VeskEditorContent::registerPlayKnobModTargets()
{
    // While PLAY edits a stored slot, only the live settings are targets.
    if (playSlotBinder.editSlot >= 0)
        return;
    // playKnobs[3] comes last because "play_octaves" ends kPlayKnobIds; inserting a knob here
    // means inserting its id at the same place.
    juce::Slider* const knobs[] = { &playKnobs[0], &playKnobs[1],    &playKnobs[2],    &playKnobs[4],
                                    &lockKnob,     &playGenKnobs[0], &transposeKnob,   &playGenKnobs[1],
                                    &playGenKnobs[2], &playKnobs[3] };
    for (size_t k = 0; k < std::size (kPlayKnobIds); ++k)
        registerModTarget (mainOverlay, *knobs[k], kPlayKnobIds[k]);

    // The order control is a combo box, not a slider, so registerModLineTarget cannot take it and
    // its visibility and size are checked here.
    auto& order = playOrderCombos[0];
    if (! sectionCollapsed[Play] && order.isVisible() && hasSize (order.getBounds()))
        if (const int t = vesktargets::modTargetIndex ("play_order"); t >= 0)
            addLineBar (mainOverlay, t, order.getBounds());
}

void VeskEditorContent::registerPatternModTargets()
{
    // Clearing comes before the window check, so a missing window leaves no stale targets in this
    // overlay.
    patternOverlay.clearTargets();
    auto* window = popouts.patternWindow.get();
    if (window == nullptr)
        return;
    auto& content = window->content;
    patternOverlay.setBounds (content.getLocalBounds());
    // The overlay has to lie above the knobs to draw over them; false leaves the keyboard focus
    // where it is.
    patternOverlay.toFront (false);
    // The window has its own slot binder, and as on the panel only live settings are targets.
    // While a stored slot is edited the overlay stays empty, and the repaint below still wipes the
    // old marks.
    if (content.slotBinder.editSlot < 0)
    {
        const std::pair<juce::Slider*, const char*> knobs[] = {
            { &content.lockKnob, "play_lock" },
            { &content.driftKnob, "play_drift" },
            { &content.homeKnob, "play_home" },
            { &content.harmAmountKnob, "play_harm_amount" },
            { &content.harmWidthKnob, "play_harm_width" },
        };
        for (const auto& [knob, id] : knobs)
            registerModTarget (patternOverlay, *knob, id);
    }
    patternOverlay.repaint();
}

// Also serves to take the targets away: while a stored slot is being edited, the removal runs and
// registerPlayKnobModTargets returns without adding anything back.
void VeskEditorContent::replacePlayKnobModTargets()
{
    std::vector<int> ids;
    for (const char* id : kPlayKnobIds)
        ids.push_back (vesktargets::modTargetIndex (id));
    // The order strip is added by the same pass but is missing from the knob list, so it is
    // appended here to avoid a second copy.
    ids.push_back (vesktargets::modTargetIndex ("play_order"));
    mainOverlay.removeTargets ([&ids] (int t) { return std::find (ids.begin(), ids.end(), t) != ids.end(); });
    registerPlayKnobModTargets();
    mainOverlay.repaint();
}

void VeskEditorContent::registerPlayBoxModTargets()
{
    // Installed before the collapsed check, because header dots of other sections must still be
    // tested while PLAY is collapsed.
    mainOverlay.passThroughAt = [this] (juce::Point<float> p) { return popupClickPassesThrough (p.roundToInt()); };
    if (sectionCollapsed[Play])
        return;
    if (hasSize (playSlotStripRect))
        addLineBar (mainOverlay, 498, playSlotStripRect);
    mainOverlay.barMarkerX = [this] (int target, float value, std::optional<float>& x) {
        return playSlotMarkerX (target, value, x);
    };
    // addSyncBar joins whichever of the two readouts has a size, so the numerator's visibility
    // stands for the pair.
    if (playSyncNumerator.isVisible())
        addSyncBar (mainOverlay, 526, playSyncNumerator, playSyncDenominator);
    // The PLAY header's on/off dot is the mute control.
    if (const auto mute = sectionDotRect[Play]; hasSize (mute))
        mainOverlay.addTarget (499, { mute.getRight() + 12, mute.getY() + mute.getHeight() / 2 - 4, 56, 8 }, true,
                               false, mute.expanded (3), {});
}

void VeskEditorContent::registerAirColorPopupTarget()
{
    const int targetA = vesktargets::modTargetIndex ("aircolor");
    const int targetB = vesktargets::modTargetIndex ("aircolor_b");
    // Both engines' ids are removed first, so closing the popup or switching it to the other
    // engine leaves no old strip.
    mainOverlay.removeTargets ([=] (int t) { return t == targetA || t == targetB; });
    if (! airColorPopup.isOpen || ! airColorPopup.isVisible())
        return;
    const int target = airColorPopup.forEngineB ? targetB : targetA;
    if (target < 0)
        return;
    const auto& slider = airColorPopup.slider;
    // The slider's bounds are relative to the popup; adding the popup's position brings them into
    // the coordinates of the other targets.
    addLineBar (mainOverlay, target, slider.getBounds() + airColorPopup.getPosition());
}

namespace
{
/** A visible readout that would itself take a click at `p` (its parent's coordinates). */
bool readoutTakes (const juce::Component& readout, juce::Point<int> p)
{
    // hitTest expects local coordinates, so the readout's position is subtracted. It is a
    // non-const member in JUCE, hence the cast.
    return readout.isVisible() && readout.getBounds().contains (p)
           && const_cast<juce::Component&> (readout).hitTest (p.x - readout.getX(), p.y - readout.getY());
}
} // namespace

bool VeskEditorContent::popupClickPassesThrough (juce::Point<int> p) const
{
    // The size test must come first: an empty rectangle grown by 3 pixels would become a 6 by 6
    // square and match clicks near its corner.
    const auto near = [p] (juce::Rectangle<int> r) { return hasSize (r) && r.expanded (3).contains (p); };
    if (near (filterDotRect[1]))
        return true;
    if (near (sectionDotRect[Play]))
        return true;
    // Where a dot's 3 pixel margin overlaps its own power bar, the bar keeps the click.
    for (size_t i = 0; i < fxDotRect.size(); ++i)
        if (near (fxDotRect[i]) && ! powerBarRect[i].contains (p))
            return true;
    for (const auto& m : fxModules)
        if (m.hasSync && (readoutTakes (m.syncNumerator, p) || readoutTakes (m.syncDenominator, p)))
            return true;
    // Slot cells and the PLAY sync readouts count only while the section is open; the dots and FX
    // readouts above are tested regardless.
    if (sectionCollapsed[Play])
        return false;
    for (const auto& cell : playSlotRect)
        if (cell.contains (p))
            return true;
    return readoutTakes (playSyncNumerator, p) || readoutTakes (playSyncDenominator, p);
}

// The result says whether this target is handled here, not whether a marker exists: true with an
// empty x means the slot strip has no marker to show.
bool VeskEditorContent::playSlotMarkerX (int target, float value, std::optional<float>& x) const
{
    if (target != 498)
        return false;
    x.reset();
    const auto& slots = processor.getPlaySlotBank().slots;
    std::vector<int> used;
    for (int s = 0; s < (int) slots.size(); ++s)
        if (slots[(size_t) s].used)
            used.push_back (s);
    if (used.empty())
        return true;
    const int n = (int) used.size();
    // The value is spread evenly over the used slots only. With slots 0, 2, 5 and 7 used, 0.6
    // gives floor(2.4) = 2 and so slot 5; a value of 1.0 gives 4, which the clamp brings back to
    // the last entry.
    const int k = juce::jlimit (0, n - 1, (int) std::floor ((float) n * juce::jlimit (0.0f, 1.0f, value)));
    if (const auto cell = playSlotRect[(size_t) used[(size_t) k]]; hasSize (cell))
        x = (float) (cell.getX() + cell.getWidth() / 2);
    return true;
}
