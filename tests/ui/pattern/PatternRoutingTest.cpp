// The PLAY PATTERN window's routing of PLAY outputs through MOD slots, through
// its own peer: ACCENT 303 on and off, the TIMBRE TARGET menus, and the
// message when every MOD slot is taken.
#include "PatternWindowRig.h"
#include "processor/params/ModTargets.h"
#include "support/ui/DialogScript.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

namespace
{
// Gives a target's column in the depth table that depth() and routedAtHalf read, so the tests can
// name targets by parameter id.
int target (const char* id) { return vesktargets::modTargetIndex (id); }

struct RoutingRig : PatternWindowRig
{
    RoutingRig()
    {
        // The tests count on slot 0 being the first free one. The history is cleared last, so
        // opening the window leaves nothing in a test's undo count.
        setActiveSlots ({});
        openByEdit();
        undo().clearUndoHistory();
    }
    float depth (int slot, const char* id)
    {
        // The engine keeps the depths in one flat array, a run of numTargets per slot: slot 2
        // starts at 2 * numTargets, and the target's index is added to that.
        return processor().getModEngine().depth[(size_t) (slot * vesktargets::numTargets + target (id))].get();
    }
    const tarvol::SlotConfig& slot (int s) { return processor().getModEngine().slots[(size_t) s]; }
    float plain (const char* id) { return processor().getParameterState().getRawParameterValue (id)->load(); }
    juce::String text (const char* id) { return processor().getParameterState().getParameter (id)->getCurrentValueAsText(); }
    void setText (const char* id, const juce::String& value)
    {
        // The value goes through the parameter's own text conversion, so a test can write "12000"
        // instead of a normalised number.
        auto* param = processor().getParameterState().getParameter (id);
        param->setValueNotifyingHost (param->getValueForText (value));
    }
    void setDepthParam (int s, float normalised)
    {
        // Slots count from 0 but the parameter ids count from 1: slot 2 is "lfo3_depth".
        processor().getParameterState().getParameter ("lfo" + juce::String (s + 1) + "_depth")->setValueNotifyingHost (normalised);
    }
    float depthParam (int s)
    {
        return processor().getParameterState().getParameter ("lfo" + juce::String (s + 1) + "_depth")->getValue();
    }
    void clickAccent() { clickInWindow (content().accent303Button); }
    /** Makes MOD slot `s` an active LFO slot routed to "pitch". */
    void occupy (int s)
    {
        processor().setLfoActive (s, true, nullptr);
        processor().setRouting (s, target ("pitch"), 0.3f);
    }
};
} // namespace

TEST (PatternRouting, Accent303ClaimsTheFirstFreeSlotRoutesTheAccentAndClosesAWideOpenLowPass)
{
    RoutingRig rig;
    // With slots 0 and 1 taken, the shortcut has to land on slot 2, whose depth parameter starts
    // shut at 0.
    rig.occupy (0);
    rig.occupy (1);
    rig.setDepthParam (2, 0.0f);
    rig.setText ("cutoff", "12000");
    rig.setParam ("filtenv", 0.0f);
    rig.undo().clearUndoHistory();

    rig.clickAccent();
    const auto& s = rig.slot (2);
    EXPECT_TRUE (s.active.get());
    EXPECT_EQ (s.source.get(), tarvol::SourceType::play);
    // PLAY output 3 is ACCENT; 0 and 1 are TIMBRE A and TIMBRE B in the menu test below.
    EXPECT_EQ (s.playOutput.get(), 3);
    EXPECT_FLOAT_EQ (rig.depth (2, "filtenv"), 0.5f);
    EXPECT_FLOAT_EQ (rig.depth (2, "cutoff"), 0.3f);
    EXPECT_FLOAT_EQ (rig.depth (2, "fxSat_drive"), 0.4f);
    EXPECT_FLOAT_EQ (rig.depthParam (2), 1.0f) << "a shut slot depth opens";
    EXPECT_EQ (rig.text ("cutoff").getIntValue(), 650);
    EXPECT_NEAR (rig.plain ("filtenv"), 0.4f, 1e-4f);
    EXPECT_TRUE (rig.content().accent303Button.getToggleState());
    // The argument is a lane row, not an output: row 9 carries the ACCENT 303 button, rows 10 and
    // 11 are TIMBRE A and B.
    EXPECT_EQ (rig.content().modDotSlotFor (9), 2);
    rig.flushParameters();
    EXPECT_EQ (rig.undo().getUndoDescription(), "ACCENT 303");

    // Undo takes the whole shortcut back.
    rig.panel().undoOrRedo (false);
    // The button takes its state from the routing on a tick, so one has to run after the undo
    // before the toggle is read.
    rig.content().timerCallback();
    EXPECT_EQ (rig.content().findAccent303Slot(), -1);
    // A loose bound is enough here: it only has to tell the restored 12000 from the 650 the
    // shortcut set.
    EXPECT_GT (rig.text ("cutoff").getIntValue(), 5000);
    EXPECT_FALSE (rig.content().accent303Button.getToggleState());
}

TEST (PatternRouting, Accent303KeepsAnExistingDepthAndLeavesTheCutoffUnlessALowPassIsWideOpen)
{
    struct Case
    {
        int filterType;
        const char* cutoff;
        bool closes;
    };
    // Closing needs both a low-pass type and a high cutoff. Types 0, 4 and 5 close from 12000,
    // 9000 and 8000; type 1 stays at 12000, and type 0 stays at 5000, so the limit lies between
    // 5000 and 8000.
    for (const auto& c : { Case { 0, "12000", true }, Case { 4, "9000", true }, Case { 5, "8000", true },
                           Case { 1, "12000", false }, Case { 0, "5000", false } })
    {
        RoutingRig rig;
        rig.setParam ("filttype", (float) c.filterType);
        rig.setText ("cutoff", c.cutoff);
        // Read back from the parameter, because its text need not be spelled like the string that
        // was set.
        const auto before = rig.text ("cutoff");
        // A PLAY/ACCENT slot already routing the cutoff at -0.2 is the one used.
        rig.processor().setLfoActive (4, true, nullptr);
        rig.content().commitPlaySlotForOutput (4, 3);
        rig.processor().setRouting (4, target ("cutoff"), -0.2f);
        rig.setDepthParam (4, 0.5f);

        rig.clickAccent();
        // Slot 0 is free, yet slot 4 must be found: a slot that already reads ACCENT goes before a
        // free one.
        EXPECT_EQ (rig.content().findAccent303Slot(), 4) << c.filterType << " " << c.cutoff;
        // Only targets without a depth are filled in: cutoff keeps -0.2 instead of the usual 0.3,
        // while filtenv, still at 0, gets its 0.5.
        EXPECT_FLOAT_EQ (rig.depth (4, "cutoff"), -0.2f);
        EXPECT_FLOAT_EQ (rig.depth (4, "filtenv"), 0.5f);
        EXPECT_FLOAT_EQ (rig.depthParam (4), 0.5f) << "an open slot depth stays";
        if (c.closes)
            EXPECT_EQ (rig.text ("cutoff").getIntValue(), 650) << c.filterType << " " << c.cutoff;
        else
            EXPECT_EQ (rig.text ("cutoff"), before) << c.filterType << " " << c.cutoff;
    }
}

TEST (PatternRouting, RemovingAccent303ZeroesItsRoutingsAndFreesTheSlotOnlyWhenNothingElseIsRouted)
{
    // The second run adds a pitch routing to the same slot, which must then survive the removal.
    for (const bool fourthTarget : { false, true })
    {
        RoutingRig rig;
        rig.clickAccent();
        const int s = rig.content().findAccent303Slot();
        ASSERT_EQ (s, 0);
        if (fourthTarget)
            rig.processor().setRouting (s, target ("pitch"), 0.25f);
        rig.undo().clearUndoHistory();

        // The button toggles: the click above added the routings, this one removes them. The
        // history was cleared in between, so the name read below comes from the removal.
        rig.clickAccent();
        for (const char* id : { "filtenv", "cutoff", "fxSat_drive" })
            EXPECT_EQ (rig.depth (s, id), 0.0f) << id;
        // Without the pitch routing the slot is switched off; with it the slot stays active and
        // pitch keeps 0.25.
        EXPECT_EQ (rig.slot (s).active.get(), fourthTarget);
        if (fourthTarget)
            EXPECT_FLOAT_EQ (rig.depth (s, "pitch"), 0.25f);
        EXPECT_FALSE (rig.content().accent303Button.getToggleState());
        EXPECT_TRUE (rig.content().accent303Button.getTooltip().startsWith ("ACCENT 303 - route"));
        rig.flushParameters();
        EXPECT_EQ (rig.undo().getUndoDescription(), "Remove ACCENT 303");
    }
}

TEST (PatternRouting, WithEveryModSlotTakenTheShortcutsSayWhyAndChangeNothing)
{
    RoutingRig rig;
    DialogScript dialogs;
    // The occupied slots are LFO slots routed to pitch, so none can be reused as an ACCENT or
    // TIMBRE slot.
    for (int s = 0; s < 12; ++s)
        rig.occupy (s);
    rig.clickAccent();
    // Asserted, not expected, because back() on an empty list is undefined.
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_EQ (dialogs.alerts.back().title, "ACCENT 303");
    EXPECT_EQ (dialogs.alerts.back().message, "All 12 MOD slots are in use. Free one to route ACCENT.");
    dialogs.dismissAlert();
    EXPECT_EQ (rig.content().findAccent303Slot(), -1);

    rig.clickInWindow (rig.content().timbreBTargetButton);
    ASSERT_EQ (dialogs.alerts.size(), 2u);
    EXPECT_EQ (dialogs.alerts.back().title, "PLAY TIMBRE B");
    EXPECT_EQ (dialogs.alerts.back().message, "All 12 MOD slots are in use. Free one to route TIMBRE B.");
    // The alert comes instead of the menu, so no target can be picked that would have no slot to
    // go to.
    EXPECT_FALSE (dialogs.menuOpen());
    EXPECT_EQ (rig.undoSteps(), 0);
}

TEST (PatternRouting, TargetMenuReusesTheLanesOwnSlotAndRoutesAtHalfDepthAsOneStep)
{
    RoutingRig rig;
    DialogScript dialogs;
    auto& p = rig.processor();
    // Slot 2 already reads TIMBRE A and routes it at 0.8; slot 0 is free.
    p.setLfoActive (2, true, nullptr);
    // Output 0 is TIMBRE A. The resonance depth of 0.8 differs from the menu's 0.5, so the two
    // routings can be told apart later.
    rig.content().commitPlaySlotForOutput (2, 0);
    p.setRouting (2, target ("resonance"), 0.8f);
    EXPECT_EQ (rig.content().modDotSlotFor (10), 2);
    rig.undo().clearUndoHistory();

    // The menu answers on the message loop, as the real one does.
    const auto pickFirstFreeTarget = [&dialogs, &rig] (const juce::String& lane) {
        // Skips entries that cannot be picked, and ticked ones. Returns false when none is left,
        // or when the expected undo name has not appeared within 5 seconds.
        for (const auto& item : dialogs.menus.back())
            if (item.id != 0 && item.enabled && ! item.ticked && ! item.sectionHeader)
                return dialogs.chooseId (item.id) && vesktest::TestHost::pumpMessagesUntil ([&rig, lane] {
                           return rig.undo().getUndoDescription() == "Route PLAY " + lane;
                       }, 5000);
        return false;
    };
    // Finds a target of slot `s` at exactly 0.5, or -1. The exact comparison holds because 0.5 has
    // an exact float value. The test needs this search because it does not know which target the
    // menu offered first.
    const auto routedAtHalf = [&rig] (int s) {
        int found = -1;
        for (int t = 0; t < vesktargets::numTargets; ++t)
            if (rig.processor().getModEngine().depth[(size_t) (s * vesktargets::numTargets + t)].get() == 0.5f)
                found = t;
        return found;
    };

    rig.clickInWindow (rig.content().timbreATargetButton);
    ASSERT_TRUE (dialogs.menuOpen());
    ASSERT_TRUE (pickFirstFreeTarget ("TIMBRE A"));
    EXPECT_FALSE (rig.slot (0).active.get()) << "the free slot stays free";
    EXPECT_GE (routedAtHalf (2), 0);
    EXPECT_FLOAT_EQ (rig.depth (2, "resonance"), 0.8f);
    EXPECT_TRUE (rig.slot (2).bipolar.get()) << "TIMBRE swings both ways";
    rig.flushParameters();
    EXPECT_EQ (rig.undoNames(), (juce::StringArray { "Route PLAY TIMBRE A" }));

    // A routing the lane already had is set to the menu's depth, not added to.
    rig.content().routeLaneTo (2, 0, "TIMBRE A", target ("resonance"));
    EXPECT_FLOAT_EQ (rig.depth (2, "resonance"), 0.5f);

    // TIMBRE B claims the first free slot.
    rig.clickInWindow (rig.content().timbreBTargetButton);
    ASSERT_TRUE (dialogs.menuOpen());
    ASSERT_TRUE (pickFirstFreeTarget ("TIMBRE B"));
    // Slot 2 belongs to TIMBRE A and reads another output, so it is not shared: TIMBRE B, output
    // 1, takes slot 0.
    EXPECT_EQ (rig.slot (0).source.get(), tarvol::SourceType::play);
    EXPECT_EQ (rig.slot (0).playOutput.get(), 1);
    EXPECT_EQ (rig.content().modDotSlotFor (11), 0);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Route PLAY TIMBRE B");
}
