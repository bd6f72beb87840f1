/*
 * Keeps the process-wide map text and the wake callbacks of its followers, each keyed by its
 * owner's address.
 */
#include "processor/midilearn/MidiLearnShared.h"

namespace veskmidi
{
MidiLearnShared& midiLearnShared()
{
    static MidiLearnShared shared;
    return shared;
}

void MidiLearnShared::follow (const void* owner, std::function<void()> wake)
{
    std::lock_guard<std::recursive_mutex> guard (lock);
    followers.emplace_back (owner, std::move (wake));
}

void MidiLearnShared::unfollow (const void* owner)
{
    std::lock_guard<std::recursive_mutex> guard (lock);
    std::erase_if (followers, [owner] (const auto& f) { return f.first == owner; });
}

void MidiLearnShared::wakeFollowers (const void* publisher)
{
    // Callbacks run under the lock, so unfollow() on another thread waits for them. A callback
    // must not follow or unfollow: the recursive lock would let it change the vector during this
    // loop.
    std::lock_guard<std::recursive_mutex> guard (lock);
    for (const auto& [owner, wake] : followers)
        if (owner != publisher)
            wake();
}
} // namespace veskmidi
