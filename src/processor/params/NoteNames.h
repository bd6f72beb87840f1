#pragma once

#include <juce_core/juce_core.h>

/** The name of a MIDI note: sharp names and octave numbers with 60 = C4.
    The note is clamped to 0..127 first, so 0 reads "C-1" and 127 "G9". */
juce::String veskMidiNoteName (int note);

/** The MIDI note a text names ("C4", "c#3", or a plain number such as "64"),
    or -1 when the text names none. Flats and blanks inside a name are not
    recognised. */
int veskMidiFromNoteName (const juce::String& text);

namespace tarvol
{
/** The text of a time in seconds: whole milliseconds below 1 s, two decimals
    below 10 s, one decimal from there on ("80 ms", "2.50 s", "12.5 s"). */
juce::String envTimeText (float seconds);
} // namespace tarvol

namespace veskparams
{
/** The twelve sharp note names, C first. */
extern const char* const kNoteNames[12];

/** Index (0..11) of the note name at the start of an upper-case text, the
    two-letter sharp names taking precedence, and the name's length; -1 when
    none matches. `minLengthSharp` and `minLengthNatural` are the text lengths
    below which the two kinds of names are not tried. */
int matchNoteName (const juce::String& upperText, int& nameLength,
                   int minLengthSharp = 0, int minLengthNatural = 0);
} // namespace veskparams
