// The twelve MOD modules as the panel builds them: every widget in the drawer,
// every attached control bound to its slot's parameter, the title's focus and
// rename gestures.
#include "../editor/EditorOnDesktop.h"
#include "support/ui/MouseEvents.h"
#include "ui/modulation/LfoModuleWidgets.h"

#include <gtest/gtest.h>

#include <set>

using vesktest::ui::EditorOnDesktop;
using vesktest::ui::PanelRig;

namespace
{
using Module = VeskEditorContent::LfoModuleUI;

// Decides how the binding test reads a widget back: a slider by its value, a combo by its item
// index, a button by its toggle state.
enum class Kind { slider, combo, button };

struct Bound
{
    // The parameter id without its slot prefix: "rate" becomes "lfo1_rate" for slot 0 and
    // "lfo12_rate" for slot 11.
    const char* key;
    // A plain function pointer that picks the member out of whichever module it is given, so one
    // row of the table serves all twelve slots.
    juce::Component& (*widget) (Module&);
    // Has to match the widget's real class: the test casts by reference, and a wrong kind throws
    // std::bad_cast instead of failing an expectation.
    Kind kind;
};

// The return type is spelled out because a lambda would otherwise deduce a value and try to copy
// the widget. With no capture, the lambda converts to the function pointer in Bound.
#define VESK_WIDGET(member) [] (Module& m) -> juce::Component& { return m.member; }

// Every parameter a module is attached to, with the widget that must show it.
const Bound attached[] = {
    { "rate", VESK_WIDGET (rateKnob), Kind::slider },         { "depth", VESK_WIDGET (depthKnob), Kind::slider },
    { "shape", VESK_WIDGET (shapeCombo), Kind::combo },        { "retrig", VESK_WIDGET (retrigButton), Kind::button },
    { "syncon", VESK_WIDGET (syncButton), Kind::button },      { "syncnum", VESK_WIDGET (syncNumSlider), Kind::slider },
    { "syncden", VESK_WIDGET (syncDenSlider), Kind::slider },  { "atk", VESK_WIDGET (atkKnob), Kind::slider },
    { "hold", VESK_WIDGET (holdKnob), Kind::slider },          { "dec", VESK_WIDGET (decKnob), Kind::slider },
    { "sus", VESK_WIDGET (susKnob), Kind::slider },            { "rel", VESK_WIDGET (relKnob), Kind::slider },
    { "glide", VESK_WIDGET (glideKnob), Kind::slider },        { "macro", VESK_WIDGET (macroKnob), Kind::slider },
    { "lock", VESK_WIDGET (pachLockKnob), Kind::slider },      { "scatter", VESK_WIDGET (scatterKnob), Kind::slider },
    { "tilt", VESK_WIDGET (tiltKnob), Kind::slider },          { "grid", VESK_WIDGET (gridKnob), Kind::slider },
    { "fatk", VESK_WIDGET (followAtkKnob), Kind::slider },     { "frel", VESK_WIDGET (followRelKnob), Kind::slider },
    { "fgain", VESK_WIDGET (followGainKnob), Kind::slider },   { "ffreq", VESK_WIDGET (followFreqKnob), Kind::slider },
    { "thresh", VESK_WIDGET (threshKnob), Kind::slider },      { "width", VESK_WIDGET (widthKnob), Kind::slider },
    { "gslew", VESK_WIDGET (slewKnob), Kind::slider },         { "prob", VESK_WIDGET (probKnob), Kind::slider },
    { "everyn", VESK_WIDGET (everyNSlider), Kind::slider },    { "p1amt", VESK_WIDGET (proc1AmtKnob), Kind::slider },
    { "p2amt", VESK_WIDGET (proc2AmtKnob), Kind::slider },     { "carry", VESK_WIDGET (carryKnob), Kind::slider },
    { "playsmooth", VESK_WIDGET (playSmoothKnob), Kind::slider },
};

/** Moves a parameter away from where it is, as automation would. */
void moveParameter (juce::RangedAudioParameter& param)
{
    // Crosses to the other half of the range, so the requested value is at least 0.3 away: 0.0
    // goes to 0.8, and 0.5 goes to 0.2. A switch flips for the same reason. The notifying setter
    // is used so that listeners, the attachments among them, hear of the change.
    param.setValueNotifyingHost (param.getValue() < 0.5f ? 0.8f : 0.2f);
}
} // namespace

TEST (LfoModuleSetup, EveryModuleHasItsWidgetsInTheDrawerAndNoneOnThePanel)
{
    PanelRig rig;
    auto& panel = rig.build();
    // One set for all slots, so that a widget shared between two modules is caught as well as one
    // listed twice within a module.
    std::set<juce::Component*> seen;
    for (int slot = 0; slot < 12; ++slot)
    {
        const auto widgets = vesklfo::widgetsOf (panel.lfoModules[(size_t) slot]);
        for (auto* widget : widgets)
        {
            // Fatal, because the parent check below dereferences the pointer.
            ASSERT_NE (widget, nullptr) << "slot " << slot;
            EXPECT_TRUE (seen.insert (widget).second) << "a widget listed twice, slot " << slot;
            EXPECT_EQ (widget->getParentComponent(), &panel.modDrawer) << "slot " << slot;
        }
    }
    // Counts distinct widgets, so a repeated pointer anywhere leaves the set short of twelve full
    // lists.
    EXPECT_EQ (seen.size(), (size_t) (12 * vesklfo::widgetCount));
    // getChildren() gives direct children only, so widgets that sit inside the drawer do not count
    // here even though the drawer belongs to the panel.
    for (auto* child : panel.getChildren())
        EXPECT_EQ (seen.count (child), 0u) << "a module widget left on the panel";
}

TEST (LfoModuleSetup, EachAttachedParameterMovesItsOwnSlotsWidget)
{
    PanelRig rig;
    auto& panel = rig.build();
    auto& state = rig.processor().getParameterState();
    // Ties the table to the attachment count checked for each slot below: a newly attached
    // parameter needs a row here and both numbers raised.
    ASSERT_EQ (std::size (attached), 31u);
    for (int slot = 0; slot < 12; ++slot)
    {
        auto& module = panel.lfoModules[(size_t) slot];
        // Slots count from 0 in the array and from 1 in parameter ids.
        const auto prefix = "lfo" + juce::String (slot + 1) + "_";
        // Each comparison adds 0 or 1. With these three attachments present, the slider list has
        // to hold 28 non-null entries to reach 31, the same split as the table's one combo, two
        // buttons and 28 sliders.
        int holders = (module.shapeAtt != nullptr) + (module.retrigAtt != nullptr) + (module.syncAtt != nullptr);
        for (const auto& holder : module.sliderAtts)
            holders += holder != nullptr;
        EXPECT_EQ (holders, 31) << "slot " << slot;

        for (const auto& [key, widgetOf, kind] : attached)
        {
            const auto id = prefix + key;
            auto* param = state.getParameter (id);
            ASSERT_NE (param, nullptr) << id;
            moveParameter (*param);
            // Read back after the move and turned into the parameter's own units, so the widget is
            // compared with what the parameter really holds, even if a stepped range has moved the
            // requested 0.8 or 0.2.
            const float plain = param->convertFrom0to1 (param->getValue());
            auto& widget = widgetOf (module);
            switch (kind)
            {
                case Kind::slider:
                {
                    auto& slider = dynamic_cast<juce::Slider&> (widget);
                    // The tolerance grows with the value: 0.0001 around zero, about 0.01 at 99.
                    EXPECT_NEAR (slider.getValue(), plain, 1.0e-4 * (1.0 + std::abs (plain))) << id;
                    // The slider also has to carry its full parameter id, slot prefix included, in
                    // this property.
                    EXPECT_EQ (slider.getProperties()["midiParam"].toString(), id);
                    break;
                }
                case Kind::combo:
                    // Compares the zero-based item index with the parameter's value; the combo's
                    // item ids play no part.
                    EXPECT_EQ (dynamic_cast<juce::ComboBox&> (widget).getSelectedItemIndex(), juce::roundToInt (plain))
                        << id;
                    break;
                case Kind::button:
                    EXPECT_EQ (dynamic_cast<juce::Button&> (widget).getToggleState(), plain >= 0.5f) << id;
                    break;
            }
        }
    }
}

TEST (LfoModuleSetup, FieldWidgetsStartOnTheirFirstEntriesAndBoxesKeepTheirRanges)
{
    PanelRig rig;
    // Index 4 is the fifth slot, hence the "MOD 5" title expected next.
    auto& module = rig.build().lfoModules[4];
    EXPECT_EQ (module.title.getText(), "MOD 5");
    EXPECT_EQ (module.sourceCombo.getNumItems(), 10);
    // Item texts are looked up from 0, so index 9 is the last of the ten sources.
    EXPECT_EQ (module.sourceCombo.getItemText (9), "PLAY");
    EXPECT_EQ (module.contextCombo.getNumItems(), 24);
    EXPECT_EQ (module.inputBContextCombo.getItemText (20), "CC");
    EXPECT_EQ (module.inputBSlotCombo.getItemText (11), "MOD 12");
    EXPECT_EQ (module.proc2Combo.getItemText (8), "SAMPLE HOLD");
    for (auto* combo : { &module.sourceCombo, &module.funcCombo, &module.outModeCombo, &module.voicingCombo })
        EXPECT_EQ (combo->getSelectedId(), 1);
    EXPECT_TRUE (module.polarityButton.getToggleState());
    EXPECT_EQ (module.polarityButton.getButtonText(), "BI");

    struct Range
    {
        juce::Slider* box;
        // A negative start means that the starting value is not checked, as for the three boxes
        // here that are attached to parameters. ROTATE's start of 0 is still checked.
        double low, high, start;
    };
    for (const auto& [box, low, high, start] : { Range { &module.syncNumSlider, 1, 99, -1 },
                                                 Range { &module.syncDenSlider, 1, 99, -1 },
                                                 Range { &module.stepsSlider, 1, 64, 8 },
                                                 Range { &module.rotateSlider, -63, 63, 0 },
                                                 Range { &module.lengthSlider, 1, 16, 8 },
                                                 Range { &module.everyNSlider, 1, 16, -1 },
                                                 Range { &module.ccSlider, 0, 127, 1 } })
    {
        EXPECT_EQ (box->getMinimum(), low);
        EXPECT_EQ (box->getMaximum(), high);
        EXPECT_EQ (box->getInterval(), 1.0);
        if (start >= 0)
            EXPECT_EQ (box->getValue(), start);
        // Asks for five more than the top to show that the box clamps: the rotate slider is given
        // 68 and has to read 63.
        box->setValue (high + 5.0);
        EXPECT_EQ (box->getValue(), high);
    }
}

TEST (LfoModuleSetup, AssignTogglesAssignModeForItsSlot)
{
    PanelRig rig;
    auto& panel = rig.build();
    auto& button = panel.lfoModules[9].assignButton;
    // triggerClick() only posts the click, so the messages have to be drained before its effect
    // can be read.
    button.triggerClick();
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (panel.assignSlot, 9);
    EXPECT_EQ (panel.focusedSlot, 9);
    EXPECT_TRUE (button.getToggleState());
    // The same button leaves the mode again, and -1 stands for no slot being assigned.
    button.triggerClick();
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (panel.assignSlot, -1);
    EXPECT_FALSE (button.getToggleState());
}

TEST (LfoModuleTitle, ASingleClickFocusesTheSlotAndADoubleClickOpensTheEditor)
{
    EditorOnDesktop rig;
    // Written before the editor opens, because the drawer has to be showing straight after open().
    rig.processor().getParameterState().state.setProperty (VeskEditorContent::collapseKey (Modulation),
                                                           false, nullptr);
    auto& panel = rig.open();
    ASSERT_TRUE (panel.modDrawer.isShowing());
    panel.setFocusedLfo (4);
    panel.layoutLfoDrawer();
    // The drawer's placing is not built yet: the test puts the title where a user sees it.
    auto& title = panel.lfoModules[4].title;
    // Gives the title a real area, since its centre is where both gestures below land.
    title.setBounds (10, 4, 140, 20);
    ASSERT_TRUE (title.isShowing());
    const auto where = rig.at (panel.getLocalPoint (&title, title.getLocalBounds().getCentre()));

    // The focus moved elsewhere (a matrix row, say) while the drawer still shows MOD 5.
    panel.setFocusedLfo (0);
    rig.driver->click (where);
    EXPECT_EQ (panel.focusedSlot, 4);
    EXPECT_FALSE (title.isBeingEdited());

    // Takes the focus away again. Without this, the 4 left by the single click would satisfy the
    // next check even if the double click did not focus anything.
    panel.setFocusedLfo (0);
    rig.driver->doubleClick (where);
    EXPECT_EQ (panel.focusedSlot, 4);
    EXPECT_TRUE (title.isBeingEdited());
    // Passing true discards the editor's text, so the test closes the rename without changing the
    // title.
    title.hideEditor (true);
}
