// The MIDI-learn ring: the flash's fade and the timer's life, and where the
// rings are drawn.
#include "support/ui/ManualClock.h"
#include "support/ui/Snapshot.h"
#include "ui/common/HouseColours.h"
#include "ui/common/VeskMidiArmOverlay.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace vesktest::ui;

/** A panel with a rotary knob (value box below its dial) and a button, under
    an overlay covering it. */
struct ArmedPanel
{
    ArmedPanel()
    {
        panel.setSize (200, 200);
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 100, 30);
        knob.setBounds (50, 40, 100, 130);
        button.setBounds (10, 10, 20, 20);
        panel.addAndMakeVisible (knob);
        panel.addAndMakeVisible (button);
        overlay.setBounds (panel.getLocalBounds());
        panel.addAndMakeVisible (overlay);
    }

    void startFlash (juce::Component& control)
    {
        overlay.flashTarget = &control;
        overlay.flashLevel = 1.0f;
        overlay.startTimer (16);
    }

    juce::Component panel;
    juce::Slider knob;
    juce::TextButton button;
    VeskMidiArmOverlay overlay;
};

int ticksUntilFlashIsGone (VeskMidiArmOverlay& overlay)
{
    int ticks = 0;
    while (overlay.flashLevel > 0.0f && ticks < 100)
    {
        overlay.timerCallback();
        ++ticks;
    }
    return ticks;
}
} // namespace

TEST (VeskMidiArmOverlay, FlashFadesInSeventeenTicksAndTheTimerStopsOnceNothingIsArmed)
{
    ArmedPanel p;
    p.startFlash (p.knob);
    EXPECT_EQ (p.overlay.getTimerInterval(), 16);
    EXPECT_EQ (ticksUntilFlashIsGone (p.overlay), 17); // about 0.27 s
    EXPECT_EQ (p.overlay.flashLevel, 0.0f);
    EXPECT_FALSE (p.overlay.isTimerRunning());

    // Armed: the flash fades but the pulse keeps the timer going until disarmed.
    p.overlay.setArmed (&p.knob);
    EXPECT_EQ (p.overlay.getTimerInterval(), 33);
    p.startFlash (p.knob);
    EXPECT_EQ (ticksUntilFlashIsGone (p.overlay), 17);
    p.overlay.timerCallback();
    EXPECT_TRUE (p.overlay.isTimerRunning());
    p.overlay.setArmed (nullptr);
    EXPECT_FALSE (p.overlay.isTimerRunning());

    // Disarming during a flash leaves the timer to the flash.
    p.overlay.setArmed (&p.button);
    p.startFlash (p.button);
    p.overlay.setArmed (nullptr);
    EXPECT_TRUE (p.overlay.isTimerRunning());
}

TEST (VeskMidiArmOverlay, DestroyedArmedControlStopsTheTimerAtTheNextTick)
{
    ArmedPanel p;
    auto doomed = std::make_unique<juce::TextButton>();
    p.panel.addAndMakeVisible (*doomed);
    p.overlay.setArmed (doomed.get());
    p.overlay.timerCallback();
    EXPECT_TRUE (p.overlay.isTimerRunning());
    doomed.reset();
    p.overlay.timerCallback();
    EXPECT_FALSE (p.overlay.isTimerRunning());
}

TEST (VeskMidiArmOverlay, RingsCircleTheDialAndFrameOtherControls)
{
    ManualClock clock (1000250); // a quarter into the pulse: full strength
    ArmedPanel p;
    p.overlay.setArmed (&p.knob);
    p.startFlash (p.button);
    const auto image = renderComponent (p.overlay);
    writeSnapshot (image, "VeskMidiArmOverlay", "armedKnobFlashedButton");
    const auto clear = juce::Colours::transparentBlack;

    // Dial square (50, 40, 100, 100), centre (100, 90): the acid ring at 42 + 2.
    EXPECT_TRUE (coloursNear (image.getPixelAt (144, 90), vkAcid, 40));
    EXPECT_TRUE (coloursNear (image.getPixelAt (100, 90 - 44), vkAcid, 40));
    EXPECT_EQ (countInk (image, { 75, 65, 50, 50 }, clear), 0) << "nothing inside the ring";
    EXPECT_EQ (countInk (image, { 40, 142, 120, 50 }, clear), 0) << "the value box is not circled";

    // The button (10, 10, 20, 20): a white frame 2 px outside it.
    EXPECT_GT (image.getPixelAt (20, 8).getBrightness(), 0.7f);
    EXPECT_GT (image.getPixelAt (20, 8).getAlpha(), 150);
    EXPECT_EQ (countInk (image, { 13, 13, 14, 14 }, clear), 0);

    // A hidden control has no ring.
    p.knob.setVisible (false);
    const auto hidden = renderComponent (p.overlay);
    EXPECT_EQ (countInk (hidden, { 40, 30, 120, 120 }, clear), 0);
}
