#include "support/ImportMeasures.h"

#include "support/Measure.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>

namespace vesktest::measure
{
namespace
{
constexpr double frameSeconds = 0.02;
constexpr int fftOrder = 10, fftSize = 1 << fftOrder;

double median (std::vector<double> v)
{
    if (v.empty())
        return std::numeric_limits<double>::quiet_NaN();
    const auto middle = v.begin() + (std::ptrdiff_t) (v.size() / 2);
    std::nth_element (v.begin(), middle, v.end());
    return *middle;
}

/** RMS level every millisecond from the note's start, over a centred window;
    what lies before the start counts as silence. */
struct LevelEnvelope
{
    std::vector<double> level;
    int hop = 48;

    LevelEnvelope (const juce::AudioBuffer<float>& audio, double sampleRate, int start, double keyHz)
        : hop (std::max (1, (int) std::lround (0.001 * sampleRate)))
    {
        const int n = audio.getNumSamples();
        const int window = std::max ((int) (0.005 * sampleRate), (int) std::ceil (2.0 * sampleRate / keyHz));
        const float* x = audio.getReadPointer (0);
        std::vector<double> squares ((size_t) n + 1, 0.0);
        for (int i = 0; i < n; ++i)
            squares[(size_t) i + 1] = squares[(size_t) i] + (i >= start ? (double) x[i] * x[i] : 0.0);
        for (int centre = start; centre < n; centre += hop)
        {
            const int a = std::max (0, centre - window / 2), b = std::min (n, centre + window / 2);
            level.push_back (std::sqrt ((squares[(size_t) b] - squares[(size_t) a]) / window));
        }
    }

    int size() const { return (int) level.size(); }
    static double seconds (int hops) { return hops * 0.001; }
};

/** The readings averaged over a centred run of `width` of them. */
std::vector<double> smoothed (const std::vector<double>& v, int width)
{
    std::vector<double> out (v.size());
    double sum = 0.0;
    int count = 0, lo = 0, hi = 0;
    for (int i = 0; i < (int) v.size(); ++i)
    {
        for (; hi < (int) v.size() && hi <= i + width / 2; ++hi, ++count)
            sum += v[(size_t) hi];
        for (; lo < i - width / 2; ++lo, --count)
            sum -= v[(size_t) lo];
        out[(size_t) i] = sum / count;
    }
    return out;
}

/** First index in [from, to) whose value passes `test`, or -1. */
template <typename Test>
int firstWhere (const std::vector<double>& v, int from, int to, Test&& test)
{
    for (int i = std::max (0, from); i < std::min (to, (int) v.size()); ++i)
        if (test (v[(size_t) i]))
            return i;
    return -1;
}

std::vector<double> hannWindow (int n)
{
    std::vector<double> w ((size_t) n);
    for (int i = 0; i < n; ++i)
        w[(size_t) i] = 0.5 - 0.5 * std::cos (6.283185307179586 * (i + 0.5) / n);
    return w;
}

/** The windowed DFT of the samples from `x` at each of the frequencies
    `hz`, in one pass over the samples: each bin turns its own sinusoid by a
    phasor, exactly as a pass for that bin alone would. */
template <size_t count>
std::array<std::complex<double>, count> binsAt (const float* x, const std::vector<double>& window,
                                                const std::array<double, count>& hz, double sampleRate)
{
    std::array<double, count> turnRe {}, turnIm {}, re {}, im {}, sumRe {}, sumIm {};
    for (size_t b = 0; b < count; ++b)
    {
        const auto turn = std::polar (1.0, -6.283185307179586 * hz[b] / sampleRate);
        turnRe[b] = turn.real(), turnIm[b] = turn.imag(), re[b] = 1.0;
    }
    for (size_t i = 0; i < window.size(); ++i)
    {
        const double v = (double) x[i] * window[i];
        for (size_t b = 0; b < count; ++b)
        {
            sumRe[b] += re[b] * v;
            sumIm[b] += im[b] * v;
            const double turnedRe = re[b] * turnRe[b] - im[b] * turnIm[b];
            im[b] = re[b] * turnIm[b] + im[b] * turnRe[b];
            re[b] = turnedRe;
        }
    }
    std::array<std::complex<double>, count> bins;
    for (size_t b = 0; b < count; ++b)
        bins[b] = { sumRe[b], sumIm[b] };
    return bins;
}

/** Frequency of the strongest partial within a semitone of `keyHz` in the
    window from `x`: the strongest of a 10-cent grid, refined by how far its
    phase turns over the next 256 samples. Its magnitude goes to `level`
    when given. */
double partialHz (const float* x, const std::vector<double>& window, double keyHz, double sampleRate,
                  double* level = nullptr)
{
    constexpr int advance = 256, gridSteps = 21;
    std::array<double, gridSteps> grid;
    for (int step = 0; step < gridSteps; ++step)
        grid[(size_t) step] = keyHz * std::exp2 ((-100 + 10 * step) / 1200.0);
    const auto bins = binsAt (x, window, grid, sampleRate);
    double best = 0.0;
    size_t bestStep = 0;
    for (size_t step = 0; step < grid.size(); ++step)
        if (const double m = std::abs (bins[step]); m > best)
            best = m, bestStep = step;
    if (level != nullptr)
        *level = best;
    if (best <= 0.0)
        return 0.0;
    const double bestHz = grid[bestStep];
    const double turned = std::arg (binsAt (x + advance, window, std::array { bestHz }, sampleRate)[0]
                                    * std::conj (bins[bestStep]));
    const double expected = 6.283185307179586 * bestHz * advance / sampleRate;
    const double off = std::remainder (turned - expected, 6.283185307179586);
    return bestHz + off * sampleRate / (6.283185307179586 * advance);
}

/** The magnitude spectrum of each 20 ms Hann-windowed frame from `start` to
    `end`. With `period` (samples) above 0 each frame's power is the mean of
    four windows a quarter period apart around it, so that harmonics too close
    for one frame to part them read the same whatever the wave's phase; what
    lies outside the buffer counts as silence. */
template <typename PerFrame>
void forEachFrame (const juce::AudioBuffer<float>& audio, double sampleRate, int start, int end, PerFrame&& perFrame,
                   double period = 0.0)
{
    const int frame = (int) std::lround (frameSeconds * sampleRate), n = audio.getNumSamples();
    const int looks = period > 0.0 ? 4 : 1;
    juce::dsp::FFT fft (fftOrder);
    std::vector<float> data ((size_t) fftSize * 2);
    std::vector<double> magnitude ((size_t) fftSize / 2 + 1);
    const float* x = audio.getReadPointer (0);
    // The frame's window, once for all the frames and looks.
    std::vector<float> window ((size_t) std::min (frame, fftSize));
    for (size_t i = 0; i < window.size(); ++i)
        window[i] = (float) (0.5 - 0.5 * std::cos (6.283185307179586 * ((double) i + 0.5) / frame));
    end = std::min (end, n);
    for (int s = std::max (0, start); s + frame <= end; s += frame)
    {
        std::fill (magnitude.begin(), magnitude.end(), 0.0);
        for (int look = 0; look < looks; ++look)
        {
            const int from = s + (int) std::lround ((look - 0.5 * (looks - 1)) * 0.25 * period);
            std::fill (data.begin(), data.end(), 0.0f);
            for (int i = 0; i < (int) window.size(); ++i)
                if (from + i >= 0 && from + i < n)
                    data[(size_t) i] = x[from + i] * window[(size_t) i];
            fft.performFrequencyOnlyForwardTransform (data.data(), true);
            for (size_t k = 0; k < magnitude.size(); ++k)
                magnitude[k] += (double) data[k] * data[k] / looks;
        }
        for (auto& m : magnitude)
            m = std::sqrt (m);
        perFrame (magnitude, sampleRate / fftSize);
    }
}
} // namespace

EnvelopeTimes envelopeTimes (const juce::AudioBuffer<float>& audio, double sampleRate, NoteSpan span, double keyHz)
{
    EnvelopeTimes times;
    const LevelEnvelope env (audio, sampleRate, span.start, keyHz);
    const int off = (span.noteOff - span.start + env.hop / 2) / env.hop;
    if (off <= 0 || off >= env.size())
        return times;

    // Peak and held level from the level averaged over 50 ms, so that a beat
    // or a ripple does not stand for the note's peak.
    const auto slow = smoothed (env.level, 50);
    const auto peakAt = (int) (std::max_element (slow.begin(), slow.begin() + off) - slow.begin());
    const double peak = slow[(size_t) peakAt], held = slow[(size_t) std::max (0, off - 25)];

    const int t10 = firstWhere (env.level, 0, off, [peak] (double v) { return v >= 0.1 * peak; });
    const int t90 = firstWhere (env.level, 0, off, [peak] (double v) { return v >= 0.9 * peak; });
    if (t10 >= 0 && t90 >= 0)
        times.attack = LevelEnvelope::seconds (t90 - t10);
    if (peak > held * std::pow (10.0, 1.5 / 20.0))
    {
        const double target = held + 0.1 * (peak - held);
        if (const int settled = firstWhere (slow, peakAt, off + 1, [target] (double v) { return v <= target; }); settled >= 0)
            times.decay = LevelEnvelope::seconds (settled - peakAt);
    }
    if (const int down = firstWhere (env.level, off, env.size(), [held] (double v) { return v <= 0.1 * held; }); down >= 0)
        times.release = LevelEnvelope::seconds (down - off);
    return times;
}

double riseOverBeat (const juce::AudioBuffer<float>& audio, double sampleRate, NoteSpan span, double keyHz,
                     double beatSeconds)
{
    const LevelEnvelope env (audio, sampleRate, span.start, keyHz);
    const int off = (span.noteOff - span.start + env.hop / 2) / env.hop;
    const int width = std::max (1, (int) std::lround (beatSeconds / LevelEnvelope::seconds (1)));
    // The last average before the note-off that reaches no further than it.
    const int last = std::min (off, env.size()) - width / 2;
    if (last <= 0)
        return 0.0;
    std::vector<double> power (env.level.size());
    for (size_t i = 0; i < power.size(); ++i)
        power[i] = env.level[i] * env.level[i];
    auto slow = smoothed (power, width);
    for (auto& v : slow)
        v = std::sqrt (v);
    const double peak = *std::max_element (slow.begin(), slow.begin() + last);
    const int t10 = firstWhere (slow, 0, last, [peak] (double v) { return v >= 0.1 * peak; });
    const int t90 = firstWhere (slow, 0, last, [peak] (double v) { return v >= 0.9 * peak; });
    return t10 >= 0 && t90 >= 0 ? LevelEnvelope::seconds (t90 - t10) : 0.0;
}

LevelMovement heldLevelMovement (const juce::AudioBuffer<float>& audio, double sampleRate, NoteSpan span, double keyHz)
{
    LevelMovement movement;
    const LevelEnvelope env (audio, sampleRate, span.start, keyHz);
    const int off = (span.noteOff - span.start + env.hop / 2) / env.hop, end = off - 25, from = off / 4;
    if (end <= from || off >= env.size())
        return movement;
    const auto slow = smoothed (env.level, 50);
    const auto db = [&slow] (int i) { return 20.0 * std::log10 (std::max (slow[(size_t) i], 1.0e-9)); };
    const double peak = *std::max_element (slow.begin(), slow.begin() + off);
    movement.sustainDb = db (end) - 20.0 * std::log10 (std::max (peak, 1.0e-9));
    double sum = 0.0, squares = 0.0;
    for (int i = from; i <= end; ++i)
        sum += db (i), squares += db (i) * db (i);
    const double n = end - from + 1, mean = sum / n;
    movement.movementDb = std::sqrt (std::max (0.0, squares / n - mean * mean));
    return movement;
}

std::vector<double> heldLevelTrackDb (const juce::AudioBuffer<float>& audio, double sampleRate, NoteSpan span, double keyHz,
                                      double stepSeconds)
{
    const LevelEnvelope env (audio, sampleRate, span.start, keyHz);
    const int off = std::min ((span.noteOff - span.start + env.hop / 2) / env.hop, env.size());
    std::vector<double> track;
    if (off <= 0)
        return track;
    const auto slow = smoothed (env.level, 50);
    const double peak = std::max (*std::max_element (slow.begin(), slow.begin() + off), 1.0e-9);
    const int step = std::max (1, (int) std::lround (stepSeconds / LevelEnvelope::seconds (1)));
    for (int i = 0; i < off; i += step)
        track.push_back (20.0 * std::log10 (std::max (slow[(size_t) i], 1.0e-9) / peak));
    return track;
}

double medianCents (const juce::AudioBuffer<float>& audio, double sampleRate, NoteSpan span, double keyHz)
{
    constexpr int advance = 256;
    const int held = span.noteOff - span.start, hop = (int) std::lround (0.02 * sampleRate);
    // A note too short for 4096 samples after its first quarter is read
    // with the longest window that fits (1024 at the least).
    int window = 4096;
    while (window > 1024 && window + advance > held - held / 4)
        window /= 2;
    const float* x = audio.getReadPointer (0);
    const auto hann = hannWindow (window);
    std::vector<double> cents;
    for (int s = span.start + held / 4; s + window + advance <= std::min (span.noteOff, audio.getNumSamples()); s += hop)
        if (const double hz = partialHz (x + s, hann, keyHz, sampleRate); hz > 0.0)
            cents.push_back (1200.0 * std::log2 (hz / keyHz));
    return median (cents);
}

namespace
{
/** Whether the swing at `cycles` cycles over the values from `from` on is
    one movement of every partial: in the pitch track (in cents) of each
    partial sounding within 40 dB of the fundamental (levels: the partials'
    summed magnitudes) it is 0.4 to 2.5 times the fundamental's size, and
    the swings summed as phasors keep 80 % of their summed sizes, which
    takes them to be within about a sixth of a cycle of one phase. True
    when no upper partial sounds, since a lone partial has nothing to tell
    it by. */
bool swingsTogether (const std::array<std::vector<double>, 3>& tracks, const std::array<double, 3>& levels, int from,
                     double cycles)
{
    const auto swing = [from, cycles] (const std::vector<double>& t) {
        const int count = (int) t.size() - from;
        double mean = 0.0;
        for (int i = from; i < (int) t.size(); ++i)
            mean += t[(size_t) i] / count;
        std::complex<double> sum;
        for (int i = 0; i < count; ++i)
            sum += (t[(size_t) (from + i)] - mean) * std::polar (1.0, -6.283185307179586 * cycles * i / count);
        return sum;
    };
    const auto low = swing (tracks[0]);
    if (! (std::abs (low) > 0.0))
        return false;
    std::complex<double> together = low;
    double sizes = std::abs (low);
    for (size_t k = 1; k < tracks.size(); ++k)
    {
        if (! (levels[k] >= 0.01 * levels[0]))
            continue;
        const auto high = swing (tracks[k]);
        const double size = std::abs (high) / std::abs (low);
        if (size < 0.4 || size > 2.5)
            return false;
        together += high;
        sizes += std::abs (high);
    }
    return std::abs (together) >= 0.8 * sizes;
}
} // namespace

Vibrato vibratoOf (const juce::AudioBuffer<float>& audio, double sampleRate, NoteSpan span, double keyHz)
{
    constexpr int window = 2048, advance = 256;
    constexpr double step = 0.005, settle = 0.05;
    const int hop = (int) std::lround (step * sampleRate);
    const float* x = audio.getReadPointer (0);
    const auto hann = hannWindow (window);
    // Each reading stands for the middle of its window; the note's first
    // 50 ms (its onset) are left out.
    // The second and third partials are read too: a vibrato moves every
    // partial by the same cents, while copies a few cents apart beat, and
    // their beating swings each partial's reading its own way.
    std::array<std::vector<double>, 3> tracks;
    std::array<double, 3> levels {};
    const int first = span.start + (int) (settle * sampleRate);
    for (int s = first; s + window + advance <= std::min (span.noteOff, audio.getNumSamples()); s += hop)
        for (size_t k = 0; k < tracks.size(); ++k)
        {
            const double partial = (double) (k + 1) * keyHz;
            double level = 0.0;
            const double hz = partial < 0.45 * sampleRate ? partialHz (x + s, hann, partial, sampleRate, &level) : 0.0;
            auto& track = tracks[k];
            track.push_back (hz > 0.0 ? 1200.0 * std::log2 (hz / partial) : (track.empty() ? 0.0 : track.back()));
            levels[k] += level;
        }
    const auto& cents = tracks[0];
    const double timeOfFirst = settle + 0.5 * (window + advance) / sampleRate;
    const int n = (int) cents.size(), half = n / 2;
    Vibrato v;
    if (n < 8)
        return v;

    const auto swingAt = [&cents] (int from, int count, double cycles) {
        double mean = 0.0;
        for (int i = from; i < from + count; ++i)
            mean += cents[(size_t) i] / count;
        std::complex<double> sum;
        for (int i = 0; i < count; ++i)
            sum += (cents[(size_t) (from + i)] - mean) * std::polar (1.0, -6.283185307179586 * cycles * i / count);
        return 4.0 * std::abs (sum) / count;
    };
    double best = -1.0;
    for (double hz = 3.0; hz <= 9.0; hz += 0.02)
        if (const double swing = swingAt (half, n - half, hz * (n - half) * step); swing > best)
            best = swing, v.rateHz = hz;
    const int period = (int) std::lround (1.0 / (v.rateHz * step));
    if (period < 4 || n < 2 * period)
        return {};

    std::vector<double> swings;
    for (int i = 0; i + period <= n; ++i)
        swings.push_back (swingAt (i, period, 1.0));
    v.depthCents = median ({ swings.begin() + std::min ((int) swings.size() / 2, half), swings.end() });
    if (! swingsTogether (tracks, levels, half, v.rateHz * (n - half) * step))
        return {};
    const int rises = firstWhere (swings, 0, (int) swings.size(), [&v] (double s) { return s >= 0.5 * v.depthCents; });
    v.onsetSeconds = timeOfFirst + (std::max (0, rises) + 0.5 * period) * step;
    return v;
}

double powerAboveDb (const juce::AudioBuffer<float>& audio, double sampleRate, NoteSpan span, double hz)
{
    double above = 0.0, all = 0.0;
    forEachFrame (audio, sampleRate, (span.start + span.noteOff) / 2, span.noteOff,
                  [&] (const std::vector<double>& magnitude, double binHz) {
                      for (size_t k = 1; k < magnitude.size(); ++k)
                      {
                          all += magnitude[k] * magnitude[k];
                          if ((double) k * binHz >= hz)
                              above += magnitude[k] * magnitude[k];
                      }
                  });
    return 10.0 * std::log10 ((above + 1.0e-30) / (all + 1.0e-30));
}

std::vector<double> centroidTrack (const juce::AudioBuffer<float>& audio, double sampleRate, NoteSpan span, double keyHz)
{
    std::vector<double> centroid, energy;
    forEachFrame (audio, sampleRate, span.start, span.noteOff, [&] (const std::vector<double>& magnitude, double binHz) {
        double weighted = 0.0, sum = 0.0, power = 0.0;
        for (size_t k = 1; k < magnitude.size(); ++k)
        {
            weighted += k * binHz * magnitude[k];
            sum += magnitude[k];
            power += magnitude[k] * magnitude[k];
        }
        centroid.push_back (sum > 0.0 ? weighted / sum : 0.0);
        energy.push_back (power);
    }, sampleRate / keyHz);
    const double loudest = energy.empty() ? 0.0 : *std::max_element (energy.begin(), energy.end());
    for (size_t i = 0; i < centroid.size(); ++i)
        if (energy[i] <= loudest * 1.0e-4)
            centroid[i] = 0.0;
    return centroid;
}

double centroidError (const std::vector<double>& source, const std::vector<double>& render)
{
    double sum = 0.0;
    int frames = 0;
    for (size_t i = 0; i < std::min (source.size(), render.size()); ++i)
        if (source[i] > 0.0 && render[i] > 0.0)
        {
            sum += std::abs (render[i] / source[i] - 1.0);
            ++frames;
        }
    return frames > 0 ? sum / frames : std::numeric_limits<double>::quiet_NaN();
}

double floorBetweenPartialsDb (const juce::AudioBuffer<float>& audio, double sampleRate, double f0, int count, int start,
                               int length)
{
    const auto power = [&] (double hz) { return std::pow (toneAmplitude (audio, 0, sampleRate, hz, start, length), 2.0); };
    double gaps = 0.0, tones = 0.0;
    for (int k = 1; k <= count && (k + 1) * f0 < 0.45 * sampleRate; ++k)
    {
        // Several readings across each gap, away from both partials' skirts.
        // A line standing in the gap (a stiff string's stretched partial,
        // another note of a chord) is a partial, not the floor: a reading
        // 20 dB over the gap's median, which a floor of noise never reaches,
        // is a line, and it and the readings beside it, which its skirts
        // light, are left out.
        std::array<double, 7> across {};
        for (size_t i = 0; i < across.size(); ++i)
            across[i] = power ((k + 0.35 + 0.05 * (double) i) * f0);
        auto ordered = across;
        std::nth_element (ordered.begin(), ordered.begin() + 3, ordered.end());
        const double median = ordered[3];
        const auto lit = [&] (int i) { return i >= 0 && i < (int) across.size() && across[(size_t) i] > 100.0 * median; };
        double sum = 0.0;
        int kept = 0;
        for (const int i : { 0, 2, 4, 6 })
            if (! lit (i - 1) && ! lit (i) && ! lit (i + 1))
                sum += across[(size_t) i], ++kept;
        gaps += kept > 0 ? sum / kept : median;
        tones += power (k * f0);
    }
    return 10.0 * std::log10 ((gaps + 1.0e-30) / (tones + 1.0e-30));
}

double partialOverFundamentalDb (const juce::AudioBuffer<float>& audio, double sampleRate, double f0, int k, int start,
                                 int length)
{
    const int frame = (int) std::lround (0.1 * sampleRate);
    double partial = 0.0, fundamental = 0.0;
    for (int at = start; at + frame <= start + length; at += frame / 2)
    {
        partial += std::pow (toneAmplitude (audio, 0, sampleRate, k * f0, at, frame), 2.0);
        fundamental += std::pow (toneAmplitude (audio, 0, sampleRate, f0, at, frame), 2.0);
    }
    return 10.0 * std::log10 ((partial + 1.0e-30) / (fundamental + 1.0e-30));
}

std::vector<std::vector<double>> logMelFrames (const juce::AudioBuffer<float>& audio, double sampleRate, NoteSpan span)
{
    constexpr int bands = 40;
    const auto mel = [] (double hz) { return 2595.0 * std::log10 (1.0 + hz / 700.0); };
    const auto hzOfMel = [] (double m) { return 700.0 * (std::pow (10.0, m / 2595.0) - 1.0); };
    std::vector<double> edges (bands + 2);
    for (int b = 0; b < bands + 2; ++b)
        edges[(size_t) b] = hzOfMel (mel (30.0) + (mel (16000.0) - mel (30.0)) * b / (bands + 1));

    std::vector<std::vector<double>> frames;
    forEachFrame (audio, sampleRate, span.start, audio.getNumSamples(), [&] (const std::vector<double>& magnitude, double binHz) {
        std::vector<double> db (bands);
        for (int b = 0; b < bands; ++b)
        {
            const double lo = edges[(size_t) b], mid = edges[(size_t) b + 1], hi = edges[(size_t) b + 2];
            double power = 0.0;
            for (auto k = (size_t) std::ceil (lo / binHz); k < magnitude.size() && k * binHz < hi; ++k)
            {
                const double f = k * binHz, w = f < mid ? (f - lo) / (mid - lo) : (hi - f) / (hi - mid);
                power += w * magnitude[k] * magnitude[k];
            }
            db[(size_t) b] = 10.0 * std::log10 (power + 1.0e-20);
        }
        frames.push_back (std::move (db));
    });
    return frames;
}

double logMelDistance (const std::vector<std::vector<double>>& source, const std::vector<std::vector<double>>& render)
{
    double loudest = -400.0;
    for (const auto& frame : source)
        for (auto v : frame)
            loudest = std::max (loudest, v);
    const double floor = loudest - 80.0;
    double sum = 0.0;
    int cells = 0;
    for (size_t i = 0; i < std::min (source.size(), render.size()); ++i)
        for (size_t b = 0; b < std::min (source[i].size(), render[i].size()); ++b)
        {
            sum += std::abs (std::max (source[i][b], floor) - std::max (render[i][b], floor));
            ++cells;
        }
    return cells > 0 ? sum / cells : std::numeric_limits<double>::quiet_NaN();
}
} // namespace vesktest::measure
