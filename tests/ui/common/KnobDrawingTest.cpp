/*
 * Renders a rotary knob off screen and probes pixels along its value arc to check where the arc
 * starts and ends, its colour, and which image frame is drawn. KnobPanel owns the knob and doubles
 * as the skin host, so its skinned flag selects the look, while the images are set on the
 * look-and-feel. The probes depend on the panel's fixed layout: moving or resizing the knob means
 * changing centre and arcRadius too.
 */
#include "support/ui/Snapshot.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/common/SkinImages.h"
#include "ui/common/VeskLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;
constexpr float pi = juce::MathConstants<float>::pi;
// Angles run clockwise from twelve o'clock. 1.2 pi is 216 degrees and 2.8 pi is 504, which is 144
// after a full turn, so the sweep covers 288 degrees and leaves a gap of 72 at the bottom.
constexpr float startAngle = 1.2f * pi, endAngle = 2.8f * pi;

/** A dark panel holding one 100 x 100 rotary knob; it can act as an active
    skin host (drawing no texture), which selects the carapace look. */
struct KnobPanel : juce::Component, veskcarapace::SkinHost
{
    explicit KnobPanel (juce::LookAndFeel& lnf)
    {
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setRange (0.0, 1.0);
        knob.setLookAndFeel (&lnf);
        addAndMakeVisible (knob);
        setSize (120, 120);
        knob.setBounds (10, 10, 100, 100);
    }
    // The slider does not own its look-and-feel, so it lets go of it here. The tests declare the
    // look-and-feel before the panel, so it is still alive at this point.
    ~KnobPanel() override { knob.setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (vkBgDark); }

    bool carapaceActive() const override { return skinned; }
    float carapaceInkAlpha() const override { return skinned ? 0.8f : 1.0f; }
    float carapaceModAlpha() const override { return skinned ? 0.9f : 1.0f; }
    void carapaceWindowBackdrop (juce::Graphics&, juce::Component&, juce::Rectangle<int>) override {}

    juce::Slider knob;
    bool skinned = false;
};

/** Accent ink: the value arc is acid green over the grey track. */
bool isAccent (juce::Colour c) { return c.getGreen() > c.getRed() + 20 && c.getGreen() > c.getBlue() + 50; }

// The knob starts at 10 and is 100 wide and high, so its middle is at 10 + 50 = 60 on both axes.
const juce::Point<float> centre { 60.0f, 60.0f };
constexpr float arcRadius = 42.0f; // 0.42 x the knob's side

// Maps 0 to 1 linearly onto the sweep. 0.5 gives 1.2 pi + 0.8 pi = 2 pi, which is straight up.
float angleAt (float value) { return startAngle + value * (endAngle - startAngle); }

struct Look
{
    const char* name;
    bool image, skinned;
};
} // namespace

TEST (KnobDrawing, ValueArcRunsFromStartToValueInEveryLook)
{
    // The carapace case loads the images too, so the arc is also checked where both an image set
    // and an active skin are present.
    const Look looks[] = { { "flat", false, false }, { "image", true, false }, { "carapace", true, true } };
    for (const auto& look : looks)
    {
        VeskLookAndFeel lnf;
        if (look.image)
        {
            lnf.knobWell = loadSkinImage ("Vesk_KNOB_WELL.png");
            lnf.knobFrames = veskskin::cutKnobFrames (loadSkinImage ("Vesk_KNOB_STRIP.png"));
        }
        KnobPanel panel (lnf);
        panel.skinned = look.skinned;
        for (float value : { 0.0f, 0.5f, 1.0f })
        {
            panel.knob.setValue (value, juce::dontSendNotification);
            const auto image = renderComponent (panel);
            writeSnapshot (image, "KnobDrawing", juce::String (look.name) + "_" + juce::String (value, 1));
            const auto what = juce::String (look.name) + " at " + juce::String (value);

            // The probe stays 0.05 radians, about 2 pixels at this radius, inside both ends to
            // avoid their soft edges. At value 0 there is no arc and the probed range would run
            // backwards.
            if (value > 0.0f)
                EXPECT_GT (arcFraction (image, centre, arcRadius, startAngle + 0.05f, angleAt (value) - 0.05f, isAccent), 0.9f) << what;
            // Past the value not one accent pixel is allowed, after a margin of 0.08 radians,
            // about 3.4 pixels. At value 1 nothing of the sweep is left to probe.
            if (value < 1.0f)
                EXPECT_EQ (arcFraction (image, centre, arcRadius, angleAt (value) + 0.08f, endAngle, isAccent), 0.0f) << what;
            // the track is there along the whole sweep, and nothing lies beyond it
            EXPECT_EQ (arcFraction (image, centre, arcRadius, endAngle + 0.15f, startAngle + 2.0f * pi - 0.15f,
                                    [] (juce::Colour c) { return ! coloursNear (c, vkBgDark, 6); }),
                       0.0f)
                << what;
            // Painting again without a change must give the same pixels, so drawing may not depend
            // on what an earlier paint left behind.
            EXPECT_TRUE (identical (image, renderComponent (panel))) << what;
        }
    }
}

TEST (KnobDrawing, CentreArcRunsFromTheMiddle)
{
    VeskLookAndFeel lnf;
    KnobPanel panel (lnf);
    // This property moves the origin of the arc from the start of the sweep to its middle.
    panel.knob.getProperties().set ("centreArc", true);
    const float mid = angleAt (0.5f);

    panel.knob.setValue (0.5, juce::dontSendNotification);
    auto image = renderComponent (panel);
    writeSnapshot (image, "KnobDrawing", "centreArc_0.5");
    // At 0.5 the value sits on the origin, so the arc has no length and no accent may show
    // anywhere.
    EXPECT_EQ (arcFraction (image, centre, arcRadius, startAngle, endAngle, isAccent), 0.0f);

    panel.knob.setValue (0.0, juce::dontSendNotification);
    image = renderComponent (panel);
    writeSnapshot (image, "KnobDrawing", "centreArc_0.0");
    // Below the middle the arc covers the stretch from the value up to the middle, here the whole
    // left half.
    EXPECT_GT (arcFraction (image, centre, arcRadius, startAngle + 0.05f, mid - 0.05f, isAccent), 0.9f);
    EXPECT_EQ (arcFraction (image, centre, arcRadius, mid + 0.08f, endAngle, isAccent), 0.0f);

    panel.knob.setValue (0.75, juce::dontSendNotification);
    image = renderComponent (panel);
    EXPECT_EQ (arcFraction (image, centre, arcRadius, startAngle, mid - 0.08f, isAccent), 0.0f);
    // 0.75 lies at 1.2 pi + 1.2 pi = 2.4 pi, so the arc covers the stretch from 2 pi to there.
    EXPECT_GT (arcFraction (image, centre, arcRadius, mid + 0.05f, angleAt (0.75f) - 0.05f, isAccent), 0.9f);
}

TEST (KnobDrawing, AccentPropertyAndDisabledAccent)
{
    VeskLookAndFeel lnf;
    KnobPanel panel (lnf);
    // Stored as a 64-bit integer because 0xFFFF0000 does not fit a signed 32-bit one.
    panel.knob.getProperties().set ("accentColour", (juce::int64) 0xFFFF0000);
    panel.knob.setValue (1.0, juce::dontSendNotification);
    // A point on the arc 0.8 radians past the start, about (18, 66) on the left side. With angles
    // measured from the top and y pointing down, sine gives x and minus cosine gives y. At value 1
    // the arc covers it.
    const auto probe = juce::Point<float> (centre.x + arcRadius * std::sin (startAngle + 0.8f),
                                           centre.y - arcRadius * std::cos (startAngle + 0.8f))
                           .roundToInt();

    auto image = renderComponent (panel);
    const auto lit = image.getPixelAt (probe.x, probe.y);
    EXPECT_GT (lit.getRed(), lit.getGreen() + 60);

    // a disabled knob keeps its accent arcs at 28 % of their alpha, even under a faded parent
    panel.knob.setEnabled (false);
    panel.setAlpha (0.5f);
    image = renderComponent (panel);
    const auto dim = image.getPixelAt (probe.x, probe.y);
    // The arc must lose more than 40 % of its red yet still be redder than green, so it is faded
    // and not replaced by grey.
    EXPECT_LT (dim.getRed(), lit.getRed() * 0.6f);
    EXPECT_GT (dim.getRed(), dim.getGreen());
}

TEST (KnobDrawing, ImageKnobPicksTheFrameOfTheValue)
{
    VeskLookAndFeel lnf;
    lnf.knobWell = loadSkinImage ("Vesk_KNOB_WELL.png");
    // three marked frames: the one drawn shows its own colour at the centre
    for (auto colour : { juce::Colours::red, juce::Colours::green, juce::Colours::blue })
    {
        // The frame is transparent except for an 8 x 8 mark in its middle, which lands on the
        // knob's centre when the frame is drawn.
        juce::Image frame (juce::Image::ARGB, 40, 40, true);
        frame.clear ({ 16, 16, 8, 8 }, colour);
        lnf.knobFrames.push_back (frame);
    }
    KnobPanel panel (lnf);
    struct Case { float value; juce::Colour expected; };
    // With three frames the values 0, 0.5 and 1 fall on indices 0, 1 and 2, so the top value must
    // pick the last frame and not run past it.
    for (const auto& c : { Case { 0.0f, juce::Colours::red }, Case { 0.5f, juce::Colours::green }, Case { 1.0f, juce::Colours::blue } })
    {
        panel.knob.setValue (c.value, juce::dontSendNotification);
        const auto image = renderComponent (panel);
        EXPECT_TRUE (coloursNear (image.getPixelAt (60, 60), c.expected, 10)) << c.value;
    }
    // with the skin active the knob ignores the images
    panel.skinned = true;
    // The value is still 1 from the last case, so blue would show here if the frames were used.
    // The wide tolerance of 60 rules out a faint blue as well.
    EXPECT_FALSE (coloursNear (renderComponent (panel).getPixelAt (60, 60), juce::Colours::blue, 60));
}
