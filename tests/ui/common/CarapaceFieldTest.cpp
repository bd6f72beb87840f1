// The carapace field's frame hand-over between its render side and the
// message thread, its demand rule and its stopping, driven pass by pass.
#include "support/ui/Snapshot.h"
#include "ui/common/CarapaceField.h"
#include "ui/common/CarapaceFrameChange.h"
#include "ui/common/CarapaceNoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <set>
#include <thread>
#include <vector>

namespace
{
using veskcarapace::Field;

constexpr juce::uint32 demandStamp = 100000;

/** A field driven by the test: precomputed, with a fresh demand stamp. */
std::unique_ptr<Field> drivenField()
{
    auto field = std::make_unique<Field> (Field::Driver::caller);
    EXPECT_TRUE (field->precompute ({}));
    field->demandMs = demandStamp;
    return field;
}

juce::uint64 hashImages (const Field& field)
{
    juce::uint64 h = 1469598103934665603ull;
    for (const auto* image : { &field.fullImage, &field.halfImage })
    {
        const juce::Image::BitmapData bitmap (*image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x)
                h = (h ^ bitmap.getPixelColour (x, y).getARGB()) * 1099511628211ull;
    }
    return h;
}

/** Frame k of a field stepped 50 ms apart, as a hash of both pictures. */
std::vector<juce::uint64> referenceFrames (int count)
{
    auto field = drivenField();
    std::vector<juce::uint64> hashes;
    for (int k = 1; k <= count; ++k)
    {
        EXPECT_TRUE (field->framePass (demandStamp, 50.0 * k));
        field->poll();
        hashes.push_back (hashImages (*field));
    }
    return hashes;
}
} // namespace

TEST (CarapaceField, PollTakesOnlyTheNewestFrameOnce)
{
    const auto reference = referenceFrames (2);
    EXPECT_NE (reference[0], reference[1]);

    auto field = drivenField();
    field->poll(); // nothing published yet
    EXPECT_FALSE (field->hasFrame);
    EXPECT_EQ (field->frameCount, 0u);

    ASSERT_TRUE (field->framePass (demandStamp, 50.0));
    ASSERT_TRUE (field->framePass (demandStamp, 100.0));
    field->poll();
    EXPECT_TRUE (field->hasFrame);
    EXPECT_EQ (field->frameCount, 1u);
    EXPECT_EQ (hashImages (*field), reference[1]); // the second frame replaced the first

    field->poll(); // no new frame: nothing changes
    EXPECT_EQ (field->frameCount, 1u);
    EXPECT_EQ (hashImages (*field), reference[1]);
}

TEST (CarapaceField, ConcurrentWriterAndReaderNeverSeeATornFrame)
{
    constexpr int frames = 48;
    const auto reference = referenceFrames (frames);
    const std::set<juce::uint64> valid (reference.begin(), reference.end());

    auto field = drivenField();
    std::atomic<bool> writing { true };
    std::thread writer ([&] {
        for (int k = 1; k <= frames; ++k)
            field->framePass (demandStamp, 50.0 * k);
        writing = false;
    });

    int polls = 0, taken = 0;
    bool torn = false, skippedCount = false;
    auto readOnce = [&] {
        const auto before = field->frameCount;
        field->poll();
        ++polls;
        if (field->frameCount == before)
            return;
        ++taken;
        skippedCount |= field->frameCount != before + 1;
        torn |= valid.count (hashImages (*field)) == 0;
    };
    while (writing.load())
        readOnce();
    writer.join();
    readOnce();

    EXPECT_FALSE (torn);
    EXPECT_FALSE (skippedCount);
    EXPECT_GE (taken, 1);
    EXPECT_EQ (hashImages (*field), reference.back()); // the last frame always arrives
    EXPECT_LE ((int) field->frameCount, frames);
}

TEST (CarapaceField, RendersOnlyWhileDemandIsFresh)
{
    auto field = drivenField();
    EXPECT_FALSE (field->framePass (demandStamp + 501, 0.0)); // stamp 501 ms old: idle
    field->poll();
    EXPECT_FALSE (field->hasFrame);
    EXPECT_DOUBLE_EQ (field->phase(), 0.0);

    struct Step { juce::uint32 nowMs; double hiResMs; bool renders; double phaseAfter; };
    const double frameStep = 0.21 * 0.05;
    ASSERT_TRUE (field->framePass (demandStamp + 500, 1000.0)); // first frame: 50 ms step
    EXPECT_NEAR (field->phase(), frameStep, 1e-9);
    ASSERT_TRUE (field->framePass (demandStamp + 500, 1050.0)); // 50 ms later
    EXPECT_NEAR (field->phase(), 2 * frameStep, 1e-9);
    // A frame far later than planned moves on by the planned spacing and 70 ms, no more.
    const double lateStep = 0.21 * (field->spacingMs() + 70.0) / 1000.0;
    ASSERT_LT (field->spacingMs() + 70.0, 2000.0);
    const Step steps[] = {
        { demandStamp + 500, 3050.0, true, 2 * frameStep + lateStep },          // 2 s late: capped
        { demandStamp + 700, 3100.0, false, 2 * frameStep + lateStep },         // idle keeps the phase
        { demandStamp + 100, 9000.0, true, 3 * frameStep + lateStep },          // resumes with one frame step
    };
    for (const auto& s : steps)
    {
        EXPECT_EQ (field->framePass (s.nowMs, s.hiResMs), s.renders) << s.hiResMs;
        EXPECT_NEAR (field->phase(), s.phaseAfter, 1e-9) << s.hiResMs;
    }
    field->poll();
    EXPECT_EQ (field->frameCount, 1u);
}

/** The largest difference between two pictures in any channel of any pixel, in colour levels. */
int levelsApart (const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = std::max ({ largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()) });
        }
    return largest;
}

/** The pictures a panel shows of a field: it takes a frame only when it moved
    visibly from the one on screen, by the panel's own rule. */
struct PanelView
{
    void follow (Field& field)
    {
        field.poll();
        if (field.frameCount == seen)
            return;
        seen = field.frameCount;
        if (! change.takeIfVisible (field.fullImage))
            return;
        full = field.fullImage.createCopy();
        half = field.halfImage.createCopy();
        ++steps;
    }
    veskcarapace::FrameChange change;
    juce::Image full, half;
    juce::uint32 seen = 0;
    int steps = 0;
};

TEST (CarapaceField, PacedByItsDriftItShowsWhatEveryFrameShowedFromAFractionOfTheFrames)
{
    // One field rendered every 50 ms, one at the spacing it plans, as its own
    // thread does, both watched by a panel ticking every 33 ms: the paced one
    // renders far fewer frames, keeps the animation's speed, and what the
    // panel shows of it stays within rounding of what it shows of the other.
    auto every = drivenField(), paced = drivenField();
    constexpr double startMs = 1000.0, spanMs = 6000.0;
    double everyDue = startMs, pacedDue = startMs, pacedLast = startMs, everyLast = startMs;
    int pacedFrames = 0, everyFrames = 0, worst = 0, ticksApart = 0, ticks = 0, apart = 0;
    PanelView a, b;
    for (double t = startMs; t < startMs + spanMs; t += 33.0, ++ticks)
    {
        for (; everyDue <= t; everyDue += Field::frameSpacingMs, ++everyFrames)
            ASSERT_TRUE (every->framePass (demandStamp, everyLast = everyDue));
        for (; pacedDue <= t; pacedDue += paced->spacingMs(), ++pacedFrames)
            ASSERT_TRUE (paced->framePass (demandStamp, pacedLast = pacedDue));
        const int steps = a.steps + b.steps;
        a.follow (*every);
        b.follow (*paced);
        if (a.steps + b.steps != steps)
            apart = std::max (levelsApart (a.full, b.full), levelsApart (a.half, b.half));
        worst = std::max (worst, apart);
        ticksApart += apart > 1 ? 1 : 0;
    }
    vesktest::ui::writeSnapshot (a.half.rescaled (8 * Field::halfWidth, 8 * Field::halfHeight), "CarapaceField",
                                 "every-frame-after-6s");
    vesktest::ui::writeSnapshot (b.half.rescaled (8 * Field::halfWidth, 8 * Field::halfHeight), "CarapaceField",
                                 "paced-after-6s");
    const double firstStep = 0.21 * Field::frameSpacingMs / 1000.0;
    EXPECT_NEAR (every->phase(), firstStep + 0.21 * (everyLast - startMs) / 1000.0, 1e-9);
    EXPECT_NEAR (paced->phase(), firstStep + 0.21 * (pacedLast - startMs) / 1000.0, 1e-9);
    EXPECT_LT (pacedFrames * 4, everyFrames) << pacedFrames << " of " << everyFrames;
    EXPECT_GE (b.steps, a.steps - 1);
    EXPECT_LE (worst, 2);
    EXPECT_LT (ticksApart * 10, ticks) << worst << " levels at most, " << ticksApart << " ticks of " << ticks
                                       << " more than a level apart; panel steps " << a.steps << " / " << b.steps;
    std::printf ("paced %d of %d frames; panel steps %d / %d; worst %d levels, %d of %d ticks > 1 level\n",
                 pacedFrames, everyFrames, a.steps, b.steps, worst, ticksApart, ticks);
}

TEST (CarapaceField, StopsPrecomputingWithinOneRow)
{
    // The stop is asked before every row: a stop raised after row k ends the
    // precomputation with k rows done, and nothing renders until a whole one ran.
    for (const int rowsDone : { 0, 1, 3, Field::fullHeight - 1 })
    {
        SCOPED_TRACE (rowsDone);
        Field field (Field::Driver::caller);
        int rowsAsked = 0;
        EXPECT_FALSE (field.precompute ([&] { return ++rowsAsked > rowsDone; }));
        EXPECT_EQ (rowsAsked, rowsDone + 1);
        field.demandMs = demandStamp;
        EXPECT_FALSE (field.framePass (demandStamp, 0.0)) << "an unfinished precomputation renders nothing";

        rowsAsked = 0;
        EXPECT_TRUE (field.precompute ([&] { return ++rowsAsked < 0; }));
        EXPECT_EQ (rowsAsked, Field::fullHeight) << "run again, it does every row";
        EXPECT_TRUE (field.framePass (demandStamp, 0.0));
        field.poll();
        EXPECT_TRUE (field.hasFrame);
    }

    // The real thread, stopped by the destructor while it precomputes (the
    // sanitizer builds watch that it lets go of the field before it dies).
    auto threaded = std::make_unique<Field>();
    threaded.reset();
}

TEST (CarapaceNoise, RangesAndShapes)
{
    using namespace veskcarapace::detail;
    float minHash = 1.0f, maxHash = 0.0f, maxFbm = 0.0f;
    bool ordered = true;
    for (int i = -40; i < 40; ++i)
        for (int j = -40; j < 40; ++j)
        {
            const V2 p { 0.37f * (float) i, 0.29f * (float) j };
            const float h = cellHash ({ std::floor (p.x), std::floor (p.y) });
            minHash = std::min (minHash, h);
            maxHash = std::max (maxHash, h);
            const float f = fbm (p);
            maxFbm = std::max (maxFbm, f);
            EXPECT_GE (f, 0.0f);
            const auto v = voronoi (p);
            ordered &= v.x <= v.y && v.x >= 0.0f;
        }
    EXPECT_GE (minHash, 0.0f);
    EXPECT_LT (maxHash, 1.0f);
    EXPECT_LE (maxFbm, 0.96875f);
    EXPECT_TRUE (ordered);

    EXPECT_NEAR (vignette (0, 0), 0.795f, 0.002f);
    EXPECT_NEAR (vignette (112, 319), 0.795f, 0.002f);
    EXPECT_FLOAT_EQ (vignette (56, 160), 1.0f);
}

TEST (CarapaceNoise, BoxBlurIsAClampedRunningMean)
{
    using veskcarapace::detail::boxBlurLine;
    // One channel of interest (red) in interleaved RGB, five samples, radius 2.
    const std::vector<float> red { 1, 0, 0, 0, 5 };
    std::vector<float> in, out (15, -1.0f);
    for (float v : red)
        in.insert (in.end(), { v, 2.0f, 0.0f });
    boxBlurLine (in.data(), out.data(), 5, 3, 2);
    const float expected[] = { (3 * 1 + 0 + 0) / 5.0f, (2 * 1 + 0 + 0 + 0) / 5.0f, (1 + 0 + 0 + 0 + 5) / 5.0f,
                               (0 + 0 + 0 + 5 * 2) / 5.0f, (0 + 0 + 5 * 3) / 5.0f };
    for (int p = 0; p < 5; ++p)
    {
        EXPECT_NEAR (out[(size_t) (3 * p)], expected[p], 1e-6f) << p;
        EXPECT_NEAR (out[(size_t) (3 * p + 1)], 2.0f, 1e-6f); // a constant channel stays constant
    }
}

namespace
{
/** Pictures for the blurs that work on a whole picture at once: one row or
    column, radii past both ends, and the field's own two picture sizes. */
struct BlurCase
{
    int rows, width, r;
};
constexpr BlurCase blurCases[] { { 1, 1, 0 }, { 1, 4, 3 }, { 5, 3, 1 }, { 7, 4, 20 }, { 4, 1, 2 },
                                 { 3, 9, 4 }, { 320, 113, 5 }, { 160, 57, 11 } };

/** Interleaved RGB of a case's size, random within and past the colour range. */
std::vector<float> blurInput (const BlurCase& c)
{
    std::vector<float> in ((size_t) (3 * c.rows * c.width));
    juce::Random random (c.rows * 131 + c.width * 7 + c.r);
    for (auto& v : in)
        v = random.nextFloat() * 255.0f - 20.0f;
    return in;
}

/** Every sample of `whole` (one longer than the picture) bit for bit as `alone`, and nothing past the end. */
void expectBitForBit (const std::vector<float>& whole, const std::vector<float>& alone, const BlurCase& c)
{
    for (size_t k = 0; k < alone.size(); ++k)
        ASSERT_EQ (std::bit_cast<std::uint32_t> (whole[k]), std::bit_cast<std::uint32_t> (alone[k]))
            << c.rows << " x " << c.width << " r " << c.r << " at " << k;
    EXPECT_EQ (whole[alone.size()], -7.0f) << "nothing is written past the picture";
}
} // namespace

TEST (CarapaceNoise, ColumnBlurGivesEveryColumnToTheBitWhatTheLineBlurGivesIt)
{
    using veskcarapace::detail::boxBlurColumns;
    using veskcarapace::detail::boxBlurLine;
    for (const auto& c : blurCases)
    {
        const int rowFloats = 3 * c.width;
        const auto in = blurInput (c);
        std::vector<float> alone (in.size(), -1.0f), together (in.size() + 1, -7.0f), sums ((size_t) rowFloats);
        for (int column = 0; column < rowFloats; column += 3)
            boxBlurLine (in.data() + column, alone.data() + column, c.rows, rowFloats, c.r);
        boxBlurColumns (in.data(), together.data(), c.rows, rowFloats, c.r, sums.data());
        expectBitForBit (together, alone, c);
    }
}

TEST (CarapaceNoise, RowBlurGivesEveryRowToTheBitWhatTheLineBlurGivesIt)
{
    using veskcarapace::detail::boxBlurLine;
    using veskcarapace::detail::boxBlurRows;
    for (const auto& c : blurCases)
    {
        const size_t rowFloats = (size_t) (3 * c.width);
        const auto in = blurInput (c);
        std::vector<float> alone (in.size(), -1.0f), together (in.size() + 1, -7.0f);
        for (size_t row = 0; row < (size_t) c.rows; ++row)
            boxBlurLine (in.data() + row * rowFloats, alone.data() + row * rowFloats, c.width, 3, c.r);
        boxBlurRows (in.data(), together.data(), c.rows, c.width, c.r);
        expectBitForBit (together, alone, c);
    }
}
