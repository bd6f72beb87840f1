// The brightness MSEG: the exact text it writes, that every text it writes
// reads back in the modulation engine's parser, and when it writes one.
#include "analysis/sample/BrightnessMseg.h"
#include "engine/modulation/CurveText.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VeskSampleImport;

namespace
{
// Feeds synthetic level curves to fitBrightnessMseg and parses the text it returns with
// veskParseMsegModel, so writer and parser are held to the same format. The curves are functions
// of frame time on a fixed grid, with no audio behind them. A fit is accepted when the curve turns
// often enough, covers enough range and frames, and departs enough from what the filter envelope
// already plays; the tests break these conditions one at a time and then try random curves.
constexpr double pi = 3.14159265358979323846;

Envelopes frameGrid()
{
    // Just the layout is filled in, which is enough for frameSeconds; one hop is 512 / 44100 s,
    // about 11.6 ms.
    Envelopes env;
    env.hop = 512;
    env.fftSize = 2048;
    env.sampleRate = 44100.0;
    return env;
}

/** A curve over `seconds` of frames: `shape` of the frame's time. */
template <typename Shape>
std::vector<float> curveOf (double seconds, Shape shape)
{
    const auto env = frameGrid();
    // The count is truncated: 2.3 s gives 198 frames.
    std::vector<float> curve ((size_t) (seconds * env.sampleRate / env.hop));
    for (size_t k = 0; k < curve.size(); ++k)
        curve[k] = (float) shape (env.frameSeconds ((int) k));
    return curve;
}

/** Reversals of the y values of a parsed shape larger than `h`. */
int shapeTurns (const VeskMsegModel& model, float h)
{
    // The first large move sets the direction and is not counted; later ones against it are. With
    // h = 0.3, the values 0, 1, 0 give one turn and 0, 1, 0, 1 give two.
    int turns = 0, direction = 0;
    float extreme = model.nodes.front().y;
    for (const auto& node : model.nodes)
    {
        // Moves are measured from the furthest value reached in the current direction, so wobbles
        // up to h are not counted. Before a direction is set, extreme follows the lower values.
        if (direction >= 0 && node.y < extreme - h)
        {
            turns += direction > 0 ? 1 : 0;
            direction = -1;
            extreme = node.y;
        }
        else if (direction <= 0 && node.y > extreme + h)
        {
            turns += direction < 0 ? 1 : 0;
            direction = 1;
            extreme = node.y;
        }
        else
            extreme = direction > 0 ? std::max (extreme, node.y) : std::min (extreme, node.y);
    }
    return turns;
}
} // namespace

TEST (BrightnessMseg, TextOfThreePointsIsExactAndParses)
{
    // Three points make two segments, hence two entries in each of the middle fields.
    const auto text = msegTextOf ({ { 0.0f, 0.0f }, { 0.5f, 1.0f }, { 1.0f, 0.0f } });
    EXPECT_EQ (text, "N 0.0000,0.0000 0.5000,1.0000 1.0000,0.0000 | 0.0000 0.0000 | 1 1 | L 0.0000 1.0000");
    VeskMsegModel model;
    ASSERT_TRUE (veskParseMsegModel (text, model));
    ASSERT_EQ (model.nodes.size(), 3u);
    // A quarter of the way along is the middle of the first segment, halfway from 0 to 1.
    EXPECT_FLOAT_EQ (veskcurvetext::evaluate (model, 0.25f), 0.5f);
    EXPECT_EQ (model.types[0], veskcurvetext::line);
}

TEST (BrightnessMseg, CurveOpeningAndClosingTwiceGivesAShapeWithTwoTurns)
{
    const auto env = frameGrid();
    // The squared sine repeats once a second: peaks at 0.5 and 1.5 s, dips at 1 and 2 s. An
    // envelope that stays at the top cannot follow the dips, so the misfit passes 0.18.
    const auto curve = curveOf (2.3, [] (double t) { return 0.3 + 0.4 * std::pow (std::sin (2.0 * pi * t / 2.0), 2.0); });
    const int first = 4, last = (int) curve.size() - 4;
    Info info; // default filter envelope: up in 10 ms, then flat at the top
    const double onset = 0.02;
    const auto fit = fitBrightnessMseg (curve, env, first, last, onset, info, 0.3f, 0.7f);
    ASSERT_TRUE (fit.ok);
    EXPECT_GT (fit.envelopeMisfit, 0.18f);
    EXPECT_GE (fit.turns, 2);
    // The shape's length runs from the onset, not from frame `first`, to the last frame.
    EXPECT_NEAR (fit.duration, env.frameSeconds (last) - onset, 1e-4);
    EXPECT_NEAR (fit.minLevel, 0.3f, 0.02f);
    EXPECT_NEAR (fit.maxLevel, 0.7f, 0.02f);

    VeskMsegModel model;
    ASSERT_TRUE (veskParseMsegModel (fit.text, model));
    EXPECT_EQ ((int) model.nodes.size(), fit.pointCount);
    EXPECT_GE (fit.pointCount, 3);
    EXPECT_LE (fit.pointCount, 20);
    EXPECT_GE (shapeTurns (model, 0.3f), 2);
    EXPECT_TRUE (fit.text.endsWith (" | L 0.0000 1.0000"));
}

TEST (BrightnessMseg, RejectionsTable)
{
    const auto env = frameGrid();
    const auto twice = curveOf (2.3, [] (double t) { return 0.3 + 0.4 * std::pow (std::sin (pi * t), 2.0); });
    // The clamp holds the curve at 0.3 for frame times past 2.3 s, where the sine would turn
    // negative.
    const auto once = curveOf (2.3, [] (double t) { return 0.3 + 0.4 * std::sin (pi * std::min (t / 2.3, 1.0)); });
    // Between 0.66 and 0.70 the curve stays within a tenth of the 0.4 range of the top, where the
    // default envelope rests.
    const auto nearTop = curveOf (2.3, [] (double t) { return 0.68 + 0.02 * std::sin (2.0 * pi * 3.0 * t); });
    const int last = (int) twice.size() - 4;
    Info info;

    struct Case
    {
        const char* name;
        const std::vector<float>& curve;
        int first, last;
        float lo, hi;
        // Tells whether the fit got as far as comparing with the envelope. A range under 0.05 or
        // too few frames ends it before that and the misfit stays zero; a range of 0.07 is
        // measured and still refused.
        bool measured;
    };
    const Case cases[] = {
        { "one turn", once, 4, last, 0.3f, 0.7f, true },
        { "envelope follows closely", nearTop, 4, last, 0.3f, 0.7f, true },
        { "range between 0.05 and 0.08", twice, 4, last, 0.3f, 0.37f, true },
        { "range below 0.05", twice, 4, last, 0.3f, 0.34f, false },
        { "ten frames", twice, 4, 14, 0.3f, 0.7f, false },
    };
    for (const auto& c : cases)
    {
        const auto fit = fitBrightnessMseg (c.curve, env, c.first, c.last, 0.0, info, c.lo, c.hi);
        EXPECT_FALSE (fit.ok) << c.name;
        EXPECT_TRUE (fit.text.isEmpty()) << c.name;
        EXPECT_EQ (fit.envelopeMisfit > 0.0f, c.measured) << c.name;
    }
    // These pin the reason for a refusal, which `ok` alone does not tell: one turn is too few, the
    // envelope is close enough, and the narrow-range curve does have its two turns.
    EXPECT_EQ (fitBrightnessMseg (once, env, 4, last, 0.0, info, 0.3f, 0.7f).turns, 1);
    EXPECT_LE (fitBrightnessMseg (nearTop, env, 4, last, 0.0, info, 0.3f, 0.7f).envelopeMisfit, 0.18f);
    EXPECT_GE (fitBrightnessMseg (twice, env, 4, last, 0.0, info, 0.3f, 0.37f).turns, 2);
}

TEST (BrightnessMseg, EveryWrittenTextParses)
{
    const auto env = frameGrid();
    // A fixed seed repeats the same 60 curves on each run, so the count of written texts at the
    // end is repeatable.
    juce::Random random (7);
    Info info;
    int written = 0;
    for (int trial = 0; trial < 60; ++trial)
    {
        std::vector<float> curve ((size_t) (40 + random.nextInt (400)));
        float v = random.nextFloat();
        for (auto& c : curve)
        {
            // A random walk in steps of at most 0.1, held within the 0 to 1 range given to the
            // fit.
            v = std::clamp (v + 0.2f * (random.nextFloat() - 0.5f), 0.0f, 1.0f);
            c = v;
        }
        const auto fit = fitBrightnessMseg (curve, env, 2, (int) curve.size() - 1, random.nextFloat() * 0.5, info,
                                            0.0f, 1.0f);
        if (! fit.ok)
            continue;
        ++written;
        VeskMsegModel model;
        ASSERT_TRUE (veskParseMsegModel (fit.text, model)) << fit.text;
        EXPECT_EQ ((int) model.nodes.size(), fit.pointCount) << fit.text;
        // Positions are written with four decimals, so points less than 0.0001 apart could print
        // alike; they must still rise strictly after parsing.
        for (size_t i = 1; i < model.nodes.size(); ++i)
            EXPECT_LT (model.nodes[i - 1].x, model.nodes[i].x) << fit.text;
    }
    // Refused curves are skipped above, so without this the test would pass even if nothing was
    // written.
    EXPECT_GT (written, 10);
}
