// Band-limited mip levels, per-frame band descriptors and the blurred and
// smeared level records of a table.
#include "engine/wavetable/TableGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Derives everything a table stores beside its full-length frames. buildMips has to run for every
// frame first; buildBlurLevels then measures the frames and averages them across the morph axis,
// and buildSmearLevel also averages across harmonics. All of them work in the generator's shared
// buffers, and smearing overwrites mag and phase, so a spectrum left there by frame synthesis does
// not survive it.
constexpr int mipFrameSize = VeskTable::frameSize;

float rmsOf (const float* x, int n) noexcept
{
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        s += (double) x[i] * x[i];
    return (float) std::sqrt (s / n);
}

// Brings x to the RMS r0 unless that would push its peak above 0.99. With an RMS of 0.2, a target
// of 0.4 and a peak of 0.8, the wanted gain of 2 is held to 0.99 / 0.8, about 1.24. A silent
// buffer is left alone, which avoids dividing by zero.
void matchGain (float* x, int n, float r0) noexcept
{
    const float rk = rmsOf (x, n);
    float pk = 0.0f;
    for (int i = 0; i < n; ++i)
        pk = std::max (pk, std::abs (x[i]));
    if (rk > 1.0e-9f && pk > 1.0e-9f)
    {
        const float g = std::min (0.99f / pk, r0 / rk);
        if (g != 1.0f)
            for (int i = 0; i < n; ++i)
                x[i] *= g;
    }
}
} // namespace

// Writes the levels from firstLevel on by truncating spec and running shorter inverse transforms.
// spec holds 4096 bins when fullCycle is set, otherwise the 2048 bins of one period. It must not
// be fftIn, which is refilled for each level.
void VeskTableGenerator::spectrumToMips (const vesktable::Complex* spec, bool fullCycle, float* record,
                                         int firstLevel, float r0) noexcept
{
    for (int k = firstLevel; k < VeskTable::numMips; ++k)
    {
        const int len = VeskTable::mipLength (k);
        const int hk = VeskTable::mipHarmonics (k);
        const int n = fullCycle ? len : len / 2;
        // mipHarmonics counts bins of the two-period record. One period has half as many bins for
        // the same pitch, so a limit of 512 becomes 256.
        const int keep = fullCycle ? hk : hk / 2;
        const int srcN = fullCycle ? mipFrameSize : mipFrameSize / 2;
        // The forward transform is unnormalised and the inverse divides by its own shorter length,
        // so the bins shrink by the ratio of the two: a 1024-sample level takes a quarter.
        const float scale = (float) len / (float) mipFrameSize;

        std::fill (fftIn.begin(), fftIn.begin() + n, vesktable::Complex {});
        fftIn[0] = spec[0] * scale;
        for (int h = 1; h <= keep; ++h)
        {
            fftIn[(size_t) h] = spec[(size_t) h] * scale;
            fftIn[(size_t) (n - h)] = spec[(size_t) (srcN - h)] * scale;
        }
        const int order = juce::roundToInt (std::log2 ((double) n));
        fft (order).inverse (fftIn.data(), fftOut.data());

        float* out = record + VeskTable::kMipOffset[(size_t) k];
        for (int i = 0; i < n; ++i)
            out[i] = fftOut[(size_t) i].real();
        if (! fullCycle)
            std::copy (out, out + n, out + n);
        // Gain is matched after the second period is copied, so both halves get the same factor.
        matchGain (out, len, r0);
    }
}

// Level 0 is the frame as given; the others are cut from its spectrum and matched to its RMS.
// subOctave has to be set beforehand: when it is false only the first period is transformed and
// repeated, so any difference between the halves would be missing from the shorter levels.
void VeskTableGenerator::buildMips (const float* frame, VeskTable& table, int f) noexcept
{
    float* record = table.frame (f);
    std::copy (frame, frame + mipFrameSize, record);
    const float r0 = rmsOf (record, mipFrameSize);

    const int len = subOctave ? mipFrameSize : mipFrameSize / 2;
    for (int i = 0; i < len; ++i)
        fftIn[(size_t) i] = { record[i], 0.0f };
    fft (subOctave ? 12 : 11).forward (fftIn.data(), spectrum.data());
    spectrumToMips (spectrum.data(), subOctave, record, 1, r0);
}

// Works on the first period of level 0 only. An envelope follower runs round it three times and
// only the last lap is summed, by which time the start from zero has died away.
void VeskTableGenerator::frameLevelAndBands (VeskTable& table, int f) noexcept
{
    const float* x = table.mip (f, 0);
    const int half = mipFrameSize / 2;

    float env = 0.0f;
    double sum = 0.0, sumSq = 0.0;
    for (int pass = 0; pass < 3; ++pass)
        for (int i = 0; i < half; ++i)
        {
            env += (std::abs (x[i]) - env) * 0.009161651f;
            if (pass == 2)
            {
                sum += env;
                sumSq += (double) env * env;
            }
        }
    const double level = sum / half;
    table.frameLevel (f) = (float) level;
    // Mean square over squared mean of the envelope: 1 when it is steady, 2 when it spends half
    // the time at 0 and half at 1. The max absorbs rounding below 1, and a silent frame gets 1.
    table.frameCrest (f) = level > 1.0e-9 ? (float) std::max (1.0, (sumSq / half) / (level * level)) : 1.0f;

    for (int i = 0; i < half; ++i)
        fftIn[(size_t) i] = { x[i], 0.0f };
    fft (11).forward (fftIn.data(), spectrum.data());

    float* bands = table.bandDb (f);
    float top = -1.0e30f;
    for (int j = 0; j < VeskTable::numBands; ++j)
    {
        // Centres lie half an octave apart and each band reaches half an octave either way, so
        // neighbours overlap. For j = 4 the centre is 4 and the band covers harmonics 3 to 5. For
        // j = 1 the ceiling gives 2 and the floor 1, so the outer max keeps harmonic 2 and no band
        // is empty.
        const double c = std::pow (2.0, j / 2.0);
        const int lo = std::max (1, (int) std::ceil (c / 1.4142135));
        const int hi = std::max (lo, std::min (256, (int) std::floor (c * 1.4142135)));
        double p = 0.0;
        for (int k = lo; k <= hi; ++k)
        {
            // Scaled so that a sine of amplitude 1 gives a = 1. The band value is the mean power
            // per harmonic, and 1.0e-20 keeps the logarithm finite at silence.
            const double a = 2.0 * std::abs (spectrum[(size_t) k]) / half;
            p += a * a;
        }
        bands[j] = (float) (10.0 * std::log10 (p / (hi - lo + 1) + 1.0e-20));
        top = std::max (top, bands[j]);
    }
    // Needs the final top, hence a second loop: no band ends more than 60 dB below the loudest.
    for (int j = 0; j < VeskTable::numBands; ++j)
        bands[j] = std::max (bands[j], top - 60.0f);
}

void VeskTableGenerator::boxPasses (const float* const* src, float* const* dst, int count, int length,
                                    int radius, bool halve) noexcept
{
    // Two running-sum box passes (a tent of half-width 2 x radius) across
    // `count` frames, truncated at the ends. The first pass goes to scratch;
    // the second writes every frame, or every even frame i to dst[i / 2].
    float* mid = blurScratch.data();
    // The running sum sits behind the room for a full set of frames, so count and length must not
    // exceed numFrames and frameSize.
    float* sum = blurScratch.data() + (size_t) VeskTable::numFrames * VeskTable::frameSize;

    auto pass = [&] (auto srcAt, auto dstAt)
    {
        // The sum starts as the window of frame 0. With count 5 and radius 1, frame 0 averages
        // frames 0 and 1, frame 1 averages 0 to 2, and frame 4 averages 3 and 4.
        std::fill (sum, sum + length, 0.0f);
        for (int j = 0; j <= std::min (radius, count - 1); ++j)
        {
            const float* s = srcAt (j);
            for (int n = 0; n < length; ++n)
                sum[n] += s[n];
        }
        for (int i = 0; i < count; ++i)
        {
            const int lo = std::max (0, i - radius), hi = std::min (count - 1, i + radius);
            // A null target skips only the write; the window must still move on for the next
            // frame.
            if (float* d = dstAt (i))
            {
                const float inv = 1.0f / (float) (hi - lo + 1);
                for (int n = 0; n < length; ++n)
                    d[n] = sum[n] * inv;
            }
            if (i + radius + 1 < count)
            {
                const float* s = srcAt (i + radius + 1);
                for (int n = 0; n < length; ++n)
                    sum[n] += s[n];
            }
            if (i - radius >= 0)
            {
                const float* s = srcAt (i - radius);
                for (int n = 0; n < length; ++n)
                    sum[n] -= s[n];
            }
        }
    };

    auto midAt = [&] (int i) { return mid + (size_t) i * (size_t) length; };
    // This pass finishes reading src before the second one writes dst, so both may point to the
    // same records, as buildSmearLevel does.
    pass ([&] (int i) { return src[i]; }, midAt);
    pass ([&] (int i) -> const float* { return midAt (i); },
          [&] (int i) -> float* { return halve ? ((i & 1) == 0 ? dst[i / 2] : nullptr) : dst[i]; });
}

void VeskTableGenerator::buildBlurLevels (VeskTable& table, bool blurOn, bool smearOn) noexcept
{
    for (int e = 0; e < VeskTable::numFrames; ++e)
    {
        // Runs of identical frames take the descriptors of the frame before, which the ascending
        // loop has already filled.
        if (e > 0 && std::memcmp (table.mip (e, 0), table.mip (e - 1, 0), sizeof (float) * mipFrameSize) == 0)
        {
            std::copy (table.bandDb (e - 1), table.bandDb (e - 1) + VeskTable::numBands, table.bandDb (e));
            table.frameLevel (e) = table.frameLevel (e - 1);
            table.frameCrest (e) = table.frameCrest (e - 1);
            continue;
        }
        frameLevelAndBands (table, e);
    }

    table.blurBuilt = blurOn ? 1 : 0;
    // Smearing counts only together with blur, so a smeared table also has levels 1 and 2.
    // copyInitialTable relies on this when it copies levels 1 to 4 as one block.
    table.smearBuilt = (blurOn && smearOn) ? 1 : 0;
    if (! blurOn)
        return;

    std::array<const float*, VeskTable::numFrames> src {};
    std::array<float*, VeskTable::numFrames> dst {};
    for (int k = 0; k < VeskTable::numMips; ++k)
    {
        const int len = VeskTable::mipLength (k);
        for (int f = 0; f < VeskTable::numFrames; ++f)
            src[(size_t) f] = table.mip (f, k);
        for (int b = 1; b <= 2; ++b)
        {
            // Two box passes of radius r make a tent of half-width 2r, hence the halving: a
            // half-width of 6 gives radius 3.
            const int r = std::max (1, VeskTable::kBlurTentHw[(size_t) b] / 2);
            for (int i = 0; i < VeskTable::recordsPerLevel; ++i)
                dst[(size_t) i] = table.levelRecord (b, i) + VeskTable::kMipOffset[(size_t) k];
            boxPasses (src.data(), dst.data(), VeskTable::numFrames, len, r, true);
        }
    }

    if (smearOn)
    {
        buildSmearLevel (table, 3);
        buildSmearLevel (table, 4);
    }
}

// Record i starts from frame 2i. Its harmonic magnitudes are averaged with their neighbours while
// the phases stay, then the finished records are blurred along the morph axis.
void VeskTableGenerator::buildSmearLevel (VeskTable& table, int level) noexcept
{
    const float frac = VeskTable::kBlurSmearFrac[(size_t) level];
    constexpr int numH = 256;

    for (int i = 0; i < VeskTable::recordsPerLevel; ++i)
    {
        const float* base = table.mip (2 * i, 0);
        const float r0 = rmsOf (base, mipFrameSize);
        for (int n = 0; n < mipFrameSize; ++n)
            fftIn[(size_t) n] = { base[n], 0.0f };
        fft (12).forward (fftIn.data(), spectrum.data());

        for (int h = 1; h <= numH; ++h)
        {
            // Only even bins are harmonics of the note, since the transform spans two periods.
            mag[(size_t) h] = std::abs (spectrum[(size_t) (2 * h)]);
            phase[(size_t) h] = std::arg (spectrum[(size_t) (2 * h)]);
        }
        for (int h = 1; h <= numH; ++h)
        {
            // The spread grows with the harmonic number: with frac 0.1, harmonic 40 gets sigma 4
            // and radius 12. Dividing by wsum keeps the level right at harmonics 1 and 256, where
            // the window is cut off.
            const float sigma = std::max (0.5f, (float) h * frac);
            const int radius = std::max (1, (int) std::ceil (3.0f * sigma));
            double wsum = 0.0, vsum = 0.0;
            for (int m = std::max (1, h - radius); m <= std::min (numH, h + radius); ++m)
            {
                const double w = std::exp (-0.5 * (m - h) * (m - h) / ((double) sigma * sigma));
                wsum += w;
                vsum += w * mag[(size_t) m];
            }
            smeared[(size_t) h] = wsum > 1.0e-12 ? (float) (vsum / wsum) : mag[(size_t) h];
        }

        float* record = table.levelRecord (level, i);
        // Bin 1 completes one cycle over both periods, so energy there means the halves differ and
        // the full length is kept. Odd bins then pass through unsmeared.
        const bool fullCycle = std::abs (spectrum[1]) > 1.0e-6f;
        if (fullCycle)
        {
            for (int h = 1; h <= numH; ++h)
            {
                const auto v = std::polar (smeared[(size_t) h], phase[(size_t) h]);
                spectrum[(size_t) (2 * h)] = v;
                spectrum[(size_t) (mipFrameSize - 2 * h)] = std::conj (v);
            }
        }
        else
        {
            // One period: harmonic h at bin h, halved for the shorter transform.
            std::fill (spectrum.begin(), spectrum.begin() + mipFrameSize / 2, vesktable::Complex {});
            for (int h = 1; h <= numH; ++h)
            {
                const auto v = std::polar (0.5f * smeared[(size_t) h], phase[(size_t) h]);
                spectrum[(size_t) h] = v;
                spectrum[(size_t) (mipFrameSize / 2 - h)] = std::conj (v);
            }
        }
        spectrumToMips (spectrum.data(), fullCycle, record, 0, r0);
    }

    std::array<const float*, VeskTable::recordsPerLevel> src {};
    std::array<float*, VeskTable::recordsPerLevel> dst {};
    // Records are two frames apart, so the radius is halved once more than in buildBlurLevels: a
    // half-width of 8 is 4 frames, or 2 records.
    const int q = std::max (1, VeskTable::kBlurTentHw[(size_t) level] / 4);
    for (int k = 0; k < VeskTable::numMips; ++k)
    {
        for (int i = 0; i < VeskTable::recordsPerLevel; ++i)
        {
            dst[(size_t) i] = table.levelRecord (level, i) + VeskTable::kMipOffset[(size_t) k];
            src[(size_t) i] = dst[(size_t) i];
        }
        boxPasses (src.data(), dst.data(), VeskTable::recordsPerLevel, VeskTable::mipLength (k), q, false);
    }
}
