// The browser's 125 ms tick: the PLAY toggle follows the audition the audio
// thread reports, and a burst of refilters while the MAP view shows ends in
// one map layout request once it has rested 200 ms.

#include "ui/presets/VeskPresetBrowserContent.h"

#include "processor/PluginProcessor.h"
#include "ui/common/HouseColours.h"
#include "platform/MessageClock.h"
#include "ui/presets/RowSelection.h"

#include <algorithm>

namespace
{
// A refilter restarts this wait, and the tick that checks it comes every 125 ms, so the layout
// request leaves roughly 200 to 325 ms after the last refilter.
constexpr double mapRestMs = 200.0;
}

void VeskPresetBrowserContent::updatePlayToggleVisuals()
{
    const bool playing = processor != nullptr && processor->isAuditionActive();
    const juce::String caption (playing ? "STOP" : "PLAY");
    if (playButton.getButtonText() != caption)
        playButton.setButtonText (caption);
    playButton.setColour (juce::TextButton::textColourOffId, playing ? vkAcid : vkDim);
    // While an audition runs the button stays enabled even with no row selected, since it is then
    // the way to stop the sound. Otherwise it needs a row inside the filtered list.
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
    // Leaves before the pending flag is cleared, so without a cache the request stays due and is
    // tried again on later ticks.
    if (glyphCache == nullptr)
        return;
    mapPcaPending = false;
    std::vector<juce::File> files;
    files.reserve (filteredPresets.size());
    for (const auto& entry : filteredPresets)
        files.push_back (entry.file);
    // The layout may arrive after the browser has been deleted. The pointer is then null and the
    // result is dropped instead of reaching a dead object.
    const juce::Component::SafePointer<VeskPresetBrowserContent> alive (this);
    glyphCache->requestLayout (std::move (files), ++mapRequestCounter, [alive] (veskfp::VeskPcaResult result) {
        if (alive != nullptr)
            alive->mapLayoutArrived (std::move (result));
    });
}

void VeskPresetBrowserContent::mapLayoutArrived (veskfp::VeskPcaResult result)
{
    // Only the newest request counts: if 4 and 5 are both under way, the counter stands at 5 and
    // the result of 4 is ignored, whichever arrives first.
    if (result.requestId != mapRequestCounter)
        return;
    mapLayout = std::move (result);
    const auto& r = mapLayout;
    const auto valueAt = [] (const std::vector<float>& list, size_t i, float fallback) {
        return i < list.size() ? list[i] : fallback;
    };
    std::vector<VeskPresetMapView::MapPoint> points;
    const size_t n = std::min (r.files.size(), r.points.size());
    points.reserve (n);
    for (size_t i = 0; i < n; ++i)
    {
        VeskPresetMapView::MapPoint p;
        p.file = r.files[i];
        p.pca = { r.points[i].first, r.points[i].second };
        p.brightness = valueAt (r.brightness, i, 0.5f);
        p.weight = valueAt (r.weight, i, 0.5f);
        p.fxAmount = valueAt (r.fxAmount, i, 0.0f);
        // Searches the whole library, not the filtered rows, because the filter may have changed
        // since the request. A file no longer in the library still gets its point, without type
        // and name.
        if (const int row = rowOfFile (library.entries, p.file.getFullPathName()); row >= 0)
        {
            p.type = library.entries[(size_t) row].meta.type;
            p.name = library.entries[(size_t) row].meta.name;
        }
        points.push_back (std::move (p));
    }
    mapView.setPoints (std::move (points), r.loadingsX, r.loadingsY);
    const bool hasRow = juce::isPositiveAndBelow (selectedPresetRow, (int) filteredPresets.size());
    mapView.setMarks (currentFile, hasRow ? filteredPresets[(size_t) selectedPresetRow].file : juce::File());
}
