#pragma once

#include "analysis/resynth/FrameRenderer.h"
#include "engine/wavetable/FrameStages.h"

#include <array>
#include <memory>

/** Tunes the descriptors of one engine until its rendered frame matches a
    stored target frame (4096 samples, two periods): coordinate descent over
    stretch, drive, pw, crush, full, bright, soft, jag, warp and formant on
    a spectral distance, in the full mode after a survey of the base shapes
    and from several fixed starting timbres. cycle, cyclekey, weight and the
    drawn-cycle settings are never searched.

    Synchronous and deterministic on the caller's thread. About 170 KB:
    instances live on the heap (create()), one per thread. */
class VeskRefiner
{
public:
    static std::unique_ptr<VeskRefiner> create();

    /** Analyses target (copied, never modified) and returns start refined:
        three passes in the quick mode; the full mode also surveys the
        shapes SAW to SINE and tries the archetype starts. recordedHarmonics
        is how many of the target's harmonics its source holds (a recording
        stops at the band its sample rate left); the distance compares those. */
    VeskEngineParams refine (const float* target, const VeskEngineParams& start, bool full,
                             int recordedHarmonics = vesktable::frameHarmonics);

    /** passes (at least 1) rounds over the ten descriptors, in place. */
    void coordinateDescent (VeskEngineParams& params, int passes);

    /** Mean squared dB difference of the harmonic levels (against each
        frame's harmonic energy, floor -140 dB) of the rendered frame of
        params and the last refined target, plus 200 times the squared
        difference of the log2 spectral centroids, over the harmonics the
        target's source holds: there a harmonic the target lacks is at the
        floor, so every harmonic a candidate adds costs. */
    float distance (const VeskEngineParams& params);

    /** The mean power of the frame the engine plays for params, at least
        `silentPower` (also for a frame that is not finite): the tables play each frame at one peak, so a timbre with a
        higher crest factor sounds quieter by what this falls. */
    double playedPower (const VeskEngineParams& params);
    static constexpr double silentPower = 1.0e-20;

private:
    VeskRefiner();

    /** Harmonic levels (dB against the harmonic energy, index h = harmonic h) of a frame. */
    void analyse (const float* frame, float* levels) noexcept;
    /** The spectral centroid of the compared harmonics, in harmonic numbers. */
    double centroid (const float* levels) const noexcept;
    /** Coarse, medium and fine grid search of one descriptor. */
    void descend (VeskEngineParams& params, float VeskEngineParams::*field);

    VeskFrameRenderer renderer;
    const vesktable::Fft& frameFft;
    std::array<vesktable::Complex, 4096> frameIn {}, frameOut {};
    std::array<float, 257> targetDb {};
    double targetCentroid = 1.0;
    int comparedHarmonics = 256; // set by refine from the target's source
};
