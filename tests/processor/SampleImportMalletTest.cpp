// A mallet on a tuned bar, imported and played: the bar's fundamental falls
// fast right after the strike and then rings on at a slower rate, its upper
// modes die within a tenth of a second, and a damper stops it at the
// note-off. The played note keeps how its level moves over the hold.
#include "support/ImportAndPlay.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

struct Bar
{
    int key;
    double fastShare, fastRing, slowRing, lead;
};

/** The bar's fundamental as two rings at its pitch (a share `fastShare`
    dying in `fastRing` seconds to -60 dB, the rest in `slowRing`), modes at
    3.93 and 9.7 times it dying faster still, held 0.6 s after `lead`
    seconds of silence and then damped. */
vesktest::sources::SourceNote malletBar (const Bar& b)
{
    const double f0 = 440.0 * std::exp2 ((b.key - 69) / 12.0), held = 0.6;
    const int onset = (int) std::lround (b.lead * rate);
    std::vector<float> x ((size_t) std::lround ((b.lead + held + 0.6) * rate), 0.0f);
    const auto ring = [] (double t, double seconds) { return std::pow (10.0, -3.0 * t / seconds); };
    const double turn = 2.0 * 3.141592653589793 * f0;
    for (size_t i = (size_t) onset; i < x.size(); ++i)
    {
        const double t = (double) (i - (size_t) onset) / rate;
        const double fundamental = b.fastShare * ring (t, b.fastRing) + (1.0 - b.fastShare) * ring (t, b.slowRing);
        const double v = fundamental * std::sin (turn * t) + 0.4 * ring (t, 0.12) * std::sin (3.93 * turn * t + 0.3)
                         + 0.2 * ring (t, 0.06) * std::sin (9.7 * turn * t + 1.1);
        x[i] = (float) (0.3 * v * (t > held ? ring (t - held, 0.25) : 1.0));
    }
    vesktest::sources::SourceNote note;
    note.family = "mallet bar " + juce::String (b.key) + " after " + juce::String (b.lead, 2) + " s";
    note.channels = { x };
    note.midiNote = b.key;
    note.onset = b.lead;
    note.noteOff = b.lead + held;
    return note;
}
} // namespace

// One falling stage cannot bend both ways, but one bent hard enough to
// follow the fast start still comes down through the level the bar is let go
// at: the level over the hold moves as far as the source's (within 0.5 dB or
// a quarter of its swing), where a stage made to end by the note-off falls
// too slowly at first and then flattens out. Low to high bars, quick and slow
// rings, its decay kept.
TEST (SampleImportMallet, ABarThatFallsFastThenRingsMovesOverItsHoldAsTheSource)
{
    const vesktest::TempFolder folder;
    for (const auto& b : { Bar { 60, 0.5, 0.25, 2.5, 0.1 }, Bar { 67, 0.5, 0.3, 3.0, 0.1 },
                           Bar { 79, 0.6, 0.15, 2.2, 0.1 }, Bar { 84, 0.5, 0.15, 1.8, 0.05 }, Bar { 88, 0.45, 0.12, 1.6, 0.1 } })
    {
        const auto note = malletBar (b);
        const auto s = vesktest::importAndPlay (note, folder.folder());
        ASSERT_TRUE (s.imported) << note.family << ": " << s.message;
        EXPECT_EQ (s.nonFiniteSamples, 0) << note.family;
        const double source = s.sourceMovement.movementDb, render = s.renderMovement.movementDb;
        EXPECT_LE (std::abs (render - source), std::max (0.5, 0.25 * source))
            << note.family << ": the level swings " << source << " dB over the source's hold, " << render << " dB over the render's";
        EXPECT_TRUE (vesktest::timeOnTarget (s.source.decay, s.render.decay))
            << note.family << ": decay " << s.source.decay << " s in the source, " << s.render.decay << " s in the render";
        EXPECT_TRUE (s.pitchOnTarget()) << note.family << ": " << s.pitchError() << " cents off";
    }
}
