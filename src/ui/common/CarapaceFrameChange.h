#pragma once

#include <juce_graphics/juce_graphics.h>

namespace veskcarapace
{
/** The field drifts so slowly that most of its 20 frames a second differ
    from the one before by less than a colour level: whether a frame
    is worth a repaint of everything drawn over it is told by how far its
    pixels moved from the frame last shown. */
class FrameChange
{
public:
    /** True when `frame` differs from the frame last shown by at least
        `minLevels` in some colour channel of some pixel (or when none has
        been shown yet or the size changed); it then becomes the frame shown. */
    bool takeIfVisible (const juce::Image& frame);

    /** Forgets the frame shown, so the next one is taken whatever it holds. */
    void reset() { shown = {}; }

    static constexpr int minLevels = 2;

private:
    juce::Image shown;
};
} // namespace veskcarapace
