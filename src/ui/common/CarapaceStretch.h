#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstddef>
#include <utility>

namespace veskcarapace
{
/** Renders rows [top, top + band height) of `source` stretched to
    band width x `height`, as the framework's software renderer draws it
    with high resampling quality (pixel centres, 8-bit bilinear weights,
    clamped edges) onto a context whose origin is the band's top-left and
    whose paint spans whole rows: the same pixels, worked out per source
    column once a row instead of per pixel in two dimensions. `band` must
    have the source's pixel format. `atClipEdge`: the stretch's right edge
    meets the clip's, where the renderer's edge table stops a hair short and
    leaves the last column to a span of its own (drawn at 254/255 over what
    lies under it; here opaque). */
void stretchRows (const juce::Image& source, int height, int top, juce::Image& band, bool atClipEdge);

/** The visible rows of a small picture stretched to a large area, kept as an
    image at the display's pixels and redrawn only when the picture, the area
    or the rows shown change: a repaint copies it instead of resampling. */
class StretchedBand
{
public:
    /** `atClipEdge`: the area's right edge is the painted component's (see `stretchRows`). */
    explicit StretchedBand (bool atClipEdge) : atClipEdge (atClipEdge) {}

    /** Draws `source` stretched to (0, -top, width, height), clipped to rows
        0 .. visibleHeight - 1, at the context's origin. `version` tells a new
        picture in the same image apart. Where the context scales, draws
        through the framework's own resampling. */
    void draw (juce::Graphics& g, const juce::Image& source, juce::uint32 version, int width, int height, int top,
               int visibleHeight);
    void reset();

private:
    const bool atClipEdge;
    juce::Image band;
    const juce::ImagePixelData* drawnFrom = nullptr;
    juce::uint32 drawnVersion = 0;
    int drawnHeight = 0, drawnTop = 0;
};

/** `count` bands alike, one per strip of a picture. */
template <size_t count>
std::array<StretchedBand, count> stretchedBands (bool atClipEdge)
{
    return [atClipEdge]<size_t... i> (std::index_sequence<i...>) {
        return std::array<StretchedBand, count> { ((void) i, StretchedBand { atClipEdge })... };
    }(std::make_index_sequence<count> {});
}
} // namespace veskcarapace
