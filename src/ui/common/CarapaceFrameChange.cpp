/*
 * Decides whether a picture is taken by scanning it against a kept copy and stopping at the first
 * pixel that moved far enough. The copy changes only when a picture is taken, so slow drift adds
 * up: with a threshold of 2, two steps of 1 level are refused once and then taken.
 */
#include "ui/common/CarapaceFrameChange.h"

#include <cstdlib>

namespace veskcarapace
{
namespace
{
// Compares the three low bytes only; a change in the top byte alone never counts.
bool channelsApart (juce::uint32 a, juce::uint32 b, int levels) noexcept
{
    for (int shift : { 0, 8, 16 })
        if (std::abs ((int) ((a >> shift) & 0xFFu) - (int) ((b >> shift) & 0xFFu)) >= levels)
            return true;
    return false;
}

// Reads `b` with the size of `a` and both as 32-bit pixels, so the caller must rule out other
// sizes and formats first.
bool apart (const juce::Image& a, const juce::Image& b, int levels)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < da.height; ++y)
    {
        const auto* ra = reinterpret_cast<const juce::uint32*> (da.getLinePointer (y));
        const auto* rb = reinterpret_cast<const juce::uint32*> (db.getLinePointer (y));
        for (int x = 0; x < da.width; ++x)
            if (ra[x] != rb[x] && channelsApart (ra[x], rb[x], levels))
                return true;
    }
    return false;
}
} // namespace

bool FrameChange::takeIfVisible (const juce::Image& frame)
{
    if (! frame.isValid())
        return false;
    const bool take = ! shown.isValid() || shown.getBounds() != frame.getBounds()
                      || shown.getFormat() != frame.getFormat() || frame.getFormat() != juce::Image::ARGB
                      || apart (frame, shown, minLevels);
    // An Image is a shared handle, so plain assignment would let later writes to `frame` change
    // the kept pixels too.
    if (take)
        shown = frame.createCopy();
    return take;
}
} // namespace veskcarapace
