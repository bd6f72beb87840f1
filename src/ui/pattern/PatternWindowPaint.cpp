#include "ui/pattern/VeskPatternWindow.h"

#include "processor/PluginProcessor.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"

#include <cmath>

// Painting the PLAY PATTERN window: the background, the EDITING / PLAYING
// header, the slot bank and the row names.

void VeskPatternWindow::paint (juce::Graphics& g)
{
    float ink = 1.0f;
    if (veskcarapace::paintWindowBackground (g, *this, getLocalBounds()))
        ink = veskcarapace::inkAlphaFor (*this);
    else
        g.fillAll (vkBgPanel);
    const auto inked = [ink] (juce::Colour c) {
        return c.withAlpha ((juce::uint8) juce::jmin (255, (int) std::lround (c.getAlpha() * ink)));
    };

    g.setFont (lettersFontOf (11.0f));
    g.setColour (inked (vkText));
    g.drawText (editLiveHeaderText(), headerTextArea.reduced (8.0f, 0.0f), juce::Justification::centredLeft, true);

    const int edited = processor != nullptr ? processor->editSlot : -1;
    const int playing = processor != nullptr ? processor->liveSlot : -1;
    g.setFont (lettersFontOf (10.0f));
    for (int k = 0; k < 12; ++k)
    {
        const auto chip = slotChipAreas[(size_t) k].toFloat();
        const bool used = processor != nullptr && processor->getPlaySlotBank().slots[(size_t) k].used;
        g.setColour (inked (k == playing ? vkAcid.withAlpha ((juce::uint8) 0x59) : vkBgMid));
        g.fillRoundedRectangle (chip, 3.0f);
        g.setColour (inked (k == edited ? vkAcid : juce::Colour (0xFF333333)));
        g.drawRoundedRectangle (chip.reduced (0.5f), 3.0f, 1.0f);
        g.setColour (inked (used ? vkText : vkDim.withAlpha ((juce::uint8) 0x80)));
        g.drawText (slotLabel (k), chip, juce::Justification::centred, false);
    }

    juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (laneArea);
    for (int row = 0; row < veskpat::numRows; ++row)
    {
        const auto& areas = laneRowAreas[(size_t) row];
        g.setColour (inked (rowLocked (row) ? vkDim.withAlpha ((juce::uint8) 0x80) : vkDim));
        g.drawText (veskpat::laneSpecs[(size_t) row].name, areas.label.withTrimmedLeft (4),
                    juce::Justification::centredLeft, true);
        g.setColour (inked (vkBgMid));
        g.fillRect (areas.cells);
    }
}
