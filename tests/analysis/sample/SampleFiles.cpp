/*
 * Generates repeatable test signals and turns them into audio files. Files come about in two ways:
 * writeAudio uses a JUCE format writer, while wavHeader followed by withSilence or withTone
 * assembles raw bytes whose header may contradict the data. The generators return new vectors of
 * seconds x rate samples, rounded; adsrNote shapes the output of saw, and modalStrike feeds
 * ringingModes. analyseMono joins both halves by writing a signal with writeAudio and passing the
 * file to loadSample. Nothing is kept between calls, so results depend on the arguments alone and
 * calls may come in any order.
 */
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/LoadSample.h"
#include "engine/voice/ResoFilter.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace vesktest::samples
{
namespace
{
constexpr double pi = 3.14159265358979323846;
}

bool writeAudio (const juce::File& file, const Channels& channels, double sampleRate, int bits)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto* format = formats.findFormatForFileExtension (file.getFileExtension());
    if (format == nullptr || channels.empty())
        return false;
    // A JUCE file stream opens an existing file at its end, so without the delete new audio would
    // be appended to old.
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    // The quality options run from lowest to highest, so the last index gives lossy formats their
    // best quality; formats without options get 0.
    const int quality = format->getQualityOptions().isEmpty() ? 0 : format->getQualityOptions().size() - 1;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format->createWriterFor (stream.get(), sampleRate, (unsigned int) channels.size(), bits, {}, quality));
    if (writer == nullptr)
        return false;
    // The writer owns the stream from here on. Releasing only after the null check means a failed
    // creation still frees the stream through `stream`.
    stream.release();
    std::vector<const float*> pointers;
    for (const auto& c : channels)
        pointers.push_back (c.data());
    // The first channel sets the length, so the others must be at least as long. The writer is
    // destroyed on return, which completes the file before the caller opens it.
    return writer->writeFromFloatArrays (pointers.data(), (int) pointers.size(), (int) channels[0].size());
}

// The sizes are written as given, unchecked. A consistent header has riffSize = dataBytes + 36,
// such as 88236 for 88200.
juce::MemoryBlock wavHeader (int channels, juce::uint32 rate, juce::uint32 dataBytes, juce::uint32 riffSize, int bits)
{
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt ((int) riffSize);
    out.write ("WAVE", 4);
    out.write ("fmt ", 4);
    out.writeInt (16);
    out.writeShort (1);
    // The cast keeps the low 16 bits, so 65535 is stored as 0xFFFF.
    out.writeShort ((short) channels);
    out.writeInt ((int) rate);
    // Unsigned arithmetic makes extreme rates and channel counts wrap around, where signed
    // overflow would be undefined.
    out.writeInt ((int) (rate * (juce::uint32) channels * (juce::uint32) bits / 8));
    out.writeShort ((short) (channels * bits / 8));
    out.writeShort ((short) bits);
    out.write ("data", 4);
    out.writeInt ((int) dataBytes);
    return out.getMemoryBlock();
}

juce::MemoryBlock withSilence (juce::MemoryBlock block, size_t bytes)
{
    std::vector<char> zeros (bytes, 0);
    block.append (zeros.data(), zeros.size());
    return block;
}

juce::MemoryBlock withTone (juce::MemoryBlock block, size_t bytes)
{
    {
        // `true` appends after the header instead of overwriting it. The inner scope matters: the
        // stream trims the block to its final size when destroyed, which must happen before the
        // return.
        juce::MemoryOutputStream out (block, true);
        for (size_t i = 0; i < bytes / 2; ++i)
            out.writeShort ((short) ((i / 50) % 2 == 0 ? 8000 : -8000));
        if (bytes % 2 != 0)
            out.writeByte (0);
    }
    return block;
}

VeskSampleImport::Info analyseMono (const std::vector<float>& x, double sampleRate, juce::String& message)
{
    vesktest::TempFolder folder;
    const auto file = folder.file ("note.wav");
    // 32 bits stores the floats as they are, so the analysis sees the signal without rounding. The
    // folder object lives until the function returns, past the load.
    if (! writeAudio (file, { x }, sampleRate, 32))
    {
        message = "The test file could not be written.";
        return {};
    }
    return VeskSampleImport::loadSample (file, nullptr, nullptr, &message);
}

std::vector<float> saw (double hz, double seconds, double sampleRate, float level)
{
    // One band-limited period in a fine table, read with a phase accumulator.
    constexpr int tableSize = 8192;
    // At 220 Hz and 44100 Hz this is 19845 / 220 = 90 harmonics, the top one at 19800 Hz. At least
    // one is kept for a very high `hz`.
    const int harmonics = std::max (1, (int) (0.45 * sampleRate / hz));
    // The extra last entry repeats the start of the period, so interpolation at index 8191 can
    // read its right neighbour without wrapping.
    std::vector<float> table (tableSize + 1);
    for (int i = 0; i <= tableSize; ++i)
    {
        double v = 0.0;
        for (int k = 1; k <= harmonics; ++k)
            v += std::sin (2.0 * pi * k * i / tableSize) / k;
        // With many harmonics the sum peaks near 1.85 beside the jump, so the factor 0.55 brings
        // the peak to about 1.02 x `level`.
        table[(size_t) i] = (float) (level * 0.55 * v);
    }
    std::vector<float> x ((size_t) std::llround (seconds * sampleRate));
    double phase = 0.0;
    const double step = hz / sampleRate * tableSize;
    for (auto& v : x)
    {
        const int i = (int) phase;
        const auto f = (float) (phase - i);
        v = table[(size_t) i] + f * (table[(size_t) i + 1] - table[(size_t) i]);
        phase += step;
        // One subtraction is enough as long as `hz` stays below the sample rate, which keeps the
        // step under one table length.
        if (phase >= tableSize)
            phase -= tableSize;
    }
    return x;
}

std::vector<float> partials (const std::vector<std::pair<double, double>>& sines, double seconds, double sampleRate)
{
    std::vector<float> x ((size_t) std::llround (seconds * sampleRate));
    for (const auto& [hz, amplitude] : sines)
    {
        const double step = 2.0 * pi * hz / sampleRate;
        for (size_t i = 0; i < x.size(); ++i)
            x[i] += (float) (amplitude * std::sin (step * (double) i));
    }
    return x;
}

std::vector<float> ringingModes (const std::vector<RingingMode>& modes, double seconds, double sampleRate, int onset,
                                 const std::function<double (double)>& centsAt)
{
    std::vector<float> x ((size_t) std::llround (seconds * sampleRate), 0.0f);
    std::vector<double> phase (modes.size(), 0.0);
    for (size_t i = (size_t) std::max (onset, 0); i < x.size(); ++i)
    {
        const double t = (double) (i - (size_t) onset) / sampleRate;
        const double bend = centsAt ? std::exp2 (centsAt (t) / 1200.0) : 1.0;
        double v = 0.0;
        for (size_t m = 0; m < modes.size(); ++m)
        {
            // At t = t60 the factor is 10^-3, which is 60 dB down. Each phase starts at 0, so the
            // strike begins at zero and not with a step.
            v += modes[m].amplitude * std::pow (10.0, -3.0 * t / modes[m].t60) * std::sin (phase[m]);
            // The phase is accumulated because the bend can change with time; multiplying t by the
            // current frequency would make the phase jump.
            phase[m] += 2.0 * pi * modes[m].hz * bend / sampleRate;
        }
        x[i] = (float) v;
    }
    return x;
}

std::vector<float> vibratoSaw (double hz, double seconds, double sampleRate, double rateHz, double depthSemitones)
{
    constexpr int tableSize = 8192;
    std::vector<float> shape (tableSize, 0.0f);
    // The harmonic limit is taken at the top of the swing, so nothing passes 0.45 x the rate
    // there. With 220 Hz and 1 semitone at 44100 Hz that is 19845 / 233.1 = 85 harmonics, not 90.
    for (int k = 1; k * hz * std::exp2 (depthSemitones / 12.0) < 0.45 * sampleRate; ++k)
        for (int i = 0; i < tableSize; ++i)
            shape[(size_t) i] += (float) (0.275 * std::sin (2.0 * pi * k * i / tableSize) / k);
    std::vector<float> x ((size_t) std::llround (seconds * sampleRate));
    double phase = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        // The phase grows without wrapping, so the index is reduced modulo the table; the table is
        // read without interpolation.
        x[i] = shape[(size_t) phase % tableSize];
        const double t = (double) i / sampleRate;
        phase += tableSize * hz * std::exp2 (depthSemitones * std::sin (2.0 * pi * rateHz * t) / 12.0) / sampleRate;
    }
    return x;
}

std::vector<float> adsrNote (double hz, double seconds, double sampleRate, double attack, double decay, float sustain,
                             double holdEnd, double release)
{
    auto x = saw (hz, seconds, sampleRate, 0.6f);
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double t = (double) i / sampleRate;
        double g;
        // The first matching segment wins, so an attack or decay of 0 is skipped without dividing
        // by it; `release` must be above 0. With attack 0.1, decay 0.2 and sustain 0.5, t = 0.2
        // gives 1 - 0.5 x 0.1 / 0.2 = 0.75.
        if (t < attack)
            g = t / attack;
        else if (t < attack + decay)
            g = 1.0 - (1.0 - sustain) * (t - attack) / decay;
        else if (t < holdEnd)
            g = sustain;
        else
            g = sustain * std::max (0.0, 1.0 - (t - holdEnd) / release);
        x[i] *= (float) g;
    }
    return x;
}

std::vector<float> sweepFilter (const std::vector<float>& x, double sampleRate, int kind, bool fourPole,
                                const std::function<double (double)>& cutoffAt, double q)
{
    std::vector<float> y = x;
    // Each section filters the whole buffer before the next one starts, with its own cleared
    // history. At the cutoff a low-pass or high-pass section has a gain of q, so two at 0.7071
    // give 0.5, or -6 dB.
    for (int section = 0; section < (fourPole ? 2 : 1); ++section)
    {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (size_t i = 0; i < y.size(); ++i)
        {
            // The coefficients are recomputed for each sample so that the cutoff can move; it must
            // stay between 0 and half the rate.
            const double w = 2.0 * pi * cutoffAt ((double) i / sampleRate) / sampleRate;
            const double alpha = std::sin (w) / (2.0 * q), cw = std::cos (w);
            double b0, b1, b2;
            if (kind == 0)
                b0 = b2 = (1 - cw) / 2, b1 = 1 - cw;
            else if (kind == 2)
                b0 = b2 = (1 + cw) / 2, b1 = -(1 + cw);
            else
                b0 = b2 = 1, b1 = -2 * cw;
            const double a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            const double in = y[i];
            const double out = (b0 * in + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
            // The older values must be shifted first, or x2 and y2 would receive the new sample.
            x2 = x1, x1 = in, y2 = y1, y1 = out;
            y[i] = (float) out;
        }
    }
    return y;
}

std::vector<float> noise (double seconds, double sampleRate, float level, int seed)
{
    juce::Random random (seed);
    std::vector<float> x ((size_t) std::llround (seconds * sampleRate));
    for (auto& v : x)
        v = level * (2.0f * random.nextFloat() - 1.0f);
    return x;
}
std::vector<float> modalStrike()
{
    std::array<float, 32> ratios {};
    veskreso::baseRatios (veskreso::materialClang, 0, ratios.data());
    std::vector<RingingMode> modes;
    // Stops at the first mode at or above 11000 Hz, a ratio of 50. Higher modes are weaker and
    // shorter: ratio 4 gets amplitude 0.3 x 4^-0.8 = 0.099 and a ring time of 1.5 / 2 = 0.75 s.
    for (int i = 0; i < 32 && ratios[(size_t) i] * 220.0 < 11000.0; ++i)
        modes.push_back ({ ratios[(size_t) i] * 220.0, 0.3 * std::pow (ratios[(size_t) i], -0.8),
                           1.5 / std::sqrt (ratios[(size_t) i]) });
    return ringingModes (modes, 3.0, 48000.0, 4800);
}
} // namespace vesktest::samples
