/*
 * Keeps the table sets that the audio side reads named in hazard slots through each change of
 * pointer. prepare() takes the first set; after that pickup() before the voices and advance()
 * after them make a new set current and retire the old one, by way of the pending slot if a fade
 * is running. When a set changes role, its new slot is stored before its old one is cleared or
 * overwritten, and slot 3 covers the gap while pickup() decides.
 */
#include "engine/wavetable/TablePickup.h"

#include <algorithm>
#include <cmath>

const VeskTableSet* VeskTablePickup::acquire (int slot) noexcept
{
    // Name the set before confirming it is still published: a set that is
    // published when confirmed cannot have been freed.
    auto* p = gen.publishedSet.load (std::memory_order_acquire);
    for (;;)
    {
        gen.hazard[(size_t) slot].store (p, std::memory_order_seq_cst);
        auto* again = gen.publishedSet.load (std::memory_order_seq_cst);
        if (again == p)
            return p;
        p = again;
    }
}

void VeskTablePickup::prepare (double sampleRate) noexcept
{
    fadeLength = std::max (1, (int) std::lround (0.025 * sampleRate));
    release();
    currentSet = acquire (1);
}

void VeskTablePickup::pickup() noexcept
{
    auto* published = gen.publishedSet.load (std::memory_order_acquire);
    if (published == currentSet || published == pendingSet)
        return;

    auto* next = acquire (3);
    if (next == currentSet || next == pendingSet)
    {
        gen.hazard[3].store (nullptr);
        return;
    }
    if (fadeRemaining > 0)
    {
        // Wait for the running fade; a newer set replaces an older pending one.
        gen.hazard[2].store (next);
        pendingSet = next;
    }
    else
    {
        startFadeTo (next);
    }
    gen.hazard[3].store (nullptr);
}

void VeskTablePickup::startFadeTo (const VeskTableSet* next) noexcept
{
    gen.hazard[0].store (currentSet);
    previousSet = currentSet;
    gen.hazard[1].store (next);
    currentSet = next;
    // With no previous set there is nothing to fade from, so the new one has full weight at once.
    fadeRemaining = previousSet != nullptr ? fadeLength : 0;
}

void VeskTablePickup::advance (int numSamples) noexcept
{
    if (fadeRemaining <= 0)
        return;
    // A fade ends on a block boundary: with 100 samples left and a block of 256, the excess 156 is
    // dropped and a pending set starts its own fade at full length.
    fadeRemaining -= numSamples;
    if (fadeRemaining > 0)
        return;

    fadeRemaining = 0;
    previousSet = nullptr;
    gen.hazard[0].store (nullptr);
    if (pendingSet != nullptr)
    {
        auto* next = pendingSet;
        startFadeTo (next);
        pendingSet = nullptr;
        gen.hazard[2].store (nullptr);
    }
}

void VeskTablePickup::release() noexcept
{
    for (auto& h : gen.hazard)
        h.store (nullptr);
    currentSet = previousSet = pendingSet = nullptr;
    fadeRemaining = 0;
}
