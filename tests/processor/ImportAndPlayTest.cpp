// Every family of played note, imported into a patch and played back at its
// key: the render keeps the source's pitch, envelope times and brightness
// over time. Each family is imported and played once per run; each test
// reads the same figures.
#include "support/ImportAndPlay.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

using vesktest::ImportStanding;

namespace
{
const std::vector<ImportStanding>& standings()
{
    static const auto all = [] {
        const vesktest::TempFolder folder;
        std::vector<ImportStanding> result;
        for (const auto& note : vesktest::sources::importFamilies())
            result.push_back (vesktest::importAndPlay (note, folder.folder()));
        return result;
    }();
    return all;
}

/** Whether the family imported and played without a non-finite sample (a failure names it). */
bool played (const ImportStanding& s)
{
    if (! s.imported)
        ADD_FAILURE() << s.family << ": the import failed: " << s.message;
    else if (s.nonFiniteSamples > 0)
        ADD_FAILURE() << s.family << ": " << s.nonFiniteSamples << " non-finite samples in the render";
    return s.imported && s.nonFiniteSamples == 0;
}

::testing::AssertionResult timeMatches (double source, double render)
{
    const auto shown = [] (double t) { return t < 0.0 ? juce::String ("none") : juce::String (t, 3) + " s"; };
    return (vesktest::timeOnTarget (source, render) ? ::testing::AssertionSuccess() : ::testing::AssertionFailure())
           << "source " << shown (source) << ", render " << shown (render);
}
} // namespace

TEST (ImportAndPlay, PitchWithinThreeCentsOfTheSource)
{
    for (const auto& s : standings())
        if (played (s))
            EXPECT_NEAR (s.renderCents, s.sourceCents, vesktest::pitchTargetCents) << s.family;
}

TEST (ImportAndPlay, EnvelopeTimesWithinFifteenPercentOfTheSource)
{
    using Times = vesktest::measure::EnvelopeTimes;
    const std::array<std::pair<const char*, double Times::*>, 3> stages { { { "attack", &Times::attack },
                                                                            { "decay", &Times::decay },
                                                                            { "release", &Times::release } } };
    for (const auto& s : standings())
        if (played (s))
            for (const auto& [name, time] : stages)
                EXPECT_TRUE (timeMatches (s.source.*time, s.render.*time)) << s.family << ", " << name;
}

TEST (ImportAndPlay, CentroidWithinTenPercentOfTheSourceOverTime)
{
    for (const auto& s : standings())
        if (played (s))
            EXPECT_LE (s.centroidError, vesktest::centroidTargetRatio)
                << s.family << ": centroid " << s.sourceCentroidHz << " Hz in the source, " << s.renderCentroidHz
                << " Hz in the render";
}

// The measures themselves, on the sources: what was made is read back, and a
// note reads the same whether it starts after a silence or at the first sample.
TEST (ImportAndPlay, MeasuresReadTheSourcesAsMade)
{
    namespace measure = vesktest::measure;
    const auto notes = vesktest::sources::importFamilies();
    const auto figures = [] (const vesktest::sources::SourceNote& note) {
        const double rate = vesktest::sources::sourceRate;
        juce::AudioBuffer<float> audio (1, (int) note.channels.front().size());
        audio.copyFrom (0, 0, note.channels.front().data(), audio.getNumSamples());
        const measure::NoteSpan span { (int) std::lround (note.onset * rate), (int) std::lround (note.noteOff * rate) };
        return std::pair { measure::medianCents (audio, rate, span, note.keyHz()),
                           measure::envelopeTimes (audio, rate, span, note.keyHz()) };
    };

    const size_t families = notes.size() / 2;
    for (size_t i = 0; i < families; ++i)
    {
        const auto& note = notes[i];
        const auto [cents, times] = figures (note);
        const auto [centsAt0, timesAt0] = figures (notes[i + families]);
        EXPECT_NEAR (centsAt0, cents, 0.1) << note.family;
        EXPECT_NEAR (timesAt0.attack, times.attack, 0.002) << note.family;
        EXPECT_NEAR (timesAt0.decay, times.decay, 0.002) << note.family;
        EXPECT_NEAR (timesAt0.release, times.release, 0.002) << note.family;
    }

    // Notes with a clear pitch and a plain envelope read as they were made:
    // the attack is 80 % of a linear rise, the release falls 20 dB in its
    // time; the bell's fundamental rings on into it at 15 dB a second.
    struct Made
    {
        const char* family;
        double cents, attack, release;
    };
    for (const auto& made : { Made { "15 cents sharp", 15.0, -1.0, 0.2 }, Made { "slow pad", 0.0, 0.8, 0.8 },
                              Made { "bell", 0.0, -1.0, 20.0 / (20.0 / 0.5 + 15.0) }, Made { "chord", 0.0, -1.0, 0.3 },
                              Made { "sub", 0.0, -1.0, 0.1 }, Made { "struck decay", 0.0, -1.0, -1.0 } })
    {
        const auto note = std::find_if (notes.begin(), notes.end(), [&] (const auto& n) { return n.family == made.family; });
        ASSERT_NE (note, notes.end()) << made.family;
        const auto [cents, times] = figures (*note);
        EXPECT_NEAR (cents, made.cents, 0.5) << made.family;
        if (made.attack > 0.0)
            EXPECT_NEAR (times.attack, made.attack, 0.15 * made.attack) << made.family;
        if (made.release > 0.0)
            EXPECT_NEAR (times.release, made.release, 0.15 * made.release) << made.family;
    }
}
