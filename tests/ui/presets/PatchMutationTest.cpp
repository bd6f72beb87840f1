// Random variations of a patch, parameter by parameter: reproducible from a
// seed, bounded by AMOUNT and the parameter ranges, and leaving FM and locked
// groups alone.
#include "state/LockGroups.h"
#include "ui/presets/GlyphDocs.h"
#include "ui/presets/PatchMutation.h"

#include <gtest/gtest.h>

namespace
{
using veskmutate::ParamMap;
using vesktest::glyph::params;

// Also false for an unknown id, since a dynamic_cast of a null pointer gives null.
bool isFloatParam (const juce::String& id)
{
    return dynamic_cast<juce::AudioParameterFloat*> (params().getParameter (id)) != nullptr;
}

// All eight maps start from the same base, not from one another, but share one generator: the
// draws of map k go on where map k-1 stopped, so the order of the calls is part of the result.
std::vector<ParamMap> eightOf (const ParamMap& base, float amount, int lockMask, juce::int64 seed)
{
    juce::Random random (seed);
    std::vector<ParamMap> maps;
    for (int k = 0; k < 8; ++k)
        maps.push_back (veskmutate::mutateOne (params(), base, amount, lockMask, random));
    return maps;
}

// Read once, at first use, and kept for the whole run, so the tests compare against one base. A
// change made to params() before that first call would become part of it.
const ParamMap& defaults()
{
    static const ParamMap base = veskmutate::currentValues (params());
    return base;
}
} // namespace

TEST (PatchMutation, TheBaseHoldsEveryRangedParameterInItsOwnUnits)
{
    const auto& base = defaults();
    // Also fails if two parameters share an id, since the map would then hold fewer entries than
    // there are parameters.
    EXPECT_EQ (base.size(), (size_t) params().processor.getParameters().size());
    auto* gain = params().getParameter ("gain");
    EXPECT_FLOAT_EQ (base.at ("gain"), gain->convertFrom0to1 (gain->getValue()));
}

TEST (PatchMutation, OneSeedGivesTheSameEightMapsAndTheDrawsFollowTheGenerator)
{
    const auto& base = defaults();
    const auto first = eightOf (base, 0.6f, 0, 1234), again = eightOf (base, 0.6f, 0, 1234);
    EXPECT_EQ (first, again);
    EXPECT_NE (first, eightOf (base, 0.6f, 0, 1235));
    EXPECT_NE (first[0], first[1]) << "each map continues the generator";

    // One float and one choice parameter: draw for draw what juce::Random(seed) gives.
    const ParamMap two { { "cutoff", 1000.0f }, { "filttype", 0.0f } };
    const auto& cutoffRange = params().getParameter ("cutoff")->getNormalisableRange();
    const auto& typeRange = params().getParameter ("filttype")->getNormalisableRange();
    ASSERT_TRUE (isFloatParam ("cutoff"));
    ASSERT_FALSE (isFloatParam ("filttype"));
    // Two generators from one seed: mutateOne uses up the first, the code below the second. A
    // single draw more or less in either would put all later rounds out of step.
    juce::Random mine (99), theirs (99);
    for (int k = 0; k < 8; ++k)
    {
        const auto got = veskmutate::mutateOne (params(), two, 1.0f, 0, mine);
        // Ids in order: "cutoff" before "filttype".
        const float r = theirs.nextFloat();
        // At amount 1 a draw of 0.5 leaves the cutoff at 1000, and 0.75 adds half the width of the
        // range; the result is then clipped to the range.
        const float cutoff = juce::jlimit (cutoffRange.start, cutoffRange.end,
                                           1000.0f + (2.0f * r - 1.0f) * (cutoffRange.end - cutoffRange.start));
        float type = 0.0f;
        // A choice parameter takes one draw to decide and a second only when the first is below
        // 0.1, so the number of draws differs from round to round.
        if (0.1f > theirs.nextFloat())
            type = typeRange.start + (typeRange.end - typeRange.start) * theirs.nextFloat();
        EXPECT_FLOAT_EQ (got.at ("cutoff"), cutoff) << k;
        EXPECT_FLOAT_EQ (got.at ("filttype"), type) << k;
    }
}

TEST (PatchMutation, AmountBoundsWhatMovesAndEveryValueStaysInRange)
{
    auto base = defaults();
    // An id without a parameter has no range to move in; it must come through unchanged instead of
    // being dropped.
    base["no_such_param"] = 7.0f;
    // A float at the top of its range with the whole range to move.
    const auto& gainRange = params().getParameter ("gain")->getNormalisableRange();
    // From the top, a draw can only move down or be clipped, which puts the upper limit to the
    // test.
    base["gain"] = gainRange.end;

    // At half the amount the floats already move while the discrete parameters all stay; those
    // move only in the last case.
    const struct
    {
        float amount;
        bool floatsMove, discreteMove;
    } cases[] = { { 0.0f, false, false }, { 0.5f, true, false }, { 1.0f, true, true } };
    for (const auto& c : cases)
    {
        int floatMoves = 0, discreteMoves = 0, discreteSeen = 0;
        // Four seeds of eight maps give 32 maps for each amount, enough for the share below to be
        // meaningful.
        for (juce::int64 seed = 1; seed <= 4; ++seed)
            for (const auto& map : eightOf (base, c.amount, 0, seed))
            {
                ASSERT_EQ (map.size(), base.size());
                EXPECT_FLOAT_EQ (map.at ("no_such_param"), 7.0f);
                for (const auto& [id, value] : map)
                {
                    auto* p = params().getParameter (id);
                    if (p == nullptr)
                        continue;
                    const auto& range = p->getNormalisableRange();
                    EXPECT_GE (value, range.start) << id;
                    EXPECT_LE (value, range.end) << id;
                    // An exact comparison: a parameter that was not moved must keep its very
                    // value, without rounding from a conversion.
                    const bool moved = value != base.at (id);
                    if (isFloatParam (id))
                        floatMoves += moved ? 1 : 0;
                    else if (! id.startsWith ("fm_") && range.end > range.start)
                    {
                        // Counts only discrete parameters that are able to move. FM ids keep their
                        // values and a range of no width leaves nowhere to go, so counting them
                        // would pull the share down.
                        ++discreteSeen;
                        discreteMoves += moved ? 1 : 0;
                    }
                }
            }
        EXPECT_EQ (floatMoves > 0, c.floatsMove) << c.amount;
        EXPECT_EQ (discreteMoves > 0, c.discreteMove) << c.amount;
        if (c.discreteMove)
        {
            // Re-drawn with a chance of one in ten (a re-draw may land on the same step).
            const double share = (double) discreteMoves / (double) discreteSeen;
            // Wide limits around one in ten: of 1000 values seen, 41 to 159 moves would pass.
            EXPECT_GT (share, 0.04) << share;
            EXPECT_LT (share, 0.16) << share;
        }
    }
}

TEST (PatchMutation, FmAndLockedGroupsKeepTheirValues)
{
    const auto& base = defaults();
    // No group, all groups and the filter alone. Each group has one bit, so three groups would
    // give 8 - 1 = 7, with all three bits set.
    for (const int lockMask : { 0, (1 << vesklocks::numGroups) - 1, 1 << vesklocks::filter })
        for (const auto& map : eightOf (base, 1.0f, lockMask, 77))
            for (const auto& [id, value] : map)
            {
                const int group = vesklocks::groupForParam (id);
                // A parameter of no group has -1, which is ruled out before the shift, because
                // shifting by a negative count is undefined.
                const bool locked = group >= 0 && (lockMask & (1 << group)) != 0;
                if (id.startsWith ("fm_") || locked)
                    EXPECT_EQ (value, base.at (id)) << id << " lock " << lockMask;
            }

    // With every group locked, only parameters of no group may vary.
    for (const auto& map : eightOf (base, 1.0f, (1 << vesklocks::numGroups) - 1, 5))
        for (const auto& [id, value] : map)
            if (value != base.at (id))
                EXPECT_EQ (vesklocks::groupForParam (id), -1) << id;
}
