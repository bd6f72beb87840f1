/*
 * Takes numeric readings from rendered audio: level, onset, pitch, the strength of one tone and
 * the balance of the spectrum. Spans are given as a start and a length, and resolveLength() trims
 * them to the buffer for the functions that take both. The pitch readings build on one another:
 * fundamentalHz() reads one span, semitoneTrack() repeats it along the buffer, and spread()
 * reduces such a track to one number. Nothing is kept between calls but a window table for each
 * thread.
 */
#include "support/Measure.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vesktest::measure
{
namespace
{
// A negative length means up to the end of the buffer. In 1000 samples, start 900 with length 200
// or -1 gives 100, and a start past the end gives 0. `start` itself must not be negative.
int resolveLength (const juce::AudioBuffer<float>& audio, int start, int length)
{
    const int available = juce::jmax (0, audio.getNumSamples() - start);
    return length < 0 ? available : juce::jmin (length, available);
}

/** The Hann window of n points. The measures read many tones over one span
    (a floor is read between a dozen partials, at five points each), and the
    window was a third of the cosines each reading computed. */
const std::vector<double>& symmetricHann (int n)
{
    // One table per thread needs no lock, but it holds a single size: asking for another n
    // rewrites it, so a returned reference must not be kept across such a call.
    thread_local std::vector<double> window;
    if ((int) window.size() != n)
    {
        window.resize ((size_t) n);
        // Needs n of at least 2, as the formula divides by n - 1.
        for (int i = 0; i < n; ++i)
            window[(size_t) i] = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (n - 1));
    }
    return window;
}
} // namespace

float peak (const juce::AudioBuffer<float>& audio)
{
    float p = 0.0f;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            p = juce::jmax (p, std::abs (audio.getSample (ch, i)));
    return p;
}

float rms (const juce::AudioBuffer<float>& audio, int channel, int start, int length)
{
    const int n = resolveLength (audio, start, length);
    if (n == 0)
        return 0.0f;
    // Summed in double, so that small squares are not lost to rounding over a long span.
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += (double) audio.getSample (channel, start + i) * audio.getSample (channel, start + i);
    return (float) std::sqrt (sum / n);
}

int nonFiniteCount (const juce::AudioBuffer<float>& audio)
{
    int count = 0;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            count += std::isfinite (audio.getSample (ch, i)) ? 0 : 1;
    return count;
}

// Time is the outer loop, so the earliest sample over the threshold in any channel decides. A
// sample equal to the threshold does not count; -1 means none exceeded it.
int onsetSample (const juce::AudioBuffer<float>& audio, float threshold)
{
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            if (std::abs (audio.getSample (ch, i)) > threshold)
                return i;
    return -1;
}

// Finds the period by normalised autocorrelation: the span is compared with itself shifted by each
// candidate lag, and the chosen lag becomes a frequency. Returns 0 when the span is too short or
// shows no clear period.
double fundamentalHz (const juce::AudioBuffer<float>& audio, int channel, double sampleRate, int start, int length,
                      double minHz, double maxHz)
{
    const int n = resolveLength (audio, start, length);
    const int minLag = juce::jmax (2, (int) std::floor (sampleRate / maxHz));
    // At 48 kHz, 50 to 1000 Hz means lags 960 down to 48. Lags stop at half the span, so that at
    // least half of it always overlaps; 50 Hz therefore needs 1920 samples.
    const int maxLag = juce::jmin (n / 2, (int) std::ceil (sampleRate / minHz));
    if (maxLag <= minLag + 2)
        return 0.0;

    const float* x = audio.getReadPointer (channel, start);
    // Running sums of the squares give both energy terms of every lag at once.
    std::vector<double> squares ((size_t) n + 1, 0.0);
    for (int i = 0; i < n; ++i)
        squares[(size_t) i + 1] = squares[(size_t) i] + (double) x[i] * x[i];
    std::vector<double> r ((size_t) maxLag + 2, 0.0);
    // Goes one lag beyond the range on both sides, because the peak test below looks at both
    // neighbours.
    for (int lag = minLag - 1; lag <= maxLag + 1; ++lag)
    {
        double num = 0.0;
        for (int i = 0; i + lag < n; ++i)
            num += (double) x[i] * x[i + lag];
        // The energies of the two overlapping stretches, the first n - lag samples and the last n
        // - lag. Dividing by them keeps r within -1 to 1 whatever the level, and stops long lags
        // losing out for overlapping less.
        const double e0 = squares[(size_t) (n - lag)], e1 = squares[(size_t) n] - squares[(size_t) lag];
        r[(size_t) lag] = e0 > 0.0 && e1 > 0.0 ? num / std::sqrt (e0 * e1) : 0.0;
    }

    // The first peak that comes close to the best one avoids octave errors.
    double best = 0.0;
    for (int lag = minLag; lag <= maxLag; ++lag)
        best = juce::jmax (best, r[(size_t) lag]);
    // A best match under 0.5 is taken as unpitched.
    if (best < 0.5)
        return 0.0;
    // A tone with a period of 100 samples matches about as well at 200 and 300. Taking simply the
    // highest could land on one of those and read an octave or more too low.
    for (int lag = minLag; lag <= maxLag; ++lag)
    {
        if (r[(size_t) lag] >= 0.9 * best && r[(size_t) lag] >= r[(size_t) lag - 1] && r[(size_t) lag] >= r[(size_t) lag + 1])
        {
            // Fits a parabola through the peak and its neighbours to place it between whole lags.
            // With 0.90, 0.98 and 0.94 around lag 100, the shift is 0.5 x -0.04 / -0.12 = 0.17,
            // which at 48 kHz reads 479.2 Hz in place of 480.
            const double a = r[(size_t) lag - 1], b = r[(size_t) lag], c = r[(size_t) lag + 1];
            const double denom = a - 2.0 * b + c;
            const double shift = std::abs (denom) > 1e-12 ? 0.5 * (a - c) / denom : 0.0;
            return sampleRate / (lag + shift);
        }
    }
    return 0.0;
}

std::vector<double> semitoneTrack (const juce::AudioBuffer<float>& audio, int channel, double sampleRate,
                                   double referenceHz, int start, int hop, double minHz, double maxHz)
{
    constexpr int window = 2048;
    std::vector<double> track;
    // `hop` must be positive, or the loop does not advance. The fixed window caps the lag at 1024
    // samples, so at 48 kHz nothing under about 47 Hz is found, whatever `minHz` says.
    for (int at = start; at + window < audio.getNumSamples(); at += hop)
    {
        const double hz = fundamentalHz (audio, channel, sampleRate, at, window, minHz, maxHz);
        // An octave above the reference gives 12. A frame without a clear pitch is entered as 0,
        // the same as one exactly on the reference, and spread() counts it like any other.
        track.push_back (hz > 0.0 ? 12.0 * std::log2 (hz / referenceHz) : 0.0);
    }
    return track;
}

double spread (const std::vector<double>& track)
{
    if (track.empty())
        return 0.0;
    const auto [low, high] = std::minmax_element (track.begin(), track.end());
    return *high - *low;
}

double energyFractionAbove (const juce::AudioBuffer<float>& audio, int channel, double sampleRate, double hz, int start,
                            int length)
{
    const int n = resolveLength (audio, start, length);
    int order = 1;
    // Picks the largest power of two that fits, up to 65536. A span of 5000 samples is read over
    // its first 4096, and the rest is left out.
    while ((1 << (order + 1)) <= n && order < 16)
        ++order;
    const int size = 1 << order;
    if (size < 64)
        return 0.0;

    juce::dsp::FFT fft (order);
    // JUCE's frequency-only transform works in place and needs room for twice the transform size.
    std::vector<float> data ((size_t) size * 2, 0.0f);
    for (int i = 0; i < size; ++i)
    {
        const float w = 0.5f - 0.5f * std::cos (2.0f * juce::MathConstants<float>::pi * (float) i / (float) (size - 1));
        data[(size_t) i] = audio.getSample (channel, start + i) * w;
    }
    fft.performFrequencyOnlyForwardTransform (data.data());

    double total = 0.0, above = 0.0;
    // Starts at bin 1 so that a constant offset does not count as energy.
    for (int k = 1; k <= size / 2; ++k)
    {
        const double e = (double) data[(size_t) k] * data[(size_t) k];
        total += e;
        if (k * sampleRate / size > hz)
            above += e;
    }
    return total > 0.0 ? above / total : 0.0;
}

// Correlates the windowed span with a cosine and a sine at `hz`, which need not fall on an FFT
// bin. Combining the two makes the reading independent of the tone's phase.
double toneAmplitude (const juce::AudioBuffer<float>& audio, int channel, double sampleRate, double hz, int start,
                      int length)
{
    const int n = resolveLength (audio, start, length);
    if (n < 2)
        return 0.0;
    double re = 0.0, im = 0.0, windowSum = 0.0;
    const double step = juce::MathConstants<double>::twoPi * hz / sampleRate;
    const auto& window = symmetricHann (n);
    const float* samples = audio.getReadPointer (channel, start);
    // The sinusoid turns by one complex product a sample instead of a cosine
    // and a sine (most of what a reading cost); it is set afresh from the
    // angle every few thousand samples, so its rounding never grows past a
    // few parts in 10^13 of the reading.
    constexpr int anchorEvery = 4096;
    const double turnRe = std::cos (step), turnIm = std::sin (step);
    double c = 1.0, s = 0.0;
    for (int i = 0; i < n; ++i)
    {
        if (i % anchorEvery == 0)
            c = std::cos (step * i), s = std::sin (step * i);
        const double w = window[(size_t) i];
        const double x = w * samples[i];
        re += x * c;
        im -= x * s;
        windowSum += w;
        // Held in a temporary because the next line still needs the old cosine.
        const double nextC = c * turnRe - s * turnIm;
        s = s * turnRe + c * turnIm;
        c = nextC;
    }
    // A sine of amplitude A sums to about A x windowSum / 2, so this scaling gives back A whatever
    // the span's length.
    return 2.0 * std::sqrt (re * re + im * im) / windowSum;
}

std::vector<double> centroidTrack (const juce::AudioBuffer<float>& audio, int channel, double sampleRate, int start,
                                   int frameLength, int hop)
{
    int order = 1;
    // Rounds up, where energyFractionAbove() rounds down: a frame length of 1500 is read as 2048
    // samples, so frames can be longer than asked.
    while ((1 << order) < frameLength && order < 16)
        ++order;
    const int size = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<float> data ((size_t) size * 2);
    std::vector<double> track;
    // Only whole frames are read, so a buffer shorter than one gives an empty track, as does a hop
    // of 0 or less.
    for (int at = std::max (start, 0); at + size <= audio.getNumSamples() && hop > 0; at += hop)
    {
        // The transform left its result in this buffer, so the half beyond the samples has to be
        // cleared for each frame.
        std::fill (data.begin(), data.end(), 0.0f);
        for (int i = 0; i < size; ++i)
        {
            const float w = 0.5f - 0.5f * std::cos (2.0f * juce::MathConstants<float>::pi * (float) i / (float) (size - 1));
            data[(size_t) i] = audio.getSample (channel, at + i) * w;
        }
        fft.performFrequencyOnlyForwardTransform (data.data());
        double weighted = 0.0, total = 0.0;
        for (int k = 1; k < size / 2; ++k)
        {
            const double power = (double) data[(size_t) k] * data[(size_t) k];
            weighted += power * k * sampleRate / size;
            total += power;
        }
        // The mean frequency weighted by power: equal power at 1000 and 3000 Hz gives 2000. A
        // practically silent frame is entered as 0, which avoids dividing by nothing.
        track.push_back (total > 1.0e-18 ? weighted / total : 0.0);
    }
    return track;
}
} // namespace vesktest::measure
