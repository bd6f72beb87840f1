// The pop-out content base: pane fitting, the re-sync that refits the window,
// Escape with a pending MIDI-learn arm, and the MIDI-learn link.
#include "support/ui/MouseEvents.h"
#include "ui/common/PopoutRig.h"
#include "ui/editor/PanelRig.h"
#include "ui/modulation/SlotPopouts.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

constexpr int noWidth = veskdesktop::noRequestedWidth;

/** The rig with the slots of the processor set up as a test needs them. */
struct SlotRig : PopoutRig
{
    /** Makes exactly these MOD slots active, all of one source kind. */
    void setSlots (std::initializer_list<int> slots, tarvol::SourceType kind)
    {
        // Clears every slot first, so a second call in the same test leaves nothing active from
        // the one before.
        for (auto& slot : processor().getModEngine().slots)
            slot.active = false;
        for (int k : slots)
        {
            processor().getModEngine().slots[(size_t) k].active = true;
            processor().getModEngine().slots[(size_t) k].source = kind;
        }
    }

    /** Opens the window as the opener does. */
    template <typename T>
    void open (VeskDesktopContentWindow<T>& w)
    {
        // The content gets its processor and MIDI link before the first sync. That sync is run by
        // hand, so a test finds the panes and the window size at once, without waiting for the
        // periodic one started last.
        w.content.processor = &processor();
        veskLinkPopoutMidiLearn (w.content, processor());
        w.openWindow (&processor(), anchor.getScreenBounds(), &anchor);
        w.content.setVisible (true);
        w.content.sync (true);
        w.content.startSync();
    }
};
} // namespace

TEST (PaneFit, XyPadsAndMacrosFillWholeRowsAndColumns)
{
    struct Case
    {
        bool xy;
        int panes, requestedWidth;
        juce::Point<int> size;
    };
    // The pad sizes follow from a square step per pad, plus 10 across, and plus 10 and a further
    // 30 down. Two pads with a step of 370 give 2 * 370 + 10 = 750 by 370 + 40 = 410. Macros use a
    // fixed step of 130 by 122: a request of 300 holds two whole columns, so five macros take
    // three rows, 270 by 3 * 122 + 40 = 406. A request too small for one column is raised, as 100
    // is to 140.
    const Case cases[] = {
        { true, 0, noWidth, { 220, 100 } },   { true, 1, noWidth, { 460, 490 } },  { true, 2, noWidth, { 750, 410 } },
        { true, 3, noWidth, { 940, 350 } },   { true, 4, 400, { 400, 430 } },     { true, 1, 150, { 200, 230 } },
        { false, 0, noWidth, { 220, 100 } },  { false, 5, 300, { 270, 406 } },    { false, 3, noWidth, { 400, 162 } },
        { false, 2, 100, { 140, 284 } },
    };
    for (const auto& c : cases)
    {
        const auto size = c.xy ? veskpanefit::xyPads (c.panes, 1.0, c.requestedWidth, 1920)
                               : veskpanefit::macros (c.panes, 1.0, c.requestedWidth, 1920);
        EXPECT_EQ (size, c.size) << (c.xy ? "xy " : "macros ") << c.panes << " at " << c.requestedWidth;
    }
    // A narrow display turns a row of pads into a grid.
    EXPECT_EQ (veskpanefit::xyPads (3, 1.0, noWidth, 500), juce::Point<int> (460, 490));
}

TEST (PaneFit, TheWindowRefitsWhenTheSlotsChange)
{
    SlotRig rig;
    rig.setSlots ({ 2 }, tarvol::SourceType::xy);
    auto w = PopoutRig::make<VeskXyPopout> ("xyPopout");
    rig.open (*w);
    // Must hold before panes[0] is read, so it is an assertion that ends the test.
    ASSERT_EQ (w->content.panes.size(), 1u);
    // A pane remembers the index of its slot, not its own position in the row.
    EXPECT_EQ (w->content.panes[0]->slot, 2);
    EXPECT_EQ (w->getWidth(), 460);
    EXPECT_EQ (w->getHeight(), 490);
    EXPECT_EQ (w->content.getWidth(), 460);

    rig.setSlots ({ 2, 5 }, tarvol::SourceType::xy);
    // The tick is called directly, so the test does not depend on the timer or the message loop.
    w->content.syncTick();
    EXPECT_EQ (w->getWidth(), 750);
    EXPECT_EQ (w->getHeight(), 410);
    // Two pads in a width of 400 have a step of (400 - 10) / 2 = 195, which gives a height of 195
    // + 40 = 235.
    EXPECT_EQ (w->fitPhysical (400, { 0, 0, 1920, 1080 }), juce::Point<int> (400, 235));

    // No slot of the kind: the empty state.
    rig.setSlots ({ 0 }, tarvol::SourceType::lfo);
    // Slot 0 is active but is an LFO, so it must not count as a pad.
    w->content.syncTick();
    EXPECT_EQ (w->content.numPanes(), 0);
    EXPECT_EQ (w->getWidth(), 220);
    EXPECT_EQ (w->getHeight(), 100);
}

TEST (PopoutBase, EscapeCancelsAPendingArmBeforeItClosesTheWindow)
{
    SlotRig rig;
    rig.setSlots ({ 0 }, tarvol::SourceType::macro);
    auto w = PopoutRig::make<VeskMacroPopout> ("macroPopout");
    int closed = 0;
    w->onClosed = [&] { ++closed; };
    rig.open (*w);
    auto& link = w->content.midiLink;

    link.armParam ("cutoff");
    ASSERT_EQ (link.armedParam(), "cutoff");
    const juce::KeyPress escape (juce::KeyPress::escapeKey);
    // The first Escape is used up by the pending arm: the key counts as handled, yet the window
    // stays open.
    EXPECT_TRUE (w->content.keyPressed (escape));
    EXPECT_TRUE (link.armedParam().isEmpty());
    EXPECT_TRUE (w->isOnDesktop());
    EXPECT_EQ (closed, 0);

    // Escape with Shift is another key press; it is left unhandled and closes nothing, so the next
    // plain Escape still finds the window open.
    EXPECT_FALSE (w->content.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (w->content.keyPressed (escape));
    EXPECT_EQ (closed, 1);
    // Closing takes the window off the desktop and stops the sync but does not delete it, so the
    // content can still be read here.
    EXPECT_FALSE (w->isOnDesktop());
    EXPECT_FALSE (w->content.isVisible());
    EXPECT_FALSE (w->content.isSyncRunning());
}

TEST (PopoutBase, TheMidiLinkReadsAndForgetsLearnedControllers)
{
    SlotRig rig;
    // The link needs only the content and a processor; no window is opened.
    VeskMacroPopout content;
    veskLinkPopoutMidiLearn (content, rig.processor());
    auto& link = content.midiLink;
    rig.processor().learnMap.bind (74, "cutoff");

    EXPECT_EQ (link.ccForParam ("cutoff"), 74);
    EXPECT_EQ (link.ccForParam ("gain"), -1);
    EXPECT_EQ (link.ccForParam (""), -1);

    link.armParam ("cutoff");
    // Read after arming, so the comparison below sees only what forgetParam adds. It asks for
    // growth, not for an exact number of changes.
    const int changes = rig.processor().midiLearnChangeCount.load();
    link.forgetParam ("cutoff");
    EXPECT_TRUE (link.armedParam().isEmpty());
    EXPECT_GT (rig.processor().midiLearnChangeCount.load(), changes);
    EXPECT_EQ (link.ccForParam ("cutoff"), -1);
    EXPECT_FALSE (rig.processor().learnMap.toText().contains ("cutoff"));

    const int settled = rig.processor().midiLearnChangeCount.load();
    link.cancelArm(); // nothing armed: nothing counted
    link.forgetParam ("gain"); // nothing learned: nothing published
    EXPECT_EQ (rig.processor().midiLearnChangeCount.load(), settled);
}

TEST (PopoutBase, OnlyTheTitleStripLeftOfTheCloseButtonDragsTheWindow)
{
    PanelRig rig;
    rig.setActiveSlots ({ 0, 3 });
    rig.processor().getModEngine().slots[3].source = tarvol::SourceType::xy;
    auto& panel = rig.build();
    panel.openXyPopout();
    auto& window = *panel.popouts.xyPopout;
    auto& content = window.content;
    ASSERT_TRUE (window.isOnDesktop());
    // Of the active slots 0 and 3 only slot 3 is an XY source, so a single pane is expected.
    ASSERT_EQ (content.panes.size(), 1u);
    EXPECT_EQ (content.panes[0]->slot, 3);
    EXPECT_EQ (content.getWidth(), 460);
    EXPECT_TRUE (content.isSyncRunning());

    // The presses stand on both sides of each edge: one pixel left of the close button drags but
    // its first column does not, and y = 29 is still in the strip while y = 31 is below it.
    const struct
    {
        juce::Point<float> at;
        bool drags;
    } presses[] = { { { 20.0f, 10.0f }, true },
                    { { (float) content.closeButton.getX() - 1.0f, 29.0f }, true },
                    { { (float) content.closeButton.getX(), 10.0f }, false },
                    { { 20.0f, 31.0f }, false } };
    for (const auto& p : presses)
    {
        content.mouseDown (mouseAt (content, p.at));
        EXPECT_EQ (content.titleDragging, p.drags) << p.at.toString();
        EXPECT_EQ (window.dragging, p.drags) << p.at.toString();
        // Releases the button after every press, so that no drag carries over into the next case.
        content.mouseUp (mouseAt (content, p.at));
        EXPECT_FALSE (window.dragging);
    }
}
