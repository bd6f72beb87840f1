#pragma once

#include <array>
#include <atomic>

namespace veskblock
{
/** What LISTEN keeps from block to block on the audio thread, and the copies
    it publishes for the LISTEN panel and FREEZE (atomics, relaxed). */
struct ListenOffsetState
{
    static constexpr int numDescriptors = 8;

    /** Per engine, the choice parameters the shape step reads (resolved once). */
    struct EngineShape
    {
        const std::atomic<float>* shape = nullptr;
        const std::atomic<float>* shape2 = nullptr;
        int shapeinfTarget = -1;
    };

    /** 0..1: fades LISTEN's offsets in and out over 100 ms. FREEZE drops it to 0. */
    std::atomic<float> listenGate { 0.0f };
    /** A valid analysis has arrived since LISTEN came on. Until then the
        gate stays shut: the smoothed values hold nothing heard yet, and
        pulling the patch toward them would add timbre (a WEIGHT sub-octave
        among it) that the side chain does not have. */
    std::atomic<bool> listenHeard { false };
    /** LISTEN is on or still fading out, and the worker's analysis count when it came on. */
    bool listenRunning = false;
    int listenRunStart = 0;
    /** The values the offsets aim at: the first heard values of a listening
        run, then following the worker at the "speedSec" rate. */
    std::array<float, numDescriptors> listenSmoothed { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };
    std::array<std::atomic<float>, numDescriptors> listenShown { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };

    /** Modulation target of each descriptor's parameter per engine (-1: none). */
    std::array<int, numDescriptors> listenTargetsA {}, listenTargetsB {};
    /** Targets of "shapeinf" and "shapeinf_b" (-1: none). */
    std::array<int, 2> listenShapeTarget { -1, -1 };
    std::array<EngineShape, 2> engineShapes {};

    /** Per engine, the heard shape class the tables take as SHAPE 2 (-1: none). */
    std::array<std::atomic<int>, 2> listenPendingShape { -1, -1 };
    /** Per engine, the morph toward that class, 0..1, and its published copy. */
    std::array<float, 2> listenShapeMorph {};
    std::array<std::atomic<float>, 2> listenShapeMorphShown {};

    std::atomic<int> listenStatus { 0 };
    std::atomic<float> listenShownHz { 0.0f };
    std::atomic<float> listenShownPitchConfidence { 0.0f };
    std::atomic<bool> listenShownPitchValid { false };
    std::atomic<int> listenShownShape { -1 };

    /** A new stream: LISTEN fades in from nothing once it hears something. */
    void prepare() noexcept
    {
        listenGate.store (0.0f, std::memory_order_relaxed);
        listenHeard.store (false, std::memory_order_relaxed);
        listenRunning = false;
        listenSmoothed.fill (0.5f);
    }
};
} // namespace veskblock
