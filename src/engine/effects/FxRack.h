#pragma once

#include <array>

namespace veskfx
{
/** Module numbers of the rack. */
enum Module : int { saturate = 0, grind = 1, chorus = 2, delay = 3, reverb = 4, smear = 5, rere8r = 6, numModules = 7 };

/** The effects rack: seven modules run in a user-chosen slot order. */
class FxRack
{
public:
    FxRack() { bypass.fill (true); }

    void prepare (double rate, int blockSize) noexcept { sampleRate = rate > 0.0 ? rate : 44100.0; maxBlock = blockSize; }
    void reset() noexcept { crossfade.fill (0.0f); }

    std::array<int, numModules> slotOrder { saturate, grind, rere8r, chorus, delay, reverb, smear };
    std::array<bool, numModules> bypass {};
    std::array<float, numModules> crossfade {};
    bool masterBypass = false;
    double sampleRate = 44100.0;
    int maxBlock = 512;
};
} // namespace veskfx
