/*
 * Sets filter parameters, state properties and panel fields on a panel built by PanelRig, then
 * checks which filter controls show and where the layout puts them. A change made in the processor
 * reaches the panel when the test calls followFilterState(); a page pick or preview written
 * straight into the panel is applied with applyFilterPanelVisibility(). Two helpers turn a page's
 * many visibility flags into one string or one bool. Heights and positions are compared with
 * values read earlier from the same panel, so those baselines must be taken before the change
 * under test.
 */
#include "PanelRig.h"
#include "ui/common/HouseFonts.h"

#include <gtest/gtest.h>

using vesktest::ui::PanelRig;

namespace
{
// Writes a property of the state tree, not a parameter, and passes no undo manager, so the change
// cannot be undone. The panel is not told here: call followFilterState() afterwards.
void setFilter2Active (PanelRig& rig, bool active)
{
    rig.processor().getParameterState().state.setProperty ("filter2Active", active, nullptr);
}

/** Type-dependent controls of a page that show, as one word per group. */
juce::String shownTypeControls (VeskEditorContent::FilterPanelUI& page)
{
    juce::StringArray shown;
    // A combo counts when its caption shows too. If one of the pair is hidden the word is missing,
    // so an expected word proves both.
    if (page.slopeCombo.isVisible() && page.slopeCaption.isVisible())
        shown.add ("SLOPE");
    if (page.stagesCombo.isVisible() && page.stagesCaption.isVisible())
        shown.add ("STAGES");
    if (page.shiftCombo.isVisible() && page.shiftCaption.isVisible())
        shown.add ("SHIFT");
    if (page.materialCombo.isVisible() && page.materialCaption.isVisible())
        shown.add ("MATERIAL");
    // The row counts as a whole: the gain knob, the auto button and each bank knob must show, or
    // the words RESO ROW are left out.
    bool row = page.resoGainKnob.isVisible() && page.autoGainButton.isVisible();
    for (auto& knob : page.resoBankKnobs)
        row = row && knob.isVisible();
    if (row)
        shown.add ("RESO ROW");
    return shown.joinIntoString (" ");
}

bool anyPageControlVisible (VeskEditorContent::FilterPanelUI& page)
{
    bool any = page.typeCombo.isVisible() || page.anchorKnob.isVisible() || page.envDisplay.isVisible();
    for (auto* knob : page.mainKnobs())
        any = any || knob->isVisible();
    // shownTypeControls() leaves out half-shown groups, so the slope combo and the first bank knob
    // are also asked on their own. A stray one then still counts as visible.
    return any || shownTypeControls (page).isNotEmpty() || page.slopeCombo.isVisible() || page.resoBankKnobs[0].isVisible();
}
} // namespace

TEST (FilterVisibility, TypeDependentControlsPerFilterType)
{
    // Indexed by the filttype value. Types 3 and 5 show no extra control, and type 9 shows two
    // groups, joined by a space.
    const char* const expected[10] = { "SLOPE", "SLOPE", "SLOPE", "", "SLOPE", "", "SHIFT", "SLOPE", "STAGES",
                                       "MATERIAL RESO ROW" };
    PanelRig rig;
    rig.setAllCollapsed (false);
    auto& panel = rig.build();
    const int plainHeight = panel.getHeight();

    for (int type = 0; type < 10; ++type)
    {
        rig.setParam ("filttype", (float) type);
        panel.followFilterState();
        EXPECT_EQ (shownTypeControls (panel.filterPanels[0]), expected[type]) << "type " << type;
        EXPECT_TRUE (panel.filterPanels[0].cutoffKnob.isVisible());
        EXPECT_FALSE (anyPageControlVisible (panel.filterPanels[1])) << "type " << type;
        // Type 9 adds 99 pixels for its extra row. It comes last in the loop, so shrinking back is
        // left to the next test.
        EXPECT_EQ (panel.getHeight(), plainHeight + (type == 9 ? 99 : 0)) << "type " << type;
        EXPECT_EQ (panel.filterPanels[0].captions[1].getText(), type == 9 ? "DECAY" : "RESO");
    }
}

TEST (FilterVisibility, ResoRowMovesTheBodyRowAndGrowsTheSection)
{
    PanelRig rig;
    rig.setAllCollapsed (false);
    rig.setParam ("body_mix", 0.5f);
    auto& panel = rig.build();
    const int bodyY = panel.bodyKnobs[0].getY();
    const int height = panel.getHeight();
    const int modTop = panel.sectionHeaderRect[Modulation].getY();

    rig.setParam ("filttype", 9.0f);
    panel.followFilterState();
    // The body row moves by 98 pixels but the section's end by 99, so the two numbers must not be
    // merged.
    EXPECT_EQ (panel.bodyKnobs[0].getY(), bodyY + 98);
    EXPECT_EQ (panel.getHeight(), height + 99);
    EXPECT_EQ (panel.sectionHeaderRect[Modulation].getY(), modTop + 99);
    EXPECT_TRUE (panel.filterPanels[0].resoBankKnobs[0].isVisible());

    // Going back to a type without the row must restore the exact old layout, which would catch an
    // offset that adds up over changes.
    rig.setParam ("filttype", 4.0f);
    panel.followFilterState();
    EXPECT_EQ (panel.bodyKnobs[0].getY(), bodyY);
    EXPECT_EQ (panel.getHeight(), height);
}

TEST (FilterVisibility, ShownPageFollowsCollapseFilter2AndPagePick)
{
    PanelRig rig;
    rig.setAllCollapsed (false);
    // Set before the panel is built, so the height read below already includes whatever an
    // inactive filter 2 would wrongly add.
    rig.setParam ("f2_filttype", 9.0f);
    auto& panel = rig.build();
    const int height = panel.getHeight();

    // Filter 2 inactive: page 0 shows even when page 1 is picked, and filter 2's RESO type changes nothing.
    panel.filterPage = 1;
    panel.applyFilterPanelVisibility();
    EXPECT_TRUE (panel.filterPanels[0].cutoffKnob.isVisible());
    EXPECT_FALSE (anyPageControlVisible (panel.filterPanels[1]));

    // Filter 2 on with page 1 picked: its page, with the RESO row once the poll sees the state.
    setFilter2Active (rig, true);
    panel.followFilterState();
    EXPECT_TRUE (panel.filter2ActiveShown);
    EXPECT_FALSE (anyPageControlVisible (panel.filterPanels[0]));
    EXPECT_EQ (shownTypeControls (panel.filterPanels[1]), "MATERIAL RESO ROW");
    // The baseline was read with filter 2 off, so its page adds the RESO row's 99 pixels and
    // nothing else.
    EXPECT_EQ (panel.getHeight(), height + 99);

    // A type change on the page not shown keeps the height.
    rig.setParam ("filttype", 8.0f);
    panel.followFilterState();
    EXPECT_EQ (panel.getHeight(), height + 99);
    EXPECT_EQ (shownTypeControls (panel.filterPanels[0]), "");

    // A preview shows the other page without changing the pick.
    panel.filterPagePreview = 0;
    // The preview wins over the pick, which is still 1. STAGES appears because filter 1 was given
    // type 8 while it was hidden.
    panel.applyFilterPanelVisibility();
    EXPECT_EQ (shownTypeControls (panel.filterPanels[0]), "STAGES");
    panel.filterPagePreview = -1;

    // Collapsed: nothing of either page shows.
    panel.setSectionCollapsed (Filter, true);
    EXPECT_FALSE (anyPageControlVisible (panel.filterPanels[0]));
    EXPECT_FALSE (anyPageControlVisible (panel.filterPanels[1]));
}

TEST (FilterVisibility, DotRowAndFilter2Removal)
{
    PanelRig rig;
    rig.setAllCollapsed (false);
    auto& panel = rig.build();
    const auto font = veskLettersFont (10.0f, juce::Font::plain).withExtraKerningFactor (0.08f);
    // The dots are placed from the width of the word MODULATION, in the font above, with the
    // fraction cut off.
    const int W = (int) veskTextWidth (font, "MODULATION");
    const auto header = panel.sectionHeaderRect[Filter];
    // Half the header height less 4 centres a dot 8 pixels high.
    const int y = header.getY() + header.getHeight() / 2 - 4;

    EXPECT_EQ (panel.filterDotRect[0], juce::Rectangle<int> (16 + W + 74, y, 8, 8));
    EXPECT_TRUE (panel.filterDotRect[1].isEmpty());
    EXPECT_EQ (panel.addFilterDotRect, panel.filterDotRect[0] + juce::Point<int> (24, 0));
    EXPECT_TRUE (panel.filterRouteRect.isEmpty());

    setFilter2Active (rig, true);
    rig.setParam ("filt2route", 1.0f);
    panel.followFilterState();
    // Filter 2's dot takes the very place the add dot had, 24 pixels to the right of the first, so
    // one of the two must be empty.
    EXPECT_EQ (panel.filterDotRect[1], panel.filterDotRect[0] + juce::Point<int> (24, 0));
    EXPECT_TRUE (panel.addFilterDotRect.isEmpty());
    EXPECT_EQ (panel.filterRouteShown, 1);
    // The offset 122 is 74 + 2 * 24, one more dot step past filter 2's dot.
    EXPECT_EQ (panel.filterRouteRect,
               juce::Rectangle<int> (16 + W + 122, header.getCentreY() - 8, veskHeaderCaptionWidth ("PARALLEL") + 4, 16));

    // Removing filter 2 while its page is picked returns to FILTER 1 and forgets a copied FILTER 2.
    panel.filterPage = 1;
    panel.filterPagePreview = 1;
    panel.filterClipboard = 1;
    setFilter2Active (rig, false);
    panel.followFilterState();
    EXPECT_EQ (panel.filterPage, 0);
    EXPECT_EQ (panel.filterPagePreview, -1);
    EXPECT_EQ (panel.filterClipboard, -1);
    EXPECT_TRUE (panel.filterRouteRect.isEmpty());

    // A copied filter 1 (clipboard 0) outlives the sync while filter 2 is off; above, a copied
    // filter 2 (clipboard 1) was reset to -1.
    panel.filterClipboard = 0;
    panel.syncFilterUi();
    EXPECT_EQ (panel.filterClipboard, 0);
}

TEST (FilterVisibility, ComboWidthFollowsTheWidestItem)
{
    PanelRig rig;
    auto& panel = rig.build();
    const auto font = veskLettersFont (10.0f, juce::Font::plain).withExtraKerningFactor (0.08f);

    juce::ComboBox empty;
    // With no items the width is the 16 pixels of padding alone.
    EXPECT_EQ (panel.comboWidthForItems (empty), 16);
    EXPECT_EQ (panel.comboWidthForItems (panel.filterPanels[0].materialCombo),
               (int) std::lround (veskTextWidth (font, "UNDERTONE")) + 16);
}
