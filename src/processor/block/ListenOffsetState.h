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
    /** The values the offsets aim at, following the worker at the "speedSec" rate. */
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

    /** A new stream: LISTEN fades in from nothing and aims at the middle. */
    void prepare() noexcept
    {
        listenGate.store (0.0f, std::memory_order_relaxed);
        listenSmoothed.fill (0.5f);
    }
};
} // namespace veskblock
