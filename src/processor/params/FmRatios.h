#pragma once

#include <array>

namespace veskparams
{
/** The FM ratios, in the order of the FM RATIO choices ("x0.25" .. "x16"):
    the choice index is what the parameter stores and this table turns it back
    into the ratio, so the two always have the same length and order. */
inline constexpr std::array<float, 19> kFmRatios { 0.25f, 0.5f, 1.0f,  1.5f,  2.0f,  3.0f,  4.0f,  5.0f,  6.0f, 7.0f,
                                                   8.0f,  9.0f, 10.0f, 11.0f, 12.0f, 13.0f, 14.0f, 15.0f, 16.0f };
} // namespace veskparams
