#pragma once

#include "engine/effects/RezModule.h"

#include <initializer_list>

namespace vesktest::fx
{
/** RERE8R settings that ring the given notes, one id each from 1, with the
    gate open and the wet signal alone at the output. */
inline veskfx::RezParams ringingRez (std::initializer_list<float> notes, float decay = 1.0f, int partials = 1,
                                     int size = 1)
{
    veskfx::RezParams p;
    int id = 1;
    for (float hz : notes)
    {
        p.noteHz[(size_t) p.noteCount] = hz;
        p.noteId[(size_t) p.noteCount++] = id++;
    }
    p.decay = decay;
    p.partials = partials;
    p.unison = 1;
    p.width = 0.35f;
    p.driftrate = 0.4f;
    p.gate = -80.0f;
    p.gaterel = 0.15f;
    p.duckrel = 0.4f;
    p.mix = 1.0f;
    p.size = size;
    return p;
}
} // namespace vesktest::fx
