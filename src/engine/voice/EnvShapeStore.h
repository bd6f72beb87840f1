#pragma once

#include "engine/modulation/EnvAdvance.h"
#include "engine/modulation/Relaxed.h"

namespace veskvoice
{
/** The stage curves of one voice envelope (amplifier, filter or filter 2):
    written in place by the state loader and the editor, copied into the
    block's envelope settings by the audio block. */
struct EnvShapeStore
{
    veskmod::Relaxed<int> attackCurve { 1 }, decayCurve { 1 }, releaseCurve { 1 };
    veskmod::Relaxed<float> attackBend { 0.0f }, decayBend { 0.0f }, releaseBend { 0.0f };

    void copyInto (tarvol::EnvConfig& config) const noexcept
    {
        config.attackCurve = attackCurve;
        config.decayCurve = decayCurve;
        config.releaseCurve = releaseCurve;
        config.attackBend = attackBend;
        config.decayBend = decayBend;
        config.releaseBend = releaseBend;
    }
};
} // namespace veskvoice
