/*
 * Moves the LISTEN settings between one child of a state tree and a struct of atomics. Writing
 * produces the keys that reading looks for, so the two must change together. Relaxed access makes
 * each field atomic on its own and sets no order between them, so another thread may see old and
 * new values mixed.
 */
#include "state/ListenState.h"

#include <cmath>

namespace veskstate
{
namespace
{
const juce::Identifier listenInput ("listenInput");

/** A stored number, or the default when it is absent or not a finite number:
    a NaN here would reach every target LISTEN moves. */
float finiteOr (const juce::ValueTree& child, const char* key, double fallback)
{
    const double value = (double) child.getProperty (key, fallback);
    // 1e300 is finite as a double but infinite as a float, so both forms are tested.
    return (float) (std::isfinite (value) && std::isfinite ((float) value) ? value : fallback);
}
} // namespace

void readListenSettings (const juce::ValueTree& root, VeskListen::ListenSettings& s)
{
    constexpr auto relaxed = std::memory_order_relaxed;
    const auto child = root.getChildWithName (listenInput);

    s.target.store (child.isValid() ? (int) child.getProperty ("target", 1) : 1, relaxed);
    s.amount.store (child.isValid() ? finiteOr (child, "amount", 1.0) : 1.0f, relaxed);
    s.speedSec.store (child.isValid() ? finiteOr (child, "speedSec", 0.15) : 0.15f, relaxed);
    s.trackPitch.store (child.isValid() && (bool) child.getProperty ("trackPitch", false), relaxed);
    s.pitchSmoothSec.store (child.isValid() ? finiteOr (child, "pitchSmoothSec", 0.0) : 0.0f, relaxed);
    s.pitchQuantize.store (child.isValid() && (bool) child.getProperty ("pitchQuantize", false), relaxed);
    s.pitchRange.store (child.isValid() ? juce::jlimit (0, 3, (int) child.getProperty ("pitchRange", 1)) : 1, relaxed);

    // Without a child only SHAPE is locked; with a child but no lockMask, the mask starts at 0 and
    // lockMaskV2 decides about SHAPE.
    int mask = VeskListen::shapeLockBit;
    if (child.isValid())
    {
        mask = (int) child.getProperty ("lockMask", 0);
        // Masks from before SHAPE could be locked come up with it locked.
        if (! child.hasProperty ("lockMaskV2"))
            mask |= VeskListen::shapeLockBit;
    }
    s.lockMask.store (mask, relaxed);
    s.listenOn.store (false, relaxed);
}

void writeListenSettings (juce::ValueTree root, const VeskListen::ListenSettings& s)
{
    constexpr auto relaxed = std::memory_order_relaxed;
    // root is a handle passed by value, so the child is still created in the caller's tree.
    auto child = root.getOrCreateChildWithName (listenInput, nullptr);
    child.setProperty ("target", s.target.load (relaxed), nullptr);
    // var has no float type, so float settings go in as doubles.
    child.setProperty ("amount", (double) s.amount.load (relaxed), nullptr);
    child.setProperty ("speedSec", (double) s.speedSec.load (relaxed), nullptr);
    child.setProperty ("trackPitch", s.trackPitch.load (relaxed), nullptr);
    child.setProperty ("pitchSmoothSec", (double) s.pitchSmoothSec.load (relaxed), nullptr);
    child.setProperty ("pitchQuantize", s.pitchQuantize.load (relaxed), nullptr);
    child.setProperty ("pitchRange", s.pitchRange.load (relaxed), nullptr);
    child.setProperty ("lockMask", s.lockMask.load (relaxed), nullptr);
    // Without this mark, a mask with SHAPE unlocked would be read back with it locked.
    child.setProperty ("lockMaskV2", true, nullptr);
}
} // namespace veskstate
