#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>

/** The texts of the update check: version numbers, release notes cleaned for
    a dialog, and reply text made displayable. */
namespace tarvolupdate
{
/** YEAR.MONTH.BUILD (4, 2 and 1-9 ASCII digits, nothing else) as
    YEAR x 100,000,000 + MONTH x 1,000,000 + BUILD; -1 for anything else. */
std::int64_t versionNumber (const std::string& text);

/** Markup and control bytes removed, white space collapsed (at most one empty
    line), and the result cut to about maxBytes at a word or, failing that,
    a character boundary, with "..." appended when cut. */
std::string trimBody (const std::string& text, int maxBytes);
} // namespace tarvolupdate

/** Well-formed UTF-8 up to the first zero byte is decoded as such; anything
    else reads as ISO 8859-1, byte for byte. */
juce::String updateUtf8 (const std::string& text);
