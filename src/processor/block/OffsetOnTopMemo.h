#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace veskblock
{
/** The last result of putting a modulation offset on top of a skewed
    target's value, one per target. Through a skewed range the sum costs a
    power each way, and the same value and offset come back block after
    block (an envelope time at rest, a slot's rate): a result is handed back
    only when both inputs match the remembered ones bit for bit, so it is
    exactly what the conversion gives. Audio thread only. */
template <size_t NumTargets>
class OffsetOnTopMemo
{
public:
    template <typename Convert>
    float get (int target, float value, float offset, Convert&& convert) noexcept
    {
        auto& e = entries[(size_t) target];
        const auto v = std::bit_cast<std::uint32_t> (value), o = std::bit_cast<std::uint32_t> (offset);
        if (! e.valid || e.value != v || e.offset != o)
            e = { v, o, convert (value, offset), true };
        return e.result;
    }

    /** Every result is worked out afresh (the targets' ranges were set again). */
    void clear() noexcept { entries = {}; }

private:
    struct Entry
    {
        std::uint32_t value = 0, offset = 0;
        float result = 0.0f;
        bool valid = false;
    };
    std::array<Entry, NumTargets> entries {};
};
} // namespace veskblock
