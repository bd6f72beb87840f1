// Stacks of detuned saws that swell in slowly, imported and played back at
// their key: the patch swells in as the source does, however the copies
// happen to line up and cancel along the way. The rise is read on the level
// averaged over the stack's beat, where the beat itself falls out; a sag
// after the swell is played as far as the source sags.
#include "support/ImportAndPlay.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

TEST (ImportStackSwell, PlaysTheSwellAsItsAttack)
{
    using vesktest::sources::SwellShape;
    const vesktest::sources::StackSwellSpec cases[] = {
        { "3 copies, key 60, 2 s exponential", 60, 3, 8.0, 2.0, SwellShape::exponential },
        { "3 copies, key 60, 1.5 s crescendo", 60, 3, 8.0, 1.5, SwellShape::crescendo },
        { "3 copies, key 60, 1.5 s linear", 60, 3, 8.0, 1.5, SwellShape::linear },
        { "3 copies, key 64, 0.8 s exponential", 64, 3, 12.0, 0.8, SwellShape::exponential },
        { "3 copies, key 67, 1.2 s linear", 67, 3, 8.0, 1.2, SwellShape::linear },
        { "3 copies, key 48, 2 s linear", 48, 3, 8.0, 2.0, SwellShape::linear },
        { "6 copies, key 60, 1.5 s linear", 60, 6, 18.0, 1.5, SwellShape::linear },
        { "6 copies, key 60, 1.5 s crescendo", 60, 6, 18.0, 1.5, SwellShape::crescendo },
        { "6 copies, key 64, 1.5 s linear", 64, 6, 18.0, 1.5, SwellShape::linear },
        { "6 copies, key 67, 1.5 s exponential", 67, 6, 18.0, 1.5, SwellShape::exponential },
    };
    const vesktest::TempFolder folder;
    for (const auto& c : cases)
    {
        const auto s = vesktest::importAndPlay (vesktest::sources::stackSwellNote (c), folder.folder());
        ASSERT_TRUE (s.imported) << c.family << ": " << s.message;
        EXPECT_TRUE (vesktest::timeOnTarget (s.sourceRiseOverBeat, s.renderRiseOverBeat))
            << c.family << ": a rise of " << s.sourceRiseOverBeat << " s over the beat in the source, "
            << s.renderRiseOverBeat << " s played";
    }
}

// Stacks that swell in and then sag until they are let go, held for one and
// a half to three of their beats: the patch sags as far by its note-off as
// the source does and moves as much over the hold, the copies beating
// through it.
TEST (ImportStackSwell, AStackThatSagsAfterItsSwellIsLetGoAsLowAsItsSource)
{
    using vesktest::sources::SwellShape;
    const vesktest::sources::StackSwellSpec cases[] = {
        { "4 copies, key 72, 0.6 s swell, 3 dB sag", 72, 4, 12.0, 0.6, SwellShape::linear, 3.0 },
        { "4 copies, key 72, 0.6 s swell, 6 dB sag", 72, 4, 12.0, 0.6, SwellShape::linear, 6.0 },
        { "6 copies, key 72, 0.3 s swell, 3 dB sag", 72, 6, 12.0, 0.3, SwellShape::linear, 3.0 },
        { "6 copies, key 72, 0.3 s swell, 6 dB sag", 72, 6, 12.0, 0.3, SwellShape::linear, 6.0 },
        { "6 copies, key 72, 0.6 s swell, 6 dB sag", 72, 6, 12.0, 0.6, SwellShape::linear, 6.0 },
        { "6 copies, key 79, 0.3 s swell, 3 dB sag", 79, 6, 12.0, 0.3, SwellShape::linear, 3.0 },
        { "6 copies, key 79, 0.6 s swell, 6 dB sag", 79, 6, 12.0, 0.6, SwellShape::linear, 6.0 },
        { "8 copies, key 79, 0.3 s swell, 6 dB sag", 79, 8, 12.0, 0.3, SwellShape::linear, 6.0 },
        { "8 copies, key 79, 0.6 s swell, 6 dB sag", 79, 8, 12.0, 0.6, SwellShape::linear, 6.0 },
    };
    const vesktest::TempFolder folder;
    for (const auto& c : cases)
    {
        const auto s = vesktest::importAndPlay (vesktest::sources::stackSwellNote (c), folder.folder());
        ASSERT_TRUE (s.imported) << c.family << ": " << s.message;
        juce::String why;
        EXPECT_TRUE (vesktest::heldLevelOnTarget (s, why)) << c.family << ": " << why;
    }
}

// Stacks on low keys whose copies stand a few cents apart drift a period
// apart over longer than the note is held, so their level cannot be
// averaged over a beat: the swell in, read with the copies' known beat
// taken out of the level, is played as the source swells in, where the
// first line-up of the copies was read as the note's peak and the patch
// started at full level.
TEST (ImportStackSwell, ALowStackHeldShorterThanItsBeatSwellsInAsItsSourceDoes)
{
    using vesktest::sources::SwellShape;
    const vesktest::sources::StackSwellSpec swells[] = {
        { "5 copies, key 45, 0.6 s swell", 45, 5, 15.0, 0.6, SwellShape::linear },
        { "5 copies, key 48, 0.6 s swell", 48, 5, 15.0, 0.6, SwellShape::linear },
        { "5 copies, key 50, 0.3 s swell", 50, 5, 15.0, 0.3, SwellShape::linear },
        { "5 copies 10 cents apart, key 52, 0.6 s swell", 52, 5, 10.0, 0.6, SwellShape::linear },
        { "7 copies, key 52, 0.6 s swell", 52, 7, 15.0, 0.6, SwellShape::linear },
        { "7 copies, key 55, 0.3 s swell", 55, 7, 15.0, 0.3, SwellShape::linear },
    };
    const vesktest::TempFolder folder;
    const auto expectRise = [] (const vesktest::ImportStanding& s, const juce::String& name) {
        ASSERT_TRUE (s.imported) << name << ": " << s.message;
        EXPECT_TRUE (vesktest::timeOnTarget (s.source.attack, s.render.attack))
            << name << ": an attack of " << s.source.attack << " s in the source, " << s.render.attack << " s played";
    };
    for (const auto& c : swells)
        expectRise (vesktest::importAndPlay (vesktest::sources::stackSwellNote (c), folder.folder()), c.family);
    for (const int key : { 50, 52, 53, 54 })
    {
        juce::String name;
        const auto s = vesktest::familyImportedAt ("unison pad", { key, 0.0 }, folder.folder(), name);
        expectRise (s, name);
    }
}
