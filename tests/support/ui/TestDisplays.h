#pragma once

#include "ui/common/VeskDisplays.h"

namespace vesktest::ui
{
/** Gives every rule that caps or clamps a window to a display this display
    list while it lives, in place of the desktop's, so a window test gives
    the same result on any screen. An inner one stands in for an outer one
    until it ends. Message thread. */
class ScopedDisplays
{
public:
    explicit ScopedDisplays (veskdisplays::List displays);
    ~ScopedDisplays();

    const veskdisplays::List list;

private:
    ScopedDisplays* const outer;
};

/** A display at scale 1 whose user area is its total area cut to a height
    (the rest is a dock along its bottom). */
veskdisplays::Display displayOf (juce::Rectangle<int> total, int userHeight);
/** A display at scale 1 with no dock. */
inline veskdisplays::Display displayOf (juce::Rectangle<int> total) { return displayOf (total, total.getHeight()); }
} // namespace vesktest::ui
