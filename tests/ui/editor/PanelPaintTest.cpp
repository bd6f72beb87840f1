// Painting of the main panel in the plain and the carapace skin: header
// strips, dots, the scroll thumb, the version label and the PLAY status texts.
#include "support/ui/Snapshot.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/editor/PanelRig.h"
#include "ui/editor/PlayStatusText.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

// Sets the global skin mode for a scope. The destructor writes -1 and not the former value, so
// these must not be nested. Tests declare it before the rig, which is therefore destroyed while
// the mode still holds.
struct SkinMode
{
    explicit SkinMode (int mode) { veskcarapace::globalSkinMode() = mode; }
    ~SkinMode() { veskcarapace::globalSkinMode() = -1; }
};

/** The HEADER sheet drawn over a strip as the plain skin does. */
juce::Image headerAlone (const juce::Image& sheet, int W, int h)
{
    juce::Image image (juce::Image::ARGB, W, h, true);
    juce::Graphics g (image);
    // Both factors are computed in float; in whole numbers a sheet larger than the strip would
    // scale to zero.
    g.drawImageTransformed (sheet, juce::AffineTransform::scale ((float) W / (float) sheet.getWidth(),
                                                                 (float) h / (float) sheet.getHeight()));
    return image;
}

/** Pins the shared field to one flat frame so the carapace skin paints the same every time. */
void pinField (VeskEditorContent& panel, juce::Colour colour)
{
    auto& field = panel.fieldRef->get();
    // The images are created without being cleared, so each is filled at once. Both sizes get the
    // same colour, so it does not matter which of them a paint samples.
    field.fullImage = juce::Image (juce::Image::ARGB, veskcarapace::Field::fullWidth, veskcarapace::Field::fullHeight, false);
    field.fullImage.clear (field.fullImage.getBounds(), colour);
    field.halfImage = juce::Image (juce::Image::ARGB, veskcarapace::Field::halfWidth, veskcarapace::Field::halfHeight, false);
    field.halfImage.clear (field.halfImage.getBounds(), colour);
    field.hasFrame = true;
    field.frameCount = 7;
}
} // namespace

TEST (PanelPaint, PlainHeaderStripsSpanThePanelAtTheirRectangles)
{
    SkinMode plain (0);
    PanelRig rig;
    auto& panel = rig.build();
    const auto image = renderComponent (panel);
    writeSnapshot (image, "PanelPaint", "plain");
    // The probes at x 896 and the 900 px reference strip below rest on this width.
    ASSERT_EQ (image.getWidth(), 900);
    ASSERT_TRUE (panel.sheets.header.isValid());
    const auto expected = headerAlone (panel.sheets.header, 900, 22);
    for (int i = 0; i < 10; ++i)
    {
        // Each strip is compared with row 2 of the reference at both edges and in the middle, so
        // one that starts or stops short of the panel's sides fails.
        const auto r = panel.sectionHeaderRect[(size_t) i];
        ASSERT_FALSE (r.isEmpty()) << i;
        for (int x : { 3, 450, 896 })
            EXPECT_TRUE (coloursNear (image.getPixelAt (x, r.getY() + 2), expected.getPixelAt (x, 2), 6))
                << "section " << i << " x " << x;
        // The caption is drawn after the arrow.
        EXPECT_GT (countInk (image, { r.getX() + 26, r.getY() + 4, 60, 14 }, expected.getPixelAt (r.getX() + 24, 11), 40),
                   10) << i;
    }
    // A second paint must give the same picture, so painting may not change anything that the next
    // paint depends on.
    EXPECT_TRUE (identical (image, renderComponent (panel)));
}

TEST (PanelPaint, CarapaceHeaderStripsShowTheBrightTextureUnderTheTint)
{
    SkinMode carapace (1);
    PanelRig rig;
    auto& panel = rig.build();
    ASSERT_TRUE (panel.carapaceActive());
    // The field is pinned after the build and before the first render, since the expected colours
    // below are worked out from this one colour.
    pinField (panel, juce::Colour (0xFF304050));
    const auto image = renderComponent (panel);
    writeSnapshot (image, "PanelPaint", "carapace");
    // One and a half times the pinned colour: 0x30, 0x40, 0x50 are 48, 64, 80, which become 72,
    // 96, 120.
    const auto bright = juce::Colour ((juce::uint8) 72, (juce::uint8) 96, (juce::uint8) 120);
    // The tint's alpha of 0x24 is about 14 %, which takes 72, 96, 120 down to roughly 63, 84, 105.
    // The strip's first row then carries a white line of about 16 % on top.
    const auto strip = bright.overlaidWith (juce::Colour (0x2408090Cu));
    const auto topLine = strip.overlaidWith (juce::Colours::white.withAlpha ((juce::uint8) 0x29));
    for (int i : { (int) Wavetable, (int) Engines, (int) Post })
    {
        const auto r = panel.sectionHeaderRect[(size_t) i];
        EXPECT_TRUE (coloursNear (image.getPixelAt (896, r.getY() + 4), strip, 4)) << i;
        EXPECT_TRUE (coloursNear (image.getPixelAt (3, r.getY()), topLine, 4)) << i;
    }
    // Between the headers the full texture shows at its own brightness.
    const auto body = panel.sectionHeaderRect[Engines].getBottom() + 8;
    EXPECT_TRUE (coloursNear (image.getPixelAt (2, body), juce::Colour (0xFF304050), 4));
    EXPECT_FLOAT_EQ (panel.carapaceInkAlpha(), 0.8f);
    EXPECT_FLOAT_EQ (panel.carapaceModAlpha(), 0.9f);

    // A risen glow lights the texture around its centre, headers included.
    panel.glow.spots[0] = { 450.0f, 600.0f, 200.0f, 1.0f, juce::Time::getMillisecondCounterHiRes() - 500.0 };
    panel.glow.count = 1;
    const auto lit = renderComponent (panel);
    writeSnapshot (lit, "PanelPaint", "carapace-glow");
    EXPECT_GT (lit.getPixelAt (452, 602).getBrightness(), image.getPixelAt (452, 602).getBrightness());
    // Reading a pixel outside an image gives transparent black, so with a shorter panel the
    // comparison at row 900 would pass without testing anything. That point is about 540 px from
    // the spot's centre.
    ASSERT_GT (image.getHeight(), 900);
    EXPECT_TRUE (coloursNear (lit.getPixelAt (2, 900), image.getPixelAt (2, 900), 0)); // far outside the spot
}

TEST (PanelPaint, BypassedSectionDotIsDrawnAtFortyFivePercentBrightness)
{
    SkinMode plain (0);
    PanelRig rig;
    rig.processor().getParameterState().state.setProperty ("fmBypass", true, nullptr);
    auto& panel = rig.build();
    const auto image = renderComponent (panel);
    // The Effects section is not bypassed, so its dot serves as the full-brightness reference
    // beside the dimmed one.
    const auto lit = panel.sectionDotRect[Effects].getCentre();
    const auto bypassed = panel.sectionDotRect[Fm].getCentre();
    EXPECT_TRUE (coloursNear (image.getPixelAt (lit.x, lit.y), vkAcid, 3));
    EXPECT_TRUE (coloursNear (image.getPixelAt (bypassed.x, bypassed.y), vkAcid.withMultipliedBrightness (0.45f), 3))
        << image.getPixelAt (bypassed.x, bypassed.y).toDisplayString (true);
    EXPECT_NEAR (image.getPixelAt (bypassed.x, bypassed.y).getBrightness(), 0.45f * vkAcid.getBrightness(), 0.02f);
}

TEST (PanelPaint, ScrollThumbIsNeverShorterThanFourteenPixels)
{
    PanelRig rig;
    auto& panel = rig.build();
    struct Case { int height, maxScroll, scroll; float length; };
    // The track runs from 52 px to the visible height. For 1000 and 200 that is 800 - 52 = 748 px,
    // the visible share is 748 / 948, and a quarter of 748 times that share is 147.55. For 2262
    // with 120 px visible the same sum gives about half a pixel, so the 14 px minimum applies.
    const Case cases[] = {
        { 2262, 2262 - 120, 0, 14.0f },    // a short track: the thumb keeps 14 px
        { 2262, 2262 - 120, 2142, 14.0f }, // at the bottom as well
        { 1000, 200, 100, 147.55f },       // a long track: a quarter of the visible share
        { 2262, 2262 - 60, 0, 0.0f },      // a track of 8 px: no thumb
    };
    // The thumb's rectangle is empty once the bar has faded out, as the end of this test checks,
    // so the length cases need a fade above that.
    panel.scrollbarFade = 0.22f;
    for (const auto& c : cases)
    {
        panel.setSize (900, c.height);
        panel.maxScrollY = c.maxScroll;
        panel.scrollY = c.scroll;
        const auto thumb = panel.scrollThumbRect();
        EXPECT_NEAR (thumb.getHeight(), c.length, 0.05f) << c.height << "/" << c.maxScroll;
        if (thumb.isEmpty())
            continue;
        EXPECT_GE (thumb.getY(), 52.0f);
        // The height less the scroll range is the visible height, so the thumb must end inside the
        // view; the 0.01 allows for float rounding.
        EXPECT_LE (thumb.getBottom(), (float) (c.height - c.maxScroll) + 0.01f);
    }
    // Painted: white ink over exactly the thumb's rows in the right strip.
    panel.setSize (900, 1000);
    panel.maxScrollY = 200;
    panel.scrollY = 0;
    panel.scrollbarFade = 1.0f;
    // The image starts transparent and receives this one paint call, so any ink found in the strip
    // is the scrollbar's.
    juce::Image image (juce::Image::ARGB, 900, 1000, true);
    {
        juce::Graphics g (image);
        panel.paintOverChildren (g);
    }
    const auto ink = inkBounds (image, { 880, 0, 20, 1000 }, juce::Colours::transparentBlack, 40);
    EXPECT_EQ (ink.getX(), 893);
    // A thumb of 147.55 px touches 148 rows, with one row of allowance for its soft ends.
    EXPECT_NEAR (ink.getHeight(), 148, 1);
    EXPECT_EQ (ink.getY(), 52);
    panel.scrollbarFade = 0.004f;
    EXPECT_TRUE (panel.scrollThumbRect().isEmpty());
}

TEST (PanelPaint, VersionLabelInkMatchesItsMeasuredWidth)
{
    PanelRig rig;
    auto& panel = rig.build();
    // The version is written out here and again in the width measurement below, so both must
    // change along with it.
    EXPECT_EQ (VeskEditorContent::versionLabelText(), "v2026.11.263");
    juce::Image image (juce::Image::ARGB, 200, 44, true);
    {
        juce::Graphics g (image);
        panel.paintVersionLabel (g, 1.0f);
    }
    writeSnapshot (image, "PanelPaint", "version");
    const float height = panel.versionLabelHeight();
    EXPECT_GE (height, 6.0f);
    EXPECT_LE (height, 10.0f);
    // Measured with the same font and height that the panel reports; the ink may differ by 2 px
    // because glyphs do not fill their advance exactly.
    const float width = veskTextWidth (panel.mainLookAndFeel.numbersFont (height), "v2026.11.263");
    const auto ink = inkBounds (image, image.getBounds(), juce::Colours::transparentBlack, 20);
    EXPECT_NEAR ((float) ink.getWidth(), width, 2.0f);
    EXPECT_NEAR ((float) ink.getX(), 15.25f, 2.0f);
    EXPECT_LE (ink.getBottom(), 36);
}

TEST (PanelPaint, PlayStatusTexts)
{
    // The voice count turns orange at 80 % of the cap.
    const auto hot = veskplaystatus::statusTexts (true, 3, 205, 256, 400);
    EXPECT_EQ (hot.voices, "VOICES 205 / 256");
    EXPECT_EQ (hot.status, "STEP 3");
    EXPECT_TRUE (hot.hot);
    // 80 % of 256 is 204.8, so 205 is the first hot count and 204 the last calm one.
    EXPECT_FALSE (veskplaystatus::statusTexts (true, 3, 204, 256, 400).hot);
    EXPECT_EQ (veskplaystatus::statusTexts (true, 3, 12, 99, 400).voices, "VOICES 12 / 64"); // an odd cap shows 64
    EXPECT_EQ (veskplaystatus::statusTexts (true, 3, 205, 256, 100).voices, "VOICES 205/256"); // too narrow
    EXPECT_EQ (veskplaystatus::statusTexts (false, 3, 1, 64, 400).status, "IDLE");
    // A negative step reads as idle even while the player is on.
    EXPECT_EQ (veskplaystatus::statusTexts (true, -1, 1, 64, 400).status, "IDLE");

    const std::array<bool, 12> none {};
    auto usedA = none;
    usedA[9] = true;
    // Slots count from zero and read as note names from C or, with the last argument false, as
    // numbers from one: slot 9 is A or 10, slot 1 is C# or 2. An unused edited slot is marked NEW,
    // -1 as the playing slot reads LIVE, and -1 as the edited slot gives an empty line.
    EXPECT_EQ (veskplaystatus::slotLine (0, -1, none, true), juce::String::fromUTF8 ("EDITING C (NEW) \xc2\xb7 PLAYING LIVE"));
    EXPECT_EQ (veskplaystatus::slotLine (9, 1, usedA, true), juce::String::fromUTF8 ("EDITING A \xc2\xb7 PLAYING C#"));
    EXPECT_EQ (veskplaystatus::slotLine (9, 1, usedA, false), juce::String::fromUTF8 ("EDITING 10 \xc2\xb7 PLAYING 2"));
    EXPECT_EQ (veskplaystatus::slotLine (-1, 1, usedA, true), "");

    // From the panel: the player follows the input, and no input note came in.
    PanelRig rig;
    rig.setParam ("play_on", 1.0f);
    rig.setParam ("play_source", 1.0f);
    rig.setParam ("play_triggeroctave", 3.0f);
    rig.host.render (2);
    auto& panel = rig.build();
    rig.processor().editSlot = 0;
    // The slot is written straight into the processor, so the binder is synced by hand before the
    // status is read.
    panel.playSlotBinder.sync();
    const auto status = panel.playStatus();
    EXPECT_EQ (status.inputText, "INPUT --");
    EXPECT_FALSE (status.inputPresent);
    EXPECT_EQ (status.slotLine, juce::String::fromUTF8 ("EDITING C (NEW) \xc2\xb7 PLAYING LIVE"));
    EXPECT_TRUE (status.voicesText.startsWith ("VOICES 0"));
    EXPECT_FALSE (status.voicesHot);
}

TEST (PanelPaint, PlayStatusPanelDrawsHotVoicesInOrange)
{
    SkinMode plain (0);
    PanelRig rig;
    rig.setParam ("play_on", 1.0f);
    auto& panel = rig.build();
    panel.playDetailRect = { 40, 300, 300, 40 };
    auto& feed = rig.processor().panelFeed;
    // The limits below are worked out from the cap as shown, passed through the same function that
    // turns an odd setting into 64.
    const int cap = veskplaystatus::shownCap (VeskAudioProcessor::globalVoiceCapSetting().load());
    const auto orange = [&] (int voices) {
        feed.voiceCount = voices;
        juce::Image image (juce::Image::ARGB, 900, 400, true);
        {
            juce::Graphics g (image);
            // An opaque ground gives the colour comparison below a known background. The scanned
            // pixels lie inside the right half of the rectangle set above.
            g.fillAll (juce::Colours::black);
            panel.paintPlayStatusPanel (g);
        }
        int count = 0;
        for (int y = 318; y < 332; ++y)
            for (int x = 200; x < 332; ++x)
                count += coloursNear (image.getPixelAt (x, y), juce::Colour (0xFFFFAA33), 60) ? 1 : 0;
        return count;
    };
    // The first count is 80 % of the cap rounded up, the second is one below 80 % rounded down. A
    // cap of 64 gives 52 and 50; a cap of 100 gives 80 and 79, where without the - 1 the exact
    // limit would count as calm.
    EXPECT_GT (orange ((4 * cap + 4) / 5), 10);
    EXPECT_EQ (orange ((4 * cap) / 5 - 1), 0);
}

TEST (PanelPaint, ZebraTintsItsBandsButNotSelectorsOrValueBoxes)
{
    SkinMode plain (0);
    struct ZebraMode
    {
        explicit ZebraMode (int mode) { globalZebraMode = mode; }
        ~ZebraMode() { globalZebraMode = -1; }
    };
    PanelRig rig;
    juce::Image images[2];
    juce::Rectangle<int> combo, valueBox, band;
    for (int zebra : { 0, 1 })
    {
        // The mode lasts for one pass and must be set before the build, because the panel's zebra
        // flag is checked straight after it.
        ZebraMode mode (zebra);
        auto& panel = rig.build();
        ASSERT_EQ (panel.zebra, zebra == 1);
        images[zebra] = renderComponent (panel);
        // The rectangles are kept as values outside the loop and overwritten by the second pass,
        // so comparing both pictures with them relies on the two modes sharing one layout.
        combo = panel.getLocalArea (&panel.shapeCombos[0], panel.shapeCombos[0].getLocalBounds());
        auto& knob = panel.engineKnobs[0][0];
        juce::Component* box = nullptr;
        for (auto* child : knob.getChildren())
            if (dynamic_cast<juce::Label*> (child) != nullptr && child->isVisible())
                box = child;
        ASSERT_NE (box, nullptr);
        valueBox = panel.getLocalArea (box, box->getLocalBounds());
        band = { 4, panel.sectionHeaderRect[Engines].getBottom() + 4, 6, 6 }; // ENGINES is a zebra band
    }
    EXPECT_FALSE (identical (images[0], images[1]));
    // The band must differ visibly; otherwise the exact matches below would also hold for a tint
    // that was not painted at all.
    EXPECT_FALSE (coloursNear (images[0].getPixelAt (band.getX(), band.getY()), images[1].getPixelAt (band.getX(), band.getY()), 2));
    // Each control is probed at its centre and one pixel in from its corner with no tolerance, so
    // a faint tint over its edge fails too.
    for (auto r : { combo, valueBox })
        for (auto p : { r.getCentre(), r.getTopLeft().translated (1, 1) })
            EXPECT_TRUE (coloursNear (images[0].getPixelAt (p.x, p.y), images[1].getPixelAt (p.x, p.y), 0))
                << p.toString();
}
