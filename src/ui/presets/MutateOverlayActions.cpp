/*
 * Keeps a base set of values and a seed, and derives the cells' variations and glyphs from them in
 * regenerate. Reroll changes the seed, rebase changes the base as well, and both then build all
 * cells anew. At most one cell is auditioned at a time, held in auditionCell, with -1 for none.
 * Playing, stopping and taking a variation go out through callbacks, which may be unset.
 */
#include "ui/presets/VeskPresetMutateOverlay.h"

#include "analysis/resynth/FrameRenderer.h"
#include "processor/PluginProcessor.h"
#include "ui/common/HouseColours.h"

// What the MUTATE overlay's controls do. A running variation audition always
// ends before anything else is applied or drawn anew.

int64_t VeskPresetMutateOverlay::nextSeed() { return juce::Random::getSystemRandom().nextInt64(); }

// The processor is only pointed to, so it must stay alive while the overlay uses it. Focus is
// taken last, because JUCE gives it only to a component that is showing.
void VeskPresetMutateOverlay::openWith (VeskAudioProcessor& p, Variation baseValues, int64_t newSeed)
{
    processor = &p;
    selectedCell = -1;
    rebaseButton.setEnabled (false);
    base = std::move (baseValues);
    seed = newSeed;
    regenerate();
    setVisible (true);
    toFront (true);
    grabKeyboardFocus();
}

void VeskPresetMutateOverlay::regenerate()
{
    variations.clear();
    glyphs.clear();
    if (processor == nullptr)
    {
        repaint();
        return;
    }
    auto& state = processor->getParameterState();
    // One generator for all eight, so a seed always brings back the same eight.
    juce::Random random (seed);
    const int lockMask = processor->getPresetLockMask();
    // Each cell goes on where the previous one left the generator, so the order of this loop is
    // part of what a seed means.
    for (int k = 0; k < numCells; ++k)
        variations.push_back (veskmutate::mutateOne (state, base, amount, lockMask, random));

    // Made at the first use and kept for later calls.
    if (renderer == nullptr)
    {
        renderer = VeskFrameRenderer::create();
        spectrum = std::make_unique<VeskGlyphSpectrum>();
    }
    for (const auto& variation : variations)
    {
        juce::XmlElement document ("VESK");
        for (const auto& [id, value] : variation)
        {
            auto* param = document.createNewChildElement ("PARAM");
            param->setAttribute ("id", id);
            param->setAttribute ("value", (double) value); // written as the framework serialises doubles
        }
        // Glyphs are added in the order of variations, so an index means the same cell in both.
        glyphs.push_back (veskRenderGlyphData (document, state, *renderer, *spectrum));
    }
    repaint();
}

void VeskPresetMutateOverlay::stopCellAudition()
{
    // Without a running audition this does nothing, so callers need not ask first.
    if (auditionCell < 0)
        return;
    if (onStopAudition)
        onStopAudition();
    auditionCell = -1;
    showAuditionCell();
    repaint();
}

void VeskPresetMutateOverlay::showAuditionCell()
{
    for (int k = 0; k < numCells; ++k)
    {
        auto& play = cells[(size_t) k].playButton;
        const bool playing = k == auditionCell;
        play.setButtonText (playing ? "STOP" : "PLAY");
        play.setColour (juce::TextButton::textColourOffId, playing ? vkAcid : vkDim);
    }
}

void VeskPresetMutateOverlay::playClicked (int cell)
{
    if (! hasVariation (cell))
        return;
    // A second click on the playing cell stops it instead of starting it over.
    if (cell == auditionCell)
    {
        stopCellAudition();
        return;
    }
    stopCellAudition();
    if (onAuditionVariation)
        onAuditionVariation (variations[(size_t) cell]);
    auditionCell = cell;
    showAuditionCell();
    repaint();
}

void VeskPresetMutateOverlay::takeClicked (int cell, const std::function<void (const Variation&)>& action)
{
    if (! hasVariation (cell))
        return;
    stopCellAudition();
    // A copy: the action may reach back into the overlay.
    const auto variation = variations[(size_t) cell];
    if (action)
        action (variation);
    // The action may have started an audition again; otherwise this does nothing.
    stopCellAudition();
    setVisible (false);
}

void VeskPresetMutateOverlay::rerollClicked()
{
    stopCellAudition();
    seed = nextSeed();
    regenerate();
}

void VeskPresetMutateOverlay::rebaseClicked()
{
    if (! hasVariation (selectedCell))
        return;
    stopCellAudition();
    // Taken before regenerate, which clears variations. The selection is dropped because its index
    // would name a different variation afterwards.
    base = variations[(size_t) selectedCell];
    selectedCell = -1;
    rebaseButton.setEnabled (false);
    seed = nextSeed();
    regenerate();
}

void VeskPresetMutateOverlay::close()
{
    stopCellAudition();
    setVisible (false);
}
