/*
 * Checks the text conversion of the editor's knobs in both directions: the text a value is shown
 * as, and the value a typed text gives. Small accessor functions pick a knob out of a built panel,
 * so the tables can pair a knob with a value and a text. The conversions are asked directly
 * through getTextFromValue and getValueFromText, while shownText reads what the value box
 * currently holds. Parameters such as the filter type and the x10 switch change the result, so the
 * tests set them before asking and change them again on a live panel.
 */
#include "PanelRig.h"
#include "ui/editor/KnobValueText.h"

#include <gtest/gtest.h>

#include <functional>

using vesktest::ui::PanelRig;

namespace
{
using KnobOf = std::function<juce::Slider& (VeskEditorContent&)>;

// These accessors are the one place that ties a knob's name to its index in the panel's arrays. If
// the panel's knob order changes, the indices here have to follow, or a table row tests a
// different knob under the old name.
juce::Slider& engineModeKnob (VeskEditorContent& p) { return p.controlKnobs[7]; }
juce::Slider& glideModeKnob (VeskEditorContent& p) { return p.controlKnobs[8]; }
juce::Slider& glideTimeKnob (VeskEditorContent& p) { return p.controlKnobs[9]; }
juce::Slider& fmModeKnob (VeskEditorContent& p) { return p.fmKnobs[0]; }
juce::Slider& fmSourceKnob (VeskEditorContent& p) { return p.fmKnobs[1]; }
juce::Slider& fmRatioKnob (VeskEditorContent& p) { return p.fmKnobs[3]; }
juce::Slider& phaseKnob (VeskEditorContent& p) { return p.unisonKnobs[4]; }
juce::Slider& cutoffKnob (VeskEditorContent& p) { return p.filterPanels[0].cutoffKnob; }
juce::Slider& resoKnob (VeskEditorContent& p) { return p.filterPanels[0].resoKnob; }
juce::Slider& reso2Knob (VeskEditorContent& p) { return p.filterPanels[1].resoKnob; }
juce::Slider& ampAttackKnob (VeskEditorContent& p) { return p.ampKnobs[0]; }
juce::Slider& filter2ReleaseKnob (VeskEditorContent& p) { return p.filterPanels[1].releaseKnob; }

/** The text in a knob's value box. */
juce::String shownText (juce::Slider& knob)
{
    // A juce::Slider keeps its value box as a child Label, so the first Label found is the box.
    // Unlike getTextFromValue this returns the text as last rendered, which lets a test notice a
    // box that was not refreshed.
    for (auto* child : knob.getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
            return box->getText();
    // A slider without a text box gives an empty string, which fails a comparison with any
    // expected text.
    return {};
}
} // namespace

// What a user reads in a knob's box for a value, and what a typed text sets.
TEST (KnobValueText, WhatTheBoxShowsAndWhatTypingSets)
{
    struct Shown
    {
        const char* name;
        KnobOf knob;
        double value;
        const char* text;
    };
    struct Typed
    {
        const char* name;
        KnobOf knob;
        const char* text;
        double value;
    };

    PanelRig rig;
    rig.setParam ("f2_filttype", 9.0f);  // filter 2 RESO, filter 1 stays LP
    auto& panel = rig.build();

    // Choice knobs show the name at an index, so RATIO 3 is x1.5 and RATIO 5 is x3. CUTOFF runs
    // logarithmically from 20 to 20000 Hz: at 0.5 it is 20 * sqrt(1000), about 632 Hz. RESO 2
    // already reads INF at 0.995, before the end of its travel.
    const Shown shown[] = {
        { "ENGINE", engineModeKnob, 0.0, "A" },      { "ENGINE", engineModeKnob, 1.0, "MIX" },
        { "ENGINE", engineModeKnob, 2.0, "B" },      { "GLIDE", glideModeKnob, 2.0, "MONO" },
        { "MODE", fmModeKnob, 1.0, "RING" },         { "SOURCE", fmSourceKnob, 0.0, "SINE" },
        { "SOURCE", fmSourceKnob, 1.0, "SELF" },     { "RATIO", fmRatioKnob, 0.0, "x0.25" },
        { "RATIO", fmRatioKnob, 3.0, "x1.5" },       { "RATIO", fmRatioKnob, 5.0, "x3" },
        { "RATIO", fmRatioKnob, 18.0, "x16" },       { "PHASE", phaseKnob, 2.0, "FREE" },
        { "CUTOFF", cutoffKnob, 0.0, "20 Hz" },      { "CUTOFF", cutoffKnob, 0.5, "632 Hz" },
        { "CUTOFF", cutoffKnob, 1.0, "20000 Hz" },   { "RESO 2", reso2Knob, 0.0, "20 ms" },
        { "RESO 2", reso2Knob, 0.96, "20.0 s" },     { "RESO 2", reso2Knob, 0.995, "INF" },
        { "RESO 2", reso2Knob, 1.0, "INF" },         { "GL TIME", glideTimeKnob, 1.2, "1.20 s" },
        { "AMP ATK", ampAttackKnob, 1.2, "1.20 s" }, { "AMP ATK", ampAttackKnob, 0.05, "50 ms" },
    };
    for (const auto& c : shown)
        EXPECT_EQ (c.knob (panel).getTextFromValue (c.value), c.text) << c.name << " at " << c.value;

    // Choice names match without regard to case or outer spaces; numbers are taken as an index,
    // rounded and held in range, so "1.5" gives 2, "7" gives the last choice and "-1" the first.
    // RATIO differs: a number there is a ratio and picks a near entry, so "3" gives index 5 (x3),
    // not index 3, and "3:1" ends on x16. Times without a unit are milliseconds, so "0.5" gives
    // 0.0005 s.
    const Typed typed[] = {
        { "ENGINE", engineModeKnob, "mix", 1.0 },  { "ENGINE", engineModeKnob, " Mix ", 1.0 },
        { "ENGINE", engineModeKnob, "7", 2.0 },    { "ENGINE", engineModeKnob, "-1", 0.0 },
        { "ENGINE", engineModeKnob, "abc", 0.0 },  { "ENGINE", engineModeKnob, "1.5", 2.0 },
        { "GLIDE", glideModeKnob, "poly", 1.0 },   { "MODE", fmModeKnob, "am", 2.0 },
        { "SOURCE", fmSourceKnob, "self", 1.0 },   { "SOURCE", fmSourceKnob, "3", 1.0 },
        { "SOURCE", fmSourceKnob, "-2", 0.0 },     { "PHASE", phaseKnob, "random", 1.0 },
        { "PHASE", phaseKnob, "7", 2.0 },          { "PHASE", phaseKnob, "-3", 0.0 },
        { "RATIO", fmRatioKnob, "3", 5.0 },        { "RATIO", fmRatioKnob, "x1.5", 3.0 },
        { "RATIO", fmRatioKnob, "0.375", 0.0 },    { "RATIO", fmRatioKnob, "x1.4", 3.0 },
        { "RATIO", fmRatioKnob, "1.25", 2.0 },     { "RATIO", fmRatioKnob, "3:1", 18.0 },
        { "RATIO", fmRatioKnob, "", 0.0 },         { "RESO 2", reso2Knob, "inf", 1.0 },
        { "RESO 2", reso2Knob, "INF", 1.0 },       { "GL TIME", glideTimeKnob, "250", 0.25 },
        { "GL TIME", glideTimeKnob, "2s", 2.0 },   { "GL TIME", glideTimeKnob, "1.5 sec", 1.5 },
        { "GL TIME", glideTimeKnob, "0.5", 0.0005 }, { "AMP ATK", ampAttackKnob, "500", 0.5 },
        { "AMP ATK", ampAttackKnob, "250 ms", 0.25 }, { "AMP ATK", ampAttackKnob, "0.5s", 0.5 },
    };
    // The tolerance stays well below the smallest nonzero value in the table, 0.0005, so a text
    // wrongly read as zero still fails.
    for (const auto& c : typed)
        EXPECT_NEAR (c.knob (panel).getValueFromText (c.text), c.value, 1e-6) << c.name << " typed \"" << c.text << "\"";
}

TEST (KnobValueText, ResonanceReadsAsRingTimeOnlyWhileTheTypeIsReso)
{
    PanelRig rig;
    rig.setParam ("f2_filttype", 9.0f);
    auto& panel = rig.build();
    // The expected text comes from the parameter itself rather than a literal, so this test does
    // not depend on how the parameter formats its numbers. getText takes the normalised value,
    // hence convertTo0to1.
    auto* own = rig.processor().getParameterState().getParameter ("resonance");

    // Filter 1 at LP shows the parameter's own text; filter 2 at RESO a ring time.
    EXPECT_EQ (resoKnob (panel).getTextFromValue (0.5), own->getText (own->convertTo0to1 (0.5f), 0));
    EXPECT_EQ (reso2Knob (panel).getTextFromValue (0.5), juce::String ("730 ms"));

    // A typed time is found by bisection and reads back the same.
    auto& reso2 = reso2Knob (panel);
    // The value goes through the slider as a typed entry would, so the checks below read the value
    // the slider really kept.
    reso2.setValue (reso2.getValueFromText ("2 s"), juce::sendNotificationSync);
    // The result lies between two other points of the same curve: 0.5 reads 730 ms and 0.96 reads
    // 20.0 s, so 2 s has to fall between them.
    EXPECT_NEAR (reso2.getValue(), 0.64, 0.001);
    EXPECT_EQ (reso2.getTextFromValue (reso2.getValue()), "2.00 s");
    // A time beyond every finite one on the scale ends at the top of the range, the value that is
    // shown as INF.
    EXPECT_NEAR (reso2.getValueFromText ("1e12 s"), 1.0, 1e-9);

    // Switching the type switches the text at the next render, without re-installing.
    rig.setParam ("filttype", 9.0f);
    // No refresh is called after the parameter change: the conversion looks up the filter type
    // each time it is asked.
    EXPECT_EQ (resoKnob (panel).getTextFromValue (0.96), "20.0 s");
    rig.setParam ("f2_filttype", 0.0f);
    // Filter 2 falls back to the same wording as filter 1, which is why the text of "resonance"
    // serves as the expected one for both.
    EXPECT_EQ (reso2Knob (panel).getTextFromValue (0.5), own->getText (own->convertTo0to1 (0.5f), 0));
}

TEST (KnobValueText, TimesTenModeScalesShownAndTypedTimes)
{
    PanelRig rig;
    auto& panel = rig.build();
    auto& attack = ampAttackKnob (panel);

    rig.setParam ("aenvtimex", 1.0f);
    // The shown time is ten times the knob's value and keeps three digits: 1.2 gives 12.0s, 0.05
    // gives 500ms and 15 gives 150s.
    EXPECT_EQ (attack.getTextFromValue (1.2), "12.0s x10");
    EXPECT_EQ (attack.getTextFromValue (0.05), "500ms x10");
    EXPECT_EQ (attack.getTextFromValue (15.0), "150s x10");
    // Typing works the other way round: the text means the time as shown, so it is divided by ten.
    // "250" is 0.25 s and sets 0.025; "3s" sets 0.3.
    EXPECT_NEAR (attack.getValueFromText ("250"), 0.025, 1e-7);
    EXPECT_NEAR (attack.getValueFromText ("3s"), 0.3, 1e-7);
    // Filter 2's knobs read their own switch, and GL TIME has none.
    EXPECT_EQ (filter2ReleaseKnob (panel).getTextFromValue (1.2), "1.20 s");
    EXPECT_EQ (glideTimeKnob (panel).getTextFromValue (1.2), "1.20 s");

    // The poll re-renders the shown texts once when a switch changes.
    attack.setValue (0.3, juce::sendNotificationSync);
    // Going off and on again gives refreshEnvTimeModeText a change to notice in each direction,
    // while the knob's value stays at 0.3.
    rig.setParam ("aenvtimex", 0.0f);
    panel.refreshEnvTimeModeText();
    EXPECT_EQ (attack.getTextFromValue (1.2), "1.20 s");
    rig.setParam ("aenvtimex", 1.0f);
    panel.refreshEnvTimeModeText();
    // This reads the box itself, because getTextFromValue would give the new text even if the box
    // had never been redrawn. The value 0.3 is shown as 3.00s.
    EXPECT_EQ (shownText (attack), "3.00s x10");
}

TEST (KnobValueText, TypedTimeGrammar)
{
    struct Case
    {
        const char* text;
        float seconds;
    };
    // The parser is called without a knob, so the result is plain seconds with no x10 scaling.
    // Units ignore case and outer spaces are dropped; a bare number is milliseconds, and text
    // without a number gives 0.
    const Case cases[] = { { "250", 0.25f },  { "250 ms", 0.25f }, { "1.5s", 1.5f },  { "1.5 sec", 1.5f },
                           { "2 S", 2.0f },   { " 0.5 ", 0.0005f }, { "abc", 0.0f }, { "4MS", 0.004f } };
    for (const auto& c : cases)
        EXPECT_NEAR (veskSecsFromText (c.text), c.seconds, 1e-7f) << c.text;
}
