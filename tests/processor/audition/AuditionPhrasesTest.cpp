/*
 * Checks the parsing of phrase text, the built-in phrases and the choice between a preset's stored
 * phrase and the phrase of its type. Each phrase is flattened to tuples of note, start tick,
 * length and velocity in event order, so a comparison covers order as well as values. The expected
 * tables are spelled out here, so a change to a built-in phrase shows up as a failure. The tests
 * share no state.
 */
#include "processor/audition/AuditionPhrases.h"
#include "state/PresetMeta.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace VeskAudition;

namespace
{
using Ev = std::tuple<int, int, int, int>;

// Leaves out the loop flag, which is why the tests check p.loop separately.
std::vector<Ev> events (const AuditionPhrase& p)
{
    std::vector<Ev> out;
    for (const auto& e : p.events)
        out.emplace_back (e.note, e.startTick, e.lengthTicks, e.velocity);
    return out;
}
} // namespace

TEST (AuditionPhrases, ParserSkipsClampsAndSorts)
{
    struct Case
    {
        const char* text;
        std::vector<Ev> expected;
    };
    // Numbers are clamped, not rejected: 200:-5:0:0 becomes note 127, start 0, length 1, velocity
    // 1. An item with three fields is dropped, while a fifth field is ignored. Text that isn't a
    // number reads as 0, so C4 gives note 0, and 12x reads as 12.
    const Case cases[] = {
        { "60:0:480:100", { { 60, 0, 480, 100 } } },
        { "60:0:480", {} },
        { "", {} },
        { "60:0:480:100:7", { { 60, 0, 480, 100 } } },
        { "200:-5:0:0", { { 127, 0, 1, 1 } } },
        { "-3:10:2:300", { { 0, 10, 2, 127 } } },
        { "64:480:100:90,60:0:100:90", { { 60, 0, 100, 90 }, { 64, 480, 100, 90 } } },
        { ",,60:0:480:100,", { { 60, 0, 480, 100 } } },
        { "C4:0:480:100", { { 0, 0, 480, 100 } } },
        { " 60: +5:12x:99999999999", { { 60, 5, 12, 127 } } },
        { "x", {} },
    };
    for (const auto& c : cases)
    {
        const auto p = veskParsePhrase (c.text);
        EXPECT_EQ (events (p), c.expected) << c.text;
        // The loop flag is set even when the text yields no events.
        EXPECT_EQ (p.loop, 1) << c.text;
    }

    // The text is already sorted and within range, so writing it back must reproduce it exactly.
    const auto p = veskParsePhrase ("60:0:480:100,64:480:480:96");
    EXPECT_EQ (veskPhraseText (p), "60:0:480:100,64:480:480:96");
}

TEST (AuditionPhrases, BuiltInPhrasePerType)
{
    // Eight notes start 240 ticks apart and last 220, which leaves a 20 tick gap before the next
    // one.
    const std::vector<Ev> bass { { 24, 0, 220, 108 }, { 24, 240, 220, 92 }, { 31, 480, 220, 98 }, { 24, 720, 220, 90 },
                                 { 24, 960, 220, 104 }, { 24, 1200, 220, 88 }, { 36, 1440, 220, 110 }, { 31, 1680, 220, 95 } };
    const std::vector<Ev> lead { { 60, 0, 460, 95 }, { 64, 480, 460, 102 }, { 67, 960, 460, 98 }, { 64, 1440, 460, 88 },
                                 { 62, 1920, 460, 92 }, { 65, 2400, 460, 100 }, { 67, 2880, 940, 106 } };
    // All five notes start at tick 0, so their order in this list has to match the phrase's own
    // order for equal starts.
    const std::vector<Ev> pad { { 60, 0, 3840, 86 }, { 64, 0, 3840, 84 }, { 67, 0, 3840, 88 }, { 71, 0, 3840, 82 }, { 74, 0, 3840, 80 } };
    std::vector<Ev> keys;
    const int chordStarts[] = { 0, 480, 960, 1440 };
    const int chordNotes[4][4] = { { 60, 64, 67, 71 }, { 57, 60, 64, 67 }, { 53, 57, 60, 64 }, { 55, 59, 62, 65 } };
    const int chordVelocities[4][4] = { { 100, 96, 94, 90 }, { 98, 94, 92, 88 }, { 102, 98, 95, 90 }, { 106, 100, 96, 92 } };
    // Goes chord by chord, then note by note: c = 1, n = 2 gives note 64 at tick 480 with velocity
    // 92.
    for (int c = 0; c < 4; ++c)
        for (int n = 0; n < 4; ++n)
            keys.emplace_back (chordNotes[c][n], chordStarts[c], 200, chordVelocities[c][n]);
    const std::vector<Ev> strings { { 60, 0, 105, 100 }, { 64, 120, 105, 92 }, { 67, 240, 105, 96 },
                                    { 71, 360, 105, 108 }, { 67, 480, 105, 94 }, { 64, 600, 105, 88 } };
    const std::vector<Ev> drum { { 36, 0, 90, 108 }, { 48, 240, 60, 82 }, { 36, 480, 90, 100 }, { 48, 720, 60, 80 },
                                 { 36, 960, 90, 106 }, { 48, 1200, 60, 84 }, { 36, 1440, 90, 96 }, { 48, 1680, 60, 80 } };
    std::vector<Ev> sequence;
    const int seqNotes[] = { 48, 55, 58, 60 }, seqVelocities[] = { 84, 94, 96, 106 };
    // The four-step pattern repeats four times: step 5 is note 55 at tick 600 with velocity 94.
    for (int i = 0; i < 16; ++i)
        sequence.emplace_back (seqNotes[i % 4], 120 * i, 105, seqVelocities[i % 4]);
    const std::vector<Ev> texture { { 48, 0, 3840, 84 }, { 55, 0, 3840, 80 } };
    const std::vector<Ev> sfx { { 60, 0, 1920, 100 } };
    const std::vector<Ev> templ { { 48, 0, 900, 96 }, { 45, 960, 900, 96 }, { 41, 1920, 900, 96 }, { 36, 2880, 900, 96 } };

    // Case is ignored but blanks are not trimmed, so " Bass" gets the template phrase, as does the
    // unknown type "Synth".
    const std::pair<const char*, const std::vector<Ev>*> cases[] = {
        { "Bass", &bass }, { "bass", &bass }, { "BASS", &bass }, { " Bass", &templ }, { "Lead", &lead },
        { "Pad", &pad }, { "Keys", &keys }, { "Strings", &strings }, { "pluck", &strings }, { "Drum", &drum },
        { "Percussive", &drum }, { "Sequence", &sequence }, { "Texture", &texture }, { "SFX", &sfx },
        { "Template", &templ }, { "Synth", &templ }, { "", &templ },
    };
    for (const auto& [type, expected] : cases)
    {
        const auto p = veskAuditionPhraseForType (type);
        EXPECT_EQ (events (p), *expected) << type;
        EXPECT_EQ (p.loop, 1) << type;
    }
    // The phrases that can be asked for directly must equal those found by type.
    EXPECT_EQ (events (veskPhraseDrum()), drum);
    EXPECT_EQ (events (veskPhraseSequence()), sequence);
    EXPECT_EQ (events (veskPhraseTexture()), texture);
    EXPECT_EQ (events (veskPhraseTemplate()), templ);
}

TEST (AuditionPhrases, StoredPhraseWinsOverTheTypePhrase)
{
    VeskPresetMeta m;
    m.type = "Pad";
    m.preview = "60:0:480:100";
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ (events (veskAuditionPhraseForMeta (m)), (std::vector<Ev> { { 60, 0, 480, 100 } }));
    // Stored text that yields no events still wins: the result is an empty phrase, not the pad
    // chord.
    m.preview = "x";
    EXPECT_TRUE (veskAuditionPhraseForMeta (m).events.empty());
    // Only without stored text does the type decide, giving the five notes of the pad.
    m.preview = {};
    EXPECT_EQ (veskAuditionPhraseForMeta (m).events.size(), 5u);
}
