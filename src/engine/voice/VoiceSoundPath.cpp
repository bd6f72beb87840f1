/*
 * Blends a voice's air noise settings between lanes A and B by morph, then returns the noise
 * scaled by level, either directly or after the mesh resonator. Each sample that bypasses the mesh
 * flags it for a reset, so that it restarts clean when next used.
 */
#include "engine/voice/VoiceSoundPath.h"

#include <algorithm>
#include <cmath>

namespace veskvoice
{
float airContribution (VoiceSoundState& state, const AirSample& b, const VoiceAirInput& in) noexcept
{
    const float m = std::clamp (in.morph, 0.0f, 1.0f);
    const auto blend = [m] (float a, float bValue) { return a + (bValue - a) * m; };
    const float colour = blend (b.colour[0], b.colour[1]);
    // Each lane is clamped before the blend: 0.9 + 0.3 in A and 0.2 in B at morph 0.5 give 0.6,
    // not 0.7.
    const float level = blend (std::clamp (b.level[0] + in.levelOffset[0], 0.0f, 1.0f),
                               std::clamp (b.level[1] + in.levelOffset[1], 0.0f, 1.0f));
    // Drawn ahead of the mesh checks, so the noise moves on by one sample whichever way the
    // function returns.
    const float noise = state.airNoise().next (colour, b.lowpassCoef);

    auto& mesh = state.mesh;
    if (! b.meshOn || b.tables == nullptr || in.frame.curveA == nullptr)
    {
        mesh.resetPending = 1;
        return level * noise;
    }
    const float amount = blend (std::clamp (b.mesh[0] + in.meshOffset[0], 0.0f, 1.0f),
                                std::clamp (b.mesh[1] + in.meshOffset[1], 0.0f, 1.0f));
    if (amount <= 1.0e-4f)
    {
        mesh.resetPending = 1;
        return level * noise;
    }
    const float period = in.periodSamples;
    if (veskmesh::retuneDue (mesh))
    {
        const float noteHz = (float) b.tables->rate / std::max (period, 1.0e-9f);
        const auto& f = in.frame;
        veskmesh::retune (mesh, *b.tables, amount, colour, noteHz, f.curveA, f.curveB, f.frameMix, f.meanLevel,
                          f.levelRatio, period);
    }
    return level * veskmesh::process (mesh, *b.tables, noise, in.oscillator, period);
}
} // namespace veskvoice
