// The main panel's layout pass: the section stack on screen, scrolling, the
// rectangles painting and the mouse read, and the text-derived positions of
// the header dots and the MOD dot row.
#include "processor/params/ModTargets.h"
#include "ui/common/HouseFonts.h"
#include "ui/editor/PanelRig.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using vesktest::ui::PanelRig;

/** Every rectangle the pass records that must move with the scroll. */
std::vector<juce::Rectangle<int>> scrolledRects (const VeskEditorContent& p)
{
    std::vector<juce::Rectangle<int>> all;
    const auto add = [&all] (const auto& list) { all.insert (all.end(), list.begin(), list.end()); };
    add (p.sectionHeaderRect);
    add (p.engineBodyRect);
    add (p.sectionDotRect);
    add (p.lockIconRect);
    add (p.playSlotRect);
    add (p.modDotRect);
    // Single rectangles and a few component bounds join the lists, so the check covers both what
    // is painted and what is placed as a child. The order is fixed, so an index means the same
    // rectangle before and after a scroll.
    all.insert (all.end(), { p.wavetableBodyRect, p.playBodyRect, p.playSlotStripRect, p.fxBarRect, p.fxDetailRect,
                             p.postBarRect, p.postDetailRect, p.unisonDotRect, p.addDotRect,
                             p.modDrawer.getBounds(), p.controlKnobs[3].getBounds(),
                             p.filterPanels[0].cutoffKnob.getBounds(), p.randomizeButton.getBounds() });
    return all;
}

/** Width of a header caption measured through the shared text helper. */
int captionWidth (const juce::String& text)
{
    // The cast drops the fraction, so positions built on this width stay whole pixels.
    return (int) veskTextWidth (veskLettersFont (10.0f, juce::Font::plain).withExtraKerningFactor (0.08f), text);
}
} // namespace

TEST (PanelLayout, ScrollingMovesEveryRecordedRectangleUpByTheScroll)
{
    PanelRig rig;
    rig.setAllCollapsed (false);
    // Three active slots give the dot row a mix of filled and empty rectangles, which the
    // comparison below treats differently.
    rig.setActiveSlots ({ 0, 2, 5 });
    auto& panel = rig.build();
    // The full height with the sections expanded. It is checked first, since collapsed sections
    // would leave many empty rectangles and little to compare.
    ASSERT_EQ (panel.getHeight(), 2262);
    const auto before = scrolledRects (panel);

    for (int s : { 1, 137, 1500 })
    {
        // The offset is set directly and takes effect in the layout pass. Each pass is compared
        // with the unscrolled one, so shifts must not add up: the first header at y 52 goes to -85
        // at scroll 137, whatever scroll came before.
        panel.scrollY = s;
        panel.resized();
        const auto after = scrolledRects (panel);
        ASSERT_EQ (after.size(), before.size());
        // An empty rectangle must stay exactly as it was. Moving it would give it a new position,
        // and JUCE compares the position of empty rectangles too.
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ (after[i], before[i].isEmpty() ? before[i] : before[i].translated (0, -s))
                << "rectangle " << i << " at scroll " << s;
    }
    panel.scrollY = 0;
    panel.resized();
    // Back at 0 the first header returns to its place: 868 wide, which is the 900 px panel less 16
    // px on either side.
    EXPECT_EQ (panel.sectionHeaderRect[Wavetable], juce::Rectangle<int> (16, 52, 868, 22));
}

TEST (PanelLayout, StackOrderAndAllCollapsedRectangles)
{
    PanelRig rig;
    rig.setAllCollapsed (true);
    auto& panel = rig.build();
    // The top 52 px, ten headers of 22 px and a 10 px margin: 52 + 220 + 10 = 282.
    ASSERT_EQ (panel.getHeight(), 282);

    // Headers stand 22 px apart in the on-screen order.
    int y = 52;
    for (int section : VeskEditorContent::stackOrder())
    {
        EXPECT_EQ (panel.sectionHeaderRect[(size_t) section], juce::Rectangle<int> (16, y, 868, 22)) << section;
        y += 22;
    }
    EXPECT_EQ (y + 10, 282);

    // A collapsed section clears its body rectangles, so no stale area from an earlier layout is
    // left to paint or to hit.
    for (auto r : { panel.wavetableBodyRect, panel.engineBodyRect[0], panel.engineBodyRect[1], panel.playBodyRect,
                    panel.fxBarRect, panel.fxDetailRect, panel.postBarRect, panel.postDetailRect })
        EXPECT_TRUE (r.isEmpty());
    EXPECT_FALSE (panel.displayScaleButton.isVisible());

    // The PLAY squares and the header buttons are still placed.
    const auto play = panel.sectionHeaderRect[Play];
    EXPECT_EQ (panel.playSlotStripRect, juce::Rectangle<int> (play.getRight() - 261, play.getY() + 2, 227, 18));
    // Squares of 18 px with a 1 px gap step by 19: the last starts at 209 and ends at 227, the
    // width of the strip. The strip ends 34 px before the header's right edge, which leaves room
    // for the lock icon.
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ (panel.playSlotRect[(size_t) k],
                   juce::Rectangle<int> (play.getRight() - 261 + 19 * k, play.getY() + 2, 18, 18));
    const auto mod = panel.sectionHeaderRect[Modulation];
    // The buttons are placed from the right edge with 4 px between them: RAND covers 72 to 28 px
    // from the edge, SHOW ALL 160 to 76 and MATRIX 228 to 164.
    EXPECT_EQ (panel.modRandButton.getBounds(), juce::Rectangle<int> (mod.getRight() - 72, mod.getY() + 3, 44, 16));
    EXPECT_EQ (panel.showAllButton.getBounds(), juce::Rectangle<int> (mod.getRight() - 160, mod.getY() + 3, 84, 16));
    EXPECT_EQ (panel.matrixButton.getBounds(), juce::Rectangle<int> (mod.getRight() - 228, mod.getY() + 3, 64, 16));
    const auto fx = panel.sectionHeaderRect[Effects];
    EXPECT_EQ (panel.fxRandButton.getBounds(), juce::Rectangle<int> (fx.getRight() - 72, fx.getY() + 3, 44, 16));
    // Written from the panel width, yet the same column as the other RAND buttons: the header ends
    // at 884, and 884 - 72 = 812 = 900 - 88.
    EXPECT_EQ (panel.randomizeButton.getBounds(),
               juce::Rectangle<int> (900 - 88, panel.sectionHeaderRect[Engines].getY() + 3, 44, 16));

    // Lock icons at the right end of every header with a lock group.
    EXPECT_EQ (panel.lockIconRect[4], juce::Rectangle<int> (mod.getRight() - 24, mod.getY() + 5, 12, 12));
    EXPECT_EQ (panel.lockIconRect[8], juce::Rectangle<int> (play.getRight() - 24, play.getY() + 5, 12, 12));
    // Groups without an icon in this layout keep an empty rectangle.
    for (int group : { 7, 10, 11 })
        EXPECT_TRUE (panel.lockIconRect[(size_t) group].isEmpty()) << group;
}

TEST (PanelLayout, EngineGridAndRowsSitWhereTheStackPutsThem)
{
    PanelRig rig;
    rig.setAllCollapsed (false);
    // Both values are set before the build, so that the first layout already includes the extra
    // filter rows measured below.
    rig.setParam ("filttype", 9.0f);
    rig.setParam ("body_mix", 0.5f);
    auto& panel = rig.build();
    const int hb = panel.sectionHeaderRect[Engines].getBottom();

    // BRIGHT of A at column 0 row 0, PAN of B at column 4 row 2 (centres rounded to even).
    EXPECT_EQ (panel.engineKnobs[0][0].getBounds(), juce::Rectangle<int> (34, hb + 85, 58, 79));
    EXPECT_EQ (panel.engineCaptions[0][0].getBounds(), juce::Rectangle<int> (31, hb + 69, 64, 14));
    EXPECT_EQ (panel.panKnobs[1].getBounds(), juce::Rectangle<int> (808, hb + 286, 58, 79));
    EXPECT_EQ (panel.keyButtons[1].getBounds(), juce::Rectangle<int> (737, hb + 371, 40, 14));
    EXPECT_FALSE (panel.shapeAmountKnobs[0].isVisible());

    // The BODY row moves down by 98 px under the RESO row.
    const int filterTop = panel.sectionHeaderRect[Filter].getY();
    // The 196 is two rows of 98 px above the BODY knobs.
    EXPECT_EQ (panel.bodyKnobs[0].getBounds(), juce::Rectangle<int> (92, filterTop + 27 + 196 + 16, 58, 76));
    // The next header starts 328 px below this one, 130 plus 99 twice, so the sections below move
    // with the filter's rows.
    EXPECT_EQ (panel.sectionHeaderRect[Modulation].getY(), filterTop + 130 + 99 + 99);

    // The display-resolution button sits in the WAVETABLE body.
    const auto body = panel.wavetableBodyRect;
    EXPECT_TRUE (panel.displayScaleButton.isVisible());
    // Held 8 px from the body's right edge and 6 px from its top.
    EXPECT_EQ (panel.displayScaleButton.getBounds(),
               juce::Rectangle<int> (body.getRight() - 46, body.getY() + 6, 38, 16));
}

TEST (PanelLayout, HeaderDotsFollowTheMeasuredCaptionWidth)
{
    PanelRig rig;
    rig.setAllCollapsed (false);
    rig.setActiveSlots ({ 0, 3, 7 });
    auto& panel = rig.build();
    // Measured at run time because text widths depend on the font in use; the positions below are
    // offsets from this width.
    const int T = captionWidth ("MODULATION");
    // Guards against a font that measures as nearly nothing, which would make the offsets below
    // meaningless.
    ASSERT_GT (T, 40);

    // These dots share one x although the captions differ in length: the width of MODULATION sets
    // the column for all seven sections.
    for (int section : { Modulation, Play, AmpEnv, Filter, Fm, Effects, Post })
    {
        const auto h = panel.sectionHeaderRect[(size_t) section];
        EXPECT_EQ (panel.sectionDotRect[(size_t) section], juce::Rectangle<int> (T + 58, h.getY() + 7, 8, 8))
            << section;
    }
    const auto amp = panel.sectionHeaderRect[AmpEnv];
    // The panel-width part is (900 - 734) / 2 = 83, so the dot stands 528 px plus the caption
    // width from the left.
    EXPECT_EQ (panel.unisonDotRect,
               juce::Rectangle<int> (captionWidth ("UNISON") + (900 - 734) / 2 + 409 + 36, amp.getY() + 7, 8, 8));

    const auto h = panel.sectionHeaderRect[Modulation];
    const int dotY = h.getY() + 7;
    // Dots are stored by slot number but packed in order of the active slots, 24 px apart: slots
    // 0, 3 and 7 take offsets 74, 98 and 122, and the add dot follows at 146.
    EXPECT_EQ (panel.modDotRect[0], juce::Rectangle<int> (h.getX() + T + 74, dotY, 8, 8));
    EXPECT_EQ (panel.modDotRect[3], juce::Rectangle<int> (h.getX() + T + 98, dotY, 8, 8));
    EXPECT_EQ (panel.modDotRect[7], juce::Rectangle<int> (h.getX() + T + 122, dotY, 8, 8));
    EXPECT_EQ (panel.addDotRect, juce::Rectangle<int> (h.getX() + T + 146, dotY, 8, 8));
    // Inactive slots must have empty rectangles, or a click in the row could find a slot that is
    // not shown.
    for (int k : { 1, 2, 4, 5, 6, 8, 9, 10, 11 })
        EXPECT_TRUE (panel.modDotRect[(size_t) k].isEmpty()) << k;

    rig.setActiveSlots ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 });
    // The row can be laid out on its own after the slots change, without a full pass. With twelve
    // active slots nothing is left to add, so the add dot disappears.
    panel.layoutLfoDotRow();
    EXPECT_TRUE (panel.addDotRect.isEmpty());
    EXPECT_EQ (panel.modDotRect[11].getX(), h.getX() + T + 74 + 11 * 24);

    rig.setActiveSlots ({});
    panel.layoutLfoDotRow();
    // With no active slots the add dot moves up to the first place.
    EXPECT_EQ (panel.addDotRect, juce::Rectangle<int> (h.getX() + T + 74, dotY, 8, 8));

    // An empty header rectangle must clear the dots as well, rather than leave them where they
    // last stood.
    panel.sectionHeaderRect[Modulation] = {};
    panel.layoutLfoDotRow();
    EXPECT_TRUE (panel.addDotRect.isEmpty());
}

TEST (PanelLayout, NearestActiveSlotAndFocus)
{
    struct Case
    {
        std::initializer_list<int> active;
        int from, expected;
    };
    // The starting slot itself does not count, so { 5 } from 5 falls back to 0, as does an empty
    // set. On a tie the lower slot wins: from 5, slots 2 and 8 are both three away and 2 is
    // chosen.
    const Case cases[] = {
        { { 4, 6 }, 5, 4 }, { { 6 }, 5, 6 }, { { 5 }, 5, 0 }, { {}, 3, 0 },
        { { 0, 11 }, 11, 0 }, { { 2, 8 }, 5, 2 }, { { 3, 8 }, 5, 3 }, { { 0 }, 0, 0 },
    };
    PanelRig rig;
    auto& panel = rig.build();
    for (const auto& c : cases)
    {
        rig.setActiveSlots (c.active);
        EXPECT_EQ (panel.nearestActiveLfo (c.from), c.expected) << "from " << c.from;
    }

    // Requests outside the twelve slots are clamped: -5 becomes 0 and 40 becomes 11.
    for (auto [asked, focused] : { std::pair { -5, 0 }, { 40, 11 }, { 7, 7 } })
    {
        // Set to a real slot first, so that the reset to -1 is seen each time.
        panel.previewSlot = 2;
        panel.setFocusedLfo (asked);
        EXPECT_EQ (panel.focusedSlot, focused);
        EXPECT_EQ (panel.previewSlot, -1);
        // Each overlay keeps its own copy of the focus and colour, so a change has to reach the
        // three of them.
        for (auto* overlay : { &panel.mainOverlay, &panel.drawerOverlay, &panel.patternOverlay })
        {
            EXPECT_EQ (overlay->focusedSlot, focused);
            EXPECT_EQ (overlay->currentColour, panel.slotColour[(size_t) focused]);
        }
    }
}

TEST (PanelLayout, EveryPassEndsWithTheLayoutCallbackAndThePlayTargets)
{
    PanelRig rig;
    auto& panel = rig.build();
    int calls = 0;
    // Attached after the build, so just the one explicit pass is counted.
    panel.onLayoutChanged = [&calls] { ++calls; };
    panel.resized();
    EXPECT_EQ (calls, 1);

    // PLAY collapsed: none of its header targets; expanded: the slot strip, then the mute bar beside the PLAY dot.
    const int mute = vesktargets::modTargetIndex ("play_mute");
    const int slot = vesktargets::modTargetIndex ("play_slot");
    // A negative index would mean the name is unknown, and the filter below could then match
    // nothing useful.
    ASSERT_GE (mute, 0);
    ASSERT_GE (slot, 0);
    // Keeps the overlay's own order, because the checks below rely on the slot strip coming before
    // the mute bar.
    const auto playTargets = [&panel, mute, slot] {
        std::vector<VeskModOverlay::Tgt> found;
        for (const auto& t : panel.mainOverlay.targets)
            if (t.target == mute || t.target == slot)
                found.push_back (t);
        return found;
    };
    EXPECT_TRUE (playTargets().empty());
    // Expanding the section has to run the layout by itself; the targets are read next with no
    // call to resized() here.
    panel.setSectionCollapsed (Play, false);
    const auto play = playTargets();
    ASSERT_EQ (play.size(), 2u);
    EXPECT_EQ (play[0].target, slot);
    EXPECT_EQ (play[0].area, panel.playSlotStripRect);
    const auto strip = panel.playSlotStripRect;
    // Here area is the control and bounds the bar drawn for it: 11 px in from either end, from 6
    // px above the strip to 2 px inside it.
    EXPECT_EQ (play[0].bounds, juce::Rectangle<int> (strip.getX() + 11, strip.getY() - 6, strip.getWidth() - 22, 8));
    const auto dot = panel.sectionDotRect[Play];
    EXPECT_EQ (play[1].target, mute);
    // The 8 px dot grows by 3 px on each side to a 14 px square, which makes it easier to hit.
    EXPECT_EQ (play[1].area, dot.expanded (3));
    // The bar starts 12 px right of the dot, and taking half its 8 px height from the centre line
    // keeps the two level.
    EXPECT_EQ (play[1].bounds, juce::Rectangle<int> (dot.getRight() + 12, dot.getCentreY() - 4, 56, 8));
}
