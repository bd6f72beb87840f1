// A MOD module's PROC AMT knob reads and takes the unit of the type picked in
// its PROC box: levels, times, bends, ranges, multipliers and offsets; a
// SCALE or CLAMP readout typed back unchanged keeps its value.
#include "support/ui/DialogScript.h"
#include "support/ui/UiFixture.h"
#include "ui/editor/PanelRig.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;
using Module = VeskEditorContent::LfoModuleUI;

class ProcAmountText : public SharedPanelSuite
{
protected:
    static Module& module() { return rig->panel->lfoModules[0]; }

    /** Picks a type from a PROC box's popup, as the user does (after leaving
        the box on another entry, so the pick is a change). */
    static void pick (VeskPickCombo& box, const juce::String& type)
    {
        const int id = idOf (box, type);
        ASSERT_GT (id, 0) << type;
        box.setSelectedId (id == 1 ? 2 : 1, juce::dontSendNotification);
        DialogScript script;
        box.showPopup();
        ASSERT_TRUE (script.chooseId (id)) << type;
        ASSERT_TRUE (drainMessages (1));
    }

    static int idOf (const juce::ComboBox& box, const juce::String& text)
    {
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == text)
                return box.getItemId (i);
        return 0;
    }

    /** The AMT knob of a stage (1 or 2) with the stage's type picked; a second
        stage sits behind a first one, here an INVERT. */
    static VeskKnob& amtKnob (const juce::String& type, int stage, bool x10)
    {
        auto& m = module();
        rig->setParam ("lfo1_p1x10", 0.0f);
        rig->setParam ("lfo1_p2x10", 0.0f);
        if (stage == 2)
        {
            pick (m.proc1Combo, "INVERT");
            pick (m.proc2Combo, type);
        }
        else
        {
            pick (m.proc1Combo, type);
        }
        rig->setParam (stage == 2 ? "lfo1_p2x10" : "lfo1_p1x10", x10 ? 1.0f : 0.0f);
        return stage == 2 ? m.proc2AmtKnob : m.proc1AmtKnob;
    }

};

struct Readout
{
    const char* type;
    int stage;
    double amount;
    bool x10;
    const char* text;
};

const Readout readouts[] = {
    { "QUANTIZE", 1, 0.0, false, "2 lvl" },      { "QUANTIZE", 1, 0.5, false, "34 lvl" },
    { "QUANTIZE", 2, 1.0, false, "65 lvl" },     { "SLEW", 1, 0.5, false, "250 ms" },
    { "SLEW", 1, 1.0, false, "500 ms" },         { "SAMPLE HOLD", 1, 0.0, false, "20 ms" },
    { "SAMPLE HOLD", 1, 1.0, false, "2.02 s" },  { "CURVE", 1, 0.0, false, "-3.00" },
    { "CURVE", 2, 0.5, false, "+0.00" },         { "CLAMP", 1, 0.0, false, "+/-1.00" },
    { "CLAMP", 1, 0.99, false, "+/-0.02" },      { "SCALE", 1, 0.5, false, "x1.00" },
    { "SCALE", 1, 0.5, true, "x10.00" },         { "SCALE", 2, 0.5, true, "x10.00" },
    { "OFFSET", 1, 0.25, false, "-0.50" },       { "OFFSET", 1, 0.5, false, "+0.00" },
    { "DEAD ZONE", 1, 0.25, false, "0.25" },
};

TEST_F (ProcAmountText, TheKnobReadsTheAmountInTheUnitOfThePickedType)
{
    for (const auto& r : readouts)
    {
        auto& knob = amtKnob (r.type, r.stage, r.x10);
        knob.setValue (r.amount, juce::sendNotificationSync);
        EXPECT_EQ (knob.getTextFromValue (knob.getValue()), juce::String (r.text))
            << r.type << " stage " << r.stage << " amount " << r.amount << (r.x10 ? " x10" : "");
    }
}

struct Typed
{
    const char* type;
    int stage;
    const char* text;
    bool x10;
    double amount;
};

const Typed typedTexts[] = {
    { "QUANTIZE", 1, "12", false, 10.0 / 63.0 },
    { "QUANTIZE", 1, "1", false, 0.0 },
    { "QUANTIZE", 2, "100", false, 1.0 },
    { "SLEW", 1, "250", false, 0.5 },
    { "SLEW", 1, "250 MS", false, 0.5 },
    { "SLEW", 1, "0.3 s", false, 0.6 },
    { "SAMPLE HOLD", 1, "1 s", false, 0.49 },
    { "SAMPLE HOLD", 1, "10", false, 0.0 },
    { "CURVE", 1, "-1.5", false, 0.25 },
    { "CLAMP", 1, "0.01", false, 0.98 },
    { "CLAMP", 1, "-0.5", false, 0.5 },
    { "CLAMP", 1, "+/-0.50", false, 0.5 }, // its own readout typed back
    { "SCALE", 1, "1.5", true, 0.075 },
    { "SCALE", 1, "x1.50", false, 0.75 }, // its own readout typed back
    { "SCALE", 2, "x10.00", true, 0.5 },
    { "OFFSET", 1, "0.5", false, 0.75 },
    { "DEAD ZONE", 1, "2", false, 1.0 },
    { "DEAD ZONE", 1, "-1", false, 0.0 },
};

TEST_F (ProcAmountText, ATypedValueIsReadInTheUnitOfThePickedType)
{
    for (const auto& t : typedTexts)
    {
        auto& knob = amtKnob (t.type, t.stage, t.x10);
        EXPECT_NEAR (knob.getValueFromText (t.text), t.amount, 1.0e-6)
            << t.type << " stage " << t.stage << " \"" << t.text << "\"" << (t.x10 ? " x10" : "");
    }
}

TEST_F (ProcAmountText, EveryReadoutTypedBackKeepsItsAmount)
{
    for (const char* type : { "QUANTIZE", "SLEW", "SAMPLE HOLD", "CURVE", "CLAMP", "SCALE", "OFFSET" })
    {
        auto& knob = amtKnob (type, 1, false);
        for (double amount : { 0.0, 0.25, 0.5, 0.75 })
        {
            const auto text = knob.getTextFromValue (amount);
            EXPECT_NEAR (knob.getValueFromText (text), amount, 0.01) << type << " \"" << text << "\"";
        }
    }
}
} // namespace
