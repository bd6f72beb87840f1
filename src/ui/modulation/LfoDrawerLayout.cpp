#include "ui/editor/VeskEditorContent.h"

#include "processor/params/ModTargets.h"
#include "ui/modulation/LfoModuleWidgets.h"

#include <algorithm>

// Which of the shown slot's widgets the MOD drawer offers: the groups its
// source and settings use. Placing them belongs to the drawer's layout pass.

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

/** Whether a target is one of the MOD slots' own knobs. */
bool isSlotKnobTarget (int target)
{
    static const auto table = [] {
        std::array<bool, vesktargets::numTargets> slotKnob {};
        for (int n = 1; n <= 12; ++n)
            for (auto* key : vesktargets::kSuffixes)
                if (const int t = vesktargets::modTargetIndex ("lfo" + juce::String (n) + "_" + key); t >= 0)
                    slotKnob[(size_t) t] = true;
        return slotKnob;
    }();
    return target >= 0 && target < vesktargets::numTargets && table[(size_t) target];
}

/** A module's knobs that modulation reaches, in the order of the slot's target keys. */
std::array<juce::Slider*, vesktargets::numSlotKeys> targetKnobs (Module& m)
{
    return { &m.rateKnob,      &m.depthKnob,      &m.atkKnob,        &m.holdKnob,       &m.decKnob,
             &m.susKnob,       &m.relKnob,        &m.glideKnob,      &m.macroKnob,      &m.threshKnob,
             &m.widthKnob,     &m.slewKnob,       &m.proc1AmtKnob,   &m.proc2AmtKnob,   &m.followAtkKnob,
             &m.followRelKnob, &m.followGainKnob, &m.followFreqKnob, &m.carryKnob,      &m.probKnob,
             &m.pachLockKnob,  &m.scatterKnob,    &m.tiltKnob,       &m.gridKnob };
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
    showField (m.detectCombo, c.followerDetector);
    showField (m.bandCombo, c.followerBand);
    showField (m.tapCombo, c.followerTap);
    showField (m.msCombo, c.followerChannel);
    showField (m.inputBCombo, c.inputBType);
    showField (m.inputBSlotCombo, c.inputBSlot);
    showField (m.inputBContextCombo, c.inputBCtx);
    showField (m.funcCombo, c.func);
    showField (m.outModeCombo, c.condOutMode);
    showField (m.proc1Combo, c.proc1);
    showField (m.proc2Combo, c.proc2);
}
} // namespace

void VeskEditorContent::layoutLfoDrawer()
{
    const int slot = shownSlot();
    for (int k = 0; k < 12; ++k)
        for (auto* widget : vesklfo::widgetsOf (lfoModules[(size_t) k]))
            widget->setVisible (k == slot);

    auto& m = lfoModules[(size_t) slot];
    const auto& c = processor.getModEngine().slots[(size_t) slot];
    showFields (m, c);

    const auto source = c.source.get();
    const auto is = [source] (std::initializer_list<Source> sources) {
        return std::find (sources.begin(), sources.end(), source) != sources.end();
    };
    const bool mseg = source == Source::mseg;

    // An X/Y slot is played on the drawer's pad: only its name and SOURCE stay.
    if (source == Source::xy)
    {
        for (auto* widget : vesklfo::widgetsOf (m))
            widget->setVisible (widget == &m.title || widget == &m.sourceLabel || widget == &m.sourceCombo);
    }
    else
    {
        show ({ &m.polarityLabel, &m.polarityButton, &m.flipButton }, source != Source::step);
        show ({ &m.rateKnob, &m.rateLabel, &m.syncCaption, &m.syncButton, &m.syncNumSlider, &m.syncSlashLabel,
                &m.syncDenSlider },
              is ({ Source::lfo, Source::step, Source::pachinko, Source::mseg }));
        show ({ &m.shapeLabel, &m.shapeCombo }, source == Source::lfo);
        show ({ &m.retrigButton }, source == Source::lfo || (mseg && ! c.msegPerVoice));
        show ({ &m.envModeLabel, &m.envModeCombo }, is ({ Source::env, Source::mseg }));
        show ({ &m.triggerLabel, &m.triggerCombo }, mseg);
        // Voices of their own, or a looping curve, need no trigger.
        m.triggerCombo.setEnabled (! c.msegPerVoice && c.envMode != 2);
        show ({ &m.atkKnob, &m.atkLabel, &m.holdKnob, &m.holdLabel, &m.decKnob, &m.decLabel, &m.susKnob,
                &m.susLabel, &m.relKnob, &m.relLabel },
              source == Source::env);
        show ({ &m.valueLabel, &m.contextCombo }, source == Source::context);
        show ({ &m.ccLabel, &m.ccSlider }, source == Source::context && c.ctxSel == 20);
        show ({ &m.stepsLabel, &m.stepsSlider, &m.rotateLabel, &m.rotateSlider, &m.dirLabel, &m.dirCombo,
                &m.stepGrid, &m.stepEditButton },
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
        show ({ &m.detectLabel, &m.detectCombo, &m.bandLabel, &m.bandCombo, &m.tapLabel, &m.tapCombo,
                &m.followAtkKnob, &m.followAtkLabel, &m.followRelKnob, &m.followRelLabel, &m.followGainKnob,
                &m.followGainLabel },
              follow);
        show ({ &m.followFreqLabel, &m.followFreqKnob }, follow && c.followerBand == 4);
        show ({ &m.msLabel, &m.msCombo }, follow && c.followerTap != 2);
        show ({ &m.outputLabel, &m.outputCombo }, source == Source::play);
        show ({ &m.playSmoothLabel, &m.playSmoothKnob }, source == Source::play && c.playStepDomain);
        show ({ &m.carryLabel, &m.carryKnob }, c.active && perVoiceValue (c));

        const bool chain = modChainOpen;
        const bool inputB = chain && c.inputBType != 0;
        const bool compare = inputB && c.func >= 1 && c.func <= 4;
        show ({ &m.inputBLabel, &m.inputBCombo, &m.proc1Label, &m.proc1Combo }, chain);
        show ({ &m.inputBSlotCombo }, chain && c.inputBType == 1);
        show ({ &m.inputBContextCombo }, chain && c.inputBType == 2);
        show ({ &m.funcLabel, &m.funcCombo }, inputB);
        show ({ &m.outModeLabel, &m.outModeCombo, &m.threshKnob, &m.threshLabel, &m.widthKnob, &m.widthLabel,
                &m.slewKnob, &m.slewLabel },
              compare);
        show ({ &m.probLabel, &m.probKnob, &m.everyNLabel, &m.everyNSlider },
              compare && (c.condOutMode == 1 || c.condOutMode == 2));
        show ({ &m.proc1AmtLabel, &m.proc1AmtKnob, &m.proc2Label, &m.proc2Combo }, chain && c.proc1 != 0);
        show ({ &m.proc2AmtLabel, &m.proc2AmtKnob }, chain && c.proc1 != 0 && c.proc2 != 0);

        // The AMT knobs read and take the unit of their stage's type.
        installProcAmtTexts (slot);
    }

    // The shown module's knobs are the drawer's modulation targets, while they show.
    VeskModOverlay::RetargetScope scope (drawerOverlay);
    drawerOverlay.removeTargets (isSlotKnobTarget);
    const auto prefix = "lfo" + juce::String (slot + 1) + "_";
    const auto knobs = targetKnobs (m);
    for (size_t k = 0; k < knobs.size(); ++k)
        registerModTarget (drawerOverlay, *knobs[k], prefix + vesktargets::kSuffixes[k]);
}
