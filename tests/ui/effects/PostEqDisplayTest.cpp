// The EQ graph edited with the pointer in its own window, bound to a real
// processor: each gesture is heard while it runs and becomes one named undo
// step when it ends; an undo made elsewhere comes back on the next tick.
#include "engine/post/EqModule.h"
#include "processor/PluginProcessor.h"
#include "support/TestHost.h"
#include "support/ui/DialogScript.h"
#include "support/ui/MouseEvents.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/Snapshot.h"
#include "support/ui/UiFixture.h"
#include "ui/effects/PostEqDisplay.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vesktest::ui;

namespace
{
/** The display in a window whose content records the wheel events passed on to it. */
struct EqRig
{
    EqRig()
    {
        host.prepare (48000.0, 256);
        host.render (4);
        parent.setSize (600, 200);
        parent.addAndMakeVisible (display);
        display.setBounds (parent.getLocalBounds());
        display.processor = &host.vesk();
        display.reloadFromProcessorIfChanged();
        display.onEdited = [this] { seen.push_back ({ host.vesk().eqModelText, steps() }); };
        window = std::make_unique<DesktopWindow> (parent);
        driver = std::make_unique<PeerDriver> (parent);
    }

    auto& undo() { return host.vesk().getUndoManager(); }
    /** An undo from the top bar: the tree goes back and the processor reloads from it. */
    void undoElsewhere()
    {
        undo().undo();
        host.vesk().reloadStructuralFromState();
    }
    int steps() { return undo().getUndoDescriptions().size(); }

    /** Sets the processor's model as a load does, and lets the display take it over. */
    void load (const juce::String& text)
    {
        host.vesk().setPostEqModel (text, nullptr);
        display.reloadFromProcessorIfChanged();
        seen.clear();
    }

    juce::Point<int> nodeAt (int i)
    {
        const auto& n = display.model.nodes[(size_t) i];
        return { juce::roundToInt (display.xOfFreq (n.freq)), juce::roundToInt (display.yOfGain (n.gain)) };
    }

    veskpost::VeskEqModel processorModel()
    {
        veskpost::VeskEqModel m;
        veskpost::veskParseEqModel (host.vesk().eqModelText, m);
        return m;
    }

    vesktest::TestHost host;
    WheelRecorder parent;
    VeskPostEqDisplay display;
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<PeerDriver> driver;
    struct Seen { juce::String text; int steps; };
    std::vector<Seen> seen; // the processor's text and the undo depth at each edit during a gesture
};
} // namespace

TEST (PostEqDisplay, ANodeDragIsHeardAsItMovesAndIsOneEditEqStep)
{
    EqRig rig;
    const int before = rig.steps();
    const auto from = rig.nodeAt (1), to = juce::Point<int> { 400, 40 };
    rig.driver->drag (from, to, 6);

    ASSERT_GE (rig.seen.size(), 3u);
    for (const auto& s : rig.seen)
        EXPECT_EQ (s.steps, before) << "live sends during the drag take no undo step";
    EXPECT_NE (rig.seen.front().text, rig.seen.back().text) << "the processor follows the mouse";
    EXPECT_EQ (rig.steps(), before + 1);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Edit EQ");

    const auto moved = rig.processorModel().nodes[1];
    EXPECT_NEAR (moved.freq, rig.display.freqOfX (400.0f), 1.0f);
    EXPECT_NEAR (moved.gain, rig.display.gainOfY (40.0f), 0.01f);
    EXPECT_EQ (moved.q, 1.0f);
    EXPECT_EQ (moved.type, 0);
    EXPECT_EQ (rig.display.selectedNode, 1);

    // The undo is made elsewhere (the top bar); the next tick shows it.
    rig.undoElsewhere();
    rig.display.reloadFromProcessorIfChanged();
    EXPECT_EQ (rig.display.model.nodes[1].freq, 400.0f);
    EXPECT_EQ (rig.display.model.nodes[1].gain, 0.0f);

    // A press and release on a node without moving still commits once.
    rig.driver->click (rig.nodeAt (2));
    EXPECT_EQ (rig.display.selectedNode, 2);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Edit EQ");
}

TEST (PostEqDisplay, AnUndoElsewhereWaitsWhileANodeIsDragged)
{
    EqRig rig;
    rig.driver->drag (rig.nodeAt (2), { 300, 60 }, 4);
    const auto edited = rig.host.vesk().eqModelText;

    rig.display.mouseDown (mouseAt (rig.display, rig.nodeAt (0).toFloat()));
    ASSERT_EQ (rig.display.dragNode, 0);
    rig.undoElsewhere();
    rig.display.reloadFromProcessorIfChanged();
    EXPECT_EQ (veskpost::veskSerializeEqModel (rig.display.model), edited) << "held back while dragging";
    rig.display.mouseUp (mouseAt (rig.display, rig.nodeAt (0).toFloat()));
    EXPECT_EQ (rig.undo().getUndoDescription(), "Edit EQ");
}

TEST (PostEqDisplay, DoubleClicksAddAndDeleteNodes)
{
    EqRig rig;
    const int before = rig.steps();
    rig.driver->doubleClick ({ 10, 1 }); // left of the plot and above its top
    ASSERT_EQ (rig.display.model.nodes.size(), 5u);
    const auto added = rig.processorModel().nodes[4];
    EXPECT_EQ (added.type, 0);
    EXPECT_EQ (added.freq, 20.0f);
    EXPECT_EQ (added.gain, 24.0f);
    EXPECT_EQ (added.q, 1.0f);
    EXPECT_EQ (rig.display.selectedNode, 4);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Add EQ node");

    rig.driver->doubleClick (rig.nodeAt (2));
    EXPECT_EQ (rig.processorModel().nodes.size(), 4u);
    EXPECT_EQ (rig.processorModel().nodes[2].freq, 8000.0f);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Delete EQ node");
    EXPECT_EQ (rig.steps(), before + 2) << "one step each";

    // Two nodes on one spot: the later one is deleted.
    rig.load ("E 0 | N PEAK,1000,6,1,1 HP,1000,6,1,1");
    rig.driver->doubleClick (rig.nodeAt (0));
    ASSERT_EQ (rig.processorModel().nodes.size(), 1u);
    EXPECT_EQ (rig.processorModel().nodes[0].type, 0);

    // The only node stays; a seventeenth is not added.
    const int steps = rig.steps();
    rig.driver->doubleClick (rig.nodeAt (0));
    juce::String full = "E 0 | N";
    for (int i = 0; i < 16; ++i)
        full << " PEAK," << (100 + 50 * i) << ",0,1,1";
    rig.load (full);
    rig.driver->doubleClick ({ 560, 20 });
    EXPECT_EQ (rig.processorModel().nodes.size(), 16u);
    EXPECT_EQ (rig.steps(), steps);
}

TEST (PostEqDisplay, TheWheelSetsTheSelectedNodesQAndPassesOtherwise)
{
    EqRig rig;
    rig.driver->click (rig.nodeAt (1));
    const int before = rig.steps();
    rig.driver->wheel (rig.nodeAt (1), 1.0f);
    EXPECT_NEAR (rig.processorModel().nodes[1].q, std::sqrt (2.0f), 1e-3f) << "Q times 2^(0.5 dy)";
    EXPECT_EQ (rig.undo().getUndoDescription(), "EQ node Q");
    rig.driver->wheel (rig.nodeAt (1), -2.0f);
    EXPECT_NEAR (rig.processorModel().nodes[1].q, std::sqrt (0.5f), 1e-3f);
    EXPECT_EQ (rig.steps(), before + 2);

    rig.parent.heard.clear();
    rig.driver->wheel (rig.nodeAt (2), 1.0f); // not the selected node
    rig.driver->wheel ({ 300, 190 }, 1.0f);   // beside every node
    EXPECT_EQ (rig.parent.heard.size(), 2u) << "the parent gets the wheel";
    EXPECT_EQ (rig.processorModel().nodes[2].q, 1.0f);
    EXPECT_EQ (rig.steps(), before + 2);

    rig.load ("E 0 | N PEAK,1000,0,0.05,1 PEAK,100,0,20,1");
    for (int i : { 0, 1 })
    {
        rig.driver->click (rig.nodeAt (i));
        rig.driver->wheel (rig.nodeAt (i), i == 0 ? -1.0f : 1.0f);
        EXPECT_EQ (rig.processorModel().nodes[(size_t) i].q, i == 0 ? 0.05f : 20.0f) << "Q stays in its range";
    }
}

TEST (PostEqDisplay, TheRightClickMenuSetsTheNodeType)
{
    EqRig rig;
    DialogScript script;
    rig.driver->click (rig.nodeAt (0));
    rig.driver->rightClick (rig.nodeAt (2));
    ASSERT_TRUE (script.menuOpen());
    juce::StringArray rows;
    for (const auto& item : script.menus.back())
        rows.add (juce::String (item.id) + " " + item.text + (item.ticked ? " *" : ""));
    EXPECT_EQ (rows.joinIntoString ("|"), "1 PEAK *|2 LOWSHELF|3 HIGHSHELF|4 LP|5 HP|6 NOTCH");
    EXPECT_EQ (rig.display.selectedNode, 0) << "the popup click leaves the selection alone";

    const int before = rig.steps();
    ASSERT_TRUE (script.chooseId (5));
    ASSERT_TRUE (drainMessages());
    EXPECT_EQ (rig.processorModel().nodes[2].type, 4);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Edit EQ");
    EXPECT_EQ (rig.steps(), before + 1);

    rig.driver->rightClick ({ 300, 190 }); // beside every node
    EXPECT_EQ (script.menus.size(), 1u);
}

TEST (PostEqDisplay, APenStrokeFillsEveryPointItCrossesAndIsOneStep)
{
    EqRig rig;
    rig.load ("E 1");
    const int before = rig.steps();
    const int y = juce::roundToInt (rig.display.yOfGain (12.0));
    rig.driver->drag ({ 60, y }, { 540, y }, 3); // fast: few samples far apart
    const auto drawn = rig.processorModel();
    const int first = juce::roundToInt (255.0 * std::log (rig.display.freqOfX (60.0f) / 20.0) / std::log (1000.0));
    const int last = juce::roundToInt (255.0 * std::log (rig.display.freqOfX (540.0f) / 20.0) / std::log (1000.0));
    for (int k = 0; k < 256; ++k)
        EXPECT_NEAR (drawn.pen[(size_t) k], k >= first && k <= last ? rig.display.gainOfY ((float) y) : 0.0f, 1e-4f) << k;
    for (const auto& s : rig.seen)
        EXPECT_EQ (s.steps, before);
    EXPECT_EQ (rig.steps(), before + 1);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Edit EQ");

    // The pen curve is heard: white noise through the EQ follows it (see the EQ tests); here the
    // processor's running model is the drawn one.
    EXPECT_EQ (rig.host.vesk().getPostChain().eq.currentModel().pen[(size_t) (first + last) / 2], drawn.pen[(size_t) (first + last) / 2]);

    rig.driver->doubleClick ({ 10, 100 }); // outside the plot: nothing
    EXPECT_EQ (rig.steps(), before + 1);
    rig.driver->doubleClick ({ 300, 100 });
    EXPECT_EQ (rig.undo().getUndoDescription(), "Reset EQ Pen");
    for (float p : rig.processorModel().pen)
        EXPECT_EQ (p, 0.0f);
}

TEST (PostEqDisplay, PaintsCurveNodesAndSpectraAndNothingWhenTooSmall)
{
    EqRig rig;
    rig.load ("E 0 | N PEAK,1000,12,1,1 LOWSHELF,100,-6,0.7,0");
    rig.display.accentColour = juce::Colour (0xFFFF00FFu);
    rig.display.spectrumIn.fill (-10.0f);
    rig.display.spectrumOut.fill (-200.0f);
    rig.display.spectrumValid = true;
    const auto image = rig.display.createComponentSnapshot (rig.display.getLocalBounds(), true, 1.0f);
    writeSnapshot (image, "PostEqDisplay", "peak-and-disabled-shelf");
    const auto again = rig.display.createComponentSnapshot (rig.display.getLocalBounds(), true, 1.0f);
    bool same = true;
    for (int x = 0; x < image.getWidth(); ++x)
        for (int yy = 0; yy < image.getHeight(); ++yy)
            same = same && image.getPixelAt (x, yy) == again.getPixelAt (x, yy);
    EXPECT_TRUE (same) << "two renders of one state are identical";

    const auto isAccent = [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 80 && c.getBlue() > 200; };
    const auto top = rig.nodeAt (0);
    EXPECT_TRUE (isAccent (image.getPixelAt (top.x, top.y))) << "the selected node's dot";
    const auto shelf = rig.nodeAt (1);
    const auto grey = image.getPixelAt (shelf.x, shelf.y);
    EXPECT_LT (std::abs (grey.getRed() - grey.getBlue()), 40) << "a disabled node is grey";
    // The curve is at 0 dB far from the peak: accent on the 0 dB line at 30 Hz.
    const int x30 = (int) rig.display.xOfFreq (30.0);
    bool curveThere = false;
    for (int dy = -2; dy <= 2; ++dy)
        curveThere = curveThere || isAccent (image.getPixelAt (x30, (int) rig.display.yOfGain (0.0) + dy));
    EXPECT_TRUE (curveThere);
    // The dry spectrum at -10 dB tints the plot below its line; the after-EQ one lies on the floor.
    const auto tinted = image.getPixelAt (x30, (int) rig.display.yOfGain (-18.0));
    EXPECT_GT (tinted.getRed(), 0x12 + 8);

    // The dB labels left of the plot and the frequency labels below it have ink.
    const auto inkIn = [&] (juce::Rectangle<int> box) {
        int ink = 0;
        for (int x = box.getX(); x < box.getRight(); ++x)
            for (int yy = box.getY(); yy < box.getBottom(); ++yy)
                ink += image.getPixelAt (x, yy).getBrightness() > 0.3f ? 1 : 0;
        return ink;
    };
    EXPECT_GT (inkIn ({ 2, (int) rig.display.yOfGain (24.0) - 6, 26, 12 }), 5) << "+24";
    EXPECT_GT (inkIn ({ (int) rig.display.xOfFreq (1000.0) - 14, rig.display.plotArea.getBottom() + 1, 28, 12 }), 5) << "1k";

    rig.display.setSize (32, 200);
    const auto small = rig.display.createComponentSnapshot (rig.display.getLocalBounds(), true, 1.0f);
    for (int x = 0; x < 32; ++x)
        for (int yy = 0; yy < 200; yy += 7)
            ASSERT_EQ (small.getPixelAt (x, yy).getAlpha(), 0) << "nothing drawn at 32 px";
}

TEST (PostEqDisplay, TheLiveCurveFollowsModulationOfTheFirstEightNodesInNodeModeOnly)
{
    EqRig rig;
    rig.load ("E 0 | N PEAK,1000,0,1,1 PEAK,5000,0,1,1");
    rig.display.updateLiveEq();
    EXPECT_FALSE (rig.display.liveCurve) << "no modulation source";

    rig.display.liveOffsetOf = [] (int node, int field) { return node == 0 && field == 1 ? 0.25f : 0.0f; }; // +12 dB
    rig.display.updateLiveEq();
    ASSERT_TRUE (rig.display.liveCurve);
    EXPECT_TRUE (rig.display.live.nodeModulated[0]);
    EXPECT_FALSE (rig.display.live.nodeModulated[1]);
    const int at1k = juce::roundToInt (199.0 * std::log (1000.0 / 20.0) / std::log (1000.0));
    EXPECT_NEAR (rig.display.liveDb[(size_t) at1k], 12.0f, 0.2f);
    EXPECT_EQ (rig.display.model.nodes[0].gain, 0.0f) << "the edited model stays as it is";

    const auto image = rig.display.createComponentSnapshot (rig.display.getLocalBounds(), true, 1.0f);
    writeSnapshot (image, "PostEqDisplay", "live-modulated-peak");
    const auto dot = image.getPixelAt ((int) rig.display.xOfFreq (1000.0), (int) rig.display.yOfGain (12.0));
    EXPECT_GT (dot.getBrightness(), 0.8f) << "a white dot at the live node";

    rig.load ("E 1");
    rig.display.updateLiveEq();
    EXPECT_FALSE (rig.display.liveCurve) << "the pen mode has no live curve";
}
