#pragma once

#include <juce_core/juce_core.h>

namespace vesktest
{
/** A fresh folder with a random name under the temporary directory, removed
    with everything in it when the object goes. */
class TempFolder
{
public:
    explicit TempFolder (const juce::String& prefix = "vesk-test-");
    ~TempFolder();

    TempFolder (const TempFolder&) = delete;
    TempFolder& operator= (const TempFolder&) = delete;

    const juce::File& folder() const noexcept { return root; }
    juce::File file (const juce::String& name) const { return root.getChildFile (name); }

private:
    juce::File root;
};
} // namespace vesktest
