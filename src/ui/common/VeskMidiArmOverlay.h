#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A transparent layer over a panel or window that marks MIDI learn: a ring
    pulsing once a second in the acid accent around the control waiting for a
    controller, and a white ring fading over about a quarter second around the
    control that has just learned one. It takes no clicks and owns no MIDI
    logic: the panel arms it, disarms it and starts the flash. The controls
    are held weakly; a destroyed control simply stops being drawn. */
class VeskMidiArmOverlay : public juce::Component, private juce::Timer
{
public:
    VeskMidiArmOverlay();
    ~VeskMidiArmOverlay() override;

    /** Marks the control waiting for a controller (null clears it). Arming
        runs the timer at 33 ms; clearing stops it unless a flash is running. */
    void setArmed (juce::Component* control);

    /** One ring around a control: a circle around a rotary knob's dial (its
        value box left out), else a rounded rectangle around its bounds. */
    void drawRing (juce::Graphics&, juce::Component& target, juce::Colour colour, float thickness, float pad) const;

    void paint (juce::Graphics&) override;
    /** Fades the flash by 0.06 and repaints; stops once nothing is armed and the flash is gone. */
    void timerCallback() override;

    // The panel starts a flash by setting both and running the timer at 16 ms.
    using juce::Timer::getTimerInterval;
    using juce::Timer::isTimerRunning;
    using juce::Timer::startTimer;
    using juce::Timer::stopTimer;

    juce::Component::SafePointer<juce::Component> armedTarget;
    juce::Component::SafePointer<juce::Component> flashTarget;
    float flashLevel = 0.0f;

private:
    bool showing (const juce::Component& control) const;
};
