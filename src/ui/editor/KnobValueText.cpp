/*
 * Converts knob values to value-box text and typed text back to values. The Pair factories return
 * lambdas that install() moves into a slider, so no conversion runs until the slider asks for one.
 * The conditions isResoType and timesTen are called inside the lambdas at each conversion, so a
 * change in them takes effect without installing again. Typed times go through veskSecsFromText,
 * and resoDecay inverts resoRingSeconds by searching it.
 */
#include "ui/editor/KnobValueText.h"

#include "processor/params/FmRatios.h"
#include "processor/params/NoteNames.h"
#include "processor/params/NumberText.h"

#include <cmath>
#include <limits>

float veskSecsFromText (const juce::String& text)
{
    const auto t = text.trim().toLowerCase();
    const float number = veskparams::leadingNumber (t);
    // "500 ms" contains an s as well, so the second test is what keeps it at 0.5 s.
    const bool milliseconds = ! t.containsChar ('s') || t.contains ("ms");
    return milliseconds ? number * 0.001f : number;
}

namespace veskknobtext
{
namespace
{
/** The index a value points at: value + 0.5 truncated toward zero. */
int indexOf (double value) { return (int) (value + 0.5); }

/** Typed text as a whole number, halves away from zero. */
int typedInteger (const juce::String& text) { return veskparams::roundAway (veskparams::leadingNumber (text)); }

// Ring times at or beyond this are shown as INF; searches count INF as 1e9 s.
constexpr double ringShownInfinite = 5.0e8;
constexpr double ringSearchInfinite = 1.0e9;
} // namespace

void install (juce::Slider& slider, Pair pair)
{
    slider.textFromValueFunction = std::move (pair.toText);
    slider.valueFromTextFunction = std::move (pair.fromText);
}

Pair choice (const juce::StringArray& words)
{
    const bool twoWords = words.size() == 2;
    return {
        [words, twoWords] (double value) {
            const int i = indexOf (value);
            if (twoWords)
                return words[i == 1 ? 1 : 0];
            return words[juce::jlimit (0, words.size() - 1, i)];
        },
        [words, twoWords] (const juce::String& text) {
            // This indexOf is case-sensitive and the typed text is upper-cased, so a word can
            // match only if the list holds it in capitals.
            const int match = words.indexOf (text.trim().toUpperCase());
            if (match >= 0)
                return (double) match;
            // Rounding comes before the two-word test: 0.4 becomes 0 and picks the first word, 0.5
            // becomes 1 and picks the second.
            const int typed = typedInteger (text);
            if (twoWords)
                return typed > 0 ? 1.0 : 0.0;
            return (double) juce::jlimit (0, words.size() - 1, typed);
        },
    };
}

Pair fmRatio()
{
    const auto& ratios = veskparams::kFmRatios;
    const int last = (int) ratios.size() - 1;
    return {
        [&ratios, last] (double value) {
            return "x" + veskparams::generalText (ratios[(size_t) juce::jlimit (0, last, indexOf (value))]);
        },
        [&ratios] (const juce::String& text) {
            // Dropping other characters lets the box's own "x1.5" be read back as 1.5; a minus
            // sign goes too, so "-2" reads as 2.
            const float typed = veskparams::leadingNumber (text.retainCharacters ("0123456789."));
            size_t best = 0;
            for (size_t i = 1; i < ratios.size(); ++i)
                if (std::abs (ratios[i] - typed) < std::abs (ratios[best] - typed))
                    best = i;
            return (double) best;
        },
    };
}

juce::String cutoffText (double value)
{
    return juce::String (std::lround (20.0 * std::pow (1000.0, value))) + " Hz";
}

double resoRingSeconds (double value)
{
    const double b = juce::jlimit (0.0, 1.0, value);
    if (b >= 0.995)
        return std::numeric_limits<double>::infinity();
    // Rises from 0.02 s at 0 through about 0.63 s at 0.48 towards 20 s at 0.96, where the next
    // formula starts at the same 20 s.
    if (b < 0.96)
        return 0.02 * std::pow (1000.0, b / 0.96);
    // The divisor falls from 1 at 0.96 to 0.5 at 0.9775 (40 s), and its floor of 0.02 caps finite
    // rings at 1000 s. The curve must never fall as the position rises, because the bisection in
    // resoDecay depends on that.
    return 20.0 / std::max (0.02, 1.0 + (b - 0.96) / -0.035);
}

Pair resoDecay (std::function<bool()> isResoType, Pair previous)
{
    auto toText = [isResoType, previous = previous.toText] (double value) {
        if (! isResoType())
            return previous ? previous (value) : juce::String (value, 3);
        const double seconds = resoRingSeconds (value);
        if (seconds >= ringShownInfinite)
            return juce::String ("INF");
        return tarvol::envTimeText ((float) seconds);
    };
    auto fromText = [isResoType, previous = previous.fromText] (const juce::String& text) {
        if (! isResoType())
            return previous ? previous (text) : (double) veskparams::leadingNumber (text);
        if (text.trim().equalsIgnoreCase ("inf"))
            return 1.0;
        const double wanted = veskSecsFromText (text);
        double low = 0.0, high = 1.0;
        // Forty halvings narrow 0..1 to about 1e-12. Typing "40 s" settles near 0.9775, and times
        // of 0.02 s or less settle at 0.
        for (int i = 0; i < 40; ++i)
        {
            const double mid = (low + high) / 2.0;
            // Capping infinity gives the search a finite top: 5000 s settles at 0.995, while a
            // typed time above 1e9 s runs on to 1.
            const double ring = std::min (resoRingSeconds (mid), ringSearchInfinite);
            (wanted > ring ? low : high) = mid;
        }
        return (low + high) / 2.0;
    };
    return { std::move (toText), std::move (fromText) };
}

Pair time()
{
    return { [] (double value) { return tarvol::envTimeText ((float) value); },
             [] (const juce::String& text) { return (double) veskSecsFromText (text); } };
}

Pair timeWithMode (std::function<bool()> timesTen)
{
    return {
        [timesTen] (double value) {
            if (! timesTen())
                return tarvol::envTimeText ((float) value);
            const float longer = (float) value * 10.0f;
            // A value of 12.34 reads "123s x10"; typed back, that is 123 s divided by ten, or
            // 12.3.
            const auto text = longer >= 100.0f ? juce::String (veskparams::roundAway (longer)) + " s"
                                               : tarvol::envTimeText (longer);
            return text.removeCharacters (" ") + " x10";
        },
        [timesTen] (const juce::String& text) {
            return (double) veskSecsFromText (text) / (timesTen() ? 10.0 : 1.0);
        },
    };
}
} // namespace veskknobtext
