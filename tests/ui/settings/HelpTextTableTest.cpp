/*
 * Checks the help-text table that a built panel holds, keyed by component pointer. One test counts
 * the entries under each wrapper type, one compares the texts of controls that come in families,
 * and one checks the form and wording of the texts. All of them build the panel through PanelRig,
 * so the table is read as the constructor and refreshers leave it.
 */
#include "support/TestHost.h"
#include "ui/editor/PanelRig.h"
#include "ui/settings/HelpTextTable.h"

#include <gtest/gtest.h>

#include <set>

using vesktest::ui::PanelRig;

namespace
{
/** The entries of the two registration stages: the table after construction
    less the two the panel's refreshers add (PLAY pattern EDIT and PLAY ORDER). */
size_t registeredEntries (const VeskEditorContent& panel)
{
    // count() gives 0 or 1 for each pointer, so an extra that was not added takes nothing off the
    // total.
    size_t extras = 0;
    for (const juce::Component* c : { (const juce::Component*) &panel.playEditButton, (const juce::Component*) &panel.playOrderCombos[0] })
        extras += panel.helpTexts.count (c);
    return panel.helpTexts.size() - extras;
}
} // namespace

TEST (HelpTextTable, HoldsOneEntryPerControlInAPluginAndTwoMoreStandAlone)
{
    const struct
    {
        const char* name;
        juce::AudioProcessor::WrapperType wrapper;
        size_t entries;
    } cases[] = { { "plugin", juce::AudioProcessor::wrapperType_VST3, 1124 },
                  { "standalone", juce::AudioProcessor::wrapperType_Standalone, 1126 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Has to be in force before the rig builds the panel. It is declared first, so it also
        // outlives the rig.
        vesktest::ScopedWrapperType wrapper (c.wrapper);
        PanelRig rig;
        auto& panel = rig.build();
        EXPECT_EQ (registeredEntries (panel), c.entries);
        // The tempo field and TAP are the two entries that separate 1124 from 1126.
        EXPECT_EQ (panel.helpTexts.count (&panel.bpmField), c.entries == 1126 ? 1u : 0u);
        EXPECT_EQ (panel.helpTexts.count (&panel.tapButton), c.entries == 1126 ? 1u : 0u);
    }
}

TEST (HelpTextTable, FamiliesShareTheirTexts)
{
    PanelRig rig;
    auto& panel = rig.build();
    const auto text = [&panel] (const juce::Component& c) { return panel.helpTextOf (c); };
    auto& f1 = panel.filterPanels[0];
    auto& f2 = panel.filterPanels[1];

    ASSERT_TRUE (text (f1.cutoffKnob).startsWith ("CUTOFF - "));
    // The second filter reuses the first one's wording behind a prefix, so an edit to the FILTER 1
    // text reaches both.
    EXPECT_EQ (text (f2.cutoffKnob), "FILTER 2: " + text (f1.cutoffKnob));
    EXPECT_EQ (text (f2.slopeCaption), text (f2.slopeCombo));
    EXPECT_EQ (text (f2.slopeCombo), "FILTER 2: " + text (f1.slopeCombo));
    EXPECT_EQ (text (panel.lfoModules[0].rateKnob), text (panel.lfoModules[11].rateKnob));
    EXPECT_EQ (text (panel.engineKnobs[1][0]), text (panel.engineKnobs[0][0]));
    const auto airA = text (panel.airKnobs[0]);
    const auto airB = text (panel.airKnobs[1]);
    ASSERT_TRUE (airB.startsWith ("AIR B"));
    // Cutting "AIR B" from one text and "AIR" from the other leaves the parts after the name,
    // which must match to the letter.
    EXPECT_EQ (airB.fromFirstOccurrenceOf ("AIR B", false, false), airA.fromFirstOccurrenceOf ("AIR", false, false));
    EXPECT_TRUE (text (panel.limitButtons[5]).endsWith ("Not saved."));
}

TEST (HelpTextTable, EveryTextIsOneAsciiLineThatNamesItsControlFirst)
{
    PanelRig rig;
    auto& panel = rig.build();
    std::set<juce::String> distinct;
    for (const auto& [control, text] : panel.helpTexts)
    {
        ASSERT_GE (text.length(), 20) << text;
        for (auto ch : text)
            ASSERT_TRUE (ch >= 32 && ch < 127) << text;
        // Drops the ten characters of "FILTER 2: ", so a text shared by both filters counts once
        // in the set.
        distinct.insert (text.startsWith ("FILTER 2: ") ? text.substring (10) : text);
    }
    // Captions in capitals open most texts: "CAPTION - what it does".
    int captionFirst = 0;
    // Without the separator, upToFirstOccurrenceOf returns the whole text, hence the extra
    // contains() test. The limit below uses integer division: 10 distinct texts give 30 / 4 = 7,
    // so at least 8 must open with a caption.
    for (const auto& text : distinct)
        if (const auto head = text.upToFirstOccurrenceOf (" - ", false, false);
            text.contains (" - ") && head == head.toUpperCase() && head.isNotEmpty())
            ++captionFirst;
    EXPECT_GT (captionFirst, (int) distinct.size() * 3 / 4);

    // The neutral wording: no other product or host is named.
    for (auto* row = veskhelp::begin(); row != veskhelp::end(); ++row)
        for (const char* name : { "Ableton", "Moog", "303", "MTS-ESP Mini" })
            EXPECT_FALSE (juce::String (row->text).contains (name)) << row->key;
}
