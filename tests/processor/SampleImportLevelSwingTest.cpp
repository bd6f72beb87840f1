#include "support/ImportAndPlay.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST (SampleImportLevelSwing, ALevelThatSwingsWhileHeldSwingsSoInThePlayedNoteFromItsStart)
{
    // Tones whose level swings at a steady rate while held (a tremolo),
    // keyed low to high, the swing at another point of its cycle at each
    // onset (it runs from the file's start, after a silence or not), one of
    // them on a note that first falls for a third of a second, which leaves
    // under three cycles of steady level to find the swing in; and slower
    // swings, two times a second or less (one through a bowed body), let
    // go in or near a trough. The played note must swing as much over its
    // hold, stand where the source stands when let go, and rise and fall
    // over its onset as long as the source: a swing read over too little of
    // the hold is lost, one that runs free, or restarts with each note the
    // wrong way up, meets the onset and the note-off anywhere on its cycle,
    // and a trough at the note-off read as a fall over the hold sinks the
    // level under the swing that already plays it.
    using vesktest::sources::SwingSpec;
    const auto tremolo = [] (const char* family, int key, double hz, double db, double held) {
        SwingSpec s;
        s.family = family, s.midiNote = key, s.held = held, s.throughBody = false, s.vibratoCents = 0.0;
        s.tremoloHz = hz, s.tremoloDb = db;
        return s;
    };
    auto fromFirstSample = tremolo ("tremolo G3 from the first sample", 55, 5.0, 3.0, 1.6);
    fromFirstSample.fromFirstSample = true;
    auto falling = tremolo ("falling tremolo D6", 86, 5.3, 2.0, 1.2);
    falling.decay = 0.3, falling.sustain = 0.6;
    auto bowedSwing = tremolo ("bowed swing G3 at 2.2 Hz", 55, 2.2, 6.0, 1.8);
    bowedSwing.throughBody = true;
    const SwingSpec cases[] = {
        tremolo ("slow tremolo D5", 74, 4.2, 2.5, 1.5),
        tremolo ("quick tremolo A2", 45, 6.5, 2.0, 1.3),
        fromFirstSample,
        falling,
        tremolo ("swing C3 at 1.6 Hz", 48, 1.6, 6.0, 2.344),
        tremolo ("shallow swing E4 at 2 Hz", 64, 2.0, 3.0, 1.875),
        bowedSwing,
    };
    const vesktest::TempFolder folder;
    for (const auto& spec : cases)
    {
        const auto s = vesktest::importAndPlay (vesktest::sources::swingingNote (spec), folder.folder());
        ASSERT_TRUE (s.imported) << spec.family << ": " << s.message;
        const auto &source = s.sourceMovement, &render = s.renderMovement;
        EXPECT_TRUE (vesktest::movementOnTarget (source.movementDb, render.movementDb))
            << spec.family << ": the hold moves " << source.movementDb << " dB in the source, " << render.movementDb
            << " dB played";
        EXPECT_NEAR (render.sustainDb, source.sustainDb, 1.0) << spec.family << ": the level at the note-off";
        EXPECT_TRUE (vesktest::timeOnTarget (s.source.attack, s.render.attack))
            << spec.family << ": source attack " << s.source.attack << " s, render " << s.render.attack << " s";
    }
}

TEST (SampleImportLevelSwing, ALevelThatPeaksBrieflyEachCycleDoesSoInThePlayedNote)
{
    // Bowed tones whose vibrato carries a partial through a narrow body
    // resonance, so that the level dwells near its trough and swells briefly
    // once a cycle: keyed low to high, at slow and quick vibratos, shallow
    // and deep. The played note must fall from a crest to where it is held
    // as quickly as the source (a sine, or a swing played through the output
    // gain's smoothing, falls over half a cycle), swing as much over its
    // hold and stand where the source stands when let go.
    struct Case
    {
        int midiNote;
        double vibratoHz, vibratoCents;
    };
    const vesktest::TempFolder folder;
    for (const auto& c : { Case { 55, 4.5, 26.0 }, Case { 48, 4.0, 30.0 }, Case { 48, 7.0, 30.0 },
                           Case { 67, 5.6, 40.0 }, Case { 72, 5.6, 30.0 } })
    {
        vesktest::sources::SwingSpec swing;
        swing.family = "bowed " + juce::String (c.midiNote) + " at " + juce::String (c.vibratoHz, 1) + " Hz, "
                      + juce::String (c.vibratoCents, 0) + " cents";
        swing.midiNote = c.midiNote, swing.vibratoHz = c.vibratoHz, swing.vibratoCents = c.vibratoCents;
        const auto s = vesktest::importAndPlay (vesktest::sources::swingingNote (swing), folder.folder());
        ASSERT_TRUE (s.imported) << swing.family << ": " << s.message;
        const auto &source = s.sourceMovement, &render = s.renderMovement;
        EXPECT_TRUE (vesktest::timeOnTarget (s.source.decay, s.render.decay))
            << swing.family << ": source decay " << s.source.decay << " s, render " << s.render.decay << " s";
        EXPECT_TRUE (vesktest::movementOnTarget (source.movementDb, render.movementDb))
            << swing.family << ": the hold moves " << source.movementDb << " dB in the source, " << render.movementDb
            << " dB played";
        EXPECT_NEAR (render.sustainDb, source.sustainDb, 1.0) << swing.family << ": the level at the note-off";
    }
}

TEST (SampleImportLevelSwing, ALevelThatWandersSlowlyWhileHeldWandersAsMuchInThePlayedNote)
{
    // Tones whose level wanders while held as a voice's does: slowly (two to
    // four times a second), a few dB, and unevenly (two slow swings at rates
    // that never line up), keyed low to high over holds of about a second,
    // most after a fall from the strike that leaves well under three of
    // those swings in the steady hold, two over a breath; and breathy tones
    // held still, whose breath must not be taken for a swing. The played
    // note must move as much over its hold: a hold written flat moves not at
    // all, and a swing read in a breath moves a still one. (Where it stands
    // when let go is left free: a swing played at one rate meets the
    // note-off elsewhere on its cycle than an uneven one does.)
    struct Case
    {
        const char* family;
        int midiNote;
        float breath; // over a breath (held as the breathy tone is), else a saw held for `held`
        double held, slowHz, depthDb, decay, sustain;
    };
    const Case cases[] = {
        { "wandering A3 after a fall", 57, 0.0f, 1.2, 2.9, 3.5, 0.3, 0.5 },
        { "wandering D3 after a fall", 50, 0.0f, 1.0, 3.3, 3.0, 0.25, 0.6 },
        { "wandering E4 after a long fall", 64, 0.0f, 1.3, 2.6, 4.0, 0.35, 0.5 },
        { "wandering C5 after a fall", 72, 0.0f, 1.1, 3.1, 2.5, 0.3, 0.7 },
        { "wandering G2, briefly held", 43, 0.0f, 0.9, 2.7, 3.0, 0.0, 1.0 },
        { "wandering breathy F4", 65, 0.2f, 0.0, 2.8, 3.5, 0.0, 1.0 },
        { "wandering breathy B3", 59, 0.4f, 0.0, 3.2, 3.0, 0.0, 1.0 },
        { "still breathy D4", 62, 0.3f, 0.0, 0.0, 0.0, 0.0, 1.0 },
        { "still breathy A4", 69, 0.5f, 0.0, 0.0, 0.0, 0.0, 1.0 },
    };
    const vesktest::TempFolder folder;
    for (const auto& c : cases)
    {
        vesktest::sources::SourceNote note;
        if (c.breath > 0.0f)
        {
            vesktest::sources::BreathySpec spec;
            spec.family = c.family, spec.midiNote = c.midiNote, spec.breathLevel = c.breath;
            note = vesktest::sources::breathyNote (spec);
        }
        else
        {
            vesktest::sources::SwingSpec spec;
            spec.family = c.family, spec.midiNote = c.midiNote, spec.held = c.held, spec.throughBody = false;
            spec.vibratoCents = 0.0, spec.decay = c.decay, spec.sustain = c.sustain;
            note = vesktest::sources::swingingNote (spec);
        }
        auto& x = note.channels.front();
        const auto start = (size_t) std::lround (note.onset * vesktest::sources::sourceRate);
        for (size_t n = start; n < x.size(); ++n)
        {
            const double t = (double) (n - start) / vesktest::sources::sourceRate;
            const double wander = 0.6 * std::sin (6.283185307179586 * c.slowHz * t)
                                  + 0.4 * std::sin (6.283185307179586 * 1.37 * c.slowHz * t + 1.3);
            x[n] *= (float) std::pow (10.0, c.depthDb / 40.0 * wander);
        }
        const auto s = vesktest::importAndPlay (note, folder.folder());
        ASSERT_TRUE (s.imported) << c.family << ": " << s.message;
        const auto &source = s.sourceMovement, &render = s.renderMovement;
        EXPECT_TRUE (vesktest::movementOnTarget (source.movementDb, render.movementDb))
            << c.family << ": the hold moves " << source.movementDb << " dB in the source, " << render.movementDb
            << " dB played";
    }
}

TEST (SampleImportLevelSwing, ANoteLetGoAnywhereOnItsSwingFallsAwayAsQuicklyAsItsSource)
{
    // Tremolos, slow to quick and 4 to 6 dB deep, keyed low to high, each
    // let go at four points of its swing: rising through its middle, on a
    // crest, falling through its middle and in a trough. The swing goes on
    // over the release in the source as in the played note; the release is
    // the note's own, begun where it was let go. Timed from where the frames
    // stand in the swing (its crest before a trough, the fall into one), or
    // read on the swinging level as it fell, it played a third too long.
    struct Case
    {
        int key;
        double hz, db;
    };
    const vesktest::TempFolder folder;
    for (const auto& c : { Case { 45, 2.5, 6.0 }, Case { 52, 2.0, 5.0 }, Case { 55, 3.0, 4.0 }, Case { 60, 4.5, 5.0 },
                           Case { 64, 5.0, 6.0 }, Case { 72, 4.0, 4.0 } })
        for (int quarter = 0; quarter < 4; ++quarter)
        {
            vesktest::sources::SwingSpec swing;
            swing.midiNote = c.key, swing.throughBody = false, swing.vibratoCents = 0.0;
            swing.tremoloHz = c.hz, swing.tremoloDb = c.db;
            swing.held = (std::round (1.6 * c.hz) + 0.25 * quarter) / c.hz;
            swing.family = juce::String (c.hz, 1) + " Hz " + juce::String (c.db, 0) + " dB tremolo at " + juce::String (c.key)
                          + ", let go " + juce::String (quarter) + "/4 into its cycle";
            const auto s = vesktest::importAndPlay (vesktest::sources::swingingNote (swing), folder.folder());
            ASSERT_TRUE (s.imported) << swing.family << ": " << s.message;
            EXPECT_TRUE (vesktest::timeOnTarget (s.source.release, s.render.release))
                << swing.family << ": source release " << s.source.release << " s, render " << s.render.release << " s";
        }
}
