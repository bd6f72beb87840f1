// The browser's 125 ms tick: the PLAY toggle follows the audition the audio
// thread reports, and a burst of refilters while the MAP view shows ends in
// one map layout request once it has rested 200 ms.

#include "ui/presets/VeskPresetBrowserContent.h"

#include "processor/PluginProcessor.h"
#include "ui/common/HouseColours.h"
#include "ui/common/UiClock.h"

namespace
{
constexpr double mapRestMs = 200.0;
}

void VeskPresetBrowserContent::updatePlayToggleVisuals()
{
    const bool playing = processor != nullptr && processor->isAuditionActive();
    const juce::String caption (playing ? "STOP" : "PLAY");
    if (playButton.getButtonText() != caption)
        playButton.setButtonText (caption);
    playButton.setColour (juce::TextButton::textColourOffId, playing ? vkAcid : vkDim);
    playButton.setEnabled (playing || juce::isPositiveAndBelow (selectedPresetRow, (int) filteredPresets.size()));
}

void VeskPresetBrowserContent::timerCallback()
{
    updatePlayToggleVisuals();
    if (showMap && mapPcaPending && (double) veskclock::nowMs() - mapPcaStampMs >= mapRestMs)
        requestMapPca();
}

void VeskPresetBrowserContent::requestMapPca()
{
    if (glyphCache == nullptr)
        return;
    mapPcaPending = false;
    std::vector<juce::File> files;
    files.reserve (filteredPresets.size());
    for (const auto& entry : filteredPresets)
        files.push_back (entry.file);
    const juce::Component::SafePointer<VeskPresetBrowserContent> alive (this);
    glyphCache->requestLayout (std::move (files), ++mapRequestCounter, [alive] (veskfp::VeskPcaResult result) {
        if (alive != nullptr)
            alive->mapLayoutArrived (std::move (result));
    });
}

void VeskPresetBrowserContent::mapLayoutArrived (veskfp::VeskPcaResult result)
{
    if (result.requestId != mapRequestCounter)
        return;
    mapLayout = std::move (result);
}
