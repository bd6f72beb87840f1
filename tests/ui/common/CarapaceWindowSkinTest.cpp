// The window skin: texture offset per window, following the skin mode, the
// painting of window backgrounds and faces, and the glow spots' light.
#include "support/ui/Snapshot.h"
#include "support/ui/UiFixture.h"
#include "ui/common/CarapaceGlow.h"
#include "ui/common/CarapaceWindowSkin.h"
#include "ui/common/HouseColours.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace vesktest::ui;

/** Sets the process-wide skin mode for a test and restores "undecided". */
struct ScopedSkinMode
{
    // Tests declare this guard ahead of the window, so the window is destroyed first, while the
    // test's mode is still in force.
    explicit ScopedSkinMode (int mode) { veskcarapace::globalSkinMode() = mode; }
    ~ScopedSkinMode() { veskcarapace::globalSkinMode() = -1; }
};

// The order of the bases matters: juce::Component is constructed first, so WindowSkin is handed a
// reference to a component that already exists.
struct SkinnedWindow : juce::Component, veskcarapace::WindowSkin
{
    // The seed is the same string as the first row of the offset table below, which lets the tests
    // compare texOffset with offsetForSeed ("modMatrix").
    SkinnedWindow() : veskcarapace::WindowSkin (*this, "modMatrix") { setSize (300, 200); }
};

/** An always-active host that draws no texture, so faces show their glass alone. */
struct GlassHost : juce::Component, veskcarapace::SkinHost
{
    bool carapaceActive() const override { return true; }
    float carapaceInkAlpha() const override { return 0.8f; }
    float carapaceModAlpha() const override { return 0.9f; }
    // Left empty so the image stays transparent behind a face, and the alpha read back is the
    // face's own.
    void carapaceWindowBackdrop (juce::Graphics&, juce::Component&, juce::Rectangle<int>) override {}
};
} // namespace

TEST (CarapaceWindowSkin, TextureOffsetFollowsTheSeedName)
{
    struct Case { const char* seed; float x, y; };
    // These values are pinned because the offset has to come out the same for a given seed on
    // every run. A change in how the seed is turned into numbers would move the texture in
    // existing windows.
    const Case cases[] = { { "modMatrix", 0.464958f, 0.343782f },
                           { "presetBrowser", 0.458564f, 0.218731f },
                           { "houseAlert:SAVE FAILED", 0.124529f, 0.578102f } };
    for (const auto& c : cases)
    {
        const auto offset = veskcarapace::WindowSkin::offsetForSeed (c.seed);
        EXPECT_NEAR (offset.x, c.x, 1e-5f) << c.seed;
        EXPECT_NEAR (offset.y, c.y, 1e-5f) << c.seed;
        EXPECT_TRUE (offset.x >= 0.0f && offset.x <= 1.0f);
        // The vertical share stays within 0.18 to 0.82, so neither the top nor the bottom end of
        // the texture is reached, while x may use the whole 0 to 1.
        EXPECT_TRUE (offset.y >= 0.18f && offset.y <= 0.82f);
    }
    SkinnedWindow window;
    EXPECT_EQ (window.texOffset, veskcarapace::WindowSkin::offsetForSeed ("modMatrix"));
}

TEST (CarapaceWindowSkin, PlainWhileTheModeIsNotOn)
{
    // Undecided (-1) has to behave exactly like off (0): no field is held, both alphas stay at 1,
    // and the two paint helpers return false.
    for (int mode : { -1, 0 })
    {
        ScopedSkinMode skinMode (mode);
        SkinnedWindow window;
        window.start();
        EXPECT_FALSE (window.carapaceActive());
        EXPECT_EQ (window.fieldRef, nullptr);
        EXPECT_FLOAT_EQ (window.carapaceInkAlpha(), 1.0f);
        EXPECT_FLOAT_EQ (window.carapaceModAlpha(), 1.0f);
        juce::Image image (juce::Image::ARGB, 300, 200, true);
        juce::Graphics g (image);
        EXPECT_FALSE (veskcarapace::paintWindowBackground (g, window, window.getLocalBounds()));
        EXPECT_FALSE (veskcarapace::style::windowFace (g, window, { 0, 0, 50, 20 }, 3.0f, juce::Colours::grey, false, 1.0f));
        window.ticker.stopTimer();
    }
}

TEST (CarapaceWindowSkin, FollowsTheModeAndPaintsTheFieldOnceAFrameArrived)
{
    // Starting from off makes the later switch to 1 a real change, which is what onActiveChange
    // reports.
    ScopedSkinMode skinMode (0);
    SkinnedWindow window;
    DesktopWindow desktop (window);
    // Every call is recorded, so comparing the whole list also catches a repeated or missing
    // report.
    std::vector<bool> reported;
    window.onActiveChange = [&] (bool on) { reported.push_back (on); };
    window.start();
    EXPECT_TRUE (reported.empty());

    veskcarapace::globalSkinMode() = 1;
    // The new mode is only noticed on a tick. Calling the callback directly avoids waiting for the
    // timer.
    window.ticker.timerCallback();
    ASSERT_EQ (reported, std::vector<bool> { true });
    ASSERT_NE (window.fieldRef, nullptr);
    EXPECT_FLOAT_EQ (window.carapaceInkAlpha(), 0.8f);
    EXPECT_FLOAT_EQ (window.carapaceModAlpha(), 0.9f);
    // High contrast overrides the skin's reduced alphas, so lettering becomes fully opaque
    // although the skin stays active. The setting outlives this window and has to be switched back
    // below.
    veskSetContrastColours (true);
    EXPECT_FLOAT_EQ (window.carapaceInkAlpha(), 1.0f);
    EXPECT_FLOAT_EQ (window.carapaceModAlpha(), 1.0f);
    veskSetContrastColours (false);

    auto& field = window.fieldRef->get();
    // The field's own thread renders the first frame once its precomputation
    // is done; the window's tick keeps asking for it (bounded wait).
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    // The loop ends on a frame or after 60 seconds, and the assertion after it tells the two
    // apart. The probe comes before the tick, so it paints while hasFrame has just been seen
    // false.
    while (! field.hasFrame && juce::Time::getMillisecondCounter() < deadline)
    {
        {
            juce::Image probe (juce::Image::ARGB, 10, 10, true);
            juce::Graphics g (probe);
            EXPECT_FALSE (window.carapaceWindowBackground (g, window, { 0, 0, 10, 10 })) << "no frame yet";
        }
        window.ticker.timerCallback();
        std::this_thread::yield();
    }
    ASSERT_TRUE (field.hasFrame);

    juce::Image image (juce::Image::ARGB, 300, 200, true);
    {
        // The inner scope ends the Graphics before the pixels are read.
        juce::Graphics g (image);
        EXPECT_FALSE (window.carapaceWindowBackground (g, window, { 0, 0, 0, 200 })); // empty area
        ASSERT_TRUE (veskcarapace::paintWindowBackground (g, window, window.getLocalBounds()));
    }
    writeSnapshot (image, "CarapaceWindowSkin", "background");
    EXPECT_EQ (image.getPixelAt (150, 100).getAlpha(), 255); // the texture covers the window
    // The bevel: light top edge, dark bottom edge over the same texture.
    EXPECT_GT (image.getPixelAt (150, 0).getBrightness(), image.getPixelAt (150, 1).getBrightness());
    // The tolerance lets the two rows be equal, since a dark edge cannot darken texture that is
    // already black. The top edge above must be strictly brighter.
    EXPECT_LT (image.getPixelAt (150, 199).getBrightness(), image.getPixelAt (150, 198).getBrightness() + 1e-6f);

    // Switching off must report once, give up the shared field and drop the cached nativeFull
    // image, so an inactive window holds on to neither.
    veskcarapace::globalSkinMode() = 0;
    window.ticker.timerCallback();
    EXPECT_EQ (reported, (std::vector<bool> { true, false }));
    EXPECT_EQ (window.fieldRef, nullptr);
    EXPECT_FALSE (window.nativeFull.isValid());
}

TEST (CarapaceWindowSkin, TextureCoversTheReferenceAtTheWindowsOffset)
{
    // A texture whose red grows with the column and green with the row, so a
    // drawn pixel tells which texel it shows.
    juce::Image texture (juce::Image::ARGB, 113, 320, true);
    // Both ramps fit a byte: red ends at 2 x 112 = 224 and green at 319 x 3 / 4 = 239, so no value
    // wraps and each one points to one place.
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 113; ++x)
            texture.setPixelAt (x, y, juce::Colour ((juce::uint8) (2 * x), (juce::uint8) (y * 3 / 4), (juce::uint8) 0));

    // The reference is 900 wide at k = 1, and a texture row is 8 pixels high. At 1800 x 600 k is
    // 2, so the texture is 320 x 16 = 5120 high and 5120 - 600 = 4520 of it does not fit. At 600 x
    // 400 k stays 1, leaving 2560 - 400 = 2160.
    struct Case { int width, height; float scaleX, scaleY, excessY; };
    const Case cases[] = { { 1800, 600, 1800.0f / 113.0f, 16.0f, 4520.0f },   // k = 2
                           { 600, 400, 900.0f / 113.0f, 8.0f, 2160.0f } };    // never below the design size
    for (const auto& c : cases)
    {
        SkinnedWindow window;
        window.setSize (c.width, c.height);
        // This is 0 for the first case and 900 - 600 = 300 for the second, so only the second one
        // exercises the horizontal offset.
        const float excessX = c.scaleX * 113.0f - (float) c.width;
        const juce::Point<int> probe (c.width / 3, c.height / 2);
        juce::Image image (juce::Image::ARGB, c.width, c.height, true);
        {
            juce::Graphics g (image);
            // The texture is passed in directly, so this test needs neither the skin mode nor a
            // rendered field.
            window.drawField (g, window, window.getLocalBounds(), texture);
        }
        // This reverses the drawing: take the pixel's centre, add the part of the excess shifted
        // out of view, and divide by the scale. For the 600 wide window that is (200.5 + 300 x
        // 0.464958) / 7.965, about column 42.7, so a red near 85.
        const float texX = ((float) probe.x + 0.5f + excessX * window.texOffset.x) / c.scaleX;
        const float texY = ((float) probe.y + 0.5f + c.excessY * window.texOffset.y) / c.scaleY;
        const auto shown = image.getPixelAt (probe.x, probe.y);
        EXPECT_NEAR (shown.getRed(), 2.0f * texX, 3.0f) << c.width;
        EXPECT_NEAR (shown.getGreen(), 0.75f * texY, 3.0f) << c.width;

        // A child face shows the texture of the place it lies on.
        juce::Component face;
        window.addAndMakeVisible (face);
        face.setBounds (50, 30, 40, 20);
        juce::Image faceImage (juce::Image::ARGB, 40, 20, true);
        {
            juce::Graphics g (faceImage);
            window.drawField (g, face, face.getLocalBounds(), texture);
        }
        // Pixel (10, 10) of a face placed at (50, 30) is pixel (60, 40) of the window, so both
        // images must show the same texel there.
        EXPECT_TRUE (coloursNear (faceImage.getPixelAt (10, 10), image.getPixelAt (60, 40), 2)) << c.width;
    }
}

TEST (CarapaceWindowSkin, FacesAreTintedGlassWithEdgeLines)
{
    GlassHost host;
    host.setSize (100, 40);
    // The face column holds the expected colour with its alpha: 0x80 is 128, and 0.3 of that is 38
    // or 0x26; 0.3 of 255 rounds to 77 or 0x4D. Edge lines need width - 1.6 x radius to reach 2,
    // and 60 - 9.6 = 50.4 does.
    struct Case { juce::uint32 tint, face; int width; bool edges; };
    const Case cases[] = {
        { 0x80808080, 0x2608090C, 60, true },   // grey counts as no tint: dark glass, 0.3 of its alpha
        { 0xFFFF0000, 0x4DFF0000, 60, true },   // a saturated tint keeps its colour
        { 0xFFFF0000, 0x4DFF0000, 10, false },  // 10 - 1.6 x 6 is below 2: no edge lines
    };
    for (const auto& c : cases)
    {
        juce::Image image (juce::Image::ARGB, 100, 40, true);
        {
            juce::Graphics g (image);
            ASSERT_TRUE (veskcarapace::style::windowFace (g, host, { 0, 0, c.width, 40 }, 6.0f, juce::Colour (c.tint),
                                                          false, 1.0f));
        }
        const auto middle = image.getPixelAt (c.width / 2, 20);
        EXPECT_NEAR (middle.getAlpha(), juce::Colour (c.face).getAlpha(), 1) << std::hex << c.tint;
        // Alpha was checked above, so it is levelled here to compare colour alone. The image
        // stores premultiplied values, and at alpha 38 one stored step is nearly 7 in the
        // recovered colour, hence the tolerance of 4.
        EXPECT_TRUE (coloursNear (middle.withAlpha ((juce::uint8) 255), juce::Colour (c.face).withAlpha ((juce::uint8) 255), 4));
        const bool topLine = image.getPixelAt (c.width / 2, 0).getAlpha() > middle.getAlpha() + 10;
        EXPECT_EQ (topLine, c.edges) << c.width;
    }
}

TEST (CarapaceGlow, EnvelopeRisesHoldsAndFades)
{
    using veskcarapace::glow::envelope;
    // Ages are in seconds. The light is full at 0.5, still full at 0.75, half gone at 2.125, which
    // is midway between 0.75 and 3.5, and zero from 3.5 on.
    struct Case { double age; float e; };
    for (const auto& c : { Case { 0.0, 0.0f }, Case { 0.175, 0.5f }, Case { 0.5, 1.0f }, Case { 0.75, 1.0f },
                           Case { 2.125, 0.5f }, Case { 3.5, 0.0f }, Case { 9.0, 0.0f } })
        EXPECT_NEAR (envelope (c.age), c.e, 1e-6f) << c.age;
}

TEST (CarapaceGlow, SpotLightInTheTextureHue)
{
    // A grey texture pixel has hue 0: the light is red at half saturation.
    juce::Image field (juce::Image::ARGB, 113, 320, true);
    field.clear (field.getBounds(), juce::Colour (0xFF808080));

    // A spot at level 0 still gives light: 0.084 at full strength, against 0.07 for level 1 at
    // half strength. The last case is 3500 ms old and has faded out completely.
    struct Case { float level, strength, centreAlpha; double ageMs; };
    const Case cases[] = { { 1.0f, 0.5f, 0.07f, 500.0 }, { 0.0f, 1.0f, 0.084f, 500.0 }, { 1.0f, 1.0f, 0.0f, 3500.0 } };
    for (const auto& c : cases)
    {
        veskcarapace::glow::GlowLayer layer;
        // The spot sits at (100, 100) with radius 40 and was born at 10000 ms. It is written
        // straight into the array, so count has to be set by hand.
        layer.spots[0] = { 100.0f, 100.0f, 40.0f, c.level, 10000.0 };
        layer.count = 1;
        juce::Image image (juce::Image::ARGB, 200, 200, true);
        {
            juce::Graphics g (image);
            // The current time is an argument, so a spot's age is exact and the test never has to
            // wait.
            layer.paint (g, 0.0f, 0.0f, image.getBounds(), c.strength, field, 10000.0 + c.ageMs);
        }
        const auto centre = image.getPixelAt (100, 100);
        EXPECT_NEAR (centre.getAlpha(), c.centreAlpha * 255.0f, 1.5f) << c.level;
        // A faded spot leaves a transparent pixel, whose hue tells nothing.
        if (c.centreAlpha > 0.0f)
            EXPECT_NEAR (centre.getHue(), 0.0f, 0.02f);
        EXPECT_EQ (image.getPixelAt (100, 145).getAlpha(), 0); // outside the radius
    }
}
