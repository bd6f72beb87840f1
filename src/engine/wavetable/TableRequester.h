#pragma once

#include "engine/wavetable/TableGenerator.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace vesktable
{
constexpr int firstShapingTarget = 32;
constexpr int numShapingTargets = 38; // 32..69; 32..55 may become layout axes

struct AxisChoice
{
    int axis0 = -1, axis1 = -1;
    bool withPosition = false;
    bool any() const noexcept { return axis0 >= 0; }
};

/** Chooses the layout axes from the summed |routing depth| of each shaping
    target (index 0 = target 32) and whether the position is modulated. */
AxisChoice chooseAxes (const std::array<float, numShapingTargets>& depthSums, bool positionModulated) noexcept;
} // namespace vesktable

/** The audio side of table requests: once per block it decides whether the
    generator must rebuild (layout axes changed, modulation moved a shaping
    target, offline spacing) and publishes the layout axes for the table
    provider. Audio thread only, lock-free and allocation-free. */
class VeskTableRequester
{
public:
    void prepare (double sampleRate) noexcept;

    struct Block
    {
        int numSamples = 0;
        bool anyVoiceActive = false;
        bool shapingMoved = false;      ///< a shaping target received modulation
        vesktable::AxisChoice axes;
        float position = 0.0f;          ///< unmodulated position through its curve
        float axisSpan = 0.0f;          ///< modulation span along the axes
        bool offline = false;
        bool editorOpen = false;
    };

    void processBlock (const Block& block, VeskTableGenerator& gen) noexcept;

    /** A note start: raises the request a parked move was waiting for. */
    void noteStarted (VeskTableGenerator& gen) noexcept;

    // Published for the table provider.
    std::atomic<int> modAxis0 { -1 }, modAxis1 { -1 };
    std::atomic<bool> modAxisWithPosition { false };

    bool regenParked() const noexcept { return parked; }

private:
    int publishedAxis0 = -1, publishedAxis1 = -1;
    bool publishedWithPosition = false;
    float publishedPosition = -1.0f, publishedAxisSpan = -1.0f;
    int64_t samplesSinceVoice = 0, parkThreshold = 96000;
    int64_t offlineInterval = 2880, offlineAccum = 2880;
    int64_t totalSamples = 0;
    double rate = 48000.0;
    bool parked = false;
};
