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
    // under three cycles of steady level to find the swing in. The played
    // note must swing as much over its hold, stand where the source stands
    // when let go, and rise and fall over its onset as long as the source:
    // a swing read over too little of the hold is lost, and one that runs
    // free, or restarts with each note the wrong way up, meets the onset
    // and the note-off anywhere on its cycle.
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
    const SwingSpec cases[] = {
        tremolo ("slow tremolo D5", 74, 4.2, 2.5, 1.5),
        tremolo ("quick tremolo A2", 45, 6.5, 2.0, 1.3),
        fromFirstSample,
        falling,
    };
    const vesktest::TempFolder folder;
    for (const auto& spec : cases)
    {
        const auto s = vesktest::importAndPlay (vesktest::sources::swingingNote (spec), folder.folder());
        ASSERT_TRUE (s.imported) << spec.family << ": " << s.message;
        const auto &source = s.sourceMovement, &render = s.renderMovement;
        EXPECT_NEAR (render.movementDb, source.movementDb, std::max (0.5, 0.25 * source.movementDb))
            << spec.family << ": the hold moves " << source.movementDb << " dB in the source";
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
        EXPECT_NEAR (render.movementDb, source.movementDb, std::max (0.5, 0.25 * source.movementDb))
            << swing.family << ": the hold moves " << source.movementDb << " dB in the source";
        EXPECT_NEAR (render.sustainDb, source.sustainDb, 1.0) << swing.family << ": the level at the note-off";
    }
}
