/*
 * Turns parameter values into display text and typed text back into values, and bundles such pairs
 * into juce attributes. The readers lean on the shared number and note parsers and interpret units
 * themselves, so a bare number differs in meaning: milliseconds in timeFromText, seconds in
 * strumFromText. Where a printer applies a curve, its reader applies the inverse, so constants
 * such as 1000, 4000 and 63 must change on both sides together. The range helpers at the end shape
 * knob travel rather than text.
 */
#include "processor/params/ParamText.h"

#include "processor/params/NoteNames.h"
#include "processor/params/NumberText.h"

#include <cmath>

namespace veskparams
{
namespace
{
juce::String plusIf (bool condition) { return condition ? "+" : ""; }

juce::String lowerTrimmed (const juce::String& t) { return t.trim().toLowerCase(); }

/** Whole milliseconds of a time in seconds, halves away from zero. */
juce::String wholeMs (float seconds) { return juce::String (roundAway (seconds * 1000.0f)) + " ms"; }

float clamp01 (float v) { return juce::jlimit (0.0f, 1.0f, v); }

/** Keeps only the characters of `allowed`. */
juce::String keepOnly (const juce::String& t, const char* allowed) { return t.retainCharacters (allowed); }
} // namespace

// Value to text ---------------------------------------------------------------

juce::String twoDecimalText (float v, int) { return fixedText (v, 2); }

// The unnamed int is the maximum length juce passes along; it is ignored, so the text is not
// shortened.
juce::String wholeNumberText (float v, int) { return juce::String (roundAway (v)); }

juce::String glideTimeText (float v, int)
{
    if (v < 1.0f)
        return generalText (v * 1000.0f) + " ms";
    return fixedText (v, 2) + " s";
}

juce::String centsText (float v, int) { return fixedText (v, 1) + " ct"; }

// The value is a knob position, not a frequency: 20 * 1000^v runs from 20 Hz at 0 through about
// 632 Hz at 0.5 to 20 kHz at 1.
juce::String cutoffText (float v, int) { return generalText (20.0f * std::pow (1000.0f, v)) + " Hz"; }

juce::String keytrackText (float v, int) { return juce::String (roundEven (v * 100.0f)); }

// Position 0 is harmonic 1 and position 1 is harmonic 64, hence 63 intervals plus 1.
juce::String harmonicText (float v, int) { return juce::String (roundAway (v * 63.0f + 1.0f)); }

juce::String envTimeText (float v, int) { return tarvol::envTimeText (v); }

juce::String signedDbText (float v, int) { return plusIf (v > 0.0f) + fixedText (v, 1) + " dB"; }

// Zero carries a plus sign here ("+0.0 st"), whereas signedDbText and shiftText leave it bare.
juce::String pitchText (float v, int) { return plusIf (v >= 0.0f) + fixedText (v, 1) + " st"; }

juce::String shiftText (float v, int) { return plusIf (v > 0.0f) + fixedText (v, 2) + " st"; }

juce::String freqText (float v, bool fine)
{
    if (! fine)
        return juce::String (roundAway (v)) + " Hz";
    if (v < 10.0f)
        return fixedText (v, 2) + " Hz";
    if (v < 100.0f)
        return fixedText (v, 1) + " Hz";
    return generalText (v) + " Hz";
}

juce::String fineFreqText (float v, int) { return freqText (v, true); }

juce::String wholeFreqText (float v, int) { return freqText (v, false); }

juce::String hzText (float v, int) { return juce::String (roundAway (v)) + " Hz"; }

juce::String ratioText (float v, int) { return "x" + fixedText (v, 2); }

juce::String bitsText (float v, int) { return fixedText (v, 1) + " bit"; }

juce::String multipleText (float v, int) { return fixedText (v, 1) + "x"; }

juce::String sampleRateText (float v, int)
{
    if (v > 1000.0f)
        return fixedText (v / 1000.0f, 1) + " kHz";
    return generalText (v) + " Hz";
}

juce::String predelayText (float v, int) { return generalText (v) + " ms"; }

juce::String rootNoteText (float v, int)
{
    const int note = roundAway (v);
    // The cents are measured from the nearest note, so they can be negative: 60.25 prints "C4
    // +25c", but 60.5 rounds up to 61 and prints "C#4 -50c".
    const int cents = roundAway ((v - (float) note) * 100.0f);

    auto text = veskMidiNoteName (note);
    if (cents > 0)
        text << " +" << cents << "c";
    else if (cents < 0)
        text << " " << cents << "c";
    return text;
}

juce::String decayText (float v, int)
{
    // The zone above 20 shows as INF; decayFromText returns 20.5 for "inf" so that the value lands
    // inside it.
    if (v > 20.0f)
        return "INF";
    if (v < 1.0f)
        return wholeMs (v);
    return fixedText (v, v < 10.0f ? 2 : 1) + " s";
}

juce::String strumText (float v, int) { return wholeMs (v); }

juce::String gateText (float v, int)
{
    // The threshold sits half a dB above the -80 that gateFromText returns for "off", so that
    // value prints as OFF again.
    if (v <= -79.5f)
        return "OFF";
    return fixedText (v, 1) + " dB";
}

juce::String releaseText (float v, int)
{
    if (v < 1.0f)
        return wholeMs (v);
    return fixedText (v, 2) + " s";
}

juce::String scGlideText (float v, int)
{
    // Less than half a millisecond would round to "0 ms", so it is shown as OFF instead.
    if (v < 0.0005f)
        return "OFF";
    return wholeMs (v);
}

juce::String playRateText (float v, int)
{
    // An exponential scale from 0.05 Hz at 0 to 200 Hz at 1, with about 3.16 Hz at 0.5. Positions
    // outside 0..1 are held at the ends.
    const float f = v < 0.0f ? 0.05f : 0.05f * std::pow (4000.0f, std::min (v, 1.0f));
    return fixedText (f, 2) + " Hz";
}

juce::String gatePercentText (float v, int) { return juce::String (roundEven (v * 100.0f)) + "%"; }

juce::String percentText (float v, int) { return juce::String (roundAway (v * 100.0f)) + "%"; }

juce::String bassMonoText (float v, int)
{
    if (v < 40.0f)
        return "OFF";
    return juce::String (roundAway (v)) + " Hz";
}

juce::String limitReleaseText (float v, int)
{
    if (v >= 100.0f)
        return juce::String (roundAway (v)) + " ms";
    return fixedText (v, 1) + " ms";
}

juce::String fineCentsText (float v, int) { return plusIf (v >= 0.0f) + juce::String (roundEven (v)) + " ct"; }

juce::String fixedFreqText (float v, int)
{
    if (v <= 0.0f)
        return "OFF";

    // Four decades, from 1 Hz just above position 0 to 10 kHz at 1; position 0.5 gives 100 Hz.
    const float f = std::pow (10.0f, 4.0f * std::min (v, 1.0f));
    if (f >= 1000.0f)
        return fixedText (f / 1000.0f, 2) + " kHz";
    if (f < 10.0f)
        return fixedText (f, 1) + " Hz";
    return generalText (f) + " Hz";
}

juce::String dbText (float v, int) { return fixedText (v, 1) + " dB"; }

juce::String noteText (int v, int) { return veskMidiNoteName (v); }

juce::String triggerOctaveText (int v, int) { return v < 0 ? juce::String ("OFF") : juce::String (v); }

// Text to value ---------------------------------------------------------------

float numberFromText (const juce::String& t) { return leadingNumber (t.trim()); }

float timeFromText (const juce::String& t)
{
    const auto s = lowerTrimmed (t);
    const float v = leadingNumber (s);
    // "ms" also contains an "s", so it has to be ruled out: "1.5 s" gives 1.5, while "80 ms" and a
    // bare "80" both give 0.08.
    if (s.containsChar ('s') && ! s.contains ("ms"))
        return v;
    return v * 0.001f;
}

float frequencyFromText (const juce::String& t) { return leadingFrequency (t); }

float cutoffFromText (const juce::String& t)
{
    // The floor of 0.001 keeps the logarithm finite for zero, negative or unreadable input, which
    // then clamps to 0. "200" gives log(10) / log(1000), a third of the travel.
    return clamp01 (std::log (std::max (leadingFrequency (t), 0.001f) / 20.0f) / std::log (1000.0f));
}

float keytrackFromText (const juce::String& t) { return clamp01 (leadingNumber (t) / 100.0f); }

float harmonicFromText (const juce::String& t) { return clamp01 ((leadingNumber (t) - 1.0f) / 63.0f); }

float rootNoteFromText (const juce::String& t)
{
    const auto trimmed = t.trim();
    // Plain numbers are fractional MIDI notes, so "60.25" stays 60.25 and never enters the name
    // parsing.
    if (trimmed.containsOnly ("0123456789.-+"))
        return leadingNumber (trimmed);

    const auto s = trimmed.toUpperCase();
    int nameLength = 0;
    // The minimum lengths are one more than the names themselves, so "C" alone does not match and
    // reads as 0 through the fallback.
    const int index = matchNoteName (s, nameLength, 3, 2);
    if (index < 0)
        return leadingNumber (trimmed);

    // Octave: the first integer after the name, a '-' directly before its digits
    // making it negative. Cents: a signed number after the octave.
    int i = nameLength;
    const int n = s.length();
    while (i < n && s[i] == ' ')
        ++i;

    const bool negative = i < n && s[i] == '-';
    if (negative)
        ++i;

    int octave = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9')
    {
        // The cap keeps a long run of digits from overflowing the int, while the loop still
        // consumes them all so that the cents after them are found.
        octave = std::min (octave * 10 + (s[i] - '0'), 100000);
        ++i;
    }
    if (negative)
        octave = -octave;

    while (i < n && s[i] == ' ')
        ++i;

    float cents = 0.0f;
    if (i < n && (s[i] == '+' || s[i] == '-'))
        cents = leadingNumber (s.substring (i));

    // Reverses rootNoteText: "C4 +25c" gives 0 + 48 + 12 + 0.25 = 60.25, and "C#4 -50c" gives 1 +
    // 48 + 12 - 0.5 = 60.5. The result is not clamped to the MIDI range.
    return (float) index + 12.0f * (float) octave + 12.0f + cents / 100.0f;
}

float decayFromText (const juce::String& t)
{
    const auto s = lowerTrimmed (t);
    if (s.startsWith ("inf"))
        return 20.5f;

    const float v = leadingNumber (s);
    // Tested before the lone "s", which would otherwise take "500 ms" for 500 seconds.
    if (s.contains ("ms"))
        return v * 0.001f;
    if (s.containsChar ('s'))
        return v;
    return v >= 0.05f ? v : v * 0.001f;
}

float playRateFromText (const juce::String& t)
{
    // Inverse of playRateText: "1" gives log(20) / log(4000), about 0.36. Rates up to 0.05 Hz land
    // on 0, and 200 Hz or more on 1.
    return clamp01 (std::log (std::max (leadingFrequency (t), 0.001f) / 0.05f) / std::log (4000.0f));
}

float bassMonoFromText (const juce::String& t)
{
    if (lowerTrimmed (t).startsWith ("off"))
        return 0.0f;
    return leadingFrequency (t);
}

float limitReleaseFromText (const juce::String& t)
{
    const auto s = lowerTrimmed (t);
    const float v = leadingNumber (s);
    // This value is kept in milliseconds, so only seconds need converting: "0.2 s" gives 200,
    // while "100 ms" and "100" both give 100.
    if (s.endsWithChar ('s') && ! s.endsWith ("ms"))
        return v * 1000.0f;
    return v;
}

float fineCentsFromText (const juce::String& t)
{
    // Other characters are removed rather than ending the number, so digits behind a word are
    // still found: "fine 12 ct" gives 12.
    return juce::jlimit (-100.0f, 100.0f, leadingNumber (keepOnly (t, "-+.0123456789")));
}

float fixedFreqFromText (const juce::String& t)
{
    const auto trimmed = t.trim();
    if (trimmed.startsWithIgnoreCase ("off"))
        return 0.0f;

    // The minus sign is dropped with the letters, so the unit has to be looked up in the
    // unfiltered text. "1k" becomes 1000 Hz and then log10(1000) / 4 = 0.75.
    float f = leadingNumber (keepOnly (trimmed, "0123456789."));
    if (trimmed.containsAnyOf ("kK"))
        f *= 1000.0f;
    if (f < 1.0f)
        return 0.0f;
    return clamp01 (std::log10 (std::min (f, 10000.0f)) / 4.0f);
}

float percentFromText (const juce::String& t) { return leadingNumber (t) / 100.0f; }

float sampleRateFromText (const juce::String& t) { return leadingFrequency (t); }

float gateFromText (const juce::String& t)
{
    if (lowerTrimmed (t).startsWith ("off"))
        return -80.0f;
    return leadingNumber (t);
}

float ratioFromText (const juce::String& t)
{
    const auto s = t.trim();
    // ratioText prints "x1.50", and leadingNumber would read 0 from a text starting with a letter,
    // so the prefix is cut off first.
    return leadingNumber (s.startsWithChar ('x') || s.startsWithChar ('X') ? s.substring (1) : s);
}

float strumFromText (const juce::String& t)
{
    const auto s = lowerTrimmed (t);
    const float v = leadingNumber (s);
    return s.contains ("ms") ? v * 0.001f : v;
}

int noteFromText (const juce::String& t)
{
    const int note = veskMidiFromNoteName (t);
    // Text that names no note falls back to 60, which is C4, because -1 only signals failure.
    return note < 0 ? 60 : note;
}

int triggerOctaveFromText (const juce::String& t)
{
    const auto s = t.trim();
    // A leading letter O is enough to mean OFF, stored as -1, the value triggerOctaveText prints
    // as "OFF".
    if (s.startsWithChar ('O') || s.startsWithChar ('o'))
        return -1;
    return juce::jlimit (-1, 10, leadingInteger (s));
}

// Attributes and ranges -------------------------------------------------------

juce::AudioParameterFloatAttributes floatAttributes (const FloatText& kind, bool automatable)
{
    auto attributes = juce::AudioParameterFloatAttributes().withStringFromValueFunction (kind.toText);
    // A kind without a reader keeps juce's default text parsing. The with... calls return a
    // changed copy, so the result has to be assigned back.
    if (kind.fromText != nullptr)
        attributes = attributes.withValueFromStringFunction (kind.fromText);
    if (! automatable)
        attributes = attributes.withAutomatable (false);
    return attributes;
}

juce::NormalisableRange<float> bassMonoRange()
{
    static constexpr float offEnd = 0.05f;
    static constexpr float lowest = 40.0f;
    static const float lnSpan = std::log (12.5f);

    // The three functions map position to Hz, Hz to position, and a value to its legal form. The
    // lowest 5 % of the travel is the off zone at 0 Hz; the rest rises exponentially from 40 to
    // 500 Hz, a ratio of 12.5, so position 0.525 gives about 141 Hz. The limits, the ratio and
    // lnSpan must change together.
    juce::NormalisableRange<float> range (
        0.0f, 500.0f,
        [] (float, float, float n) { return n <= offEnd ? 0.0f : lowest * std::pow (12.5f, (n - offEnd) / (1.0f - offEnd)); },
        [] (float, float, float f) { return f < lowest ? 0.0f : offEnd + (1.0f - offEnd) * std::log (f / lowest) / lnSpan; },
        [] (float, float, float f) { return juce::jlimit (0.0f, 500.0f, f); });

    // Readers of the range treat any skew other than 1 as a non-linear knob and
    // modulate it in normalised units; the mapping itself ignores the field.
    range.skew = 0.5f;
    return range;
}

float skewForCentre (double start, double end, double centre)
{
    // Solves p^skew = 0.5 for the centre's linear proportion p, which puts the centre at
    // mid-travel: 0..10 with centre 2.5 gives log(0.5) / log(0.25) = 0.5. The centre must lie
    // strictly between start and end, or the logarithms break down.
    return (float) (std::log (0.5) / std::log ((centre - start) / (end - start)));
}
} // namespace veskparams
