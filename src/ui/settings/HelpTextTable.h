#pragma once

#include <juce_core/juce_core.h>

/** The help texts of the main panel's controls, as data: one row per distinct
    text, found by the key that names its control. */
namespace veskhelp
{
struct Row
{
    const char* key;
    const char* text;
};

const Row* begin() noexcept;
const Row* end() noexcept;

/** The text of a key; empty (and an assertion in debug builds) for a key with no row. */
juce::String text (const char* key);
} // namespace veskhelp
