/*
 * Shows the preset name, which is the combo box's text for an empty selection, and scrolls it when
 * it is too wide. restartMarquee measures the name and decides whether the timer runs,
 * timerCallback moves the offset, and paint draws from the stored width and offset. Because the
 * width is stored, a new name or font needs another restartMarquee call.
 */
#include "ui/editor/VeskEditorContent.h"

#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/VeskClicks.h"

#include <cmath>

// The header's preset name box: its clicks, the sideways scroll of a name
// too wide for it and the dot that marks a changed preset.

namespace
{
constexpr int marqueeTickMs = 33;
constexpr double marqueeTickCount = 1000.0 / 30.0; // counted per tick whatever the real interval
constexpr double marqueeRestMs = 1500.0;
constexpr float marqueeStep = 0.9333334f; // 28 px per counted second
constexpr float marqueeGap = 24.0f;       // between the name and the copy that follows it
} // namespace

VeskEditorContent::PresetComboBox::~PresetComboBox() { stopTimer(); }

void VeskEditorContent::PresetComboBox::mouseDown (const juce::MouseEvent& e)
{
    // A popup click without a handler is swallowed. The combo box's own mouse handling runs only
    // when no left-click handler is set.
    if (veskclick::isPopupClick (e.mods))
    {
        if (onRightClick)
            onRightClick();
    }
    else if (onLeftClick)
    {
        onLeftClick();
    }
    else
    {
        juce::ComboBox::mouseDown (e);
    }
}

void VeskEditorContent::PresetComboBox::restartMarquee()
{
    // The 4 px are the 2 px that paint clips off on each side. A box 160 wide has room for 156, so
    // a name of 200 overflows by 44 and scrolls.
    const int room = juce::jmax (getWidth() - 4, 0);
    marqueeTextWidth = veskTextWidth (getLookAndFeel().getComboBoxFont (*this), getTextWhenNothingSelected());
    marqueePhase = 0;
    marqueeElapsedMs = 0.0;
    marqueeOffset = 0.0f;
    if (room > 0 && marqueeTextWidth > (float) room)
    {
        marqueeOverflow = marqueeTextWidth - (float) room;
        // A running timer is left alone; the reset phase and count already give the new name its
        // full rest.
        if (! isTimerRunning())
            startTimer (marqueeTickMs);
    }
    else
    {
        marqueeOverflow = 0.0f;
        stopTimer();
    }
    repaint();
}

void VeskEditorContent::PresetComboBox::setMarqueeEnabled (bool enabled)
{
    // Repeating the current setting must not send a scrolling name back to its start.
    if (enabled == marqueeEnabled)
        return;
    marqueeEnabled = enabled;
    if (enabled)
    {
        restartMarquee();
        return;
    }
    stopTimer();
    marqueeOffset = 0.0f;
    // Zero overflow sends paint down the plain combo box path.
    marqueeOverflow = 0.0f;
    repaint();
}

void VeskEditorContent::PresetComboBox::timerCallback()
{
    marqueeElapsedMs += marqueeTickCount;
    const float period = marqueeTextWidth + marqueeGap;
    // Phase 0 rests and phase 1 scrolls; only restartMarquee leads back to the rest. A 200 px name
    // has a period of 224 px, or 240 ticks. Subtracting the period keeps the fraction, so the
    // following copy takes over without a jump.
    if (marqueePhase == 1)
    {
        marqueeOffset += marqueeStep;
        if (period > 0.0f && marqueeOffset >= period)
            marqueeOffset -= period;
    }
    else if (marqueeElapsedMs + 1.0e-6 >= marqueeRestMs) // 45 summed counts fall a hair short of 1500
    {
        marqueePhase = 1;
        marqueeElapsedMs = 0.0;
    }
    repaint();
}

void VeskEditorContent::PresetComboBox::paint (juce::Graphics& g)
{
    if (! marqueeEnabled || marqueeOverflow <= 0.0f)
    {
        juce::ComboBox::paint (g);
    }
    else
    {
        const int w = getWidth(), h = getHeight();
        // Draws the box alone, since the base class's paint would add the name at its fixed place.
        getLookAndFeel().drawComboBox (g, w, h, false, w, 0, 0, h, *this);
        const auto name = getTextWhenNothingSelected();
        if (name.isNotEmpty())
        {
            juce::Graphics::ScopedSaveState saved (g);
            g.setColour (findColour (juce::ComboBox::textColourId));
            g.setFont (getLookAndFeel().getComboBoxFont (*this));
            g.reduceClipRegion (2, 1, juce::jmax (w - 4, 0), juce::jmax (h - 2, 0));
            const int textBox = (int) std::ceil (marqueeTextWidth);
            const int x0 = 2 - (int) std::round (marqueeOffset);
            // With a 200 px name, an offset of 100 and a box 160 wide, the copies start at -98,
            // 126 and 350; the third lies past the right edge and is skipped.
            for (int copy = 0; copy < 3; ++copy)
            {
                const int x = x0 + copy * (textBox + (int) marqueeGap);
                if (x <= w - 2)
                    g.drawText (name, x, 1, textBox + 4, h - 2, juce::Justification::centredLeft, false);
            }
        }
    }

    if (showModifiedDot)
    {
        const auto w = (float) getWidth();
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
        g.fillEllipse (w - 10.5f, 1.5f, 9.0f, 9.0f);
        g.setColour (vkAcid);
        g.fillEllipse (w - 9.0f, 3.0f, 6.0f, 6.0f);
    }
}

void VeskEditorContent::PresetComboBox::resized()
{
    if (getWidth() > 0 && getHeight() > 0)
        juce::ComboBox::resized();
    // The room depends on the width, so the overflow has to be measured again.
    if (marqueeEnabled)
        restartMarquee();
}
