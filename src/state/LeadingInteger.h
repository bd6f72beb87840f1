#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace veskstate
{
/** Reads a decimal integer from the start of text the way C's atoi does:
    leading blanks, one optional sign, then digits up to the first other
    character; no digits read as 0. Out-of-range values saturate instead of
    overflowing. */
inline int32_t leadingInteger (const juce::String& text) noexcept
{
    auto p = text.getCharPointer();
    while (! p.isEmpty() && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    int64_t value = 0;
    constexpr int64_t limit = (int64_t) std::numeric_limits<int32_t>::max() + 1;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min<int64_t> (value * 10 + (int64_t) (*p - '0'), limit);
    value = negative ? -value : value;
    return (int32_t) std::clamp<int64_t> (value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}
} // namespace veskstate
