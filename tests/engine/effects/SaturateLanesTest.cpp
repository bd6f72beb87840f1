/*
 * Builds two equal sets of eleven SaturateModule instances, runs one through process and the other
 * through processSaturateLanes, and counts the samples that differ. inputAt gives each voice its
 * own signal and sameFloat decides what counts as equal. State lives in the modules, so both sets
 * must go through the same lead-in and the same blocks in the same order; any difference in
 * history could show up as a difference in output. The comparison is made for each case at each
 * lane width, once all blocks are through.
 */
#include "engine/effects/SaturateLanes.h"
#include "engine/voice/WideLanes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

// Many copies of SATURATE run side by side in SIMD lanes against each copy
// run on its own: every copy comes out the same to the bit.

using namespace veskfx;

namespace
{
constexpr double rate = 48000.0;
constexpr int voices = 11; // a full group of eight, then three in narrower lanes

struct Copies
{
    std::vector<SaturateModule> modules = std::vector<SaturateModule> (voices);
    // These grow block by block and keep the whole output for the comparison at the end.
    std::vector<std::vector<float>> left = std::vector<std::vector<float>> (voices),
                                    right = std::vector<std::vector<float>> (voices);
};

/** Voice k's input: its own pitch, level and phase on each channel, and a spike where asked. */
float inputAt (int k, int c, int i, bool spike)
{
    // Sample 700 falls in the 512-sample block, which covers 394 to 905, so the infinity shares
    // its lanes with ordinary voices and has samples after it in the same block.
    if (spike && k == 3 && c == 1 && i == 700)
        return std::numeric_limits<float>::infinity();
    // Voice 0 runs at 70 Hz left and 83 Hz right, voice 10 at 770 and 783. Lanes or channels that
    // get mixed up therefore change the output.
    const double hz = 70.0 * (k + 1) + 13.0 * c;
    return (0.15f + 0.1f * (float) (k % 4)) * (float) std::sin (2.0 * 3.14159265358979 * hz * i / rate + 0.4 * c);
}

bool sameFloat (float a, float b)
{
    // Any NaN matches any other, whatever its bits. Otherwise the bits decide, so 0.0f and -0.0f
    // count as different.
    return (std::isnan (a) && std::isnan (b)) || std::bit_cast<std::uint32_t> (a) == std::bit_cast<std::uint32_t> (b);
}
} // namespace

TEST (SaturateLanes, EveryCopyInLanesGivesWhatItsOwnCopyGivesBitForBit)
{
    // Each voice comes in with its own history: a lead-in of its own length at
    // its own drive (so some copies ramp while others hold still, and their
    // feedback rings stand at different places), then blocks of uneven
    // lengths while the settings move.
    struct Case
    {
        const char* name;
        int type, os;
        float feedback;
        bool widen, limit, spike;
    };
    const Case cases[] = {
        { "TUBE 4X", 0, 2, 0.0f, false, false, false },
        { "TAPE 4X, feedback, widen", 1, 2, 0.6f, true, false, false },
        { "TRANSFORMER 2X, limit", 2, 1, 0.0f, false, true, false },
        { "HYSTERESIS 2X, feedback", 3, 1, 0.9f, false, false, false },
        { "TUBE 1X, feedback", 0, 0, 0.4f, false, false, false },
        { "TAPE 1X, an infinite input", 1, 0, 0.0f, false, false, true },
        { "TUBE 4X, an infinite input", 0, 2, 0.5f, false, false, true },
    };
    const int blocks[] = { 37, 256, 1, 100, 512, 64 };
    // One work area serves every case and width, so nothing an earlier call leaves in it may
    // affect a later result.
    auto work = std::make_unique<SaturateLanesWork>();

    for (const auto width : { veskvoice::LaneWidth::narrow, veskvoice::LaneWidth::wide, veskvoice::LaneWidth::widest })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            SCOPED_TRACE ((int) width);
            // Needs a name so that it lives to the end of this pass; a temporary would be gone
            // before the first block.
            const veskvoice::ScopedLaneWidth lanes (width);
            SaturateParams p;
            p.type = c.type;
            p.os = c.os;
            p.tone = 0.3f;
            p.mix = 0.8f;
            p.bias = 0.2f;
            p.output = 2.0f;
            p.feedback = c.feedback;
            p.widen = c.widen;
            p.limit = c.limit;

            Copies alone, inLanes;
            for (auto* copies : { &alone, &inLanes })
                for (int k = 0; k < voices; ++k)
                {
                    auto& m = copies->modules[(size_t) k];
                    m.prepare (rate);
                    auto lead = p;
                    // Even voices start at 0.9, the drive of the first three blocks, and hold
                    // still. Voice 1 starts at 0.1 and has to ramp.
                    lead.drive = k % 2 == 0 ? 0.9f : 0.1f * (float) k;
                    lead.os = k % 3;
                    // From 5 samples for voice 0 to 235 for voice 10.
                    const int n = 5 + 23 * k;
                    std::vector<float> l ((size_t) n), r ((size_t) n);
                    for (int i = 0; i < n; ++i)
                    {
                        l[(size_t) i] = inputAt (k, 0, i, false);
                        r[(size_t) i] = inputAt (k, 1, i, false);
                    }
                    m.process (l.data(), r.data(), n, lead);
                }

            int at = 0;
            for (size_t b = 0; b < std::size (blocks); ++b)
            {
                const int n = blocks[b];
                // Drive moves at the fourth block, sample 294, and tone at the fifth, sample 394,
                // so each change is met on its own.
                p.drive = b < 3 ? 0.9f : 0.35f;
                p.tone = b < 4 ? 0.3f : 0.7f;
                SaturateModule* modules[voices];
                float* lefts[voices];
                float* rights[voices];
                for (auto* copies : { &alone, &inLanes })
                    for (int k = 0; k < voices; ++k)
                    {
                        auto& l = copies->left[(size_t) k];
                        auto& r = copies->right[(size_t) k];
                        l.resize ((size_t) (at + n));
                        r.resize ((size_t) (at + n));
                        for (int i = at; i < at + n; ++i)
                        {
                            l[(size_t) i] = inputAt (k, 0, i, c.spike);
                            r[(size_t) i] = inputAt (k, 1, i, c.spike);
                        }
                        modules[k] = &copies->modules[(size_t) k];
                        // Taken after the resize, which may move the storage; a pointer from an
                        // earlier block could dangle.
                        lefts[k] = l.data() + at;
                        rights[k] = r.data() + at;
                        if (copies == &alone)
                            modules[k]->process (lefts[k], rights[k], n, p);
                    }
                // The loop above visits inLanes last, so the three arrays now point at that set.
                // In the other order the alone set would be processed twice and inLanes not at
                // all.
                processSaturateLanes (modules, lefts, rights, voices, n, p, *work);
                at += n;
            }

            float level = 0.0f;
            int differing = 0;
            for (int k = 0; k < voices; ++k)
                for (int i = 0; i < at; ++i)
                    for (const auto* ch : { &alone.left, &alone.right })
                    {
                        const float a = (*ch)[(size_t) k][(size_t) i];
                        const float b = (ch == &alone.left ? inLanes.left : inLanes.right)[(size_t) k][(size_t) i];
                        if (std::isfinite (a))
                            level = std::max (level, std::abs (a));
                        differing += sameFloat (a, b) ? 0 : 1;
                    }
            // Two silent sets would also agree, so some output has to be audible for the count
            // below to mean anything.
            EXPECT_GT (level, 0.1f);
            EXPECT_EQ (differing, 0);
        }
}
