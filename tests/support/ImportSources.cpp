#include "support/ImportSources.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

namespace vesktest::sources
{
namespace
{
constexpr double rate = sourceRate;
constexpr double twoPi = 6.283185307179586;
constexpr double leadSilence = 0.1;

/** A value over time: seconds -> value. */
using TimeCurve = std::function<double (double)>;

double midiHz (double note) { return 440.0 * std::exp2 ((note - 69.0) / 12.0); }
double centsRatio (double cents) { return std::exp2 (cents / 1200.0); }

/** One band-limited period in a fine table: harmonic k at `amplitudeOf (k)`,
    only those that stay below 0.45 x the rate when played at `highestHz`. */
class Wave
{
public:
    Wave (const std::function<double (int)>& amplitudeOf, double highestHz) : table (size + 1, 0.0f)
    {
        const int harmonics = std::max (1, (int) (0.45 * rate / highestHz));
        for (int k = 1; k <= harmonics; ++k)
            if (const double a = amplitudeOf (k); a != 0.0)
                for (int i = 0; i <= size; ++i)
                    table[(size_t) i] += (float) (a * std::sin (twoPi * k * i / size));
    }

    /** The wave at `hz` times `ratioAt (seconds)`, from `phase` (0..1) on, added into `out`. */
    void addInto (std::vector<float>& out, double hz, float level, const TimeCurve& ratioAt = {}, double phase = 0.0) const
    {
        double p = phase * size;
        for (size_t n = 0; n < out.size(); ++n)
        {
            const int i = (int) p;
            const auto f = (float) (p - i);
            out[n] += level * (table[(size_t) i] + f * (table[(size_t) i + 1] - table[(size_t) i]));
            p += hz * (ratioAt ? ratioAt ((double) n / rate) : 1.0) / rate * size;
            while (p >= size)
                p -= size;
        }
    }

private:
    static constexpr int size = 8192;
    std::vector<float> table;
};

double sawHarmonic (int k) { return 1.0 / k; }
double squareHarmonic (int k) { return (k % 2) == 1 ? 1.0 / k : 0.0; }

/** The level of a note held for `held` seconds: a linear attack, a fall to
    `sustain` (linear over `decay`, or exponential reaching 10 % of the fall
    at `decay`), and after the note-off an exponential release that is 20 dB
    down `release` seconds later. */
struct Envelope
{
    double attack = 0.01, decay = 0.0, sustain = 1.0, release = 0.2;
    bool exponentialDecay = false;

    double held (double t) const
    {
        if (t < attack)
            return t / attack;
        const double d = t - attack;
        if (decay <= 0.0)
            return 1.0;
        if (exponentialDecay)
            return sustain + (1.0 - sustain) * std::pow (10.0, -d / decay);
        return d >= decay ? sustain : 1.0 - (1.0 - sustain) * d / decay;
    }

    double at (double t, double heldFor) const
    {
        return t < heldFor ? held (t) : held (heldFor) * std::pow (10.0, -(t - heldFor) / release);
    }
};

/** What a recipe needs: its name, key, held time and envelope. */
struct Recipe
{
    juce::String family;
    int midiNote = 60;
    double fineCents = 0.0, held = 1.2;
    Envelope envelope;
    double lead = leadSilence;
    /** The decay the note makes, where the body's own ringing makes it (seconds to 10 %). */
    double bodyDecay = 0.0;
    /** Above 1: the note is driven this far over full scale and clipped there, as a recording too hot. */
    double clipDrive = 0.0;
    /** Above 0: the note is heard in a room whose tail rings this long (seconds to 60 dB). */
    double roomSeconds = 0.0;
    /** How quickly a pluck's low-pass closes (its time constant, seconds). */
    double filterClose = 0.3;
};

/** Room after the note-off for the release to fall 50 dB, and a little silence. */
double tailFor (const Recipe& r) { return std::max (2.5 * r.envelope.release, r.roomSeconds) + 0.15; }

int samplesOf (double seconds) { return (int) std::lround (seconds * rate); }

/** The dry note with a room's diffuse tail added 6 dB under it: four
    feedback combs of mutually prime delays set to fall 60 dB in
    `seconds`, through two all-passes. */
std::vector<float> inARoom (const std::vector<float>& dry, double seconds)
{
    std::vector<float> wet (dry.size(), 0.0f);
    for (const double delay : { 0.0297, 0.0371, 0.0411, 0.0437 })
    {
        const int d = samplesOf (delay);
        const auto g = (float) std::pow (10.0, -3.0 * delay / seconds);
        std::vector<float> line (dry.size(), 0.0f);
        for (size_t n = 0; n < dry.size(); ++n)
            line[n] = dry[n] + (n >= (size_t) d ? g * line[n - (size_t) d] : 0.0f);
        for (size_t n = 0; n < dry.size(); ++n)
            wet[n] += 0.25f * line[n];
    }
    for (const double delay : { 0.005, 0.0017 })
    {
        const int d = samplesOf (delay);
        constexpr float g = 0.7f;
        std::vector<float> out (wet.size(), 0.0f);
        for (size_t n = 0; n < wet.size(); ++n)
        {
            const float back = n >= (size_t) d ? out[n - (size_t) d] : 0.0f, in = n >= (size_t) d ? wet[n - (size_t) d] : 0.0f;
            out[n] = -g * wet[n] + in + g * back;
        }
        wet = std::move (out);
    }
    float dryPeak = 1.0e-9f, wetPeak = 1.0e-9f;
    for (size_t n = 0; n < dry.size(); ++n)
        dryPeak = std::max (dryPeak, std::abs (dry[n])), wetPeak = std::max (wetPeak, std::abs (wet[n]));
    std::vector<float> out (dry);
    for (size_t n = 0; n < out.size(); ++n)
        out[n] += 0.5f * dryPeak / wetPeak * wet[n];
    return out;
}

/** Shapes the body by the envelope, scales it to a peak of 0.5, puts the
    lead silence before it and records the facts. */
SourceNote finish (const Recipe& r, std::vector<float> body, double lead)
{
    for (size_t n = 0; n < body.size(); ++n)
        body[n] *= (float) r.envelope.at ((double) n / rate, r.held);
    float peak = 0.0f;
    for (auto v : body)
        peak = std::max (peak, std::abs (v));
    for (auto& v : body)
        v *= peak > 0.0f ? 0.5f / peak : 0.0f;
    if (r.roomSeconds > 0.0)
        body = inARoom (body, r.roomSeconds);
    if (r.clipDrive > 1.0)
        for (auto& v : body)
            v = std::clamp (v * (float) (2.0 * r.clipDrive), -0.999f, 0.999f);

    std::vector<float> x ((size_t) samplesOf (lead), 0.0f);
    x.insert (x.end(), body.begin(), body.end());

    SourceNote note;
    note.family = r.family + (lead < r.lead ? " @0" : "");
    note.channels = { std::move (x) };
    note.midiNote = r.midiNote;
    note.fineCents = r.fineCents;
    note.onset = lead;
    note.attack = r.envelope.attack;
    note.decay = r.bodyDecay > 0.0 ? r.bodyDecay : r.envelope.decay;
    note.release = r.envelope.release;
    note.noteOff = lead + r.held;
    return note;
}

std::vector<float> silenceFor (const Recipe& r) { return std::vector<float> ((size_t) samplesOf (r.held + tailFor (r)), 0.0f); }

double hzOf (const Recipe& r) { return midiHz (r.midiNote) * centsRatio (r.fineCents); }

using Body = std::function<std::vector<float> (const Recipe&)>;

std::vector<float> sawBody (const Recipe& r)
{
    auto x = silenceFor (r);
    Wave (sawHarmonic, hzOf (r)).addInto (x, hzOf (r), 1.0f);
    return x;
}

/** Saw and square together, through a closed low-pass that snaps shut after the pluck. */
std::vector<float> pluckBassBody (const Recipe& r)
{
    auto x = silenceFor (r);
    Wave ([] (int k) { return sawHarmonic (k) + 0.6 * squareHarmonic (k); }, hzOf (r)).addInto (x, hzOf (r), 1.0f);
    return samples::sweepFilter (x, rate, 0, true, [] (double t) { return 250.0 + 2500.0 * std::exp (-t / 0.12); });
}

std::vector<float> slowPadBody (const Recipe& r)
{
    return samples::sweepFilter (sawBody (r), rate, 0, false, [] (double) { return 1200.0; });
}

/** A saw with two quieter ones a few cents either side, all starting in
    phase: quiet enough that their beating stays shallower than the sag. */
std::vector<float> brightLeadBody (const Recipe& r)
{
    auto x = silenceFor (r);
    const double hz = hzOf (r);
    const Wave wave (sawHarmonic, hz * centsRatio (6.0));
    for (const auto [cents, level] : { std::pair { 0.0, 1.0f }, { 6.0, 0.3f }, { -6.0, 0.3f } })
        wave.addInto (x, hz * centsRatio (cents), level);
    return x;
}

std::vector<float> organBody (const Recipe& r)
{
    auto x = silenceFor (r);
    Wave ([] (int k) { return k <= 9 ? squareHarmonic (k) : 0.0; }, hzOf (r)).addInto (x, hzOf (r), 1.0f);
    return x;
}

/** A resonant 24 dB low-pass rising from the fundamental to 2 kHz over 1.4 s, then holding. */
std::vector<float> filterSweepBody (const Recipe& r)
{
    const double f0 = hzOf (r);
    return samples::sweepFilter (sawBody (r), rate, 0, true,
                                 [f0] (double t) { return f0 * std::pow (2000.0 / f0, std::min (t, 1.4) / 1.4); }, 2.0);
}

/** Inharmonic modes, the higher ringing shorter. */
std::vector<float> bellBody (const Recipe& r)
{
    const double f0 = hzOf (r);
    std::vector<samples::RingingMode> modes;
    const double ratios[] = { 1.0, 2.76, 5.40, 8.93, 13.34 }, levels[] = { 1.0, 0.6, 0.4, 0.25, 0.15 },
                 t60s[] = { 4.0, 2.5, 1.6, 1.0, 0.7 };
    for (int m = 0; m < 5; ++m)
        modes.push_back ({ f0 * ratios[m], 0.3 * levels[m], t60s[m] });
    return samples::ringingModes (modes, r.held + tailFor (r), rate, 0);
}

std::vector<float> subBody (const Recipe& r)
{
    auto x = silenceFor (r);
    Wave ([] (int k) { return k == 1 ? 1.0 : 0.0; }, hzOf (r)).addInto (x, hzOf (r), 1.0f);
    return x;
}

/** A saw whose 5.5 Hz vibrato of 30 cents fades in from 0.5 s to 0.8 s. */
std::vector<float> vibratoLeadBody (const Recipe& r)
{
    auto x = silenceFor (r);
    const auto ratioAt = [] (double t) {
        const double depth = 30.0 * std::clamp ((t - 0.5) / 0.3, 0.0, 1.0);
        return centsRatio (depth * std::sin (twoPi * 5.5 * std::max (0.0, t - 0.5)));
    };
    Wave (sawHarmonic, hzOf (r) * centsRatio (30.0)).addInto (x, hzOf (r), 1.0f, ratioAt);
    return x;
}

/** Seven saws spread over 30 cents, each from its own phase, under a soft low-pass. */
std::vector<float> unisonPadBody (const Recipe& r)
{
    auto x = silenceFor (r);
    const double hz = hzOf (r);
    const Wave wave (sawHarmonic, hz * centsRatio (15.0));
    for (int v = 0; v < 7; ++v)
        wave.addInto (x, hz * centsRatio (-15.0 + 5.0 * v), 1.0f, {}, std::fmod (0.37 * v, 1.0));
    return samples::sweepFilter (x, rate, 0, false, [] (double) { return 3000.0; });
}

/** A major triad of saws on the key. */
std::vector<float> chordBody (const Recipe& r)
{
    auto x = silenceFor (r);
    for (const auto [step, phase] : { std::pair { 0, 0.0 }, { 4, 0.4 }, { 7, 0.75 } })
    {
        const double hz = midiHz (r.midiNote + step);
        Wave (sawHarmonic, hz).addInto (x, hz, 1.0f, {}, phase);
    }
    return x;
}

/** Soft harmonics with a small, slightly uneven vibrato from the start. */
std::vector<float> naturalVibratoBody (const Recipe& r)
{
    auto x = silenceFor (r);
    const auto ratioAt = [] (double t) {
        return centsRatio (12.0 * std::sin (twoPi * 5.2 * t + 0.4 * std::sin (twoPi * 0.7 * t)));
    };
    Wave ([] (int k) { return std::pow (k, -1.3); }, hzOf (r) * centsRatio (12.0)).addInto (x, hzOf (r), 1.0f, ratioAt);
    return x;
}

/** A short held note whose vibrato keeps speeding up as it is played,
    from 3.2 Hz at the onset to 6 Hz at the note-off, 14 cents deep. */
std::vector<float> quickeningVibratoBody (const Recipe& r)
{
    auto x = silenceFor (r);
    const double from = 3.2, to = 6.0, over = r.held;
    const auto cycles = [=] (double t) { return from * t + 0.5 * (to - from) * t * t / over; };
    Wave ([] (int k) { return std::pow (k, -1.1); }, hzOf (r) * centsRatio (7.0))
        .addInto (x, hzOf (r), 1.0f, [=] (double t) { return centsRatio (7.0 * std::sin (twoPi * cycles (t))); });
    return x;
}

/** Harmonics falling as k^-slope with breath under them: white noise of
    `level` through a fixed low-pass at `breathHz`. */
std::vector<float> overBreath (const Recipe& r, double slope, float level, double breathHz, int seed)
{
    auto x = silenceFor (r);
    Wave ([slope] (int k) { return std::pow (k, -slope); }, hzOf (r)).addInto (x, hzOf (r), 1.0f);
    const auto breath = samples::sweepFilter (samples::noise (r.held + tailFor (r), rate, level, seed), rate, 0, false,
                                              [breathHz] (double) { return breathHz; });
    for (size_t n = 0; n < x.size() && n < breath.size(); ++n)
        x[n] += breath[n];
    return x;
}

/** `x` through one two-pole section (a0 normalised), in place. */
void runSection (std::vector<float>& x, double b0, double b1, double b2, double a0, double a1, double a2)
{
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    for (auto& v : x)
    {
        const double y = (b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
        x2 = x1, x1 = v, y2 = y1, y1 = y;
        v = (float) y;
    }
}

/** A throat's formant: a peak of `gainDb` at `hz`, `q` wide. */
void formantPeak (std::vector<float>& x, double hz, double gainDb, double q)
{
    const double a = std::pow (10.0, gainDb / 40.0), w = twoPi * hz / rate, alpha = std::sin (w) / (2.0 * q);
    runSection (x, 1.0 + alpha * a, -2.0 * std::cos (w), 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * std::cos (w), 1.0 - alpha / a);
}

/** A two-pole low-pass at `hz`, Butterworth damped. */
void twoPoleLowpass (std::vector<float>& x, double hz)
{
    const double w = twoPi * hz / rate, alpha = std::sin (w) / std::sqrt (2.0), c = std::cos (w);
    runSection (x, 0.5 * (1.0 - c), 1.0 - c, 0.5 * (1.0 - c), 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

/** Saws of `voices` singers and white breath through the same throat: peaks
    of 10, 9 and 12 dB at the formants and two two-pole low-passes at
    `topHz`. The singers stand evenly over `spreadCents` about the key, each
    from its own phase and drifting up to 3 cents on its own, slowly and
    with no steady rate. */
std::vector<float> sungVowel (const Recipe& r, const std::array<double, 3>& formantHz, float breathLevel, double topHz,
                              int seed, int voices, double spreadCents)
{
    auto x = silenceFor (r);
    const double hz = hzOf (r);
    const Wave wave (sawHarmonic, voices > 1 ? hz * centsRatio (0.5 * spreadCents + 3.0) : hz);
    for (int v = 0; v < voices; ++v)
    {
        const double cents = voices > 1 ? spreadCents * ((double) v / (voices - 1) - 0.5) : 0.0;
        const double slow = 0.31 + 0.17 * v, slower = 0.13 + 0.07 * v, from = 0.23 * v;
        const auto drift = [=] (double t) {
            return centsRatio (cents + 1.8 * std::sin (twoPi * (slow * t + from)) + 1.2 * std::sin (twoPi * slower * t));
        };
        wave.addInto (x, hz, (float) (1.0 / std::sqrt ((double) voices)), voices > 1 ? TimeCurve (drift) : TimeCurve {},
                      std::fmod (0.37 * v, 1.0));
    }
    const auto breath = samples::noise (r.held + tailFor (r), rate, breathLevel, seed);
    for (size_t n = 0; n < x.size() && n < breath.size(); ++n)
        x[n] += breath[n];
    formantPeak (x, formantHz[0], 10.0, 4.0);
    formantPeak (x, formantHz[1], 9.0, 5.0);
    formantPeak (x, formantHz[2], 12.0, 5.0);
    twoPoleLowpass (x, topHz);
    twoPoleLowpass (x, topHz);
    return x;
}

/** Steeply falling harmonics with breath noise between them. */
std::vector<float> breathyBody (const Recipe& r) { return overBreath (r, 2.0, 0.25f, 4000.0, 7); }

/** A soft, nearly pure tone over a quiet breath: the floor between its
    partials and under its fundamental sits 35 to 40 dB under the tone. */
std::vector<float> fluteLikeBody (const Recipe& r) { return overBreath (r, 2.5, 0.05f, 3000.0, 13); }

/** A saw whose low-pass opens from 700 Hz to 2.5 kHz while it is held. */
std::vector<float> bowedBody (const Recipe& r)
{
    const double held = r.held;
    return samples::sweepFilter (sawBody (r), rate, 0, false,
                                 [held] (double t) { return 700.0 * std::pow (2500.0 / 700.0, std::min (t, held) / held); });
}

std::vector<float> struckBody (const Recipe& r)
{
    auto x = silenceFor (r);
    Wave ([] (int k) { return std::pow (k, -1.2); }, hzOf (r)).addInto (x, hzOf (r), 1.0f);
    return x;
}

/** A saw under a gentle fixed low-pass: bright, every harmonic in place. */
std::vector<float> filteredSawBody (const Recipe& r)
{
    return samples::sweepFilter (sawBody (r), rate, 0, false, [] (double) { return 2500.0; });
}

/** A stiff string struck: partial n at n f0 sqrt(1 + B n^2), the higher
    ringing shorter, every ring time `ringScale` times the family's. */
std::vector<float> stiffStringOf (const Recipe& r, double b, double ringScale)
{
    const double f0 = hzOf (r);
    std::vector<samples::RingingMode> modes;
    for (int n = 1; n * f0 * std::sqrt (1.0 + b * n * n) < 0.4 * rate && n <= 40; ++n)
        modes.push_back ({ n * f0 * std::sqrt (1.0 + b * n * n), 0.3 / std::pow (n, 0.9),
                           ringScale * 6.0 / (1.0 + 0.25 * n) });
    return samples::ringingModes (modes, r.held + tailFor (r), rate, 0);
}

std::vector<float> stiffStringBody (const Recipe& r) { return stiffStringOf (r, 4.0e-4, 1.0); }

/** A saw through a resonant 24 dB low-pass of `resonance` that opens from
    under the fundamental to 5 kHz over the held note. */
std::vector<float> resonantSweepOf (const Recipe& r, double resonance)
{
    const double f0 = hzOf (r), held = r.held;
    return samples::sweepFilter (sawBody (r), rate, 0, true,
                                 [f0, held] (double t) { return 0.7 * f0 * std::pow (5000.0 / (0.7 * f0), std::min (t, held) / held); },
                                 resonance);
}

std::vector<float> resonantSweepBody (const Recipe& r) { return resonantSweepOf (r, 6.0); }

/** The first twelve harmonics of a saw, and nothing above them. */
std::vector<float> twelveHarmonicsBody (const Recipe& r)
{
    auto x = silenceFor (r);
    Wave ([] (int k) { return k <= 12 ? sawHarmonic (k) : 0.0; }, hzOf (r)).addInto (x, hzOf (r), 1.0f);
    return x;
}

/** A pluck: saw and square through a low-pass that closes as it rings. */
std::vector<float> pluckBody (const Recipe& r)
{
    auto x = silenceFor (r);
    Wave ([] (int k) { return sawHarmonic (k) + 0.3 * squareHarmonic (k); }, hzOf (r)).addInto (x, hzOf (r), 1.0f);
    return samples::sweepFilter (x, rate, 0, false, [&r] (double t) { return 800.0 + 5000.0 * std::exp (-t / r.filterClose); });
}

/** A vibrato of `cents` peak to peak at `hz` that sets in at `from` seconds
    and grows to its full swing over `fade` seconds (0: at once). */
TimeCurve vibrato (double hz, double cents, double from = 0.0, double fade = 0.0)
{
    return [=] (double t) {
        const double grown = fade > 0.0 ? std::clamp ((t - from) / fade, 0.0, 1.0) : (t >= from ? 1.0 : 0.0);
        return centsRatio (0.5 * cents * grown * std::sin (twoPi * hz * std::max (0.0, t - from)));
    };
}

/** Harmonics k of a pitch gliding by `ratioAt`, each at `amplitudeOf (k)`
    times `bodyGain` of its frequency at that moment, so that the partials
    swell and fade as they move across a body's resonances. */
std::vector<float> throughBody (const Recipe& r, const std::function<double (int)>& amplitudeOf, const TimeCurve& ratioAt,
                                const std::function<double (double)>& bodyGain)
{
    auto x = silenceFor (r);
    const double hz = hzOf (r);
    std::vector<double> phase (64, 0.0);
    for (size_t n = 0; n < x.size(); ++n)
    {
        const double f = hz * ratioAt ((double) n / rate);
        double v = 0.0;
        for (int k = 1; k <= 64 && k * f < 0.45 * rate; ++k)
        {
            v += amplitudeOf (k) * bodyGain (k * f) * std::sin (phase[(size_t) k - 1]);
            phase[(size_t) k - 1] = std::fmod (phase[(size_t) k - 1] + twoPi * k * f / rate, twoPi);
        }
        x[n] = (float) v;
    }
    return x;
}

/** A bowed string swelling: the bow's first stroke sounds at once a third
    of the way up, and the tone swells smoothly to full over its first second. */
std::vector<float> bowedSwellBody (const Recipe& r)
{
    auto x = samples::sweepFilter (sawBody (r), rate, 0, false, [] (double) { return 2500.0; });
    for (size_t n = 0; n < x.size(); ++n)
    {
        const double u = std::min (1.0, (double) n / rate / 1.0);
        x[n] *= (float) (0.35 + 0.65 * u * u * (3.0 - 2.0 * u));
    }
    return x;
}

/** A wooden body with two sharp, strong resonances low down and a narrow
    one high up, at `highHz` and `highPeak` times the floor's reach. */
double bowedBodyGainWith (double f, double highHz, double highPeak)
{
    double g = 0.3;
    for (const auto [at, q, peak] : { std::tuple { 290.0, 30.0, 1.0 }, { 470.0, 30.0, 1.0 }, { highHz, 150.0, highPeak } })
        g += peak / (1.0 + std::pow (q * (f / at - at / f), 2.0));
    return g;
}

double bowedBodyGain (double f) { return bowedBodyGainWith (f, 6150.0, 40.0); }

/** A bowed string: a saw-like bow wave with a 5.6 Hz vibrato of 26 cents
    from its start, through that body, so that its level and brightness
    wobble at the vibrato's rate as the partials cross the resonances and
    one high partial swells and fades each cycle. */
std::vector<float> bowedVibratoBody (const Recipe& r)
{
    return throughBody (r, sawHarmonic, vibrato (5.6, 26.0), bowedBodyGain);
}

/** Soft harmonics whose 6.2 Hz vibrato of 40 cents sets in at 0.6 s and has
    grown to its full swing 0.3 s later. */
std::vector<float> lateVibratoBody (const Recipe& r)
{
    auto x = silenceFor (r);
    Wave ([] (int k) { return std::pow (k, -1.5); }, hzOf (r) * centsRatio (20.0)).addInto (x, hzOf (r), 1.0f, vibrato (6.2, 40.0, 0.6, 0.3));
    return x;
}

/** A struck bar: modes at 1, 3.9 and 9.8 times the fundamental, the higher
    dying sooner, whose pitch starts 12 cents sharp after the strike and
    settles to its own within about 0.3 s. */
std::vector<float> struckBarBody (const Recipe& r)
{
    auto x = silenceFor (r);
    const double hz = hzOf (r);
    for (const auto [ratio, level, t60] : { std::tuple { 1.0, 1.0, 2.4 }, { 3.9, 0.35, 0.8 }, { 9.8, 0.12, 0.3 } })
    {
        double phase = 0.0;
        for (size_t n = 0; n < x.size(); ++n)
        {
            const double t = (double) n / rate;
            x[n] += (float) (level * std::pow (10.0, -3.0 * t / t60) * std::sin (phase));
            phase += twoPi * ratio * hz * centsRatio (12.0 * std::exp (-t / 0.1)) / rate;
        }
    }
    return x;
}

/** A full saw with a 5.8 Hz vibrato of 50 cents from its start: bright up to the top of the band. */
std::vector<float> sawLeadVibratoBody (const Recipe& r)
{
    auto x = silenceFor (r);
    Wave (sawHarmonic, hzOf (r) * centsRatio (25.0)).addInto (x, hzOf (r), 1.0f, vibrato (5.8, 50.0));
    return x;
}

/** An ensemble of one soft tone, a copy at each of `detunes` cents from the
    key, each with its own slow vibrato `vibratoCents` deep: the copies beat
    against each other and drift. */
std::vector<float> ensembleOf (const Recipe& r, const std::vector<double>& detunes, double vibratoCents)
{
    auto x = silenceFor (r);
    const double hz = hzOf (r);
    const Wave wave ([] (int k) { return std::pow (k, -1.4); }, hz * centsRatio (20.0));
    for (size_t v = 0; v < detunes.size(); ++v)
    {
        const double rateHz = 4.6 + 0.37 * (double) v, start = 0.29 * (double) v;
        wave.addInto (x, hz * centsRatio (detunes[v]), 1.0f,
                      [=] (double t) { return centsRatio (vibratoCents * std::sin (twoPi * (rateHz * t + start))); },
                      std::fmod (0.41 * (double) v, 1.0));
    }
    return x;
}

/** Six voices a few cents apart (their mean on the key), each with a small
    vibrato, as a string section or a choir. */
std::vector<float> ensembleBody (const Recipe& r) { return ensembleOf (r, { -11.0, -6.0, -1.5, 2.5, 6.0, 10.0 }, 6.0); }

/** A few low harmonics and a band of strong ones from 15 kHz up to the
    32nd, near 21 kHz, as a bright metallic tone has: no engine wave is
    shaped so, and its cycle must hold the band. */
std::vector<float> brightPartialsBody (const Recipe& r)
{
    auto x = silenceFor (r);
    Wave ([] (int k) { return k <= 4 ? 1.0 / k : k >= 23 && k <= 32 ? 0.3 : 0.0; }, hzOf (r)).addInto (x, hzOf (r), 1.0f);
    return x;
}

/** Three saws of one level, 14 cents apart, each from its own phase: a lead
    whose partials beat faster the higher they are. */
std::vector<float> detunedLeadBody (const Recipe& r)
{
    auto x = silenceFor (r);
    const double hz = hzOf (r);
    const Wave wave (sawHarmonic, hz * centsRatio (14.0));
    for (const auto [cents, phase] : { std::pair { -14.0, 0.0 }, { 0.0, 0.31 }, { 14.0, 0.67 } })
        wave.addInto (x, hz * centsRatio (cents), 1.0f, {}, phase);
    return x;
}

/** A pluck whose low-pass keeps closing, halving every 0.3 s from 4 kHz, so
    its level is still falling when it is let go. */
std::vector<float> filterSweptPluckBody (const Recipe& r)
{
    return samples::sweepFilter (sawBody (r), rate, 0, true, [] (double t) { return 4000.0 * std::exp2 (-t / 0.3); });
}

Envelope envelope (double attack, double decay, double sustain, double release, bool exponential = false)
{
    return { attack, decay, sustain, release, exponential };
}

struct Family
{
    Recipe recipe;
    Body body;
};

std::vector<Family> families()
{
    Recipe bell { "bell", 72, 0.0, 1.5, envelope (0.001, 0.0, 1.0, 0.5) };
    bell.bodyDecay = 4.0 / 3.0;
    Recipe onset { "10 ms onset", 64, 0.0, 1.2, envelope (0.01, 0.0, 1.0, 0.15) };
    onset.lead = 0.3;
    Recipe stiff { "stiff string sharp", 50, 15.0, 1.4, envelope (0.002, 0.0, 1.0, 0.25) };
    stiff.bodyDecay = 1.0;
    Recipe clipped { "clipped pluck", 52, 0.0, 1.2, envelope (0.005, 0.6, 0.3, 0.15, true) };
    clipped.clipDrive = 3.0;
    Recipe room { "pluck in a room", 55, 0.0, 1.2, envelope (0.005, 0.5, 0.2, 0.12, true) };
    room.roomSeconds = 1.2;
    Recipe struckBar { "struck bar settling", 79, 0.0, 1.2, envelope (0.001, 0.0, 1.0, 0.3) };
    struckBar.bodyDecay = 2.4 / 3.0;
    return {
        { { "plucked bass", 36, 0.0, 1.0, envelope (0.003, 0.4, 0.35, 0.12, true) }, pluckBassBody },
        { { "slow pad", 60, 0.0, 1.6, envelope (1.0, 0.0, 1.0, 0.8) }, slowPadBody },
        { { "bright lead", 69, 0.0, 1.4, envelope (0.01, 0.8, 0.6, 0.2) }, brightLeadBody },
        { { "organ", 57, 0.0, 1.2, envelope (0.005, 0.0, 1.0, 0.01) }, organBody },
        { { "filter sweep", 45, 0.0, 1.8, envelope (0.01, 0.0, 1.0, 0.2) }, filterSweepBody },
        { bell, bellBody },
        { { "sub", 33, 0.0, 1.2, envelope (0.01, 0.0, 1.0, 0.1) }, subBody },
        { { "vibrato lead", 64, 0.0, 1.6, envelope (0.02, 0.0, 1.0, 0.2) }, vibratoLeadBody },
        { { "unison pad", 57, 0.0, 1.6, envelope (0.4, 0.0, 1.0, 0.6) }, unisonPadBody },
        { { "chord", 60, 0.0, 1.4, envelope (0.02, 0.0, 1.0, 0.3) }, chordBody },
        { { "natural vibrato", 62, 0.0, 1.4, envelope (0.06, 0.0, 1.0, 0.25) }, naturalVibratoBody },
        { { "breathy tone", 67, 0.0, 1.4, envelope (0.08, 0.0, 1.0, 0.3) }, breathyBody },
        { { "quickening vibrato", 70, 0.0, 1.1, envelope (0.05, 0.0, 1.0, 0.12) }, quickeningVibratoBody },
        { { "bowed brightening", 55, 0.0, 1.6, envelope (0.15, 0.0, 1.0, 0.3) }, bowedBody },
        { { "15 cents sharp", 60, 15.0, 1.2, envelope (0.01, 0.0, 1.0, 0.2) }, sawBody },
        { onset, sawBody },
        { { "struck decay", 48, 0.0, 1.2, envelope (0.002, 1.0, 0.0, 0.15, true) }, struckBody },
        { { "low filtered saw", 33, 0.0, 1.4, envelope (0.01, 0.0, 1.0, 0.2) }, filteredSawBody },
        { stiff, stiffStringBody },
        { { "resonant sweep", 40, 0.0, 1.6, envelope (0.01, 0.0, 1.0, 0.2) }, resonantSweepBody },
        { { "80 ms note", 64, 0.0, 0.08, envelope (0.005, 0.0, 1.0, 0.03) }, sawBody },
        { { "120 ms note", 50, 0.0, 0.12, envelope (0.01, 0.0, 1.0, 0.05) }, organBody },
        { { "twelve harmonics", 57, 0.0, 1.2, envelope (0.01, 0.0, 1.0, 0.2) }, twelveHarmonicsBody },
        { clipped, pluckBody },
        { room, pluckBody },
        { { "bowed vibrato", 55, 0.0, 1.8, envelope (0.12, 0.0, 1.0, 0.25) }, bowedVibratoBody },
        { { "late vibrato", 67, 0.0, 1.9, envelope (0.03, 0.0, 1.0, 0.2) }, lateVibratoBody },
        { { "saw lead vibrato", 64, 0.0, 1.5, envelope (0.01, 0.0, 1.0, 0.2) }, sawLeadVibratoBody },
        { { "ensemble", 57, 0.0, 1.8, envelope (0.25, 0.0, 1.0, 0.4) }, ensembleBody },
        { struckBar, struckBarBody },
        { { "bright partials to 21 kHz", 76, 0.0, 1.4, envelope (0.01, 0.0, 1.0, 0.2) }, brightPartialsBody },
        { { "detuned saw lead", 62, 0.0, 1.6, envelope (0.01, 0.0, 1.0, 0.2) }, detunedLeadBody },
        { { "breathy flute-like", 74, 0.0, 1.4, envelope (0.06, 0.0, 1.0, 0.15) }, fluteLikeBody },
        { { "bowed swell", 55, 0.0, 1.6, envelope (0.02, 0.0, 1.0, 0.25) }, bowedSwellBody },
        { { "filter-swept pluck", 52, 0.0, 1.2, envelope (0.003, 0.0, 1.0, 0.06) }, filterSweptPluckBody },
        { { "quickly sagging lead", 64, 0.0, 1.5, envelope (0.01, 0.3, 0.4, 0.2) }, brightLeadBody },
        { { "saw above 1.2 kHz", 91, 0.0, 1.2, envelope (0.01, 0.0, 1.0, 0.2) }, sawBody },
    };
}
} // namespace

double SourceNote::keyHz() const { return midiHz (midiNote); }

std::vector<SourceNote> importFamilies()
{
    std::vector<SourceNote> notes;
    const auto all = families();
    for (const bool fromFirstSample : { false, true })
        for (const auto& f : all)
            notes.push_back (finish (f.recipe, f.body (f.recipe), fromFirstSample ? 0.0 : f.recipe.lead));
    return notes;
}

SourceNote ensembleNote (const juce::String& family, int midiNote, const std::vector<double>& detuneCents,
                         double vibratoCents)
{
    const auto all = families();
    const auto ensemble = std::find_if (all.begin(), all.end(), [] (const Family& f) { return f.recipe.family == "ensemble"; });
    auto r = ensemble->recipe;
    r.family = family;
    r.midiNote = midiNote;
    return finish (r, ensembleOf (r, detuneCents, vibratoCents), r.lead);
}

SourceNote breathyNote (const BreathySpec& spec)
{
    const auto all = families();
    const auto breathy = std::find_if (all.begin(), all.end(), [] (const Family& f) { return f.recipe.family == "breathy tone"; });
    auto r = breathy->recipe;
    r.family = spec.family;
    r.midiNote = spec.midiNote;
    return finish (r, overBreath (r, spec.slope, spec.breathLevel, spec.breathHz, spec.seed), r.lead);
}

SourceNote sungNote (const SungSpec& spec)
{
    const auto all = families();
    const auto breathy = std::find_if (all.begin(), all.end(), [] (const Family& f) { return f.recipe.family == "breathy tone"; });
    auto r = breathy->recipe;
    r.family = spec.family;
    r.midiNote = spec.midiNote;
    return finish (r, sungVowel (r, spec.formantHz, spec.breathLevel, spec.topHz, spec.seed, spec.voices, spec.spreadCents),
                   r.lead);
}

SourceNote familyNote (const juce::String& family)
{
    for (const auto& f : families())
        if (f.recipe.family == family)
            return finish (f.recipe, f.body (f.recipe), f.recipe.lead);
    return {};
}

SourceNote familyNoteAt (const juce::String& family, const juce::String& name, int midiNote, double fineCents)
{
    for (const auto& f : families())
        if (f.recipe.family == family)
        {
            auto r = f.recipe;
            r.family = name;
            r.midiNote = midiNote;
            r.fineCents = fineCents;
            return finish (r, f.body (r), r.lead);
        }
    return {};
}

SourceNote resonantSweepNote (int midiNote, double heldSeconds, double resonance, bool fromFirstSample, double fineCents)
{
    const Recipe r { "resonant sweep " + juce::String (midiNote) + (fineCents != 0.0 ? " " + juce::String (fineCents, 0) + " c" : juce::String())
                         + " " + juce::String (heldSeconds, 1) + " s q" + juce::String (resonance, 1),
                     midiNote, fineCents, heldSeconds, envelope (0.01, 0.0, 1.0, 0.2) };
    return finish (r, resonantSweepOf (r, resonance), fromFirstSample ? 0.0 : r.lead);
}

SourceNote pluckNote (const PluckSpec& spec)
{
    Recipe r { spec.family, spec.midiNote, 0.0, spec.held,
               spec.struck ? envelope (spec.attack, 0.0, 1.0, spec.release)
                           : envelope (spec.attack, spec.decay, spec.sustain, spec.release, true) };
    r.clipDrive = spec.clipDrive;
    r.roomSeconds = spec.roomSeconds;
    r.filterClose = spec.filterClose;
    if (spec.struck)
        r.bodyDecay = 1.0;
    return finish (r, spec.struck ? stiffStringBody (r) : pluckBody (r), spec.fromFirstSample ? 0.0 : r.lead);
}

SourceNote lowStringNote (const LowStringSpec& spec)
{
    SourceNote note;
    note.family = spec.family;
    note.midiNote = spec.midiNote;
    note.onset = leadSilence;
    note.attack = 0.004;
    note.release = 0.15;
    note.noteOff = note.onset + spec.held;
    const double f0 = note.keyHz(), fundamental = 0.3;
    std::vector<float> x ((size_t) ((note.noteOff + 0.6) * rate), 0.0f);
    const auto floor = samples::noise ((double) x.size() / rate, rate, spec.floorLevel * (float) fundamental, spec.seed);
    const double pole = std::exp (-twoPi * spec.floorHz / rate);
    std::vector<double> lows ((size_t) std::max (1, spec.floorPoles), 0.0);
    for (size_t i = (size_t) (note.onset * rate); i < x.size(); ++i)
    {
        const double t = (double) i / rate - note.onset, off = t - spec.held;
        const double level = std::min (t / note.attack, 1.0) * (off > 0.0 ? std::exp (-off / (note.release / 6.9)) : 1.0);
        double string = 0.0;
        for (int k = 1; k * f0 < 0.45 * rate; ++k)
            string += fundamental / std::pow (k, spec.partialSlope) * std::exp (-t * spec.partialFall * (k - 1))
                      * std::sin (twoPi * k * f0 * t);
        const double body = fundamental * std::pow (10.0, spec.bodyDb / 20.0)
                            * (t < 0.2 ? 1.0 : std::exp (-(t - 0.2) / spec.bodyFall)) * std::sin (twoPi * spec.bodyHz * t);
        double low = floor[i];
        for (auto& stage : lows)
            low = stage = (1.0 - pole) * low + pole * stage;
        x[i] = (float) (0.5 * level * (string + body + low) * std::exp (-t / 2.5));
    }
    if (spec.hissDb > -200.0)
    {
        float peak = 0.0f;
        for (const auto v : x)
            peak = std::max (peak, std::abs (v));
        const auto hiss = samples::noise ((double) x.size() / rate, rate, peak * (float) std::pow (10.0, spec.hissDb / 20.0),
                                          spec.seed + 1);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] += hiss[i];
    }
    note.channels = { std::move (x) };
    return note;
}

SourceNote stiffStringNote (const StiffStringSpec& spec)
{
    Recipe r { spec.family, spec.midiNote, spec.fineCents, spec.held, envelope (0.002, 0.0, 1.0, 0.25) };
    r.bodyDecay = spec.ringScale;
    return finish (r, stiffStringOf (r, spec.stiffness, spec.ringScale), spec.fromFirstSample ? 0.0 : r.lead);
}

SourceNote swingingNote (const SwingSpec& spec)
{
    Recipe r { spec.family, spec.midiNote, 0.0, spec.held,
               envelope (0.12, spec.decay, spec.sustain, 0.25, spec.decay > 0.0) };
    const double highHz = spec.highResonanceHz, highPeak = spec.highResonancePeak;
    const auto body = spec.throughBody
                          ? std::function<double (double)> ([=] (double f) { return bowedBodyGainWith (f, highHz, highPeak); })
                          : std::function<double (double)> ([] (double) { return 1.0; });
    auto x = throughBody (r, sawHarmonic, vibrato (spec.vibratoHz, spec.vibratoCents), body);
    for (size_t n = 0; n < x.size(); ++n)
        x[n] *= (float) std::pow (10.0, spec.tremoloDb / 40.0 * std::sin (twoPi * spec.tremoloHz * (double) n / rate));
    return finish (r, std::move (x), spec.fromFirstSample ? 0.0 : r.lead);
}

namespace
{
/** Copies of one level of a tone whose harmonic k stands at k^-`slope`
    (a saw at 1), `copies` of them spread evenly over +-`detuneCents` around
    the recipe's pitch, each from its own phase. */
std::vector<float> evenStackOf (const Recipe& r, int copies, double detuneCents, double slope = 1.0)
{
    auto x = silenceFor (r);
    const double hz = hzOf (r);
    const Wave wave ([slope] (int k) { return std::pow (k, -slope); }, hz * centsRatio (detuneCents));
    const double step = 2.0 * detuneCents / (copies - 1);
    for (int v = 0; v < copies; ++v)
        wave.addInto (x, hz * centsRatio (-detuneCents + step * v), 1.0f, {}, std::fmod (0.37 * v, 1.0));
    return x;
}

double evenStackBeatSeconds (const Recipe& r, int copies, double detuneCents)
{
    return 1.0 / (hzOf (r) * (centsRatio (2.0 * detuneCents / (copies - 1)) - 1.0));
}
} // namespace

SourceNote evenStackNote (const EvenStack& stack)
{
    const Recipe r { stack.family, stack.midiNote, 0.0, stack.held, envelope (0.005, 0.0, 1.0, stack.release) };
    auto note = finish (r, evenStackOf (r, stack.copies, stack.detuneCents, stack.slope), r.lead);
    note.beatSeconds = evenStackBeatSeconds (r, stack.copies, stack.detuneCents);
    return note;
}

SourceNote stackSwellNote (const StackSwellSpec& spec)
{
    const Recipe r { spec.family, spec.midiNote, 0.0, spec.swellSeconds + 1.0, envelope (0.005, 0.0, 1.0, 0.3) };
    auto x = evenStackOf (r, spec.copies, spec.detuneCents);
    for (size_t n = 0; n < x.size(); ++n)
    {
        const double u = std::min (1.0, (double) n / rate / spec.swellSeconds);
        const double level = spec.shape == SwellShape::linear        ? u
                             : spec.shape == SwellShape::exponential ? std::pow (10.0, -1.8 * (1.0 - u))
                                                                     : 0.55 + 0.45 * u * u * (3.0 - 2.0 * u);
        const double held = std::clamp ((double) n / rate - spec.swellSeconds, 0.0, 1.0);
        x[n] *= (float) (level * std::pow (10.0, -spec.sagDb * held / 20.0));
    }
    auto note = finish (r, std::move (x), r.lead);
    note.beatSeconds = evenStackBeatSeconds (r, spec.copies, spec.detuneCents);
    return note;
}

SourceNote settlingVibratoNote (const SettlingVibratoSpec& spec)
{
    const Recipe r { spec.family, spec.midiNote, 0.0, spec.held, envelope (0.01, spec.decay, spec.sustain, 0.2, true) };
    auto x = silenceFor (r);
    Wave (sawHarmonic, hzOf (r) * centsRatio (0.5 * spec.vibratoCents))
        .addInto (x, hzOf (r), 1.0f, vibrato (spec.vibratoHz, spec.vibratoCents, spec.vibratoFrom, 0.3));
    return finish (r, std::move (x), r.lead);
}

SourceNote saggingSwellNote (const SaggingSwellSpec& spec)
{
    const Recipe r { spec.family, spec.midiNote, 0.0, spec.peakSeconds + spec.sagSeconds, envelope (0.001, 0.0, 1.0, 0.3) };
    auto x = silenceFor (r);
    const double hz = hzOf (r);
    Wave ([] (int k) { return std::pow (k, -1.4); }, hz).addInto (x, hz, 1.0f);
    juce::Random random (spec.seed);
    std::array<std::pair<double, double>, 3> wander;
    for (auto& [wanderHz, phase] : wander)
        wanderHz = 0.3 + 1.5 * random.nextDouble(), phase = twoPi * random.nextDouble();
    for (size_t n = 0; n < x.size(); ++n)
    {
        const double t = (double) n / rate;
        double db = -spec.sagDb * std::clamp ((t - spec.peakSeconds) / spec.sagSeconds, 0.0, 1.0);
        for (const auto& [wanderHz, phase] : wander)
            db += spec.wanderDb / std::sqrt (1.5) * std::sin (twoPi * wanderHz * t + phase);
        x[n] *= (float) (std::min (1.0, t / spec.peakSeconds) * std::pow (10.0, db / 20.0));
    }
    auto note = finish (r, std::move (x), r.lead);
    note.attack = 0.8 * spec.peakSeconds;
    return note;
}

SourceNote twoRateNote (const TwoRateSpec& spec)
{
    const Recipe r { spec.family, spec.midiNote, 0.0, spec.held, envelope (0.003, 0.0, 1.0, 0.15) };
    auto x = silenceFor (r);
    const double hz = hzOf (r), slope = spec.slope;
    Wave ([slope] (int k) { return std::pow (k, -slope); }, hz).addInto (x, hz, 1.0f);
    const double ring = std::pow (10.0, -spec.dropDb / 20.0);
    for (size_t n = 0; n < x.size(); ++n)
    {
        const double t = std::max (0.0, (double) n / rate - r.envelope.attack - spec.holdSeconds);
        const double level = (1.0 - ring) * std::exp (-t / spec.fastSeconds) + ring * std::pow (10.0, -spec.ringDbPerSecond * t / 20.0);
        x[n] *= (float) level;
    }
    return finish (r, std::move (x), r.lead);
}

SourceNote threeSecondNote()
{
    Recipe r { "3 s saw", 57, 0.0, 2.475, envelope (0.01, 0.0, 1.0, 0.15) };
    r.lead = 0.0;
    return finish (r, sawBody (r), 0.0);
}
} // namespace vesktest::sources
