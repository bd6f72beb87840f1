/*
 * Builds one waveform frame in two halves: the first group of functions sets the magnitude and
 * phase of harmonics 1 to 256, and the second turns them into samples and distorts these.
 * Magnitudes and phases are edited in place, while the scratch arrays belong to the caller and are
 * overwritten by each stage that uses them, so concurrent renders need separate ones. finishFrame
 * drives the time-domain half and brings the level back to a known peak before each nonlinear
 * step. The randomness is a pure hash of seed and harmonic number, so equal inputs give equal
 * frames.
 */
#include "engine/wavetable/FrameStages.h"

#include <algorithm>
#include <cmath>

namespace vesktable
{
namespace
{
constexpr float pi = 3.14159265358979f;
constexpr int N = frameLength;
} // namespace

// Xor-shifts and multiplications by odd constants are each reversible modulo 2^32, so different
// inputs never collide. Zero maps to zero.
uint32_t frameHash (uint32_t x) noexcept
{
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

float hashBipolar (uint32_t x) noexcept { return (float) ((double) frameHash (x) * (1.0 / 2147483648.0) - 1.0); }

float peakOf (const float* x, int n) noexcept
{
    float p = 0.0f;
    for (int i = 0; i < n; ++i)
        p = std::max (p, std::abs (x[i]));
    return p;
}

// The threshold keeps a silent frame from being divided by zero or having its rounding noise blown
// up to full level.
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

// At most one of the two FULL terms is non-zero: full = 0.75 gives fullUp 0.5 and fullDown 0, full
// = 0.25 the reverse, and 0.5 leaves both at 0.
ShapeMods ShapeMods::of (const VeskEngineParams& e) noexcept
{
    return { std::max (0.0f, 2.0f * (e.full - 0.5f)), std::max (0.0f, 2.0f * (0.5f - e.full)),
             std::max (0.0f, 2.0f * (e.bright - 0.5f)) };
}

// n must be at least 1, since most shapes divide by it.
void baseShapeValue (int shape, const float* drawnMag, const float* drawnPhase, int n, int32_t seed,
                     ShapeMods mods, float& m, float& ph) noexcept
{
    const auto fn = (float) n;
    const bool odd = (n & 1) != 0;
    // Harmonics are cosines with a phase offset, so -pi/2 makes each one a sine starting at zero.
    ph = -0.5f * pi;
    switch (shape)
    {
        case shapeSquare:
            m = odd ? 1.0f / fn : mods.fullUp / fn;
            break;
        case shapeTriangle:
            m = odd ? 1.0f / (fn * fn) : mods.fullUp / (fn * fn);
            // Harmonics 3, 7, 11 and so on change sign; without that the 1/n^2 series would not
            // add up to straight triangle slopes.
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
            // Unsigned arithmetic makes the wrap-around well defined. Magnitude and phase use
            // different offsets so that they do not follow each other.
            const auto s = (uint32_t) seed * 0x9E3779B1u;
            m = 0.25f + 0.75f * std::abs (hashBipolar (s + 0x01234567u + 40503u * (uint32_t) n));
            ph = hashBipolar (s + 0x56789ABCu + 40503u * (uint32_t) n) * pi;
            break;
        }
        case shapeSine:
            m = n == 1 ? 1.0f : mods.brightUp * mods.brightUp / fn;
            break;
        case shapeDraw:
            m = drawnMag[n];
            ph = drawnPhase[n];
            break;
        default: // SAW, and WAVE when no literal table applies
            m = 1.0f / fn;
            break;
    }
}

// Keeps a reference to params, which must outlive this object and stay unchanged, because level
// mixes these precomputed constants with fields it reads afresh.
HarmonicShaper::HarmonicShaper (const VeskEngineParams& params, int shape) noexcept : e (params)
{
    const float b = 2.0f * (e.bright - 0.5f);
    // The branch keeps a negative base out of pow, which would give NaN. The exponent runs from
    // -1.1 at bright 0 through 0 at 0.5 to 1 at bright 1.
    tiltExp = b < 0.0f ? 1.1f * b : std::pow (b, 1.6f);
    // The knee is in octaves above the fundamental: soft 0 puts it at 8, which is harmonic 256, so
    // nothing is rolled off.
    knee = 8.0f * std::pow (std::max (0.0f, 1.0f - e.soft), 1.4f);
    gEven = e.full < 0.5f ? 2.0f * e.full : 4.0f * (e.full - 0.5f) + 1.0f;
    evenGain = shape == shapeRect || shape == shapeNoise || shape == shapeSine || shape == shapeWave
            || shape == shapeDraw;
}

float HarmonicShaper::level (int n, float m) const noexcept
{
    const auto fn = (float) n;
    // Counts octaves above the knee; two octaves above it the gain is exp(-0.5), about 0.61.
    const float o = std::log2 (fn) - knee;
    const float a = o <= 0.0f ? 1.0f : std::exp (-0.125f * o * o);
    const float tilt = std::pow (fn, tiltExp);
    float v = m * tilt * a;

    if (evenGain)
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
        // Crossfades to a pulse spectrum of duty d. The pulse part keeps tilt and knee but ignores
        // m and FULL, so it can fill harmonics the base shape lacks.
        v = v * (1.0f - e.pw) + tilt * a * (2.0f * std::abs (std::sin (fn * pi * d)) / fn) * e.pw;
    }

    // The gain reaches its maximum at harmonic 32, while the small added term peaks at 16 and
    // gives even empty harmonics some level.
    v = v * (1.0f + 4.0f * e.jag * std::min (fn / 32.0f, 1.0f))
        + 0.02f * e.jag * std::min (fn / 16.0f, 1.0f) * std::min (16.0f / fn, 1.0f);

    if (e.formant > 0.01f)
    {
        const float c = 24.0f * e.formant + 2.0f;
        v *= 1.0f + 9.0f * e.formant * std::exp (-(fn - c) * (fn - c) / 14.0f);
    }
    return v;
}

void HarmonicShaper::jitterAndWarp (int n, float random, int32_t seed, float& v, float& ph) const noexcept
{
    const auto fn = (float) n;
    if (random > 0.001f)
    {
        const auto r = (uint32_t) seed * 0x9E3779B1u - 1640491024u + 40503u * (uint32_t) (n - 1);
        ph += random * pi * hashBipolar (r);
        v *= 1.0f + 0.6f * random * hashBipolar (r + 0x61C88647u);
    }
    // Phase growing with n^2 delays harmonics by differing amounts: at warp 1 the slope near
    // harmonic 256 is 5 pi, a shift of 2.5 periods.
    ph += fn * fn * e.warp * e.warp * 2.5f * pi / 256.0f;
}

void applyCycle (const VeskEngineParams& e, float* mag, float* phase, SpectrumScratch s) noexcept
{
    // Written so that a NaN count is 1: the counts below become integers.
    const float c = e.cycle >= 1.0f ? std::min (e.cycle, 8.0f) : 1.0f;
    const int h1 = (int) std::floor (c);
    const int h2 = std::min (h1 + 1, 8);
    const float f = c - (float) h1;
    if (h1 == 1 && (h2 == h1 || f < 1.0e-4f))
        return;

    // Adds the spectrum for a whole count k. With k = 3, harmonic 6 either takes over the values
    // of harmonic 2, or with cyclekey keeps its own and gains 0.6 / 2 = 0.3. It reads mag and
    // phase, so these must stay untouched until both counts are summed.
    auto cycleInto = [&] (int k, float weight)
    {
        for (int n = 1; n <= frameHarmonics; ++n)
        {
            float m = 0.0f, ph = phase[n];
            if (k == 1 || e.cyclekey)
            {
                m = mag[n];
                if (k > 1 && n % k == 0)
                    m += 0.6f / (float) (n / k);
            }
            else if (n % k == 0)
            {
                m = mag[n / k];
                ph = phase[n / k];
            }
            s.accRe[n] += (double) weight * m * std::cos (ph);
            s.accIm[n] += (double) weight * m * std::sin (ph);
        }
    };
    std::fill (s.accRe, s.accRe + frameHarmonics + 1, 0.0);
    std::fill (s.accIm, s.accIm + frameHarmonics + 1, 0.0);
    if (h2 == h1 || f < 1.0e-4f)
        cycleInto (h1, 1.0f);
    else
    {
        // A count of 2.25 mixes 0.75 of count 2 with 0.25 of count 3.
        cycleInto (h1, 1.0f - f);
        cycleInto (h2, f);
    }
    for (int n = 1; n <= frameHarmonics; ++n)
    {
        const auto re = s.accRe[n], im = s.accIm[n];
        mag[n] = (float) std::sqrt (re * re + im * im);
        if (mag[n] > 0.0f)
            phase[n] = (float) std::atan2 (im, re);
    }
}

void applyStretch (const VeskEngineParams& e, float* mag, float* phase, SpectrumScratch s) noexcept
{
    if (! (e.stretch > 0.005f)) // also skips a NaN amount
        return;
    std::fill (s.accRe, s.accRe + frameHarmonics + 1, 0.0);
    std::fill (s.accIm, s.accIm + frameHarmonics + 1, 0.0);
    const float p = 1.0f + 0.5f * e.stretch;
    for (int n = 1; n <= frameHarmonics; ++n)
    {
        const auto m = mag[n];
        if (m <= 0.0f)
            continue;
        // With stretch 1, p is 1.5 and harmonic 3 lands at 5.196: about 80% goes to 5 and 20% to
        // 6. Targets beyond 256 are dropped, here from harmonic 41 upwards.
        const float q = std::pow ((float) n, p);
        const int j = (int) std::floor (q);
        const float fr = q - (float) j;
        const double re = m * std::cos (phase[n]), im = m * std::sin (phase[n]);
        if (j >= 1 && j <= frameHarmonics)
        {
            s.accRe[j] += (1.0 - fr) * re;
            s.accIm[j] += (1.0 - fr) * im;
        }
        if (j + 1 >= 1 && j + 1 <= frameHarmonics)
        {
            s.accRe[j + 1] += fr * re;
            s.accIm[j + 1] += fr * im;
        }
    }
    for (int n = 1; n <= frameHarmonics; ++n)
    {
        const auto re = s.accRe[n], im = s.accIm[n];
        mag[n] = (float) std::sqrt (re * re + im * im);
        phase[n] = mag[n] > 0.0f ? (float) std::atan2 (im, re) : 0.0f;
    }
}

void spectrumToTime (const float* mag, const float* phase, float* out, float weight, const FrameScratch& s) noexcept
{
    if (weight > 1.0e-5f)
    {
        std::fill (s.frameIn, s.frameIn + N, Complex {});
        for (int k = 1; k <= frameHarmonics; ++k)
        {
            const auto v = std::polar (mag[k], phase[k]);
            s.frameIn[2 * k] = v;
            // The conjugate mirror bin makes the transform's output real.
            s.frameIn[N - 2 * k] = std::conj (v);
        }
        // Bin 1 completes one cycle per frame, an octave below the note, so the two halves differ
        // and the full-length transform is needed.
        s.frameIn[1] = { weight, 0.0f };
        s.frameIn[N - 1] = { weight, -0.0f };
        s.frameFft.inverse (s.frameIn, s.frameOut);
        for (int i = 0; i < N; ++i)
            out[i] = s.frameOut[i].real();
        return;
    }

    // Without that cosine both periods are equal, so one is computed at half length and copied.
    // The shorter inverse divides by 2048 rather than 4096 and comes out twice as loud, which
    // finishFrame's scaling evens out.
    const int half = N / 2;
    std::fill (s.cycleIn, s.cycleIn + half, Complex {});
    for (int k = 1; k <= frameHarmonics; ++k)
    {
        const auto v = std::polar (mag[k], phase[k]);
        s.cycleIn[k] = v;
        s.cycleIn[half - k] = std::conj (v);
    }
    s.cycleFft.inverse (s.cycleIn, s.cycleOut);
    for (int i = 0; i < half; ++i)
        out[i] = out[i + half] = s.cycleOut[i].real();
}

void bandLimitAndCentre (float* x, const FrameScratch& s) noexcept
{
    for (int i = 0; i < N; ++i)
        s.frameIn[i] = { x[i], 0.0f };
    s.frameFft.forward (s.frameIn, s.frameOut);
    // Keeps bins 0 to 512, where 512 is harmonic 256, and their mirrors from 3584 up. Clearing
    // both sides alike keeps the result real.
    std::fill (s.frameOut + 513, s.frameOut + 3584, Complex {});
    s.frameFft.inverse (s.frameOut, s.frameIn);
    for (int i = 0; i < N; ++i)
        x[i] = s.frameIn[i].real();
    removeMean (x, N);
}

void finishFrame (const VeskEngineParams& e, const float* mag, const float* phase, float* out,
                  const FrameScratch& s) noexcept
{
    spectrumToTime (mag, phase, out, e.weight, s);
    removeMean (out, N);
    scaleToPeak (out, N, 1.0f);

    if (e.crush > 0.005f)
    {
        scaleToPeak (out, N, 1.0f);
        const float levels = std::max (2.0f, std::pow (2.0f, 5.55f - 4.55f * e.crush));
        float* q = s.oneBit;
        for (int i = 0; i < N; ++i)
        {
            // The sign copy must be taken before out[i] is quantised.
            q[i] = out[i] >= 0.0f ? 0.5f : -0.5f;
            const float v = out[i] * levels;
            // Rounds to the nearest step, symmetrically about zero. At crush 1 there are 2 levels
            // per unit, so 0.6 becomes 1.2, then 1, then 0.5.
            out[i] = std::trunc (v + (v >= 0.0f ? 0.49999997f : -0.49999997f)) / levels;
        }
        const float u = (e.crush - 0.45f) / 0.55f;
        // Testing u first keeps a negative base out of pow. Crush 0.725 gives u = 0.5 and hold =
        // 10, so groups of 11 samples.
        const int hold = u >= 0.0f ? (int) std::lround (std::pow (std::min (u, 1.0f), 1.7f) * 31.0f) : 0;
        if (hold > 0)
        {
            const int half = N / 2;
            for (float* buf : { out, q })
            {
                // Groups cover one period and are then copied, because a group length that does
                // not divide 2048 would fall differently in the second. The last group may be
                // shorter.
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
        bandLimitAndCentre (out, s);
    }

    if (e.drive > 0.005f)
    {
        // The curve expects a peak of 1, which norm maps back to 1, and the band limiting after
        // CRUSH may have moved it.
        scaleToPeak (out, N, 1.0f);
        const float p = std::pow (e.drive, 0.8f);
        const float k = 4.0f * p + 1.0f;
        const float norm = 1.0f / std::tanh (k);
        for (int i = 0; i < N; ++i)
        {
            const float y = std::tanh (k * out[i]) * norm;
            // At full drive the sine's argument reaches 1.25 pi, past its crest, so loud samples
            // fold back instead of flattening.
            out[i] = std::sin (y * (1.5f * p + 1.0f) * pi * 0.5f) * p + y * (1.0f - p);
        }
        bandLimitAndCentre (out, s);
    }

    scaleToPeak (out, N, 0.9f);
}
} // namespace vesktable
