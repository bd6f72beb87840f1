#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <cstring>
#include <map>
#include <optional>
#include <set>

/** The MOD MATRIX layout as the patch stores it: the child "modMatrixLayout"
    of the state tree, with the view (zoom, pan, section filter) as properties
    and one "n" child per placed tile or frame (k key, x, y, and moved when the
    user put it there by hand). It arrives in presets, packs and host states,
    so the reader accepts any tree. */
namespace veskmm
{
/** Keys order by their bytes, so "s10" and "s11" come before "s2". */
struct ByteOrder
{
    bool operator() (const juce::String& a, const juce::String& b) const
    {
        return std::strcmp (a.toRawUTF8(), b.toRawUTF8()) < 0;
    }
};

using PositionMap = std::map<juce::String, juce::Point<float>, ByteOrder>;
using KeySet = std::set<juce::String, ByteOrder>;

struct StoredLayout
{
    PositionMap positions;
    KeySet moved;
    std::optional<float> zoom;       ///< absent, or a usable zoom already limited to 0.2..3.0
    std::optional<float> panX, panY; ///< absent, or finite
    juce::String filter;
};

constexpr float minZoom = 0.2f, maxZoom = 3.0f;

/** Reads a "modMatrixLayout" tree (any tree; an invalid one reads as empty).
    A child without a key is skipped and a later child with a key already read
    wins. A stored zoom that is not a finite number is dropped, any other is
    limited to 0.2..3.0 (a zoom of 0 or below would make every world-point
    conversion divide by zero); a pan that is not finite is dropped. */
StoredLayout readLayout (const juce::ValueTree& tree);

/** Rewrites `tree` (of type "modMatrixLayout") in place, without undo: the
    view properties, then its children replaced by one "n" per position in key order. */
void writeLayout (juce::ValueTree tree, const PositionMap& positions, const KeySet& moved, float zoom,
                  juce::Point<float> pan, const juce::String& filter);
} // namespace veskmm
