#pragma once

#include "ui/modulation/VeskModOverlay.h"

#include <cmath>

/** The hit and drawing geometry of the overlay's target records, shared by
    its zone queries and its painting so both see the same rings and lanes. */
namespace veskoverlay
{
/** Inside an integer rectangle, right and bottom edges excluded. */
inline bool inside (juce::Rectangle<int> r, juce::Point<float> p) noexcept
{
    return p.x >= (float) r.getX() && p.y >= (float) r.getY() && p.x < (float) r.getRight()
           && p.y < (float) r.getBottom();
}

/** Inside a value label grown by 2 px on every side; an empty label has no such zone. */
inline bool inGrownLabel (juce::Rectangle<int> label, juce::Point<float> p) noexcept
{
    return label.getWidth() > 0 && label.getHeight() > 0 && inside (label.expanded (2), p);
}

/** A dial record: centre on whole pixels, knob radius 0.42 of the width. */
struct Dial
{
    explicit Dial (const VeskModOverlay::Tgt& rec) noexcept
        : centre ((float) (rec.bounds.getX() + rec.bounds.getWidth() / 2),
                  (float) (rec.bounds.getY() + rec.bounds.getHeight() / 2)),
          radius (0.42f * (float) rec.bounds.getWidth())
    {
    }

    float distance (juce::Point<float> p) const noexcept { return centre.getDistanceFrom (p); }
    /** The depth band, where the depth arc is drawn and grabbed. */
    bool inBand (float d) const noexcept { return d >= radius - 2.0f && d <= radius + 4.0f; }
    /** Lane k's ring, outside the band. */
    float laneRadius (int k) const noexcept { return radius + 6.0f + 5.0f * (float) k; }

    juce::Point<float> centre;
    float radius;
};

/** A bar record's centre and half sizes, as floats. */
struct Bar
{
    explicit Bar (const VeskModOverlay::Tgt& rec) noexcept
        : x ((float) rec.bounds.getX()), y ((float) rec.bounds.getY()), w ((float) rec.bounds.getWidth()),
          h ((float) rec.bounds.getHeight()), hw (w * 0.5f), hh (h * 0.5f), cx (x + hw), cy (y + hh),
          vertical (rec.vertical)
    {
    }

    float x, y, w, h, hw, hh, cx, cy;
    bool vertical;
};

/** Lane k of a bar: a line parallel to its centre line, 7 + 5k px above it
    (to its left for a vertical bar). */
struct BarLane
{
    BarLane (const VeskModOverlay::Tgt& rec, int k) noexcept : bar (rec), offset (7.0f + 5.0f * (float) k) {}

    /** Within 2.8 px of the line, and along the bar within its extent grown by 2 px. */
    bool hits (juce::Point<float> p) const noexcept
    {
        if (bar.vertical)
            return std::abs (p.x - (bar.cx - offset)) <= 2.8f && p.y >= bar.y - 2.0f && p.y <= bar.y + bar.h + 2.0f;
        return std::abs (p.y - (bar.cy - offset)) <= 2.8f && p.x >= bar.x - 2.0f && p.x <= bar.x + bar.w + 2.0f;
    }

    Bar bar;
    float offset;
};
} // namespace veskoverlay
