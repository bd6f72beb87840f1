// The MOD MATRIX inspector's rows built from the processor: a slot's SETTINGS
// rows with what is dimmed, and the texts of depths and of a modulated SYNC
// MULT. A routing's remap rows are checked with its badge tip.
#include "support/ui/UiFixture.h"
#include "ui/modulation/MatrixRig.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;
using tarvol::SourceType;
} // namespace

// Every case sets slot 0's source, its sync parameter and four stored settings, then compares all
// the rows as one line of text. A row that has no effect stays listed and is marked "(dim)".
TEST (MatrixInspectorRows, ASlotsSettingRowsShowTheStoredChoiceAndDimWhatHasNoEffect)
{
    MatrixRig rig;
    auto& p = rig.processor();
    auto& m = rig.open();
    // A reference into the engine, so the cases below write the slot's live configuration
    // directly.
    auto& c = p.getModEngine().slots[0];
    struct Case
    {
        const char* what;
        SourceType type;
        bool sync;
        // Stored choices, not texts. By the cases below, anchor 0 reads AUTO, 1 NOTE-ON, 2 SONG
        // POSITION and 3 FREE, while switchAt 0 reads BEAT for an LFO and STEP for a step source.
        int anchor, trigger, range, switchAt;
        const char* rows;
    };
    const Case cases[] = {
        { "LFO defaults", SourceType::lfo, false, 0, 0, 0, 0, "ANCHOR=AUTO | SYNC MULT RANGE=x1/4..x4 | SWITCH AT=BEAT" },
        { "a stored 1 reads as the default", SourceType::lfo, false, 0, 0, 0, 1,
          "ANCHOR=AUTO | SYNC MULT RANGE=x1/4..x4 | SWITCH AT=BEAT" },
        { "no effect without sync", SourceType::lfo, false, 2, 0, 3, 3,
          "ANCHOR=SONG POSITION (dim) | SYNC MULT RANGE=x1/4..x4 (dim) | SWITCH AT=BAR (dim)" },
        { "in effect with sync", SourceType::lfo, true, 2, 0, 2, 3,
          "ANCHOR=SONG POSITION | SYNC MULT RANGE=x1/8..x8 | SWITCH AT=BAR" },
        { "step unit", SourceType::step, true, 1, 0, 1, 0, "ANCHOR=NOTE-ON | SYNC MULT RANGE=x1/2..x2 | SWITCH AT=STEP" },
        { "MSEG trigger", SourceType::mseg, true, 3, 2, 0, 4,
          "ANCHOR=FREE | TRIGGER=FIRST KEY | SYNC MULT RANGE=x1/4..x4 | SWITCH AT=CYCLE" },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        p.setLfoSource (0, k.type);
        rig.setParam ("lfo1_syncon", k.sync ? 1.0f : 0.0f);
        c.msegAnchor = k.anchor;
        c.msegTrigger = k.trigger;
        c.syncMultSet = k.range;
        c.syncMultSwitch = k.switchAt;
        // The settings were written past the window, so it polls once before its rows are read.
        m.pollAndNotify();
        EXPECT_EQ (rowsText (m.nodeSettingRows (0)), k.rows);
        // Each listed row also has to name a kind of chip; none is not allowed for a row that
        // exists.
        for (const auto& row : m.nodeSettingRows (0))
            EXPECT_NE (row.kind, MmChipKind::none) << row.label;
    }

    // An envelope swaps the whole set for its time switch, which reads x1 at 0 and x10 at 1.
    p.setLfoSource (0, SourceType::env);
    m.pollAndNotify();
    EXPECT_EQ (rowsText (m.nodeSettingRows (0)), "ENV TIME=x1");
    rig.setParam ("lfo1_timex", 1.0f);
    EXPECT_EQ (rowsText (m.nodeSettingRows (0)), "ENV TIME=x10");
    p.setLfoSource (0, SourceType::context);
    m.pollAndNotify();
    EXPECT_TRUE (m.nodeSettingRows (0).empty());
    EXPECT_TRUE (m.nodeSettingRows (5).empty()) << "an inactive slot has no rows";
}

TEST (MatrixInspectorRows, DepthsAndLiveSyncMultipliersReadAsTheInspectorWritesThem)
{
    struct Depth
    {
        float depth;
        const char* text;
    };
    // The sign follows the depth before rounding: 0 gives "+0%", but -0.004 rounds to zero and
    // reads "0%" with no plus. A depth of 0.125 is exactly 12.5 percent and reads "+12%", not 13.
    for (const auto& d : { Depth { 0.35f, "+35%" }, Depth { 0.0f, "+0%" }, Depth { -0.004f, "0%" }, Depth { 0.125f, "+12%" },
                           Depth { -0.5f, "-50%" }, Depth { 1.0f, "+100%" } })
        EXPECT_EQ (VeskModMatrix::depthPercentText (d.depth, true), d.text) << d.depth;
    // With false the number comes without its percent sign.
    EXPECT_EQ (VeskModMatrix::depthPercentText (-0.35f, false), "-35");

    struct Live
    {
        int step, num, den;
        const char *multiplier, *fraction;
    };
    // A step is a power of two that speeds up the division: step 2 is x4 and turns 3/16 into 3/64,
    // while step -1 is x1/2 and gives 3/8. Results are reduced, so 2/8 at x1/4 is 1/1, and a
    // division of 0/0 is read as 1/1.
    for (const auto& l : { Live { 2, 3, 16, "x4", "3/64" }, Live { -1, 3, 16, "x1/2", "3/8" }, Live { 1, 1, 4, "x2", "1/8" },
                           Live { -2, 2, 8, "x1/4", "1/1" }, Live { 0, 0, 0, "x1", "1/1" }, Live { 5, 1, 1, "x1", "1/32" } })
    {
        juce::String multiplier, fraction;
        VeskModMatrix::syncMultLiveTexts (l.step, l.num, l.den, multiplier, fraction);
        EXPECT_EQ (multiplier, l.multiplier) << l.step;
        EXPECT_EQ (fraction, l.fraction) << l.step << " " << l.num << "/" << l.den;
    }

    // Nothing to show for an unsynced slot, nor for a synced one nobody modulates at x1.
    MatrixRig rig;
    auto& m = rig.open();
    juce::String multiplier, fraction;
    bool differs = false;
    EXPECT_FALSE (m.syncMultLiveInfo (0, multiplier, fraction, differs));
    rig.setParam ("lfo1_syncon", 1.0f);
    // Sync alone is not enough; a routing to the multiplier is needed too.
    EXPECT_FALSE (m.syncMultLiveInfo (0, multiplier, fraction, differs));
    // Routed from MOD 2: the live row appears, naming the rate's own fraction before any step is asked for.
    rig.setParam ("lfo1_syncnum", 3.0f);
    rig.setParam ("lfo1_syncden", 16.0f);
    // Slot index 1 is MOD 2, routed at full depth to slot 0's sync multiplier. No block has been
    // rendered since, so the live text still stands at x1.
    rig.processor().setRouting (1, vesktargets::modTargetIndex ("lfo1_syncmult"), 1.0f);
    ASSERT_TRUE (m.syncMultLiveInfo (0, multiplier, fraction, differs));
    EXPECT_EQ (multiplier, "x1");
    EXPECT_EQ (fraction, "3/16");
    // Stays false because the live multiplier is still x1.
    EXPECT_FALSE (differs);
}
