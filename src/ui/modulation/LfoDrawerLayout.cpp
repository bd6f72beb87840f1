#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "ui/modulation/LfoDrawerPlacement.h"
#include "ui/modulation/LfoModuleWidgets.h"
#include "ui/settings/HelpTextTable.h"

#include <algorithm>

// The MOD drawer shows one slot at a time: the widgets its source and
// settings use, placed for that source (LfoDrawerPlacement.cpp), its fields
// read back from the engine, the graph and IN B meter beside them, and its
// knobs offered to modulation on the drawer's overlay. Every pass recomputes
// all of it, so calling it again changes nothing.

namespace
{
using Source = tarvol::SourceType;
using Module = VeskEditorContent::LfoModuleUI;

void show (std::initializer_list<juce::Component*> group, bool used)
{
    for (auto* c : group)
        c->setVisible (used);
}

/** Whether the slot's value is one per voice, so CARRY has something to carry. */
bool perVoiceValue (const tarvol::SlotConfig& c)
{
    const bool perVoiceInputB = c.inputBType == 2 && tarvol::isPerVoiceContext (c.inputBCtx);
    switch (c.source.get())
    {
        case Source::env: return true;
        case Source::context: return tarvol::isPerVoiceContext (c.ctxSel);
        case Source::follow: return c.followerTap == 2;
        case Source::pachinko: return c.pachinkoPerVoice;
        case Source::mseg: return c.msegPerVoice;
        case Source::play: return ! c.playStepDomain;
        case Source::lfo:
        case Source::step:
        case Source::xy: return perVoiceInputB;
        case Source::macro: return false;
    }
    return false;
}

/** Selects a field's entry unless the user has the list open. */
void showField (VeskPickCombo& combo, int position)
{
    if (! combo.popupOpen)
        combo.setSelectedId (position + 1, juce::dontSendNotification);
}

void showField (juce::Slider& box, int value) { box.setValue (value, juce::dontSendNotification); }

void showField (juce::Button& toggle, bool on) { toggle.setToggleState (on, juce::dontSendNotification); }

/** The voicing list speaks of the source's own choice: a PLAY slot latches per
    NOTE or runs per STEP; an MSEG or PACHINKO slot is GLOBAL or PER-VOICE. */
void showVoicing (Module& m, const tarvol::SlotConfig& c)
{
    const auto source = c.source.get();
    const bool play = source == Source::play;
    const juce::StringArray items = play ? juce::StringArray { "NOTE", "STEP" }
                                         : juce::StringArray { "GLOBAL", "PER-VOICE" };
    if (m.voicingCombo.getItemText (0) != items[0])
    {
        m.voicingCombo.clear (juce::dontSendNotification);
        m.voicingCombo.addItemList (items, 1);
    }
    m.voicingLabel.setText (play || source == Source::mseg ? "DOMAIN" : "VOICING", juce::dontSendNotification);
    const bool second = play ? (bool) c.playStepDomain
                             : (source == Source::mseg ? (bool) c.msegPerVoice : (bool) c.pachinkoPerVoice);
    showField (m.voicingCombo, second ? 1 : 0);
}

/** The unattached widgets show the slot's node configuration. */
void showFields (Module& m, const tarvol::SlotConfig& c)
{
    showField (m.sourceCombo, (int) c.source.get());
    showField (m.polarityButton, c.bipolar);
    m.polarityButton.setButtonText (c.bipolar ? "BI" : "UNI");
    showField (m.flipButton, c.flip);
    showField (m.envModeCombo, c.envMode);
    showField (m.triggerCombo, c.msegTrigger);
    showField (m.contextCombo, c.ctxSel);
    showField (m.ccSlider, c.ccNum);
    showField (m.stepsSlider, c.steps.count);
    showField (m.rotateSlider, c.steps.offset);
    showField (m.dirCombo, c.steps.direction);
    showField (m.randomTypeCombo, c.steps.randomKind);
    showField (m.randomLockButton, c.steps.freeze);
    showField (m.lengthSlider, c.pachinkoCount);
    showVoicing (m, c);
    showField (m.outputCombo, c.playOutput);
    showField (m.inputBCombo, c.inputBType == 1 || c.inputBType == 2 ? (int) c.inputBType : 0);
    showField (m.detectCombo, c.followerDetector);
    showField (m.bandCombo, c.followerBand);
    showField (m.tapCombo, c.followerTap);
    showField (m.msCombo, c.followerChannel);
    showField (m.inputBSlotCombo, c.inputBSlot);
    showField (m.inputBContextCombo, c.inputBCtx);
    showField (m.funcCombo, c.func);
    showField (m.outModeCombo, c.condOutMode);
    showField (m.proc1Combo, c.proc1);
    showField (m.proc2Combo, c.proc2);
}

/** Shows the groups of the shown module that its source and settings use. */
void showUsedGroups (Module& m, const tarvol::SlotConfig& c, bool chain)
{
    const auto source = c.source.get();
    const auto is = [source] (std::initializer_list<Source> sources) {
        return std::find (sources.begin(), sources.end(), source) != sources.end();
    };
    const bool mseg = source == Source::mseg;
    const bool global = c.domain != 1;

    show ({ &m.polarityLabel, &m.polarityButton, &m.flipButton }, source != Source::step);
    show ({ &m.rateKnob, &m.rateLabel, &m.syncCaption, &m.syncButton, &m.syncNumSlider, &m.syncSlashLabel,
            &m.syncDenSlider },
          is ({ Source::lfo, Source::step, Source::pachinko, Source::mseg }));
    show ({ &m.shapeLabel, &m.shapeCombo }, source == Source::lfo);
    show ({ &m.retrigButton }, source == Source::lfo || (mseg && global));
    // A shared curve that waits for keys restarts on its trigger alone; a loop or voices' own curves can retrigger.
    m.retrigButton.setEnabled (! (mseg && global && c.envMode != 2 && c.msegTrigger != 0));
    show ({ &m.envModeLabel, &m.envModeCombo }, is ({ Source::env, Source::mseg }));
    show ({ &m.triggerLabel, &m.triggerCombo }, mseg);
    // Voices of their own, or a looping curve, need no trigger.
    m.triggerCombo.setEnabled (global && c.envMode != 2);
    show ({ &m.atkKnob, &m.atkLabel, &m.holdKnob, &m.holdLabel, &m.decKnob, &m.decLabel, &m.susKnob, &m.susLabel,
            &m.relKnob, &m.relLabel },
          source == Source::env);
    show ({ &m.valueLabel, &m.contextCombo }, source == Source::context);
    show ({ &m.ccLabel, &m.ccSlider }, source == Source::context && c.ctxSel == 20);
    show ({ &m.stepsLabel, &m.stepsSlider, &m.rotateLabel, &m.rotateSlider, &m.dirLabel, &m.dirCombo, &m.stepGrid,
            &m.stepEditButton },
          source == Source::step);
    show ({ &m.randomTypeCombo, &m.randomLockButton }, source == Source::step && c.steps.direction == 3);
    show ({ &m.glideLabel, &m.glideKnob }, is ({ Source::step, Source::pachinko }));
    show ({ &m.lengthLabel, &m.lengthSlider, &m.pachLockKnob, &m.pachLockLabel, &m.scatterKnob, &m.scatterLabel,
            &m.tiltKnob, &m.tiltLabel, &m.gridKnob, &m.gridLabel },
          source == Source::pachinko);
    show ({ &m.voicingLabel, &m.voicingCombo }, is ({ Source::pachinko, Source::mseg, Source::play }));
    show ({ &m.msegEditButton }, mseg);
    show ({ &m.macroLabel, &m.macroKnob }, source == Source::macro);
    const bool follow = source == Source::follow;
    show ({ &m.detectLabel, &m.detectCombo, &m.bandLabel, &m.bandCombo, &m.tapLabel, &m.tapCombo, &m.followAtkKnob,
            &m.followAtkLabel, &m.followRelKnob, &m.followRelLabel, &m.followGainKnob, &m.followGainLabel },
          follow);
    show ({ &m.followFreqLabel, &m.followFreqKnob }, follow && c.followerBand == 4);
    show ({ &m.msLabel, &m.msCombo }, follow && c.followerTap != 2);
    show ({ &m.outputLabel, &m.outputCombo }, source == Source::play);
    show ({ &m.playSmoothLabel, &m.playSmoothKnob }, source == Source::play && c.playStepDomain);
    show ({ &m.carryLabel, &m.carryKnob }, c.active && perVoiceValue (c));

    const bool inputB = chain && c.inputBType != 0;
    const bool compare = inputB && c.func >= 1 && c.func <= 4;
    show ({ &m.inputBLabel, &m.inputBCombo, &m.proc1Label, &m.proc1Combo }, chain);
    show ({ &m.inputBSlotCombo }, chain && c.inputBType == 1);
    show ({ &m.inputBContextCombo }, chain && c.inputBType == 2);
    show ({ &m.funcLabel, &m.funcCombo }, inputB);
    show ({ &m.outModeLabel, &m.outModeCombo, &m.threshKnob, &m.threshLabel, &m.widthKnob, &m.widthLabel, &m.slewKnob,
            &m.slewLabel },
          compare);
    show ({ &m.probLabel, &m.probKnob, &m.everyNLabel, &m.everyNSlider },
          compare && (c.condOutMode == 1 || c.condOutMode == 2));
    show ({ &m.proc1AmtLabel, &m.proc1AmtKnob, &m.proc2Label, &m.proc2Combo }, chain && c.proc1 != 0);
    show ({ &m.proc2AmtLabel, &m.proc2AmtKnob }, chain && c.proc1 != 0 && c.proc2 != 0);
}

/** SOURCE, ASSIGN and FUNC + PROC down the left, POLARITY and FLIP under them. */
void placeLeftColumn (Module& m, bool chain)
{
    m.sourceLabel.setBounds (8, 22, 84, 7);
    m.sourceCombo.setBounds (8, 34, 84, 22);
    m.assignButton.setBounds (8, 61, 84, 22);
    m.chainButton.setBounds (8, 88, 84, 22);
    m.chainButton.setToggleState (chain, juce::dontSendNotification);
    m.polarityLabel.setBounds (8, 143, 84, 7);
    m.polarityButton.setBounds (8, 155, 40, 22);
    m.flipButton.setBounds (52, 155, 40, 22);
}

/** The knobs of a module that modulation reaches, with their keys, in registration order. */
std::vector<std::pair<juce::Slider*, const char*>> targetKnobs (Module& m)
{
    return { { &m.rateKnob, "rate" },       { &m.depthKnob, "depth" },       { &m.atkKnob, "atk" },
             { &m.holdKnob, "hold" },       { &m.decKnob, "dec" },           { &m.susKnob, "sus" },
             { &m.relKnob, "rel" },         { &m.glideKnob, "glide" },       { &m.macroKnob, "macro" },
             { &m.threshKnob, "thresh" },   { &m.widthKnob, "width" },       { &m.slewKnob, "gslew" },
             { &m.probKnob, "prob" },       { &m.proc1AmtKnob, "p1amt" },    { &m.proc2AmtKnob, "p2amt" },
             { &m.followAtkKnob, "fatk" },  { &m.followRelKnob, "frel" },    { &m.followGainKnob, "fgain" },
             { &m.followFreqKnob, "ffreq" }, { &m.pachLockKnob, "lock" },    { &m.scatterKnob, "scatter" },
             { &m.tiltKnob, "tilt" },       { &m.gridKnob, "grid" },         { &m.carryKnob, "carry" } };
}
} // namespace

void VeskEditorContent::layoutLfoDrawer()
{
    const int slot = shownSlot();
    const int W = std::max (modDrawer.getWidth(), 208);
    for (int k = 0; k < 12; ++k)
        for (auto* widget : vesklfo::widgetsOf (lfoModules[(size_t) k]))
            widget->setVisible (k == slot);

    auto& m = lfoModules[(size_t) slot];
    const auto& c = processor.getModEngine().slots[(size_t) slot];
    const auto source = c.source.get();
    m.title.setBounds (4, 8, W - 16, 7);
    showFields (m, c);
    // VOICING and MODE explain the choices of the shown source.
    storeHelp (m.voicingCombo, veskhelp::text (source == Source::play   ? "lfo.domain.play"
                                               : source == Source::mseg ? "lfo.domain.mseg"
                                                                        : "lfo.voicing.pachinko"));
    storeHelp (m.envModeCombo, veskhelp::text (source == Source::mseg ? "lfo.envmode.mseg" : "lfo.envmode"));
    placeLeftColumn (m, modChainOpen);
    const int h = modDrawerHeight();

    // An X/Y slot is played on the drawer's pad: only its name and SOURCE stay.
    if (source == Source::xy)
    {
        for (auto* widget : vesklfo::widgetsOf (m))
            widget->setVisible (widget == &m.title || widget == &m.sourceLabel || widget == &m.sourceCombo);
        // The IN B meter would show a slot the pad does not play.
        for (juce::Component* c : { (juce::Component*) &modDisplay, (juce::Component*) &macrosPopOutButton,
                                    (juce::Component*) &inputBMeter })
            c->setVisible (false);
        drawerOverlay.clearTargets();
        xyPad.setBounds ((W - 188) / 2, 60, 180, 180);
        const auto axis = [] (const std::atomic<float>& v) {
            return juce::jlimit (0.0f, 1.0f, v.load (std::memory_order_relaxed));
        };
        xyPad.x = xyPad.shownX = axis (processor.xyPadX[(size_t) slot]);
        xyPad.y = xyPad.shownY = axis (processor.xyPadY[(size_t) slot]);
        xyPad.setVisible (true);
        xyPad.toFront (false);
        layoutXyCluster();
        drawerOverlay.setBounds (0, 0, W - 8, h);
        drawerOverlay.setVisible (true);
        drawerOverlay.toFront (false);
        return;
    }

    xyPad.setVisible (false);
    xyPopOutButton.setVisible (false);
    xAxisSlider.setVisible (false);
    yAxisSlider.setVisible (false);
    for (size_t k = 0; k < 4; ++k)
        for (juce::Component* c : { (juce::Component*) &xyEdgeCaptions[k], (juce::Component*) &xyEdgeButtons[k],
                                    (juce::Component*) &xyButtons[k] })
            c->setVisible (false);

    showUsedGroups (m, c, modChainOpen);
    macrosPopOutButton.setVisible (source == Source::macro);

    // The IN B meter takes a column on the right while FUNC combines something.
    const bool meterShown = c.func != 0 && c.inputBType != 0;
    const int reserve = meterShown ? 26 : 0;
    const int displayLeft = W - reserve - 180;
    vesklfo::placeMainBand (m, c, { W, displayLeft, reserve }, macrosPopOutButton);
    vesklfo::placeSecondBand (m, c, W);
    // The AMT knobs read and take the unit of their stage's type.
    installProcAmtTexts (slot);
    updateModChainLit();

    const auto colour = slotColour[(size_t) slot];
    modDisplay.setVisible (source != Source::step);
    if (modDisplay.isVisible())
    {
        modDisplay.slot = slot;
        modDisplay.viewKind = (int) source;
        modDisplay.accentColour = colour;
        modDisplay.setBounds (displayLeft, 23, 164, 104);
        modDisplay.toFront (false);
    }
    inputBMeter.setVisible (meterShown);
    if (meterShown)
    {
        inputBMeter.slot = slot;
        inputBMeter.accentColour = colour;
        inputBMeter.setBounds (W - 38, source == Source::step ? 71 : 23, 22, 104);
        inputBMeter.toFront (false);
    }
    modDrawer.setSize (modDrawer.getWidth(), h);

    // The drawer's overlay: the shown module's knobs and its sync multiplier.
    drawerOverlay.clearTargets();
    drawerOverlay.passThroughAt = [this, slot] (juce::Point<float> p) {
        // A right click on a division box opens the box's own division menu.
        auto& shown = lfoModules[(size_t) slot];
        for (auto* box : { &shown.syncNumSlider, &shown.syncDenSlider })
            if (box->isVisible() && box->getLocalBounds().toFloat().contains (box->getLocalPoint (&drawerOverlay, p)))
                return true;
        return false;
    };
    const auto prefix = "lfo" + juce::String (slot + 1) + "_";
    const bool clocked = source == Source::lfo || source == Source::step || source == Source::pachinko
                         || source == Source::mseg;
    if (m.syncNumSlider.isVisible() && clocked && c.domain != 1)
    {
        juce::Rectangle<int> u;
        for (auto* box : { &m.syncNumSlider, &m.syncDenSlider })
            if (! box->getBounds().isEmpty())
                u = u.isEmpty() ? box->getBounds() : u.getUnion (box->getBounds());
        drawerOverlay.addTarget (vesktargets::modTargetIndex (prefix + "syncmult"),
                                 { u.getX() + 4, u.getY() - 6, u.getWidth() - 8, 8 }, true, false, u, {});
    }
    for (const auto& [knob, key] : targetKnobs (m))
        registerModTarget (drawerOverlay, *knob, prefix + key);
    // The overlay draws the routings of the slot being assigned, else of the
    // focused one, even while the drawer previews another slot; outside assign
    // mode it has no assign slot, like the panel's other overlays.
    const int drawnSlot = juce::jlimit (0, 11, assignSlot >= 0 ? assignSlot : focusedSlot);
    drawerOverlay.setFocusedSlot (drawnSlot, slotColour[(size_t) drawnSlot]);
    drawerOverlay.setAssignSlot (assignSlot);
    drawerOverlay.setBounds (0, 0, W - 8, h);
    drawerOverlay.toFront (false);
    drawerOverlay.repaint();
    patternOverlay.repaint();
    modDrawer.repaint();

    for (auto& module : lfoModules)
        vesklfo::applySkinClasses (module);
}
