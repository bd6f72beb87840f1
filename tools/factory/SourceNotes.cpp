/*
 * Synthesises short test notes in memory and writes them as WAV files. writeSourceNote picks a
 * generator by name, additive or plucked, scales the result to a fixed peak and saves it. No input
 * but the name affects the samples, so a rerun gives the same note.
 */
#include "SourceNotes.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr double twoPi = 6.283185307179586;

/** A sum of harmonics of `hz`, each with its own decay; attack and release in seconds. */
std::vector<float> additive (double hz, double seconds, double attack, double holdUntil, double release, double harmonicDecay,
                             double brightness, double vibratoCents)
{
    std::vector<float> out ((size_t) (seconds * rate), 0.0f);
    // Stops below 0.45 of the sample rate (21600 Hz) to avoid aliasing; at these low pitches the
    // cap of 24 is reached first.
    for (int h = 1; h <= 24 && h * hz < rate * 0.45; ++h)
    {
        const double amp = std::pow (brightness, h - 1) / h;
        // Higher harmonics die faster: with harmonicDecay 1.1, the third decays at 1.1 * 1.7 =
        // 1.87 per second.
        const double decay = harmonicDecay * (1.0 + 0.35 * (h - 1));
        double phase = 0.0;
        for (size_t i = 0; i < out.size(); ++i)
        {
            const double t = (double) i / rate;
            const double vib = vibratoCents * std::sin (twoPi * 5.2 * t) * std::min (1.0, t / 0.6);
            // Phase is accumulated so that vibrato bends the frequency without jumps; 12 cents
            // lifts 110 Hz to about 110.8.
            phase += twoPi * h * hz * std::pow (2.0, vib / 1200.0) / rate;
            out[i] += (float) (amp * std::exp (-decay * t) * std::sin (phase));
        }
    }
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = (double) i / rate;
        // attack must be above zero, or the first sample is 0/0. release is a time constant: that
        // long after holdUntil, the level is down to 37%.
        const double env = std::min (1.0, t / attack) * (t < holdUntil ? 1.0 : std::exp (-(t - holdUntil) / release));
        out[i] *= (float) env;
    }
    return out;
}

/** A plucked string by a delay line with a damped average (Karplus-Strong), seeded from a fixed noise. */
std::vector<float> plucked (double hz, double seconds)
{
    std::vector<float> out ((size_t) (seconds * rate), 0.0f);
    // One period in whole samples: 48000 / 130.8128 rounds to 367.
    const auto period = (size_t) std::lround (rate / hz);
    std::vector<float> line (period);
    juce::Random noise (125);
    for (auto& v : line)
        v = noise.nextFloat() * 2.0f - 1.0f;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const size_t k = i % period;
        const float next = line[(k + 1) % period];
        out[i] = line[k];
        // The two halves sum to 0.997, so each pass loses a little level, and the averaging dulls
        // the highs first.
        line[k] = 0.4985f * (line[k] + next);
    }
    return out;
}

void normalise (std::vector<float>& samples, float peak)
{
    float largest = 0.0f;
    for (float s : samples)
        largest = std::max (largest, std::abs (s));
    if (largest > 0.0f)
        for (auto& s : samples)
            s *= peak / largest;
}
} // namespace

juce::File writeSourceNote (const juce::String& name, const juce::File& folder)
{
    const double c3 = 130.8128, a2 = 110.0;
    std::vector<float> note;
    if (name == "felt")
        note = additive (c3, 3.0, 0.004, 2.2, 0.25, 1.1, 0.55, 0.0);
    else if (name == "bowed")
        note = additive (a2, 3.0, 0.25, 2.4, 0.3, 0.02, 0.8, 12.0);
    else if (name == "pluck")
        note = plucked (c3, 2.5);
    else
        return {};
    normalise (note, 0.5f);

    // FileOutputStream appends to an existing file, so an old note has to go first.
    const auto file = folder.getChildFile (name + ".wav");
    (void) file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, 1, 24, {}, 0));
    if (writer == nullptr)
        return {};
    const float* channels[] = { note.data() };
    if (! writer->writeFromFloatArrays (channels, 1, (int) note.size()))
        return {};
    // The writer is destroyed on return, which completes the WAV before the caller can open it.
    return file;
}
