// The decay tail refit: when it runs, what it reports, and when it replaces
// the decay or the release.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/DecayTail.h"
#include "analysis/sample/LoadSample.h"
#include "analysis/sample/StageFits.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace VeskSampleImport;

namespace
{
constexpr float hop = 512.0f / 44100.0f;

std::vector<float> levels (int frames, const std::function<double (double)>& level)
{
    std::vector<float> rms ((size_t) frames);
    for (int i = 0; i < frames; ++i)
        rms[(size_t) i] = (float) level ((double) i * hop);
    return rms;
}

/** A held note at 1.0 released at frame 20 into a tail that lies `offsetDb`
    under what a 30 s linear release from sustain 0.5 predicts. */
struct ReleasedNote
{
    std::vector<float> rms;
    Structure structure;
    Info info;

    ReleasedNote (double offsetDb, float sustain = 0.5f)
    {
        const double gain = std::pow (10.0, -offsetDb / 20.0);
        rms = levels (160, [=] (double t) {
            const double u = t - 20.0 * hop;
            return u < 0.0 ? 1.0 : sustain * (1.0 - u / 30.0) * gain;
        });
        structure.found = structure.hasRelease = true;
        structure.peak = 1.0f;
        structure.sustainLevel = 0.9f;
        structure.releaseStart = 20;
        info.ampSustain = sustain;
        info.ampRelease = 30.0f;
    }
};
} // namespace

TEST (DecayTail, ShortNoteReportsItsTailWithoutARefit)
{
    const auto rms = levels (120, [] (double t) { return t < 0.5 ? 1.0 : 0.0; });
    Info info;
    refineDecayTail (rms, hop, 0, {}, info);
    EXPECT_FALSE (info.tailRefined);
    EXPECT_NEAR (info.tailLength, 0.5f, 3.0f * hop);
    EXPECT_EQ (info.tailErrorDb, (std::array<float, 2> { 0.0f, 0.0f }));
}

TEST (DecayTail, TailThatNeverFallsSixtyDbEndsAtTheLastFrame)
{
    const auto rms = levels (200, [] (double t) { return std::pow (10.0, -2.0 * t / 2.3); }); // -40 dB at 2.3 s
    Info info;
    refineDecayTail (rms, hop, 0, {}, info);
    EXPECT_NEAR (info.tailLength, 199.0f * hop, 1e-4f);
}

TEST (DecayTail, LongNaturalDecayReplacesTheDecay)
{
    // Falls 60 dB in 3 s while the ADSR holds at half level.
    const auto rms = levels (400, [] (double t) { return std::pow (10.0, -3.0 * t / 3.0); });
    Info info;
    info.ampDecay = 0.3f;
    info.ampSustain = 0.5f;
    refineDecayTail (rms, hop, 0, {}, info);
    ASSERT_TRUE (info.tailRefined);
    EXPECT_GE (info.tailErrorDb[0], 5.0f);
    EXPECT_LE (info.tailErrorDb[1], 0.6f * info.tailErrorDb[0]);
    EXPECT_EQ (info.ampSustain, 0.0f);
    EXPECT_EQ (info.ampCurveKind[1], stagePower);
    EXPECT_LT (info.ampCurveBend[1], 0.0f); // an exponential fall starts fast
    EXPECT_GT (info.ampDecay, 1.0f);
    EXPECT_NEAR (info.tailLength, 3.0f, 0.1f);
}

TEST (DecayTail, ReleaseModeRulesTable)
{
    // 4.9 dB off: left alone, nothing searched.
    ReleasedNote close (4.9);
    refineDecayTail (close.rms, hop, 0, close.structure, close.info);
    EXPECT_NEAR (close.info.tailErrorDb[0], 4.9f, 0.01f);
    EXPECT_EQ (close.info.tailErrorDb[1], 0.0f);
    EXPECT_FALSE (close.info.tailRefined);

    // A tail held above the sustain: searched, but no falling stage from the
    // sustain comes within 60 % of its error.
    ReleasedNote off (-6.0, 0.3f);
    refineDecayTail (off.rms, hop, 0, off.structure, off.info);
    EXPECT_NEAR (off.info.tailErrorDb[0], 6.0f, 0.05f);
    EXPECT_GT (off.info.tailErrorDb[1], 0.6f * off.info.tailErrorDb[0]);
    EXPECT_FALSE (off.info.tailRefined);
    EXPECT_EQ (off.info.ampRelease, 30.0f);

    // Sustain at 0.001: never searched, however far off.
    ReleasedNote quiet (-40.0, 0.001f);
    refineDecayTail (quiet.rms, hop, 0, quiet.structure, quiet.info);
    EXPECT_GT (quiet.info.tailErrorDb[0], 5.0f);
    EXPECT_EQ (quiet.info.tailErrorDb[1], 0.0f);
    EXPECT_FALSE (quiet.info.tailRefined);
}

TEST (DecayTail, ReleaseModeRefitReplacesTheRelease)
{
    ReleasedNote note (0.0);
    note.rms = levels (300, [] (double t) {
        const double u = t - 20.0 * hop;
        return u < 0.0 ? 1.0 : 0.5 * std::pow (10.0, -3.0 * u / 2.0);
    });
    note.info.ampRelease = 0.2f;
    refineDecayTail (note.rms, hop, 0, note.structure, note.info);
    ASSERT_TRUE (note.info.tailRefined);
    EXPECT_EQ (note.info.ampSustain, 0.5f);
    EXPECT_GT (note.info.ampRelease, 0.5f);
    EXPECT_EQ (note.info.ampCurveKind[2], stagePower);
    EXPECT_LT (note.info.ampCurveBend[2], 0.0f);
}

TEST (DecayTail, PluckedNoteFromAFileGetsItsLongTail)
{
    // A saw plucked at 0.1 s that falls 60 dB in 2.4 s.
    auto x = vesktest::samples::saw (220, 3.0, 44100.0);
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double t = (double) i / 44100.0 - 0.1;
        x[i] *= t < 0.0 ? 0.0f : (float) std::pow (10.0, -3.0 * t / 2.4);
    }
    vesktest::TempFolder folder;
    const auto file = folder.file ("pluck.wav");
    ASSERT_TRUE (vesktest::samples::writeAudio (file, { x }, 44100.0, 32));
    juce::String message;
    const auto info = loadSample (file, nullptr, nullptr, &message);
    ASSERT_TRUE (info.ok) << message;
    EXPECT_NEAR (info.tailLength, 2.4f, 0.2f);
    // The amplifier's own fit already follows the tail as closely as any
    // single falling stage can, so no refit replaces it.
    EXPECT_EQ (info.ampSustain, 0.0f);
    EXPECT_GT (info.ampDecay, 2.0f);
    EXPECT_FALSE (info.tailRefined);
}
