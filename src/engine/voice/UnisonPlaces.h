#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace veskvoice
{
/** Where one unison copy of a note sits: its place in the spread (-1 .. 1),
    its detune in cents and as a frequency ratio, its level before the
    note's velocity share, and its pan with the pan's two gains. */
struct UnisonPlace
{
    float spread = 0.0f, cents = 0.0f;
    double ratio = 1.0;
    float level = 1.0f;
    std::array<float, 2> panGain { 1.0f, 1.0f };
    float pan = 0.0f;
};

/** The places of the unison copies for the block's unison settings. They
    hold while the settings do, so a chord's notes share them: they are
    worked out again only when the copies' count, detune, width or blend
    changes, not at every copy of every note. Audio thread only. */
class UnisonPlaces
{
public:
    static constexpr int maxCopies = 16;

    /** Makes the places those of these settings (at most maxCopies copies). */
    void follow (int copies, float detune, float width, float blend) noexcept
    {
        const Settings now { copies, std::bit_cast<std::uint32_t> (detune), std::bit_cast<std::uint32_t> (width),
                             std::bit_cast<std::uint32_t> (blend) };
        if (valid && now == settings)
            return;
        settings = now;
        valid = true;
        for (int u = 0; u < copies && u < maxCopies; ++u)
        {
            auto& p = places[(size_t) u];
            p.spread = copies > 1 ? 2.0f * (float) u / (float) (copies - 1) - 1.0f : 0.0f;
            p.cents = p.spread * detune;
            p.ratio = std::exp2 (p.cents / 1200.0);
            p.level = 1.0f - (1.0f - blend) * std::abs (p.spread) * 0.9f;
            p.pan = width * p.spread;
            const float theta = (p.pan + 1.0f) * 0.5f * juce::MathConstants<float>::halfPi;
            p.panGain = { juce::MathConstants<float>::sqrt2 * std::cos (theta),
                          juce::MathConstants<float>::sqrt2 * std::sin (theta) };
        }
    }

    /** Copy u's place (u below the count last followed). */
    const UnisonPlace& at (int u) const noexcept { return places[(size_t) u]; }

private:
    struct Settings
    {
        int copies = 0;
        std::uint32_t detune = 0, width = 0, blend = 0;
        bool operator== (const Settings&) const = default;
    };
    Settings settings;
    bool valid = false;
    std::array<UnisonPlace, maxCopies> places {};
};
} // namespace veskvoice
