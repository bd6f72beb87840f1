#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Value-to-text and text-to-value conversions of the host parameters.

    A value-to-text function takes the plain value in the parameter's own units
    and a maximum length (ignored) and returns the text. A text-to-value function
    returns a plain value, which the parameter then snaps and clamps into its
    range; for the 0..1 knobs whose text shows a mapped quantity (cutoff, play
    rate, fixed FM frequency ...) the plain value is the knob position itself.
    Reading never fails: text without a number reads as 0. */
namespace veskparams
{
using ToText = juce::String (*) (float value, int maximumLength);
using FromText = float (*) (const juce::String& text);
using IntToText = juce::String (*) (int value, int maximumLength);
using IntFromText = int (*) (const juce::String& text);

// Value to text ---------------------------------------------------------------
juce::String twoDecimalText (float v, int);
juce::String wholeNumberText (float v, int);
juce::String glideTimeText (float v, int);
juce::String centsText (float v, int);
juce::String cutoffText (float v, int);
juce::String keytrackText (float v, int);
juce::String harmonicText (float v, int);
juce::String envTimeText (float v, int);
juce::String signedDbText (float v, int);
juce::String pitchText (float v, int);
juce::String shiftText (float v, int);
juce::String freqText (float v, bool fine);
juce::String fineFreqText (float v, int);
juce::String wholeFreqText (float v, int);
juce::String hzText (float v, int);
juce::String ratioText (float v, int);
juce::String bitsText (float v, int);
juce::String multipleText (float v, int);
juce::String sampleRateText (float v, int);
juce::String predelayText (float v, int);
juce::String rootNoteText (float v, int);
juce::String decayText (float v, int);
juce::String strumText (float v, int);
juce::String gateText (float v, int);
juce::String releaseText (float v, int);
juce::String scGlideText (float v, int);
juce::String playRateText (float v, int);
juce::String gatePercentText (float v, int);
juce::String percentText (float v, int);
juce::String bassMonoText (float v, int);
juce::String limitReleaseText (float v, int);
juce::String fineCentsText (float v, int);
juce::String fixedFreqText (float v, int);
juce::String dbText (float v, int);

juce::String noteText (int v, int);
juce::String triggerOctaveText (int v, int);

// Text to value ---------------------------------------------------------------
float numberFromText (const juce::String& t);
/** A frequency in Hz; "1k", "1.5 kHz" and "20K" read as kilohertz. */
float frequencyFromText (const juce::String& t);
float timeFromText (const juce::String& t);
float cutoffFromText (const juce::String& t);
float keytrackFromText (const juce::String& t);
float harmonicFromText (const juce::String& t);
float rootNoteFromText (const juce::String& t);
float decayFromText (const juce::String& t);
float playRateFromText (const juce::String& t);
float bassMonoFromText (const juce::String& t);
float limitReleaseFromText (const juce::String& t);
float fineCentsFromText (const juce::String& t);
float fixedFreqFromText (const juce::String& t);

/** "50%" reads as 0.5: the percent texts show the value times 100. */
float percentFromText (const juce::String& t);
/** "20.0 kHz" reads as 20000 Hz. */
float sampleRateFromText (const juce::String& t);
/** "OFF" reads as the gate's off value (-80 dB). */
float gateFromText (const juce::String& t);
/** "x1.50" reads as 1.5: the ratio text puts its "x" in front. */
float ratioFromText (const juce::String& t);
/** "250 ms" reads as 0.25 s; a number without "ms" is seconds. */
float strumFromText (const juce::String& t);

int noteFromText (const juce::String& t);
int triggerOctaveFromText (const juce::String& t);

// Text kinds ------------------------------------------------------------------
/** A float parameter's pair of conversions; without a reader the parameter
    reads the leading number of the text. */
struct FloatText
{
    ToText toText;
    FromText fromText = nullptr;
};

struct IntText
{
    IntToText toText;
    IntFromText fromText;
};

namespace text
{
inline constexpr FloatText d2 { twoDecimalText };
inline constexpr FloatText whole { wholeNumberText };
inline constexpr FloatText glideTime { glideTimeText, timeFromText };
inline constexpr FloatText cents { centsText };
inline constexpr FloatText cutoff { cutoffText, cutoffFromText };
inline constexpr FloatText keytrack { keytrackText, keytrackFromText };
inline constexpr FloatText harmonic { harmonicText, harmonicFromText };
inline constexpr FloatText envTime { envTimeText, timeFromText };
inline constexpr FloatText signedDb { signedDbText };
inline constexpr FloatText pitch { pitchText };
inline constexpr FloatText shift { shiftText };
inline constexpr FloatText fineFreq { fineFreqText, frequencyFromText };
inline constexpr FloatText wholeFreq { wholeFreqText, frequencyFromText };
inline constexpr FloatText hz { hzText, frequencyFromText };
inline constexpr FloatText ratio { ratioText, ratioFromText };
inline constexpr FloatText bits { bitsText };
inline constexpr FloatText multiple { multipleText };
inline constexpr FloatText sampleRate { sampleRateText, sampleRateFromText };
inline constexpr FloatText predelay { predelayText };
inline constexpr FloatText rootNote { rootNoteText, rootNoteFromText };
inline constexpr FloatText decay { decayText, decayFromText };
inline constexpr FloatText strum { strumText, strumFromText };
inline constexpr FloatText gate { gateText, gateFromText };
inline constexpr FloatText release { releaseText, timeFromText };
inline constexpr FloatText scGlide { scGlideText, timeFromText };
inline constexpr FloatText playRate { playRateText, playRateFromText };
inline constexpr FloatText gatePercent { gatePercentText, percentFromText };
inline constexpr FloatText percent { percentText, percentFromText };
inline constexpr FloatText bassMono { bassMonoText, bassMonoFromText };
inline constexpr FloatText limitRelease { limitReleaseText, limitReleaseFromText };
inline constexpr FloatText fineCents { fineCentsText, fineCentsFromText };
inline constexpr FloatText fixedFreq { fixedFreqText, fixedFreqFromText };
inline constexpr FloatText db { dbText, numberFromText };

inline constexpr IntText note { noteText, noteFromText };
inline constexpr IntText triggerOctave { triggerOctaveText, triggerOctaveFromText };
} // namespace text

/** Float attributes carrying a text kind. */
juce::AudioParameterFloatAttributes floatAttributes (const FloatText& kind, bool automatable = true);

/** The range of the bass-mono knob: its first 5 % is off (0), the rest an
    exponential sweep from 40 to 500 Hz. */
juce::NormalisableRange<float> bassMonoRange();

/** The skew that puts `centre` at the middle of the knob's travel. */
float skewForCentre (double start, double end, double centre);
} // namespace veskparams
