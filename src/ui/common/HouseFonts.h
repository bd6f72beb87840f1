#pragma once

#include <juce_graphics/juce_graphics.h>

/** The house lettering: "Verdana" by name. Every window resolves that name
    (and the framework's default sans-serif) to the embedded DejaVu Sans, or
    DejaVu Sans Bold for bold styles, so text looks and measures the same on
    every machine. */
juce::Font veskLettersFont (float height, int styleFlags);

/** Width of a string in a font, from the first letter to the end of the last
    (without the extra kerning the framework counts after the last letter).
    Layout code that places things after a text and the tests that check
    those places both measure through here. */
float veskTextWidth (const juce::Font& font, const juce::String& text);

namespace veskfonts
{
/** The embedded faces, created once on first use. */
juce::Typeface::Ptr lettersTypeface (bool bold);
juce::Typeface::Ptr numbersTypeface();

/** The embedded face that stands for this font, or null when the font names
    a typeface the house does not route ("Verdana", the default sans-serif,
    "DejaVu Sans" and "Jost" are routed). */
juce::Typeface::Ptr routedTypeface (const juce::Font& font);

/** Makes the framework resolve fonts through the house routing: it installs
    a small routing look-and-feel as the desktop default (once, from the
    message thread; elsewhere it does nothing) and clears the framework's
    typeface cache. */
void installRouting();
} // namespace veskfonts
