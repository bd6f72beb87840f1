// Bowed and blown tones that swell slowly to a peak well into the hold and
// then sag until they are let go, imported and played back at their key,
// E2 to C6: the patch rises as slowly, peaks where the source does and
// sags as far by the note-off, however the level wanders on the way and
// whether or not any stretch of it holds level enough to be read as held.
// A rise
// read to crawl on past the peak would leave the sag no time to be played;
// a sag read as the start of the release would leave the hold at its peak.
#include "support/ImportAndPlay.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST (ImportSaggingSwell, PlaysTheSlowRiseAndTheSagAfterIt)
{
    using vesktest::sources::SaggingSwellSpec;
    const SaggingSwellSpec cases[] = {
        { "bowed D3, 1.0 s swell, 6 dB sag", 50, 1.0, 6.0, 0.6, 0.5, 6 },
        { "bowed G3, 1.4 s swell, 6.5 dB sag", 55, 1.4, 6.5, 0.5, 0.5, 2 },
        { "bowed D4, 0.6 s swell, 3 dB sag", 62, 0.6, 3.0, 0.8, 0.5, 3 },
        { "blown A4, 0.8 s swell, 4 dB sag", 69, 0.8, 4.0, 0.6, 0.5, 7 },
        { "blown C5, 1.6 s swell, 8 dB sag", 72, 1.6, 8.0, 0.5, 0.5, 4 },
        // Sagging on past the end of the stretch the frames read as held,
        // from a peak whose wander keeps it within the held level.
        { "bowed E2, 0.7 s swell, 2.5 dB sag", 40, 0.7, 2.5, 0.5, 0.5, 2 },
        { "bowed G2, 0.8 s swell, 3 dB sag", 43, 0.8, 3.0, 0.5, 0.5, 1 },
        { "bowed G3, 0.7 s swell, 2.5 dB sag", 55, 0.7, 2.5, 0.5, 0.5, 2 },
        { "blown C5, 0.8 s swell, 3 dB sag", 72, 0.8, 3.0, 0.5, 0.5, 1 },
        { "blown G5, 0.8 s swell, 3 dB sag", 79, 0.8, 3.0, 0.5, 0.5, 1 },
        { "blown C6, 0.7 s swell, 2.5 dB sag", 84, 0.7, 2.5, 0.5, 0.5, 2 },
        // Sagging so far that no stretch holds level enough for the frames
        // to read as held at all.
        { "bowed G2, 1.0 s swell, 6 dB sag", 43, 1.0, 6.0, 0.5, 0.5, 3 },
        { "bowed A3, 1.2 s swell, 6 dB sag", 57, 1.2, 6.0, 0.5, 0.5, 3 },
        { "bowed A3, 1.2 s swell, 6 dB sag, other wander", 57, 1.2, 6.0, 0.5, 0.5, 2 },
        { "bowed E4, 1.0 s swell, 6 dB sag", 64, 1.0, 6.0, 0.5, 0.5, 7 },
        { "blown E4, 1.2 s swell, 4 dB sag", 64, 1.2, 4.0, 0.5, 0.5, 1 },
        { "blown E4, 1.2 s swell, 6 dB sag", 64, 1.2, 6.0, 0.5, 0.5, 2 },
        { "blown C5, 1.2 s swell, 6 dB sag", 72, 1.2, 6.0, 0.5, 0.5, 1 },
        { "blown C5, 1.2 s swell, 6 dB sag, other wander", 72, 1.2, 6.0, 0.5, 0.5, 7 },
        { "blown G5, 1.2 s swell, 6 dB sag", 79, 1.2, 6.0, 0.5, 0.5, 7 },
        // Swelling on to a late peak, whose top the level comes near long
        // before it gets there.
        { "blown C5, 1.5 s swell, 4 dB sag", 72, 1.5, 4.0, 0.5, 0.5, 2 },
        { "blown G5, 1.5 s swell, 4 dB sag", 79, 1.5, 4.0, 0.5, 0.5, 1 },
        { "blown G5, 1.5 s swell, 6 dB sag", 79, 1.5, 6.0, 0.5, 0.5, 2 },
    };
    const vesktest::TempFolder folder;
    for (const auto& c : cases)
    {
        const auto s = vesktest::importAndPlay (vesktest::sources::saggingSwellNote (c), folder.folder());
        ASSERT_TRUE (s.imported) << c.family << ": " << s.message;
        EXPECT_TRUE (vesktest::timeOnTarget (s.source.attack, s.render.attack))
            << c.family << ": source attack " << s.source.attack << " s, render " << s.render.attack << " s";
        EXPECT_TRUE (vesktest::timeOnTarget (s.source.decay, s.render.decay))
            << c.family << ": source decay " << s.source.decay << " s, render " << s.render.decay << " s";
        juce::String why;
        EXPECT_TRUE (vesktest::heldLevelOnTarget (s, why)) << c.family << ": " << why;
    }
}


