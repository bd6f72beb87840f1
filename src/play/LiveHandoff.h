#pragma once

#include "play/Pattern.h"
#include "play/SequencedCopy.h"

#include <cstdint>

namespace VeskPlay
{
/** Hands the live pattern and lanes from the message thread to the audio
    thread as whole copies: the message thread publishes each edit, and the
    audio thread takes the newest whole copy at the start of its block, or
    keeps playing the copy it took last while a write is under way. So the
    player never plays a pattern whose length and steps come from different
    edits. */
class LiveHandoff
{
public:
    LiveHandoff() noexcept { shared.publish (taken); }

    /** Message thread. */
    void publish (const Pattern& pattern, const Lanes& lanes) noexcept
    {
        staging.pattern = pattern;
        staging.lanes = lanes;
        shared.publish (staging);
    }

    /** Audio thread: the newest whole copy published. */
    const PlayingPattern& take() noexcept
    {
        shared.readIfChanged (taken, takenAt);
        return taken;
    }

private:
    SequencedCopy<PlayingPattern> shared;
    PlayingPattern staging;      // message thread
    PlayingPattern taken;        // audio thread
    std::uint32_t takenAt = ~0u; // audio thread
};
} // namespace VeskPlay
