/*
 * Models a struck or driven resonant body as a bank of two-pole filters, one per mode. setupReso
 * turns a voice's settings into ResoCoefficients, recomputing only on a real change, and raises a
 * generation number; each ResoBankState notices the new number at its next sample and glides to
 * the new values. A sample is fed to all modes together with any strike excitation, and their sum
 * is soft-clipped, optionally rattled and mixed with the input. The span functions pick the widest
 * registers the processor offers, and the vector paths add the modes in the same order as the
 * four-lane one. setupReso has to run before a bank is processed.
 */
#include "engine/voice/ResoFilter.h"

#include "engine/voice/VoiceLanes.h"
#include "engine/voice/WideLanes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace veskreso
{
namespace
{
constexpr double pi = 3.14159265358979323846;

// Ratios of modes 1 to 4; baseRatios continues with a formula from mode 5. At mode 4 that formula
// also gives 13.3443, so the two join without a step.
constexpr float clangFirst[4] = { 2.7565f, 5.4039f, 8.933f, 13.3443f };
constexpr float tollRatios[23] = { 1.0f,  1.183f, 1.506f, 2.0f,   2.514f, 2.662f, 3.011f, 4.166f,
                                   4.253f, 4.452f, 4.801f, 5.433f, 5.806f, 6.255f, 6.575f, 6.905f,
                                   7.33f,  7.78f,  8.2f,   8.67f,  9.11f,  9.58f,  10.07f };
// This table and primes are indexed by m - 1 for every m below maxModes, so maxModes cannot grow
// past 32 without longer tables.
constexpr float thudRatios[31] = { 1.5933f, 2.1355f, 2.2954f, 2.6531f, 2.9173f, 3.1555f, 3.5002f, 3.5984f,
                                   3.6475f, 4.0593f, 4.1319f, 4.2304f, 4.6011f, 4.6104f, 4.8321f, 4.9034f,
                                   5.0841f, 5.1306f, 5.4123f, 5.5402f, 5.553f,  5.6511f, 5.9773f, 6.0191f,
                                   6.153f,  6.1633f, 6.2094f, 6.4834f, 6.5291f, 6.6693f, 6.7463f };
constexpr float primes[31] = { 2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37, 41, 43,  47,  53,
                               59, 61, 67, 71, 73, 79, 83, 89, 97, 101, 103, 107, 109, 113, 127 };

bool differs (float a, float b, bool relative) noexcept
{
    // In relative mode the tolerance grows with the cached value: 440 Hz tolerates 0.044 Hz. As
    // the cached value only moves on a recompute, a slow drift adds up until it crosses the
    // tolerance instead of slipping by unnoticed.
    const float scale = relative ? std::max (std::abs (a), 1.0f) : 1.0f;
    return std::abs (a - b) > 1.0e-4f * scale;
}

// The exponent by which a mode's amplitude falls with its frequency ratio. At ratio 4 a value of
// 0.8 leaves 4^-0.8 = 0.33, while 0.4 leaves 0.57 and so sounds brighter.
float rollOff (int material) noexcept
{
    switch (material)
    {
        case materialBuzz: return 0.4f;
        case materialCluster: return 0.7f;
        case materialShard: return 0.3f;
        default: return 0.8f;
    }
}

/** Loudness of the bank for the played note, used to level it when auto gain is on. */
double autoGainDb (const ResoCoefficients& b, const std::array<double, maxModes>& k,
                   const std::array<double, maxModes>& amp, double f0, double voiceHz, double sampleRate) noexcept
{
    const double nyq = 0.45 * sampleRate;
    // Without a voice frequency the bank is levelled for a note at its own fundamental.
    const double played = voiceHz > 0.0 ? std::clamp (voiceHz, 12.0, nyq) : f0;
    const double hPlayed = std::floor (nyq / played);
    const double h0 = std::max (std::floor (nyq / f0), 1.0);
    // Closed form for the sum of 1/j^2 over the harmonics below the limit, the power of a series
    // whose amplitudes fall as 1/j. For ten harmonics it gives 1.644934 - 1/10.5 = 1.54970,
    // against 1.54977 when summed.
    const double zPlayed = 1.644934 - 1.0 / (std::max (hPlayed, 1.0) + 0.5);
    const double z0 = 1.644934 - 1.0 / (h0 + 0.5);
    double harmonicEnergy = 0.0, smoothEnergy = 0.0;
    for (int i = 0; i < b.modes; ++i)
    {
        const double f = b.frequencies[(size_t) i];
        const double ki = k[(size_t) i];
        double e = 0.0;
        // A mode whose bandwidth f * ki exceeds 2.5 harmonic spacings covers many harmonics, so
        // their sum is replaced by the area under its resonance curve. Narrower modes are summed
        // harmonic by harmonic.
        if (2.5 * f0 < f * ki)
            e = ki * (pi / 2.0) / (std::max (f / f0, 1.0) * z0);
        else
        {
            // h is the harmonic nearest the mode and w widens the range with the bandwidth, to at
            // most five neighbours a side. With f = 440, f0 = 110 and ki = 0.1, h is 4 and w is 0,
            // so harmonics 3 to 5 are summed.
            const double h = std::floor (f / f0 + 0.5);
            const double w = std::min (std::max (std::floor (2.0 * f * ki / f0), 0.0), 4.0);
            const int jFirst = (int) std::max (h - w - 1.0, 1.0);
            const int jLast = (int) std::min (h + w + 1.0, h0);
            for (int j = jFirst; j <= jLast; ++j)
            {
                // The band-pass power response: a harmonic right on the mode has detune 0 and adds
                // its full 1/j^2, and one at a detune of 1 adds half that.
                const double detune = (f0 * j / f - f / (f0 * j)) / ki;
                e += 1.0 / ((double) j * j * (1.0 + detune * detune));
            }
            // 0.45475218 is 1 / 2.199, which undoes the k = 2.199 / (t * f) of setupReso, so this
            // is the share of its final level a mode reaches in one second. A ring time of 1 s
            // gives 0.999, one of 10 s only 0.5, so slow modes count for less.
            const double settle = 1.0 - std::exp (-6.9078 * f * ki * 0.45475218);
            e = e / z0 * settle * settle;
        }
        const double a2 = amp[(size_t) i] * amp[(size_t) i];
        harmonicEnergy += e * a2;
        smoothEnergy += ki * a2 * (pi / 2.0) * played / (f * zPlayed);
    }
    // The harmonic estimate holds only when the played note sits on the bank's fundamental. Its
    // weight is 1 in tune, 0.5 at 40 cents off and about 0.001 at an octave, where the smooth
    // estimate takes over.
    const double cents = 1200.0 * std::log2 (f0 / played);
    const double w = 1.0 / ((cents / 40.0) * (cents / 40.0) + 1.0);
    const double energy = w * harmonicEnergy + (1.0 - w) * smoothEnergy;
    // Less energy means more gain: 0.1 gives +10 dB. The floor keeps the logarithm finite when no
    // energy was found, and the result then ends at the 30 dB limit.
    return std::min (std::max (-10.0 * std::log10 (std::max (energy, 1.0e-9)), -12.0), 30.0);
}

void startStrike (ResoBankState* banks, int numBanks, const ResoSetupInput& in, double sampleRate) noexcept
{
    // An excite of nearly zero starts nothing and leaves a strike already under way as it is.
    const float e = std::clamp (in.excite, 0.0f, 1.0f);
    if (e <= 5.0e-4f)
        return;
    const auto [length, coefficient] = strikeShape (in.attackSeconds, sampleRate);
    // All banks get the same seed, so the strike's noise is identical in each. The mode memories
    // are not cleared, so a new strike adds to whatever still rings.
    const std::uint32_t seed = ((std::uint32_t) in.filterIndex + in.seed) * 747796405u - 1403630843u;
    for (int c = 0; c < numBanks; ++c)
    {
        auto& bank = banks[c];
        bank.burstGain = e * e;
        bank.burstLength = length;
        bank.burstCoefficient = coefficient;
        bank.burstSeed = seed;
        bank.burstPosition = 0;
        bank.burstNoise = 0.0f;
        bank.silent = false;
    }
}
} // namespace

StrikeShape strikeShape (double attackSeconds, double sampleRate) noexcept
{
    const double attack = std::clamp (attackSeconds, 0.0, 0.2);
    // At 48 kHz an attack of 0 gives 4.8, rounded to 5 samples, and the longest attack of 0.2 s
    // gives 3365. The minimum of 2 set below keeps the divisions by the length finite.
    int length = (int) std::lround ((attack * 0.35 + 1.0e-4) * sampleRate);
    if (length < 3)
        length = 2;
    // A longer strike gets a darker noise: 173 samples give 6 / 173 = 0.035, 5 samples the full
    // 1.0, which is unfiltered.
    return { length, std::clamp (6.0f / (float) length, 0.01f, 1.0f) };
}

double strikePower (double hz, double attackSeconds, double sampleRate) noexcept
{
    const auto [length, coefficient] = strikeShape (attackSeconds, sampleRate);
    const double w = 2.0 * pi * hz / sampleRate, c = coefficient;
    double re = 0.0, im = 0.0, sum = 0.0, squares = 0.0;
    for (int n = 0; n < length; ++n)
    {
        // The same swell as in burstSample, without its gain and its division by the length. The
        // two have to stay alike, or the computed power no longer describes the strike that is
        // played.
        const double swell = 1.0 - std::cos ((n + 0.5) * 2.0 * pi / length);
        re += swell * std::cos (w * n);
        im -= swell * std::sin (w * n);
        sum += swell;
        squares += swell * swell;
    }
    // The texture is the one-pole smoothed noise scaled to 0.4 of the swell
    // (variance 0.16), its spectrum the one pole's.
    const double poleRe = 1.0 - (1.0 - c) * std::cos (w), poleIm = (1.0 - c) * std::sin (w);
    const double texture = 0.16 * c * (2.0 - c) / (poleRe * poleRe + poleIm * poleIm);
    // The swell's own spectrum plus the expected power of its random texture, both relative to the
    // swell's power at 0 Hz. At 0 Hz the first part is therefore exactly 1. With a coefficient of
    // 1 the texture is a flat 0.16.
    return (re * re + im * im + squares * texture) / (sum * sum);
}

// Fills r with maxModes frequency ratios to the fundamental, in rising order for every material.
// setupReso relies on that order when it stops at the first mode above its frequency limit. The
// seed only matters for the scattered material.
void baseRatios (int material, std::uint32_t seed, float* r) noexcept
{
    material = std::clamp (material, 0, (int) materialCount - 1);
    r[0] = 1.0f;
    std::uint32_t state = 0x01234567u + seed * 0x9E3779B1u;
    for (int m = 1; m < maxModes; ++m)
    {
        const float n = (float) (m + 1);
        float v = n;
        switch (material)
        {
            case materialOdd: v = (float) (2 * m + 1); break;
            case materialStiff: v = n * std::sqrt (1.0f + 0.0012f * n * n); break;
            case materialClang:
                v = m <= 4 ? clangFirst[m - 1] : (float) std::pow ((m + 1.5) * pi / 4.7300406, 2.0);
                break;
            case materialToll: v = m <= 23 ? tollRatios[m - 1] : (float) (m - 23) * 0.47f + 10.07f; break;
            case materialThud: v = thudRatios[m - 1]; break;
            case materialShard:
            {
                // Mode 0 follows the same formula with a = 2, which gives the 1.0000005 set after
                // the loop. Mode 1 has a = 3 and gives 24 / 3.1623 / 2.68328 = 2.828.
                const double a = m + 2.0;
                v = (float) ((a * a - 1.0) * a / std::sqrt (a * a + 1.0) / 2.68328);
                break;
            }
            case materialPrime: v = primes[m - 1]; break;
            case materialGolden: v = (float) std::pow (1.618034, (double) m); break;
            case materialFifths: v = (float) std::pow (1.5, (double) m); break;
            case materialOctaves: v = (float) std::pow (2.0, (double) m); break;
            // Mode 16 lands on 2 and mode 31 on 32; an m of 32 would divide by zero.
            case materialUndertone: v = 32.0f / (float) (32 - m); break;
            case materialCluster:
            {
                // Modes come in threes around each harmonic, detuned by -0.7 %, 0 and +0.7 %. Mode
                // 3 opens group 1 at 0.993 * 2 = 1.986, mode 4 gives 2.0 and mode 5 gives 2.014.
                const int group = m / 3;
                v = (1.0f + 0.007f * (float) (m - 1 - 3 * group)) * (float) (group + 1);
                break;
            }
            case materialScatter:
            {
                state += 0x9E3779B9u;
                std::uint32_t a = state;
                a = (a ^ (a >> 16)) * 0x85EBCA6Bu;
                a ^= a >> 13;
                a = a * 0xC2B2AE35u;
                // u stays below 1, so each mode lies between 0.35 and 1.65 above the one before.
                // This needs r[m - 1] to be final already.
                const float u = (float) ((a >> 8) ^ (a >> 24)) * (1.0f / 16777216.0f);
                v = r[m - 1] + 0.35f + 1.3f * u;
                break;
            }
            default: break; // HARMONIC and BUZZ
        }
        r[m] = v;
    }
    // Mode 0 is not visited by the loop, so the materials whose lowest ratio is not exactly 1 set
    // it here. The toll's lies an octave below its second mode.
    if (material == materialStiff)
        r[0] = 1.0005997f;
    else if (material == materialToll)
        r[0] = 0.5f;
    else if (material == materialShard)
        r[0] = 1.0000005f;
    else if (material == materialCluster)
        r[0] = 0.993f;
}

double decaySeconds (float resonance) noexcept
{
    const double rho = std::clamp ((double) resonance, 0.0, 1.0);
    // From here on the ring time is practically endless; setupReso still bounds it through its
    // lower limit on k.
    if (rho >= 0.995)
        return 1.0e9;
    if (rho < 0.96)
        return 0.02 * std::pow (1000.0, rho / 0.96);
    // The two curves meet at 0.96, both giving 20 s. Above it the time climbs steeply, with 0.98
    // giving about 47 s, and the floor of 0.02 stops it at 1000 s.
    return 20.0 / std::max (1.0 - (rho - 0.96) / 0.035, 0.02);
}

/** The mode shapes of these settings, from the memo when it holds them
    (or into it when it does not); `ratioLogs` are the material's ratios. */
const ResoModeShapes& modeShapes (ResoModeShapes& own, ResoModeShapes* shared, int material, std::uint32_t seed, int modes,
                                  float inharm, float damp, float position, const std::array<float, maxModes>& ratioLogs) noexcept
{
    // The returned reference points into the shared memo when there is one, and the next call with
    // other settings overwrites it, so the caller has to be done with it by then.
    auto& m = shared != nullptr ? *shared : own;
    // For materials that ignore the seed the key is 0, so a new seed does not discard the memo. A
    // memo with more modes than asked for also serves, as a mode's shape does not depend on the
    // count.
    const std::uint32_t key = material == materialScatter ? seed : 0u;
    if (m.valid && m.material == material && m.seed == key && m.modes >= modes && m.inharm == inharm && m.damp == damp
        && m.position == position)
        return m;
    m.valid = true;
    m.material = material;
    m.seed = key;
    m.modes = modes;
    m.inharm = inharm;
    m.damp = damp;
    m.position = position;
    const double c = rollOff (material);
    const double stretch = 1.0 + 0.35 * inharm;
    const double q = -1.25 * damp;
    const double p = std::clamp ((double) position, 0.03, 0.97);
    for (int i = 0; i < modes; ++i)
    {
        const double l = ratioLogs[(size_t) i] * stretch;
        m.pitch[(size_t) i] = std::pow (2.0, l);
        // A positive damp shortens the ring of higher modes: at damp 1 a mode one octave up keeps
        // 2^-1.25 = 0.42 of the decay time. A negative one lengthens it.
        m.decay[(size_t) i] = std::pow (2.0, q * l);
        // The sine is the strength of a mode at the chosen position: at 0.5 every second mode
        // vanishes. The limits on p keep the ends, where all sines are zero, from muting the bank.
        // Modes below the fundamental get no boost, as their negative l counts as 0.
        m.amplitude[(size_t) i] = std::abs (std::sin ((i + 1) * pi * p)) * std::pow (2.0, -c * std::max (l, 0.0));
    }
    return m;
}

void setupReso (ResoCoefficients& b, ResoBankState* banks, int numBanks, const ResoSetupInput& in, bool& strike,
                double sampleRate) noexcept
{
    for (int k = 0; k < numBanks; ++k)
        banks[k].touched = true;
    const double nyq = 0.45 * sampleRate;
    const int material = std::clamp (in.material, 0, (int) materialCount - 1);
    const int modes = std::clamp ((int) in.modes, 1, maxModes);
    const float inharm = std::clamp (in.inharm, -1.0f, 1.0f);
    const float damp = std::clamp (in.damp, -1.0f, 1.0f);
    const float position = std::clamp (in.position, 0.0f, 1.0f);
    const float spread = std::clamp (in.spread, 0.0f, 1.0f);
    const float mix = std::clamp (in.mix, 0.0f, 1.0f);
    const float gainDb = std::clamp (in.gainDb, -24.0f, 24.0f);

    // Holds the results of the powers and logarithms below for as long as their inputs are exactly
    // equal, which spares them on calls where the pitch stands still.
    auto& memo = b.pitchMemo;
    if (! (memo.valid && memo.anchorNote == in.anchorNote && memo.keyTrack == in.keyTrack && memo.voiceHz == in.voiceHz
           && memo.cutoffNorm == in.cutoffNorm && memo.rate == sampleRate))
    {
        const double anchorHz = 440.0 * std::pow (2.0, (in.anchorNote - 69.0) / 12.0);
        // keyTrack 0 stays at the anchor and 1 follows the voice. With an anchor of 440 Hz, a
        // voice at 880 Hz and 0.5 the result is 440 * 2^0.5 = 622 Hz. The floor of 0.001 keeps the
        // logarithm finite for a voice frequency of 0.
        const double keyed = anchorHz * std::pow (2.0, in.keyTrack * std::log2 (std::max (in.voiceHz / anchorHz, 0.001)));
        // Maps 0 to 1 exponentially onto 20 Hz to 20 kHz, so 0.5 gives 632 Hz, limited to just
        // under half the sample rate.
        const double bright = in.cutoffNorm < 0.0f
                                  ? 20.0
                                  : std::min (0.49 * sampleRate, 20.0 * std::pow (1000.0, std::min (in.cutoffNorm, 1.0f)));
        memo = { true, in.anchorNote, in.keyTrack, in.voiceHz, in.cutoffNorm, sampleRate, keyed, std::max (bright, 20.0) };
    }
    const double keyed = memo.keyed, bright = memo.bright;
    const double f0 = std::clamp (keyed, 12.0, nyq);

    const bool same = b.cached && b.cacheRate == sampleRate && b.cacheMaterial == material && b.cacheModes == modes
                      && b.cacheSeed == in.seed && ! differs (b.cacheKeyed, (float) keyed, true)
                      && ! differs (b.cacheInharm, inharm, false) && ! differs (b.cacheDamp, damp, false)
                      && ! differs (b.cachePosition, position, false) && ! differs (b.cacheSpread, spread, false)
                      && ! differs (b.cacheMix, mix, false) && ! differs (b.cacheBright, (float) bright, true)
                      && ! differs (b.cacheResonance, in.resonance, false) && ! differs (b.cacheGain, gainDb, false)
                      && b.cacheAutoGain == in.autoGain && b.cacheStereo == in.stereo;
    // Taken over even when nothing else is recomputed, so mix changes below the tolerance still
    // reach the smoothing in bankMix.
    b.mix = mix;
    if (! same)
    {
        // A glide needs earlier coefficients at the same sample rate. oldModes4 has to be read
        // now, before modes4 is replaced.
        const bool glide = b.cached && b.cacheRate == sampleRate;
        const int oldModes4 = b.modes4;
        b.cached = true;
        b.cacheRate = sampleRate;
        b.cacheMaterial = material;
        b.cacheModes = modes;
        b.cacheSeed = in.seed;
        b.cacheKeyed = (float) keyed;
        b.cacheInharm = inharm;
        b.cacheDamp = damp;
        b.cachePosition = position;
        b.cacheSpread = spread;
        b.cacheMix = mix;
        b.cacheBright = (float) bright;
        b.cacheResonance = in.resonance;
        b.cacheGain = gainDb;
        b.cacheAutoGain = in.autoGain;
        b.cacheStereo = in.stereo;

        // The ratios depend on material and seed alone, so pitch or damp changes reuse their
        // logarithms. They are always made for maxModes, so a larger mode count finds them ready.
        if (! b.ratiosValid || b.ratioMaterial != material || b.ratioSeed != in.seed)
        {
            std::array<float, maxModes> ratios {};
            baseRatios (material, in.seed, ratios.data());
            for (int i = 0; i < maxModes; ++i)
                b.ratioLogs[(size_t) i] = std::log2 (std::max (ratios[(size_t) i], 0.001f));
            b.ratiosValid = true;
            b.ratioMaterial = material;
            b.ratioSeed = in.seed;
        }

        const double decay = decaySeconds (in.resonance);
        ResoModeShapes own;
        const auto& shapes = modeShapes (own, in.shapes, material, in.seed, modes, inharm, damp, position, b.ratioLogs);

        std::array<double, maxModes> k {}, amp {};
        int count = 0;
        for (int i = 0; i < modes; ++i)
        {
            const double f = f0 * shapes.pitch[(size_t) i];
            // Ratios rise, so all later modes lie above the limit too. The limit also keeps the
            // tangent further down finite. If the fundamental itself reaches it, the count stays 0
            // and the bank adds no sound.
            if (f >= nyq)
                break;
            const double t = std::max (std::min (shapes.decay[(size_t) i] * decay, 1.0e9), 0.003);
            // With k as the filter's damping, a mode falls by 60 dB in t seconds when k = 2.199 /
            // (t * f); 440 Hz for 1 s gives 0.005. The lower limit bounds the ring, at 440 Hz to
            // about 167 s.
            k[(size_t) i] = std::clamp (2.199 / (t * f), 3.0e-5, 2.0);
            const double fb = f / bright;
            amp[(size_t) i] = shapes.amplitude[(size_t) i] / (fb * fb + 1.0) * 1.13;
            b.frequencies[(size_t) i] = (float) f;
            ++count;
        }
        b.modes = count;
        // Rounded up to whole groups of four, so 5 modes run as 8. The spare slots get zero
        // coefficients and gains and add nothing to the sum.
        b.modes4 = (count + 3) & ~3;
        b.material = material;
        b.rattle = material == materialBuzz;

        double g0 = 1.0;
        b.autoGainDb = 0.0f;
        if (in.autoGain && count > 0)
        {
            const double db = autoGainDb (b, k, amp, f0, in.voiceHz, sampleRate);
            b.autoGainDb = (float) db;
            g0 = std::pow (10.0, db / 20.0);
        }
        const double total = g0 * std::pow (10.0, gainDb / 20.0);
        const bool spreading = in.stereo && spread > 0.03f;

        for (int i = 0; i < maxModes; ++i)
        {
            const auto s = (size_t) i;
            float na1 = 0, na2 = 0, na3 = 0, nl = 0, nr = 0, ninj = 0;
            if (i < count)
            {
                const double g = std::tan (pi * b.frequencies[s] / sampleRate);
                const double a1 = 1.0 / ((k[s] + g) * g + 1.0);
                na1 = 2.0f * (float) a1;
                na2 = 2.0f * (float) (g * a1);
                na3 = 2.0f * (float) (g * g * a1);
                // The factor k brings each band-pass peak to a gain of 1 whatever its ring time.
                // The 0.5 answers modeStep, which puts out twice the band-pass signal.
                const double o = 0.5 * amp[s] * k[s] * total;
                nl = nr = (float) o;
                if (spreading)
                    ((i % 2 == 0) ? nr : nl) = (float) (o * (1.0 - spread));
                // Cancels the k and the auto gain contained in the output gains, so a strike's
                // level depends neither on the ring time nor on the levelling. The limit bounds
                // the factor for low, long modes.
                ninj = (float) (std::min (1.0 / (k[s] * g), 1.0e7) / g0);
            }
            else
                b.frequencies[s] = 0.0f;
            // The slopes have to be taken before the old values are overwritten. A mode that is
            // new starts right at its target, and one that has gone gets a target of 0 and a slope
            // that fades it out.
            const bool existed = glide && i < oldModes4;
            b.dTwiceA1[s] = existed ? na1 - b.twiceA1[s] : 0.0f;
            b.dTwiceA2[s] = existed ? na2 - b.twiceA2[s] : 0.0f;
            b.dTwiceA3[s] = existed ? na3 - b.twiceA3[s] : 0.0f;
            b.dHalfLeft[s] = existed ? nl - b.halfLeftGain[s] : 0.0f;
            b.dHalfRight[s] = existed ? nr - b.halfRightGain[s] : 0.0f;
            b.twiceA1[s] = na1;
            b.twiceA2[s] = na2;
            b.twiceA3[s] = na3;
            b.halfLeftGain[s] = nl;
            b.halfRightGain[s] = nr;
            b.inject[s] = ninj;
        }
        b.glideLength = glide ? (in.eco ? 32 : 8) : 0;
        b.glideReciprocal = glide ? 1.0f / (float) b.glideLength : 0.0f;
        // During a glide the larger of the two counts runs, so that removed modes can fade out.
        b.glideModes = glide ? std::max (oldModes4, b.modes4) : b.modes4;
        ++b.generation;
    }

    // Consumes the request, even if the excite turns out too low to start anything.
    if (strike)
    {
        strike = false;
        startStrike (banks, numBanks, in, sampleRate);
    }
}

namespace
{
/** The modes four at a time in SIMD lanes (the count is a multiple of
    four), each lane keeping its own running sum. Without a glide the
    coefficients' glide terms (times t = 0) and without a burst the
    injection (times e = 0) add exactly nothing, so those runs leave them out.
    Lanes is Quad, or Octo for eight modes at once whose two halves add to
    the sums one after the other, as two Quads would. */
template <typename Lanes, bool gliding, bool burst>
VESK_LANES_INLINE Lanes modeStep (const ResoCoefficients& b, const std::array<float, maxModes>& gain,
                                  const std::array<float, maxModes>& dGain, size_t i, Lanes tq, Lanes xq, Lanes eq,
                                  Lanes& m1, Lanes& m2) noexcept
{
    // t runs down to 0, so a coefficient moves from near its old value to the target: new - slope
    // * t.
    const auto glided = [&] (const float* value, const float* slope) VESK_LANES_INLINE_LAMBDA {
        if constexpr (gliding)
            return Lanes::load (value) - Lanes::load (slope) * tq;
        else
            return Lanes::load (value);
    };
    const Lanes twiceA1 = glided (&b.twiceA1[i], &b.dTwiceA1[i]);
    const Lanes twiceA2 = glided (&b.twiceA2[i], &b.dTwiceA2[i]);
    const Lanes twiceA3 = glided (&b.twiceA3[i], &b.dTwiceA3[i]);
    Lanes d;
    if constexpr (burst)
        d = xq + Lanes::load (&b.inject[i]) * eq - m2;
    else
        d = xq - m2;
    // Twice the band-pass and low-pass outputs: bp = a2 d + a1 m1 and lp = a3 d + a2 m1 + m2.
    const Lanes twiceBp = twiceA2 * d + twiceA1 * m1;
    const Lanes twiceLp = twiceA3 * d + twiceA2 * m1 + (m2 + m2);
    // The trapezoidal update: each memory becomes twice its output minus its old value, which is
    // why the outputs are computed doubled. Both outputs must be done first, as they read the old
    // memories.
    m1 = twiceBp - m1;
    m2 = twiceLp - m2;
    return glided (&gain[i], &dGain[i]) * twiceBp;
}

template <typename Lanes, bool gliding, bool burst>
VESK_LANES_INLINE void runModeLanes (const ResoCoefficients& b, ResoBankState& s, const std::array<float, maxModes>& gain,
                                     const std::array<float, maxModes>& dGain, size_t i, Lanes tq, Lanes xq, Lanes eq,
                                     Lanes& product) noexcept
{
    Lanes m1 = Lanes::load (&s.m1[i]), m2 = Lanes::load (&s.m2[i]);
    product = modeStep<Lanes, gliding, burst> (b, gain, dGain, i, tq, xq, eq, m1, m2);
    m1.store (&s.m1[i]);
    m2.store (&s.m2[i]);
}

struct NarrowModes
{
    template <bool gliding, bool burst>
    VESK_LANES_INLINE static veskvoice::Quad run (const ResoCoefficients& b, ResoBankState& s, const std::array<float, maxModes>& gain,
                                                  const std::array<float, maxModes>& dGain, int count, float t, float x,
                                                  float e) noexcept
    {
        using veskvoice::Quad;
        const Quad tq = Quad::splat (t), xq = Quad::splat (x), eq = Quad::splat (e);
        Quad sumq = Quad::splat (0.0f), product;
        for (int m = 0; m < count; m += 4)
        {
            runModeLanes<Quad, gliding, burst> (b, s, gain, dGain, (size_t) m, tq, xq, eq, product);
            // Each lane adds up every fourth mode. The wide versions keep to this order because
            // floating-point sums depend on it.
            sumq = sumq + product;
        }
        return sumq;
    }
};

#if VESK_WIDE_LANES_AVX
struct WideModes
{
    template <bool gliding, bool burst>
    VESK_AVX static veskvoice::Quad run (const ResoCoefficients& b, ResoBankState& s, const std::array<float, maxModes>& gain,
                                         const std::array<float, maxModes>& dGain, int count, float t, float x, float e) noexcept
    {
        using veskvoice::Octo;
        using veskvoice::Quad;
        const Octo tq = Octo::splat (t), xq = Octo::splat (x), eq = Octo::splat (e);
        Quad sumq = Quad::splat (0.0f);
        int m = 0;
        for (; m + 8 <= count; m += 8)
        {
            Octo product;
            runModeLanes<Octo, gliding, burst> (b, s, gain, dGain, (size_t) m, tq, xq, eq, product);
            sumq = sumq + product.low();
            sumq = sumq + product.high();
        }
        // At most one group of four is left, as the count is a multiple of four: 20 modes run as
        // 8, 8 and 4.
        if (m < count)
        {
            Quad product;
            runModeLanes<Quad, gliding, burst> (b, s, gain, dGain, (size_t) m, tq.low(), xq.low(), eq.low(), product);
            sumq = sumq + product;
        }
        return sumq;
    }
};
#endif

/** The modes' sum soft-clipped. */
VESK_LANES_INLINE float bankWet (float sum) noexcept
{
    // A rational approximation of tanh. It meets its limit exactly where the input is clamped: a
    // sum of 9 gives v = 3 and 3 * 36 / 108 = 1, thus an output of 3. A sum of 0.3 passes almost
    // unchanged as 0.299.
    float v = std::clamp (sum, -9.0f, 9.0f) / 3.0f;
    v = v * (v * v + 27.0f) / (9.0f * v * v + 27.0f);
    return 3.0f * std::clamp (v, -1.0f, 1.0f);
}

/** bankWet of each of `count` sums; nothing carries from one to the next,
    so they go four at a time, each lane computing what bankWet computes. */
VESK_LANES_INLINE void bankWets (const float* sums, float* wets, int count) noexcept
{
    // sums and wets may be the same array, as each group is read completely before it is written.
    int j = 0;
#if VESK_VOICE_LANES_SSE
    // As std::clamp, a NaN included: the bound first, so a NaN lane keeps the NaN.
    const auto clamped = [] (__m128 v, float low, float high) VESK_LANES_INLINE_LAMBDA {
        return _mm_min_ps (_mm_set1_ps (high), _mm_max_ps (_mm_set1_ps (low), v));
    };
    const __m128 three = _mm_set1_ps (3.0f), nine = _mm_set1_ps (9.0f), twentySeven = _mm_set1_ps (27.0f);
    for (; j + 4 <= count; j += 4)
    {
        const __m128 v = _mm_div_ps (clamped (_mm_loadu_ps (sums + j), -9.0f, 9.0f), three);
        const __m128 shaped = _mm_div_ps (_mm_mul_ps (v, _mm_add_ps (_mm_mul_ps (v, v), twentySeven)),
                                          _mm_add_ps (_mm_mul_ps (_mm_mul_ps (nine, v), v), twentySeven));
        _mm_storeu_ps (wets + j, _mm_mul_ps (three, clamped (shaped, -1.0f, 1.0f)));
    }
#endif
    for (; j < count; ++j)
        wets[j] = bankWet (sums[j]);
}

/** The soft-clipped sum through the rattle, and mixed with the input x.
    State is the bank's, or a copy of its rattle and mix smoothing. */
template <typename State>
VESK_LANES_INLINE float bankMix (const ResoCoefficients& b, State& s, float x, float wet) noexcept
{
    if (b.rattle)
    {
        // Only the part above 0.2 is squeezed, towards a third at most: a wet of 1.2 becomes 0.2 +
        // 1 / 4 = 0.45. Bending one side only shifts the average, which the slow high-pass after
        // it removes.
        const float o = std::max (wet - 0.2f, 0.0f);
        const float y = o / (3.0f * o + 1.0f) + (wet - o);
        s.rattleOut = 0.995f * s.rattleOut + y - s.rattleIn;
        s.rattleIn = y;
        wet = s.rattleOut;
    }
    // Closes 1 % of the distance per sample, so a jump of the mix is about 63 % done after 100
    // samples.
    s.smoothedMix += (b.mix - s.smoothedMix) * 0.01f;
    return x + (wet - x) * s.smoothedMix;
}

/** The modes' sum soft-clipped, through the rattle, and mixed with the input x. */
template <typename State>
VESK_LANES_INLINE float bankOutput (const ResoCoefficients& b, State& s, float x, float sum) noexcept
{
    return bankMix (b, s, x, bankWet (sum));
}

/** The strike's next excitation sample: its noise and its half-cosine swell. */
inline float burstSample (ResoBankState& s) noexcept
{
    // Advances the noise and the position, so it must be called exactly once for each sample of
    // the strike.
    s.burstSeed = s.burstSeed * 1664525u + 1013904223u;
    const float c = s.burstCoefficient;
    s.burstNoise += ((float) (std::int32_t) s.burstSeed * (1.0f / 2147483648.0f) - s.burstNoise) * c;
    const float len = (float) s.burstLength;
    // Dividing by the length makes the swell add up to burstGain over the strike, however long it
    // lasts.
    const float env = (1.0f - std::cos (((float) s.burstPosition + 0.5f) * 6.2831853f / len)) * s.burstGain / len;
    ++s.burstPosition;
    // sqrt((2 - c) / c) restores the level the smoothing takes away and 1.7320508 brings uniform
    // noise to a variance of 1, so the texture stays at 0.4 of the swell for every coefficient.
    return (std::sqrt ((2.0f - c) / c) * s.burstNoise * 1.7320508f * 0.4f + 1.0f) * env;
}

/** Whether the bank's strike still sounds. */
inline bool bursting (const ResoBankState& s) noexcept
{
    return s.burstPosition < s.burstLength && s.burstGain > 0.0f;
}

/** Quad sums added as the bank adds them: lane pairs first. */
VESK_LANES_INLINE float sumOfLanes (veskvoice::Quad q) noexcept
{
    float sums[4];
    q.store (sums);
    return (sums[0] + sums[1]) + (sums[2] + sums[3]);
}

template <typename Modes>
VESK_LANES_INLINE float processResoBankWith (const ResoCoefficients& b, ResoBankState& s, int channel, float x) noexcept
{
    if (! s.mixInitialised)
    {
        s.smoothedMix = b.mix;
        s.mixInitialised = true;
    }
    // A bank that has seen no coefficients yet takes them at once; later changes start a glide.
    if (! s.generationSeen || s.lastGeneration != b.generation)
    {
        s.glideLeft = s.generationSeen ? b.glideLength : 0;
        s.generationSeen = true;
        s.lastGeneration = b.generation;
    }

    const bool struck = bursting (s);
    const bool inputSilent = std::abs (x) < 1.0e-9f;
    // With nothing going in and nothing ringing the modes are skipped. The mix smoothing goes on,
    // and a pending glide is dropped because there is no ringing to smooth.
    if (inputSilent && s.silent && ! struck)
    {
        s.glideLeft = 0;
        s.smoothedMix += (b.mix - s.smoothedMix) * 0.01f;
        return x * (1.0f - s.smoothedMix);
    }
    s.silent = false;

    float t = 0.0f;
    if (s.glideLeft >= 1)
    {
        // Counting down before use makes the last step land on t = 0. A glide of 8 thus uses 7/8
        // down to 1/8 and then the targets themselves.
        --s.glideLeft;
        t = (float) s.glideLeft * b.glideReciprocal;
    }
    const int count = (t > 0.0f) ? b.glideModes : b.modes4;
    // Dropped modes lose their memories, or an old ring would reappear once the mode count grows
    // again.
    if (count < s.lastModes)
        for (int i = count; i < s.lastModes; ++i)
            s.m1[(size_t) i] = s.m2[(size_t) i] = 0.0f;
    s.lastModes = count;

    const float e = struck ? burstSample (s) : 0.0f;

    const auto& gain = channel == 0 ? b.halfLeftGain : b.halfRightGain;
    const auto& dGain = channel == 0 ? b.dHalfLeft : b.dHalfRight;
    const veskvoice::Quad sumq =
        t > 0.0f ? (e != 0.0f ? Modes::template run<true, true> (b, s, gain, dGain, count, t, x, e)
                              : Modes::template run<true, false> (b, s, gain, dGain, count, t, x, e))
                 : (e != 0.0f ? Modes::template run<false, true> (b, s, gain, dGain, count, t, x, e)
                              : Modes::template run<false, false> (b, s, gain, dGain, count, t, x, e));
    const float sum = sumOfLanes (sumq);

    // Every 64th sample the bank checks whether it has died away. Weighting the memories by the
    // output gains ignores modes that cannot be heard, and clearing them lets the short path above
    // take over.
    if (++s.silenceCounter >= 64)
    {
        s.silenceCounter = 0;
        if (inputSilent && ! bursting (s))
        {
            float energy = 0.0f;
            for (int i = 0; i < count; ++i)
                energy += (std::abs (s.m1[(size_t) i]) + std::abs (s.m2[(size_t) i])) * std::abs (gain[(size_t) i]);
            if (energy < 0.5f * 1.0e-7f) // the gains are kept halved
            {
                s.m1.fill (0.0f);
                s.m2.fill (0.0f);
                s.silent = true;
            }
        }
    }

    return bankOutput (b, s, x, sum);
}

float processResoBankNarrow (const ResoCoefficients& b, ResoBankState& s, int channel, float x) noexcept
{
    return processResoBankWith<NarrowModes> (b, s, channel, x);
}

template <typename Modes>
VESK_LANES_INLINE void resoBankSpanWith (const ResoCoefficients& b, ResoBankState& s, int channel, const float* in,
                                         float* out, int count, int stride) noexcept
{
    for (int j = 0; j < count; ++j)
        out[j * stride] = processResoBankWith<Modes> (b, s, channel, in[j * stride]);
}

void resoBankSpanNarrow (const ResoCoefficients& b, ResoBankState& s, int channel, const float* in, float* out, int count,
                        int stride) noexcept
{
    resoBankSpanWith<NarrowModes> (b, s, channel, in, out, count, stride);
}

#if VESK_WIDE_LANES_AVX
VESK_AVX_ENTRY float processResoBankWide (const ResoCoefficients& b, ResoBankState& s, int channel, float x) noexcept
{
    return processResoBankWith<WideModes> (b, s, channel, x);
}

/** Whether the bank's next sample is a plain one: it sounds, with no glide
    and its mode count settled, and its mix smoothing has started. A strike
    may sound in it. */
bool bankSteady (const ResoCoefficients& b, const ResoBankState& s) noexcept
{
    // The conditions under which processResoBankWith would take neither its start-up, glide,
    // clearing nor silent branch; its check every 64 samples is handled by the stretch length.
    return b.modes4 > 0 && s.mixInitialised && s.generationSeen && s.lastGeneration == b.generation && s.glideLeft < 1
        && ! s.silent && s.lastModes == b.modes4;
}

/** A wide register's modes added to the sums four at a time, in mode order, as Quads would add them. */
VESK_AVX inline veskvoice::Quad addQuads (veskvoice::Quad sumq, veskvoice::Octo product) noexcept
{
    return (sumq + product.low()) + product.high();
}

VESK_AVX512 inline veskvoice::Quad addQuads (veskvoice::Quad sumq, veskvoice::HexaLanes product) noexcept
{
    using veskvoice::Quad;
    sumq = sumq + Quad { _mm512_castps512_ps128 (product.v) };
    sumq = sumq + Quad { _mm512_extractf32x4_ps (product.v, 1) };
    sumq = sumq + Quad { _mm512_extractf32x4_ps (product.v, 2) };
    return sumq + Quad { _mm512_extractf32x4_ps (product.v, 3) };
}

/** The longest plain stretch: the samples up to the bank's next silence check. */
constexpr int maxStretch = 63;

/** Plain samples of a bank whose modes fill `groups` registers of type
    Wide (Octo, or HexaLanes with sixteen), then, when `octoTail`, eight
    more and, when `quadTail`, four more: what processResoBankWith gives
    each, the mode memories held in registers through the stretch. The
    stretch must end before the sample that checks for silence. With
    `struck`, a strike sounds through the stretch, its excitation at each
    sample in `excitation`. */
template <typename Wide, int groups, bool octoTail, bool quadTail, bool struck>
VESK_LANES_INLINE void steadyStretch (const ResoCoefficients& b, ResoBankState& s, int channel, const float* in, float* out,
                                      int count, int stride, const float* excitation) noexcept
{
    using veskvoice::Octo;
    using veskvoice::Quad;
    // With registers of sixteen and 28 modes, one group covers modes 0 to 15, the eight start at
    // 16 and the four at 24.
    constexpr size_t octoAt = (size_t) (Wide::width * groups), tail = octoAt + (octoTail ? 8 : 0);
    const auto& gain = channel == 0 ? b.halfLeftGain : b.halfRightGain;
    const auto& dGain = channel == 0 ? b.dHalfLeft : b.dHalfRight;
    std::array<Wide, (size_t) groups> m1, m2;
    for (size_t g = 0; g < (size_t) groups; ++g)
    {
        m1[g] = Wide::load (&s.m1[Wide::width * g]);
        m2[g] = Wide::load (&s.m2[Wide::width * g]);
    }
    Octo o1 = Octo::splat (0.0f), o2 = Octo::splat (0.0f);
    if constexpr (octoTail)
    {
        o1 = Octo::load (&s.m1[octoAt]);
        o2 = Octo::load (&s.m2[octoAt]);
    }
    Quad q1 = Quad::splat (0.0f), q2 = Quad::splat (0.0f);
    if constexpr (quadTail)
    {
        q1 = Quad::load (&s.m1[tail]);
        q2 = Quad::load (&s.m2[tail]);
    }
    const Wide none = Wide::splat (0.0f);
    const Octo noneOcto = Octo::splat (0.0f);
    // The rattle and the mix smoothing step in registers: through the bank
    // they would go through memory, as any output written might be them.
    struct
    {
        float rattleIn, rattleOut, smoothedMix;
    } kept { s.rattleIn, s.rattleOut, s.smoothedMix };
    // A sample's modes, with the strike's excitation e or without it (as the bank leaves it out where e is 0).
    const auto modes = [&] (float x, float e, auto withStrike) VESK_LANES_INLINE_LAMBDA {
        constexpr bool on = decltype (withStrike)::value;
        const Wide xq = Wide::splat (x), eq = Wide::splat (e);
        const Octo eo = Octo::splat (e);
        Quad sumq = Quad::splat (0.0f);
        for (size_t g = 0; g < (size_t) groups; ++g)
            sumq = addQuads (sumq, modeStep<Wide, false, on> (b, gain, dGain, Wide::width * g, none, xq, eq, m1[g], m2[g]));
        if constexpr (octoTail)
            sumq = addQuads (sumq, modeStep<Octo, false, on> (b, gain, dGain, octoAt, noneOcto, Octo::splat (x), eo, o1, o2));
        if constexpr (quadTail)
            sumq = sumq + modeStep<Quad, false, on> (b, gain, dGain, tail, noneOcto.low(), Quad::splat (x), eo.low(), q1, q2);
        return sumq;
    };
    // The modes' sums first, then their soft clipping several at a time, then the rattle and mix in order.
    std::array<float, maxStretch> sums;
    for (int j = 0; j < count; ++j)
    {
        const float x = in[j * stride];
        Quad sumq;
        // The choice is made for each sample because processResoBankWith also leaves the injection
        // out where the excitation is 0.
        if constexpr (struck)
            sumq = excitation[j] != 0.0f ? modes (x, excitation[j], std::true_type {}) : modes (x, 0.0f, std::false_type {});
        else
            sumq = modes (x, 0.0f, std::false_type {});
        sums[(size_t) j] = sumOfLanes (sumq);
    }
    bankWets (sums.data(), sums.data(), count);
    // The input is read again before the output at the same place is written, so in and out may be
    // the same buffer.
    for (int j = 0; j < count; ++j)
        out[j * stride] = bankMix (b, kept, in[j * stride], sums[(size_t) j]);
    // Everything held in registers goes back to the bank from here on, so the next sample can take
    // either path.
    s.silenceCounter += count;
    s.rattleIn = kept.rattleIn;
    s.rattleOut = kept.rattleOut;
    s.smoothedMix = kept.smoothedMix;
    for (size_t g = 0; g < (size_t) groups; ++g)
    {
        m1[g].store (&s.m1[Wide::width * g]);
        m2[g].store (&s.m2[Wide::width * g]);
    }
    if constexpr (octoTail)
    {
        o1.store (&s.m1[octoAt]);
        o2.store (&s.m2[octoAt]);
    }
    if constexpr (quadTail)
    {
        q1.store (&s.m1[tail]);
        q2.store (&s.m2[tail]);
    }
}

/** steadyStretch for a bank of `modes4` modes, its registers of type Wide as many as they fill. */
template <typename Wide, bool struck, int... groups>
VESK_LANES_INLINE void steadyStretchOf (int modes4, const ResoCoefficients& b, ResoBankState& s, int channel, const float* in,
                                        float* out, int count, int stride, const float* excitation,
                                        std::integer_sequence<int, groups...>) noexcept
{
    // Turns the mode count into compile-time register counts: 28 modes in sixteens are 1 whole
    // register with 12 over, thus an eight and a four.
    const int whole = modes4 / Wide::width, over = modes4 % Wide::width;
    const bool octoTail = over >= 8, quadTail = over % 8 != 0;
    // Tries each possible register count; exactly one matches and runs.
    const auto run = [&] (auto octo, auto quad) VESK_LANES_INLINE_LAMBDA {
        ((whole == groups ? steadyStretch<Wide, groups, decltype (octo)::value, decltype (quad)::value, struck> (
                                b, s, channel, in, out, count, stride, excitation)
                          : void()),
         ...);
    };
    using yes = std::true_type;
    using no = std::false_type;
    if (octoTail)
        quadTail ? run (yes {}, yes {}) : run (yes {}, no {});
    else
        quadTail ? run (no {}, yes {}) : run (no {}, no {});
}

/** The bank through a span: plain stretches with the memories in registers
    (up to the next silence check), any other sample as processResoBankWith. */
template <typename Wide>
VESK_LANES_INLINE void resoBankSpanIn (const ResoCoefficients& b, ResoBankState& s, int channel, const float* in, float* out,
                                       int count, int stride) noexcept
{
    using Groups = std::make_integer_sequence<int, maxModes / Wide::width + 1>;
    for (int j = 0; j < count;)
    {
        // The silence check falls on the sample that brings the counter to 64, and that one must
        // go through the general path. From a counter of 60, 3 plain samples are possible.
        const int plain = bankSteady (b, s) ? std::min (count - j, maxStretch - s.silenceCounter) : 0;
        if (plain > 0 && bursting (s))
        {
            // The strike's samples first, as the bank would take them one by one.
            const int struck = std::min (plain, s.burstLength - s.burstPosition);
            std::array<float, maxStretch> excitation;
            // The excitation can be drawn ahead because it does not depend on the modes. Where the
            // strike ends inside the stretch, the loop comes round again for the rest.
            for (int q = 0; q < struck; ++q)
                excitation[(size_t) q] = burstSample (s);
            steadyStretchOf<Wide, true> (b.modes4, b, s, channel, in + j * stride, out + j * stride, struck, stride,
                                         excitation.data(), Groups {});
            j += struck;
            continue;
        }
        if (plain > 0)
        {
            steadyStretchOf<Wide, false> (b.modes4, b, s, channel, in + j * stride, out + j * stride, plain, stride, nullptr,
                                          Groups {});
            j += plain;
            continue;
        }
        // A first sample, a glide, a silent bank or a due silence check advances one sample at a
        // time, until the bank is steady again.
        out[j * stride] = processResoBankWith<WideModes> (b, s, channel, in[j * stride]);
        ++j;
    }
}

VESK_AVX_ENTRY void resoBankSpanWide (const ResoCoefficients& b, ResoBankState& s, int channel, const float* in,
                                      float* out, int count, int stride) noexcept
{
    resoBankSpanIn<veskvoice::Octo> (b, s, channel, in, out, count, stride);
}

VESK_AVX512_ENTRY void resoBankSpanWidest (const ResoCoefficients& b, ResoBankState& s, int channel, const float* in,
                                           float* out, int count, int stride) noexcept
{
    resoBankSpanIn<veskvoice::HexaLanes> (b, s, channel, in, out, count, stride);
}
#endif
} // namespace

void processResoBankSpan (const ResoCoefficients& b, ResoBankState& s, int channel, const float* in, float* out, int count,
                          int stride) noexcept
{
    s.touched = true;
#if VESK_WIDE_LANES_AVX
    // The widest registers are tried first, and without either wide kind the four-lane version
    // runs.
    if (veskvoice::widestLanesAvailable())
    {
        resoBankSpanWidest (b, s, channel, in, out, count, stride);
        return;
    }
    if (veskvoice::wideLanesAvailable())
    {
        resoBankSpanWide (b, s, channel, in, out, count, stride);
        return;
    }
#endif
    resoBankSpanNarrow (b, s, channel, in, out, count, stride);
}

float processResoBank (const ResoCoefficients& b, ResoBankState& s, int channel, float x) noexcept
{
    s.touched = true;
#if VESK_WIDE_LANES_AVX
    // A single sample never uses the sixteen-lane registers; those serve only the stretches of a
    // span.
    if (veskvoice::wideLanesAvailable())
        return processResoBankWide (b, s, channel, x);
#endif
    return processResoBankNarrow (b, s, channel, x);
}
} // namespace veskreso
