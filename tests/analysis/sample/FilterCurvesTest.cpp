// The filter envelope curves: hold at the top, the decay's bend and the
// attack's, read after the generic ADSR reader as the import does.
#include "analysis/sample/FilterCurves.h"
#include "analysis/sample/StageFits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace VeskSampleImport;

namespace
{
// One frame lasts about 11.6 ms, so the times below are only resolved to that step.
constexpr float hop = 512.0f / 44100.0f;

std::vector<float> framesOf (double seconds, const std::function<double (double)>& shape)
{
    // Rounds to whole frames: 2 s is 172.27 hops and gives 172 frames, with frame 0 at t = 0.
    std::vector<float> curve ((size_t) std::lround (seconds / hop));
    for (size_t k = 0; k < curve.size(); ++k)
        curve[k] = (float) shape ((double) k * hop);
    return curve;
}

/** The import's order: the ADSR reader, then the curve refinement. */
void fitLikeTheImport (const std::vector<float>& curve, Info& info)
{
    // The last frame's index, not the frame count; both fits take it as the end of their range.
    const int last = (int) curve.size() - 1;
    fitAdsr (curve, 0, last, hop, info.filterAttack, info.filterDecay, info.filterSustain, info.filterRelease);
    fitFilterCurves (curve, 0, last, hop, info, std::vector<float> (curve.size(), 1.0f));
}
} // namespace

TEST (FilterCurves, HoldAtTheTopThenAFastStartingDecay)
{
    const int riseFrames = 6;
    // 0.3 s is 25.8 hops, rounded to 26 frames.
    const int holdFrames = (int) std::lround (0.3 / hop);
    const auto curve = framesOf (2.0, [&] (double t) {
        const double riseEnd = riseFrames * hop, holdEnd = riseEnd + holdFrames * hop;
        if (t < riseEnd)
            return 0.4 + 0.4 * t / riseEnd;
        if (t < holdEnd)
            return 0.8;
        // The added hop puts the first decay frame already one step down, at about 0.77; without
        // it that frame would still read 0.8 and lengthen the plateau.
        return 0.4 + 0.4 * std::exp (-(t - holdEnd + hop) / 0.15);
    });
    Info info;
    fitLikeTheImport (curve, info);
    // The 26 top frames span 25 hops from first to last, about 0.290 s, hence one hop less than
    // 0.3.
    EXPECT_NEAR (info.filterHold, 0.3f - hop, 0.5f * hop);
    // The weighted plateau makes the decay a slow-starting (knee) curve.
    EXPECT_NE (info.filterCurveKind[1], stageLinear);
    EXPECT_GE (info.filterCurveBend[1], 0.0f);
    EXPECT_EQ (info.filterCurveKind[0], stageLinear); // a 70 ms rise is never refitted
}

TEST (FilterCurves, ExponentialDecayWithoutHoldTakesAFastStart)
{
    // Both pieces meet at 0.78 (0.3 + 16 * 0.03), so the curve peaks without a plateau.
    const auto curve = framesOf (2.0, [] (double t) { return t < 0.03 ? 0.3 + 16.0 * t : 0.3 + 0.48 * std::exp (-(t - 0.03) / 0.12); });
    Info info;
    fitLikeTheImport (curve, info);
    EXPECT_EQ (info.filterHold, 0.0f);
    EXPECT_EQ (info.filterCurveKind[1], stagePower);
    // A negative bend starts fast; the slow-starting attack in the next test has a positive one.
    EXPECT_LT (info.filterCurveBend[1], 0.0f);
}

TEST (FilterCurves, SlowBentAttackIsRefitted)
{
    // Halfway through the rise, at 0.3 s, the cube has only reached 0.1875.
    const auto curve = framesOf (2.0, [] (double t) { return t < 0.6 ? 0.1 + 0.7 * std::pow (t / 0.6, 3.0) : 0.8; });
    Info info;
    fitLikeTheImport (curve, info);
    ASSERT_GE (info.filterAttack, 0.12f);
    EXPECT_EQ (info.filterCurveKind[0], stagePower);
    EXPECT_GT (info.filterCurveBend[0], 0.0f);
    EXPECT_NEAR (info.filterAttack, 0.6f, 0.3f);
}

TEST (FilterCurves, PlateauToTheLastFrameWritesNoHold)
{
    // The top is reached at frame 5 and no decay follows it.
    const auto curve = framesOf (1.0, [] (double t) { return t < 0.05 ? 0.2 + 12.0 * t : 0.8; });
    Info info;
    fitLikeTheImport (curve, info);
    EXPECT_EQ (info.filterHold, 0.0f);
}

TEST (FilterCurves, FlatOrShortCurvesChangeNothing)
{
    const auto flat = framesOf (1.0, [] (double t) { return 0.5 + 0.005 * std::sin (20.0 * t); });
    // This curve plainly decays, so only its short range, 3 to 14, can keep it from being
    // refitted.
    const auto bent = framesOf (1.0, [] (double t) { return 0.2 + 0.6 * std::exp (-t / 0.1); });
    struct Case
    {
        const char* name;
        const std::vector<float>& curve;
        int first, last;
    };
    for (const Case& c : { Case { "flat", flat, 0, (int) flat.size() - 1 }, Case { "eleven frames", bent, 3, 14 } })
    {
        Info info;
        // The ADSR reader is not run here; these preset values would reveal any write by the curve
        // fit.
        info.filterDecay = 0.3f;
        info.filterAttack = 0.2f;
        info.filterSustain = 0.0f;
        fitFilterCurves (c.curve, c.first, c.last, hop, info, std::vector<float> (c.curve.size(), 1.0f));
        EXPECT_EQ (info.filterDecay, 0.3f) << c.name;
        EXPECT_EQ (info.filterAttack, 0.2f) << c.name;
        // The extra parentheses keep the commas of the array type and its braces from splitting
        // the macro's arguments.
        EXPECT_EQ (info.filterCurveKind, (std::array<int, 3> { 1, 1, 1 })) << c.name;
        EXPECT_EQ (info.filterHold, 0.0f) << c.name;
    }
}
