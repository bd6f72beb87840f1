/*
 * Checks the wiring between the panel's controls and the processor's parameters in both
 * directions. The first test collects the knobs with their parameter ids, drags each one and
 * compares a snapshot of the parameter values from before and after, so a drag may change its own
 * parameter and no other. It then sets that parameter from the processor's side and expects the
 * knob to follow. The second test covers lists, buttons and two sliders that share a parameter,
 * and ends with the colours and look-and-feel objects in use.
 */
#include "PanelRig.h"
#include "support/ui/MouseEvents.h"
#include "support/ui/UiFixture.h"
#include "ui/common/HouseColours.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using vesktest::ui::mouseAt;
using vesktest::ui::PanelRig;

namespace
{
// The knob is borrowed from the panel, not owned, so a list of these must not outlive the panel it
// was collected from.
struct Bound
{
    juce::Slider* knob;
    juce::String id;
};

/** Every knob of the engine, CONTROLS, H-BODY, FM, AMP ENV, UNISON, FILTER
    and BODY rows with the parameter it must drive. */
std::vector<Bound> rowKnobs (VeskEditorContent& p)
{
    std::vector<Bound> rows;
    // The pairing is by position alone: entry k is the id expected for knob k. The same holds for
    // the lists further down, so reordering names or knobs on one side breaks the match.
    const char* const timbre[8] = { "bright", "soft", "full", "jag", "warp", "stretch", "drive", "formant" };
    for (int e = 0; e < 2; ++e)
    {
        // Engine B's ids are engine A's with a suffix: "bright" becomes "bright_b".
        const auto id = [e] (const char* base) { return e == 0 ? juce::String (base) : juce::String (base) + "_b"; };
        const auto i = (size_t) e;
        for (size_t k = 0; k < 8; ++k)
            rows.push_back ({ &p.engineKnobs[i][k], id (timbre[k]) });
        // These knobs sit in arrays indexed by engine, one per kind, so each is paired with its
        // base id by hand.
        for (auto [knob, base] : { std::pair<juce::Slider*, const char*> { &p.pulseKnobs[i], "pw" },
                                   { &p.crushKnobs[i], "crush" }, { &p.cycleKnobs[i], "cycle" },
                                   { &p.weightKnobs[i], "weight" }, { &p.airKnobs[i], "air" },
                                   { &p.meshKnobs[i], "mesh" }, { &p.panKnobs[i], "pan" } })
            rows.push_back ({ knob, id (base) });
    }
    const char* const controls[12] = { "position", "curve", "morphblur", "posspread", "glide", "detail",
                                       "random", "engmode", "glidemode", "glidetime", "pitch", "gain" };
    for (size_t k = 0; k < 12; ++k)
        rows.push_back ({ &p.controlKnobs[k], controls[k] });
    const char* const hbody[8] = { "hb_amt", "hb_width", "hb_pos1", "hb_gain1", "hb_pos2", "hb_gain2", "hb_pos3", "hb_gain3" };
    for (size_t k = 0; k < 8; ++k)
        rows.push_back ({ &p.hbodyKnobs[k], hbody[k] });
    const char* const fm[9] = { "fm_mode", "fm_source", "fm_amount", "fm_ratio", "fm_fine",
                                "fm_fixed", "fm_feedback", "fm_phase", "fm_clean" };
    for (size_t k = 0; k < 9; ++k)
        rows.push_back ({ &p.fmKnobs[k], fm[k] });
    const char* const amp[4] = { "aattack", "adecay", "asustain", "arelease" };
    for (size_t k = 0; k < 4; ++k)
        rows.push_back ({ &p.ampKnobs[k], amp[k] });
    const char* const unison[5] = { "univoices", "unidetune", "uniwidth", "uniblend", "uniphase" };
    for (size_t k = 0; k < 5; ++k)
        rows.push_back ({ &p.unisonKnobs[k], unison[k] });
    const char* const filter[8] = { "cutoff", "resonance", "filtenv", "fattack", "fdecay", "fsustain", "frelease", "keytrack" };
    const char* const resoRow[7] = { "filtreso_modes", "filtreso_inharm", "filtreso_damp", "filtreso_pos",
                                     "filtreso_excite", "filtreso_spread", "filtreso_mix" };
    for (int f = 0; f < 2; ++f)
    {
        auto& page = p.filterPanels[(size_t) f];
        // Filter 2 marks its ids in front, where engine B does it at the end: "cutoff" becomes
        // "f2_cutoff".
        const juce::String prefix = f == 0 ? "" : "f2_";
        // mainKnobs() has to give at least eight knobs in the order of the filter list, since they
        // are matched by index.
        const auto knobs = page.mainKnobs();
        for (size_t k = 0; k < 8; ++k)
            rows.push_back ({ knobs[k], prefix + filter[k] });
        for (size_t k = 0; k < 7; ++k)
            rows.push_back ({ &page.resoBankKnobs[k], prefix + resoRow[k] });
        rows.push_back ({ &page.resoGainKnob, prefix + "filtreso_gain" });
    }
    const char* const body[8] = { "body_mix", "body_q", "body_f1", "body_g1", "body_f2", "body_g2", "body_f3", "body_g3" };
    for (size_t k = 0; k < 8; ++k)
        rows.push_back ({ &p.bodyKnobs[k], body[k] });
    return rows;
}

// Copies the normalised values, 0 to 1, keyed by id. Parameters that carry no id are skipped, so a
// change in one of those would go unnoticed.
std::map<juce::String, float> allParameterValues (VeskAudioProcessor& processor)
{
    std::map<juce::String, float> values;
    for (auto* param : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (param))
            values[withId->paramID] = withId->getValue();
    return values;
}

/** A vertical drag on a rotary knob: up when its value sits in the lower half. */
void turn (juce::Slider& knob)
{
    // Calls the mouse handlers directly, without a window. Dragging towards the farther end keeps
    // a knob that rests against a stop from being pushed into it, which would leave its parameter
    // unchanged. A knob at 0.2 of its travel gets dy = -150, which is upward because y grows
    // downward; one at 0.5 or above gets +150.
    const auto centre = knob.getLocalBounds().getCentre().toFloat();
    const float dy = knob.valueToProportionOfLength (knob.getValue()) < 0.5 ? -150.0f : 150.0f;
    knob.mouseDown (mouseAt (knob, centre));
    knob.mouseDrag (mouseAt (knob, centre + juce::Point<float> (0.0f, dy)));
    // Released where the drag ended, so letting go adds no further movement.
    knob.mouseUp (mouseAt (knob, centre + juce::Point<float> (0.0f, dy)));
}
} // namespace

TEST (RowAttachments, TurningEachKnobDrivesExactlyItsParameterAndAutomationMovesIt)
{
    PanelRig rig;
    // Set before build(), because the panel takes its collapse flags from the state when it is
    // built.
    rig.setAllCollapsed (false);
    auto& panel = rig.build();
    auto& state = rig.processor().getParameterState();

    for (const auto& [knob, id] : rowKnobs (panel))
    {
        EXPECT_EQ (knob->getProperties()["midiParam"].toString(), id);
        // Taken anew for each knob, since the previous pass left its own parameter changed by the
        // drag and by the automation step.
        auto before = allParameterValues (rig.processor());
        turn (*knob);
        auto after = allParameterValues (rig.processor());
        EXPECT_NE (after[id], before[id]) << id << " did not move";
        // Drops the one entry that may differ. It has to leave both maps, because their comparison
        // covers keys as well as values.
        after.erase (id);
        before.erase (id);
        EXPECT_TRUE (after == before) << "turning " << id << " moved another parameter";

        auto* param = state.getParameter (id);
        // Keeps the jump at 0.4 or more: a value of 0.2 goes to 0.9, and 0.5 goes to 0.1.
        const float target = param->getValue() < 0.5f ? 0.9f : 0.1f;
        param->setValueNotifyingHost (target);
        // The expected value is read back from the parameter, not taken from target, which allows
        // for a parameter that settles on a nearby step.
        EXPECT_NEAR (knob->getValue(), param->convertFrom0to1 (param->getValue()), 1e-6) << id << " after automation";
    }
}

TEST (RowAttachments, ListsButtonsAndTheTwoShapeInfluenceControls)
{
    PanelRig rig;
    auto& panel = rig.build();

    // The small shape-influence knob and the BLEND slider share one parameter.
    panel.blendSliders[1].setValue (0.7, juce::sendNotificationSync);
    // Only the BLEND slider was written, so the knob can have reached 0.7 only by way of the
    // shared parameter.
    EXPECT_NEAR (panel.shapeAmountKnobs[1].getValue(), 0.7, 1e-6);
    EXPECT_NEAR (rig.processor().getParameterState().getRawParameterValue ("shapeinf_b")->load(), 0.7f, 1e-6f);

    // KEY, AUTO GAIN, the shape and filter lists write their parameters.
    panel.keyButtons[0].triggerClick();
    // triggerClick() posts the click instead of running it at once, so the queue is drained before
    // the toggle state and its parameter are read.
    ASSERT_TRUE (vesktest::ui::drainMessages());
    panel.filterPanels[1].autoGainButton.setToggleState (true, juce::sendNotificationSync);
    panel.shapeCombos[2].setSelectedId (3, juce::sendNotificationSync);
    panel.filterPanels[0].materialCombo.setSelectedId (15, juce::sendNotificationSync);
    panel.filterPanels[1].stagesCombo.setSelectedId (4, juce::sendNotificationSync);
    auto& state = rig.processor().getParameterState();
    EXPECT_TRUE (panel.keyButtons[0].getToggleState());
    EXPECT_GT (state.getRawParameterValue ("cyclekey")->load(), 0.5f);
    EXPECT_GT (state.getRawParameterValue ("f2_filtreso_autogain")->load(), 0.5f);
    // Item ids count from 1 and the parameters from 0, so id 3 arrives as 2, id 15 as 14 and id 4
    // as 3.
    EXPECT_EQ (state.getRawParameterValue ("shape2")->load(), 2.0f);
    EXPECT_EQ (state.getRawParameterValue ("filtreso_material")->load(), 14.0f);
    EXPECT_EQ (state.getRawParameterValue ("f2_filtstages")->load(), 3.0f);

    // Both AUTO GAIN buttons light in acid, filter 2's too.
    for (auto& page : panel.filterPanels)
        EXPECT_EQ (page.autoGainButton.findColour (juce::TextButton::buttonOnColourId),
                   vkAcid.withAlpha ((juce::uint8) 0xD9));
    // Compared by address: engine B and filter 2 must use the very same look-and-feel object,
    // while filter 1 uses the main one.
    EXPECT_EQ (&panel.engineKnobs[1][0].getLookAndFeel(), &panel.engineBLookAndFeel);
    EXPECT_TRUE (panel.engineBLookAndFeel.violetAccent);
    EXPECT_EQ (&panel.filterPanels[1].cutoffKnob.getLookAndFeel(), &panel.engineBLookAndFeel);
    EXPECT_EQ (&panel.filterPanels[0].cutoffKnob.getLookAndFeel(), &panel.mainLookAndFeel);
}
