#include "engine/voice/VoiceSoundPath.h"

#include <algorithm>
#include <cmath>

namespace veskvoice
{
void filterControlsFor (FilterRunValues& v, FilterControlRamp& ramp, bool& primed, float& warpedStore, FilterControlMemo& memo,
                        const FilterBlockSample& b,
                        const FilterVoiceOffsets& own, float envelope, float note, int type, bool eco,
                        std::int64_t voiceSample, double sampleRate) noexcept
{
    v = {};
    const float resonance = std::clamp (b.resonance + own.resonance, 0.0f, 1.0f);
    v.resonance = resonance;
    if (memo.dampingFor != resonance)
    {
        memo.dampingFor = resonance;
        memo.damping = filterDamping (resonance);
    }
    v.damping = memo.damping;

    const float cutoff = std::clamp (b.cutoff + own.cutoff, 0.0f, 1.0f);
    const float amount = std::clamp (b.filterEnv + own.filterEnv, -1.0f, 1.0f);
    const float cutoffNorm = std::clamp (cutoff + amount * envelope, 0.0f, 1.0f);
    const auto compute = [&]
    {
        FilterControls c;
        c.cutoffNorm = cutoffNorm;
        const float keyFactor = std::exp2 ((note - b.anchor) / 12.0f * b.keytrack);
        c.cutoffHz = filterCutoffHz (c.cutoffNorm, keyFactor, sampleRate);
        c.warped = filterWarpedCoefficient (type, c.cutoffHz, sampleRate);
        return c;
    };

    if (! eco)
    {
        primed = false;
        if (memo.cutoffNorm != cutoffNorm || memo.note != note || memo.keytrack != b.keytrack
            || memo.anchor != b.anchor || memo.type != type || memo.sampleRate != sampleRate)
        {
            memo.controls = compute();
            memo.cutoffNorm = cutoffNorm;
            memo.note = note;
            memo.keytrack = b.keytrack;
            memo.anchor = b.anchor;
            memo.type = type;
            memo.sampleRate = sampleRate;
        }
        v.cutoffNorm = memo.controls.cutoffNorm;
        v.cutoffHz = memo.controls.cutoffHz;
        // The core would work out the same coefficient on each channel.
        if (memo.controls.warped >= 0.0f)
            v.warped = &memo.controls.warped;
        return;
    }
    // The voice's first eco sample (at its start, or when eco begins mid-note) takes the values at once.
    if (! primed || FilterControlRamp::isUpdateSample (voiceSample))
        ramp.retarget (compute(), ! primed || voiceSample == 0);
    primed = true;
    const auto c = ramp.next();
    v.cutoffNorm = c.cutoffNorm;
    v.cutoffHz = c.cutoffHz;
    if (c.warped >= 0.0f && filterTakesWarpedCoefficient (type))
    {
        warpedStore = c.warped;
        v.warped = &warpedStore;
    }
}

float airContribution (VoiceSoundState& state, const AirSample& b, const VoiceAirInput& in) noexcept
{
    const float m = std::clamp (in.morph, 0.0f, 1.0f);
    const auto blend = [m] (float a, float bValue) { return a + (bValue - a) * m; };
    const float colour = blend (b.colour[0], b.colour[1]);
    const float level = blend (std::clamp (b.level[0] + in.levelOffset[0], 0.0f, 1.0f),
                               std::clamp (b.level[1] + in.levelOffset[1], 0.0f, 1.0f));
    const float noise = state.air.next (colour, b.lowpassCoef);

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
