/*
 * Draws the listen panel and words its pitch readout. paint() works downwards from the background
 * and frame through the texts to the level meter, the descriptor bars and the wave class box. Its
 * values come through separate relaxed atomic loads, so one picture may mix values stored at
 * slightly different moments. Text and outlines take their alpha through two helpers, one scaling
 * what a colour has and one replacing it, so that they follow the skin's ink.
 */
#include "ui/settings/VeskListenPanel.h"

#include "processor/PluginProcessor.h"
#include "processor/params/NoteNames.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/VeskLookAndFeel.h"

#include <cmath>

// What the listener hears: the side-chain status, the pitch, the input level,
// one bar per descriptor and the wave class, all read from the processor at
// the poll rate.

namespace
{
constexpr auto relaxedOrder = std::memory_order_relaxed;
const juce::Colour warnRed { 0xFFFF0000 };

// Scales the alpha the colour already has: 200 with ink 0.5 gives 100. The cap keeps an ink above
// 1 from wrapping round in the byte, and the cast picks the overload that takes 0 to 255, not the
// float one that takes 0 to 1.
juce::Colour inked (juce::Colour c, float ink)
{
    return c.withAlpha ((juce::uint8) juce::jmin (255, (int) std::round (c.getAlpha() * ink)));
}

// Replaces the alpha, whatever it was: 0.6 gives 153.
juce::Colour fraction (juce::Colour c, float f)
{
    const int a = f <= 0.0f ? 0 : (f >= 1.0f ? 255 : (int) std::lrint (f * 255.0f));
    return c.withAlpha ((juce::uint8) a);
}

// Rounds to the nearest semitone: 440 Hz is note 69, 880 Hz is 81. hz must be above zero, as the
// logarithm of zero has no integer form; veskListenPitchText() tests for that before both calls.
juce::String noteNameOf (float hz)
{
    const double note = 12.0 * std::log2 ((double) hz / 440.0) + 69.0;
    return veskMidiNoteName (juce::jlimit (0, 127, (int) std::round (note)));
}

const char* shapeClassName (int index)
{
    static const char* const names[] = { "SAW", "SQUARE", "TRIANGLE", "RECT", "NOISE", "SINE", "WAVE", "DRAW" };
    return index >= 0 && index < 8 ? names[index] : "--";
}
} // namespace

juce::String veskListenPitchText (bool valid, float heardHz, float playedHz, bool quantize)
{
    if (! valid)
        return "NO PITCH";
    // A heard pitch of zero drops the note name but still prints its Hz. With 440 heard and 452.3
    // played the text ends in "440.0 Hz  ->  452.3 Hz"; with quantize on, a note name stands after
    // the arrow instead.
    auto text = (heardHz > 0.0f ? noteNameOf (heardHz) : juce::String()) + "  " + juce::String (heardHz, 1) + " Hz";
    if (playedHz > 0.0f)
        text << "  ->  " << (quantize ? noteNameOf (playedHz) : juce::String (playedHz, 1) + " Hz");
    return text;
}

void VeskListenPanel::paint (juce::Graphics& g)
{
    const bool skin = veskcarapace::paintWindowBackground (g, *this, getLocalBounds());
    const float ink = skin ? veskcarapace::inkAlphaFor (*this) : 1.0f;
    if (processor == nullptr)
        return;

    const auto& settings = processor->listenSettings;
    const auto& heard = processor->listenOffsets;
    const int target = settings.target.load (relaxedOrder);
    const auto accent = target == 0 ? vkAcid : (target == 1 ? vkViolet : vkText);

    // The flat fill is the fallback both without a skin and when the skin's face could not be
    // drawn.
    if (! skin || ! veskcarapace::style::windowFace (g, *this, frame, 0.0f, juce::Colour (0xFF1E1E1E), false, 1.0f))
    {
        g.setColour (vkBgPanel);
        g.fillRect (frame);
    }
    g.setColour (fraction (accent, 0.7f * ink));
    g.drawRect (frame.toFloat().reduced (0.6f).withSizeKeepingCentre (juce::jmax (0.0f, frame.getWidth() - 1.2f),
                                                                       juce::jmax (0.0f, frame.getHeight() - 1.2f)),
                1.2f);

    g.setColour (inked (vkText, ink));
    g.setFont (lettersFontOf (14.0f).boldened());
    g.drawText ("INPUT - LISTEN & MATCH", titleRect, juce::Justification::centredLeft, true);
    g.setColour (inked (vkDim, ink));
    g.setFont (lettersFontOf (10.0f));
    g.drawFittedText ("Set this track's sidechain to the source you want Vesk to imitate.", hintRect,
                      juce::Justification::topLeft, 2);

    // Status on the left half of its row, pitch on the right half.
    const int status = heard.listenStatus.load (relaxedOrder);
    const auto statusColour = status == VeskListen::statusOk ? vkAcid
                            : status == VeskListen::statusNotSet ? warnRed
                                                                 : vkDim;
    // Halves are rounded down, so a row 301 wide gives two of 150 and leaves its last column
    // empty.
    const int half = statusRect.getWidth() / 2;
    g.setColour (inked (statusColour, ink));
    g.drawText (VeskListen::statusText (status), statusRect.withWidth (half), juce::Justification::centredLeft, true);

    const bool pitchValid = heard.listenShownPitchValid.load (relaxedOrder);
    const auto pitchText = veskListenPitchText (pitchValid, heard.listenShownHz.load (relaxedOrder),
                                                processor->listenVoiceHz(), settings.pitchQuantize.load (relaxedOrder));
    const auto pitchColour = pitchValid ? vkText : warnRed;
    auto* house = dynamic_cast<VeskLookAndFeel*> (&getLookAndFeel());
    g.setFont (house != nullptr ? house->numbersFont (11.0f) : veskLettersFont (11.0f, juce::Font::plain));
    g.setColour (inked (pitchColour, ink));
    g.drawText (pitchText, statusRect.withTrimmedLeft (half).withWidth (half), juce::Justification::centredRight, true);

    // Input level.
    const auto well = skin ? juce::Colours::black.withAlpha ((juce::uint8) 0x59) : vkBgMid;
    g.setColour (well);
    g.fillRect (meterRect);
    const float level = juce::jlimit (0.0f, 1.0f, processor->getListenWorker().listenLevel.load (relaxedOrder));
    g.setColour (vkAcid.withAlpha ((juce::uint8) 0xCC));
    // Full level is 420 px wide, so 0.5 fills 210 px.
    g.fillRect (meterRect.withWidth (juce::jmax (0, (int) std::round (420.0f * level))));
    g.setColour (fraction (vkDim, 0.6f * ink));
    g.drawRect (meterRect, 1);

    // One bar per descriptor, then the wave class box.
    const bool anyChoice = heard.listenPendingShape[0].load (relaxedOrder) >= 0
                        || heard.listenPendingShape[1].load (relaxedOrder) >= 0;
    // The last lock index is the wave class, which has a box of its own; barRects and listenShown
    // are read for the indices before it.
    for (int k = 0; k < numLocks; ++k)
    {
        const auto box = k < numLocks - 1 ? barRects[(size_t) k] : shapeBox;
        g.setColour (well);
        g.fillRect (box);
        if (k < numLocks - 1)
        {
            const float v = juce::jlimit (0.0f, 1.0f, heard.listenShown[(size_t) k].load (relaxedOrder));
            g.setColour (vkViolet.withAlpha ((juce::uint8) 0xD9));
            // Moving the top leaves the bottom edge in place, so the bar grows upwards: 0.5 fills
            // 11 of 22 px.
            g.fillRect (box.withTop (box.getBottom() - (int) std::round (22.0f * v)));
        }
        else
        {
            g.setColour (inked (anyChoice ? accent : vkDim, ink));
            g.setFont (lettersFontOf (8.0f));
            g.drawFittedText (shapeClassName (heard.listenShownShape.load (relaxedOrder)), box,
                              juce::Justification::centred, 1);
        }
        g.setColour (fraction (vkDim, 0.5f * ink));
        g.drawRect (box, 1);
    }
}
