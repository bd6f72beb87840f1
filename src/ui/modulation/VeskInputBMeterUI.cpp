/*
 * Draws a modulation slot's second input as a vertical bar. Painting lays down the window face,
 * asks inputBBipolar which scale applies, then adds the zero line, the compare window, the
 * threshold and finally the bar, so the bar lies on top. Level, function and thresholds are read
 * from the processor at each paint; the component keeps no copy of them.
 */
#include "ui/modulation/VeskInputBMeterUI.h"

#include "processor/PluginProcessor.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/VeskLookAndFeel.h"

#include <cmath>

namespace
{
constexpr int firstCompareFunc = 1, lastCompareFunc = 4; // ABOVE, BELOW, INSIDE, OUTSIDE
constexpr int insideFunc = 3;

float plainValue (VeskAudioProcessor& processor, const juce::String& id)
{
    // The lookup gives null for an id the parameter state does not know; such a parameter reads as
    // 0.
    const auto* value = processor.getParameterState().getRawParameterValue (id);
    return value != nullptr ? value->load() : 0.0f;
}
} // namespace

VeskInputBMeterUI::VeskInputBMeterUI() { setInterceptsMouseClicks (false, false); }

VeskInputBMeterUI::VeskInputBMeterUI (VeskAudioProcessor& p) : VeskInputBMeterUI() { processor = &p; }

bool VeskInputBMeterUI::inputBBipolar (VeskAudioProcessor& processor, int slot)
{
    const auto& slots = processor.getModEngine().slots;
    const auto& c = slots[(size_t) juce::jlimit (0, 11, slot)];
    switch ((int) c.inputBType)
    {
        // The source slot's index is limited as well, so a stored value outside 0..11 cannot index
        // past the table.
        case 1: return slots[(size_t) juce::jlimit (0, 11, (int) c.inputBSlot)].bipolar;
        case 2: return tarvol::isBipolarContext (c.inputBCtx);
        default: return true;
    }
}

void VeskInputBMeterUI::paint (juce::Graphics& g)
{
    if (processor == nullptr)
        return;

    const auto bounds = getLocalBounds();
    const auto& face = VeskLookAndFeel::winModMeter;
    if (face.isValid())
    {
        if (! veskcarapace::style::windowFace (g, *this, bounds, 4.0f, juce::Colour (0xFF08090C), false, 1.0f)
            && ! g.getClipBounds().isEmpty())
            g.drawImage (face, bounds.toFloat(), juce::RectanglePlacement::stretchToFit);
    }
    else
    {
        g.setColour (juce::Colours::black);
        g.fillRoundedRectangle (bounds.toFloat(), 4.0f);
    }

    const float innerW = (float) juce::jmax (0, getWidth() - 4);
    const float innerH = (float) juce::jmax (0, getHeight() - 12);
    if (innerH < 4.0f || innerW < 2.0f)
        return;
    const float left = 2.0f, top = 6.0f, cy = top + innerH / 2.0f;

    const int s = juce::jlimit (0, 11, slot);
    const auto& c = processor->getModEngine().slots[(size_t) s];
    const bool bipolar = inputBBipolar (*processor, s);
    const auto y = [&] (float v) {
        // Both scales leave 4 % of the height free at either end. With innerH 100, a value of 1
        // lies at y 10 on both, while y 102 is -1 on the bipolar scale and 0 on the unipolar one.
        return bipolar ? cy - 0.46f * innerH * juce::jlimit (-1.0f, 1.0f, v)
                       : top + 0.96f * innerH - 0.92f * innerH * juce::jlimit (0.0f, 1.0f, v);
    };

    if (bipolar)
    {
        g.setColour (juce::Colour (0xFF262626));
        g.drawLine (left, cy, left + innerW, cy, 1.0f);
    }

    const int func = c.func;
    if (func >= firstCompareFunc && func <= lastCompareFunc)
    {
        const auto prefix = "lfo" + juce::String (s + 1);
        const float thr = plainValue (*processor, prefix + "_thresh");
        const float w = plainValue (*processor, prefix + "_width");
        if (func >= insideFunc)
        {
            // A threshold of 0.5 with a width of 0.4 marks 0.3 to 0.7. An edge past the scale is
            // held at its end.
            const float ya = y (thr - w / 2.0f), yb = y (thr + w / 2.0f);
            g.setColour (accentColour.withAlpha ((juce::uint8) 0x2E));
            g.fillRect (left, juce::jmin (ya, yb), innerW, juce::jmax (std::abs (yb - ya), 1.0f));
        }
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x8C));
        g.drawLine (left, y (thr), left + innerW, y (thr), 1.2f);
    }

    const float b = juce::jmin (0.6f * innerW, 10.0f);
    const float y0 = bipolar ? cy : y (0.0f);
    const float y1 = y (processor->modDisplay().inputB[(size_t) s]);
    g.setColour (accentColour.withAlpha ((juce::uint8) 0xD9));
    // Below the zero line y1 is the larger value, so the smaller of the two is the top edge. A
    // zero level still leaves a 2-pixel mark.
    g.fillRect (left + innerW / 2.0f - b / 2.0f, juce::jmin (y0, y1), b, juce::jmax (std::abs (y1 - y0), 2.0f));
}
