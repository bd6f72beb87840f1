#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace vesktest
{
/** A JSON text a parser must not be given (it would exhaust the stack,
    overflow a number reader, throw, or take long), the reason the checked
    reader gives, and a word of what it is. Each is an object whose first
    member is "name": "Hostile", so a reader that did parse it would see
    that name. */
struct HostileJson
{
    const char* what;
    juce::String text;
    const char* reason;
};

std::vector<HostileJson> hostileJsonTexts();
} // namespace vesktest
