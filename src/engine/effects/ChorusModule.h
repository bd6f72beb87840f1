#pragma once

#include "engine/effects/FxRackParams.h"

#include <array>
#include <vector>

namespace veskfx
{
/** CHORUS: two modulated taps (CHORUS), one short tap with saturating
    feedback (FLANGER) or a swept all-pass chain (PHASER), on lines of 70 ms. */
class ChorusModule
{
public:
    /** Keeps the rate (44100 for 0 or below), sizes the lines and clears all state. */
    void prepare (double sampleRate);

    /** Clears the lines and the modulation and filter state; sizes stay. */
    void reset() noexcept;

    /** In place; a null right runs mono. bpm drives the synced rate. */
    void process (float* left, float* right, int numSamples, const ChorusParams& params, double bpm) noexcept;

    /** The LFO rate in Hz the settings ask for, limited to 0.02..20. */
    static float lfoRateHz (const ChorusParams& params, double bpm) noexcept;

    double sampleRate = 44100.0;
    int lineLength = 0;
    float lfoPhase = 0.0f;

private:
    /** Everything reset() clears but the lines. */
    void resetState() noexcept;
    float readTap (const std::vector<float>& line, float delay) const noexcept;

    std::vector<float> lineL, lineR;
    int writeIndex = 0;
    std::array<float, 2> fbMemory {};
    std::array<std::array<float, 8>, 2> apIn {}, apOut {};
    bool snapPending = true;
    float smoothCoef = 0.0f;
    float baseDelayS = 0.0f, depthDelayS = 0.0f, phaserCenterS = 0.0f, phaserSweepS = 0.0f;
    float spreadS = 0.0f, rateS = 0.0f, feedbackS = 0.0f, mixS = 0.0f;
};
} // namespace veskfx
