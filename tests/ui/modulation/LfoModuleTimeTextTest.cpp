// The seven time knobs of a MOD module: times shown and typed, and the
// envelope four following their slot's x10 switch picked in the knob menu.
#include "../editor/PanelRig.h"

#include <gtest/gtest.h>

using vesktest::ui::PanelRig;

namespace
{
juce::Label& valueBox (juce::Slider& knob)
{
    for (auto* child : knob.getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
            return *box;
    throw std::runtime_error ("the knob has no value box");
}

/** Types into the knob's value box as a user does: open, type, Return. */
void typeInto (juce::Slider& knob, const juce::String& text)
{
    auto& box = valueBox (knob);
    box.showEditor();
    ASSERT_NE (box.getCurrentTextEditor(), nullptr);
    box.getCurrentTextEditor()->setText (text, false);
    box.hideEditor (false);
}

struct TimeKnob
{
    const char* key;
    juce::Slider& (*knob) (VeskEditorContent::LfoModuleUI&);
    double longest;
};

#define VESK_KNOB(member) [] (VeskEditorContent::LfoModuleUI& m) -> juce::Slider& { return m.member; }

const TimeKnob timeKnobs[] = {
    { "atk", VESK_KNOB (atkKnob), 30.0 },       { "hold", VESK_KNOB (holdKnob), 30.0 },
    { "dec", VESK_KNOB (decKnob), 30.0 },       { "rel", VESK_KNOB (relKnob), 30.0 },
    { "fatk", VESK_KNOB (followAtkKnob), 1.0 }, { "frel", VESK_KNOB (followRelKnob), 1.0 },
    { "carry", VESK_KNOB (carryKnob), 2.0 },
};
} // namespace

TEST (LfoModuleTimeText, TheTimeKnobsShowTimesAndTakeTypedMillisecondsAndSeconds)
{
    PanelRig rig;
    auto& panel = rig.build();
    auto& state = rig.processor().getParameterState();
    for (int slot : { 0, 11 })
        for (const auto& [key, knobOf, longest] : timeKnobs)
        {
            const auto id = "lfo" + juce::String (slot + 1) + "_" + key;
            SCOPED_TRACE (id);
            auto& knob = knobOf (panel.lfoModules[(size_t) slot]);
            EXPECT_EQ (knob.getTextFromValue (0.75), "750 ms");
            typeInto (knob, "250 ms");
            EXPECT_NEAR (state.getRawParameterValue (id)->load(), 0.25f, 1.0e-3f);
            EXPECT_EQ (valueBox (knob).getText(), "250 ms");
            typeInto (knob, "1.5 s");
            EXPECT_NEAR (state.getRawParameterValue (id)->load(), (float) juce::jmin (1.5, longest), 1.0e-3f);
        }
    // SUS is a level, not a time.
    EXPECT_NE (panel.lfoModules[0].susKnob.getTextFromValue (0.5), "500 ms");
}

TEST (LfoModuleTimeText, TheX10PickLengthensOnlyThatSlotsEnvelopeTimes)
{
    PanelRig rig;
    auto& panel = rig.build();
    auto& module = panel.lfoModules[2];
    rig.setParam ("lfo3_atk", 0.3f);
    ASSERT_EQ (valueBox (module.atkKnob).getText(), "300 ms");

    // TIME: x10 in the ATK knob's menu.
    panel.knobMenuPick ("lfo3_atk", 1, &module.atkKnob);
    EXPECT_EQ (valueBox (module.atkKnob).getText(), "3.00s x10");
    EXPECT_NEAR (module.atkKnob.getValueFromText ("3s"), 0.3, 1.0e-6);
    EXPECT_EQ (valueBox (panel.lfoModules[3].atkKnob).getText(), panel.lfoModules[3].atkKnob.getTextFromValue (
                                                                      panel.lfoModules[3].atkKnob.getValue()));
    EXPECT_EQ (panel.lfoModules[3].atkKnob.getTextFromValue (0.3), "300 ms");
    // The follower times have no x10 switch.
    EXPECT_EQ (module.followAtkKnob.getTextFromValue (0.3), "300 ms");

    panel.knobMenuPick ("lfo3_atk", 0, &module.atkKnob);
    EXPECT_EQ (valueBox (module.atkKnob).getText(), "300 ms");
}
