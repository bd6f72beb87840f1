#pragma once

#include <array>
#include <cstdint>

namespace VeskPlay
{
inline constexpr int maxSteps = 64;

/** How the pattern's playhead and all lane playheads move. */
enum class PatternMode : int
{
    normal = 0,
    reverse,
    pendulum,
    random,
    randomStart,
    randomEnd,
    oneShot,
    staticStep
};

/** What one pattern step plays. */
enum class StepMode : int
{
    normal = 0,
    newOnly,
    chord,
    chordNew
};

struct PatternStep
{
    std::int32_t index = 0; // ARP pool index or SEQ semitone offset
    bool rest = false;

    bool operator== (const PatternStep&) const = default;
};

/** One step pattern with the ranges its steps and lanes evolve within. */
struct Pattern
{
    int length = 8;
    std::array<PatternStep, maxSteps> steps {};
    int mode = 0;     // a PatternMode value
    int stepMode = 0; // a StepMode value
    float randomTimeBeats = 1.0f;
    bool wrap = true;
    int wrapPitch = 12;
    int wrapRange = 4;
    bool evolve = true;
    int seed = 1;
    bool locked = false;
    int genPatLo = -24, genPatHi = 24;
    int genTranspLo = -24, genTranspHi = 24;
    int genOctLo = -3, genOctHi = 3;
    int genVelLo = 0, genVelHi = 200;
    int genGateLo = 0, genGateHi = 200;
    int genChanceLo = 0, genChanceHi = 100;
    int genRatchetLo = 1, genRatchetHi = 8;
    int genHarmLo = 0, genHarmHi = 16;
    int genTimbALo = -100, genTimbAHi = 100;
    int genTimbBLo = -100, genTimbBHi = 100;

    /** Clamps and orders the ten generator ranges in place. */
    void normalizeGenRanges() noexcept;

    bool operator== (const Pattern&) const = default;
};

/** One per-step lane, with its own length. */
template <typename T>
struct Lane
{
    int length = 1;
    std::array<T, maxSteps> v {};
    bool gen = false;
    bool locked = false;

    bool operator== (const Lane&) const = default;
};

template <typename T>
constexpr Lane<T> uniformLane (T value, bool gen) noexcept
{
    Lane<T> lane;
    lane.v.fill (value);
    lane.gen = gen;
    return lane;
}

/** The twelve lanes of a pattern, kept apart from the pattern itself. */
struct Lanes
{
    Lane<float> vel = uniformLane (1.0f, true);
    Lane<float> gate = uniformLane (1.0f, true);
    Lane<std::int32_t> oct = uniformLane<std::int32_t> (0, false);
    Lane<std::int32_t> transp = uniformLane<std::int32_t> (0, false);
    Lane<float> chance = uniformLane (1.0f, false);
    Lane<std::int32_t> ratchet = uniformLane<std::int32_t> (1, false);
    Lane<bool> tie = uniformLane (false, false);
    Lane<bool> slide = uniformLane (false, false);
    Lane<bool> accent = uniformLane (false, true);
    Lane<float> timbreA = uniformLane (0.0f, false);
    Lane<float> timbreB = uniformLane (0.0f, false);
    Lane<std::int32_t> harmonic = uniformLane<std::int32_t> (0, false);

    bool operator== (const Lanes&) const = default;
};

/** The lanes in the order of Lanes, indexing playheads and shown positions. */
enum class LaneId : int
{
    vel = 0,
    gate,
    oct,
    transp,
    chance,
    ratchet,
    tie,
    slide,
    accent,
    timbreA,
    timbreB,
    harmonic
};

inline constexpr int numLanes = 12;

/** A pattern with its lanes as one record: what the player plays, and what
    the pattern window hands the player. */
struct PlayingPattern
{
    Pattern pattern;
    Lanes lanes;
};
} // namespace VeskPlay
