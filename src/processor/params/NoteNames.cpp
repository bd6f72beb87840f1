/*
 * Converts between MIDI note numbers and sharp note names, and prints envelope times. Both
 * directions share kNoteNames, where the index is the number of semitones above C, so a printed
 * note reads back as the same number. The table must therefore keep its order.
 */
#include "processor/params/NoteNames.h"

#include "processor/params/NumberText.h"

namespace veskparams
{
const char* const kNoteNames[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

int matchNoteName (const juce::String& upperText, int& nameLength, int minLengthSharp, int minLengthNatural)
{
    const int len = upperText.length();

    // Sharps are tried first because "C" is a prefix of "C#": with naturals first, "C#4" would
    // match C and leave "#4" as the octave.
    for (int pass = 0; pass < 2; ++pass)
    {
        const int wanted = pass == 0 ? 2 : 1;
        if (len < (pass == 0 ? minLengthSharp : minLengthNatural))
            continue;

        for (int i = 0; i < 12; ++i)
        {
            const juce::String name (kNoteNames[i]);
            if (name.length() == wanted && upperText.startsWith (name))
            {
                nameLength = wanted;
                return i;
            }
        }
    }

    nameLength = 0;
    return -1;
}
} // namespace veskparams

juce::String veskMidiNoteName (int note)
{
    const int n = juce::jlimit (0, 127, note);
    return juce::String (veskparams::kNoteNames[n % 12]) + juce::String (n / 12 - 1);
}

int veskMidiFromNoteName (const juce::String& text)
{
    static const char* const numberChars = "-0123456789";

    const auto t = text.trim();
    if (t.isEmpty())
        return -1;

    // A bare number is clamped, not rejected: "200" gives 127 and "-5" gives 0, so neither is
    // mistaken for the -1 failure result.
    if (t.containsOnly (numberChars))
        return juce::jlimit (0, 127, veskparams::leadingInteger (t));

    const auto upper = t.toUpperCase();
    int nameLength = 0;
    const int index = veskparams::matchNoteName (upper, nameLength);
    if (index < 0)
        return -1;

    const auto rest = upper.substring (nameLength);
    if (rest.isEmpty() || ! rest.containsOnly (numberChars))
        return -1;

    // Octave -1 starts at note 0, hence the extra 12: "A4" gives 9 + 12 + 48 = 69. The sum is
    // 64-bit because leadingInteger can return the int limits, which times 12 would overflow an
    // int.
    const long long note = (long long) index + 12 + 12LL * veskparams::leadingInteger (rest);
    return (int) juce::jlimit<long long> (0, 127, note);
}

namespace tarvol
{
juce::String envTimeText (float seconds)
{
    if (seconds < 1.0f)
        return juce::String (veskparams::roundAway (seconds * 1000.0f)) + " ms";

    return veskparams::fixedText (seconds, seconds < 10.0f ? 2 : 1) + " s";
}
} // namespace tarvol
