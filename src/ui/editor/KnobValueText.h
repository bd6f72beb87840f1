#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A typed time in seconds: the text is trimmed and lower-cased and its
    leading number read (0 when it has none). The number is milliseconds when
    the text has no "s" at all or has "ms" anywhere, seconds otherwise; so a
    bare "250" is 0.25 s and "2s" or "2 sec" is 2 s. */
float veskSecsFromText (const juce::String& text);

/** The value-box texts the main panel gives some of its knobs in place of
    the parameter's own: what the box shows for a value and what a typed text
    means. The value is the parameter's plain value (a choice's index). */
namespace veskknobtext
{
/** The two functions a slider uses for its value box. */
struct Pair
{
    std::function<juce::String (double)> toText;
    std::function<double (const juce::String&)> fromText;
};

/** Replaces a slider's value-box functions (never wrapping what was there). */
void install (juce::Slider& slider, Pair pair);

/** A choice shown as words: three words (index clamped to 0..2) or two words,
    where only index 1 shows the second and any typed number above 0 means 1.
    Typed text matching a word (trimmed, any case) is that word's index;
    otherwise the number read, rounded half away from zero, then clamped. */
Pair choice (const juce::StringArray& words);

/** FM ratio by index: "x" and the ratio in shortest form; typed text keeps only
    digits and points and selects the nearest ratio, the lower on a tie. */
Pair fmRatio();

/** Cutoff position 0..1 as 20 x 1000^value Hz, whole hertz. */
juce::String cutoffText (double value);

/** Ring time in seconds of the resonator bank for a resonance position
    (clamped to 0..1); infinity from 0.995 up. */
double resoRingSeconds (double value);

/** The resonance texts of one filter: while `isResoType` says so, the ring
    time ("INF" at the top) and a typed time found by bisection ("inf" gives 1);
    otherwise the functions the parameter itself gave (`previous`), or three
    decimals and the number read when it gave none. */
Pair resoDecay (std::function<bool()> isResoType, Pair previous);

/** Plain time knobs: the time text of the value; a typed time. */
Pair time();

/** Time knobs with an x10 switch: while `timesTen` says so the value reads ten
    times longer, blanks removed and " x10" appended (whole seconds from 100 s),
    and a typed time is divided by ten. */
Pair timeWithMode (std::function<bool()> timesTen);
} // namespace veskknobtext
