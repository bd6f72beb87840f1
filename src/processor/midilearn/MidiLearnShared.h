#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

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

    /** Each processor's wake of its polls, so a publication reaches the
        others at once instead of at their next poll (they may sleep). */
    void follow (const void* owner, std::function<void()> wake);
    void unfollow (const void* owner);
    /** Wakes every follower but the publisher. */
    void wakeFollowers (const void* publisher);

private:
    std::vector<std::pair<const void*, std::function<void()>>> followers;
};

/** The process-wide instance, built on first use. */
MidiLearnShared& midiLearnShared();
} // namespace veskmidi
