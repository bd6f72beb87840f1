// The MOD drawer offers the shown slot's widgets its source and settings
// use, and nothing of the other eleven slots. Slots get their settings the
// way a preset or host load gives them.
#include "DrawerRig.h"
#include "processor/params/ModTargets.h"
#include "ui/modulation/LfoModuleWidgets.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using vesktest::ui::DrawerRig;
using vesktest::ui::Settings;

namespace
{
using Module = VeskEditorContent::LfoModuleUI;
using Widgets = std::vector<juce::Component*>;

// The drawer's widget groups.
enum Group
{
    // Widgets of one group are expected to appear and vanish together, so a case can name groups
    // instead of listing widgets.
    always, common, polarity, rateSync, shape, retrig, mode, trigger, envelope, context, ccNumber, steps,
    randomSteps, glide, pachinko, voicing, msegEdit, macro, follower, followFreq, followMs, play, playSmooth,
    carry, chain, inputBSlot, inputBContext, func, compare, events, proc1Amount, proc2Amount
};

// Returns pointers into the given module, so they are good only while its panel lives. Because
// they identify widgets by address, the same group taken from another slot's module gives
// different entries.
Widgets members (Module& m, Group g)
{
    switch (g)
    {
        // The X/Y source shows this group and nothing else, even with the chain view open.
        case always: return { &m.title, &m.sourceLabel, &m.sourceCombo };
        case common: return { &m.depthKnob, &m.depthLabel, &m.assignButton, &m.chainButton };
        case polarity: return { &m.polarityLabel, &m.polarityButton, &m.flipButton };
        case rateSync: return { &m.rateKnob, &m.rateLabel, &m.syncCaption, &m.syncButton, &m.syncNumSlider,
                                &m.syncSlashLabel, &m.syncDenSlider };
        case shape: return { &m.shapeLabel, &m.shapeCombo };
        case retrig: return { &m.retrigButton };
        case mode: return { &m.envModeLabel, &m.envModeCombo };
        case trigger: return { &m.triggerLabel, &m.triggerCombo };
        case envelope: return { &m.atkKnob, &m.atkLabel, &m.holdKnob, &m.holdLabel, &m.decKnob,
                                &m.decLabel, &m.susKnob, &m.susLabel, &m.relKnob, &m.relLabel };
        case context: return { &m.valueLabel, &m.contextCombo };
        case ccNumber: return { &m.ccLabel, &m.ccSlider };
        case steps: return { &m.stepsLabel, &m.stepsSlider, &m.rotateLabel, &m.rotateSlider,
                             &m.dirLabel, &m.dirCombo, &m.stepGrid, &m.stepEditButton };
        // Needed on top of the steps group when the direction is 3, RANDOM; with direction 0 these
        // two stay hidden.
        case randomSteps: return { &m.randomTypeCombo, &m.randomLockButton };
        case glide: return { &m.glideLabel, &m.glideKnob };
        case pachinko: return { &m.lengthLabel, &m.lengthSlider, &m.pachLockKnob, &m.pachLockLabel, &m.scatterKnob,
                                &m.scatterLabel, &m.tiltKnob, &m.tiltLabel, &m.gridKnob, &m.gridLabel };
        // One label and combo serve several sources. Their wording changes with the source: PLAY
        // and MSEG call it DOMAIN, PACHINKO calls it VOICING.
        case voicing: return { &m.voicingLabel, &m.voicingCombo };
        case msegEdit: return { &m.msegEditButton };
        case macro: return { &m.macroLabel, &m.macroKnob };
        case follower: return { &m.detectLabel, &m.detectCombo, &m.bandLabel, &m.bandCombo, &m.tapLabel,
                                &m.tapCombo, &m.followAtkKnob, &m.followAtkLabel, &m.followRelKnob,
                                &m.followRelLabel, &m.followGainKnob, &m.followGainLabel };
        case followFreq: return { &m.followFreqLabel, &m.followFreqKnob };
        case followMs: return { &m.msLabel, &m.msCombo };
        case play: return { &m.outputLabel, &m.outputCombo };
        case playSmooth: return { &m.playSmoothLabel, &m.playSmoothKnob };
        // Expected where the slot's value belongs to a voice: ENV, velocity, a per-voice MSEG or
        // PACHINKO, PLAY by note, or a per-voice IN B. The last counts even while the chain view
        // is closed.
        case carry: return { &m.carryLabel, &m.carryKnob };
        // PROC 1's combo comes with the open chain, but PROC 2's waits in the proc1Amount group
        // until PROC 1 is set.
        case chain: return { &m.inputBLabel, &m.inputBCombo, &m.proc1Label, &m.proc1Combo };
        // Goes with InputBType 1, while type 2 shows the context combo instead. An IN B of either
        // type also brings up the func group when the chain is open.
        case inputBSlot: return { &m.inputBSlotCombo };
        case inputBContext: return { &m.inputBContextCombo };
        case func: return { &m.funcLabel, &m.funcCombo };
        // Belongs to the comparing functions: the cases expect it for Func 1 and 4 but not for 5,
        // which is ADD.
        case compare: return { &m.outModeLabel, &m.outModeCombo, &m.threshKnob, &m.threshLabel,
                               &m.widthKnob, &m.widthLabel, &m.slewKnob, &m.slewLabel };
        // Takes both a comparing function and CondOutMode 1. GATE mode (0) hides it, and so does
        // ADD even with CondOutMode 1.
        case events: return { &m.probLabel, &m.probKnob, &m.everyNLabel, &m.everyNSlider };
        // Setting PROC 1 reveals its amount and the choice of PROC 2. A stored PROC 2 without a
        // PROC 1 therefore shows neither its combo nor its amount.
        case proc1Amount: return { &m.proc1AmtLabel, &m.proc1AmtKnob, &m.proc2Label, &m.proc2Combo };
        case proc2Amount: return { &m.proc2AmtLabel, &m.proc2AmtKnob };
    }
    // Reached by a group that has no case above; it would then add nothing to the expected
    // widgets.
    return {};
}

// One row of the table: the settings to load, the chain view to load them into and the groups that
// must show. Any widget outside those groups must be hidden, so a missing group fails as surely as
// a surplus one.
struct Case
{
    const char* name;
    Settings settings;  // node settings of MOD 3, by property suffix
    bool chainOpen;
    std::vector<Group> shown;
};

// Builds the semicolon-separated Steps property for eight steps with a chosen direction: stepsText
// (3) gives "8;3;0;0;1;0;0", the RANDOM case.
juce::String stepsText (int direction) { return "8;" + juce::String (direction) + ";0;0;1;0;0"; }

// Settings name just what differs from the rig's base state, so an empty list is a plain LFO.
// Neighbouring rows often differ in one setting to pin down what it shows: CtxSel 3 against 20
// adds the CC number, and PlayStepDomain 1 trades the carry knob for the smoothing knob.
const Case cases[] = {
    { "LFO", {}, false, { always, common, polarity, rateSync, shape, retrig } },
    { "ENV", { { "Source", 1 } }, false, { always, common, polarity, mode, envelope, carry } },
    { "CONTEXT VELOCITY", { { "Source", 2 }, { "CtxSel", 0 } }, false, { always, common, polarity, context, carry } },
    { "CONTEXT MOD WHEEL", { { "Source", 2 }, { "CtxSel", 3 } }, false, { always, common, polarity, context } },
    { "CONTEXT CC", { { "Source", 2 }, { "CtxSel", 20 } }, false, { always, common, polarity, context, ccNumber } },
    { "STEP FORWARD", { { "Source", 3 }, { "Steps", stepsText (0) } }, false, { always, common, rateSync, steps, glide } },
    { "STEP RANDOM", { { "Source", 3 }, { "Steps", stepsText (3) } }, false,
      { always, common, rateSync, steps, randomSteps, glide } },
    { "MACRO", { { "Source", 4 } }, false, { always, common, polarity, macro } },
    { "FOLLOW SELF FULL", { { "Source", 5 } }, false, { always, common, polarity, follower, followMs } },
    { "FOLLOW VOICE TUNED", { { "Source", 5 }, { "FollowerTap", 2 }, { "FollowerBand", 4 } }, false,
      { always, common, polarity, follower, followFreq, carry } },
    { "PACHINKO GLOBAL", { { "Source", 6 }, { "Pachinko", "8:0" } }, false,
      { always, common, polarity, rateSync, glide, pachinko, voicing } },
    { "PACHINKO PER-VOICE", { { "Source", 6 }, { "Pachinko", "8:1" } }, false,
      { always, common, polarity, rateSync, glide, pachinko, voicing, carry } },
    { "X/Y", { { "Source", 7 } }, true, { always } },
    { "MSEG GLOBAL", { { "Source", 8 } }, false,
      { always, common, polarity, rateSync, retrig, mode, trigger, voicing, msegEdit } },
    { "MSEG PER-VOICE", { { "Source", 8 }, { "MsegPerVoice", 1 } }, false,
      { always, common, polarity, rateSync, mode, trigger, voicing, msegEdit, carry } },
    { "PLAY NOTE", { { "Source", 9 } }, false, { always, common, polarity, voicing, play, carry } },
    { "PLAY STEP", { { "Source", 9 }, { "PlayStepDomain", 1 } }, false,
      { always, common, polarity, voicing, play, playSmooth } },
    { "LFO, chain open", {}, true, { always, common, polarity, rateSync, shape, retrig, chain } },
    { "LFO, chain with a per-voice IN B, a compare and two processors",
      { { "InputBType", 2 }, { "InputBCtx", 0 }, { "Func", 1 }, { "CondOutMode", 1 }, { "Proc1", 1 }, { "Proc2", 4 } },
      true,
      { always, common, polarity, rateSync, shape, retrig, carry, chain, inputBContext, func, compare, events,
        proc1Amount, proc2Amount } },
    { "LFO, chain with a slot IN B, an ADD and only PROC 2",
      { { "InputBType", 1 }, { "Func", 5 }, { "CondOutMode", 1 }, { "Proc2", 4 } }, true,
      { always, common, polarity, rateSync, shape, retrig, chain, inputBSlot, func } },
    { "LFO, chain closed with a per-voice IN B", { { "InputBType", 2 }, { "InputBCtx", 0 }, { "Func", 1 } }, false,
      { always, common, polarity, rateSync, shape, retrig, carry } },
    { "LFO, chain with a compare in GATE mode", { { "InputBType", 1 }, { "Func", 4 }, { "CondOutMode", 0 } }, true,
      { always, common, polarity, rateSync, shape, retrig, chain, inputBSlot, func, compare } },
};

// The overlay keeps target indices, so this finds their names by trying every suffix on all twelve
// slots and comparing the index. Targets outside the slots' own parameters are left out. A target
// registered twice yields its id twice, which the caller relies on to notice duplicates.
std::vector<juce::String> visibleTargetIds (VeskModOverlay& overlay)
{
    std::vector<juce::String> ids;
    for (const auto& t : overlay.targets)
        for (int n = 1; n <= 12; ++n)
            for (auto* key : vesktargets::kSuffixes)
                if (vesktargets::modTargetIndex ("lfo" + juce::String (n) + "_" + key) == t.target)
                    ids.push_back ("lfo" + juce::String (n) + "_" + key);
    return ids;
}
} // namespace

TEST (LfoDrawerLayout, TheShownSlotOffersTheGroupsItsSourceAndSettingsUse)
{
    // One panel for each state of the chain view, as a user's settings give it.
    DrawerRig closed (false), open (true);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The rigs can be shared between cases because load() starts from the saved base state
        // every time; settings of an earlier case do not linger.
        auto& rig = c.chainOpen ? open : closed;
        rig.load (c.settings);
        auto& panel = *rig.panel;
        // An inactive slot would hide the carry knob and blur the comparison, so the load must
        // have kept MOD 3 on.
        ASSERT_TRUE (rig.processor().getModEngine().slots[2].active);

        std::set<juce::Component*> expected;
        for (auto g : c.shown)
            for (auto* w : members (rig.shownModule(), g))
                expected.insert (w);
        // Goes through all twelve slots, so a widget left visible from another slot's module is
        // caught as well.
        for (int slot = 0; slot < 12; ++slot)
        {
            // Takes the complete widget list of the module rather than the groups above, so a
            // widget that no group names is still checked, and must be hidden. The k in the
            // failure text is a position in this list.
            const auto widgets = vesklfo::widgetsOf (panel.lfoModules[(size_t) slot]);
            for (size_t k = 0; k < widgets.size(); ++k)
            {
                const bool shouldShow = slot == 2 && expected.count (widgets[k]) > 0;
                // isVisible() reports the widget's own flag and does not ask whether its parents
                // are on screen, so the panel needs no desktop window.
                EXPECT_EQ (widgets[k]->isVisible(), shouldShow) << "slot " << slot << ", widget " << k;
            }
        }
        // The shown knobs that modulation reaches are the drawer's targets, and only they.
        std::set<juce::String> targets;
        // insert() returns false in its second member for an id already in the set, which is how a
        // double registration shows.
        for (const auto& id : visibleTargetIds (panel.drawerOverlay))
            EXPECT_TRUE (targets.insert (id).second) << id << " registered twice";
        for (auto* key : vesktargets::kSuffixes)
        {
            const auto id = "lfo3_" + juce::String (key);
            bool shownKnob = false;
            // A knob is tied to its parameter by the midiParam property. The cast skips labels,
            // combos and buttons, and sliders bound to another parameter or to none fail the
            // comparison.
            for (auto* w : expected)
                if (auto* s = dynamic_cast<juce::Slider*> (w); s != nullptr && s->getProperties()["midiParam"] == id)
                    shownKnob = true;
            // Checks both directions: a shown knob without a target fails, and so does a target
            // whose knob is hidden.
            EXPECT_EQ (targets.count (id), shownKnob ? 1u : 0u) << id;
        }
    }
}

TEST (LfoDrawerLayout, FieldWidgetsShowTheSlotsSettingsAndTheVoicingSpeaksOfItsSource)
{
    DrawerRig rig (false);
    {
        // PlayStepDomain 1 picks the second entry, STEP, and PlayOutput 3 shows as ACCENT.
        rig.load ({ { "Source", 9 }, { "PlayStepDomain", 1 }, { "PlayOutput", 3 } });
        auto& m = rig.shownModule();
        EXPECT_EQ (m.sourceCombo.getText(), "PLAY");
        EXPECT_EQ (m.voicingLabel.getText(), "DOMAIN");
        EXPECT_EQ (m.voicingCombo.getNumItems(), 2);
        EXPECT_EQ (m.voicingCombo.getItemText (0), "NOTE");
        EXPECT_EQ (m.voicingCombo.getText(), "STEP");
        EXPECT_EQ (m.outputCombo.getText(), "ACCENT");
    }
    {
        // The same module now serves another source, so the shared voicing combo must have swapped
        // NOTE and STEP for the entries of an MSEG.
        rig.load ({ { "Source", 8 }, { "MsegPerVoice", 1 }, { "EnvMode", 0 } });
        auto& m = rig.shownModule();
        EXPECT_EQ (m.voicingLabel.getText(), "DOMAIN");
        EXPECT_EQ (m.voicingCombo.getText(), "PER-VOICE");
        EXPECT_FALSE (m.triggerCombo.isEnabled());  // voices trigger themselves
    }
    {
        // The per-voice setting of the block before is gone, since load() starts over from the
        // base; the trigger combo is disabled here by LOOP alone.
        rig.load ({ { "Source", 8 }, { "EnvMode", 2 } });
        auto& m = rig.shownModule();
        EXPECT_EQ (m.envModeCombo.getText(), "LOOP");
        EXPECT_FALSE (m.triggerCombo.isEnabled());  // a loop never waits for a key
    }
    {
        // The counterpart to the two disabled cases: a global MSEG in mode 1 does wait for a key,
        // so the trigger can be chosen.
        rig.load ({ { "Source", 8 }, { "EnvMode", 1 }, { "MsegTrigger", 2 } });
        EXPECT_TRUE (rig.shownModule().triggerCombo.isEnabled());
        EXPECT_EQ (rig.shownModule().triggerCombo.getText(), "FIRST KEY");
    }
    {
        // The text holds the length and then the per-voice flag, so "12:1" means twelve steps, per
        // voice.
        rig.load ({ { "Source", 6 }, { "Pachinko", "12:1" } });
        auto& m = rig.shownModule();
        EXPECT_EQ (m.voicingLabel.getText(), "VOICING");
        EXPECT_EQ (m.voicingCombo.getItemText (1), "PER-VOICE");
        EXPECT_EQ (m.voicingCombo.getText(), "PER-VOICE");
        EXPECT_EQ (m.lengthSlider.getValue(), 12.0);
    }
    {
        // The first three fields are the step count, the direction and the rotation: 16 steps, 3
        // for RANDOM, rotated by 5. The random type and the lock come from the same text, whereas
        // polarity is a property of its own.
        rig.load ({ { "Source", 3 }, { "Steps", "16;3;5;0;1;2;1" }, { "Polarity", 0 } });
        auto& m = rig.shownModule();
        EXPECT_EQ (m.stepsSlider.getValue(), 16.0);
        EXPECT_EQ (m.rotateSlider.getValue(), 5.0);
        EXPECT_EQ (m.dirCombo.getText(), "RANDOM");
        EXPECT_EQ (m.randomTypeCombo.getText(), "BROWN");
        EXPECT_TRUE (m.randomLockButton.getToggleState());
        EXPECT_FALSE (m.polarityButton.getToggleState());
        EXPECT_EQ (m.polarityButton.getButtonText(), "UNI");
    }
}

// An ENV slot normally shows the carry knob, so its absence here comes from the slot being off.
TEST (LfoDrawerLayout, AnInactiveSlotCarriesNothing)
{
    DrawerRig rig ({ { "Source", 1 } }, false);
    rig.processor().setLfoActive (2, false, nullptr);
    // Turning the slot off changes the processor; the layout is run again so that the drawer takes
    // the change in.
    rig.panel->layoutLfoDrawer();
    EXPECT_FALSE (rig.shownModule().carryKnob.isVisible());
    // The source's own controls stay, so the drawer still shows an ENV slot and has not simply
    // gone blank.
    EXPECT_TRUE (rig.shownModule().atkKnob.isVisible());
}
