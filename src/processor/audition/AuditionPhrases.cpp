/*
 * Supplies the phrases used to audition presets, either parsed from the text a preset stores or
 * built in for its type. The entry point for a preset looks at the stored text first and turns to
 * the type only when that text is empty. Parsing and writing are counterparts: whatever the parser
 * returns can be written as text and read back with the same notes. Times are in ticks, 480 to the
 * quarter, and phrases made here are set to loop.
 */
#include "processor/audition/AuditionPhrases.h"
#include "state/LeadingInteger.h"
#include "state/PresetMeta.h"

#include <algorithm>
#include <initializer_list>

namespace VeskAudition
{
namespace
{
AuditionPhrase phraseOf (std::initializer_list<AuditionEvent> events)
{
    AuditionPhrase p;
    p.events.assign (events.begin(), events.end());
    p.loop = 1;
    return p;
}

// Four chords, one per quarter. Each note lasts 200 of the 480 ticks, which leaves a gap of 280
// before the next chord.
AuditionPhrase keysPhrase()
{
    struct Chord
    {
        int start;
        int notes[4];
        int velocities[4];
    };
    static constexpr Chord chords[] = { { 0, { 60, 64, 67, 71 }, { 100, 96, 94, 90 } },
                                        { 480, { 57, 60, 64, 67 }, { 98, 94, 92, 88 } },
                                        { 960, { 53, 57, 60, 64 }, { 102, 98, 95, 90 } },
                                        { 1440, { 55, 59, 62, 65 }, { 106, 100, 96, 92 } } };
    AuditionPhrase p = phraseOf ({});
    for (const auto& c : chords)
        for (int i = 0; i < 4; ++i)
            p.events.push_back ({ c.notes[i], c.start, 200, c.velocities[i] });
    return p;
}
} // namespace

AuditionPhrase veskParsePhrase (const juce::String& text)
{
    AuditionPhrase phrase = phraseOf ({});
    juce::StringArray pieces;
    pieces.addTokens (text, ",", {});
    for (const auto& piece : pieces)
    {
        juce::StringArray fields;
        fields.addTokens (piece, ":", {});
        // Fields after the fourth are ignored, so an entry with more of them still counts.
        if (fields.size() < 4)
            continue;
        AuditionEvent e;
        // Out-of-range numbers are pulled in rather than rejected: "200:10:0:300" becomes note 127
        // at tick 10, one tick long, at velocity 127. The minimum length of 1 keeps the end of a
        // note after its start.
        e.note = std::clamp (veskstate::leadingInteger (fields[0]), 0, 127);
        e.startTick = std::max (veskstate::leadingInteger (fields[1]), 0);
        e.lengthTicks = std::max (veskstate::leadingInteger (fields[2]), 1);
        e.velocity = std::clamp (veskstate::leadingInteger (fields[3]), 1, 127);
        phrase.events.push_back (e);
    }
    // Stable, so events on one tick keep the order they were written in and
    // a stored phrase reads back as the same text.
    std::stable_sort (phrase.events.begin(), phrase.events.end(),
               [] (const auto& a, const auto& b) { return a.startTick < b.startTick; });
    return phrase;
}

// Writes the fields as they stand, without clamping, and leaves out the loop flag, which the
// parser sets to 1 anyway.
juce::String veskPhraseText (const AuditionPhrase& phrase)
{
    juce::StringArray entries;
    for (const auto& e : phrase.events)
        entries.add (juce::String (e.note) + ":" + juce::String (e.startTick) + ":" + juce::String (e.lengthTicks) + ":"
                     + juce::String (e.velocity));
    return entries.joinIntoString (",");
}

AuditionPhrase veskPhraseDrum()
{
    return phraseOf ({ { 36, 0, 90, 108 }, { 48, 240, 60, 82 }, { 36, 480, 90, 100 }, { 48, 720, 60, 80 },
                       { 36, 960, 90, 106 }, { 48, 1200, 60, 84 }, { 36, 1440, 90, 96 }, { 48, 1680, 60, 80 } });
}

AuditionPhrase veskPhraseSequence()
{
    static constexpr int notes[] = { 48, 55, 58, 60 };
    AuditionPhrase p = phraseOf ({});
    // Sixteen steps of 120 ticks fill four quarters, each note ending 15 ticks before the next.
    // The velocity climbs within each group of four, and odd steps get 4 more: step 5 plays note
    // 55 at tick 600 with velocity 84 + 6 + 4 = 94.
    for (int i = 0; i < 16; ++i)
        p.events.push_back ({ notes[i % 4], 120 * i, 105, 84 + 6 * (i % 4) + (i % 2 == 1 ? 4 : 0) });
    return p;
}

// Both notes start together and are held for 3840 ticks, eight quarters.
AuditionPhrase veskPhraseTexture() { return phraseOf ({ { 48, 0, 3840, 84 }, { 55, 0, 3840, 80 } }); }

AuditionPhrase veskPhraseTemplate()
{
    return phraseOf ({ { 48, 0, 900, 96 }, { 45, 960, 900, 96 }, { 41, 1920, 900, 96 }, { 36, 2880, 900, 96 } });
}

AuditionPhrase veskAuditionPhraseForType (const juce::String& type)
{
    auto is = [&] (const char* name) { return type.equalsIgnoreCase (name); };
    if (is ("Bass"))
        return phraseOf ({ { 24, 0, 220, 108 }, { 24, 240, 220, 92 }, { 31, 480, 220, 98 }, { 24, 720, 220, 90 },
                           { 24, 960, 220, 104 }, { 24, 1200, 220, 88 }, { 36, 1440, 220, 110 }, { 31, 1680, 220, 95 } });
    if (is ("Lead"))
        return phraseOf ({ { 60, 0, 460, 95 }, { 64, 480, 460, 102 }, { 67, 960, 460, 98 }, { 64, 1440, 460, 88 },
                           { 62, 1920, 460, 92 }, { 65, 2400, 460, 100 }, { 67, 2880, 940, 106 } });
    if (is ("Pad"))
        return phraseOf ({ { 60, 0, 3840, 86 }, { 64, 0, 3840, 84 }, { 67, 0, 3840, 88 }, { 71, 0, 3840, 82 }, { 74, 0, 3840, 80 } });
    if (is ("Keys"))
        return keysPhrase();
    if (is ("Strings") || is ("Pluck"))
        return phraseOf ({ { 60, 0, 105, 100 }, { 64, 120, 105, 92 }, { 67, 240, 105, 96 }, { 71, 360, 105, 108 },
                           { 67, 480, 105, 94 }, { 64, 600, 105, 88 } });
    if (is ("Drum") || is ("Percussive"))
        return veskPhraseDrum();
    if (is ("Sequence"))
        return veskPhraseSequence();
    if (is ("Texture"))
        return veskPhraseTexture();
    if (is ("SFX"))
        return phraseOf ({ { 60, 0, 1920, 100 } });
    // Reached by an empty type as well as by a name not listed above.
    return veskPhraseTemplate();
}
} // namespace VeskAudition

VeskAudition::AuditionPhrase veskAuditionPhraseForMeta (const VeskPresetMeta& meta)
{
    // Only emptiness of the text is tested. A text without one usable entry still wins over the
    // type and yields a phrase with no events.
    if (meta.preview.isNotEmpty())
        return VeskAudition::veskParsePhrase (meta.preview);
    return VeskAudition::veskAuditionPhraseForType (meta.type);
}
