#pragma once

#include "platform/TripleHandover.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace tarvol
{
/** One drawn MSEG shape: its raster and loop points. */
struct MsegShape
{
    static constexpr int points = 2048;
    std::array<float, points> raster {};
    float loopStart = 0.0f, loopEnd = 1.0f;

    /** The shape at phase p (0..1), linearly between the raster's points. */
    float valueAt (double phase) const noexcept
    {
        const double x = std::clamp (phase, 0.0, 1.0) * (points - 1);
        const int k = (int) x;
        return raster[(size_t) k] + (raster[(size_t) std::min (k, points - 2) + 1] - raster[(size_t) k]) * (float) (x - k);
    }
};

/** An MSEG slot's shape, handed from the editor to the audio thread in three
    buffers: the editor fills one the audio thread has released, and the audio
    thread takes the newest whole shape at each block start, so however many
    edits arrive within a block, none writes a shape the block still reads. */
class MsegRasters
{
public:
    static constexpr int points = MsegShape::points;

    MsegRasters() noexcept : newest (handover.readSlot()) {}
    MsegRasters (const MsegRasters&) = delete;
    MsegRasters& operator= (const MsegRasters&) = delete;

    /** Message thread: the shape the next publish hands over, to be filled. */
    MsegShape& shapeToFill() noexcept { return shapes[(size_t) handover.writeSlot()]; }
    /** Message thread: hands the filled shape to the audio thread. */
    void publish() noexcept
    {
        newest = handover.writeSlot();
        handover.publish();
        ++published;
    }
    /** Message thread: the shape last published, as the editor shows it. */
    const MsegShape& newestShape() const noexcept { return shapes[(size_t) newest]; }
    /** Message thread: how many shapes have been published, to tell a change. */
    std::uint32_t publishedCount() const noexcept { return published; }

    /** Audio thread, at the block start before any reading: takes the newest shape. */
    void takeNewest() noexcept { handover.take(); }
    /** Audio thread: the shape this block plays. */
    const MsegShape& playing() const noexcept { return shapes[(size_t) handover.readSlot()]; }

    juce::String text; // message thread only

private:
    std::array<MsegShape, 3> shapes {};
    veskplatform::TripleHandover handover;
    int newest;                  // message thread
    std::uint32_t published = 0; // message thread
};
} // namespace tarvol
