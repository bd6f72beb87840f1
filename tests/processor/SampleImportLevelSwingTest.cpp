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
