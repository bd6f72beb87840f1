#include "play/PlayStepHarness.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace VeskPlay;

namespace
{
/** FNV-1a over every event's time, kind, note, channel and velocity. */
std::uint64_t hashOf (const std::vector<PlayStepHarness::Event>& events)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    const auto mix = [&hash] (std::int64_t value) {
        for (int i = 0; i < 8; ++i)
        {
            hash ^= (std::uint64_t) ((value >> (8 * i)) & 0xff);
            hash *= 0x100000001b3ull;
        }
    };
    for (const auto& e : events)
    {
        mix (e.time);
        mix (e.on ? 1 : 0);
        mix (e.note);
        mix (e.channel);
        mix (e.velocity);
    }
    return hash;
}

/** A fixed, evolving pattern: every lane drifts, chance thins the steps and
    the lanes carry ratchets and ties. */
void setUpEvolvingPattern (PlayStepHarness& h)
{
    auto& p = h.params;
    p.lock = 0.5f;
    p.drift = 0.5f;
    p.home = 0.2f;
    p.chance = 0.7f;
    p.octaves = 3;
    p.range = 4;
    p.shift = 5;
    p.gate = 0.8f;
    p.veldecay = 0.004f;
    p.veltarget = 30;

    auto& pattern = h.pattern;
    pattern.length = 7;
    pattern.seed = 1234;
    for (int i = 0; i < 7; ++i)
        pattern.steps[(size_t) i] = { (i * 5) % 9 - 1, i == 4 };

    auto& lanes = h.lanes;
    lanes.ratchet.length = 5;
    lanes.ratchet.v = {};
    for (int i = 0; i < 5; ++i)
        lanes.ratchet.v[(size_t) i] = 1 + (i % 3);
    lanes.tie.length = 3;
    lanes.tie.v[2] = true;
    lanes.slide.length = 6;
    lanes.slide.v[3] = true;
    lanes.vel.length = 4;
    lanes.gate.length = 6;
    lanes.transp.length = 5;
    lanes.oct.length = 3;
    lanes.chance.length = 2;
    for (auto* gen : { &lanes.oct.gen, &lanes.transp.gen, &lanes.chance.gen, &lanes.ratchet.gen, &lanes.tie.gen,
                       &lanes.slide.gen, &lanes.timbreA.gen, &lanes.timbreB.gen, &lanes.harmonic.gen })
        *gen = true;
    h.hold ({ 48, 55, 60, 63, 67 });
}

std::uint64_t runGolden (int order, int octaveOrder, TransposeShape shape, PatternMode mode, int chanceMode)
{
    PlayStepHarness h;
    setUpEvolvingPattern (h);
    h.params.chancemode = chanceMode;
    h.params.order = order;
    h.params.octorder = octaveOrder;
    h.params.rangeshape = (int) shape;
    h.pattern.mode = (int) mode;
    h.start();
    for (int i = 0; i < 256; ++i)
        h.step ((i * 37) % 500);
    h.idle (3);
    return hashOf (h.events);
}
} // namespace

// These hashes pin the order of every random draw: any change to which
// generator is drawn, when, or how often changes the notes that play.
TEST (PlayEngineGolden, SameSeedPlaysTheSameEvents)
{
    struct Case
    {
        int order, octaveOrder;
        TransposeShape shape;
        PatternMode mode;
        int chanceMode;
        std::uint64_t expected;
    };
    const Case cases[] {
        { (int) NoteOrder::pattern, (int) OctaveOrder::random, TransposeShape::randomNoDuplicate, PatternMode::random, 0,
          0xda5ec54ee7454958ull },
        { (int) NoteOrder::randomWalk, (int) OctaveOrder::upDown, TransposeShape::randomDrift, PatternMode::randomEnd,
          chanceModePre, 0xb6eb31c8f6438e7full },
    };
    for (const auto& c : cases)
    {
        const auto hash = runGolden (c.order, c.octaveOrder, c.shape, c.mode, c.chanceMode);
        EXPECT_EQ (hash, runGolden (c.order, c.octaveOrder, c.shape, c.mode, c.chanceMode));
        EXPECT_EQ (hash, c.expected) << "order " << c.order << " gives 0x" << std::hex << hash;
    }
}
