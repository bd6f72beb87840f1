#pragma once

#include "engine/voice/HarmonicEmphasis.h"
#include "processor/block/LinearSmoother.h"

#include <array>

namespace veskblock
{
/** The block's AIR, MESH and BODY values with their 15 ms ramps, and the
    flags that let the voices skip them. Lane 0 is engine A, lane 1 engine B.
    Audio thread only. */
struct VoiceSoundBlock
{
    std::array<LinearSmoother, 2> air, airColour, mesh, pan;
    LinearSmoother bodyMix, bodyQ;
    std::array<LinearSmoother, 3> bodyFrequency, bodyGain;
    bool airOn = false, meshOn = false, bodyOn = false, panOn = false;
    int engineMode = 1; ///< 0 A only, 1 both, 2 B only
    /** The PLAY harmonic emphasis for the voices the pattern player started. */
    veskvoice::HarmonicEmphasisBlock harmonic;
    /** The global slots' pan modulation of lanes A and B, gliding 3 ms, carried across blocks. */
    std::array<float, 2> panModulation {};

    template <typename Fn>
    void forEach (Fn&& fn) noexcept
    {
        for (auto* lanes : { &air, &airColour, &mesh, &pan })
            for (auto& s : *lanes)
                fn (s);
        fn (bodyMix);
        fn (bodyQ);
        for (auto& s : bodyFrequency)
            fn (s);
        for (auto& s : bodyGain)
            fn (s);
    }

    void prepare (double sampleRate) noexcept
    {
        forEach ([n = (int) (0.015 * sampleRate)] (LinearSmoother& s) { s.reset (n); });
    }

    /** One voice-loop sample. */
    void advance() noexcept
    {
        forEach ([] (LinearSmoother& s) { s.skip (1); });
    }

    static bool moving (const LinearSmoother& s) noexcept { return s.countdown > 0; }
};
} // namespace veskblock
