// A tone, or a stack of detuned copies of it, that swells in slowly under a
// short scratch of noise at its start (a bow biting into the string before
// the tone speaks), imported and played back at its key: the patch swells in
// as the tone does. The scratch darkens the sound as it dies, which reads as
// a filter closing that makes none of the rise; and its flash is no first
// sound of the note that the stack's beat swells on from.
#include "support/ImportAndPlay.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
struct ScratchedSwell
{
    const char* name;
    int midiNote;
    double rise;     // a straight rise from silence, s
    double lead;     // silence before the note, s
    double scratch;  // peak of the scratch's noise against the tone's peak
    int copies = 1;  // a stack of copies, each from phases of its own, spread evenly over
    double spreadCents = 0.0; // +-this many cents about the key
};

/** Twelve harmonics falling as 1/k (of each copy of a stack), rising in a
    straight line over `rise` s, held for a second and let go over 0.3 s,
    with white noise dying away over 40 ms from the note's start. */
vesktest::sources::SourceNote scratchedSwellNote (const ScratchedSwell& c)
{
    using vesktest::sources::sourceRate;
    vesktest::sources::SourceNote note;
    note.family = c.name;
    note.midiNote = c.midiNote;
    note.onset = c.lead;
    note.attack = c.rise;
    note.release = 0.3;
    note.noteOff = c.lead + c.rise + 1.0;
    const double f0 = 440.0 * std::exp2 ((c.midiNote - 69) / 12.0), twoPi = 6.283185307179586;
    std::vector<float> x ((size_t) ((note.noteOff + 0.6) * sourceRate), 0.0f);
    std::mt19937 random (3);
    std::uniform_real_distribution<double> noise (-1.0, 1.0), turn (0.0, twoPi);
    std::vector<double> hz, phase;
    for (int copy = 0; copy < c.copies; ++copy)
        for (int k = 1; k <= 12; ++k)
        {
            const double cents = c.copies > 1 ? c.spreadCents * (2.0 * copy / (c.copies - 1) - 1.0) : 0.0;
            hz.push_back (k * f0 * std::exp2 (cents / 1200.0));
            phase.push_back (c.copies > 1 ? turn (random) : 0.0);
        }
    if (c.copies > 1)
        note.beatSeconds = 1.0 / (f0 * (std::exp2 (2.0 * c.spreadCents / (c.copies - 1) / 1200.0) - 1.0));
    for (size_t i = (size_t) std::lround (c.lead * sourceRate); i < x.size(); ++i)
    {
        const double t = (double) i / sourceRate - c.lead, fromOff = (double) i / sourceRate - note.noteOff;
        const double level = std::min (1.0, t / c.rise) * (fromOff > 0.0 ? std::exp (-2.3 * fromOff / 0.3) : 1.0);
        double tone = 0.0;
        for (size_t p = 0; p < hz.size(); ++p)
            tone += std::sin (twoPi * hz[p] * t + phase[p]) / (double) (p % 12 + 1) / c.copies;
        x[i] = (float) (0.3 * (level * tone + c.scratch * std::exp (-t / 0.04) * noise (random)));
    }
    note.channels = { std::move (x) };
    return note;
}
} // namespace

TEST (ImportScratchedSwell, PlaysTheSwellUnderTheScratchAsItsAttack)
{
    const ScratchedSwell cases[] = {
        { "key 48, 0.5 s under a loud scratch", 48, 0.5, 0.1, 0.5 },
        { "key 43, 0.3 s under a loud scratch", 43, 0.3, 0.1, 0.5 },
        { "key 55, 0.8 s under a scratch", 55, 0.8, 0.1, 0.3 },
        { "key 60, 1.2 s under a scratch", 60, 1.2, 0.1, 0.3 },
        { "key 67, 2 s under a soft scratch", 67, 2.0, 0.1, 0.2 },
        { "key 52, 0.5 s under a loud scratch, from the first sample", 52, 0.5, 0.0, 0.5 },
    };
    const vesktest::TempFolder folder;
    for (const auto& c : cases)
    {
        const auto s = vesktest::importAndPlay (scratchedSwellNote (c), folder.folder());
        ASSERT_TRUE (s.imported) << c.name << ": " << s.message;
        EXPECT_EQ (s.nonFiniteSamples, 0) << c.name;
        EXPECT_TRUE (vesktest::timeOnTarget (s.source.attack, s.render.attack))
            << c.name << ": an attack of " << s.source.attack << " s in the source, " << s.render.attack << " s played";
    }
}

TEST (ImportScratchedSwell, PlaysTheSwellOfAStackUnderTheScratchAsItsAttack)
{
    // The copies line up and cancel as they beat: the rise is read on the
    // level averaged over the beat.
    const ScratchedSwell cases[] = {
        { "3 copies, key 60, 1.5 s under a scratch", 60, 1.5, 0.1, 0.3, 3, 8.0 },
        { "3 copies, key 57, 1.6 s under a soft scratch", 57, 1.6, 0.1, 0.2, 3, 10.0 },
        { "3 copies, key 52, 1 s under a scratch", 52, 1.0, 0.1, 0.3, 3, 8.0 },
        { "3 copies, key 62, 2 s under a scratch", 62, 2.0, 0.1, 0.3, 3, 10.0 },
    };
    const vesktest::TempFolder folder;
    for (const auto& c : cases)
    {
        const auto s = vesktest::importAndPlay (scratchedSwellNote (c), folder.folder());
        ASSERT_TRUE (s.imported) << c.name << ": " << s.message;
        EXPECT_TRUE (vesktest::timeOnTarget (s.sourceRiseOverBeat, s.renderRiseOverBeat))
            << c.name << ": a rise of " << s.sourceRiseOverBeat << " s over the beat in the source, "
            << s.renderRiseOverBeat << " s played";
    }
}
