#pragma once

#include "play/Pattern.h"
#include "play/PlayParams.h"

#include <array>
#include <mutex>

namespace VeskPlay
{
/** One PLAY slot: its settings, pattern and lanes. */
struct PlaySnapshot
{
    Params params;
    Pattern pattern;
    Lanes lanes;
};

/** The bank of 12 PLAY slots. */
class SlotBank
{
public:
    static constexpr int numSlots = 12;
    std::array<PlaySnapshot, numSlots> slots {};
    std::mutex retireMutex;
};
} // namespace VeskPlay
