#pragma once

#include "engine/modulation/Relaxed.h"

#include <array>

namespace veskblock
{
/** What the editor's main panel draws of the last block: the morph position
    the voices read, the positions of the first 16 sounding voices and how
    many voices sound, the pattern player's step and held-key count, and the
    input note it follows. Every entry is one relaxed atomic written by the
    audio thread, so a reader may mix two blocks but never sees a torn value. */
struct PanelFeed
{
    static constexpr int maxVoicePositions = 16;

    veskmod::Relaxed<float> morphPosition { 0.0f };
    std::array<veskmod::Relaxed<float>, maxVoicePositions> voicePositions {};
    veskmod::Relaxed<int> voiceCount { 0 };
    veskmod::Relaxed<int> playStep { -1 }, playHeldKeys { 0 }, inputNote { -1 };
};
} // namespace veskblock
