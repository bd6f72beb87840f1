/*
 * Checks the sizes and fonts VeskLookAndFeel reports, the pixels it paints for buttons and popup
 * menus, and the way DialogScript records and answers what VeskDialogs shows. The metric tests ask
 * the look directly, with AlertScale changing a shared scale for one loop pass. The drawing tests
 * paint offscreen, through ButtonPanel or by calling a draw method on an image, then compare
 * chosen pixels or whole pictures. The dialog tests create the script first, show a menu or alert,
 * pick an answer and drain the message queue, because the callback has not run before that.
 */
#include "support/ui/DialogScript.h"
#include "support/ui/Snapshot.h"
#include "support/ui/UiFixture.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/VeskLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

// Holds the shared alert scale for one scope. The destructor puts back 1 and not the earlier
// value, so these must not be nested: after an inner one ends, the outer scope would run at 1.
struct AlertScale
{
    explicit AlertScale (float s) { vkAlertScale() = s; }
    ~AlertScale() { vkAlertScale() = 1.0f; }
};

/** An opaque black panel holding a (possibly faded) group with one red button. */
struct ButtonPanel : juce::Component
{
    // The look is set on the panel alone and reaches the group and button through their parents.
    // The caller owns it and must keep it alive longer than the panel, so tests declare it first.
    explicit ButtonPanel (juce::LookAndFeel& lnf)
    {
        setLookAndFeel (&lnf);
        button.setColour (juce::TextButton::buttonColourId, juce::Colours::red);
        group.addAndMakeVisible (button);
        addAndMakeVisible (group);
        // The size has to be set before the group takes its bounds from it. The button then covers
        // x 10 to 89 and y 5 to 34, which the pixel positions in the tests rely on.
        setSize (100, 40);
        group.setBounds (getLocalBounds());
        button.setBounds (10, 5, 80, 30);
    }
    ~ButtonPanel() override { setLookAndFeel (nullptr); }
    // Over black, a red face drawn at opacity a leaves a red level of about 255 * a, so a fade can
    // be read from one pixel.
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    juce::Component group;
    juce::TextButton button;
};
} // namespace

TEST (AlertMetrics, ScaledFontsAndButtonHeights)
{
    VeskLookAndFeel lnf;
    struct Case { float scale, title, message, buttonFont; int buttonHeight; };
    // The scale is held to 0.75 .. 2: 0.5 counts as 0.75, giving a title of 18 * 0.75 = 13.5 and a
    // button height of 36 * 0.75 = 27, while 3 counts as 2 and gives 36 and 72.
    const Case cases[] = {
        { 0.5f, 13.5f, 11.25f, 10.5f, 27 }, { 1.0f, 18.0f, 15.0f, 14.0f, 36 }, { 3.0f, 36.0f, 30.0f, 28.0f, 72 },
    };
    for (const auto& c : cases)
    {
        AlertScale scale (c.scale);
        EXPECT_FLOAT_EQ (lnf.getAlertWindowTitleFont().getHeight(), c.title) << c.scale;
        EXPECT_TRUE (lnf.getAlertWindowTitleFont().isBold());
        EXPECT_FLOAT_EQ (lnf.getAlertWindowMessageFont().getHeight(), c.message) << c.scale;
        EXPECT_FLOAT_EQ (lnf.alertButtonFont().getHeight(), c.buttonFont) << c.scale;
        EXPECT_EQ (lnf.getAlertWindowButtonHeight(), c.buttonHeight) << c.scale;
        // This font stays at 13 whatever the scale, unlike the title, message and button fonts.
        EXPECT_FLOAT_EQ (lnf.getAlertWindowFont().getHeight(), 13.0f);
    }
}

TEST (AlertMetrics, ButtonsShareOneWidth)
{
    VeskLookAndFeel lnf;
    juce::AlertWindow alert ("TITLE", "text", juce::MessageBoxIconType::NoIcon);
    juce::TextButton shortButton ("OK"), longButton ("DISCARD EVERY CHANGE");
    for (float s : { 0.5f, 1.0f, 3.0f })
    {
        AlertScale scale (s);
        const float clamped = juce::jlimit (0.75f, 2.0f, s);
        const auto widths = lnf.getWidthsForTextButtons (alert, { &shortButton, &longButton });
        ASSERT_EQ (widths.size(), 2);
        EXPECT_EQ (widths[0], widths[1]);
        EXPECT_GE (widths[0], juce::roundToInt (72.0f * clamped));
        // The shared width is the widest text rounded up plus padding, but no less than the
        // minimum. Held to 0.75, the padding is 24 and the minimum 54; held to 2, they are 64 and
        // 144.
        const int longNeed = (int) std::ceil (veskTextWidth (lnf.alertButtonFont(), "DISCARD EVERY CHANGE"))
                             + juce::roundToInt (32.0f * clamped);
        EXPECT_EQ (widths[0], juce::jmax (longNeed, juce::roundToInt (72.0f * clamped))) << s;

        // Without the long button beside it, "OK" falls back to the minimum width.
        const auto alone = lnf.getWidthsForTextButtons (alert, { &shortButton });
        EXPECT_EQ (alone[0], juce::roundToInt (72.0f * clamped)) << s;
    }
    EXPECT_TRUE (lnf.getWidthsForTextButtons (alert, {}).isEmpty());
}

TEST (AlertMetrics, ButtonFontsByContext)
{
    VeskLookAndFeel lnf;
    juce::AlertWindow alert ("TITLE", "text", juce::MessageBoxIconType::NoIcon);
    juce::TextButton inAlert ("A"), plain ("B");
    // Being a child of the alert is what sets the two buttons apart; both are asked for with the
    // same height of 30.
    alert.addAndMakeVisible (inAlert);
    EXPECT_FLOAT_EQ (lnf.getTextButtonFont (inAlert, 30).getHeight(), 14.0f);
    EXPECT_FLOAT_EQ (lnf.getTextButtonFont (plain, 30).getHeight(), 10.0f);
    EXPECT_FLOAT_EQ (lnf.getTextButtonFont (plain, 30).getExtraKerningFactor(), 0.08f);

    // The property wins over the alert's button font: 12 high and bold in place of 14.
    inAlert.getProperties().set ("glyphFontHeight", 12);
    const auto glyph = lnf.getTextButtonFont (inAlert, 30);
    EXPECT_FLOAT_EQ (glyph.getHeight(), 12.0f);
    EXPECT_TRUE (glyph.isBold());
}

TEST (ButtonDrawing, DisabledButtonFadedOnceAtFortyPercent)
{
    VeskLookAndFeel lnf;
    ButtonPanel panel (lnf);
    const juce::Point<int> face (50, 12); // on the face, away from the text and the edges

    const auto enabled = renderComponent (panel).getPixelAt (face.x, face.y);
    EXPECT_GE (enabled.getRed(), 250);

    // The face should drop to about 0.4 of the enabled red, near 102 from 255.
    panel.button.setEnabled (false);
    auto image = renderComponent (panel);
    writeSnapshot (image, "ButtonDrawing", "disabled");
    EXPECT_NEAR (image.getPixelAt (face.x, face.y).getRed() / (float) enabled.getRed(), 0.4f, 0.02f);

    // inside a group already drawn at alpha 0.5 the button is not faded again
    panel.group.setAlpha (0.5f);
    // The button is still disabled here. Were both fades applied, the ratio would be 0.5 * 0.4 =
    // 0.2 and not 0.5.
    image = renderComponent (panel);
    EXPECT_NEAR (image.getPixelAt (face.x, face.y).getRed() / (float) enabled.getRed(), 0.5f, 0.02f);
}

TEST (ButtonDrawing, DefaultButtonOutlineAndSkinFace)
{
    VeskLookAndFeel lnf;
    ButtonPanel panel (lnf);
    panel.button.getProperties().set ("vkDefaultButton", true);
    auto image = renderComponent (panel);
    writeSnapshot (image, "ButtonDrawing", "default");
    // The button's bounds start at y 5. Neither its red colour nor the black panel has any green,
    // so a high green level here comes from the outline.
    const auto edge = image.getPixelAt (50, 5); // the outline's top edge
    EXPECT_GT (edge.getGreen(), 150);
}

TEST (PopupMenus, ItemsAtLeast22HighAndMeasuredInHouseCase)
{
    VeskLookAndFeel lnf;
    int w = 0, h = 0, wCased = 0, hCased = 0;
    lnf.getIdealPopupMenuItemSize ("load preset", false, 16, w, h);
    lnf.getIdealPopupMenuItemSize ("LOAD PRESET", false, 16, wCased, hCased);
    // An asked height of 16 is raised to 22, while 30 below is kept. Equal widths show that the
    // text is measured after its case is changed.
    EXPECT_EQ (h, 22);
    EXPECT_EQ (w, wCased);
    lnf.getIdealPopupMenuItemSize ("x", false, 30, w, h);
    EXPECT_EQ (h, 30);
}

TEST (PopupMenus, ItemTextDrawnInHouseCase)
{
    VeskLookAndFeel lnf;
    auto drawItem = [&lnf] (const juce::String& text) {
        juce::Image image (juce::Image::RGB, 200, 24, true);
        juce::Graphics g (image);
        lnf.drawPopupMenuBackground (g, 200, 24);
        lnf.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, true, false, false, false, text, {}, nullptr, nullptr);
        return image;
    };
    EXPECT_TRUE (identical (drawItem ("delay 100MS"), drawItem ("DELAY 100ms")));
    // One more letter must change the picture, or the match above would also hold for items drawn
    // without text.
    EXPECT_FALSE (identical (drawItem ("delay 100MS"), drawItem ("delay 100MS x")));
}

TEST (PopupMenus, StatusDotsDrawnByTheLook)
{
    VeskLookAndFeel lnf;
    juce::DrawablePath icon;
    // The path itself is empty and would paint nothing, so a dot can only come from the look
    // recognising this name.
    icon.setName ("veskUpdateDot");
    auto drawItem = [&] (bool highlighted) {
        juce::Image image (juce::Image::RGB, 200, 24, true);
        juce::Graphics g (image);
        lnf.drawPopupMenuBackground (g, 200, 24);
        lnf.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, true, highlighted, false, false, "update", {}, &icon, nullptr);
        return image;
    };
    // icon column: r = (1 + 5, 1, ...) and width round(22 / 1.3) = 17 -> dot centre (14.5, 12)
    const auto normal = drawItem (false);
    writeSnapshot (normal, "PopupMenus", "updateDot");
    EXPECT_TRUE (coloursNear (normal.getPixelAt (14, 12), vkAcid, 30));
    const auto lit = drawItem (true);
    writeSnapshot (lit, "PopupMenus", "updateDotHighlighted");
    // The colours swap under the highlight: the row turns acid and the dot black, as an acid dot
    // would vanish there.
    EXPECT_TRUE (coloursNear (lit.getPixelAt (14, 12), juce::Colours::black, 30));
    EXPECT_TRUE (coloursNear (lit.getPixelAt (14, 3), vkAcid, 30)); // highlight, no halo
}

TEST (Dialogs, ScriptRecordsMenusAndAnswersByPath)
{
    // Nothing links the script to the calls below, so it must exist before a menu is shown.
    DialogScript script;
    juce::PopupMenu band, post;
    band.addItem (11, "gain", true, true);
    band.addItem (12, "freq", false);
    post.addSectionHeader ("post");
    post.addSubMenu ("band 2", band);
    post.addSeparator();
    post.addItem (20, "Bypass");

    int chosen = -1;
    VeskDialogs::showMenu (post, {}, [&] (int id) { chosen = id; });
    ASSERT_EQ (script.menus.size(), 1u);
    const auto& items = script.menus[0];
    // Submenus are flattened in place: the header, "band 2" itself, its gain and freq, the
    // separator, then Bypass.
    ASSERT_EQ (items.size(), 6u);
    EXPECT_TRUE (items[0].sectionHeader);
    EXPECT_EQ (items[2].path, "band 2/gain");
    EXPECT_TRUE (items[2].ticked);
    EXPECT_FALSE (items[3].enabled);
    EXPECT_TRUE (items[4].separator);

    // Paths match whatever their case. A refused choice leaves the menu open, so the next line can
    // still answer it.
    EXPECT_FALSE (script.choosePath ("BAND 2/FREQ")); // disabled
    EXPECT_TRUE (script.choosePath ("BAND 2/GAIN"));
    EXPECT_EQ (chosen, -1); // answered asynchronously, like the real menu
    EXPECT_TRUE (drainMessages());
    EXPECT_EQ (chosen, 11);
    EXPECT_FALSE (script.menuOpen());
}

TEST (Dialogs, ScriptRecordsAlertsAndPressesButtons)
{
    DialogScript script;
    VeskDialogs::AlertRequest request;
    request.title = "SAVE FAILED";
    request.message = "Could not save";
    request.buttons = { "RETRY", "CANCEL" };
    request.returnButton = 0;
    request.escapeButton = 1;
    // Starts at a value that is no button's index, so an unanswered alert cannot pass for a press.
    int pressed = -5;
    VeskDialogs::showAlert (request, [&] (int b) { pressed = b; });
    ASSERT_EQ (script.alerts.size(), 1u);
    EXPECT_EQ (script.alerts[0].title, "SAVE FAILED");
    EXPECT_EQ (script.alerts[0].escapeButton, 1);
    // The button is found by its text, and the callback gets its index in the request, here 1.
    EXPECT_TRUE (script.pressButton ("CANCEL"));
    EXPECT_TRUE (drainMessages());
    EXPECT_EQ (pressed, 1);
}

TEST (ButtonDrawing, ToggleBoxSizeFollowsHeight)
{
    VeskLookAndFeel lnf;
    struct Case { int height, box; };
    // These sizes fit the height less 4, capped at 12: 12 gives 8, 14 gives 10, and 30 gives 12
    // instead of 26.
    for (const auto& c : { Case { 12, 8 }, Case { 14, 10 }, Case { 30, 12 } })
    {
        juce::ToggleButton toggle;
        toggle.setLookAndFeel (&lnf);
        toggle.setColour (juce::ToggleButton::tickColourId, juce::Colours::white);
        toggle.setSize (20, c.height);
        juce::Image image (juce::Image::ARGB, 20, c.height, true);
        {
            // The inner scope ends the graphics context before the pixels are read. The toggle has
            // no text and no tick, so the ink measured is the box alone.
            juce::Graphics g (image);
            lnf.drawToggleButton (g, toggle, false, false);
        }
        // the box outline spans x 3.5 .. 3.5 + box - 1
        const auto ink = inkBounds (image, image.getBounds(), juce::Colours::transparentBlack, 10);
        EXPECT_NEAR ((float) ink.getWidth(), (float) c.box, 1.0f) << c.height;
        toggle.setLookAndFeel (nullptr);
    }
}
