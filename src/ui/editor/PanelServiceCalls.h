#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** The panel's entry points into subsystems still to be built report each call
    here ("showSettingsMenu", "stepPreset -1"), so what a control asks of them
    can be followed before their bodies land. Message thread. */
namespace veskservicecalls
{
/** Reports one call by name, an argument after a space where it has one. */
void report (const juce::String& call);

/** Receives every report while set; empty by default. */
std::function<void (const juce::String&)>& listener();
} // namespace veskservicecalls
