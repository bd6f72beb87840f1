/*
 * Lays two child labels over a caption and shows or hides them as a pair. The constructor adds
 * them hidden, resized puts them at the two ends, and setLive derives one colour for both from the
 * caption's own text colour before it updates their texts.
 */
#include "ui/pattern/PlayPanelParts.h"

VeskSyncCaption::VeskSyncCaption()
{
    for (auto* part : { &leftPart, &rightPart })
    {
        part->setJustificationType (juce::Justification::centredLeft);
        part->setBorderSize ({});
        part->setInterceptsMouseClicks (false, false);
        addChildComponent (*part);
    }
}

void VeskSyncCaption::resized()
{
    juce::Label::resized(); // the caption's own text editor covers it whole
    const int w = getWidth(), h = getHeight();
    const int half = w / 2;
    // Ends 18 px before the middle and has no width in a caption under 38 px. At 118 px this part
    // spans 0 to 41 and the right one 80 to 126.
    leftPart.setBounds (0, 0, half >= 19 ? half - 18 : 0, h);
    // The division reaches 8 px past the caption's right edge.
    rightPart.setBounds (w - 38, 0, 46, h);
}

void VeskSyncCaption::setLive (const juce::String& leftText, const juce::String& rightText, bool pending)
{
    // Hidden stays hidden for free: the poll hides idle readouts on every tick.
    if (leftText.isEmpty() && ! leftPart.isVisible() && ! rightPart.isVisible())
        return;
    const auto base = findColour (juce::Label::textColourId);
    juce::Colour colour;
    if (pending)
    {
        // Only the alpha drops: 255 becomes 115.
        colour = base.withAlpha ((juce::uint8) juce::jmin (juce::roundToInt (base.getAlpha() * 0.45), 255));
    }
    else
    {
        // 37.5 % of the way to white.
        const auto lifted = [] (juce::uint8 c) { return (juce::uint8) (255.0 - (255 - c) * 0.625); };
        // A channel of 100 becomes 255 - 155 * 0.625, cut to 158; the alpha is kept.
        colour = juce::Colour (lifted (base.getRed()), lifted (base.getGreen()), lifted (base.getBlue()),
                               base.getAlpha());
    }

    const bool shown = leftText.isNotEmpty();
    for (auto* part : { &leftPart, &rightPart })
    {
        part->setVisible (shown);
        if (part->findColour (juce::Label::textColourId) != colour)
            part->setColour (juce::Label::textColourId, colour);
    }
    if (leftPart.getText() != leftText)
        leftPart.setText (leftText, juce::dontSendNotification);
    if (rightPart.getText() != rightText)
        rightPart.setText (rightText, juce::dontSendNotification);
}
