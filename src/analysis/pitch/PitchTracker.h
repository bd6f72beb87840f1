#pragma once

namespace veskpitch
{
/** One pitch estimate of the side-chain tracker. */
struct Estimate
{
    float hz = 0.0f;
    float confidence = 0.0f;
    float levelDb = -120.0f;
    bool voiced = false;
};

/** The side-chain pitch tracker. */
class Tracker
{
public:
    void prepare (double rate) noexcept { sampleRate = rate > 0.0 ? rate : 44100.0; estimate = {}; }

    double sampleRate = 44100.0;
    Estimate estimate;
};

/** The lowest trackable pitch of a range setting 0..3. */
inline float rangeMinHz (int range) noexcept
{
    constexpr float mins[] = { 30.0f, 40.0f, 80.0f, 160.0f };
    return mins[range < 0 ? 0 : (range > 3 ? 3 : range)];
}
} // namespace veskpitch
