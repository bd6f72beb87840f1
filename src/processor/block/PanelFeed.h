#pragma once

#include "engine/modulation/Relaxed.h"

#include <array>

namespace veskblock
{
/** What the editor's main panel draws of the last block: the morph position
    the voices read and how many voices sound (the voices' own positions are
    the display positions), the pattern player's step and held-key count, and the
    input note it follows. Every entry is one relaxed atomic written by the
    audio thread, so a reader may mix two blocks but never sees a torn value. */
struct PanelFeed
{
    veskmod::Relaxed<float> morphPosition { 0.0f };
    veskmod::Relaxed<int> voiceCount { 0 };
    veskmod::Relaxed<int> playStep { -1 }, playHeldKeys { 0 }, inputNote { -1 };
    /** The keys the pattern player holds, in its order (the first `playHeldKeys`). */
    std::array<veskmod::Relaxed<int>, 32> playHeld {};
    /** The tempo the host last reported, 0 when it reported none. */
    veskmod::Relaxed<double> hostTempo { 0.0 };
    /** The host plays, or a voice sounds that is not fading out after a steal:
        the step grids show where their sequences are. */
    veskmod::Relaxed<bool> sequencesMoving { false };
    /** The host's time signature of the block, for the SEQUENCE window's beat and bar lines. */
    veskmod::Relaxed<int> timeSigNumerator { 4 }, timeSigDenominator { 4 };
};
} // namespace veskblock
