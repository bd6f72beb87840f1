#pragma once

#include "ui/common/PopoutContentHooks.h"
#include "ui/common/VeskZoomAwareSlider.h"

#include <array>

class VeskAudioProcessor;

/** Seconds from a typed time: a bare number or one with "ms" is
    milliseconds, one with an "s" is seconds; no leading number gives 0. */
float veskListenSecsFromText (const juce::String& text);

/** The LISTEN panel's pitch read-out: the note and frequency heard, then the
    note (with QUANTIZE) or frequency the tracker plays; "NO PITCH" without a
    valid pitch. */
juce::String veskListenPitchText (bool valid, float heardHz, float playedHz, bool quantize);

/** The LISTEN panel's content, designed 460 × 605: switches side-chain
    listening on and off, chooses what it moves and how, locks descriptors
    and commits what is heard. It keeps no copy of the settings: every
    control writes the processor's listen settings in place and `refresh`
    reads them back. */
class VeskListenPanel : public VeskPlainPopoutContent
{
public:
    static constexpr int designW = 460, designH = 605;
    static constexpr int numLocks = 9;

    VeskListenPanel();
    ~VeskListenPanel() override;

    /** Copies the processor's listen settings into the controls, sending no
        change notification and never moving a knob the user holds. */
    void refresh();
    /** The caption of a PITCH RANGE choice, the index clamped into 0..3: "LOW  40 Hz". */
    static juce::String rangeText (int index);
    /** Opens the PITCH RANGE menu under the range button. */
    void showRangeMenu();
    /** The lettering font of this panel at the height. */
    juce::Font lettersFontOf (float height) const;

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    juce::MouseCursor getMouseCursor() override;

    juce::TextButton listenButton, targetA, targetB, targetBoth, trackPitchButton, quantizeButton, rangeButton,
        freezeButton, closeButton;
    std::array<juce::TextButton, numLocks> lockButtons;
    VeskZoomAwareSlider amountKnob, speedKnob, smoothKnob;
    VeskAudioProcessor* processor = nullptr;
    juce::Label amountLabel, speedLabel, smoothLabel, targetLabel, lockLabel, rangeLabel;

    // Geometry stored by `resized`; the drawing reads it.
    juce::Rectangle<int> frame, dragStrip, titleRect, hintRect, statusRect, meterRect, shapeBox;
    std::array<juce::Rectangle<int>, numLocks - 1> barRects;

private:
    juce::TooltipWindow tooltips { this, 500 };

    void buildControls();
    void styleKnob (juce::Slider& knob, juce::Label& label, const juce::String& caption, juce::Colour accent);
    void wireActions();
    void hideAndClose();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskListenPanel)
};
