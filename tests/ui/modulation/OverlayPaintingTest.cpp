// What the overlay draws over its targets, probed on rendered snapshots: the
// depth band of a dial, dashes for a remap, the bypass colour, bar segments.
#include "support/ui/OverlayRig.h"
#include "support/ui/Snapshot.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"

#include <gtest/gtest.h>

using vesktest::ui::OverlayRig;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
const juce::Colour backdropColour (0xFF202226);

/** The overlay over a plain dark panel, as it sits over the sections. */
struct Backdrop : juce::Component
{
    explicit Backdrop (VeskModOverlay& overlay)
    {
        setBounds (overlay.getBounds());
        addAndMakeVisible (overlay);
    }
    void paint (juce::Graphics& g) override { g.fillAll (backdropColour); }
};

struct PaintRig : OverlayRig
{
    PaintRig() : backdrop (overlay) {}

    juce::Image render (const juce::String& name)
    {
        // Probed at scale 1; a scale 3 copy is written beside it for people to look at.
        auto image = vesktest::ui::renderComponent (backdrop);
        vesktest::ui::writeSnapshot (image, "ModOverlayPainting", name);
        vesktest::ui::writeSnapshot (vesktest::ui::renderComponent (backdrop, 3.0f), "ModOverlayPainting", name + "_x3");
        return image;
    }

    /** Fraction of the depth band (radius R + 1) between two angles that carries ink. */
    float bandInk (const juce::Image& image, float from, float to)
    {
        const float radius = 0.42f * (float) dialBounds.getWidth() + 1.0f;
        return vesktest::ui::arcFraction (image, dialCentre(), radius, from, to, isInk, 96);
    }

    /** How often ink starts or stops along the band between two angles. */
    int bandChanges (const juce::Image& image, float from, float to)
    {
        const float radius = 0.42f * (float) dialBounds.getWidth() + 1.0f;
        int changes = 0;
        bool last = true;
        for (int i = 0; i < 200; ++i)
        {
            const float a = from + (to - from) * (float) i / 199.0f;
            const auto pixel = image.getPixelAt (juce::roundToInt (dialCentre().x + radius * std::sin (a)),
                                                 juce::roundToInt (dialCentre().y - radius * std::cos (a)));
            const bool ink = isInk (pixel);
            changes += (i > 0 && ink != last) ? 1 : 0;
            last = ink;
        }
        return changes;
    }

    static bool isInk (juce::Colour c) { return ! vesktest::ui::coloursNear (c, backdropColour, 8); }

    Backdrop backdrop;
};
} // namespace

TEST (OverlayPainting, HalfDepthDrawsTheBandFromTwelveToThreeOClockAndNoFurther)
{
    PaintRig rig;
    rig.processor().setRouting (0, rig.dial, 0.5f);
    const auto image = rig.render ("dial_depth_half");
    EXPECT_EQ (image.getWidth(), 200);
    EXPECT_GT (rig.bandInk (image, 0.1f, 0.5f * pi - 0.1f), 0.98f);
    // Past the rounded ends (3 px, about 0.17 rad) nothing is drawn, on either side of twelve.
    EXPECT_EQ (rig.bandInk (image, 0.5f * pi + 0.3f, 2.0f * pi - 0.3f), 0.0f);

    // A negative depth runs the other way, to six o'clock at -1.
    rig.processor().setRouting (0, rig.dial, -1.0f);
    const auto negative = rig.render ("dial_depth_minus_one");
    EXPECT_GT (rig.bandInk (negative, pi + 0.1f, 2.0f * pi - 0.1f), 0.98f);
    EXPECT_EQ (rig.bandInk (negative, 0.3f, pi - 0.3f), 0.0f);

    // Nothing in the painting depends on time: a second render is the same.
    EXPECT_TRUE (vesktest::ui::identical (negative, rig.render ("dial_depth_minus_one")));
}

TEST (OverlayPainting, ARemappedRoutingIsDashedAndAPlainOneSolid)
{
    struct Case
    {
        const char* name;
        bool valueRemap, timeRemap, dashed;
    };
    for (const auto& c : { Case { "dial_plain", false, false, false }, Case { "dial_remapped", true, false, true },
                           Case { "dial_time_remap", false, true, true } })
    {
        SCOPED_TRACE (c.name);
        PaintRig rig;
        auto& p = rig.processor();
        p.setRouting (0, rig.dial, 1.0f);
        p.setRouting (0, rig.hBar, 0.8f);
        veskremaptime::Cfg time;
        time.timeOn = c.timeRemap;
        const juce::String value = c.valueRemap ? "N 0,0 0.5,0.8 1,1 | 0 0 | 1 1" : "";
        p.applyRemapEdit (0, rig.dial, value, time, nullptr);
        p.applyRemapEdit (0, rig.hBar, value, time, nullptr);
        const auto image = rig.render (c.name);

        const int changes = rig.bandChanges (image, 0.3f, pi - 0.3f);
        if (c.dashed)
        {
            EXPECT_GE (changes, 6); // several dashes and gaps along half a turn
            EXPECT_GT (rig.bandInk (image, 0.3f, pi - 0.3f), 0.35f);
        }
        else
        {
            EXPECT_EQ (changes, 0);
        }
    }
}

TEST (OverlayPainting, ABypassedRoutingDrawsInTheBypassRedWhateverTheSlotColour)
{
    PaintRig rig;
    auto& p = rig.processor();
    p.setRouting (0, rig.dial, 0.5f);
    p.setRouting (0, rig.hBar, 0.5f);
    const auto live = rig.render ("routed_live");
    p.setRoutingBypass (0, rig.dial, true);
    p.setRoutingBypass (0, rig.hBar, true);
    const auto bypassed = rig.render ("routed_bypassed");

    const float r = 0.42f * (float) rig.dialBounds.getWidth() + 1.0f;
    const auto onBand = juce::Point<int> (juce::roundToInt (rig.dialCentre().x + r * std::sin (0.25f * pi)),
                                          juce::roundToInt (rig.dialCentre().y - r * std::cos (0.25f * pi)));
    const auto red = backdropColour.overlaidWith (vkBypassRed.withAlpha ((juce::uint8) 128));
    EXPECT_TRUE (vesktest::ui::coloursNear (bypassed.getPixelAt (onBand.x, onBand.y), red, 6))
        << bypassed.getPixelAt (onBand.x, onBand.y).toDisplayString (true);
    const auto slot = backdropColour.overlaidWith (juce::Colour (0xFF2AD7FF).withAlpha ((juce::uint8) 77));
    EXPECT_TRUE (vesktest::ui::coloursNear (live.getPixelAt (onBand.x, onBand.y), slot, 6));

    // The bar's segment, over its dim centre line (which covers 0.7 of the
    // pixel row), runs from the centre a quarter of the bar's length rightwards.
    const auto bar = rig.hBarBounds;
    const int y = bar.getCentreY();
    const auto centreLine = backdropColour.overlaidWith (vkDim.withAlpha ((juce::uint8) 37));
    EXPECT_TRUE (vesktest::ui::coloursNear (bypassed.getPixelAt (bar.getCentreX() + 5, y),
                                            centreLine.overlaidWith (vkBypassRed.withAlpha ((juce::uint8) 128)), 10));
    EXPECT_TRUE (vesktest::ui::coloursNear (bypassed.getPixelAt (bar.getCentreX() + 14, y), centreLine, 10));
}

TEST (OverlayPainting, BarsShowOnlyWhenRoutedOrInAssignMode)
{
    PaintRig rig;
    const auto bar = rig.hBarBounds;
    const auto strip = bar.withSizeKeepingCentre (bar.getWidth() + 4, 8);
    EXPECT_EQ (vesktest::ui::countInk (rig.render ("bar_unrouted"), strip, backdropColour), 0);

    rig.overlay.setAssignMode (true);
    const auto assign = rig.render ("bar_assign_mode");
    const auto line = backdropColour.overlaidWith (juce::Colour (0xFF2AD7FF).withAlpha ((juce::uint8) 77));
    EXPECT_TRUE (vesktest::ui::coloursNear (assign.getPixelAt (bar.getX() + 4, bar.getCentreY()), line, 12));
    rig.overlay.setAssignMode (false);

    rig.processor().setRouting (0, rig.hBar, -0.5f);
    const auto routed = rig.render ("bar_routed_minus_half");
    const auto ink = vesktest::ui::inkBounds (routed, { bar.getX(), bar.getCentreY() - 1, bar.getWidth() / 2 - 4, 3 },
                                              backdropColour, 40);
    // The bright segment covers the left half's outer part (centre - 0.5 x half width onwards).
    EXPECT_LE (ink.getX(), bar.getCentreX() - 10 + 2);
    EXPECT_GE (ink.getX(), bar.getCentreX() - 10 - 3);
}

namespace
{
/** The backdrop as a skin host whose MOD ink is seen through at a chosen alpha. */
struct SkinnedBackdrop : Backdrop, veskcarapace::SkinHost
{
    using Backdrop::Backdrop;
    bool carapaceActive() const override { return true; }
    float carapaceInkAlpha() const override { return 1.0f; }
    float carapaceModAlpha() const override { return modAlpha; }
    void carapaceWindowBackdrop (juce::Graphics&, juce::Component&, juce::Rectangle<int>) override {}
    float modAlpha = 1.0f;
};
} // namespace

TEST (OverlayPainting, SeenThroughItShowsWhatOneLayerOverTheWholeOverlayShows)
{
    OverlayRig rig;
    SkinnedBackdrop backdrop (rig.overlay);
    // A second dial close beside the first, so their rings meet, and routings
    // on every target from two slots with SHOW ALL: bands, lanes, rings, bars.
    const int neighbour = vesktargets::modTargetIndex ("position");
    rig.overlay.addTarget (neighbour, rig.dialBounds.translated (42, 0), false, false, {}, {});
    rig.processor().setLfoActive (1, true, nullptr);
    struct Routing
    {
        int slot, target;
        float depth;
    };
    const Routing routings[] = { { 0, rig.dial, 0.5f },      { 1, rig.dial, -0.3f }, { 0, neighbour, 0.8f },
                                 { 0, rig.hBar, -0.5f },     { 1, rig.hBar, 0.4f },  { 0, rig.vBar, 0.7f } };
    for (const auto& r : routings)
        rig.processor().setRouting (r.slot, r.target, r.depth);
    rig.overlay.setShowAll (true);
    rig.overlay.setAssignMode (true);

    // One layer: everything drawn at full strength onto a clear picture, laid
    // over the backdrop at the alpha.
    const auto layer = vesktest::ui::renderComponent (rig.overlay);
    juce::Image expected (juce::Image::ARGB, backdrop.getWidth(), backdrop.getHeight(), true);
    {
        juce::Graphics g (expected);
        g.fillAll (backdropColour);
        g.setOpacity (0.9f);
        g.drawImageAt (layer, 0, 0);
    }
    backdrop.modAlpha = 0.9f;
    const auto shown = vesktest::ui::renderComponent (backdrop);
    vesktest::ui::writeSnapshot (shown, "ModOverlayPainting", "seen_through");
    ASSERT_GT (vesktest::ui::countInk (shown, shown.getBounds(), backdropColour), 500);
    EXPECT_TRUE (vesktest::ui::identical (shown, expected));
}
