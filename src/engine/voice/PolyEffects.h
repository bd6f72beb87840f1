#pragma once

#include "engine/effects/ChorusModule.h"
#include "engine/effects/DelayModule.h"
#include "engine/effects/FxRackParams.h"
#include "engine/effects/GrindModule.h"
#include "engine/effects/SaturateLanes.h"
#include "engine/effects/SaturateModule.h"
#include "engine/effects/ShaperHistory.h"

#include <array>
#include <vector>

namespace veskvoice
{
/** What the per-voice effects pass of one segment shares across voices:
    the rack's settings and order, which modules run per voice, which of
    those the rack has switched off (bypassed and faded out, or the whole
    rack bypassed) and which have their modulated on switch closed. */
struct PolyEffectsRun
{
    const veskfx::FxRackParams* params = nullptr;
    std::array<int, 4> order {}; ///< module indices (0 SATURATE .. 3 DELAY) in rack order
    int count = 0;
    std::array<bool, 4> poly {}, switchedOff {}, gateClosed {};
    /** Each module's wet gain from this stretch's first sample on, its own
        bypass crossfade times the rack-wide one; null while steadily on. Past
        fadeLength samples the last one holds. */
    std::array<const float*, 4> fade {};
    int fadeLength = 1;
    double bpm = 120.0;
};

/** A voice's own copies of SATURATE, GRIND, CHORUS and DELAY and the two
    buffers its sound collects in while any of them runs per voice. */
struct PolyEffects
{
    /** Longest stretch the buffers hold; the renderer splits longer segments. */
    static constexpr int chunk = 512;
    /** Longest per-voice echo: the voice's delay line is this long. */
    static constexpr double maxDelaySeconds = 0.5;

    veskfx::SaturateModule saturate;
    veskfx::GrindModule grind;
    veskfx::ChorusModule chorus;
    veskfx::DelayModule delay;
    std::array<bool, 4> resetDone {};
    std::array<veskfx::ShaperHistory, 2> shaperHistory; ///< SATURATE's and GRIND's input
    std::array<std::array<float, chunk>, 2> buffer {};
    /** A module's input while its bypass crossfade runs; the warm-up's scratch. */
    std::array<std::array<float, chunk>, 2> dry {};
    bool rendered = false;

    /** Not for the audio thread. */
    void prepare (double sampleRate, int blockSize);

    /** Clears the buffers for a new segment. */
    void beginSegment (int length) noexcept;

    /** Runs each voice's copies over its buffers in rack order (voice k's note
        at noteHz[k]); with `lanes`, every voice's SATURATE runs side by side
        in them, which gives each voice exactly what its own copy gives. */
    static void processVoices (PolyEffects* const* voices, const float* noteHz, int count, const PolyEffectsRun& run,
                               int length, veskfx::SaturateLanesWork* lanes) noexcept;

    /** Largest magnitude in the two buffers. */
    float peak (int length) const noexcept;

    /** After a segment the voice did not render: whether its effects have
        fallen silent for longer than `gapSamples`, the longest quiet stretch
        between two echoes, so a gap between echoes does not end the tail. */
    bool fallenSilent (int length, int gapSamples) noexcept;

    int quietSamples = 0;

private:
    /** Module m's turn: resets, delays or warms up the copy as the rack's copy
        fares; whether the copy runs over the buffers now. */
    bool enterModule (const PolyEffectsRun& run, int m, int length, float noteHz) noexcept;
    /** After the copy ran: its bypass crossfade. */
    void leaveModule (const PolyEffectsRun& run, int m, int length) noexcept;
    void runModule (int m, float* left, float* right, int length, const PolyEffectsRun& run, float noteHz) noexcept;
    void resetModule (int m) noexcept;
    /** Brings a shaper's filters to where the sound before this stretch leaves them. */
    void warmUp (int m, int latency, const PolyEffectsRun& run, float noteHz) noexcept;
    /** Feeds a shaper's history with the buffers, delaying them by `latency`. */
    void throughHistory (int m, int latency, int length) noexcept;
    /** Blends the module's output in the buffers with its input in dry. */
    void crossfade (const float* fade, int fadeLength, int length) noexcept;
};

/** The per-voice DELAY time factor: the delay follows the note relative to middle C. */
float delayKeyFactor (double noteHz) noexcept;
} // namespace veskvoice
