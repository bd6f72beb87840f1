/*
 * Limits peaks in place on one or two channels, using lookahead. Each input sample is kept raw,
 * then driven into a second ring, and runPipeline() applies what the mode asks for: one gain
 * stage, two gain stages, an oversampled soft clipper, or that clipper followed by a gain stage.
 * Output is read lookahead samples behind the input, so a gain can fall before its peak leaves.
 * The rings share one running sample position, and prepare() must size them before process() does
 * any work. On a mode change or switch-on, stored input is replayed to rebuild the detector and
 * stage state.
 */
#include "engine/post/LimitModule.h"
#include "engine/voice/VoiceLanes.h"

#include "engine/post/FlushDenormal.h"

#include <algorithm>
#include <cmath>

namespace veskpost
{
namespace
{
// Sums the power series of I0. Each term is (x / 2)^k / k!, built from the one before it, and
// enters the sum squared.
double besselI0 (double x)
{
    double sum = 0.0, term = 1.0;
    for (int k = 0; k < 40; ++k)
    {
        if (k > 0)
            term *= (x / 2.0) / k;
        sum += term * term;
    }
    return sum;
}

double kaiser (double x, double beta, double halfWidth)
{
    const double r = x / halfWidth;
    // The clamp keeps the square root real when x is at or slightly past the window's edge.
    return besselI0 (beta * std::sqrt (juce::jmax (0.0, 1.0 - r * r))) / besselI0 (beta);
}

double sinc (double t)
{
    if (t == 0.0)
        return 1.0;
    const double a = juce::MathConstants<double>::pi * t;
    return std::sin (a) / a;
}

// n counts quarter samples, so the sinc is zero at every nonzero multiple of 4. The half width of
// 49 keeps all 97 taps, -48 .. 48, inside the window.
double prototype4x (int n) { return sinc (n / 4.0) * kaiser (n, 7.5, 49.0); }

// Passes values up to 0.75 c unchanged, then bends with slope 1 at the knee toward 0.98 c. With c
// = 1, an input of 1.0 gives 0.75 + 0.23 * tanh (0.25 / 0.23), about 0.933.
float softClip (float v, float c) noexcept
{
    const float knee = 0.75f * c, span = 0.23f * c;
    const float a = std::abs (v);
    if (a <= knee)
        return v;
    return std::copysign (knee + span * std::tanh ((a - knee) / span), v);
}

/** The soft safety after the PUNCH gain: peaks above 0.9 c bend toward 0.98 c. */
float punchSafety (float y, float c) noexcept
{
    const float a = std::abs (y);
    if (a <= 0.9f * c)
        return y;
    return std::copysign (0.9f * c + 0.08f * c * std::tanh ((a - 0.9f * c) / (0.08f * c)), y);
}
} // namespace

const LimitOsTables& LimitOsTables::get()
{
    static const LimitOsTables tables = []
    {
        LimitOsTables t;
        // Each phase is divided by its own sum, so a constant input comes out equal at all three
        // in-between points. Phase 0 is the sample itself and needs no taps.
        for (int i = 1; i <= 3; ++i)
        {
            double sum = 0.0;
            for (int k = 0; k < 24; ++k)
                sum += prototype4x (i + 44 - 4 * k);
            for (int k = 0; k < 24; ++k)
                t.upTaps[(size_t) i][(size_t) k] = (float) (prototype4x (i + 44 - 4 * k) / sum);
        }
        double dsum = 0.0;
        for (int n = 0; n < 97; ++n)
            dsum += prototype4x (n - 48);
        for (int n = 0; n < 97; ++n)
            t.decTaps[(size_t) n] = (float) (prototype4x (n - 48) / dsum);
        // Column j interpolates at p + j/8 from the 64 samples p - 31 .. p + 32, again normalised
        // to a sum of 1.
        for (int j = 1; j <= 7; ++j)
        {
            double sum = 0.0;
            for (int k = 0; k < 64; ++k)
            {
                const double a = 31 - k + j / 8.0;
                sum += sinc (a) * kaiser (a, 8.0, 32.0);
            }
            for (int k = 0; k < 64; ++k)
            {
                const double a = 31 - k + j / 8.0;
                t.tpTaps[(size_t) k][(size_t) j] = (float) (sinc (a) * kaiser (a, 8.0, 32.0) / sum);
            }
        }
        return t;
    }();
    return tables;
}

void LimitModule::prepare (double rate)
{
    sampleRate = rate;
    lookahead = lookaheadFor (rate);
    // The ring length is a power of two, so & mask wraps positions, including the negative ones
    // primePipe() can produce. A lookahead of 240 needs 366 and gets 512.
    int n = 64;
    while (n < lookahead + 126)
        n *= 2;
    mask = n - 1;
    mask4 = 4 * n - 1;
    // Holds the longest window configure() asks of a detector, lookahead + 1 targets, with some
    // room.
    dequeCap = lookahead + 36;
    for (auto& c : chans)
    {
        for (auto* v : { &c.raw, &c.driven, &c.stageOut, &c.clipResidual })
            v->assign ((size_t) n, 0.0f);
        c.osResidual.assign ((size_t) (4 * n), 0.0f);
        for (auto& d : c.det)
        {
            d.minValues.assign ((size_t) dequeCap, 0.0f);
            d.minStamps.assign ((size_t) dequeCap, 0);
            d.avgRing.assign ((size_t) dequeCap, 1.0f);
        }
    }
    // Builds the tables here, so that the audio thread does not pay for it on first use.
    LimitOsTables::get();
    // A linear on/off fade of 15 ms: 720 steps at 48 kHz. Drive and ceiling use a 10 ms one-pole
    // instead, and meters collect over 5 ms, 240 samples at 48 kHz.
    enableStep = (float) (1.0 / juce::jmax (1.0, 0.015 * rate));
    smoothCoef = rate > 0.0 ? (float) (1.0 - std::exp (-1.0 / (0.01 * rate))) : 1.0f;
    histDecim = juce::jmax (16, (int) std::lround (0.005 * rate));
    reset();
}

void LimitModule::resetDetector (Det& d) noexcept
{
    d.minHead = d.minCount = 0;
    std::fill (d.avgRing.begin(), d.avgRing.end(), 1.0f);
    d.avgSum = 0.0;
    d.avgPos = 0;
    // Marks the average as not started; chainStep() then sets the sum to match a ring full of
    // unity gains.
    d.avgOnes = 1 << 30;
    d.env = d.envFast = d.envSlow = 1.0f;
    d.autoLevel = 0.0f;
    d.prevInterPeak = 0.0f;
}

void LimitModule::resetChannelsForReplay (bool clearStages) noexcept
{
    for (auto& c : chans)
    {
        for (auto& d : c.det)
            resetDetector (d);
        if (clearStages)
            for (auto* v : { &c.stageOut, &c.clipResidual, &c.osResidual })
                std::fill (v->begin(), v->end(), 0.0f);
        // Far before any position in use, so clipStep() sees no recent clipping.
        c.lastClip = -1000000;
    }
}

void LimitModule::reset() noexcept
{
    for (auto& c : chans)
        for (auto* v : { &c.raw, &c.driven })
            std::fill (v->begin(), v->end(), 0.0f);
    resetChannelsForReplay (true);
    pos = 0;
    enableLevel = 0.0f;
    enabled = false;
    // The next process() call takes its parameters at once instead of fading or gliding to them.
    needsInit = true;
    mode = 0;
    histCount = 0;
    histAcc = { 0.0f, 0.0f, 0.0f, 1.0f };
    meterGrDb.store (0.0f, std::memory_order_relaxed);
    meterOutPeak.store (0.0f, std::memory_order_relaxed);
}

namespace
{
/** The 64-tap true-peak sums of N rings side by side, each taken in the
    same order as a ring alone, so a ring's sums don't depend on its company. */
template <size_t N>
void truePeakSums (const LimitOsTables& t, const std::array<const float*, N>& rings, juce::int64 p, int mask,
                   const std::array<std::array<float, 8>*, N>& outs) noexcept
{
    using veskvoice::Lanes;
    std::array<Lanes, N> sums;
    sums.fill (Lanes::splat (0.0f));
    for (int k = 0; k < 64; ++k)
    {
        // One lane holds one phase, so a single pass over the taps produces all eight sums for
        // each ring.
        const Lanes taps = Lanes::load (t.tpTaps[(size_t) k].data());
        const auto at = (size_t) ((p - 31 + k) & mask);
        for (size_t c = 0; c < N; ++c)
            sums[c] = sums[c] + taps * Lanes::splat (rings[c][at]);
    }
    for (size_t c = 0; c < N; ++c)
        sums[c].store (outs[c]->data());
}
} // namespace

void LimitOsTables::truePeakPhases (const float* ring, juce::int64 p, int mask, std::array<float, 8>& out) const noexcept
{
    truePeakSums<1> (*this, { ring }, p, mask, { &out });
}

void LimitOsTables::truePeakPhasesOfPair (const float* ringA, const float* ringB, juce::int64 p, int mask,
                                          std::array<float, 8>& outA, std::array<float, 8>& outB) const noexcept
{
    truePeakSums<2> (*this, { ringA, ringB }, p, mask, { &outA, &outB });
}

// Returns the level around one sample. With true peak on, this is the largest of the sample, the
// interpolated peak after it and the one before it. The latter is carried in prevInterPeak, so
// positions must be visited in order without gaps.
float LimitModule::levelAt (Det& det, const std::vector<float>& ring, juce::int64 position, const DetCfg& cfg,
                            const std::array<float, 8>& phases) const noexcept
{
    const juce::int64 p = position - cfg.delay;
    const float x = std::abs (ring[(size_t) (p & mask)]);
    if (! cfg.truePeak)
        return x;

    std::array<float, 9> a {};
    std::copy (phases.begin(), phases.end(), a.begin());
    // Slots 0 and 8 take the real samples at p and p + 1, so the seven interpolated points have
    // neighbours on both sides.
    a[0] = x;
    for (int j = 1; j <= 7; ++j)
        a[(size_t) j] = std::abs (a[(size_t) j]);
    a[8] = std::abs (ring[(size_t) ((p + 1) & mask)]);

    float peak = 0.0f;
    for (int j = 1; j <= 7; ++j)
        peak = juce::jmax (peak, a[(size_t) j]);
    for (int j = 1; j <= 7; ++j)
    {
        const float prev = a[(size_t) (j - 1)], here = a[(size_t) j], next = a[(size_t) (j + 1)];
        if (here >= prev && here >= next && here != 0.0f)
        {
            // Fits a parabola through three points to find a peak between them. For 0.9, 1.0,
            // 0.96: d = -0.14, q = 0.214, and the peak is about 1.0032. A d near zero means a flat
            // top with nothing to gain.
            const float d = prev - 2.0f * here + next;
            if (d <= -1.0e-12f)
            {
                const float q = juce::jlimit (-0.5f, 0.5f, 0.5f * (prev - next) / d);
                peak = juce::jmax (peak, here - 0.25f * (prev - next) * q);
            }
        }
    }
    const float level = juce::jmax (x, peak, det.prevInterPeak);
    det.prevInterPeak = peak;
    return level;
}

// Gives the gain that brings level down to the limit: level 2 against limit 1 gives 0.5. It never
// exceeds 1, and silence gives 1 without a division.
float LimitModule::targetFor (float level, const DetCfg& cfg) const noexcept
{
    const float limit = ceilingLin * cfg.ceilingScale;
    return level > limit ? limit / level : 1.0f;
}

void LimitModule::linkTargets (float* t, int numChannels) const noexcept
{
    if (numChannels < 2)
        return;
    // Targets only move down, toward the lower one. With 0.5 and 1.0 at link 0.5 they become 0.5
    // and 0.75; at link 1 both are 0.5.
    const float m = juce::jmin (t[0], t[1]);
    t[0] += (m - t[0]) * link;
    t[1] += (m - t[1]) * link;
}

// Turns one target into one smoothed gain: the sliding minimum holds a reduction, the followers
// shape attack and release, and the moving average rounds off the steps. Call it once per sample
// with rising positions, because the stamps and the average both count samples.
float LimitModule::chainStep (Det& d, juce::int64 position, float t, const DetCfg& cfg) noexcept
{
    // Sliding minimum over the last holdLen + 1 targets.
    const int cap = dequeCap;
    // Values at or above the new target can no longer be the minimum, so they are dropped and the
    // queue rises from front to back. After 0.8, 0.5, 0.7 it holds 0.5, 0.7; once 0.5 expires, 0.7
    // is the minimum.
    while (d.minCount > 0 && d.minValues[(size_t) ((d.minHead + d.minCount - 1) % cap)] >= t)
        --d.minCount;
    if (d.minCount == cap)
    {
        d.minHead = (d.minHead + 1) % cap;
        --d.minCount;
    }
    const int back = (d.minHead + d.minCount) % cap;
    d.minValues[(size_t) back] = t;
    d.minStamps[(size_t) back] = position;
    ++d.minCount;
    while (d.minCount > 1 && d.minStamps[(size_t) d.minHead] < position - cfg.holdLen)
    {
        d.minHead = (d.minHead + 1) % cap;
        --d.minCount;
    }
    const float m = d.minValues[(size_t) d.minHead];

    auto follow = [&] (float& e, float r)
    {
        // A zero attack coefficient means an instant fall to the minimum; release always
        // approaches it from below.
        if (m < e)
            e = cfg.attackCoef > 0.0f ? m + (e - m) * cfg.attackCoef : m;
        else
            e = m - (m - e) * r;
        // Without this snap the follower would creep toward 1 without a definite end, and the
        // count of exact unity gains below depends on reaching it.
        if (std::abs (e - m) < 1.0e-7f)
            e = m;
    };
    follow (d.env, releaseCoef);
    follow (d.envFast, fastReleaseCoef);
    follow (d.envSlow, slowReleaseCoef);
    d.autoLevel += ((1.0f - m) - d.autoLevel) * autoCoef;

    // Auto release blends from fast to slow as average reduction grows: an autoLevel of 0.1 gives
    // 40 percent slow, and 0.25 or more gives slow alone.
    float g = autoRelease ? d.envFast + (d.envSlow - d.envFast) * juce::jlimit (0.0f, 1.0f, 4.0f * d.autoLevel) : d.env;
    // With instant attack the gain must not exceed the held minimum, even by the rounding of the
    // blend.
    if (cfg.attackCoef <= 0.0f && m < g)
        g = m;

    // Moving average of avgLen gains, exact again after a run of unity gains.
    const int A = juce::jmax (1, cfg.avgLen);
    const bool started = d.avgOnes != (1 << 30);
    if (! started)
    {
        d.avgSum = A;
        d.avgPos = 0;
    }
    const int slot = d.avgPos < A ? d.avgPos : 0;
    d.avgSum += g - d.avgRing[(size_t) slot];
    d.avgRing[(size_t) slot] = g;
    d.avgPos = slot + 1 >= A ? 0 : slot + 1;
    if (g != 1.0f)
        d.avgOnes = 0;
    else
    {
        d.avgOnes = (started ? d.avgOnes : A) + 1;
        // Adding and subtracting gains gathers rounding error. After A unity gains in a row the
        // ring holds only ones, so the sum can be set exactly.
        if (d.avgOnes >= A)
            d.avgSum = A;
    }
    return (float) (d.avgSum / A);
}

// Clips at four times the rate but filters only the residual, clipped minus unclipped. Where
// nothing clips the residual is zero and the driven signal passes unchanged. The result for
// position s - 23 is ready at step s.
void LimitModule::clipStep (Chan& ch, juce::int64 s) noexcept
{
    const float c = ceilingLin;
    const auto& tables = LimitOsTables::get();
    const float x = ch.driven[(size_t) (s & mask)];
    const float r = softClip (x, c) - x;
    ch.osResidual[(size_t) ((4 * s) & mask4)] = r;
    if (r != 0.0f)
        ch.lastClip = s;

    std::array<float, 24> w {};
    for (int k = 0; k < 24; ++k)
        w[(size_t) k] = ch.driven[(size_t) ((s - 23 + k) & mask)];
    for (int i = 1; i <= 3; ++i)
    {
        float v = 0.0f;
        for (int k = 0; k < 24; ++k)
            v += tables.upTaps[(size_t) i][(size_t) k] * w[(size_t) k];
        const float ri = softClip (v, c) - v;
        // The 24 samples s - 23 .. s are centred so that phase i lands at s - 12 + i/4.
        ch.osResidual[(size_t) ((4 * (s - 12) + i) & mask4)] = ri;
        if (ri != 0.0f)
            ch.lastClip = juce::jmax (ch.lastClip, s - 12);
    }

    float d = 0.0f;
    // The 97 taps reach from s - 35 to s - 11 in whole samples. If the last clipping is older,
    // every residual under them is zero and the sum can be skipped.
    if (ch.lastClip >= s - 35)
        for (int n = 0; n < 97; ++n)
            d += tables.decTaps[(size_t) n] * ch.osResidual[(size_t) ((4 * (s - 23) - 48 + n) & mask4)];
    const auto at = (size_t) ((s - 23) & mask);
    ch.clipResidual[at] = d;
    ch.stageOut[at] = ch.driven[at] + d;
}

// Advances the chosen mode by one sample. gains is what process() applies at the output, while
// totalGains also includes the first stage and serves the meter. Unused channels keep a gain of 1.
void LimitModule::runPipeline (juce::int64 s, int numChannels, float* gains, float* totalGains) noexcept
{
    gains[0] = gains[1] = totalGains[0] = totalGains[1] = 1.0f;
    float t[2] { 1.0f, 1.0f };

    auto gainStage = [&] (int det, const DetCfg& cfg, bool fromStage, juce::int64 at, float* out)
    {
        const auto ringOf = [&] (int c) -> const std::vector<float>& { return fromStage ? chans[(size_t) c].stageOut : chans[(size_t) c].driven; };
        std::array<std::array<float, 8>, 2> phases {};
        if (cfg.truePeak && numChannels > 0)
        {
            const auto& tables = LimitOsTables::get();
            const juce::int64 p = at - cfg.delay;
            if (numChannels >= 2)
                tables.truePeakPhasesOfPair (ringOf (0).data(), ringOf (1).data(), p, mask, phases[0], phases[1]);
            else
                tables.truePeakPhases (ringOf (0).data(), p, mask, phases[0]);
        }
        // All targets are found before linking, since linkTargets() needs both channels.
        for (int c = 0; c < numChannels; ++c)
            t[c] = targetFor (levelAt (chans[(size_t) c].det[(size_t) det], ringOf (c), at, cfg, phases[(size_t) c]), cfg);
        linkTargets (t, numChannels);
        for (int c = 0; c < numChannels; ++c)
            out[c] = chainStep (chans[(size_t) c].det[(size_t) det], s, t[c], cfg);
    };

    switch (mode)
    {
        case 0:
            gainStage (0, cfgA, false, s, gains);
            totalGains[0] = gains[0];
            totalGains[1] = gains[1];
            break;
        case 1:
        {
            float g1[2] { 1.0f, 1.0f };
            gainStage (0, cfgA, false, s, g1);
            // The first gain applies stage1Offset samples late, giving it time to fall. Its output
            // must be written before the second stage runs, whose newest tap reads exactly
            // position o.
            const juce::int64 o = s - stage1Offset;
            for (int c = 0; c < numChannels; ++c)
            {
                auto& ch = chans[(size_t) c];
                const auto at = (size_t) (o & mask);
                ch.stageOut[at] = punchSafety (g1[c] * ch.driven[at], ceilingLin);
            }
            gainStage (1, cfgB, true, o, gains);
            totalGains[0] = g1[0] * gains[0];
            totalGains[1] = g1[1] * gains[1];
            break;
        }
        case 2:
            for (int c = 0; c < numChannels; ++c)
                clipStep (chans[(size_t) c], s);
            break;
        default:
            for (int c = 0; c < numChannels; ++c)
                clipStep (chans[(size_t) c], s);
            // The clipper has just finished s - 23, which is the newest sample this detector
            // reads.
            gainStage (1, cfgB, true, s - 23, gains);
            totalGains[0] = gains[0];
            totalGains[1] = gains[1];
            break;
    }
}

// Rebuilds the state as if the current mode had already been running, by replaying the last
// lookahead + 64 positions from the driven ring. The gains are discarded; only detector and stage
// contents matter. Set mode and configuration first.
void LimitModule::primePipe (int numChannels, float ceiling) noexcept
{
    ceilingLin = ceiling;
    resetChannelsForReplay (true);
    float gains[2], total[2];
    for (juce::int64 p = pos - lookahead - 64; p < pos; ++p)
        runPipeline (p, numChannels, gains, total);
}

// Times each stage so that reduction is in place when the peak leaves, L samples after it came in.
// The true-peak taps reach 32 samples ahead, hence the delay of 32.
void LimitModule::configure (const PostRackParams& params, int newMode) noexcept
{
    const int L = lookahead;
    const int P = juce::jmax (12, L / 4);
    const bool tp = params.truePeak;
    const bool punch = params.style == 1;
    switch (newMode)
    {
        case 0:
            // A peak at p is measured at p + 32 and leaves at p + L, which leaves L - 31 gains
            // counting both ends.
            cfgA = { 32, tp, L - 31, tp ? L : L - 32, punch ? (float) std::exp (-1.0 / (0.3 * (L - 31))) : 0.0f,
                     tp ? truePeakScale : 1.0f };
            break;
        case 1:
            // The lookahead is split: the first stage works on plain samples for L - P - 31 of it,
            // and the true-peak stage gets 32 for its taps and the last P gains.
            cfgA = { 0, false, L - P - 30, L - P - 31, (float) std::exp (-1.0 / (0.3 * (L - P - 30))), 1.0f };
            cfgB = { 32, true, P, P + 31, 0.0f, truePeakScale };
            stage1Offset = L - P - 31;
            break;
        case 3:
            // The clipper's 23 and the taps' 32 make 55 samples, so L - 54 gains remain.
            cfgB = { 32, true, L - 54, L - 23, 0.0f, clipTruePeakScale };
            stage1Offset = 23;
            break;
        default: break;
    }
}

// Gathers extremes over histDecim samples, then publishes one history entry and the two meter
// values through atomics. A lowest gain of 0.5 reads as -6.02 dB; the floor stops at -120 dB.
void LimitModule::pushMeters (float lowOut, float highOut, float highIn, float minGain) noexcept
{
    histAcc[0] = juce::jmin (histAcc[0], lowOut);
    histAcc[1] = juce::jmax (histAcc[1], highOut);
    histAcc[2] = juce::jmax (histAcc[2], highIn);
    histAcc[3] = juce::jmin (histAcc[3], minGain);
    if (++histCount < histDecim)
        return;
    const float gr = 20.0f * std::log10 (juce::jmax (histAcc[3], 0.000001f));
    const auto w = histWrite.load (std::memory_order_relaxed);
    auto& e = hist[(size_t) (w % hist.size())];
    e.minOut.store (histAcc[0], std::memory_order_relaxed);
    e.maxOut.store (histAcc[1], std::memory_order_relaxed);
    e.maxIn.store (histAcc[2], std::memory_order_relaxed);
    e.grDb.store (gr, std::memory_order_relaxed);
    histWrite.store (w + 1, std::memory_order_relaxed);
    meterGrDb.store (gr, std::memory_order_relaxed);
    meterOutPeak.store (juce::jmax (histAcc[1], -histAcc[0]), std::memory_order_relaxed);
    histCount = 0;
    histAcc = { 0.0f, 0.0f, 0.0f, 1.0f };
}

// Does nothing on a null left pointer, an empty block or before prepare(). Parameters are read
// once per block; drive, ceiling and the on/off fade then move per sample.
void LimitModule::process (float* left, float* right, int n, const PostRackParams& params, bool on, bool delta) noexcept
{
    if (left == nullptr || n < 1 || ! prepared())
        return;
    const int numChannels = right != nullptr ? 2 : 1;
    float* io[2] = { left, right };

    const float driveLin = std::pow (10.0f, juce::jlimit (0.0f, 24.0f, params.drive) / 20.0f);
    const float ceilTarget = std::pow (10.0f, juce::jlimit (-12.0f, 0.0f, params.ceiling) / 20.0f);
    link = juce::jlimit (0.0f, 1.0f, params.link);
    autoRelease = params.autoGain;
    const double r = juce::jlimit (1.0, 1000.0, (double) params.release);
    auto coefFor = [this] (double ms) { return (float) std::exp (-1.0 / (juce::jmax (0.001 * ms, 0.0001) * sampleRate)); };
    releaseCoef = coefFor (r);
    fastReleaseCoef = coefFor (juce::jmax (0.15 * r, 0.5));
    slowReleaseCoef = coefFor (2.5 * r);
    autoCoef = 1.0f - releaseCoef;

    const int style = juce::jlimit (0, 2, params.style);
    const int newMode = style == 2 ? (params.truePeak ? 3 : 2) : (style == 1 && params.truePeak ? 1 : 0);
    configure (params, newMode);

    if (needsInit)
    {
        // After a reset the rings are empty, so there is no history to replay and all values start
        // at their targets.
        needsInit = false;
        enableLevel = on ? 1.0f : 0.0f;
        enabled = on;
        driveS = driveLin;
        ceilingS = ceilTarget;
        ceilingLin = ceilTarget;
        mode = newMode;
        resetChannelsForReplay (false);
    }
    else if (enabled)
    {
        // Replaying in the new mode avoids a stretch of output with empty stages and no reduction.
        if (newMode != mode)
        {
            mode = newMode;
            primePipe (numChannels, ceilTarget);
        }
    }
    else if (on || enableLevel > 0.0f)
    {
        driveS = driveLin;
        ceilingS = ceilTarget;
        mode = newMode;
        enabled = true;
        // While off, only the raw ring is filled. The driven ring is rebuilt from it with the new
        // drive before the replay reads it.
        for (auto& ch : chans)
            for (juce::int64 i = juce::jmax ((juce::int64) 0, pos - (mask + 1)); i < pos; ++i)
                ch.driven[(size_t) (i & mask)] = ch.raw[(size_t) (i & mask)] * driveS;
        primePipe (numChannels, ceilTarget);
    }

    const float enableTarget = on ? 1.0f : 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const juce::int64 s = pos++;
        const auto at = (size_t) (s & mask);
        const auto d = (size_t) ((s - lookahead) & mask);
        for (int c = 0; c < numChannels; ++c)
        {
            const float x = io[c][i];
            // A NaN stored here would otherwise spread through the detectors and filters and stay
            // in their state.
            chans[(size_t) c].raw[at] = std::isfinite (x) ? x : 0.0f;
        }
        enableLevel = enableTarget > enableLevel ? juce::jmin (enableTarget, enableLevel + enableStep)
                                                 : juce::jmax (enableTarget, enableLevel - enableStep);

        if (! enabled)
        {
            // The dry signal is delayed by the same lookahead, so switching the limiter does not
            // shift the audio in time.
            for (int c = 0; c < numChannels; ++c)
                io[c][i] = juce::jlimit (-dryClamp, dryClamp, chans[(size_t) c].raw[d]);
            continue;
        }

        driveS += (driveLin - driveS) * smoothCoef;
        ceilingS += (ceilTarget - ceilingS) * smoothCoef;
        ceilingLin = ceilingS;
        for (int c = 0; c < numChannels; ++c)
            chans[(size_t) c].driven[at] = flushed (chans[(size_t) c].raw[at] * driveS);

        float gains[2], total[2];
        runPipeline (s, numChannels, gains, total);

        float lowOut = 0.0f, highOut = 0.0f, highIn = 0.0f;
        for (int c = 0; c < numChannels; ++c)
        {
            auto& ch = chans[(size_t) c];
            const float x = ch.driven[d];
            float y;
            if (mode == 0)
            {
                y = gains[c] * x;
                // This style's gradual attack may not reach the target in time, so remaining
                // overshoots are bent here before the hard clamp below.
                if (style == 1)
                    y = punchSafety (y, ceilingS);
            }
            else if (mode == 2)
                y = x + ch.clipResidual[d];
            else
                y = gains[c] * ch.stageOut[d];
            y = flushed (juce::jlimit (-ceilingS, ceilingS, y));
            // Delta plays what limiting removed, measured against the driven signal, so the drive
            // itself is not part of it.
            float o = delta ? flushed (x - y) : y;
            if (enableLevel < 1.0f)
            {
                const float dry = juce::jlimit (-dryClamp, dryClamp, ch.raw[d]);
                o = enableLevel > 0.0f ? dry + (o - dry) * enableLevel : dry;
            }
            io[c][i] = o;
            lowOut = c == 0 ? y : juce::jmin (lowOut, y);
            highOut = c == 0 ? y : juce::jmax (highOut, y);
            highIn = juce::jmax (highIn, std::abs (x));
        }
        // Meters take the limited signal even in delta mode or during a fade.
        pushMeters (lowOut, highOut, highIn, juce::jmin (total[0], total[1]));
    }

    // The pipeline stops only after the fade has ended, which keeps the switch-off free of a jump.
    if (enabled && ! on && enableLevel <= 0.0f)
    {
        enabled = false;
        resetChannelsForReplay (false);
        histCount = 0;
        histAcc = { 0.0f, 0.0f, 0.0f, 1.0f };
        meterGrDb.store (0.0f, std::memory_order_relaxed);
        meterOutPeak.store (0.0f, std::memory_order_relaxed);
    }
}
} // namespace veskpost
