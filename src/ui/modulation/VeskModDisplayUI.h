#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VeskAudioProcessor;

/** The graph of the slot shown in the MOD drawer: the LFO's shape, the
    envelope, the MSEG curve or a level bar, live. On an ENV slot it edits the
    envelope: a vertical drag on a stage bends it, a popup click picks its
    curve type. The drawer's layout writes the members below and repaints;
    the panel's timer repaints it while it shows. */
class VeskModDisplayUI : public juce::Component
{
public:
    explicit VeskModDisplayUI (VeskAudioProcessor& p) : processor (&p) {}

    /** Where the envelope's stages lie: x positions and y positions in
        component pixels, and the floored times (seconds) and sustain level
        they were built from. Stage widths grow with the square root of time. */
    struct EnvGeom
    {
        bool valid = false;
        float left = 0, attackEnd = 0, holdEnd = 0, decayEnd = 0, right = 0, sustainEnd = 0;
        float bottom = 0, top = 0, sustainY = 0, height = 0;
        float attack = 0, hold = 0, decay = 0, release = 0, sustain = 0;
        int mode = 0;
    };

    EnvGeom computeEnvGeom() const;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** Repaints when anything the graph draws has changed since the last
        call, so a still slot costs nothing; the panel's poll calls it while
        the graph shows. */
    void followLiveValues();

    VeskAudioProcessor* processor = nullptr; // nothing is drawn or edited without one
    int slot = 0;                            // MOD slot 0..11
    int viewKind = 0;                        // the slot's source at the last layout: 0 SHAPE, 1 ENVELOPE, 8 MSEG, else LEVEL
    juce::Colour accentColour { 0xFFEE82EE };
    int dragSegment = -1; // stage 0..2 being bent, -1 while idle
    float dragStartY = 0.0f;
    float dragStartBend = 0.0f;

    /** The inner drawing area shared by the views, and the bypass dimming. */
    struct Frame
    {
        float x = 8.0f, y = 20.0f, width = 0.0f, height = 0.0f, centreY = 0.0f;
        float dim = 1.0f;
        juce::Colour dimmed (juce::Colour c) const { return c.withMultipliedBrightness (dim); }
        float bottom() const { return y + height; }

        /** The stroke of every curve the views draw. */
        static juce::PathStrokeType curveStroke() { return { 1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::butt }; }
        /** The playhead: a white 7-pixel dot. */
        void dot (juce::Graphics& g, juce::Point<float> centre, juce::uint8 alpha) const
        {
            g.setColour (dimmed (juce::Colours::white.withAlpha (alpha)));
            g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre (centre));
        }
    };

private:
    int tableSlot() const noexcept { return juce::jlimit (0, 11, slot); }
    void paintEnvelopeView (juce::Graphics&, const Frame&);
    void paintShapeView (juce::Graphics&, const Frame&);
    void paintMsegView (juce::Graphics&, const Frame&);
    void paintLevelView (juce::Graphics&, const Frame&);
    void paintTitle (juce::Graphics&, const Frame&);

    /** The stage under an x position (0 attack, 1 hold and decay, 2 plateau and release), -1 outside. */
    static int stageAt (const EnvGeom&, float x) noexcept;
    void showCurveMenu (int stage, juce::Point<int> localPosition);
    /** The slot's SHAPE parameter as an index 0..9. */
    int lfoShape() const;
    /** "PER-NOTE" or "CHANNEL" while that pressure came in the last second, else null. */
    const char* pressureHint() const;
    /** A digest of every live value the shown view draws from. */
    juce::uint64 liveSignature() const;
    juce::uint64 shownSignature = 0;

    /** Names the undo step a graph edit of one stage opens ("Set MOD 3 Decay Bend"). */
    static juce::String stepName (int slotIndex, int stage, const juce::String& what);

    JUCE_DECLARE_NON_COPYABLE (VeskModDisplayUI)
};
