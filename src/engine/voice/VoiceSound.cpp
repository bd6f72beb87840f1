/*
 * Readies a voice's state after its oscillator at three depths: prepare does the sizing and clears
 * both filters, startNote mostly raises flags that are acted on later, and clearFilter wipes one
 * filter with its two rings.
 */
#include "engine/voice/VoiceSound.h"

namespace veskvoice
{
void VoiceSoundState::prepare (double sampleRate, int blockSize)
{
    for (auto& filter : filters)
        for (auto& channel : filter)
            channel.prepare (sampleRate);
    for (auto& r : reso)
        r.reset();
    veskmesh::prepare (mesh, sampleRate);
    if (poly == nullptr)
        poly = std::make_unique<PolyEffects>();
    poly->prepare (sampleRate, blockSize);
    for (int f = 0; f < 2; ++f)
        clearFilter (f);
    body.fill (0.0f);
    levelStarted = false;
}

void VoiceSoundState::startNote (std::uint64_t seed) noexcept
{
    resoBanksPending = harmonicPending = airSeedPending = true;
    noteSeed = seed;
    // Unprimed ramps make the new note's first eco sample take its controls at once instead of
    // gliding from the previous note's.
    controlPrimed = { false, false };
    resoCountdown = 0;
    mesh.resetPending = 1;
    levelStarted = false;
    panStarted = false;
}

void VoiceSoundState::clearFilter (int index) noexcept
{
    for (auto& channel : filters[(size_t) index])
        channel.clear();
    align[(size_t) (2 * index)].clear();
    align[(size_t) (2 * index + 1)].clear();
}
} // namespace veskvoice
