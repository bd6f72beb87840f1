// A mallet on a tuned bar, imported and played: the bar's fundamental falls
// fast right after the strike and then rings on at a slower rate, its upper
// modes die within a tenth of a second, and a damper stops it at the
// note-off. The played note keeps how its level moves over the hold.
#include "support/ImportAndPlay.h"
#include "support/RecordedNotes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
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

double ring (double t, double seconds)
{
    return std::pow (10.0, -3.0 * t / seconds);
}

/** A bar at `key` with its note-on `lead` seconds into the file and its
    strike sounding `late` seconds after that: `tone (t, turn)` at t seconds
    after the strike (turn being 2 pi f0) times `gain`, held `held` seconds
    from the note-on, then damped to -60 dB over `damped` seconds, with
    0.6 s of file after the hold. */
template <typename Tone>
vesktest::sources::SourceNote dampedBar (const juce::String& family, int key, double lead, double late, double held,
                                         double gain, double damped, Tone tone)
{
    const double turn = 2.0 * 3.141592653589793 * 440.0 * std::exp2 ((key - 69) / 12.0);
    const int start = (int) std::lround ((lead + late) * rate);
    std::vector<float> x ((size_t) std::lround ((lead + held + 0.6) * rate), 0.0f);
    for (size_t i = (size_t) start; i < x.size(); ++i)
    {
        const double t = (double) (i - (size_t) start) / rate, sinceOn = (double) i / rate - lead;
        x[i] = (float) (gain * tone (t, turn) * (sinceOn > held ? ring (sinceOn - held, damped) : 1.0));
    }
    vesktest::sources::SourceNote note;
    note.family = family;
    note.channels = { x };
    note.midiNote = key;
    note.onset = lead;
    note.noteOff = lead + held;
    return note;
}

/** The bar's fundamental as two rings at its pitch (a share `fastShare`
    dying in `fastRing` seconds to -60 dB, the rest in `slowRing`), modes at
    3.93 and 9.7 times it dying faster still, held 0.6 s after `lead`
    seconds of silence and then damped. */
vesktest::sources::SourceNote malletBar (const Bar& b)
{
    return dampedBar ("mallet bar " + juce::String (b.key) + " after " + juce::String (b.lead, 2) + " s", b.key, b.lead,
                      0.0, 0.6, 0.3, 0.25, [&b] (double t, double turn) {
                          const double fundamental = b.fastShare * ring (t, b.fastRing) + (1.0 - b.fastShare) * ring (t, b.slowRing);
                          return fundamental * std::sin (turn * t) + 0.4 * ring (t, 0.12) * std::sin (3.93 * turn * t + 0.3)
                                 + 0.2 * ring (t, 0.06) * std::sin (9.7 * turn * t + 1.1);
                      });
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
        EXPECT_TRUE (vesktest::movementOnTarget (source, render))
            << note.family << ": the level swings " << source << " dB over the source's hold, " << render << " dB over the render's";
        EXPECT_TRUE (vesktest::timeOnTarget (s.source.decay, s.render.decay))
            << note.family << ": decay " << s.source.decay << " s in the source, " << s.render.decay << " s in the render";
        EXPECT_TRUE (s.pitchOnTarget()) << note.family << ": " << s.pitchError() << " cents off";
    }
}

namespace
{
struct StruckBar
{
    int key;
    double hardness, late, lead = 0.0;
};

/** A struck bar: a fundamental ringing out in 1.8 s (to -60 dB) and modes
    at 2.76 and 5.4 times it at `hardness` times its level dying in 0.12 s
    and 0.06 s, sounding `late` seconds after the file's note-on, held 0.8 s
    and then damped. */
vesktest::sources::SourceNote struckBar (const StruckBar& b)
{
    return dampedBar ("struck bar " + juce::String (b.key) + " hardness " + juce::String (b.hardness, 1) + " late "
                          + juce::String (b.late * 1000.0, 1) + " ms after " + juce::String (b.lead * rate, 0),
                      b.key, b.lead, b.late, 0.8, 0.25, 0.2, [&b] (double t, double turn) {
                          return ring (t, 1.8) * std::sin (turn * t) + b.hardness * (ring (t, 0.12) * std::sin (2.76 * turn * t + 0.4)
                                                                                 + 0.6 * ring (t, 0.06) * std::sin (5.4 * turn * t + 1.3));
                      });
}
} // namespace

// A struck bar's upper modes dying away read as a low-pass closing; played
// so, it must not close onto or past the fundamental the bar rings on with,
// nor take or lift its level, wherever the strike sits against the file's
// note-on and its frames: the level let go at and the decay stay the
// source's (within 2 dB, where a filter closed onto the fundamental took 3 to
// 6), as do the brightness and the strike heard at once (where a path read
// opening under the fundamental swelled the played note over 60 to 120 ms).
// Low to high bars, soft and hard mallets, sounding at the note-on or 1.4 ms
// after it, struck at several places against the frames, and struck late
// after a note-on well into the file.
TEST (SampleImportMallet, AStruckBarsFundamentalIsKeptByTheFilterThatClosesOnItsModes)
{
    const vesktest::TempFolder folder;
    std::vector<StruckBar> bars;
    for (int key : { 60, 72, 84, 96 })
        for (double hardness : { 0.5, 1.5 })
            for (double late : { 0.0, 0.0014 })
                bars.push_back ({ key, hardness, late });
    for (int key : { 72, 91 })
        for (double lead : { 4544.0, 4800.0, 5056.0 })
            bars.push_back ({ key, 0.5, 0.0, lead / rate });
    for (int key : { 79, 84 })
        for (double late : { 0.0014, 0.003 })
            for (double lead : { 4700.0, 4800.0 })
                bars.push_back ({ key, 0.5, late, lead / rate });
    for (const auto& b : bars)
    {
        const auto note = struckBar (b);
        const auto s = vesktest::importAndPlay (note, folder.folder());
        ASSERT_TRUE (s.imported) << note.family << ": " << s.message;
        EXPECT_EQ (s.nonFiniteSamples, 0) << note.family;
        EXPECT_TRUE (s.pitchOnTarget()) << note.family << ": " << s.pitchError() << " cents off";
        EXPECT_NEAR (s.renderMovement.sustainDb, s.sourceMovement.sustainDb, 2.0) << note.family << ": let go at";
        EXPECT_TRUE (vesktest::timeOnTarget (s.source.decay, s.render.decay))
            << note.family << ": decay " << s.source.decay << " s in the source, " << s.render.decay << " s in the render";
        EXPECT_TRUE (s.centroidOnTarget()) << note.family << ": centroid " << s.sourceCentroidHz << " Hz in the source, "
                                           << s.renderCentroidHz << " Hz in the render";
        EXPECT_LE (s.render.attack, 0.01) << note.family << ": the strike is heard at once";
    }
}

// A recorded bar left to ring, its strike's flash a few milliseconds long:
// moved earlier or later in its file (by up to most of a frame), it is let
// go at the same level and settles as fast, within 0.3 dB and 2 %, where the
// flash falling inside the loudest frame or before it swung the level let go
// at by 5 dB.
TEST (SampleImportMallet, ARecordedBarIsLetGoAtTheSameLevelWhereverItSitsInItsFile)
{
    const vesktest::TempFolder folder;
    const auto notes = vesktest::sources::recordedNotes();
    const auto bar = std::find_if (notes.begin(), notes.end(), [] (const auto& n) { return n.family == "glockenspiel C7"; });
    ASSERT_NE (bar, notes.end());
    double lowest = 0.0, highest = -1.0e9, shortest = 1.0e9, longest = 0.0;
    for (int shift : { -256, -128, 0, 128, 256, 384 })
    {
        auto note = *bar;
        auto& x = note.channels.front();
        if (shift > 0)
            x.insert (x.begin(), (size_t) shift, 0.0f);
        else
            x.erase (x.begin(), x.begin() + (-shift));
        note.onset = std::max (0.0, note.onset + shift / rate);
        note.noteOff += shift / rate;
        note.family = bar->family + " moved " + juce::String (shift);
        const auto s = vesktest::importAndPlay (note, folder.folder());
        ASSERT_TRUE (s.imported) << note.family << ": " << s.message;
        EXPECT_EQ (s.nonFiniteSamples, 0) << note.family;
        lowest = std::min (lowest, s.renderMovement.sustainDb);
        highest = std::max (highest, s.renderMovement.sustainDb);
        shortest = std::min (shortest, s.render.decay);
        longest = std::max (longest, s.render.decay);
    }
    EXPECT_LE (highest - lowest, 0.3) << "let go from " << lowest << " to " << highest << " dB as the bar moves in its file";
    EXPECT_LE (longest / shortest - 1.0, 0.02) << "decay from " << shortest << " to " << longest << " s as the bar moves in its file";
}

namespace
{
struct RingingBar
{
    StruckBar bar;
    double ringSeconds = 1.8;
};

/** The struck bar of above, its fundamental ringing out in `ringSeconds`
    (to -60 dB), left to ring: no damper stops it at the note-off. */
vesktest::sources::SourceNote ringingBar (const RingingBar& r)
{
    const auto& b = r.bar;
    auto note = struckBar (b);
    note.family = "ringing " + note.family + " in " + juce::String (r.ringSeconds, 1) + " s";
    const double turn = 2.0 * 3.141592653589793 * 440.0 * std::exp2 ((b.key - 69) / 12.0);
    const int start = (int) std::lround ((b.lead + b.late) * rate);
    auto& x = note.channels.front();
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double t = (double) ((int) i - start) / rate;
        x[i] = t < 0.0 ? 0.0f
                       : (float) (0.25 * (ring (t, r.ringSeconds) * std::sin (turn * t)
                                          + b.hardness * (ring (t, 0.12) * std::sin (2.76 * turn * t + 0.4)
                                                          + 0.6 * ring (t, 0.06) * std::sin (5.4 * turn * t + 1.3))));
    }
    return note;
}
} // namespace

// A bar left to ring, its upper modes dying within a tenth of a second and
// its fundamental ringing on: the level falls fast and then slowly, where
// every fall to silence starts slowly. Played, its decay, the level it is
// let go at and how far its level moves over the hold are the source's
// (within 15 %, 1 dB and 0.5 dB or a quarter of the swing), where one fall
// to silence fitted to the ring was let go up to 6 dB too quiet and moved
// 2 dB too far. From the middle of the keyboard to its top, soft and hard
// mallets, two ring times, struck at the note-on or a little after it and
// at places against the frames.
TEST (SampleImportMallet, ABarLeftToRingFallsFastAndThenRingsAsTheSource)
{
    const vesktest::TempFolder folder;
    std::vector<RingingBar> bars;
    for (int key : { 60, 72, 84, 96, 108 })
        for (double hardness : { 0.7, 1.5 })
            bars.push_back ({ { key, hardness, 0.0 } });
    for (double seconds : { 2.4 })
        for (int key : { 67, 90 })
            bars.push_back ({ { key, 1.2, 0.0 }, seconds });
    for (int key : { 79, 101 })
        for (double lead : { 4544.0, 4800.0 })
            bars.push_back ({ { key, 1.0, 0.0014, lead / rate } });
    for (const auto& r : bars)
    {
        const auto note = ringingBar (r);
        const auto s = vesktest::importAndPlay (note, folder.folder());
        ASSERT_TRUE (s.imported) << note.family << ": " << s.message;
        EXPECT_EQ (s.nonFiniteSamples, 0) << note.family;
        EXPECT_TRUE (vesktest::timeOnTarget (s.source.decay, s.render.decay))
            << note.family << ": decay " << s.source.decay << " s in the source, " << s.render.decay << " s in the render";
        EXPECT_NEAR (s.renderMovement.sustainDb, s.sourceMovement.sustainDb, 1.0) << note.family << ": let go at";
        const double source = s.sourceMovement.movementDb, render = s.renderMovement.movementDb;
        EXPECT_TRUE (vesktest::movementOnTarget (source, render))
            << note.family << ": the level swings " << source << " dB over the source's hold, " << render << " dB over the render's";
    }
}
