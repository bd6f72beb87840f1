// The BORDER COLOR row of the settings menu (its geometry, clicks and
// drawing), the border a pick gives the editor and its windows, and the
// high-contrast palette switched on and off through the menu.
#include "ui/editor/HeaderRig.h"
#include "support/ui/DialogScript.h"
#include "support/ui/MouseEvents.h"
#include "support/ui/Snapshot.h"
#include "support/ui/UiFixture.h"
#include "ui/common/HouseColours.h"
#include "ui/common/VeskBorder.h"
#include "ui/common/VeskLookAndFeel.h"
#include "ui/settings/UiBorderMenuRow.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

juce::MouseEvent upAt (juce::Component& c, juce::Point<int> p) { return mouseAt (c, p.toFloat()); }

/** A row sized as the menu sizes it, drawn with the house look. */
struct RowRig
{
    // The callback only records the index, so picks shows both which swatches were hit and in what
    // order. It is declared after row, which is fine as long as the row calls back on clicks and
    // not while it is being built.
    RowRig (int selected = -1)
        : row (selected, [this] (int index) { picks.add (index); })
    {
        row.setLookAndFeel (&lookAndFeel);
        int w = 0, h = 0;
        row.getIdealSize (w, h);
        row.setSize (w, h);
    }
    // A component must not keep pointing at a look that is being destroyed, so the row lets go of
    // it while both still exist.
    ~RowRig() { row.setLookAndFeel (nullptr); }

    VeskLookAndFeel lookAndFeel;
    VeskUiBorderMenuRow row;
    juce::Array<int> picks;
};

/** Opens the gear's menu through the window and returns the border row it holds. */
VeskUiBorderMenuRow* openBorderRow (HeaderOnDesktop& rig, DialogScript& script)
{
    // Returns null if no menu opened, if the menu has no item 8, or if that item holds another
    // kind of component. Callers fetch the row anew for each menu they open.
    rig.click (rig.panel().gearButton);
    if (script.menus.empty())
        return nullptr;
    for (const auto& item : script.menus.back())
        if (item.id == 8)
            return dynamic_cast<VeskUiBorderMenuRow*> (item.custom);
    return nullptr;
}
} // namespace

TEST (BorderColourRow, GeometryAndClickBands)
{
    RowRig r;
    auto& row = r.row;
    ASSERT_EQ (row.getHeight(), 22);
    EXPECT_EQ (row.getWidth(), row.labelWidth() + 201);
    EXPECT_GT (row.labelWidth(), 40);

    // The label is over 40 px wide, so the row is over 241 and the padding reaches its cap of 5.
    // The icon is 20 / 1.3 = 15.38, rounded to 15. That puts base at labelWidth + 20.
    const int pad = juce::jmin (row.getWidth() / 20, 5);
    const int icon = juce::jmin (row.getWidth() - 2 - 2 * pad, juce::roundToInt (20 / 1.3f));
    const int base = pad + icon + row.labelWidth();
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ (row.swatchSquare (k), juce::Rectangle<int> (base + 22 + 22 * k, 7, 8, 8)) << k;

    // Cell k covers x from base + 15 + 22k to base + 36 + 22k, with its 8 px swatch centred
    // between margins of 7. Cell 1 thus begins at base + 37 and cell 6 ends at base + 168.
    // Vertically, 1 to 20 counts as a hit, while the outermost pixel rows of the 22 px height do
    // not.
    const struct
    {
        int x, y, cell;
    } cases[] = {
        { base + 14, 11, -1 }, { base + 15, 11, 0 }, { base + 36, 11, 0 },  { base + 37, 11, 1 },
        { base + 15 + 22 * 7 - 1, 11, 6 }, { base + 15 + 22 * 7, 11, -1 }, { base + 20, 0, -1 },
        { base + 20, 1, 0 },   { base + 20, 20, 0 }, { base + 20, 21, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (row.cellAt ({ c.x, c.y }), c.cell) << c.x << "," << c.y;

    // A click beside the swatches picks nothing; a click on one picks its index.
    row.mouseUp (upAt (row, { base + 10, 11 }));
    // This x lies within cell 0, so only the height makes the click miss.
    row.mouseUp (upAt (row, { base + 30, 0 }));
    EXPECT_TRUE (r.picks.isEmpty());
    EXPECT_EQ (row.selected, -1);
    row.mouseUp (upAt (row, row.swatchSquare (3).getCentre()));
    row.mouseUp (upAt (row, row.swatchSquare (0).getCentre()));
    // The index is the cell number less one: cell 3 reports 2, and cell 0, the swatch for no
    // border, reports -1.
    EXPECT_EQ (r.picks, juce::Array<int> ({ 2, -1 }));
    EXPECT_EQ (row.selected, -1);
}

TEST (BorderColourRow, SwatchesDrawTheBorderColoursAndRingTheSelectedOne)
{
    RowRig r (4);
    auto& row = r.row;
    const auto image = renderComponent (row);
    writeSnapshot (image, "BorderColourRow", "selected-4");
    const auto background = image.getPixelAt (2, 2);
    // Starts at 1 because cell 0 has no colour of its own. Cell k shows colour k - 1.
    for (int k = 1; k < 7; ++k)
    {
        const auto centre = row.swatchSquare (k).getCentre();
        EXPECT_TRUE (coloursNear (image.getPixelAt (centre.x, centre.y), veskborder::colour (k - 1), 12)) << k;
    }
    // Cell 0 is an outline: its centre stays background, its rim is ink.
    const auto none = row.swatchSquare (0);
    EXPECT_TRUE (coloursNear (image.getPixelAt (none.getCentreX(), none.getCentreY()), background, 8));
    EXPECT_GT (countInk (image, none, background), 4);
    // Only the selected swatch (index 4, cell 5) has a ring 3 px outside its square.
    const auto ringInk = [&] (int cell) {
        const auto square = row.swatchSquare (cell);
        // The strip is 16 px wide and covers y 3 and 4, where the top edge of a ring would lie.
        // Cells are 22 px apart, so a neighbour's ring stays outside it.
        return countInk (image, { square.getX() - 4, square.getY() - 4, square.getWidth() + 8, 2 }, background);
    };
    EXPECT_GT (ringInk (5), 0);
    EXPECT_EQ (ringInk (4), 0);
    EXPECT_EQ (ringInk (6), 0);
    EXPECT_EQ (countInk (image, { 0, 0, row.getWidth(), 2 }, background), 0);
    // Drawing the row must not alter it: a second rendering gives the same pixels.
    EXPECT_TRUE (identical (image, renderComponent (row)));
}

TEST (BorderColourRow, PickStoresTheIndexAndOutlinesEveryOpenWindow)
{
    HeaderOnDesktop rig;
    auto& panel = rig.openHeader();
    DialogScript script;
    // Both windows are opened before the first pick, so a new border has to reach windows that
    // already exist.
    auto& listen = VeskPanelPopouts::ensure (panel.popouts.listenPanel, "listenPanel");
    auto& matrix = VeskPanelPopouts::ensure (panel.popouts.modMatrix, "modMatrix");
    auto& state = rig.processor().getParameterState().state;
    auto* editor = panel.findParentComponentOfClass<juce::AudioProcessorEditor>();
    ASSERT_NE (editor, nullptr);

    // These cells give the indexes 2, 5 and -1. Ending on -1 checks that choosing no border
    // replaces an earlier colour.
    for (int cell : { 3, 6, 0 })
    {
        auto* row = openBorderRow (rig, script);
        ASSERT_NE (row, nullptr);
        EXPECT_EQ (row->getTooltip(), "BORDER COLOR - outlines this Vesk instance and its windows in a color, to tell "
                                      "instances apart. Saved with the project, not with presets.");
        // The swatch positions follow from the row's width, so the row needs its full size before
        // a click point is taken from it.
        row->setSize (row->labelWidth() + 201, 22);
        row->mouseUp (upAt (*row, row->swatchSquare (cell).getCentre()));
        script.dismissMenu();
        ASSERT_TRUE (drainMessages());
        const int index = cell - 1;
        // The fallback of -99 is not a possible pick. With -1 as the fallback, a property that had
        // not been written would look like a stored "no border".
        EXPECT_EQ ((int) state.getProperty ("uiBorderColor", -99), index);
        EXPECT_EQ (rig.processor().getUiBorderColorIndex(), index);
        for (juce::Component* window : { static_cast<juce::Component*> (editor), static_cast<juce::Component*> (&listen),
                                         static_cast<juce::Component*> (&matrix) })
            EXPECT_EQ ((int) window->getProperties().getWithDefault (veskborder::propId(), -99), index) << cell;
    }
    // The border is the project's: no undo step.
    EXPECT_NE (rig.processor().getUndoManager().getUndoDescription(), "uiBorderColor");
}

TEST (HighContrast, MenuRowBrightensThePaletteAndOffRestoresIt)
{
    HeaderOnDesktop rig;
    auto& panel = rig.openHeader();
    DialogScript script;
    // The labels hold copies of the palette colours, so a change to the palette variables alone
    // would leave them as they are: the switch has to recolour the components themselves.
    // addChildComponent does not make them visible, so hidden children are covered too.
    juce::Label dimLabel, acidLabel;
    dimLabel.setColour (juce::Label::textColourId, vkDim);
    acidLabel.setColour (juce::Label::textColourId, vkAcid);
    panel.addChildComponent (dimLabel);
    panel.addChildComponent (acidLabel);

    // The same menu item switches both ways. A failed ASSERT in here leaves only the lambda, and
    // the test goes on to its own checks.
    const auto toggle = [&] {
        rig.click (panel.gearButton);
        ASSERT_TRUE (script.chooseId (3));
        ASSERT_TRUE (drainMessages());
    };
    const auto brightened = [] (juce::Colour c, float keep, float saturation) {
        // Shrinks the channel's distance from white to the given share and drops the fraction.
        // With keep at 0.689655, a channel of 100 is 155 away; 155 * 0.689655 is about 106.9,
        // which gives 148. White stays at 255.
        const auto move = [keep] (juce::uint8 v) { return (juce::uint8) (int) (255.0 - (255.0 - v) * keep); };
        return juce::Colour (move (c.getRed()), move (c.getGreen()), move (c.getBlue()), c.getAlpha())
            .withMultipliedSaturation (saturation);
    };

    // An off sync slash is drawn in the palette's dim, faded: the poll colours it.
    auto& slash = panel.lfoModules[2].syncSlashLabel;
    // Reads vkDim on each call, so the same expression gives the expected colour under either
    // palette. The cast picks the overload that takes alpha as 0 to 255: 0x66 is 102, or 40
    // percent.
    const auto offSlash = [] { return vkDim.withAlpha ((juce::uint8) 0x66); };
    rig.tick();
    ASSERT_EQ (slash.findColour (juce::Label::textColourId), offSlash());

    toggle();
    // The slash gets its colour from the poll, so a tick has to pass after the switch before the
    // colour is read.
    rig.tick();
    EXPECT_EQ (slash.findColour (juce::Label::textColourId), offSlash()) << "the off slash takes the new palette";
    EXPECT_TRUE (panel.highContrast);
    EXPECT_TRUE (vkHighContrastOn);
    // The fallback of -1 separates a setting that was not stored from the 0 expected after
    // switching off.
    EXPECT_EQ (rig.processor().settings().getInt ("highContrast", -1), 1);
    EXPECT_EQ (vkText, juce::Colours::white);
    EXPECT_EQ (vkDim, juce::Colour (0xFFF6F6F6));
    EXPECT_EQ (vkAcid, brightened (vkAcidBase, 0.689655f, 1.1f));
    EXPECT_EQ (vkViolet, brightened (vkVioletBase, 0.540541f, 1.3f));
    EXPECT_EQ (dimLabel.findColour (juce::Label::textColourId), vkDim);
    EXPECT_EQ (acidLabel.findColour (juce::Label::textColourId), vkAcid);
    EXPECT_EQ (panel.panicButton.findColour (juce::TextButton::textColourOffId), juce::Colours::white);
    EXPECT_EQ (panel.presetBox.findColour (juce::ComboBox::textColourId), juce::Colours::white);

    toggle();
    rig.tick();
    EXPECT_EQ (slash.findColour (juce::Label::textColourId), offSlash()) << "and the old one back";
    EXPECT_FALSE (vkHighContrastOn);
    EXPECT_EQ (rig.processor().settings().getInt ("highContrast", -1), 0);
    // The comparison with the base colours is exact. Brightening drops fractions, so calculating
    // backwards from the bright palette could miss them by a step.
    EXPECT_EQ (vkText, vkTextBase);
    EXPECT_EQ (vkDim, vkDimBase);
    EXPECT_EQ (vkAcid, vkAcidBase);
    EXPECT_EQ (vkViolet, vkVioletBase);
    EXPECT_EQ (dimLabel.findColour (juce::Label::textColourId), vkDimBase);
    EXPECT_EQ (acidLabel.findColour (juce::Label::textColourId), vkAcidBase);
    EXPECT_EQ (panel.panicButton.findColour (juce::TextButton::textColourOffId), juce::Colour (0xFFFF0000));
    // The panel does not own these labels, which live on the test's stack, so they are taken out
    // before they go out of scope.
    panel.removeChildComponent (&dimLabel);
    panel.removeChildComponent (&acidLabel);
}
