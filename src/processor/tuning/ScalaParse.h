#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Readers for the two plain-text tuning formats: scale files (.scl) and
    keyboard maps (.kbm). Pure functions; they never throw and report every
    problem as a sentence for the user. */
namespace vesktuning
{
/** One period of a scale, in cents above 1/1; the last pitch is the period. */
struct Scale
{
    juce::String description;
    std::vector<double> pitches;
};

/** Which MIDI key plays which scale degree, and the reference pitch. */
struct Keymap
{
    int mapSize = 0;        // entries per repetition; 0 = linear mapping
    int firstNote = 0;
    int lastNote = 127;
    int middleNote = 60;    // where the first mapping entry applies
    int referenceNote = 69;
    double referenceFreq = 440.0;
    int octaveDegree = 0;   // 0 = the scale's own size
    std::vector<int> mapping; // -1 marks an unmapped key
};

static constexpr int maxScaleNotes = 1024;

bool parseScl (const juce::String& text, Scale& scale, juce::String& error);
bool parseKbm (const juce::String& text, Keymap& keymap, juce::String& error);

namespace detail
{
/** An optional sign then 1 to 9 ASCII digits and nothing else. */
bool parseInt (const juce::String& token, int& out);

/** An optional sign, digits, optionally "." and digits; at least one digit. */
bool isDecimal (const juce::String& token);

/** The text split at LF, CR LF or a lone CR. */
juce::StringArray splitLines (const juce::String& text);

/** The trimmed line up to its first white-space character. */
juce::String tokenOf (const juce::String& line);
} // namespace detail
} // namespace vesktuning
