// The MOD MATRIX display model read from the processor without a window: the
// tiles' subtitles and setting chips, which routings become wires, the depth
// threshold and the signature that decides when the model is rebuilt, control
// links between slots and filter 2 hiding its routings.
#include "processor/params/ModTargets.h"
#include "ui/editor/PanelRig.h"
#include "ui/modulation/VeskModMatrix.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

/** A processor with a matrix content reading it. */
struct ModelRig : PanelRig
{
    ModelRig() { matrix.proc = &processor(); }

    tarvol::SlotConfig& slot (int s) { return processor().getModEngine().slots[(size_t) s]; }

    /** Makes exactly `s` active with the given source, as the MOD drawer's type menu leaves it. */
    tarvol::SlotConfig& only (int s, tarvol::SourceType source)
    {
        setActiveSlots ({ s });
        processor().setLfoSource (s, source);
        return slot (s);
    }

    const MmNode& node (int s)
    {
        matrix.pollAndNotify();
        return matrix.nodes[(size_t) s];
    }

    static int target (const char* id) { return vesktargets::modTargetIndex (id); }

    VeskModMatrix matrix;
};

bool hasRouteTo (const VeskModMatrix& m, int target)
{
    for (const auto& r : m.routes)
        if (r.target == target)
            return true;
    return false;
}
} // namespace

TEST (MatrixModel, EachSourceTypeNamesItsSettingInTheSubtitle)
{
    using S = tarvol::SourceType;
    ModelRig rig;
    struct Case
    {
        S source;
        std::function<void (ModelRig&)> set;
        juce::String subtitle;
    };
    const Case cases[] = {
        { S::lfo, [] (ModelRig& r) { r.setParam ("lfo3_shape", 2.0f); }, "LFO - SAW" },
        { S::lfo, [] (ModelRig& r) { r.setParam ("lfo3_shape", 9.0f); }, "LFO - ROSSLER" },
        { S::env, [] (ModelRig& r) { r.slot (2).envMode = 2; }, "ENV - LOOP - VOICE" },
        { S::env, [] (ModelRig& r) { r.slot (2).envMode = 1; r.slot (2).domain = 0; }, "ENV - ONE SHOT - GLOBAL" },
        { S::follow, [] (ModelRig& r) { r.slot (2).followerDetector = 0; }, "FOLLOW - PEAK" },
        { S::follow, [] (ModelRig& r) { r.slot (2).followerDetector = 6; }, "FOLLOW - PITCH" },
        { S::play, [] (ModelRig& r) { r.slot (2).playOutput = 4; }, "PLAY HARMONIC" },
        { S::step, [] (ModelRig& r) { r.slot (2).steps.count = 13; }, "STEP - 13" },
        { S::context, [] (ModelRig& r) { r.slot (2).ctxSel = 3; }, "CONTEXT - MOD WHEEL" },
        { S::pachinko, [] (ModelRig& r) { r.slot (2).pachinkoPerVoice = true; }, "PACHINKO - VOICE" },
        { S::xy, [] (ModelRig&) {}, "X/Y PAD" },
        { S::macro, [] (ModelRig&) {}, "MACRO" },
    };
    for (const auto& c : cases)
    {
        rig.only (2, c.source);
        c.set (rig);
        EXPECT_EQ (rig.node (2).subtitle, c.subtitle);
    }
    EXPECT_EQ (rig.matrix.nodes.size(), 12u);
    EXPECT_EQ (rig.node (2).title, "MOD 3");
    EXPECT_FALSE (rig.node (2).inactive);
    EXPECT_TRUE (rig.node (4).inactive);
}

TEST (MatrixModel, ChipsShowTheSettingsThatDifferAndDimThoseNotInEffect)
{
    using S = tarvol::SourceType;
    ModelRig rig;

    auto& lfo = rig.only (0, S::lfo);
    rig.setParam ("lfo1_syncon", 0.0f);
    lfo.syncMultSet = 1;
    {
        const auto chips = rig.node (0).chips;
        ASSERT_EQ (chips.size(), 1u);
        EXPECT_EQ (chips[0].kind, MmChipKind::syncMultRange);
        EXPECT_EQ (chips[0].label, "MULT x1/2..x2");
        EXPECT_TRUE (chips[0].notInEffect);
        EXPECT_TRUE (chips[0].tooltip.contains (" Not in effect right now (PER VOICE, or SYNC off)."));
        EXPECT_TRUE (chips[0].tooltip.endsWith (" Click to change."));
    }
    rig.setParam ("lfo1_syncon", 1.0f);
    EXPECT_FALSE (rig.node (0).chips[0].notInEffect);
    EXPECT_FALSE (rig.node (0).chips[0].tooltip.contains ("Not in effect"));

    // A switch at BEAT is the LFO's own default, so only a STEP slot shows it.
    lfo.syncMultSet = 0;
    lfo.syncMultSwitch = 2;
    EXPECT_TRUE (rig.node (0).chips.empty());
    rig.only (0, S::step).syncMultSwitch = 2;
    ASSERT_EQ (rig.node (0).chips.size(), 1u);
    EXPECT_EQ (rig.node (0).chips[0].label, "SWITCH BEAT");

    rig.only (0, S::env);
    rig.setParam ("lfo1_timex", 1.0f);
    ASSERT_EQ (rig.node (0).chips.size(), 1u);
    EXPECT_EQ (rig.node (0).chips[0].label, "TIME x10");
    EXPECT_EQ (rig.matrix.settingKindsFor (0), std::vector<MmChipKind> { MmChipKind::envTime });

    // An inactive slot has no chips.
    rig.setActiveSlots ({ 1 });
    EXPECT_TRUE (rig.node (0).chips.empty());
}

TEST (MatrixModel, DepthsBelowAMillionthMakeNoWireAndThousandthsDecideARebuild)
{
    ModelRig rig;
    rig.only (0, tarvol::SourceType::lfo);
    const int cutoff = ModelRig::target ("cutoff");

    rig.processor().setRouting (0, cutoff, 0.0000005f);
    rig.matrix.pollModel();
    EXPECT_FALSE (hasRouteTo (rig.matrix, cutoff));
    EXPECT_FALSE (rig.matrix.modelSig.contains (juce::String (cutoff) + "="));

    rig.processor().setRouting (0, cutoff, 0.0004f);
    rig.matrix.pollModel();
    ASSERT_TRUE (hasRouteTo (rig.matrix, cutoff));
    EXPECT_FLOAT_EQ (rig.matrix.routes[0].depth, 0.0004f);

    // 0.0003 is still 0 in thousandths: the signature stands and the wire keeps its old depth.
    const auto sig = rig.matrix.modelSig;
    rig.processor().setRouting (0, cutoff, 0.0003f);
    rig.matrix.pollModel();
    EXPECT_EQ (rig.matrix.modelSig, sig);
    EXPECT_FLOAT_EQ (rig.matrix.routes[0].depth, 0.0004f);

    rig.processor().setRouting (0, cutoff, 0.25f);
    rig.matrix.pollModel();
    EXPECT_NE (rig.matrix.modelSig, sig);
    EXPECT_FLOAT_EQ (rig.matrix.routes[0].depth, 0.25f);

    // A rename is part of the signature too.
    const auto named = rig.matrix.modelSig;
    rig.processor().getParameterState().state.setProperty ("lfo1Name", "WOBBLE", nullptr);
    rig.matrix.pollModel();
    EXPECT_NE (rig.matrix.modelSig, named);
    EXPECT_EQ (rig.matrix.nodes[0].title, "WOBBLE");
}

TEST (MatrixModel, ASlotDrivingAnotherSlotsKnobIsALinkWithAPinNotARow)
{
    ModelRig rig;
    rig.setActiveSlots ({ 0, 1 });
    const int rate2 = ModelRig::target ("lfo2_rate");
    rig.processor().setRouting (0, rate2, 0.5f);
    rig.processor().setRouting (0, ModelRig::target ("cutoff"), 0.5f);
    rig.matrix.pollAndNotify();

    ASSERT_EQ (rig.matrix.routes.size(), 2u);
    const auto& link = rig.matrix.routes[0].target == rate2 ? rig.matrix.routes[0] : rig.matrix.routes[1];
    EXPECT_EQ (link.toSlot, 1);
    EXPECT_EQ (link.toLabel, "RATE");
    ASSERT_EQ (rig.matrix.nodes[1].pins.size(), 1u);
    EXPECT_EQ (rig.matrix.nodes[1].pins[0].label, "RATE");
    EXPECT_EQ (rig.matrix.nodes[1].pins[0].fromSlot, 0);

    // The link has no row in any frame; the cutoff routing has one.
    int rows = 0;
    for (const auto& frame : rig.matrix.sections)
        for (const auto& row : frame.rows)
        {
            EXPECT_NE (row.target, rate2);
            ++rows;
        }
    EXPECT_EQ (rows, 1);

    // The MOD filter keeps only the link; a section filter only its own rows.
    rig.matrix.filter = "MOD";
    EXPECT_TRUE (rig.matrix.routePassesFilter (link));
    rig.matrix.filter = "FILTER";
    EXPECT_FALSE (rig.matrix.routePassesFilter (link));
}

TEST (MatrixModel, FilterTwoOffHidesItsRoutingsWhileTheirDepthsStayStored)
{
    ModelRig rig;
    rig.only (0, tarvol::SourceType::lfo);
    auto& p = rig.processor();
    p.setFilter2Active (true, nullptr);
    const int filter2Targets[] = { 484, 491, 512, 555, 560, 567 };
    for (int t : filter2Targets)
        p.setRouting (0, t, 0.5f);
    rig.matrix.pollModel();
    for (int t : filter2Targets)
        EXPECT_TRUE (hasRouteTo (rig.matrix, t)) << t;

    p.setFilter2Active (false, nullptr);
    for (int t : filter2Targets)
        p.setRouting (0, t, 0.5f); // as a stored patch would still hold them
    rig.matrix.pollModel();
    for (int t : filter2Targets)
    {
        EXPECT_FALSE (hasRouteTo (rig.matrix, t)) << t;
        EXPECT_FLOAT_EQ (p.getModEngine().depth[(size_t) t].get(), 0.5f) << t;
    }
}

TEST (MatrixModel, ALiveChipShowsTheClockFactorAModulatedSyncMultReachesInTheAudio)
{
    using S = tarvol::SourceType;
    ModelRig rig;
    rig.setActiveSlots ({ 0, 1 });
    rig.processor().setLfoSource (0, S::lfo);
    rig.processor().setLfoSource (1, S::macro);
    rig.setParam ("lfo1_syncon", 1.0f);
    rig.setParam ("lfo2_macro", 1.0f);
    rig.setParam ("lfo2_depth", 1.0f);
    const auto liveChip = [&rig] {
        for (const auto& chip : rig.node (0).chips)
            if (chip.kind == MmChipKind::syncMultLive)
                return chip.label;
        return juce::String();
    };

    rig.host.render (8);
    EXPECT_EQ (liveChip(), ""); // nothing routed to the SYNC MULT

    rig.processor().setRouting (1, ModelRig::target ("lfo1_syncmult"), 1.0f);
    rig.host.renderSeconds (1.0);
    EXPECT_EQ (liveChip(), "x4"); // the top of x1/4..x4, in effect

    rig.setParam ("lfo1_syncon", 0.0f); // a free-running LFO has no clock factor
    rig.host.render (2);
    EXPECT_EQ (liveChip(), "");
}
