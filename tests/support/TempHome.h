#pragma once

#include <juce_core/juce_core.h>

namespace vesktest
{
/** Points HOME and the XDG folders at a fresh temporary folder while it
    lives, and back at the test binary's own temporary home afterwards. The
    whole test binary starts with such a home, so no test touches the real
    user folders. */
class ScopedTempHome
{
public:
    ScopedTempHome();
    ~ScopedTempHome();

    juce::File folder() const { return root; }

    /** Points the variables at `home`. */
    static void use (const juce::File& home);

private:
    juce::File root;
};
} // namespace vesktest
