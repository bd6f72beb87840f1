// The held stretch and release of level envelopes: plateaus, a quieter
// sustain after a loud start, short holds of plucked notes, and the frames
// far enough from both ends for a long analysis window.
#include "analysis/sample/NoteStructure.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VeskSampleImport;

namespace
{
constexpr float hop = 512.0f / 44100.0f; // 11.6 ms

int frames (double seconds) { return (int) std::lround (seconds / hop); }

/** Piecewise-constant levels: (seconds, level) segments. */
std::vector<float> levels (std::initializer_list<std::pair<double, float>> segments)
{
    std::vector<float> env;
    for (const auto& [seconds, level] : segments)
        env.insert (env.end(), (size_t) frames (seconds), level);
    return env;
}

/** A level falling linearly from `from` to `to` over `seconds`. */
void appendRamp (std::vector<float>& env, double seconds, float from, float to)
{
    const int n = frames (seconds);
    for (int i = 0; i < n; ++i)
        env.push_back (from + (to - from) * (float) (i + 1) / (float) n);
}
} // namespace

TEST (NoteStructure, SteadyToneIsOnePlateauOverNearlyTheWholeRangeWithoutRelease)
{
    std::vector<float> env;
    for (int i = 0; i < 200; ++i)
        env.push_back (0.5f + 0.03f * (float) std::sin (0.3 * i));
    const auto s = findStructure (env, 0, 199, hop);
    ASSERT_TRUE (s.found);
    EXPECT_FALSE (s.shortHold);
    EXPECT_FALSE (s.hasRelease);
    const int margin = frames (0.12);
    EXPECT_EQ (s.sustainStart, margin);
    EXPECT_EQ (s.sustainEnd, 199 - margin);
    EXPECT_NEAR (s.sustainLevel, 0.5f, 0.01f);
}

TEST (NoteStructure, AQuieterLongerPlateauAfterTheLoudOneIsTheSustain)
{
    auto env = levels ({ { 0.6, 1.0f } });
    appendRamp (env, 0.05, 1.0f, 0.4f);
    const int quietStart = (int) env.size();
    env.insert (env.end(), (size_t) frames (1.0), 0.4f);
    appendRamp (env, 0.1, 0.4f, 0.0f);
    env.insert (env.end(), 20, 0.0f);
    const auto s = findStructureMain (env, 0, (int) env.size() - 1, hop);
    ASSERT_TRUE (s.found);
    EXPECT_GE (s.sustainStart, quietStart);
    EXPECT_NEAR (s.sustainLevel, 0.4f, 0.01f);
    EXPECT_NEAR (s.peak, 1.0f, 0.01f);
    EXPECT_TRUE (s.hasRelease);
    EXPECT_GE (s.releaseStart, s.sustainEnd);
    EXPECT_LT (s.releaseStart, (int) env.size() - 20);

    // Two equally long plateaus at the same level band: the earlier one.
    auto twins = levels ({ { 1.0, 0.8f }, { 0.3, 0.05f }, { 1.0, 0.8f } });
    const auto t = findStructureMain (twins, 0, (int) twins.size() - 1, hop);
    ASSERT_TRUE (t.found);
    EXPECT_LT (t.sustainEnd, frames (1.0));
}

TEST (NoteStructure, ReleaseWithinTheLastActiveFramesIsARelease)
{
    // Held, then let go in a frame or two: the active range ends on frames
    // still half way down, and the frame after it is nearly silent.
    auto env = levels ({ { 1.2, 0.4f } });
    for (const float v : { 0.34f, 0.27f, 0.17f })
        env.push_back (v);
    const int lastActive = (int) env.size() - 1;
    for (const float v : { 0.03f, 0.002f, 0.0f, 0.0f })
        env.push_back (v);
    const auto s = findStructure (env, 0, lastActive, hop);
    ASSERT_TRUE (s.found);
    EXPECT_TRUE (s.hasRelease);
    EXPECT_NEAR (s.releaseStart, lastActive - 3, 1);
}

TEST (NoteStructure, PluckWithLittleFileAfterItIsAShortHoldElseRejected)
{
    const auto pluck = [] (double tailSeconds)
    {
        auto env = levels ({ { 0.2, 0.8f } });
        appendRamp (env, 0.25, 0.8f, 0.2f);  // below 31.6 % within 0.3 s
        appendRamp (env, 0.15, 0.2f, 0.02f); // below 5 % within 0.45 s
        env.insert (env.end(), (size_t) frames (tailSeconds), 0.01f);
        return env;
    };
    const auto shortTail = pluck (0.2);
    const auto s = findStructure (shortTail, 0, (int) shortTail.size() - 1, hop);
    ASSERT_TRUE (s.found);
    EXPECT_TRUE (s.shortHold);
    EXPECT_TRUE (s.hasRelease);
    EXPECT_LE (s.sustainEnd, frames (0.35));
    EXPECT_GE (s.releaseStart, s.sustainEnd);

    const auto longTail = pluck (0.9);
    const auto r = findShortHold (longTail, 0, (int) longTail.size() - 1, hop);
    EXPECT_FALSE (r.found);
}

TEST (NoteStructure, TooShortARangeOrNoHopGivesTheZeroRecord)
{
    const std::vector<float> env (100, 0.5f);
    struct Case { int first, last; float hopSeconds; };
    for (const auto& c : { Case { 10, 16, hop }, Case { 0, 5, hop }, Case { 0, 99, 0.0f }, Case { 0, 99, -1.0f },
                           Case { 95, 200, hop } })
        for (auto finder : { &findStructureMain, &findShortHold })
        {
            const auto s = finder (env, c.first, c.last, c.hopSeconds);
            EXPECT_FALSE (s.found || s.hasRelease || s.shortHold);
            EXPECT_EQ (s.sustainStart + s.sustainEnd + s.releaseStart, 0);
            EXPECT_EQ (s.peak + s.sustainLevel, 0.0f);
        }
    EXPECT_FALSE (findStructure ({}, 0, 10, hop).found);
    // Silence: nothing found, the main finder keeps its tiny peak.
    const auto silent = findStructureMain (std::vector<float> (100, 1.0e-12f), 0, 99, hop);
    EXPECT_FALSE (silent.found);
    EXPECT_LE (silent.peak, 1.0e-9f);
}

TEST (NoteStructure, SteadyFramesKeepClearOfTheOnsetAndTheRelease)
{
    SteadyFrameContext context;
    context.firstActive = 10;
    context.lastActive = 400;
    context.structure.found = context.structure.hasRelease = true;
    context.structure.releaseStart = 300;
    std::vector<int> found;
    collectSteadyFrames (context, 3072, 4096, found);
    ASSERT_FALSE (found.empty());
    for (int i : found)
    {
        EXPECT_LE (i, 300 - 6);                              // 3072 samples before the release
        EXPECT_GE ((i - 10) * 512 - 600, 3072);              // and after the onset
    }
    EXPECT_EQ (found.front(), 10 + (3072 + 600 + 511) / 512);

    context.structure.hasRelease = false;
    context.lastActive = 20;                                 // shorter than twice the margin
    collectSteadyFrames (context, 3072, 4096, found);
    EXPECT_TRUE (found.empty());
}
