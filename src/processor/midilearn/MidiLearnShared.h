#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>

namespace veskmidi
{
/** The map text every processor of this process shares. The lock guards the
    three fields only while they are copied or replaced. */
struct MidiLearnShared
{
    std::recursive_mutex lock;
    juce::String text;
    bool loaded = false;  // text was initialised from a settings file
    std::atomic<int> generation { 0 }; // bumped by every publication, under the lock
};

/** The process-wide instance, built on first use. */
MidiLearnShared& midiLearnShared();
} // namespace veskmidi
