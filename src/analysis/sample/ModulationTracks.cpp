#include "analysis/sample/ModulationTracks.h"

#include "analysis/cycle/PeriodDetect.h"
#include "analysis/sample/PeriodicMod.h"

#include <algorithm>
#include <cmath>

namespace VeskSampleImport
{
namespace
{
/** The partials the pitch track reads the period on. */
constexpr double lowestPartials = 6.0;

/** How far from the held pitch's middle a reading of the pitch track is
    taken for a misread lag: further than any vibrato swings. */
constexpr float misreadCents = 300.0f;

/** Shorter delays are heard as the vibrato being there from the start. */
constexpr float minimumVibratoDelay = 0.1f;

/** How far the rate of a vibrato's later cycles must stand from the rate
    fitted over the whole hold to be taken as the rate it settled to: a
    steady vibrato's cycles differ by less. */
constexpr float settledRateChange = 0.05f;

/** The deepest brightness wobble (on the 0..1 log-cutoff scale) a vibrato's
    smear of the partials makes in the frames. */
constexpr float smearWobbleDepth = 0.1f;

/** The cycles a level swing must hold over the hold to be read. A held
    voice's or a bow's level wanders slowly, two to four times a second, and
    a hold under a second keeps no three of those cycles; the swing of the
    level is read by its autocorrelation over the cycles there are, as a
    vibrato or a brightness wobble, quicker and read on noisier tracks, is
    not. */
constexpr int levelSwingCycles = 2;

/** The deepest level swing written, in dB: that of the largest modulation
    index, 20 log10 (1.9 / 0.1). */
constexpr float maximumSwingDb = 25.575072f;

/** The shape, phase and fitted rate of a fit that ran. */
void copyFit (const LfoShapeFit& fit, Info::ModDetect& record)
{
    if (! fit.ok)
        return;
    record.rateHz = fit.rateHz;
    record.shape = fit.shape;
    record.inverted = fit.inverted;
    record.retrigger = fit.zeroPhaseFits;
    record.phase = fit.phase;
    record.residualFirst = fit.sineMisfit;
    record.residualChosen = fit.misfit;
    record.residuals = fit.shapeMisfit;
}

/** Peak-to-peak swing of the fit when it found a clearer shape than the
    sine, else the detector's. */
float chosenSwing (const LfoShapeFit& fit, float detected)
{
    return fit.ok && fit.shapeAccepted ? 2.0f * fit.gain : detected;
}

/** A found record at the detected rate, refined by the LFO fit of the curve
    when that ran; the fit is handed back for the depth. */
Info::ModDetect fittedRecord (const std::vector<float>& curve, float step, float t0, float rateHz, float window,
                              bool hannWeighted, LfoShapeFit& fit)
{
    Info::ModDetect record;
    record.found = true;
    record.rateHz = rateHz;
    fit = fitLfoShape (curve, step, t0, rateHz, window, hannWeighted);
    copyFit (fit, record);
    return record;
}

/** The phase of the sine a fitted shape's swing follows: a triangle, at
    its trough at phase 0, follows one a quarter cycle on; a saw or a square
    one in phase or opposed. */
double sinePhase (const Info::ModDetect& m)
{
    return (double) m.phase - (m.shape == 1 ? 0.25 : 0.0);
}

/** Whether two movements at about one rate are a quarter cycle apart (give
    or take an eighth) in the middle of the held part; a sine's fitted phase
    is only known to half a cycle, so in phase and opposed count alike. */
bool inQuadrature (const Info::ModDetect& a, const Info::ModDetect& b, float middleSeconds)
{
    const double at = (double) middleSeconds;
    const double apart = sinePhase (a) + a.rateHz * at - (sinePhase (b) + b.rateHz * at);
    const double half = apart * 2.0 - std::floor (apart * 2.0);
    return std::abs (half - 0.5) < 0.25;
}

/** The track with each unsure value (0) replaced by the last sure one before
    it (the first sure one at its start), so that a gap does not swing. */
std::vector<float> withUnsureHeld (std::vector<float> cents)
{
    const auto firstSure = std::find_if (cents.begin(), cents.end(), [] (float v) { return v != 0.0f; });
    float last = firstSure != cents.end() ? *firstSure : 0.0f;
    for (auto& v : cents)
        v = v != 0.0f ? (last = v) : last;
    return cents;
}

/** How much of a swing at `rateHz` a track keeps whose every value is a
    period read over `windowSeconds`: the window averages the pitch it reads. */
float windowGain (float rateHz, float windowSeconds)
{
    const double x = juce::MathConstants<double>::pi * (double) rateHz * (double) windowSeconds;
    return x > 1.0e-6 ? (float) std::clamp (std::sin (x) / x, 0.5, 1.0) : 1.0f;
}

/** When a vibrato that sets in at `delaySeconds` (half its swing) has grown
    to its full swing, as the fade written with it grows; 0 for a vibrato
    there from the start. */
float grownInSeconds (float delaySeconds) { return delaySeconds > 0.0f ? delaySeconds / 0.8706f : 0.0f; }

/** The signal through a four-pole low-pass at `cutoffHz` (two Butterworth
    sections), run forward. */
std::vector<float> lowPassed (const std::vector<float>& x, double sampleRate, double cutoffHz)
{
    const double w = juce::MathConstants<double>::twoPi * cutoffHz / sampleRate;
    const double alpha = std::sin (w) / (2.0 * 0.7071067811865476), cosw = std::cos (w), a0 = 1.0 + alpha;
    const double b0 = (1.0 - cosw) / 2.0 / a0, b1 = (1.0 - cosw) / a0, a1 = -2.0 * cosw / a0, a2 = (1.0 - alpha) / a0;
    std::vector<float> y (x);
    for (int section = 0; section < 2; ++section)
    {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        for (auto& v : y)
        {
            const double in = v, out = b0 * in + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = in, y2 = y1, y1 = out;
            v = (float) out;
        }
    }
    return y;
}

std::vector<float> slice (const std::vector<float>& v, int first, int last)
{
    first = std::max (first, 0);
    last = std::min (last, (int) v.size() - 1);
    if (last < first)
        return {};
    return { v.begin() + first, v.begin() + last + 1 };
}

/** Where a vibrato at `rateHz` sets in on a pitch track whose unsure points
    are held (`t0` the track's start, both in seconds after the onset); 0
    where it swings from the track's start or sets in too soon to tell. */
float vibratoSetsIn (const std::vector<float>& track, float stepSeconds, float t0, float rateHz)
{
    const float delay = periodicOnsetDelay (track, stepSeconds, t0, rateHz);
    return delay >= minimumVibratoDelay ? delay : 0.0f;
}
} // namespace

Info::ModDetect tremoloFromLevel (const std::vector<float>& level, float hopSeconds, float t0, float windowSeconds)
{
    const auto mod = detectPeriodicMod (level, hopSeconds, levelSwingCycles);
    if (! mod.found)
        return {};
    double mean = 0.0;
    for (float v : level)
        mean += v;
    mean /= (double) level.size();
    const double twiceMean = 2.0 * std::max (mean, 1.0e-6);
    double index = std::clamp (mod.depth / twiceMean, 0.0, 0.9);
    if (index < 0.06)
        return {};

    LfoShapeFit fit;
    auto record = fittedRecord (level, hopSeconds, t0, mod.rateHz, windowSeconds, false, fit);
    if (fit.ok && fit.shapeAccepted)
        index = std::clamp (2.0 * fit.gain / twiceMean, 0.0, 0.9);
    // A swing left to run free would meet each note's rise and its note-off
    // at any point of its cycle: the level swings with the note, restarted
    // with it as near the phase it has in the recording as a restart can be.
    if (fit.ok)
    {
        record.retrigger = true;
        record.shape = fit.restartShape;
        record.inverted = fit.restartInverted;
        // The swing is played in dB, where a crest narrow in the level is
        // less so: its crest curve is read on the level in dB, and its swing
        // is that curved fit's, not that of the sine under it.
        std::vector<float> levelDb (level.size());
        for (size_t i = 0; i < level.size(); ++i)
            levelDb[i] = (float) (20.0 * std::log10 (std::max ((double) level[i], 1.0e-9)));
        if (const auto crest = fitCrest (levelDb, hopSeconds, t0, windowSeconds, fit); crest.found)
        {
            record.shape = crest.restartShape;
            record.inverted = crest.restartInverted;
            record.crest = crest.crest;
            record.depth = std::min (2.0f * crest.gain, maximumSwingDb);
            return record;
        }
    }
    record.depth = (float) (20.0 * std::log10 ((1.0 + index) / std::max (1.0 - index, 1.0e-6)));
    return record;
}

float normalisedBrightness (float centroidHz) noexcept
{
    const double v = std::log (std::max (1.6 * (double) centroidHz, 20.0) / 20.0) / std::log (1000.0);
    return (float) std::clamp (v, 0.0, 1.0);
}

Info::ModDetect wobbleFromBrightness (const std::vector<float>& brightness, float hopSeconds, float t0,
                                      float windowSeconds)
{
    const auto mod = detectPeriodicMod (brightness, hopSeconds);
    if (! mod.found || mod.depth < 0.015f)
        return {};
    LfoShapeFit fit;
    auto record = fittedRecord (brightness, hopSeconds, t0, mod.rateHz, windowSeconds, true, fit);
    record.depth = std::clamp (1.6f * chosenSwing (fit, mod.depth), 0.0f, 1.0f);
    return record;
}

Info::ModDetect vibratoFromPitch (const std::vector<float>& cents, float stepSeconds, float t0, float windowSeconds)
{
    if (cents.size() < 8)
        return {};
    // A gap where the pitch was unsure would read as a swing of its own.
    const auto track = withUnsureHeld (cents);
    const auto mod = detectPeriodicMod (track, stepSeconds);
    if (! mod.found)
        return {};
    LfoShapeFit fit;
    auto record = fittedRecord (track, stepSeconds, t0, mod.rateHz, windowSeconds, false, fit);
    // A vibrato left to run free would meet each note at any point of its
    // cycle, and the pitch heard over the note leans to wherever its swing
    // stood: it starts with the note, the right way up for the phase it
    // has in the recording.
    if (fit.ok)
    {
        record.retrigger = true;
        record.inverted = fit.restartChosenInverted;
    }
    // A played vibrato often speeds up (or slows) as it settles: the LFO
    // holds the rate it settles to, not the mean over the whole hold.
    float heldFrom = 0.0f;
    if (const float later = laterRateHz (track, stepSeconds);
        later > 0.0f && std::abs (later / record.rateHz - 1.0f) > settledRateChange)
    {
        // The shape was fitted at the other rate: a sine holds the settled one.
        record.rateHz = later;
        record.shape = 0;
        fit.shapeAccepted = false;
        heldFrom = t0 + (float) (track.size() / 3) * stepSeconds;
    }
    // A played vibrato often sets in after the note has started.
    record.delaySeconds = vibratoSetsIn (track, stepSeconds, t0, record.rateHz);
    float swing = mod.depth;
    if (fit.ok && fit.shapeAccepted)
        swing = 2.0f * fit.gain;
    else if (const float held = heldSwing (track, stepSeconds, t0, record.rateHz, std::max (heldFrom, grownInSeconds (record.delaySeconds))); held > 0.0f)
        swing = held / windowGain (record.rateHz, windowSeconds);
    // The depth it is held at decides: a vibrato setting in late is no
    // shallower for the still part before it.
    if (swing < 8.0f)
        return {};
    record.depth = std::clamp (swing / 100.0f, 0.0f, 12.0f);
    return record;
}

PitchCentsTrack trackPitchCents (const std::vector<float>& mono, const Envelopes& envelopes, int first, int last,
                                 double f0)
{
    PitchCentsTrack track;
    const double sr = envelopes.sampleRate;
    if (! (f0 > 1.0) || ! (sr > 0.0) || envelopes.hop <= 0)
        return track;
    const double period = sr / f0;
    int minLag = (int) std::floor (0.6 * period);
    if (minLag < 3)
        minLag = 2;
    const int maxLag = (int) std::ceil (1.4 * period);
    const int window = (int) std::clamp (4.0 * period, 2048.0, 8192.0);
    const int half = window / 2;

    const int hop = envelopes.hop, centreOffset = envelopes.fftSize / 2;
    const long long lo = std::max ((long long) centreOffset + (long long) first * hop, (long long) half);
    const long long hi = std::min ((long long) centreOffset + (long long) last * hop, (long long) mono.size() - half - 1);
    if (lo >= hi)
        return track;
    long long windows = (hi - lo) / (2LL * hop);
    if (windows < 2)
        windows = 1;
    const long long step = (long long) hop * std::max (1LL, windows / 250);

    // The period is read on the lowest partials: a strong high one (a partial
    // on a body's resonance) combs the lag curve finely, and as its level
    // swings the detector can take a neighbouring tooth for the period.
    const auto low = f0 * lowestPartials < 0.4 * sr ? lowPassed (mono, sr, f0 * lowestPartials) : mono;
    for (long long c = lo; c <= hi; c += 2 * step)
    {
        float confidence = 0.0f;
        const double p = detectPeriod (low.data() + (c - half), window, sr, confidence, minLag, maxLag);
        track.cents.push_back (p > 0.0 && confidence > 0.5f ? (float) (1200.0 * std::log2 ((sr / p) / f0)) : 0.0f);
    }
    // A resonance standing between the lowest partials can pull the
    // detector onto a lag no partial shares, several semitones off; a held
    // pitch never swings that far from where it mostly stands, so such a
    // reading is none.
    std::vector<float> read;
    for (float v : track.cents)
        if (v != 0.0f)
            read.push_back (v);
    if (! read.empty())
    {
        std::nth_element (read.begin(), read.begin() + (std::ptrdiff_t) (read.size() / 2), read.end());
        const float middle = read[read.size() / 2];
        for (auto& v : track.cents)
            if (std::abs (v - middle) > misreadCents)
                v = 0.0f;
    }
    track.stepSeconds = (float) (2.0 * (double) step / sr);
    track.startSeconds = (float) ((double) lo / sr);
    track.windowSeconds = (float) ((double) window / sr);
    return track;
}

HeldModulation analyzeHeldModulation (const std::vector<float>& mono, const Envelopes& envelopes,
                                      const std::vector<float>& centroid, int first, int last, float onsetSeconds,
                                      double f0, const PitchCentsTrack* pitch, const LevelSwingSpan& level, int noteFirst)
{
    HeldModulation result;
    const float hopSeconds = (float) envelopes.hop / (float) envelopes.sampleRate;
    const float t0 = envelopes.frameSeconds (first) - onsetSeconds;
    const float frameWindow = (float) envelopes.fftSize / (float) envelopes.sampleRate;

    result.middleSeconds = 0.5f * (envelopes.frameSeconds (first) + envelopes.frameSeconds (last)) - onsetSeconds;
    const float levelT0 = level.onsetSeconds >= 0.0f ? envelopes.frameSeconds (first) - level.onsetSeconds : t0;
    result.gain = tremoloFromLevel (slice (envelopes.rms, first, std::max (last, level.last)), hopSeconds, levelT0,
                                    frameWindow);

    auto brightness = slice (centroid, first, last);
    for (auto& v : brightness)
        v = normalisedBrightness (v);
    result.cutoff = wobbleFromBrightness (brightness, hopSeconds, t0, frameWindow);

    const auto track = pitch != nullptr ? *pitch : trackPitchCents (mono, envelopes, first, last, f0);
    result.pitch = vibratoFromPitch (track.cents, track.stepSeconds, track.startSeconds - onsetSeconds,
                                     track.windowSeconds);
    // A held stretch found well into the note (its level still settling
    // before) can start after the vibrato has set in, and then shows it full
    // from its first cycle: where it set in is read on the pitch from the
    // note's start, else it would play from the onset.
    auto& vibrato = result.pitch;
    if (vibrato.found && ! (vibrato.delaySeconds > 0.0f) && noteFirst >= 0 && noteFirst < first && vibrato.rateHz > 0.0f
        && envelopes.frameSeconds (first) - envelopes.frameSeconds (noteFirst) >= 1.0f / vibrato.rateHz)
    {
        const auto whole = trackPitchCents (mono, envelopes, noteFirst, last, f0);
        if (whole.cents.size() >= 8)
            vibrato.delaySeconds = vibratoSetsIn (withUnsureHeld (whole.cents), whole.stepSeconds,
                                                  whole.startSeconds - onsetSeconds, vibrato.rateHz);
    }
    return result;
}

PitchCentsTrack rebasedTrack (PitchCentsTrack track, double fromHz, double toHz)
{
    if (! (fromHz > 0.0) || ! (toHz > 0.0))
        return track;
    const auto shift = (float) (1200.0 * std::log2 (fromHz / toHz));
    for (auto& v : track.cents)
        if (v != 0.0f)
            v += shift;
    return track;
}

void applyHeldModulation (const HeldModulation& modulation, Info& info)
{
    info.gainMod = modulation.gain;
    info.pitchMod = modulation.pitch;
    info.cutoffMod = modulation.cutoff;
    // A vibrato smears the partials most where the pitch moves fastest, twice
    // a cycle, and the frames' brightness dips with it: a shallow wobble at
    // twice the vibrato's rate is that, not a filter.
    if (info.cutoffMod.found && info.pitchMod.found && info.cutoffMod.depth < smearWobbleDepth
        && std::abs (info.cutoffMod.rateHz - 2.0f * info.pitchMod.rateHz) <= 0.12f * 2.0f * info.pitchMod.rateHz)
        info.cutoffMod = {};
    if (! info.cutoffMod.found)
        return;
    const float rate = info.cutoffMod.rateHz;
    const auto echoes = [rate] (const Info::ModDetect& m) { return std::abs (m.rateHz - rate) <= 0.12f * rate; };
    if (echoes (info.pitchMod) && info.pitchMod.depth < 0.3f
        && inQuadrature (info.pitchMod, info.cutoffMod, modulation.middleSeconds))
        info.pitchMod = {};
    // A level that swings with a played vibrato at its rate is the vibrato
    // carrying the partials across a body's resonances: the wobble does not
    // make that swing, so it is kept, and it starts with each note as the
    // bow's vibrato does (a free swing would meet the note's rise and its
    // note-off at any point of its cycle).
    const bool withVibrato = info.pitchMod.found && echoes (info.pitchMod);
    if (echoes (info.gainMod) && withVibrato)
        info.gainMod.retrigger = true;
    else if (echoes (info.gainMod) && info.gainMod.depth < 3.0f)
        info.gainMod = {};
    info.brightMsegValid = false;
}
} // namespace VeskSampleImport
