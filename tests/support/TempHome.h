#pragma once

#include "support/TempFolder.h"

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

    juce::File folder() const { return root.folder(); }

    /** Points the variables at `home`. */
    static void use (const juce::File& home);

private:
    TempFolder root { "vesk-home-" };
};
} // namespace vesktest
