// What the MOD MATRIX window's ticks ask to repaint: nothing while nothing it
// draws moves (a tile inspected or not), every tick while a MOD's output or
// its flow dots move, and nothing from the outputs with ANIMATE off.
#include "support/ui/DialogScript.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/RepaintRecorder.h"
#include "support/ui/UiFixture.h"
#include "ui/modulation/MatrixRig.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

/** The matrix window open on the desktop, both MODs at full DEPTH (so that
    their routings take effect and carry flow dots), and a recorder of the
    repaints its code asks for. */
struct TickedMatrix : MatrixRig
{
    TickedMatrix() : m (open()), driver (window())
    {
        setParam ("lfo1_depth", 1.0f);
        setParam ("lfo2_depth", 1.0f);
        EXPECT_TRUE (drainMessages());
        asked = &RepaintRecorder::installOn (m);
    }

    /** Window coordinates of a point on MOD 2's tile. */
    juce::Point<int> onTile()
    {
        const auto tile = m.nodes[1].pos + juce::Point<float> (75.0f, 50.0f);
        return window().getLocalPoint (
            &m, (juce::Point<float> (0.0f, m.graphArea.getY()) + m.pan + tile * m.zoom).roundToInt());
    }

    /** Ticks the window as its timer would, rendering `blocksBetween` blocks
        before each; how many of the ticks asked for any repaint. */
    int ticksAsking (int ticks, int blocksBetween = 0)
    {
        int asking = 0;
        for (int i = 0; i < ticks; ++i)
        {
            if (blocksBetween > 0)
                host.render (blocksBetween);
            const int before = asked->asks;
            tick();
            asking += asked->asks != before ? 1 : 0;
        }
        return asking;
    }

    VeskModMatrix& m;
    PeerDriver driver;
    DialogScript script;
    RepaintRecorder* asked = nullptr;
};
} // namespace

TEST (MatrixIdlePaint, AStillWindowAsksForNoRepaintOnItsTicksWhetherOrNotATileIsInspected)
{
    for (const bool inspected : { false, true })
    {
        SCOPED_TRACE (inspected ? "a tile inspected" : "nothing selected");
        TickedMatrix rig;
        if (inspected)
        {
            // Through the window, as a user picks it: the tile menu's press selects the tile.
            rig.driver.rightClick (rig.onTile());
            ASSERT_TRUE (rig.script.dismissMenu());
            ASSERT_TRUE (drainMessages());
            ASSERT_EQ (rig.m.selection.kind, 1);
            ASSERT_TRUE (rig.m.modBypassToggle.isVisible()); // the inspector shows the tile's controls
        }
        rig.ticksAsking (2); // the first tick takes in the outputs as they stand
        EXPECT_EQ (rig.ticksAsking (30), 0);
        EXPECT_TRUE (drainMessages());
    }
}

TEST (MatrixIdlePaint, AMovingOutputRepaintsOnEveryTickItsFlowKeepsRunningAndAnimateOffStopsBoth)
{
    TickedMatrix rig;
    ASSERT_TRUE (rig.m.animateFlow);
    rig.ticksAsking (2);
    ASSERT_EQ (rig.ticksAsking (5), 0);

    // A held note runs both MODs' LFOs: each block moves their outputs.
    rig.host.addMidi (juce::MidiMessage::noteOn (1, 60, 0.8f), rig.host.samplesRendered());
    rig.host.render (4);
    ASSERT_GT (std::abs (rig.processor().modDisplay().output[0].get()), 0.01f);
    EXPECT_EQ (rig.ticksAsking (10, 1), 10);
    // No block between the ticks: the outputs hold, the flow dots along the wires still run.
    EXPECT_EQ (rig.ticksAsking (5), 5);

    // ANIMATE off through its toggle: the outputs keep moving, nothing is asked for them.
    rig.driver.click (rig.driver.centreOf (rig.m.animateToggle));
    ASSERT_TRUE (drainMessages());
    ASSERT_FALSE (rig.m.animateFlow);
    rig.ticksAsking (1, 1);
    EXPECT_EQ (rig.ticksAsking (10, 1), 0);
}
