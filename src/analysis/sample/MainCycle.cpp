#include "analysis/sample/MainCycle.h"

#include "analysis/cycle/CycleBuilder.h"
#include "analysis/sample/AmpEnvResidual.h"
#include "analysis/sample/EngineNoise.h"
#include "analysis/sample/FilterEnvelope.h"
#include "analysis/sample/HeardAttack.h"
#include "analysis/sample/HeldFloor.h"
#include "analysis/sample/NoiseLowpass.h"
#include "analysis/sample/PlayedFilterLevel.h"
#include "analysis/sample/ResoFit.h"
#include "analysis/sample/Resonance.h"
#include "analysis/sample/StageFits.h"
#include "analysis/sample/StackTimbre.h"
#include "engine/voice/AirNoise.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace VeskSampleImport
{
namespace
{
/** An amp sustain under this share of the peak: the note dies away. */
constexpr float decayingSustain = 0.25f;

/** An amp sustain under this share of the peak: the note's level falls
    from its strike. */
constexpr float fallingSustain = 0.9f;

/** How far over the floor the note's own partials leave between them the
    floor stands (dB) to be its noise. */
constexpr double floorOverLeakageDb = 20.0;

/** The RMS miss (dB) of the noise colour's fit to the floor's shape up to
    which the colour follows the floor: a breath's floor misses it by 5 to
    6 dB, a voice's or a section's, lifted under formants, by 8 and more. */
constexpr float colourFollowsFloorDb = 7.0f;

/** How far (dB) over the floor at the top of the band a floor may stand
    and count as come down to it: the floor's own tolerance. */
constexpr double floorAtTopDb = 10.0;

/** How high (as a multiple of f0) a floor read between the first twelve
    partials must come down to the floor at the top of the band for a
    low-pass there to play it: within an octave above those partials, so
    that the noise under the cutoff stands about where the floor does. */
constexpr double floorKneeWithinPartials = 25.0;

/** Where filter 1's envelope leaves its low-pass while the note is held,
    in Hz (0 open); -1 where the filter moves while held (a sweep, a
    brightness curve) or is not set. */
double heldFilterCutoffHz (const Info& info)
{
    if (! info.filterEnvValid || info.filterMoving || info.brightMsegValid)
        return -1.0;
    const double held = (double) info.filterEnvBase + (double) info.filterEnvAmount * (double) info.filterSustain;
    return held >= 0.999 ? 0.0 : cutoffHzOfNormalised (std::clamp (held, 0.0, 1.0));
}

/** The sample the note's hold ends at: its release, or the end of the file. */
int heldEnd (const AnalysisContext& c)
{
    if (c.structure.found && c.structure.hasRelease)
        return std::min ((int) c.mono.size(), (int) std::lround (c.envelopes.frameSeconds (c.structure.releaseStart) * c.sampleRate));
    return (int) c.mono.size();
}

/** The cutoff (Hz, 0 open; -1 where the filter moves while held) of a
    still filter 1 that passes `hz` as filter 1's envelope passes it over the
    hold, on the mean of its power at the note's level: where the envelope
    settles early that is the cutoff it settles at, but one that opens at
    once and closes over most of the hold (a voice's brightness falling as
    its singers drift apart) plays a noise through it far brighter than
    through the cutoff it ends at. A note that dies away is left at the
    cutoff it settles at: its noise fades with it while the filter closes,
    and its ceiling is read against the floor over the whole hold. */
double cutoffHeardOverHoldHz (const AnalysisContext& c, const Info& info, double hz)
{
    const double settled = heldFilterCutoffHz (info);
    const double hold = (heldEnd (c) - c.onsetSample) / c.sampleRate;
    if (settled <= 0.0 || ! (info.filterEnvAmount > 0.0f) || info.ampSustain < decayingSustain || ! (hold > 0.0)
        || ! (hz > 0.0))
        return settled;
    constexpr double step = 0.01;
    double passed = 0.0, weight = 0.0;
    for (double t = 0.0; t < hold; t += step)
    {
        const double level = playedAmpEnvelope (info, t);
        passed += level * level * lowpassGain (hz, playedCutoffHz (info, t), info.resonance, c.sampleRate);
        weight += level * level;
    }
    if (! (weight > 0.0))
        return settled;
    passed /= weight;
    if (passed <= lowpassGain (hz, settled, info.resonance, c.sampleRate))
        return settled;
    if (passed >= lowpassGain (hz, cutoffHzOfNormalised (1.0), info.resonance, c.sampleRate))
        return 0.0;
    const double heldNormalised = (double) info.filterEnvBase + (double) info.filterEnvAmount * (double) info.filterSustain;
    double low = std::clamp (heldNormalised, 0.0, 1.0), high = 1.0;
    for (int i = 0; i < 40; ++i)
    {
        const double mid = 0.5 * (low + high);
        (lowpassGain (hz, cutoffHzOfNormalised (mid), info.resonance, c.sampleRate) < passed ? low : high) = mid;
    }
    return cutoffHzOfNormalised (high);
}
/** `seconds` of the note as the engine plays `cycle` (two periods of f0 in
    its samples) with a sub-octave of `weight` against its fundamental: the
    sub starts at its peak with the note, as the engine's frame holds it. */
std::vector<float> playedWithSubOctave (const std::vector<float>& cycle, float weight, double f0, double sampleRate,
                                        double seconds)
{
    const auto size = (int) cycle.size();
    const double turn = 6.283185307179586 / size;
    double re = 0.0, im = 0.0;
    for (int i = 0; i < size; ++i)
    {
        re += cycle[(size_t) i] * std::cos (2.0 * turn * i);
        im -= cycle[(size_t) i] * std::sin (2.0 * turn * i);
    }
    const double sub = (double) weight * 2.0 * std::hypot (re, im) / size;
    std::vector<float> played ((size_t) std::ceil (seconds * sampleRate));
    const double step = 0.5 * f0 * size / sampleRate; // the frame is one period of f0 / 2
    for (size_t n = 0; n < played.size(); ++n)
    {
        const double at = std::fmod ((double) n * step, (double) size);
        const int i = (int) at;
        const double f = at - i;
        const double x = (1.0 - f) * cycle[(size_t) i] + f * cycle[(size_t) ((i + 1) % size)];
        played[n] = (float) (x + sub * std::cos (turn * at));
    }
    return played;
}

/** The rise heard over `played` under a ramp of `seconds` in `shape`
    (linear when empty), read to the peak `topOf` tells. */
double heardRiseUnderRamp (std::vector<float> played, double sampleRate, double f0, double seconds,
                           const RampShape& shape = {}, HeardTop topOf = HeardTop::wholeSpans)
{
    const double samples = seconds * sampleRate;
    for (size_t n = 0; n < played.size(); ++n)
    {
        const double x = samples > 0.0 ? std::min (1.0, (double) n / samples) : 1.0;
        played[n] *= (float) (shape ? shape (x) : x);
    }
    return heardRiseSeconds (HeardSignal (played, sampleRate, f0), 0, (long long) played.size(), nullptr, topOf);
}

/** A sub-octave starts at its peak with the note and changes where the
    played note's energy lies in its first periods: under the attack read
    for the cycle alone it would be heard to rise quicker. It is chosen again so that the cycle
    with its sub-octave rises as the cycle alone rises under the attack read. */
void attackOverSubOctave (const AnalysisContext& c, float weight, Info& info)
{
    if (! (weight > 0.0f) || ! info.pitched || ! (info.fundamentalHz > 0.0f) || info.ampAttack >= 0.1f)
        return;
    const double f0 = info.fundamentalHz, seconds = 2.0 * info.ampAttack + 0.25;
    const double heard = heardRiseUnderRamp (playedWithSubOctave (c.cycleA, 0.0f, f0, c.sampleRate, seconds), c.sampleRate,
                                             f0, info.ampAttack);
    if (! (heard > 0.0))
        return;
    const auto played = playedWithSubOctave (c.cycleA, weight, f0, c.sampleRate, seconds + heard);
    if (const double ramp = rampForPlayedRise (played, c.sampleRate, f0, heard); ramp >= 0.0)
        info.ampAttack = (float) std::clamp (ramp, 0.001, 0.1);
}

/** How far (a share of the source's) the rise the written attack plays may
    stand from the source's heard rise before it is chosen again: within the
    tolerance an envelope time is kept to. */
constexpr double attackRiseTolerance = 0.15;
} // namespace

bool attackUnderWrittenDecay (const AnalysisContext& c, Info& info)
{
    if (! info.pitched || ! (info.fundamentalHz > 0.0f) || info.ampAttack >= 0.1f || ! (info.ampSustain < 0.9f)
        || ! (info.ampDecay > 0.0f))
        return false;
    const double f0 = info.fundamentalHz;
    const HeardSignal note (c.mono, c.sampleRate, f0);
    // A note that falls from its start is heard to rise to the level it
    // strikes at, which a mean over whole 50 ms spans after the onset reads
    // low: its peak is read from the onset on.
    const double heard = heardRiseSeconds (note, soundStart (note, c.onsetSample), heldEnd (c), nullptr,
                                           HeardTop::fromOnset);
    // A rise shorter than the shortest window its level is read over is told
    // apart from the ramps that play it only where it lies within one period
    // of the note: its level then comes up as the loud part of the first
    // period comes in, which is where the played wave starts in it. That
    // start is known only for a drawn cycle, which a note that dies away
    // plays from the phase it was read at (the trials play it so): the
    // attack found is for the drawn cycle alone. Over several periods of a
    // higher note such a rise is told by nothing but what the reading
    // smears, and the trials would move a ramp already heard as short as
    // the source.
    const bool shortRise = heard < shortestHeardWindowSeconds;
    if (! (heard > 0.0) || (shortRise && heard * f0 >= 1.0) || heard >= 0.1)
        return false;
    // A moving filter whose envelope still opens all through that rise
    // makes the rise itself, as the patch plays it: trials over the cycle
    // alone would play it a second time under the amp.
    if (c.filterModel.moving && info.filterEnvAmount > 0.0f && info.filterSustain >= 1.0f && info.filterAttack >= heard)
        return false;
    auto played = playedWithSubOctave (c.cycleA, info.subOctaveA, f0, c.sampleRate, 2.0 * heard + 0.35);
    for (size_t n = 0; n < played.size(); ++n)
        played[n] *= (float) ampModelLevel (info, (double) info.ampAttack + (double) n / c.sampleRate, 1.0e9);
    const RampShape shape = [&info] (double x) { return stageRise (info.ampCurveKind[0], info.ampCurveBend[0], x); };
    const double playedNow = heardRiseUnderRamp (played, c.sampleRate, f0, info.ampAttack, shape, HeardTop::fromOnset);
    if (playedNow > 0.0 && std::abs (playedNow - heard) <= attackRiseTolerance * heard)
        return false;
    // A ramp of nothing means the played note is heard to rise no quicker
    // than the source even at once: the rise is under what the level's
    // window can tell, and the trials tell nothing of it.
    const double ramp = rampForPlayedRise (played, c.sampleRate, f0, heard, shape, HeardTop::fromOnset);
    if (! (ramp > 0.0))
        return false;
    (shortRise ? info.drawnCycleAttack : info.ampAttack) = (float) std::clamp (ramp, 0.001, 0.1);
    return true;
}

namespace
{

/** How many periods of f0 the level a steady cycle is played under is
    smoothed over. */
constexpr double levelSmoothingPeriods = 8.0;

/** The frames' level with what moves within a few periods of f0 smoothed
    away. A frame a period or two long reads a low note's own waveform, and
    the beating of its partials with a mode beside them, as level: played
    under a steady cycle, that level puts sidebands between its partials the
    note does not have, which stood as high as a plucked bass's floor. A
    raised-cosine window eight periods long keeps the level's rise and fall;
    a note high enough for its frames to hold eight periods keeps its
    frames' level as it is. */
std::vector<float> levelOverPeriods (const Envelopes& e, double f0, double sampleRate)
{
    const double half = 0.5 * levelSmoothingPeriods * sampleRate / (f0 * e.hop);
    const int reach = (int) std::ceil (half) - 1, count = (int) e.rms.size();
    if (reach < 1 || count == 0)
        return e.rms;
    std::vector<double> weights ((size_t) reach + 1);
    for (int j = 0; j <= reach; ++j)
        weights[(size_t) j] = std::pow (std::cos (0.5 * std::numbers::pi * j / half), 2.0);
    std::vector<float> out (e.rms.size());
    for (int i = 0; i < count; ++i)
    {
        double sum = 0.0, weight = 0.0;
        for (int k = std::max (0, i - reach); k <= std::min (count - 1, i + reach); ++k)
        {
            sum += weights[(size_t) std::abs (k - i)] * e.rms[(size_t) k];
            weight += weights[(size_t) std::abs (k - i)];
        }
        out[(size_t) i] = (float) (sum / weight);
    }
    return out;
}

/** `level` (one value per frame of the envelopes) at sample `n`, between its frames. */
double levelAtSample (const Envelopes& e, const std::vector<float>& level, int n)
{
    const double frame = std::clamp (((double) n - e.fftSize / 2) / e.hop, 0.0, (double) level.size() - 1.0);
    const int k = (int) frame;
    const double g = frame - k;
    return (1.0 - g) * level[(size_t) k] + g * level[(size_t) std::min (k + 1, (int) level.size() - 1)];
}

/** `cycle` (two periods of f0) played over samples `from` .. `to` under
    `level` (one value per frame of the envelopes): the note without its
    noise. */
std::vector<float> cycleUnderLevel (const AnalysisContext& c, double f0, int from, int to, const std::vector<float>& level)
{
    const auto& e = c.envelopes;
    const auto size = (int) c.cycleA.size();
    std::vector<float> out ((size_t) std::max (0, to - from));
    if (level.empty() || e.hop <= 0)
        return out;
    const double step = f0 * size / (2.0 * c.sampleRate);
    for (int n = from; n < to; ++n)
    {
        const double at = std::fmod ((double) (n - from) * step, (double) size);
        const int i = (int) at;
        const double f = at - i;
        out[(size_t) (n - from)] = (float) (levelAtSample (e, level, n)
                                            * ((1.0 - f) * c.cycleA[(size_t) i] + f * c.cycleA[(size_t) ((i + 1) % size)]));
    }
    return out;
}

/** The stretch `from` .. `to` over which the floor between the partials
    is read over the hold: from a quarter of it in, as the note settles. */
std::pair<int, int> heldFloorStretch (const AnalysisContext& c)
{
    // Where no release was found the hold runs on to the file's end, through
    // whatever rings after the note stops (a room's tail): that ring stands
    // ever higher over the dying partials and reads as their leakage, so the
    // floor is read only as far as the note itself sounds.
    const int activeEnd = c.hop > 0 ? c.activeEnd * c.hop + c.frameSize / 2 : heldEnd (c);
    const int to = std::min (heldEnd (c), activeEnd);
    return { c.onsetSample + (to - c.onsetSample) / 4, to };
}

/** The noise (as the engine's share of the cycle's scale, riding the note's
    level) whose floor between the partials over `from` .. `to` reads
    `heldDb`, as the cycle played under the note's level with a noise of
    colour `colour` through filter 1's low-pass at `cutoffHz` (0 open) under
    the same level reads it; 0 where the cycle's own partials leave that much
    there. */
double noiseForHeldFloor (const AnalysisContext& c, const Info& info, int from, int to, double heldDb, float colour,
                          double cutoffHz)
{
    const double b = c.stiffness (info.inharmonic, info.inharmonicityB);
    const auto& e = c.envelopes;
    if (e.rms.empty() || e.hop <= 0)
        return 0.0;
    // The noise rides the note's level as the cycle does: both under the
    // level the note is heard at, smoothed over its periods.
    const auto level = levelOverPeriods (e, info.fundamentalHz, c.sampleRate);
    auto tone = cycleUnderLevel (c, info.fundamentalHz, from, to, level);
    const double bare = heldFloorDb (tone, c.sampleRate, 0, (int) tone.size(), info.fundamentalHz, b);
    constexpr double probe = 0.01;
    // The probe is the engines' own noise source, white and coloured as a
    // voice plays it (a level matched on any other white would play off the
    // floor by the two whites' ratio).
    veskair::AirNoise air;
    air.seed (0x9e3779b9u);
    const float airCoef = veskair::lowpassCoef (c.sampleRate);
    const auto lowpass = lowpassSection (cutoffHz, info.resonance, c.sampleRate);
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    for (int n = from; n < to; ++n)
    {
        const double coloured = air.next (colour, airCoef);
        const double played = lowpass.b0 * coloured + lowpass.b1 * x1 + lowpass.b2 * x2 - lowpass.a1 * y1 - lowpass.a2 * y2;
        x2 = x1;
        x1 = coloured;
        y2 = y1;
        y1 = played;
        tone[(size_t) (n - from)] += (float) (probe * levelAtSample (e, level, n) * played);
    }
    const double probed = heldFloorDb (tone, c.sampleRate, 0, (int) tone.size(), info.fundamentalHz, b);
    const double own = std::pow (10.0, probed / 10.0) - std::pow (10.0, bare / 10.0);
    const double wanted = std::pow (10.0, heldDb / 10.0) - std::pow (10.0, bare / 10.0);
    return own > 0.0 && wanted > 0.0 ? probe * std::sqrt (wanted / own) : 0.0;
}

/** The noise that plays the floor read between the partials over the hold
    in colour `colour` through filter 1's low-pass at `cutoffHz` (0 open),
    at the engine's scale for the sample rate. */
double noiseMatchingHeldFloor (const AnalysisContext& c, const Info& info, float colour, double cutoffHz)
{
    const auto [from, to] = heldFloorStretch (c);
    const double held = heldFloorDb (c.mono, c.sampleRate, from, to, info.fundamentalHz,
                                     c.stiffness (info.inharmonic, info.inharmonicityB));
    return noiseForHeldFloor (c, info, from, to, held, colour, cutoffHz) * std::sqrt (c.sampleRate / 48000.0);
}

/** Whether the floor between the partials over samples `from` .. `to` is
    heard: close enough to them, and well over what the note's own partials
    leave there under its level's rise and fall, read the same way. */
bool floorStandsClear (const AnalysisContext& c, const Info& info, int from, int to)
{
    const double b = c.stiffness (info.inharmonic, info.inharmonicityB);
    const double held = heldFloorDb (c.mono, c.sampleRate, from, to, info.fundamentalHz, b);
    if (! (held >= heldFloorHeardDb))
        return false;
    const auto steady = cycleUnderLevel (c, info.fundamentalHz, from, to,
                                         levelOverPeriods (c.envelopes, info.fundamentalHz, c.sampleRate));
    const double leakage = heldFloorDb (steady, c.sampleRate, 0, (int) steady.size(), info.fundamentalHz, b);
    return held >= leakage + floorOverLeakageDb;
}

/** Whether the floor between the partials over the hold (from a quarter
    of it in, as the note settles) is heard, and over the first half of
    that stretch too: a noise part rides the note's level, and a floor that
    only comes up out of the note as its partials die away (a recording's
    steady hiss under a ringing string) is not the note's own. The first
    half is left unread where it holds too few periods to part the gaps. */
bool floorStandsClearOverStretch (const AnalysisContext& c, const Info& info, int from, int to)
{
    const int middle = from + (to - from) / 2;
    if (! floorStandsClear (c, info, from, to))
        return false;
    const bool halfReadable = (middle - from) * (double) info.fundamentalHz / c.sampleRate >= heldFloorPeriods;
    return ! halfReadable || floorStandsClear (c, info, from, middle);
}

/** Whether the floor is heard over the note as it sounds, or over the whole
    hold: a struck bar whose ring outlasts what reads as active keeps the
    floor it holds under that ring. */
bool floorStandsClearOverHold (const AnalysisContext& c, const Info& info)
{
    if (! info.pitched || ! (info.fundamentalHz > 0.0f))
        return false;
    const auto [from, to] = heldFloorStretch (c);
    const int wholeTo = heldEnd (c), wholeFrom = c.onsetSample + (wholeTo - c.onsetSample) / 4;
    return floorStandsClearOverStretch (c, info, from, to)
           || (wholeTo != to && floorStandsClearOverStretch (c, info, wholeFrom, wholeTo));
}

/** The gain of the moving filter the note was read through, at its cutoff
    over the envelope frame a window centred on a sample is read in. */
HeardResponse movingFilterResponse (const AnalysisContext& c)
{
    return [&c] (int at, double hz) {
        const auto& curve = c.filterModel.cutoffCurve;
        const auto& e = c.envelopes;
        if (curve.empty() || e.hop <= 0)
            return 1.0;
        const double frame = std::clamp (((double) at - e.fftSize / 2) / e.hop, 0.0, (double) curve.size() - 1.0);
        return std::pow (10.0, modelResponseDb (c.filterModel, hz, curve[(size_t) std::lround (frame)], c.sampleRate) / 20.0);
    };
}

/** The gains that undo, on the cycle's first `count` harmonics, filter 1's
    low-pass held at `cutoffHz` at the note's resonance. */
std::vector<double> throughLowpassGains (const Info& info, double cutoffHz, int count, double sampleRate)
{
    std::vector<double> gains ((size_t) std::max (0, count));
    for (size_t k = 0; k < gains.size(); ++k)
        gains[k] = 1.0 / std::sqrt (lowpassGain ((double) (k + 1) * info.fundamentalHz, cutoffHz, info.resonance, sampleRate));
    return gains;
}

/** Scales the cycle's first harmonics by `gains` (kept at its unit peak,
    as `scaleCycleHarmonics` keeps it) and returns the factor that peak put
    on every harmonic besides: where the gains raise harmonics that filter 1
    takes away again on the way out, what comes out of it is the cycle as it
    was times that factor, and a noise set as a share of the cycle's scale
    before must follow it to keep its ratio to the tone. */
double scaleCycleUnderPeak (AnalysisContext& c, const std::vector<double>& gains)
{
    const int count = (int) gains.size();
    const auto before = cycleHarmonicAmplitudes (c.cycleA.data(), AnalysisContext::cycleSize, count);
    scaleCycleHarmonics (c.cycleA.data(), AnalysisContext::cycleSize, gains);
    const auto after = cycleHarmonicAmplitudes (c.cycleA.data(), AnalysisContext::cycleSize, count);
    if (before.empty())
        return 1.0;
    const auto loudest = (size_t) (std::max_element (before.begin(), before.end()) - before.begin());
    const double raised = before[loudest] * gains[loudest];
    return raised > 0.0 ? after[loudest] / raised : 1.0;
}

/** How far (dB) filter 1's envelope must move a harmonic between the
    cycle's moment and the hold to count as one the envelope plays. */
constexpr double envelopeMovesHarmonicDb = 1.0;

/** Where filter 1's envelope has settled by `heldFrom` seconds after the
    note starts and holds still from there on: the gains that carry each of
    the cycle's first `count` harmonics from how the envelope plays it
    `momentSeconds` after the start to how it plays it once settled, so that
    a harmonic taken at the level the hold sounds it at comes out of the
    filter at that level. Empty where the envelope is still moving at
    `heldFrom` or moves while held. */
std::vector<double> settledFilterOverMoment (const Info& info, double momentSeconds, double heldFrom, int count,
                                             double sampleRate)
{
    if (! info.filterEnvValid || info.filterMoving || info.brightMsegValid)
        return {};
    std::vector<double> gains ((size_t) std::max (0, count), 1.0);
    if (info.filterEnvAmount == 0.0f)
        return gains;
    const double settlesAt = std::max (0.001f, info.filterAttack) + std::max (0.0f, info.filterDecay);
    if (settlesAt > heldFrom)
        return {};
    const double poles = info.filterFourPole != 0 ? 2.0 : 1.0;
    const double moment = playedCutoffHz (info, momentSeconds), held = playedCutoffHz (info, settlesAt);
    for (size_t k = 0; k < gains.size(); ++k)
    {
        const double hz = (double) (k + 1) * info.fundamentalHz;
        gains[k] = std::pow (lowpassGain (hz, moment, info.resonance, sampleRate)
                                 / std::max (1.0e-12, lowpassGain (hz, held, info.resonance, sampleRate)),
                             0.5 * poles);
    }
    return gains;
}

/** Once the cycle carries the hold's harmonics, what brings back the
    moment's is filter 1's envelope opening from its hold to the moment. That
    opening was read on the note's brightness, which the low harmonics
    moving (ranks beating, a pipe's speech settling) shift as much as a top
    that closes: a note whose top never closes would start far brighter than
    it sounds. The opening is chosen again on the harmonics themselves,
    never wider than read and with the hold's cutoff kept: the one whose
    change from the hold to the moment `momentSeconds` after the start best
    gives each harmonic the envelope as read moves (`asRead`, from
    `settledFilterOverMoment`) its change from the hold's level back to the
    moment's (`held`, the hold's level over the moment's), in dB, weighted by
    its power at the moment (`moment`, the amplitudes read there). */
void openingToTheMoment (Info& info, const std::vector<double>& moment, const std::vector<double>& held,
                         const std::vector<double>& asRead, double momentSeconds, double heldFrom, double sampleRate)
{
    const size_t count = std::min ({ moment.size(), held.size(), asRead.size() });
    if (count == 0 || ! (info.filterEnvAmount > 0.0f))
        return;
    const double loudest = *std::max_element (moment.begin(), moment.begin() + (std::ptrdiff_t) count);
    std::vector<size_t> moved;
    for (size_t k = 0; k < count; ++k)
        if (20.0 * std::log10 (asRead[k]) >= envelopeMovesHarmonicDb && moment[k] >= 0.01 * loudest)
            moved.push_back (k);
    if (moved.empty())
        return;
    const float amount = info.filterEnvAmount, base = info.filterEnvBase;
    const auto setAmount = [&] (float a) {
        info.filterEnvAmount = a;
        info.filterEnvBase = base + (amount - a) * info.filterSustain;
    };
    constexpr int steps = 32;
    double bestMiss = -1.0;
    float best = amount;
    for (int i = steps; i >= 0; --i)
    {
        setAmount (amount * (float) i / (float) steps);
        const auto change = settledFilterOverMoment (info, momentSeconds, heldFrom, (int) count, sampleRate);
        double miss = 0.0;
        for (const size_t k : moved)
            miss += moment[k] * moment[k] * std::pow (20.0 * std::log10 (change[k] * held[k]), 2.0);
        if (bestMiss < 0.0 || miss < bestMiss)
        {
            bestMiss = miss;
            best = info.filterEnvAmount;
        }
    }
    setAmount (best);
}

/** How far (dB, 0 or less) the floor at the top of the band stands under
    the cycle's moment over the whole hold, read as the median of the
    windows stepped through it. */
double upperFloorUnderMomentDb (const AnalysisContext& c, const Info& info, const CycleMeasure& m)
{
    const double held = upperFloorOverDb (c.mono, c.sampleRate, c.onsetSample, heldEnd (c),
                                          { c.analysisWindow, info.fundamentalHz,
                                            c.stiffness (info.inharmonic, info.inharmonicityB) });
    return std::min (0.0, held - (double) m.upperNhrDb);
}

/** The highest noise (at the engine's scale) of colour `tone` through
    filter 1's low-pass at `cutoffHz` (0 open) that stands no higher than
    the floor at the top of the band; `dropDb` (0 or less) lowers it by what
    the floor up there stands under the cycle's moment over the hold. */
double noiseUnderTopFloor (const AnalysisContext& c, const Info& info, const CycleMeasure& m, float tone, double cutoffHz,
                           bool heldOpen, double dropDb)
{
    double ceilingDb = noiseLevelUnderUpperFloorDb (m, tone, cutoffHz, info.resonance, c.sampleRate);
    // A floor whose shape the colour cannot follow at all is held down
    // where it stands lowest up there, not at the mean of its top.
    if (heldOpen && m.noiseToneFitDb > colourFollowsFloorDb)
        ceilingDb = std::min (ceilingDb, noiseLevelUnderLowestUpperRunDb (m, tone, cutoffHz, info.resonance, c.sampleRate));
    return std::pow (10.0, (ceilingDb + dropDb) / 20.0) * std::sqrt (c.sampleRate / 48000.0);
}

/** The cutoff of filter 1's low-pass through which noise of colour `tone`
    plays the floor read between the partials over the hold, for a floor
    that in that colour would stand over the top of the band: where the
    floor comes down to the top within an octave of the partials it was
    read between, and the tone's harmonics have ended by then. 0 where the
    floor is played open, or no low-pass can play it. */
double heldFloorKneeHz (const AnalysisContext& c, const Info& info, const CycleMeasure& m, float tone, double dropDb)
{
    const double knee = floorKneeHz (m, floorAtTopDb);
    if (! (knee > 0.0) || knee > floorKneeWithinPartials * info.fundamentalHz
        || ! lowpassLeavesHarmonics (m, info.fundamentalHz, knee))
        return 0.0;
    const bool overTop
        = noiseMatchingHeldFloor (c, info, tone, 0.0) > noiseUnderTopFloor (c, info, m, tone, 0.0, true, dropDb);
    return overTop ? knee : 0.0;
}
} // namespace

namespace
{
/** Partials a resonant peak sweeping through the cycle's window reached
    only after the window's middle were lifted in its fading side alone:
    their reading rests on the few moments the window weighs least and on
    where the path stood just then, and comes out several dB off either way.
    Up to where the peak went they continue the slope (in level over
    harmonic number, on log scales) of the partials it had passed by the
    middle, from half its cutoff there up to it. */
void continueSlopeOverLateSweep (AnalysisContext& c, double f0, int count)
{
    const double middle = c.sweptPeakMiddleHz, top = c.sweptPeakTopHz;
    if (! c.sweptPeakCrossedPartials || ! (f0 > 0.0) || ! (middle > 0.0) || ! (top > middle) || count < 2)
        return;
    const auto amplitudes = cycleHarmonicAmplitudes (c.cycleA.data(), AnalysisContext::cycleSize, count);
    double n = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (int h = 1; h <= count && h * f0 <= middle; ++h)
        if (h * f0 >= 0.5 * middle && amplitudes[(size_t) h - 1] > 0.0)
        {
            const double x = std::log ((double) h), y = std::log (amplitudes[(size_t) h - 1]);
            n += 1.0, sx += x, sy += y, sxx += x * x, sxy += x * y;
        }
    constexpr double fewestPassed = 4.0;
    if (n < fewestPassed || ! (n * sxx - sx * sx > 0.0))
        return;
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx), at = (sy - slope * sx) / n;
    std::vector<double> gains ((size_t) count, 1.0);
    bool changed = false;
    for (int h = 1; h <= count && h * f0 <= top; ++h)
        if (h * f0 > middle && amplitudes[(size_t) h - 1] > 0.0)
        {
            gains[(size_t) h - 1] = std::exp (at + slope * std::log ((double) h)) / amplitudes[(size_t) h - 1];
            changed = true;
        }
    if (changed)
        scaleCycleHarmonics (c.cycleA.data(), AnalysisContext::cycleSize, gains);
}

/** Gains that take out of the cycle the harmonic nearest each mode the
    fitted resonator rings above its lowest. The bank rings every mode from
    its strike, and its level is set for a cycle of the fundamental alone;
    the cycle's reading of a harmonic (and the hold's, over the band
    halfway to its neighbours) hears whatever mode lies in that band, and a
    mode read into the cycle as well (a bell's mode a few cents off a
    harmonic place at some keys) sounds twice, the harmonic held on at the
    mode's early level where the mode dies away. Empty where nothing is
    taken out. */
std::vector<double> gainsOffTheBanksModes (const Info& info, int harmonics)
{
    const double f0 = info.fundamentalHz, bank = info.resoFundamentalHz;
    if (! info.resoFitAccepted || ! (f0 > 0.0) || ! (bank > 0.0) || harmonics < 2)
        return {};
    const auto ratios = resoMaterialRatios (info.resoMaterial);
    std::vector<double> gains ((size_t) harmonics, 1.0);
    bool changed = false;
    for (int m = 1; m < std::clamp (info.resoModes, 1, veskreso::maxModes); ++m)
    {
        const auto k = (int) std::lround (ratios[(size_t) m] * bank / f0);
        if (k >= 2 && k <= harmonics)
        {
            gains[(size_t) k - 1] = 0.0;
            changed = true;
        }
    }
    return changed ? gains : std::vector<double> {};
}
} // namespace

void buildMainCycle (AnalysisContext& c, Info& info)
{
    CycleMeasure m;
    int harmonics = 256;
    float unusedNhr = 0.0f;
    auto swing = partialSwing (info);
    swing.stacked = info.unisonFound && ! info.unisonInPhase;
    if (swing.stacked)
        swing.stackWidth = std::exp2 ((double) info.unisonDetuneCents / 1200.0) - 1.0;
    swing.sweptPeakTopHz = c.sweptPeakTopHz;
    buildCycle (c.mono, c.analysisCentreSample, c.sampleRate, info.fundamentalHz, c.cycleA.data(), c.binResponse(),
                c.analysisWindow, &harmonics, &unusedNhr, &m, c.stiffness (info.inharmonic, info.inharmonicityB),
                swing);
    const int cycleHarmonics = std::min (harmonics, 256), bandHarmonics = m.bandHarmonics;
    continueSlopeOverLateSweep (c, info.fundamentalHz, cycleHarmonics);
    const auto gainsOverTheHold = [&] (int from, const std::vector<double>& cycleRead = {})
    {
        return heldHarmonicGains (c.mono, c.sampleRate, info.fundamentalHz, c.analysisCentreSample, c.analysisWindow,
                                  from, heldEnd (c), cycleHarmonics, subOctaveHeard (m), cycleRead);
    };
    // What the cycle holds of each harmonic of a steady note is what its own
    // lobe reads at the moment. The singers of a choir or the players of a
    // section each sit a few cents off the others, so that up the series a
    // harmonic's power spreads over the band about its place, which the lobe
    // reads low: the hold is carried onto what the lobe read, not onto the
    // band the moment's window hears. A partial that swings (a vibrato), a
    // chord's notes or a stretched series are read on their bands in the cycle
    // already, or away from the harmonic places.
    const bool readOnLobes = swing.ratio <= 0.0 && ! swing.chord && ! swing.stacked && ! info.inharmonic;
    const std::vector<double> lobeRead = readOnLobes ? std::vector<double> (m.harmonicMag.begin(), m.harmonicMag.end())
                                                     : std::vector<double> {};
    const bool filterPlaysNoChange = ! info.filterMoving && ! info.brightMsegValid
                                     && (! info.filterEnvValid || info.filterEnvAmount == 0.0f);
    // A spread stack is heard with its harmonics as they sound over the
    // beats, not as the analysed moment's line-ups and cancellations left them.
    // Copies that step evenly apart beat as the step tells; where the moment
    // heard a harmonic in a cancellation deeper than the beat there can
    // mend, their level over the hold, with the beat taken out, tells it
    // instead. Any other stack is heard over its own hold.
    const auto stackGains = [&]
    {
        if (info.unisonPhaseStep < 0.0f)
            return gainsOverTheHold (c.onsetSample);
        const auto atTheMomentOf = [&] (double outerLevel) {
            return stackHarmonicGains (info.unisonPhaseStep, (c.analysisCentreSample - c.stackOnsetSample) / c.sampleRate,
                                       c.analysisWindow / c.sampleRate, c.stackBeatSeconds, info.unisonVoices, outerLevel,
                                       cycleHarmonics);
        };
        const auto mendable = [] (const std::vector<double>& gains) {
            return ! std::any_of (gains.begin(), gains.end(), [] (double g) { return g >= stackMomentGainLimit; });
        };
        // Copies played with a blend, the outer ones quieter than the middle
        // one, never cancel as deeply as copies of one level: read as equal,
        // the moment's partial cancellations passed for deep ones, and the
        // harmonics heard there were lifted up to 12 dB over the rest (a
        // lead whose outer copies stand at a third of the middle one's
        // played 20 to 45 % darker than its source). Where the blend's own
        // beat tells the moment within what it can mend, it mends it; where
        // it does not (a section's players, of one level but unevenly
        // spread, read with a slight taper), the copies are taken as equal.
        if (info.unisonOuterLevel < 1.0f)
            if (auto blended = atTheMomentOf (info.unisonOuterLevel); mendable (blended))
                return blended;
        auto atTheMoment = atTheMomentOf (1.0);
        if (mendable (atTheMoment))
            return atTheMoment;
        const int heldFrom = c.stackOnsetSample + (int) std::lround (info.ampAttack * c.sampleRate);
        // The phase step is read with the stack's note-off, so both are known here.
        const int heldTo = std::min ((int) c.mono.size(), c.stackHeldEndSample);
        const StackBeat beat { info.unisonPhaseStep, c.stackOnsetSample, c.stackBeatSeconds, info.unisonVoices };
        auto held = stackHeldHarmonicGains (c.mono, c.sampleRate, info.fundamentalHz, c.analysisCentreSample,
                                            c.analysisWindow, heldFrom, heldTo, cycleHarmonics, beat);
        return held.empty() ? atTheMoment : held;
    };
    if (swing.stacked)
        scaleCycleHarmonics (c.cycleA.data(), AnalysisContext::cycleSize, stackGains());
    // A struck string's partials die at their own rates, the low ones of a
    // low note far apart (its 2nd can fall 10 dB against its fundamental
    // over the hold), and a moment late in the hold would play the whole
    // note as it sounds there. With no filter envelope to play the change,
    // the cycle takes each harmonic at the level the hold sounds it at.
    else if (info.inharmonic && filterPlaysNoChange)
        scaleCycleHarmonics (c.cycleA.data(), AnalysisContext::cycleSize, gainsOverTheHold (c.onsetSample));
    // A moving filter plays the change of timbre it explains, but the cycle
    // read at one moment holds whatever else that moment's timbre was for
    // the whole note. A note whose level falls from its strike is read early,
    // while loud, and whatever of its timbre goes with its level changes as
    // it falls (a pluck driven into clipping sounds square-like while it is
    // loud, and its even harmonics come back as it falls): the cycle takes
    // each harmonic at the level that, through the filter as it moves, plays
    // the note as it sounds over its hold. A resonant peak is left as read at
    // the moment: through a peak the level a harmonic is heard at turns on
    // exactly where the peak stands.
    else if (info.filterMoving && info.pitched && info.ampSustain < fallingSustain && ! c.filterResponseCurve.empty()
             && ! peaksOverPassband (c.filterModel.resonance))
        scaleCycleHarmonics (c.cycleA.data(), AnalysisContext::cycleSize,
                             heldHarmonicGainsThrough (c.mono, c.sampleRate, info.fundamentalHz, c.analysisWindow,
                                                       c.onsetSample, heldEnd (c),
                                                       cycleHarmonicAmplitudes (c.cycleA.data(), AnalysisContext::cycleSize,
                                                                                cycleHarmonics),
                                                       movingFilterResponse (c)));
    // A held note's harmonics can swing through its hold on their own (a
    // section's players or a choir's singers drifting in and out of phase
    // at each harmonic, a voice's vowel moving under it): one moment hears
    // some of them swollen and others cancelled, and the cycle would hold
    // that moment for the whole note. Where no filter envelope plays a
    // change of timbre, the cycle takes each harmonic at the level the hold
    // sounds it at once the level has settled.
    else if (info.ampSustain >= decayingSustain && c.structure.found && ! c.structure.shortHold)
    {
        const auto settled = std::max (
            (int) std::lround (c.envelopes.frameSeconds (c.structure.sustainStart) * c.sampleRate), c.onsetSample);
        if (filterPlaysNoChange)
            scaleCycleHarmonics (c.cycleA.data(), AnalysisContext::cycleSize, gainsOverTheHold (settled, lobeRead));
        // A filter envelope that has settled before the hold and holds
        // still plays the same change on every harmonic it passes alike: the
        // cycle takes each harmonic at the level that, through the filter as
        // it stands in the hold, the hold sounds it at. The hold is heard
        // from the onset: a level that rises slowly through the note (ranks
        // beating, lifting the fundamental over a second) settles only near
        // its end, and the mean from there would hold the note at its end's
        // timbre.
        else
        {
            const double momentSeconds = (c.analysisCentreSample - c.onsetSample) / c.sampleRate;
            const double heldFrom = (settled - c.onsetSample) / c.sampleRate;
            auto gains = settledFilterOverMoment (info, momentSeconds, heldFrom, cycleHarmonics, c.sampleRate);
            const auto held = gains.empty() ? std::vector<double>() : gainsOverTheHold (c.onsetSample, lobeRead);
            if (! gains.empty() && held.size() == gains.size())
            {
                openingToTheMoment (info, cycleHarmonicAmplitudes (c.cycleA.data(), AnalysisContext::cycleSize, cycleHarmonics),
                                    held, gains, momentSeconds, heldFrom, c.sampleRate);
                for (size_t k = 0; k < gains.size(); ++k)
                    gains[k] *= held[k];
                scaleCycleHarmonics (c.cycleA.data(), AnalysisContext::cycleSize, gains);
            }
        }
    }
    if (const auto offModes = gainsOffTheBanksModes (info, cycleHarmonics); ! offModes.empty())
        scaleCycleHarmonics (c.cycleA.data(), AnalysisContext::cycleSize, offModes);
    info.analysisCenter = c.analysisCentreSample;
    // The first sample that sounds, not the frame the onset was found in:
    // the drawn period is turned back to the phase the wave set in at, and
    // a frame's hop is a good share of a period.
    info.onsetSample = (int) soundStart (HeardSignal (c.mono, c.sampleRate, info.fundamentalHz), c.onsetSample);
    info.analysisLength = c.analysisWindow;

    c.complexSound = isComplexSound (info);
    c.stackedSound = stacksPartials (info) || c.sweptPeakCrossedPartials;
    const bool floorHeldClear = floorStandsClearOverHold (c, info);
    // A floor heard over the whole hold but not taken for noise in the
    // cycle's window had its colour left unread there: a peaky one, or a
    // breath that falls away steeply above a few kHz, its top third too far
    // under the whole to count as a broad floor. It is read again as a heard
    // floor, so that the noise is played in the floor's colour and held
    // under it at the top of the band, not as a white hiss that lights up a
    // band the breath leaves dark.
    const bool colourReadInWindow = m.noiseToneValid;
    if (floorHeldClear && ! m.noiseToneValid && ! c.stackedSound)
    {
        std::vector<float> scratch (AnalysisContext::cycleSize);
        buildCycle (c.mono, c.analysisCentreSample, c.sampleRate, info.fundamentalHz, scratch.data(), c.binResponse(),
                    c.analysisWindow, nullptr, nullptr, &m, c.stiffness (info.inharmonic, info.inharmonicityB),
                    partialSwing (info), true);
    }
    auto noise = engineNoise (m, c.sampleRate, movesPartials (info), c.stackedSound, info.pitched, floorHeldClear);
    // A floor heard over the hold with no colour read in the cycle's window
    // (a room's ring between a pluck's partials, lost there under the
    // window's leakage of them) takes its level from that leakage, far over
    // the floor: it is played no louder than the floor reads over the hold,
    // in the colour it is played in.
    if (floorHeldClear && noise.noise > 0.0f && ! colourReadInWindow && ! noise.upperNoiseUsed)
        noise.noise = std::min (noise.noise, (float) noiseMatchingHeldFloor (c, info, noise.noiseTone, 0.0));
    // With filter 1 left open, a noise floor that falls away steeply above a
    // few kHz can be played through it as a low-pass.
    info.noiseLowpassHz = 0.0f;
    // What the cycle's unit peak puts on its harmonics once it is raised
    // for the noise's low-pass.
    double cycleUnderPeak = 1.0;
    // A filter envelope that opens filter 1 fully within a few milliseconds
    // and holds it there leaves it open as well: it is written as open.
    const bool heldOpen = info.filterEnvValid && ! info.filterMoving && ! info.brightMsegValid
                          && info.filterEnvBase + info.filterEnvAmount * info.filterSustain >= 0.999f;
    const bool opensAtOnce = info.filterEnvAmount == 0.0f || info.filterAttack + info.filterDecay <= 0.01f;
    // One that opens slowly and then holds open keeps its opening: the
    // written envelope ends at the noise's low-pass instead of fully open.
    // A floor read again over the hold is fitted too, though its colour
    // alone could not follow it (a voice's breath, lifted under its formants
    // and falling away above them): through the low-pass it can.
    const bool floorReadOverHold = floorHeldClear && ! colourReadInWindow && ! c.stackedSound;
    if (heldOpen && info.pitched && noise.noise >= 0.04f && ! c.stackedSound && (m.noiseToneValid || floorReadOverHold))
        if (const auto lowpass = fitNoiseLowpass (m, info.fundamentalHz, info.resonance, c.sampleRate); lowpass.found)
        {
            if (opensAtOnce)
            {
                info.filterEnvBase = 1.0f;
                info.filterEnvAmount = 0.0f;
            }
            auto through = m;
            through.noiseTone = lowpass.tone;
            through.noiseLevelDb = lowpass.levelDb;
            noise = engineNoise (through, c.sampleRate, movesPartials (info), c.stackedSound, info.pitched, floorHeldClear);
            info.noiseLowpassHz = (float) lowpass.cutoffHz;
            // A floor read over the hold is played in the fitted colour
            // through the fitted cutoff at the level that gives that floor
            // again, not at the window's ratio, which its colour did not set.
            if (floorReadOverHold)
            {
                noise.noiseTone = lowpass.tone;
                noise.noise = (float) std::clamp (noiseMatchingHeldFloor (c, info, lowpass.tone, lowpass.cutoffHz), 0.0, 1.0);
                c.noiseMatchedOverHold = true;
            }
            // What the tone keeps above the noise's cutoff is little of its
            // power but much of its brightness. Where the filter stands still
            // at that cutoff, the cycle is built against it, so that its
            // harmonics come out of the filter at the levels they went in at:
            // one that opens at once, and one whose envelope stays above the
            // cutoff all along, which is written flat at it.
            const bool heldAtTheCutoff = info.filterEnvBase >= normalisedLogCutoff ((float) lowpass.cutoffHz);
            if (opensAtOnce || heldAtTheCutoff)
                cycleUnderPeak = scaleCycleUnderPeak (c, throughLowpassGains (info, lowpass.cutoffHz, cycleHarmonics, c.sampleRate));
        }
    // Whatever level the colour was matched at, the noise is held down to
    // the floor where the floor is lowest, at the top of the band, as filter
    // 1 plays it while the note is held: open, the noise's own low-pass, or
    // as its envelope passes the top of the band over the hold (where it
    // settles, unless it closes over most of the hold; none where the filter
    // moves while held). The top is the highest of the floor's gaps but a
    // sixth, so that one stray gap does not set it.
    info.noiseHeard = noise.noise;
    const double topGapHz = m.noiseGapHz.empty() ? 0.0 : (double) m.noiseGapHz[m.noiseGapHz.size() - m.noiseGapHz.size() / 6 - 1];
    double heldCutoffHz = heldOpen ? (double) info.noiseLowpassHz : cutoffHeardOverHoldHz (c, info, topGapHz);
    // How far the floor at the top stands under the cycle's moment over the
    // hold is read once: every ceiling below lowers by it where the note
    // dies away.
    const bool decaying = info.ampSustain < decayingSustain;
    const double heldDropDb = noise.noise > 0.0f && heldCutoffHz >= 0.0 && m.upperNhrValid
                                  ? upperFloorUnderMomentDb (c, info, m)
                                  : 0.0;
    // A floor read again over the hold, too quiet in the cycle's window for
    // its colour to be played, that stands over the floor at the top of the
    // band in the engines' own colour and in the colour read there alike (a
    // low string's floor, high between its first partials and falling to a
    // flat hiss above them) is held down to the top either way: played in
    // the colour read there it keeps that hiss, where a brighter one held
    // down to it leaves the band all but bare.
    if (floorReadOverHold && m.noiseToneValid && noise.noise > 0.0f && noise.noiseTone != m.noiseTone && heldCutoffHz >= 0.0)
    {
        // Read as the ceiling below reads it: for a note that dies away,
        // against the floor up there over the whole hold.
        const auto overTop = [&] (float tone) {
            const double topDb = noiseLevelUnderUpperFloorDb (m, tone, heldCutoffHz, info.resonance, c.sampleRate)
                                 + (decaying ? heldDropDb : 0.0);
            return 20.0 * std::log10 ((double) noise.noise / std::sqrt (c.sampleRate / 48000.0)) > topDb;
        };
        if (overTop (noise.noiseTone) && overTop (m.noiseTone))
            noise.noiseTone = m.noiseTone;
    }
    // A low string's floor read again over the hold, its rumble high between
    // its first partials and falling within an octave above them to a
    // recording's flat hiss some 50 dB under it, stands so far over that
    // hiss in any colour the engines play that held down to it, it came back
    // 30 dB short. Where filter 1 stands open from the onset and the tone's
    // harmonics have ended where the floor reaches the hiss, the noise is
    // played through the filter as a low-pass there, the cycle built against
    // it, at the level that gives the floor read over the hold.
    if (floorReadOverHold && heldOpen && opensAtOnce && info.pitched && noise.noise > 0.0f && heldCutoffHz == 0.0)
        if (const double knee = heldFloorKneeHz (c, info, m, noise.noiseTone, decaying ? heldDropDb : 0.0); knee > 0.0)
        {
            info.noiseLowpassHz = (float) knee;
            info.filterEnvBase = 1.0f;
            info.filterEnvAmount = 0.0f;
            heldCutoffHz = knee;
            noise.noise = (float) std::clamp (noiseMatchingHeldFloor (c, info, noise.noiseTone, knee), 0.0, 1.0);
            c.noiseMatchedOverHold = true;
            cycleUnderPeak = scaleCycleUnderPeak (c, throughLowpassGains (info, knee, cycleHarmonics, c.sampleRate));
        }
    if (noise.noise > 0.0f && heldCutoffHz >= 0.0)
    {
        // The noise rides the amp envelope at one ratio to the tone, but the
        // floor it was matched to is read at one moment. Where the note dies
        // away (a strike, a pluck) its upper harmonics fade first and the
        // floor up there climbs against the tone through the note: read at
        // one late moment, the noise stands over it for most of the note, so
        // the ceiling is lowered by what the floor there stands under that
        // moment's over the whole hold. Where the note is held, the moment
        // can stand over the rest of the hold as a whole (a breath that
        // swells at the onset and settles, a vibrato that smears the upper
        // partials into the gaps): the noise matched there is lowered by as
        // much, after the ceiling, which the onset's air is read under.
        const double ceiling
            = noiseUnderTopFloor (c, info, m, noise.noiseTone, heldCutoffHz, heldOpen, decaying ? heldDropDb : 0.0);
        c.noiseOverTopFloor = ceiling < (double) noise.noise;
        if (c.noiseOverTopFloor)
            noise.noise = (float) ceiling;
        // A level matched over the hold already stands where the hold does.
        if (! decaying && ! c.noiseMatchedOverHold)
            noise.noise *= (float) std::pow (10.0, heldDropDb / 20.0);
    }
    // Every level above is a share of the cycle as it stood before it was
    // raised, which plays softer by its peak's factor out of the low-pass.
    noise.noise = (float) std::clamp (noise.noise * cycleUnderPeak, 0.0, 1.0);
    attackOverSubOctave (c, noise.subOctave, info);
    info.upperNoiseUsed = noise.upperNoiseUsed;
    storeEngineNoise (noise, harmonics, bandHarmonics, false, info);
    storeEngineNoise (noise, harmonics, bandHarmonics, true, info);
    c.cycleB = c.cycleA;

    info.noiseToneFitDb = m.noiseToneFitDb;
    info.noiseFloorFitDb = m.noiseFloorFitDb;
    info.noisePeakinessDb = m.noisePeakinessDb;
    info.upperNhrValid = m.upperNhrValid;
    info.upperNhrDb = m.upperNhrDb;
    info.noiseCoherenceValid = m.noiseCoherenceValid;
    info.skirtRatioDb = m.skirtRatioDb;
    info.noiseCoherence = m.noiseCoherence;
    info.noiseToneValid = m.noiseToneValid && noise.noise >= 0.04f && ! c.stackedSound;
}
} // namespace VeskSampleImport
