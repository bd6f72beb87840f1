// Single-cycle frame synthesis: a 256-harmonic spectrum shaped by the timbre
// controls, turned into a 4096-sample frame (two periods of the note), then
// CRUSH and DRIVE in the time domain.
#include "engine/wavetable/TableGenerator.h"
#include "engine/wavetable/FrameStages.h"

#include <algorithm>
#include <cmath>

namespace
{
// Shapes a note's harmonics and turns them into samples. shapeFrameSpectrum leaves its result in
// the members mag and phase, which finishFrame then reads, so the two must run in that order, as
// renderFrame does. buildDissolveFrame bypasses that pair: it mixes two stored spectra and
// transforms the mix itself. The transforms share the member buffers fftIn and fftOut, so these
// methods cannot overlap on one generator.
constexpr int numHarmonics = vesktable::frameHarmonics;
constexpr int N = VeskTable::frameSize;
using vesktable::removeMean;
using vesktable::scaleToPeak;
} // namespace

// Two drawn shapes still count as different when their slots differ: slots 0 and 1 blend, slot 2
// with slot 2 does not. Skipping equal pairs saves evaluating the same shape twice for each
// harmonic.
bool VeskTableGenerator::shape2TakesPart (const VeskEngineParams& e) noexcept
{
    return e.shapeinf > 0.001f && e.shape2 != shapeWave
        && (e.shape != e.shape2 || (e.shape == shapeDraw && e.drawSlot != e.drawSlot2));
}

void VeskTableGenerator::shapeValue (int shape, int drawSlot, int n, int32_t seed, ShapeMods mods,
                                     float& m, float& ph) const noexcept
{
    // The slot indexes the drawn arrays whatever the shape is, so it is clamped even when no drawn
    // shape is selected.
    const auto slot = (size_t) std::clamp (drawSlot, 0, 3);
    vesktable::baseShapeValue (shape, drawMag[slot].data(), drawPhase[slot].data(), n, seed, mods, m, ph);
}

void VeskTableGenerator::baseShapeHarmonics (int shape, int32_t seed, float* magnitudes, float* phases) const noexcept
{
    // Index 0 is DC and stays silent, so both arrays need numHarmonics + 1 entries.
    magnitudes[0] = phases[0] = 0.0f;
    for (int n = 1; n <= numHarmonics; ++n)
        shapeValue (shape, 0, n, seed, {}, magnitudes[n], phases[n]);
}

void VeskTableGenerator::shapeFrameSpectrum (const VeskEngineParams& e, float random, int32_t seed,
                                             bool fromLiteral) noexcept
{
    // On entry mag/phase hold the base spectrum when fromLiteral is set.
    const vesktable::HarmonicShaper shaper (e, e.shape);
    const float t = std::clamp (e.shapeinf, 0.0f, 1.0f);
    const auto mods = ShapeMods::of (e);

    const bool useShape2 = ! fromLiteral && shape2TakesPart (e);
    float level = 1.0f;
    if (useShape2)
    {
        // Scales the second shape to the energy of the first, so moving the blend does not jump in
        // loudness. With s1 = 4 and s2 = 1 the level is 2; a silent second shape keeps 1 and
        // avoids the division by zero.
        double s1 = 0.0, s2 = 0.0;
        for (int n = 1; n <= numHarmonics; ++n)
        {
            float m1, p1, m2, p2;
            shapeValue (e.shape, e.drawSlot, n, seed, mods, m1, p1);
            shapeValue (e.shape2, e.drawSlot2, n, seed, mods, m2, p2);
            s1 += (double) m1 * m1;
            s2 += (double) m2 * m2;
        }
        level = s2 > 1.0e-12 ? (float) std::sqrt (s1 / s2) : 1.0f;
    }

    for (int n = 1; n <= numHarmonics; ++n)
    {
        const auto fn = (float) n;
        float m, ph;
        if (fromLiteral)
        {
            // The base is overwritten harmonic by harmonic below, so it must be loaded again
            // before another call with fromLiteral.
            m = mag[(size_t) n];
            ph = phase[(size_t) n];
        }
        else
        {
            shapeValue (e.shape, e.drawSlot, n, seed, mods, m, ph);
            if (useShape2)
            {
                float m2, p2;
                shapeValue (e.shape2, e.drawSlot2, n, seed, mods, m2, p2);
                m2 *= level;
                // The blend adds the harmonics as vectors, so opposed phases cancel: two
                // magnitudes of 1 at phases 0 and pi give 0 at t = 0.5. There the angle is
                // undefined and ph keeps the first shape's phase.
                const float x = (1.0f - t) * m * std::cos (ph) + t * m2 * std::cos (p2);
                const float y = (1.0f - t) * m * std::sin (ph) + t * m2 * std::sin (p2);
                m = std::sqrt (x * x + y * y);
                if (m > 1.0e-12f)
                    ph = std::atan2 (y, x);
            }
        }

        float v = shaper.level (n, m);

        if (e.hb_amt > 0.001f)
        {
            // Each bump is a Gaussian over harmonic numbers. Position 0 centres it on harmonic 1
            // and position 1 on harmonic 64; with hb_amt and sum both 1 the harmonic is raised
            // tenfold.
            const float w = 5.0f * e.hb_width + 0.7f;
            const float pos[3] { e.hb_pos1, e.hb_pos2, e.hb_pos3 };
            const float gain[3] { e.hb_gain1, e.hb_gain2, e.hb_gain3 };
            float sum = 0.0f;
            for (int i = 0; i < 3; ++i)
            {
                const float c = 63.0f * pos[i] + 1.0f;
                sum += gain[i] * std::exp (-(fn - c) * (fn - c) / (2.0f * w * w));
            }
            v *= 1.0f + 9.0f * e.hb_amt * sum;
        }

        shaper.jitterAndWarp (n, random, seed, v, ph);
        mag[(size_t) n] = v;
        phase[(size_t) n] = ph;
    }

    // These two take the whole spectrum, so they wait until the loop has filled every harmonic.
    const vesktable::SpectrumScratch acc { accRe.data(), accIm.data() };
    vesktable::applyCycle (e, mag.data(), phase.data(), acc);
    vesktable::applyStretch (e, mag.data(), phase.data(), acc);
}

void VeskTableGenerator::renderFrame (const VeskEngineParams& e, float* out, float random, int32_t seed) noexcept
{
    shapeFrameSpectrum (e, random, seed, false);
    finishFrame (e, out);
}

vesktable::FrameScratch VeskTableGenerator::frameScratch() noexcept
{
    return { fft (11), fft (12), fftIn.data(), fftOut.data(), fftIn.data(), fftOut.data(), squareBuf.data() };
}

void VeskTableGenerator::finishFrame (const VeskEngineParams& e, float* out) noexcept
{
    vesktable::finishFrame (e, mag.data(), phase.data(), out, frameScratch());
}

void VeskTableGenerator::spectrumToTime (const float* magnitudes, const float* phases, float* out, float weight) noexcept
{
    vesktable::spectrumToTime (magnitudes, phases, out, weight, frameScratch());
}

// Magnitudes are interpolated apart from the phases, so a partial does not fade where A and B
// oppose each other: magnitudes 1 and 1 stay 1 at t = 0.5, where the vector sum vanishes and A's
// phase is used. The 512 bins span two periods, so harmonic h of the note is bin 2h.
void VeskTableGenerator::buildDissolveFrame (float t, float* out) noexcept
{
    std::fill (fftIn.begin(), fftIn.end(), vesktable::Complex {});
    const auto& mA = dissolveMag[0];
    const auto& mB = dissolveMag[1];
    const auto& pA = dissolvePhase[0];
    const auto& pB = dissolvePhase[1];
    for (int k = 1; k <= 512; ++k)
    {
        const auto i = (size_t) k;
        const float m = mA[i] + (mB[i] - mA[i]) * t;
        const float x = (1.0f - t) * mA[i] * std::cos (pA[i]) + t * mB[i] * std::cos (pB[i]);
        const float y = (1.0f - t) * mA[i] * std::sin (pA[i]) + t * mB[i] * std::sin (pB[i]);
        const float ph = x * x + y * y < 1.0e-24f ? pA[i] : std::atan2 (y, x);
        const auto v = std::polar (m, ph);
        fftIn[i] = v;
        // The mirrored conjugate makes the transform's output real; bin 512 pairs with bin 3584.
        fftIn[(size_t) (N - k)] = std::conj (v);
    }
    fft (12).inverse (fftIn.data(), fftOut.data());
    for (int i = 0; i < N; ++i)
        out[i] = fftOut[(size_t) i].real();
    // The mean goes first, because removing it shifts the peak that is then scaled to 0.9.
    removeMean (out, N);
    scaleToPeak (out, N, 0.9f);
}
