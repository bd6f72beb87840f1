/*
 * Turns a stereo or mono block into plate reverb, sample by sample. The summed input passes
 * predelay, high cut and four all-pass diffusers, then feeds two tank halves that feed each other
 * through rightTankOut. The output is a sum of taps inside the tank lines, then DC blocking,
 * width, low cut, high cut and mix. prepare must size the lines before process does anything;
 * reset clears them and sets snapPending, so the next block adopts its settings without a glide.
 * In the shimmer type a double-speed reader feeds the tank's own output back in an octave higher.
 */
#include "engine/effects/ReverbModule.h"

#include "engine/effects/EffectMath.h"

#include <algorithm>
#include <cmath>

namespace veskfx
{
namespace
{

int ceilInt (double x) noexcept { return (int) std::ceil (x); }

/** One smoothing step, flushed. */
void glide (float& s, float target, float k) noexcept { s = flush (s + k * (target - s)); }

/** One smoothing step that lands exactly on the target once within 1e-6. */
void glideSnap (float& s, float target, float k) noexcept
{
    s += k * (target - s);
    // The exact landing matters at the ends of the range: a mix that settles on 0 makes the output
    // equal the dry sample, where plain smoothing would leave a trace of wet.
    s = std::abs (target - s) <= 1.0e-6f ? target : flush (s);
}

/** Tank delay in samples, kept 4 inside both ends of its line. */
double clampDelay (double d, const ReverbModule::Line& line) noexcept
{
    // The margin leaves stored neighbours on both sides of the read point for the four-point
    // interpolation.
    return d < 4.0 ? 4.0 : std::min (d, (double) line.lineSize - 4.0);
}

/** Modulated all-pass base delay: the tank rule, then at most size - 16, at least 8. */
double clampModulatedBase (double d, const ReverbModule::Line& line) noexcept
{
    // The extra room is for the sine that runTankHalf adds to this base. The sum is clamped once
    // more there, because the excursion grows with the sample rate.
    return std::max (8.0, std::min (clampDelay (d, line), (double) line.lineSize - 16.0));
}

float finiteFlush (float v) noexcept { return flush (finiteOrZero (v)); }
} // namespace

void ReverbModule::Line::allocate (int size)
{
    // At least one sample, so that wrapping the write index has a valid range.
    lineSize = std::max (1, size);
    samples.assign ((size_t) lineSize, 0.0f);
    writeIndex = 0;
}

void ReverbModule::Line::clear() noexcept
{
    std::fill (samples.begin(), samples.end(), 0.0f);
    writeIndex = 0;
}

float ReverbModule::Line::read (double d) const noexcept
{
    return readFractional (samples.data(), lineSize, writeIndex, d);
}

// write() has already advanced the index, so d = 1 is the newest sample and d = 0 the oldest, next
// to be overwritten. The line must be allocated: with a lineSize of 0 the wrap loops could not
// move p.
float ReverbModule::Line::readInt (int d) const noexcept
{
    int p = writeIndex - d;
    while (p < 0)
        p += lineSize;
    while (p >= lineSize)
        p -= lineSize;
    return samples[(size_t) p];
}

void ReverbModule::Line::write (float x) noexcept
{
    samples[(size_t) writeIndex] = x;
    if (++writeIndex >= lineSize)
        writeIndex = 0;
}

void ReverbModule::prepare (double rate)
{
    sampleRate = rate > 0.0 ? rate : 44100.0;
    const double k = sampleRate / referenceRate;

    for (size_t i = 0; i < diffuser.size(); ++i)
    {
        // At 44100 Hz the ratio k is about 1.4818, so the nominal 142 becomes ceil(210.4) = 211.
        // The 8 spare samples keep the integer read inside the line.
        diffuserDelay[i] = std::max (4, ceilInt (diffuserNominal[i] * k));
        diffuser[i].allocate (diffuserDelay[i] + 8);
    }
    // At 44100 Hz this is 8820 + 8 = 8828. process caps the predelay at predelayLength - 8, which
    // is the 200 ms again.
    predelayLength = std::max (8, ceilInt (0.2 * sampleRate)) + 8;
    predelayLine.allocate (predelayLength);

    // The factor 3.0 stays above the 2.9 cap on the size scale in process, so the longest setting
    // still fits. Raising that cap means raising these factors too. The modulated all-passes get
    // 64 spare samples instead of 8 for their moving read point.
    apL1.allocate (ceilInt (3.0 * 672 * k) + 64);
    delayL1.allocate (ceilInt (3.0 * 4453 * k) + 8);
    apL2.allocate (ceilInt (3.0 * 1800 * k) + 8);
    delayL2.allocate (ceilInt (3.0 * 3720 * k) + 8);
    apR1.allocate (ceilInt (3.0 * 908 * k) + 64);
    delayR1.allocate (ceilInt (3.0 * 4217 * k) + 8);
    apR2.allocate (ceilInt (3.0 * 2656 * k) + 8);
    delayR2.allocate (ceilInt (3.0 * 3163 * k) + 8);

    // Two read heads travel over 80 ms, 3528 samples at 44100 Hz; the line is over twice that
    // long, so neither head comes near its far end.
    shimmerLength = std::max (64, (int) std::lround (0.08 * sampleRate));
    shimmerLine.allocate (2 * shimmerLength + 64);

    // Cycles per sample. The two rates differ so that the halves do not modulate in step.
    lfoIncL = (float) (0.63 / sampleRate);
    lfoIncR = (float) (0.71 / sampleRate);
    modExcursion = (float) (8.0 * sampleRate / 44100.0);
    // One-pole coefficients, exp(-1 / samples): 20 ms for parameter glides, 30 ms attack and 400
    // ms release for the shimmer level.
    smoothCoef = (float) std::exp (-1.0 / (0.02 * sampleRate));
    envAttack = (float) std::exp (-1.0 / (0.03 * sampleRate));
    envRelease = (float) std::exp (-1.0 / (0.4 * sampleRate));
    resetState(); // the lines were zeroed as they were sized
}

void ReverbModule::reset() noexcept
{
    for (auto& d : diffuser)
        d.clear();
    for (auto* l : { &predelayLine, &apL1, &delayL1, &apL2, &delayL2, &apR1, &delayR1, &apR2, &delayR2, &shimmerLine })
        l->clear();
    resetState();
}

void ReverbModule::resetState() noexcept
{
    dampL = dampR = inputHighcut = 0.0f;
    lfoPhaseL = lfoPhaseR = 0.0f;
    rightTankOut = 0.0f;
    lowcutState = highcutState = dcInPrev = dcOutPrev = {};
    // The heads start half a length apart and must stay so for their triangular weights to sum to
    // 1. Head A begins at weight 0, head B at weight 1.
    shimmerHeadA = 0.0f;
    shimmerHeadB = 0.5f * (float) shimmerLength;
    shimmerEnv = 0.0f;
    snapPending = true;
}

// Each line is read before it is written, so a delay of d gives the sample from d calls ago.
// decayS and dampCoefS come from the members, so process must glide them first. The return value
// is the end of the last delay, which the caller scales by decayS and feeds to the other half.
float ReverbModule::runTankHalf (Line& ap1, Line& delay1, Line& ap2, Line& delay2, float& damp, float& phase,
                                 float increment, const TankDelays& d, float u, float d2) noexcept
{
    phase += increment;
    if (phase >= 1.0f)
        phase -= 1.0f;
    const double modulated = clampDelay (d.ap1 + std::sin (juce::MathConstants<double>::twoPi * phase) * modExcursion, ap1);
    float y = ap1.read (modulated) + 0.7f * u;
    ap1.write (flush (u - 0.7f * y));
    y = finiteOrZero (y);
    const float r1 = delay1.read (d.delay1);
    delay1.write (flush (y));
    // A one-pole low-pass: a dampCoefS near 0 lets the signal through, one near 1 darkens each
    // pass more.
    damp = flush (damp + (r1 - damp) * (1.0f - dampCoefS));
    // Decay is applied here and again where a half feeds the other, so four times per full trip
    // round both halves. A decayS of 0.5 leaves 0.0625 after one trip.
    const float u2 = damp * decayS;
    const float y2 = ap2.read (d.ap2) - d2 * u2;
    ap2.write (flush (u2 + d2 * y2));
    const float z = finiteFlush (delay2.read (d.delay2));
    delay2.write (flush (y2));
    return z;
}

void ReverbModule::process (float* left, float* right, int n, const ReverbParams& p) noexcept
{
    // prepare makes predelayLength at least 16, so a value below 9 means the lines have no storage
    // yet.
    if (left == nullptr || predelayLength < 9)
        return;

    // Block targets.
    const int type = std::clamp (p.type, 0, 2);
    const float s = std::clamp (p.size, 0.0f, 1.0f);
    const float typeScale = type == 0 ? 1.0f : (type == 1 ? 1.35f : 1.25f);
    // The largest value reached is (0.55 + 1.3) * 1.35 = 2.4975, for type 1 at full size.
    const float scaleT = std::clamp ((0.55f + 1.3f * s) * typeScale, 0.3f, 2.9f);
    // The cap below 1 is what makes the loop die away: types 1 and 2 at full size would give 0.98
    // and are held at 0.97.
    const float decayT = std::clamp (0.2f + 0.75f * s + (type == 0 ? 0.0f : 0.03f), 0.1f, 0.97f);
    // With damp at 1, type 0 gives 800 + 2500 = 3300 Hz, while type 1 gives -1200 and lands on the
    // 200 Hz floor.
    const float dampHz = std::clamp (18000.0f - 17200.0f * std::clamp (p.damp, 0.0f, 1.0f)
                                         + (type == 0 ? 2500.0f : (type == 1 ? -2000.0f : 0.0f)),
                                     200.0f, 18000.0f);
    const float highHz = std::clamp (p.highcut, 1000.0f, 20000.0f);
    const float lowHz = std::clamp (p.lowcut, 20.0f, 2000.0f);
    auto coef = [this] (float hz) { return (float) std::exp (-juce::MathConstants<double>::twoPi * hz / sampleRate); };
    const float dampCoefT = coef (dampHz), highcutCoefT = coef (highHz), lowcutCoefT = coef (lowHz);
    const float predelayT = p.predelay < 0.0f ? 0.0f
                                              : std::min ((float) (std::min (200.0f, p.predelay) * 0.001 * sampleRate),
                                                          (float) (predelayLength - 8));
    const float widthT = std::clamp (p.width, 0.0f, 1.0f);
    const float mixT = std::clamp (p.mix, 0.0f, 1.0f);
    const float shimmerT = std::clamp (p.shimmer, 0.0f, 1.0f);

    if (snapPending)
    {
        scaleS = scaleT;
        decayS = decayT;
        dampCoefS = dampCoefT;
        highcutCoefS = highcutCoefT;
        lowcutCoefS = lowcutCoefT;
        predelayS = predelayT;
        widthS = widthT;
        mixS = mixT;
        shimmerS = shimmerT;
        snapPending = false;
    }

    const float k = 1.0f - smoothCoef;
    const double toRate = sampleRate / referenceRate;
    const bool shimmerType = type == 2;

    for (int i = 0; i < n; ++i)
    {
        glide (scaleS, scaleT, k);
        glide (decayS, decayT, k);
        glide (dampCoefS, dampCoefT, k);
        glide (highcutCoefS, highcutCoefT, k);
        glide (lowcutCoefS, lowcutCoefT, k);
        glide (predelayS, predelayT, k);
        glideSnap (widthS, widthT, k);
        glideSnap (mixS, mixT, k);
        glideSnap (shimmerS, shimmerT, k);

        // The second all-pass gain follows the decay: 0.2 gives 0.35, and from 0.35 upwards it
        // stays at 0.5.
        const float d2 = std::clamp (decayS + 0.15f, 0.25f, 0.5f);
        const float sh = (shimmerType && shimmerS > 1.0e-6f) ? std::clamp (0.85f * std::pow (shimmerS, 0.6f), 0.0f, 0.85f)
                                                              : 0.0f;

        auto L = [&] (int nominal) { return (double) scaleS * toRate * nominal; };
        const double dL1 = clampDelay (L (4453), delayL1), aL2 = clampDelay (L (1800), apL2),
                     dL2 = clampDelay (L (3720), delayL2), dR1 = clampDelay (L (4217), delayR1),
                     aR2 = clampDelay (L (2656), apR2), dR2 = clampDelay (L (3163), delayR2);
        const double aL1 = clampModulatedBase (L (672), apL1), aR1 = clampModulatedBase (L (908), apR1);

        // Taps are read after this sample's writes, when a delay of 1 is the newest sample; a
        // shorter one would reach the slot about to be overwritten.
        auto tap = [] (double d) { return std::max (1.0, d); };
        const double t3720a = tap (0.15 * dL2), t3720b = tap (0.85 * dL2), t4453 = tap (0.45 * dL1),
                     t4217 = tap (0.4 * dR1), t2656 = tap (0.6 * aR2), t3163 = tap (0.1 * dR2), t1800 = tap (0.5 * aL2);

        // The dry samples are taken first because the output overwrites the same buffers.
        const float dryL = left[i];
        const float dryR = right != nullptr ? right[i] : dryL;
        // The gate scales what enters the reverb, not the dry signal or the tail, so a closed gate
        // lets the tail ring out.
        float x = 0.5f * (dryL + dryR) * (p.gate != nullptr ? p.gate[i] : 1.0f);
        x = finiteOrZero (x);

        // Predelay.
        predelayLine.samples[(size_t) predelayLine.writeIndex] = flush (x);
        // The index has not moved yet, so the delay counts from the sample just stored. A delay of
        // 0 takes that sample directly, as interpolation would need a newer neighbour.
        const float delayed = predelayS <= 0.0f ? flush (x) : predelayLine.read (predelayS);
        predelayLine.writeIndex = (predelayLine.writeIndex + 1) % predelayLine.lineSize;

        inputHighcut = flush (inputHighcut + (delayed - inputHighcut) * (1.0f - highcutCoefS));

        // Input diffusers.
        constexpr float g[4] = { 0.75f, 0.75f, 0.625f, 0.625f };
        float u = inputHighcut;
        for (size_t d = 0; d < 4; ++d)
        {
            // Schroeder all-pass: the read comes before the write, which makes the delay exactly
            // diffuserDelay samples.
            const float v = diffuser[d].readInt (diffuserDelay[d]);
            const float y = v - g[d] * u;
            diffuser[d].write (flush (u + g[d] * y));
            u = finiteOrZero (y);
        }
        float e = u;

        // Octave-up shimmer fed back into the tank.
        if (sh > 1.0e-6f)
        {
            // Long decays get less shimmer feedback, since the loop already keeps more: a decay of
            // 0.2 gives 1, 0.5 about 0.61, and 0.9 the floor of 0.35. levelGain also pulls the
            // feedback down once the tank level passes 0.5.
            const float t = std::max (0.35f, std::min (1.0f, (0.97f - decayS) / 0.77f));
            const float levelGain = shimmerEnv > 0.5f ? 0.5f / shimmerEnv : 1.0f;
            const float len = (float) shimmerLength;
            const float wA = 1.0f - std::abs (2.0f * shimmerHeadA / len - 1.0f);
            const float wB = 1.0f - std::abs (2.0f * shimmerHeadB / len - 1.0f);
            const float raw = finiteFlush (wA * shimmerLine.read (shimmerHeadA) + wB * shimmerLine.read (shimmerHeadB));
            const float pIn = softLimit (levelGain * t * sh * raw);
            // The delay shrinks by one while the write position advances by one, so the head reads
            // at double speed, an octave up. It jumps back a full length where its weight is 0,
            // which hides the jump.
            shimmerHeadA -= 1.0f;
            if (shimmerHeadA <= 0.0f)
                shimmerHeadA += len;
            shimmerHeadB -= 1.0f;
            if (shimmerHeadB <= 0.0f)
                shimmerHeadB += len;
            e = finiteOrZero (flush (e) + pIn);
        }

        // The two tank halves; the right one is fed by this sample's left output.
        const float zL = runTankHalf (apL1, delayL1, apL2, delayL2, dampL, lfoPhaseL, lfoIncL,
                                      { aL1, dL1, aL2, dL2 }, e + decayS * rightTankOut, d2);
        // The left half used the right output of the previous sample; the right half uses the left
        // output of this one. Swapping the calls would change the loop.
        const float zR = runTankHalf (apR1, delayR1, apR2, delayR2, dampR, lfoPhaseR, lfoIncR,
                                      { aR1, dR1, aR2, dR2 }, e + decayS * zL, d2);
        rightTankOut = zR;

        if (shimmerType)
        {
            const float level = std::abs (0.5f * (zL + zR));
            const float c = level <= shimmerEnv ? envRelease : envAttack;
            shimmerEnv = flush (c * shimmerEnv + (1.0f - c) * level);
        }
        // Line and heads both stand still while shimmer is off, so their relative positions hold
        // when it returns.
        if (sh > 1.0e-6f)
            shimmerLine.write (finiteFlush (0.5f * (zL + zR)));

        // Output taps, read after this sample's writes.
        float wetL = 0.6f * (delayR2.read (t3163) + delayL2.read (t3720a) + delayR1.read (t4217))
                   - 0.6f * (apR2.read (t2656) + delayL1.read (t4453) + apL2.read (t1800) + delayL2.read (t3720b));
        // The mirror image of the left sum: same tap lengths, with left and right lines exchanged.
        float wetR = 0.6f * (delayL2.read (t3163) + delayR2.read (t3720a) + delayL1.read (t4217))
                   - 0.6f * (apL2.read (t2656) + delayR1.read (t4453) + apR2.read (t1800) + delayR2.read (t3720b));
        float wet[2] = { finiteFlush (wetL), finiteFlush (wetR) };

        for (size_t c = 0; c < 2; ++c)
        {
            // DC blocker. Offsets would otherwise build up in the mix of taps; the pole at 0.995
            // puts the corner near 35 Hz at 44100 Hz.
            const float out = wet[c] - dcInPrev[c] + 0.995f * dcOutPrev[c];
            dcInPrev[c] = flush (wet[c]);
            dcOutPrev[c] = flush (out);
            wet[c] = out;
        }

        const float mid = 0.5f * (wet[0] + wet[1]);
        const float side = 0.5f * (wet[0] - wet[1]) * widthS;
        wet[0] = mid + side;
        wet[1] = mid - side;

        for (size_t c = 0; c < 2; ++c)
        {
            // The low cut subtracts a low-passed copy, and the high cut then low-passes what
            // remains.
            lowcutState[c] = flush (lowcutState[c] + (wet[c] - lowcutState[c]) * (1.0f - lowcutCoefS));
            const float h = wet[c] - lowcutState[c];
            highcutState[c] = flush (highcutState[c] + (h - highcutState[c]) * (1.0f - highcutCoefS));
            wet[c] = finiteOrZero (highcutState[c]);
        }

        left[i] = dryL + (wet[0] - dryL) * mixS;
        if (right != nullptr)
            right[i] = dryR + (wet[1] - dryR) * mixS;
    }

    if (p.limit)
    {
        softLimitBlock (left, n);
        softLimitBlock (right, n);
    }
}
} // namespace veskfx
