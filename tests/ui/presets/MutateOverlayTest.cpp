// The MUTATE overlay as a user meets it in the browser window: MUTATE opens
// eight variations of the patch in their cells, a click selects a cell, RE-ROLL,
// AMOUNT and MUTATE FROM THIS draw new ones, PLAY, LOAD and KEEP hand a
// variation to the editor, and CLOSE or Escape leave, ending an audition first.
#include "support/ui/PeerDriver.h"
#include "support/ui/Snapshot.h"
#include "ui/common/HouseColours.h"
#include "ui/presets/BrowserRig.h"
#include "ui/presets/PatchMutation.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

namespace
{
/** The browser beside the editor stand-in with MUTATE opened, recording what reaches the editor. */
struct MutateRig
{
    MutateRig()
    {
        rig.open();
        auto& b = *rig.browser;
        // The callbacks are in place before MUTATE is opened, so calls holds whatever reaches the
        // editor from then on.
        b.onMutateApply = [this] (const veskmutate::ParamMap& v) { record ("apply", v); };
        b.onMutateAudition = [this] (const veskmutate::ParamMap& v) { record ("audition", v); };
        b.onMutateAuditionStop = [this] { calls.add ("stop"); };
        b.onMutateApplyAndSave = [this] (const veskmutate::ParamMap& v) { record ("keep", v); };
        b.onClosed = [this] { calls.add ("closed"); };
        openMutate();
    }

    // Clicks the button's place in the window, so a button that is covered or laid out wrongly
    // fails here too.
    void openMutate() { peer.click (rig.centreInWindow (rig.content().mutateButton)); }

    VeskPresetMutateOverlay& overlay() { return rig.content().mutateOverlay; }
    void click (juce::Component& c) { peer.click (rig.centreInWindow (c)); }
    void clickCell (int k)
    {
        // Aims at the thumbnail because the bottom strip of a cell holds PLAY, LOAD and KEEP,
        // which would take the click themselves.
        peer.click (rig.inWindow (overlay(), overlay().cells[(size_t) k].thumbBounds.getCentre()));
    }
    void press (const juce::KeyPress& key) { peer.keyPress (key); }

    /** Which cell a recorded map came from, or -1. */
    int cellOf (const veskmutate::ParamMap& v)
    {
        // Compares whole maps and takes the first that is equal. The search has to happen when the
        // call arrives, since a later draw replaces the variations. At an amount of 0 the eight
        // are equal, so the answer would be 0 for any of them.
        const auto& all = overlay().variations;
        const auto it = std::find (all.begin(), all.end(), v);
        return it == all.end() ? -1 : (int) (it - all.begin());
    }
    void record (const char* what, const veskmutate::ParamMap& v) { calls.add (juce::String (what) + " " + juce::String (cellOf (v))); }

    // The order matters: members are built as declared, and the peer needs the browser that rig
    // owns.
    BrowserRig rig;
    PeerDriver peer { *rig.browser };
    juce::StringArray calls;
};
} // namespace

TEST (MutateOverlay, MutateOpensEightVariationsOfThePatchCentredInTheBrowser)
{
    MutateRig m;
    auto& o = m.overlay();
    ASSERT_TRUE (o.isShowing());
    EXPECT_TRUE (o.hasKeyboardFocus (true));
    EXPECT_EQ (o.getBounds(), m.rig.content().getLocalBounds()) << "over the whole browser";
    ASSERT_EQ (o.variations.size(), 8u);
    EXPECT_EQ (o.glyphs.size(), 8u);
    EXPECT_EQ (o.base, veskmutate::currentValues (m.rig.processor().getParameterState()));
    EXPECT_EQ (o.selectedCell, -1);
    EXPECT_FALSE (o.rebaseButton.isEnabled());
    EXPECT_FLOAT_EQ (o.amount, 0.25f);

    // The panel is 700 by 520 around the centre. Cells start 16 inside its left edge and repeat
    // every 169, which is 161 and a gap of 8; the second row lies 187 + 8 = 195 lower. Cell 6 is
    // column 2 of that row: x = cx - 334 + 338 = cx + 4.
    const int cx = o.getWidth() / 2, cy = o.getHeight() / 2;
    EXPECT_EQ (o.panelBounds, juce::Rectangle<int> (cx - 350, cy - 260, 700, 520));
    for (int k = 0; k < 8; ++k)
    {
        const auto& cell = o.cells[(size_t) k];
        const int x = cx - 334 + 169 * (k % 4), y = k < 4 ? cy - 176 : cy + 19;
        EXPECT_EQ (cell.cellBounds, juce::Rectangle<int> (x, y, 161, 187)) << k;
        // Gaps of 4 and widths of 48, 48 and 49 fill the cell: 4 * 4 + 145 = 161, with the odd
        // pixel going to KEEP.
        EXPECT_EQ (cell.playButton.getBounds(), juce::Rectangle<int> (x + 4, y + 161, 48, 22)) << k;
        EXPECT_EQ (cell.loadButton.getBounds(), juce::Rectangle<int> (x + 56, y + 161, 48, 22)) << k;
        EXPECT_EQ (cell.keepButton.getBounds(), juce::Rectangle<int> (x + 108, y + 161, 49, 22)) << k;
    }
    const struct
    {
        juce::Component* control;
        juce::Rectangle<int> bounds;
    } controls[] = { { &o.closeButton, { cx + 270, cy - 244, 64, 26 } },
                     { &o.amountSlider, { cx - 278, cy - 210, 612, 24 } },
                     { &o.rerollButton, { cx - 334, cy + 216, 100, 28 } },
                     { &o.rebaseButton, { cx - 226, cy + 216, 160, 28 } } };
    for (const auto& c : controls)
        EXPECT_EQ (c.control->getBounds(), c.bounds) << c.control->getName();

    m.clickCell (6);
    const auto image = renderComponent (m.rig.content());
    writeSnapshot (image, "MutateOverlay", "open-cell-6-selected");
    const auto thumb = o.cells[6].thumbBounds;
    // Taken 2 pixels in, so the thumbnail's border can't count as a glyph.
    EXPECT_GT (countInk (image, thumb.reduced (2), juce::Colours::black, 24), 0) << "a glyph in the thumbnail";
    const auto edge = o.cells[6].cellBounds;
    EXPECT_TRUE (coloursNear (image.getPixelAt (edge.getX(), edge.getCentreY()), vkAcid, 40)) << "the selected cell's outline";

    // A second MUTATE draws a new seed from the patch as it is then.
    const auto firstSeed = o.seed;
    // Changed while the overlay is open, so the old base is out of date and a reopening that kept
    // it would be noticed.
    auto* gain = m.rig.processor().getParameterState().getParameter ("gain");
    gain->setValueNotifyingHost (0.2f);
    m.click (o.closeButton);
    EXPECT_FALSE (o.isVisible());
    m.openMutate();
    EXPECT_NE (o.seed, firstSeed);
    // The base holds converted values, not the 0 to 1 form, so the expected number is read back
    // from the parameter.
    EXPECT_FLOAT_EQ (o.base.at ("gain"), gain->convertFrom0to1 (gain->getValue()));
    EXPECT_EQ (o.selectedCell, -1);
}

TEST (MutateOverlay, CellsSelectAndRerollAmountAndRebaseDrawNewVariations)
{
    MutateRig m;
    auto& o = m.overlay();
    // A copy, because the later draws replace the list in place.
    const auto first = o.variations;
    o.regenerate();
    EXPECT_EQ (o.variations, first) << "the same base, amount and seed give the same eight";

    m.clickCell (5);
    EXPECT_EQ (o.selectedCell, 5);
    EXPECT_TRUE (o.rebaseButton.isEnabled());
    m.clickCell (5);
    EXPECT_EQ (o.selectedCell, -1) << "a click on the selected cell clears it";
    EXPECT_FALSE (o.rebaseButton.isEnabled());
    m.click (o.rebaseButton); // disabled: nothing
    EXPECT_EQ (o.variations, first);

    m.clickCell (5);
    // The point is 220 above the centre, between the close button's row and the slider, which
    // starts at 210 above. It hits the panel and no control.
    m.peer.click (m.rig.inWindow (o, o.panelBounds.getTopLeft() + juce::Point<int> (200, 40)));
    EXPECT_EQ (o.selectedCell, 5) << "a click on the panel outside the cells changes nothing";
    EXPECT_TRUE (o.isVisible());

    m.click (o.rerollButton);
    EXPECT_NE (o.variations, first);
    EXPECT_EQ (o.selectedCell, 5) << "RE-ROLL keeps the selected place";
    // Copied before the rebase, which makes this variation the base and then draws eight others
    // over it.
    const auto fifth = o.variations[5];
    m.click (o.rebaseButton);
    EXPECT_EQ (o.base, fifth);
    EXPECT_EQ (o.selectedCell, -1);
    EXPECT_FALSE (o.rebaseButton.isEnabled());

    // AMOUNT dragged down to 0: eight copies of the base once the drag ends.
    const auto slider = o.amountSlider.getBounds();
    // The drag ends 40 left of the slider, beyond its end, so the value stops at its lowest
    // whatever the thumb's exact place.
    m.peer.drag (m.rig.inWindow (o, { slider.getX() + 140, slider.getCentreY() }),
                 m.rig.inWindow (o, { slider.getX() - 40, slider.getCentreY() }));
    EXPECT_FLOAT_EQ (o.amount, 0.0f);
    ASSERT_EQ (o.variations.size(), 8u);
    for (const auto& v : o.variations)
        EXPECT_EQ (v, o.base);
}

TEST (MutateOverlay, PlayLoadKeepAndCloseHandVariationsOnAndEndTheAuditionFirst)
{
    MutateRig m;
    auto& o = m.overlay();
    const auto play = [&] (int k) { m.click (o.cells[(size_t) k].playButton); };

    play (3);
    EXPECT_EQ (o.auditionCell, 3);
    EXPECT_EQ (o.cells[3].playButton.getButtonText(), "STOP");
    play (3);
    EXPECT_EQ (o.auditionCell, -1) << "PLAY on the playing cell stops it";
    EXPECT_EQ (o.cells[3].playButton.getButtonText(), "PLAY");
    play (3);
    // Starting cell 5 while 3 plays has to stop 3 first, which gives the "stop" between "audition
    // 3" and "audition 5".
    play (5);
    m.click (o.cells[2].loadButton);
    EXPECT_FALSE (o.isVisible());
    // The last "stop" comes before "apply 2": a running audition ends before the chosen variation
    // is handed over, though it was another cell that played.
    EXPECT_EQ (m.calls, juce::StringArray ({ "audition 3", "stop", "audition 3", "stop", "audition 5", "stop", "apply 2" }));

    m.calls.clear();
    m.openMutate();
    play (1);
    m.click (o.cells[7].keepButton);
    // KEEP follows the same order as LOAD, and the number 7 shows that the kept variation is the
    // clicked cell's and not the one playing.
    EXPECT_EQ (m.calls, juce::StringArray ({ "audition 1", "stop", "keep 7" }));

    // Escape with a modifier stays; without one it ends the audition and leaves.
    m.calls.clear();
    m.openMutate();
    play (0);
    // Sent while a variation plays, so an Escape wrongly taken here would also show up as an early
    // "stop" or a hidden overlay.
    m.press (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_TRUE (o.isVisible());
    m.press (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (o.isVisible());
    EXPECT_TRUE (m.rig.browser->isVisible()) << "Escape leaves the overlay, not the browser";
    EXPECT_EQ (m.calls, juce::StringArray ({ "audition 0", "stop" }));

    // The browser closing (the editor hides it) while a variation plays stops it once, then closes.
    m.calls.clear();
    m.openMutate();
    play (4);
    m.rig.browser->close();
    // The exact list catches a second "stop", which could come from both the overlay and the
    // browser ending the same audition, and a "closed" that arrives before it.
    EXPECT_EQ (m.calls, juce::StringArray ({ "audition 4", "stop", "closed" }));
    EXPECT_FALSE (o.isVisible());
}
