#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class VeskAudioProcessor;
namespace tarvol
{
struct EnvShape;
}

/** The envelope graph of the AMP section or of a filter panel: the envelope
    drawn from its parameters and its three stage curves, with a dot on the
    display voice's position (AMP and FILTER; FILTER 2 has none). A vertical
    drag bends the stage under the pointer, a popup click picks its curve
    type; each gesture is one named undo step. */
class VeskEnvDisplay : public juce::Component
{
public:
    /** Where the stages lie, in pixels, and the times and level they show. */
    struct Geom
    {
        bool valid = false;
        float left = 0, attackEnd = 0, decayEnd = 0, right = 0, sustainEnd = 0, bottom = 0, top = 0, sustainY = 0,
              height = 0;
        float attack = 0, decay = 0, release = 0, sustain = 0;
    };
    Geom computeGeom() const;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** The envelope's name in undo steps: "AMP", "FILTER" or "FILTER 2". */
    juce::String envelopeName() const;
    /** What the drawing depends on, for the panel's poll to repaint only on a change. */
    juce::uint64 liveSignature() const;

    VeskAudioProcessor* processor = nullptr;
    const juce::Image* skinImage = nullptr;
    juce::Colour accentColour;
    /** Attack, decay, sustain, release and the time-range switch. */
    std::array<juce::String, 5> paramIds;
    bool isAmp = true;
    int filterIndex = 0;
    int dragSegment = -1;
    float dragStartY = 0.0f;
    float dragStartBend = 0.0f;
    juce::uint64 shownSignature = 0;

private:
    tarvol::EnvShape* shape() const;
    float plain (int which) const;
    /** The dot on the display voice's envelope, when it is in a drawn stage. */
    bool playheadAt (const Geom& geom, juce::Point<float>& dot) const;
    void showCurveMenu (int stage, juce::Point<int> localPosition);
};
