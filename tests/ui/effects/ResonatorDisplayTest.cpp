/*
 * Drives the note naming, the small controls and the plot of veskrez directly, with no processor
 * or editor behind them. The control tests hand made-up mouse and wheel events to a component's
 * handlers and compare what its callbacks receive. The plot tests go through DisplayRig, which
 * writes levels and one note straight into the display's state; the component is then rendered to
 * an image and its pixels are read. Whatever a test sets on the display must be in place before
 * the render that checks it.
 */
#include "support/ui/MouseEvents.h"
#include "support/ui/Snapshot.h"
#include "ui/effects/ResonatorDisplay.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

TEST (RezNoteName, NamesTheNearestEqualTemperedNote)
{
    // Two names meet halfway in pitch, not in hertz: above A4 that is 440 * 2^(1/24), about 452.9
    // Hz, so 452 stays A4 and 454 is A#4. At 2 Hz the note number is 69 + 12 * log2 (2 / 440),
    // about -24.4; it rounds to -24 and must still come out as C in octave -3, so negative numbers
    // have to wrap correctly. Zero, a negative frequency and 1 Hz give an empty name.
    const struct
    {
        float hz;
        const char* name;
    } cases[] = { { 440.0f, "A4" },  { 261.6f, "C4" },   { 27.5f, "A0" },  { 16.35f, "C0" }, { 8.18f, "C-1" },
                  { 2.0f, "C-3" },   { 466.16f, "A#4" }, { 452.0f, "A4" }, { 454.0f, "A#4" }, { 1.0f, "" },
                  { 0.0f, "" },      { -5.0f, "" } };
    for (const auto& c : cases)
        EXPECT_EQ (veskrez::noteNameOfHz (c.hz), juce::String (c.name)) << c.hz;
}

TEST (RezPageButton, TheHalfPressedGivesTheStepAndAPressLessClickStepsForward)
{
    juce::ScopedJuceInitialiser_GUI gui;
    veskrez::PageButton button;
    // A width of 100 puts the split at x = 50: the press at 20 steps back, and the press exactly
    // on 50 already counts as the right half.
    button.setBounds (0, 0, 100, 20);
    std::vector<int> steps;
    button.onStep = [&] (int d) { steps.push_back (d); };

    // The click the button makes on release (or on a key) follows each press.
    button.clicked(); // keys or a programmatic click: no press position
    button.mouseDown (mouseAt (button, { 20.0f, 10.0f }));
    button.clicked(); // released over the right half
    button.mouseDown (mouseAt (button, { 50.0f, 10.0f }));
    button.clicked();

    EXPECT_EQ (steps, (std::vector<int> { 1, -1, 1 }));
    // A click uses up its press. With pressX back at -1, a later key click steps forward instead
    // of repeating the side of the last press.
    EXPECT_EQ (button.pressX, -1);
}

TEST (RezTextItem, ClicksAndWheelReachOnlyTheCallbacksTheyAreFor)
{
    juce::ScopedJuceInitialiser_GUI gui;
    WheelRecorder parent;
    parent.setBounds (0, 0, 200, 50);
    veskrez::TextItem item;
    // The item must be a child of the recorder, because parent.heard is how the test sees a wheel
    // event that the item passes on.
    parent.addAndMakeVisible (item);
    item.setBounds (10, 10, 50, 12);

    item.mouseDown (mouseAt (item, { 5.0f, 5.0f })); // no callback: nothing to call
    int clicks = 0;
    std::vector<int> wheels;
    item.onClick = [&] { ++clicks; };
    item.onWheel = [&] (int d) { wheels.push_back (d); };
    item.mouseDown (rightPressAt (item, { 5.0f, 5.0f }));
    EXPECT_EQ (clicks, 0) << "a popup click never clicks";
    item.mouseDown (mouseAt (item, { 5.0f, 5.0f }));
    EXPECT_EQ (clicks, 1);

    // The sign of deltaY alone sets the step: 0.25 gives 1 and -0.25 gives -1. Shift does not stop
    // the step, unlike command and alt below.
    item.mouseWheelMove (mouseAt (item, { 5.0f, 5.0f }), wheelStep (0.25f));
    item.mouseWheelMove (mouseAt (item, { 5.0f, 5.0f }, juce::ModifierKeys::shiftModifier), wheelStep (-0.25f));
    EXPECT_EQ (wheels, (std::vector<int> { 1, -1 }));
    EXPECT_TRUE (parent.heard.empty());

    auto sideways = wheelStep (0.0f);
    sideways.deltaX = 0.25f;
    item.mouseWheelMove (mouseAt (item, { 5.0f, 5.0f }), sideways);
    item.mouseWheelMove (mouseAt (item, { 5.0f, 5.0f }, juce::ModifierKeys::commandModifier), wheelStep (0.25f));
    item.mouseWheelMove (mouseAt (item, { 5.0f, 5.0f }, juce::ModifierKeys::altModifier), wheelStep (0.25f));
    EXPECT_EQ (wheels.size(), 2u);
    EXPECT_EQ (parent.heard.size(), 3u) << "a sideways or modified wheel goes to the parent";
}

TEST (RezPopoutTriangle, AnInactiveTriangleIsFaintAndIgnoresClicks)
{
    juce::ScopedJuceInitialiser_GUI gui;
    veskrez::PopoutTriangle triangle;
    triangle.setBounds (0, 0, 14, 14);
    int opened = 0;
    triangle.onClick = [&] { ++opened; };
    triangle.mouseDown (mouseAt (triangle, { 10.0f, 4.0f }));
    EXPECT_EQ (opened, 0);
    const auto faint = renderComponent (triangle);
    // The point (10, 4) lies in the upper right half. 0x4C is 76 of 255, about 30 percent opacity;
    // the active triangle reaches 0xD9, which is 217 or about 85 percent.
    EXPECT_EQ (faint.getPixelAt (10, 4).getAlpha(), 0x4C);
    EXPECT_EQ (faint.getPixelAt (4, 10).getAlpha(), 0) << "the lower left half stays empty";

    triangle.active = true;
    triangle.mouseDown (rightPressAt (triangle, { 10.0f, 4.0f }));
    EXPECT_EQ (opened, 1) << "any button opens it";
    EXPECT_EQ (renderComponent (triangle).getPixelAt (10, 4).getAlpha(), 0xD9);
}

namespace
{
/** A display with one note ringing and both spectra at a level. */
struct DisplayRig
{
    DisplayRig()
    {
        display.setBounds (0, 0, 300, 110);
        display.snapLive = true;
        display.ticksSinceSnap = 0;
        display.inSpectrum.fill (-90.0f);
        display.outSpectrum.fill (-90.0f);
    }

    // Uses only the first pitch and partial slot, so a second call replaces the note. The line is
    // expected at hz * ratio.
    void ring (float hz, float ratio = 1.0f)
    {
        display.snap.pitchCount = 1;
        display.snap.pitchHz[0] = hz;
        display.snap.pitchAmp[0] = 0.0f;
        display.snap.partialCount = 1;
        display.snap.partialWeight[0] = 1.0f;
        display.snap.shiftRatio = ratio;
    }

    /** Ink columns of the partial lines, read on a row inside the plot that
        no spectrum, label or text crosses. */
    std::vector<int> partialColumns()
    {
        const auto image = renderComponent (display);
        std::vector<int> columns;
        for (int x = 5; x < display.getWidth() - 5; ++x)
        {
            const auto c = image.getPixelAt (x, 60);
            if (c.getRed() > 20) // the faint grid lines stay below this
                columns.push_back (x);
        }
        return columns;
    }

    // Declared before the display, so JUCE is initialised before the component is built and shut
    // down after it is destroyed.
    juce::ScopedJuceInitialiser_GUI gui;
    veskrez::Display display;
};
} // namespace

TEST (RezDisplay, PartialsSitOnTheFrequencyAxisAndOnlyInsideItsRange)
{
    DisplayRig rig;
    // The plot is 300 wide less 4 at each side. 6.2791467 is ln (16000 / 30), so the axis is
    // logarithmic from 30 Hz to 16 kHz. For 440 Hz that gives 4 + 292 * 2.6856 / 6.2791 = 128.9,
    // column 128; 880 Hz gives 161.1, column 161.
    const float W = 292.0f;
    const auto columnOf = [&] (float hz) { return (int) std::floor (4.0f + W * std::log (hz / 30.0f) / 6.2791467f); };
    ASSERT_TRUE (rig.partialColumns().empty()) << "no note: no partial line";

    // The range applies to the shifted frequency: 12000 Hz is on the axis, but with ratio 2 it
    // becomes 24000 Hz and is dropped.
    const struct
    {
        float hz, ratio;
        int column; // -1: not drawn
    } cases[] = { { 440.0f, 1.0f, columnOf (440.0f) }, { 440.0f, 2.0f, columnOf (880.0f) },
                  { 20.0f, 1.0f, -1 },                 { 12000.0f, 2.0f, -1 } };
    for (const auto& c : cases)
    {
        rig.ring (c.hz, c.ratio);
        EXPECT_EQ (rig.partialColumns(), c.column < 0 ? std::vector<int> {} : std::vector<int> { c.column }) << c.hz << " x" << c.ratio;
    }

    rig.ring (440.0f);
    rig.display.snap.partialWeight[0] = 0.0f;
    EXPECT_TRUE (rig.partialColumns().empty()) << "a partial without gain is not drawn";
}

TEST (RezDisplay, AfterSevenTicksWithoutAPictureOnlyTheTextsAndFrameRemain)
{
    DisplayRig rig;
    rig.ring (440.0f);
    rig.display.inSpectrum.fill (-20.0f);
    rig.display.outSpectrum.fill (-30.0f);
    rig.display.centreText = "LISTENING";
    const auto live = renderComponent (rig.display);
    writeSnapshot (live, "RezDisplay", "live");
    EXPECT_TRUE (identical (live, renderComponent (rig.display)));

    // The arrays still hold -20 and -30 dB here, so the fill has to vanish because of snapLive and
    // the tick count, not because the levels fell.
    rig.display.snapLive = false;
    rig.display.ticksSinceSnap = 8;
    const auto idle = renderComponent (rig.display);
    writeSnapshot (idle, "RezDisplay", "idle");
    const juce::Rectangle<int> plotBottom { 6, 70, 288, 20 }; // under the input fill, above the size texts
    EXPECT_GT (countInk (live, plotBottom, juce::Colours::black), 1000);
    EXPECT_EQ (countInk (idle, plotBottom, juce::Colours::black), 3 * 20) << "only the three grid lines are left";
    const auto centre = inkBounds (idle, { 4, 40, 292, 16 }, juce::Colours::black);
    EXPECT_FALSE (centre.isEmpty()) << "the centre text stays";
}
