#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

namespace veskmodgraph
{
/** FNV-1a over the bytes of each value added: what a graph's drawing depends
    on, folded into one number the panel's poll compares. */
struct ValueDigest
{
    juce::uint64 value = 1469598103934665603ull;

    template <typename T>
    ValueDigest& add (T v) noexcept
    {
        unsigned char bytes[sizeof (T)];
        std::memcpy (bytes, &v, sizeof (T));
        for (auto b : bytes)
            value = (value ^ b) * 1099511628211ull;
        return *this;
    }
};
} // namespace veskmodgraph
