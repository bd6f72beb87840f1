/*
 * Builds a frame harmonic by harmonic and turns the finished spectrum into samples. renderFrame
 * settles the shape, takes each harmonic's magnitude and phase from baseHarmonic, then shapes,
 * jitters and warps them. The cycle and stretch stages follow on the whole spectrum, and
 * finishFrame writes the output. The transform buffers are members reused by every render, so two
 * threads must not render with one instance.
 */
#include "analysis/resynth/FrameRenderer.h"

#include "engine/wavetable/Fft.h"
#include "engine/wavetable/FrameStages.h"

#include <algorithm>
#include <complex>

namespace
{
constexpr int numHarmonics = vesktable::frameHarmonics;

/** WAVE has no imported table here and unknown numbers fall back: both are SAW. */
int renderedShape (int shape) noexcept
{
    return shape >= shapeSaw && shape <= shapeDraw && shape != shapeWave ? shape : (int) shapeSaw;
}
} // namespace

std::unique_ptr<VeskFrameRenderer> VeskFrameRenderer::create()
{
    // std::make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<VeskFrameRenderer> (new VeskFrameRenderer());
}

// The arguments are powers of two: 2^12 = 4096 and 2^11 = 2048, matching the frame and cycle
// buffers.
VeskFrameRenderer::VeskFrameRenderer()
    : frameFft (vesktable::Fft::shared (12)), cycleFft (vesktable::Fft::shared (11))
{
}

void VeskFrameRenderer::baseHarmonic (const VeskEngineParams& params, int shape, int n, int32_t seed, float& m,
                                      float& ph) const noexcept
{
    const auto slot = (size_t) std::clamp (params.drawSlot, 0, 3);
    if (shape == shapeDraw && params.shape2 == shapeDraw && params.shapeinf > 0.0001f)
    {
        // Only two drawn cycles blend, as complex spectra and without a
        // loudness match; every other SHAPE 2 is left out.
        const auto slot2 = (size_t) std::clamp (params.drawSlot2, 0, 3);
        // Blending a slot with itself would change nothing, so equal slots fall through to the
        // plain shape.
        if (slot2 != slot)
        {
            // Phases count in the blend: at shapeinf 0.5, two unit harmonics a quarter turn apart
            // give magnitude 0.707, and two in opposition cancel.
            const auto a = std::polar (drawMag[slot][(size_t) n], drawPhase[slot][(size_t) n]);
            const auto b = std::polar (drawMag[slot2][(size_t) n], drawPhase[slot2][(size_t) n]);
            const auto z = a + (b - a) * params.shapeinf;
            m = std::abs (z);
            ph = std::arg (z);
            return;
        }
    }
    vesktable::baseShapeValue (shape, drawMag[slot].data(), drawPhase[slot].data(), n, seed,
                               vesktable::ShapeMods::of (params), m, ph);
}

void VeskFrameRenderer::renderFrame (const VeskEngineParams& params, float* out, float random, int32_t seed) noexcept
{
    const int shape = renderedShape (params.shape);
    const vesktable::HarmonicShaper shaper (params, shape);
    // Index n is harmonic n; entry 0 stays zero through the loop.
    std::array<float, numHarmonics + 1> mag {}, phase {};
    for (int n = 1; n <= numHarmonics; ++n)
    {
        float m, ph;
        // m and ph start unset, so every path through baseHarmonic must write both.
        baseHarmonic (params, shape, n, seed, m, ph);
        // No harmonic body bank: the analysis hears the engine without it.
        float v = shaper.level (n, m);
        shaper.jitterAndWarp (n, random, seed, v, ph);
        mag[(size_t) n] = v;
        phase[(size_t) n] = ph;
    }

    std::array<double, numHarmonics + 1> accRe, accIm;
    const vesktable::SpectrumScratch acc { accRe.data(), accIm.data() };
    vesktable::applyCycle (params, mag.data(), phase.data(), acc);
    vesktable::applyStretch (params, mag.data(), phase.data(), acc);

    std::array<float, vesktable::frameLength> oneBit;
    const vesktable::FrameScratch scratch { cycleFft,        frameFft,        cycleIn.data(), cycleOut.data(),
                                            frameIn.data(),  frameOut.data(), oneBit.data() };
    vesktable::finishFrame (params, mag.data(), phase.data(), out, scratch);
}
