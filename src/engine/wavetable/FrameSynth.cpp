// Single-cycle frame synthesis: a 256-harmonic spectrum shaped by the timbre
// controls, turned into a 4096-sample frame (two periods of the note), then
// CRUSH and DRIVE in the time domain.
#include "engine/wavetable/TableGenerator.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int numHarmonics = 256;
constexpr float pi = 3.14159265358979f;
constexpr int N = VeskTable::frameSize;

uint32_t hash32 (uint32_t x) noexcept
{
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

float hashBipolar (uint32_t x) noexcept { return (float) ((double) hash32 (x) * (1.0 / 2147483648.0) - 1.0); }

float peakOf (const float* x, int n) noexcept
{
    float p = 0.0f;
    for (int i = 0; i < n; ++i)
        p = std::max (p, std::abs (x[i]));
    return p;
}

void scaleToPeak (float* x, int n, float target) noexcept
{
    const auto p = peakOf (x, n);
    if (p < 1.0e-9f)
        return;
    const auto g = target / p;
    for (int i = 0; i < n; ++i)
        x[i] *= g;
}

void removeMean (float* x, int n) noexcept
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += x[i];
    const auto mean = (float) (sum / n);
    for (int i = 0; i < n; ++i)
        x[i] -= mean;
}
} // namespace

bool VeskTableGenerator::shape2TakesPart (const VeskEngineParams& e) noexcept
{
    return e.shapeinf > 0.001f && e.shape2 != shapeWave
        && (e.shape != e.shape2 || (e.shape == shapeDraw && e.drawSlot != e.drawSlot2));
}

void VeskTableGenerator::shapeValue (int shape, int drawSlot, int n, int32_t seed, ShapeMods mods,
                                     float& m, float& ph) const noexcept
{
    const auto fn = (float) n;
    const bool odd = (n & 1) != 0;
    ph = -0.5f * pi;
    switch (shape)
    {
        case shapeSquare:
            m = odd ? 1.0f / fn : mods.fullUp / fn;
            break;
        case shapeTriangle:
            m = odd ? 1.0f / (fn * fn) : mods.fullUp / (fn * fn);
            if (odd && n % 4 == 3)
                ph = 0.5f * pi;
            break;
        case shapeRect:
            ph = pi;
            if (! odd)
                m = 1.0f / (fn * fn - 1.0f);
            else
                m = n == 1 ? 0.7f * mods.fullUp : 2.0f * mods.fullDown / (fn * fn);
            break;
        case shapeNoise:
        {
            const auto s = (uint32_t) seed * 0x9E3779B1u;
            m = 0.25f + 0.75f * std::abs (hashBipolar (s + 0x01234567u + 40503u * (uint32_t) n));
            ph = hashBipolar (s + 0x56789ABCu + 40503u * (uint32_t) n) * pi;
            break;
        }
        case shapeSine:
            m = n == 1 ? 1.0f : mods.brightUp * mods.brightUp / fn;
            break;
        case shapeDraw:
        {
            const auto slot = (size_t) std::clamp (drawSlot, 0, 3);
            m = drawMag[slot][(size_t) n];
            ph = drawPhase[slot][(size_t) n];
            break;
        }
        default: // SAW, and WAVE when no literal table applies
            m = 1.0f / fn;
            break;
    }
}

void VeskTableGenerator::baseShapeHarmonics (int shape, int32_t seed, float* magnitudes, float* phases) const noexcept
{
    magnitudes[0] = phases[0] = 0.0f;
    for (int n = 1; n <= numHarmonics; ++n)
        shapeValue (shape, 0, n, seed, {}, magnitudes[n], phases[n]);
}

void VeskTableGenerator::shapeFrameSpectrum (const VeskEngineParams& e, float random, int32_t seed,
                                             bool fromLiteral) noexcept
{
    // On entry mag/phase hold the base spectrum when fromLiteral is set.
    const float b = 2.0f * (e.bright - 0.5f);
    const float tiltExp = b < 0.0f ? 1.1f * b : std::pow (b, 1.6f);
    const float knee = 8.0f * std::pow (std::max (0.0f, 1.0f - e.soft), 1.4f);
    const float gEven = e.full < 0.5f ? 2.0f * e.full : 4.0f * (e.full - 0.5f) + 1.0f;
    const float t = std::clamp (e.shapeinf, 0.0f, 1.0f);
    const ShapeMods mods { std::max (0.0f, 2.0f * (e.full - 0.5f)), std::max (0.0f, 2.0f * (0.5f - e.full)),
                           std::max (0.0f, 2.0f * (e.bright - 0.5f)) };

    const bool useShape2 = ! fromLiteral && shape2TakesPart (e);
    float level = 1.0f;
    if (useShape2)
    {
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

    const bool evenGainShape = e.shape == shapeRect || e.shape == shapeNoise || e.shape == shapeSine
                            || e.shape == shapeWave || e.shape == shapeDraw;
    const auto rseed = (uint32_t) seed * 0x9E3779B1u - 1640491024u;

    for (int n = 1; n <= numHarmonics; ++n)
    {
        const auto fn = (float) n;
        float m, ph;
        if (fromLiteral)
        {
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
                const float x = (1.0f - t) * m * std::cos (ph) + t * m2 * std::cos (p2);
                const float y = (1.0f - t) * m * std::sin (ph) + t * m2 * std::sin (p2);
                m = std::sqrt (x * x + y * y);
                if (m > 1.0e-12f)
                    ph = std::atan2 (y, x);
            }
        }

        const float o = std::log2 (fn) - knee;
        const float a = o <= 0.0f ? 1.0f : std::exp (-0.125f * o * o);
        const float tilt = std::pow (fn, tiltExp);
        float v = m * tilt * a;

        if (evenGainShape)
        {
            if ((n & 1) == 0)
                v *= gEven;
        }
        else if (e.full < 0.5f && n >= 2)
        {
            v *= 2.0f * e.full;
        }

        if (e.pw > 0.001f)
        {
            const float d = 0.5f - 0.48f * e.pw;
            v = v * (1.0f - e.pw) + tilt * a * (2.0f * std::abs (std::sin (fn * pi * d)) / fn) * e.pw;
        }

        v = v * (1.0f + 4.0f * e.jag * std::min (fn / 32.0f, 1.0f))
            + 0.02f * e.jag * std::min (fn / 16.0f, 1.0f) * std::min (16.0f / fn, 1.0f);

        if (e.formant > 0.01f)
        {
            const float c = 24.0f * e.formant + 2.0f;
            v *= 1.0f + 9.0f * e.formant * std::exp (-(fn - c) * (fn - c) / 14.0f);
        }

        if (e.hb_amt > 0.001f)
        {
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

        if (random > 0.001f)
        {
            const auto r = rseed + 40503u * (uint32_t) (n - 1);
            ph += random * pi * hashBipolar (r);
            v *= 1.0f + 0.6f * random * hashBipolar (r + 0x61C88647u);
        }

        ph += fn * fn * e.warp * e.warp * 2.5f * pi / 256.0f;
        mag[(size_t) n] = v;
        phase[(size_t) n] = ph;
    }

    // CYCLE: K periods per frame, or added harmonics with CYCLE KEY.
    const float c = std::clamp (e.cycle, 1.0f, 8.0f);
    const int h1 = (int) std::floor (c);
    const int h2 = std::min (h1 + 1, 8);
    const float f = c - (float) h1;
    auto cycleInto = [&] (int k, float weight)
    {
        for (int n = 1; n <= numHarmonics; ++n)
        {
            float m = 0.0f, ph = phase[(size_t) n];
            if (k == 1 || e.cyclekey)
            {
                m = mag[(size_t) n];
                if (k > 1 && n % k == 0)
                    m += 0.6f / (float) (n / k);
            }
            else if (n % k == 0)
            {
                m = mag[(size_t) (n / k)];
                ph = phase[(size_t) (n / k)];
            }
            accRe[(size_t) n] += (double) weight * m * std::cos (ph);
            accIm[(size_t) n] += (double) weight * m * std::sin (ph);
        }
    };
    if (h1 != 1 || (h2 != h1 && f >= 1.0e-4f))
    {
        std::fill (accRe.begin(), accRe.end(), 0.0);
        std::fill (accIm.begin(), accIm.end(), 0.0);
        if (h2 == h1 || f < 1.0e-4f)
            cycleInto (h1, 1.0f);
        else
        {
            cycleInto (h1, 1.0f - f);
            cycleInto (h2, f);
        }
        for (int n = 1; n <= numHarmonics; ++n)
        {
            const auto re = accRe[(size_t) n], im = accIm[(size_t) n];
            mag[(size_t) n] = (float) std::sqrt (re * re + im * im);
            if (mag[(size_t) n] > 0.0f)
                phase[(size_t) n] = (float) std::atan2 (im, re);
        }
    }

    // STRETCH: move harmonic n to n^p, splitting between neighbours.
    if (e.stretch > 0.005f)
    {
        std::fill (accRe.begin(), accRe.end(), 0.0);
        std::fill (accIm.begin(), accIm.end(), 0.0);
        const float p = 1.0f + 0.5f * e.stretch;
        for (int n = 1; n <= numHarmonics; ++n)
        {
            const auto m = mag[(size_t) n];
            if (m <= 0.0f)
                continue;
            const float q = std::pow ((float) n, p);
            const int j = (int) std::floor (q);
            const float fr = q - (float) j;
            const double re = m * std::cos (phase[(size_t) n]), im = m * std::sin (phase[(size_t) n]);
            if (j >= 1 && j <= numHarmonics)
            {
                accRe[(size_t) j] += (1.0 - fr) * re;
                accIm[(size_t) j] += (1.0 - fr) * im;
            }
            if (j + 1 >= 1 && j + 1 <= numHarmonics)
            {
                accRe[(size_t) j + 1] += fr * re;
                accIm[(size_t) j + 1] += fr * im;
            }
        }
        for (int n = 1; n <= numHarmonics; ++n)
        {
            const auto re = accRe[(size_t) n], im = accIm[(size_t) n];
            mag[(size_t) n] = (float) std::sqrt (re * re + im * im);
            phase[(size_t) n] = mag[(size_t) n] > 0.0f ? (float) std::atan2 (im, re) : 0.0f;
        }
    }
}

void VeskTableGenerator::renderFrame (const VeskEngineParams& e, float* out, float random, int32_t seed) noexcept
{
    shapeFrameSpectrum (e, random, seed, false);
    finishFrame (e, out);
}

void VeskTableGenerator::finishFrame (const VeskEngineParams& e, float* out) noexcept
{
    spectrumToTime (mag.data(), phase.data(), out, e.weight);
    removeMean (out, N);
    scaleToPeak (out, N, 1.0f);

    if (e.crush > 0.005f)
    {
        scaleToPeak (out, N, 1.0f);
        const float levels = std::max (2.0f, std::pow (2.0f, 5.55f - 4.55f * e.crush));
        float* q = squareBuf.data();
        for (int i = 0; i < N; ++i)
        {
            q[i] = out[i] >= 0.0f ? 0.5f : -0.5f;
            const float s = out[i] * levels;
            out[i] = std::trunc (s + (s >= 0.0f ? 0.49999997f : -0.49999997f)) / levels;
        }
        const float u = (e.crush - 0.45f) / 0.55f;
        const int hold = u >= 0.0f ? (int) std::lround (std::pow (std::min (u, 1.0f), 1.7f) * 31.0f) : 0;
        if (hold > 0)
        {
            const int half = N / 2;
            for (float* buf : { out, q })
            {
                for (int start = 0; start < half; start += hold + 1)
                {
                    const int end = std::min (half, start + hold + 1);
                    int best = start;
                    for (int i = start + 1; i < end; ++i)
                        if (std::abs (buf[i]) > std::abs (buf[best]))
                            best = i;
                    std::fill (buf + start, buf + end, buf[best]);
                }
                std::copy (buf, buf + half, buf + half);
            }
        }
        const float blend = std::clamp ((e.crush - 0.95f) / 0.05f, 0.0f, 1.0f);
        if (blend > 0.0f)
            for (int i = 0; i < N; ++i)
                out[i] += (q[i] - out[i]) * blend;
        bandLimitAndCentre (out);
    }

    if (e.drive > 0.005f)
    {
        scaleToPeak (out, N, 1.0f);
        const float p = std::pow (e.drive, 0.8f);
        const float k = 4.0f * p + 1.0f;
        const float norm = 1.0f / std::tanh (k);
        for (int i = 0; i < N; ++i)
        {
            const float y = std::tanh (k * out[i]) * norm;
            out[i] = std::sin (y * (1.5f * p + 1.0f) * pi * 0.5f) * p + y * (1.0f - p);
        }
        bandLimitAndCentre (out);
    }

    scaleToPeak (out, N, 0.9f);
}

void VeskTableGenerator::bandLimitAndCentre (float* x) noexcept
{
    for (int i = 0; i < N; ++i)
        fftIn[(size_t) i] = { x[i], 0.0f };
    fft (12).forward (fftIn.data(), fftOut.data());
    std::fill (fftOut.begin() + 513, fftOut.begin() + 3584, vesktable::Complex {});
    fft (12).inverse (fftOut.data(), fftIn.data());
    for (int i = 0; i < N; ++i)
        x[i] = fftIn[(size_t) i].real();
    removeMean (x, N);
}

void VeskTableGenerator::spectrumToTime (const float* magnitudes, const float* phases, float* out, float weight) noexcept
{
    std::fill (fftIn.begin(), fftIn.end(), vesktable::Complex {});
    if (weight > 1.0e-5f)
    {
        for (int k = 1; k <= numHarmonics; ++k)
        {
            const auto v = std::polar (magnitudes[k], phases[k]);
            fftIn[(size_t) (2 * k)] = v;
            fftIn[(size_t) (N - 2 * k)] = std::conj (v);
        }
        fftIn[1] = { weight, 0.0f };
        fftIn[(size_t) N - 1] = { weight, -0.0f };
        fft (12).inverse (fftIn.data(), fftOut.data());
        for (int i = 0; i < N; ++i)
            out[i] = fftOut[(size_t) i].real();
        return;
    }

    const int half = N / 2;
    for (int k = 1; k <= numHarmonics; ++k)
    {
        const auto v = std::polar (magnitudes[k], phases[k]);
        fftIn[(size_t) k] = v;
        fftIn[(size_t) (half - k)] = std::conj (v);
    }
    fft (11).inverse (fftIn.data(), fftOut.data());
    for (int i = 0; i < half; ++i)
        out[i] = out[i + half] = fftOut[(size_t) i].real();
}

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
        fftIn[(size_t) (N - k)] = std::conj (v);
    }
    fft (12).inverse (fftIn.data(), fftOut.data());
    for (int i = 0; i < N; ++i)
        out[i] = fftOut[(size_t) i].real();
    removeMean (out, N);
    scaleToPeak (out, N, 0.9f);
}
