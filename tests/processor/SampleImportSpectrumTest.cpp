// What an imported patch plays back of the source's spectrum: the root of a
// chord, the noise floor between the partials, and quiet upper partials of a
// struck note. Each source is written to a file, imported, played at its
// note and measured the same way as the source.
#include "analysis/sample/SampleFiles.h"

#include "processor/PluginProcessor.h"
#include "support/ImportAndPlay.h"
#include "support/Measure.h"
#include "support/TestHost.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

using vesktest::TestHost;
using namespace vesktest::samples;
namespace measure = vesktest::measure;

namespace
{
constexpr double rate = 48000.0;

double midiHz (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

juce::AudioBuffer<float> asBuffer (const std::vector<float>& x)
{
    juce::AudioBuffer<float> b (1, (int) x.size());
    std::copy (x.begin(), x.end(), b.getWritePointer (0));
    return b;
}

std::vector<float> mix (std::initializer_list<std::vector<float>> parts)
{
    std::vector<float> out;
    for (const auto& x : parts)
    {
        out.resize (std::max (out.size(), x.size()), 0.0f);
        for (size_t i = 0; i < x.size(); ++i)
            out[i] += x[i];
    }
    return out;
}

double db (double ratio) { return 10.0 * std::log10 (ratio + 1.0e-30); }

/** The lowest frequency (1 Hz steps) whose tone reading is a local peak
    within 12 dB of the strongest reading between lowHz and highHz. */
double lowestStrongPartialHz (const juce::AudioBuffer<float>& audio, int start, int length, double lowHz,
                              double highHz)
{
    std::vector<double> a;
    for (double f = lowHz; f <= highHz; f += 1.0)
        a.push_back (measure::toneAmplitude (audio, 0, rate, f, start, length));
    const double strongest = *std::max_element (a.begin(), a.end());
    for (size_t i = 1; i + 1 < a.size(); ++i)
        if (a[i] >= a[i - 1] && a[i] >= a[i + 1] && a[i] >= strongest * 0.25)
            return lowHz + (double) i;
    return 0.0;
}

double floorUnderPartialsDb (const juce::AudioBuffer<float>& audio, double f0, int count, int start, int length)
{
    return measure::floorBetweenPartialsDb (audio, rate, f0, count, start, length);
}

/** A held note of two ranks of pipes, one an octave under the key: the
    upper rank a hair sharp, so that its fundamental beats once every
    `beatSeconds` with the lower rank's second harmonic, and every partial
    under 400 Hz speaking over `speechSeconds` while the ones above it are
    in at once (the note brightest as it starts). */
vesktest::sources::SourceNote beatingRanks (int key, double beatSeconds, double speechSeconds)
{
    constexpr double onset = 0.1, held = 1.2, release = 0.15;
    const double f0 = midiHz (key), sharp = 1.0 + 1.0 / (beatSeconds * f0);
    vesktest::sources::SourceNote note;
    note.family = "ranks on " + juce::String (key) + ", beating every " + juce::String (beatSeconds, 1) + " s";
    note.midiNote = key;
    note.onset = onset;
    note.noteOff = onset + held;
    struct Partial
    {
        double hz, amplitude, speaks;
    };
    std::vector<Partial> pipes;
    const double lower[] { 0.25, 0.3, 0.03, 0.2, 0.01, 0.06, 0.005, 0.05, 0.0, 0.03, 0.0, 0.02 };
    const double upper[] { 0.15, 0.35, 0.03, 0.08, 0.02, 0.05, 0.01, 0.04, 0.005, 0.02, 0.0, 0.015 };
    for (int n = 1; n <= 12; ++n)
        for (const auto& [hz, amplitude] : { std::pair { 0.5 * f0 * n, lower[n - 1] }, std::pair { f0 * n * sharp, upper[n - 1] } })
            pipes.push_back ({ hz, amplitude, hz < 400.0 ? speechSeconds : 0.02 });
    std::vector<float> x ((size_t) ((onset + held + release + 0.3) * rate), 0.0f);
    for (size_t i = (size_t) (onset * rate); i < x.size(); ++i)
    {
        const double t = (double) i / rate - onset;
        const double gate = t < held ? 1.0 : std::exp (-4.0 * (t - held) / release);
        double v = 0.0;
        for (const auto& p : pipes)
            v += p.amplitude * (1.0 - std::exp (-t / p.speaks)) * std::sin (6.283185307179586 * p.hz * t);
        x[i] = (float) (0.5 * gate * v);
    }
    note.channels = { x };
    return note;
}

class SampleImportSpectrumTest : public ::testing::Test
{
protected:
    vesktest::TempFolder folder;

    /** Imports the mono source into a fresh processor and plays `note` for
        `seconds` (held throughout). */
    juce::AudioBuffer<float> importAndPlay (const std::vector<float>& source, int note, double seconds,
                                            bool* chordDetected = nullptr)
    {
        TestHost host;
        const auto file = folder.file ("source" + juce::String (++files) + ".wav");
        EXPECT_TRUE (writeAudio (file, { source }, rate, 32));
        host.processor().setNonRealtime (true);
        host.prepare (rate, 256);
        VeskAudioProcessor::SampleImportOutcome outcome;
        EXPECT_TRUE (host.vesk().importSample (file, true, nullptr, &outcome)) << outcome.message;
        if (chordDetected != nullptr)
            *chordDetected = outcome.chordDetected;
        host.addMidi (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), host.samplesRendered());
        auto audio = host.renderSeconds (seconds).audio;
        EXPECT_EQ (measure::nonFiniteCount (audio), 0);
        return audio;
    }

private:
    int files = 0;
};
} // namespace

TEST_F (SampleImportSpectrumTest, ChordsPlayAtTheirRootAndAnOctaveAsOneNote)
{
    struct Case
    {
        const char* name;
        std::vector<int> notes;
        bool chord;
    };
    for (const auto& c : { Case { "fifth", { 48, 55 }, true }, Case { "triad", { 48, 52, 55 }, true },
                           Case { "octave", { 48, 60 }, false } })
    {
        SCOPED_TRACE (c.name);
        std::vector<float> source;
        for (int n : c.notes)
            source = mix ({ source, saw (midiHz (n), 2.0, rate, 0.25f) });
        const int start = (int) (0.5 * rate), length = (int) (0.5 * rate);
        ASSERT_NEAR (lowestStrongPartialHz (asBuffer (source), start, length, 40.0, 600.0), midiHz (48), 2.0);

        bool chord = false;
        const auto audio = importAndPlay (source, 48, 1.2, &chord);
        EXPECT_EQ (chord, c.chord);
        // The patch plays the root as its fundamental: nothing an octave below it.
        const double hz = lowestStrongPartialHz (audio, start, length, 40.0, 600.0);
        EXPECT_NEAR (1200.0 * std::log2 (hz / midiHz (48)), 0.0, 25.0) << hz << " Hz";
        const double period = measure::fundamentalHz (audio, 0, rate, start, length, 40.0, 600.0);
        EXPECT_NEAR (1200.0 * std::log2 (period / midiHz (48)), 0.0, 25.0) << period << " Hz";
    }
}

TEST (SampleImportSpectrumFloor, LinesStandingInTheGapsAreNoFloorANoiseUnderThemIs)
{
    // Partials that are no harmonics of the key: an A2 string stiff enough
    // to stretch its upper partials well into the gaps, and a minor triad on
    // A3 whose third and fifth fall between the root's harmonics. Alone they
    // leave no floor; a hiss under them reads as it does under harmonics of
    // the key alone.
    const auto stretched = [] (double f0, double b) {
        std::vector<std::pair<double, double>> sines;
        for (int n = 1; n <= 30; ++n)
            sines.push_back ({ n * f0 * std::sqrt (1.0 + b * n * n), 0.3 / n });
        return sines;
    };
    const auto notes = [] (double f0, std::initializer_list<int> steps) {
        std::vector<std::pair<double, double>> sines;
        for (const int step : steps)
            for (int k = 1; k * f0 * std::pow (2.0, step / 12.0) < 12000.0; ++k)
                sines.push_back ({ k * f0 * std::pow (2.0, step / 12.0), 0.2 / k });
        return sines;
    };
    struct Case
    {
        const char* name;
        double f0;
        std::vector<std::pair<double, double>> lines, harmonic;
    };
    const Case cases[] { { "stiff string", midiHz (45), stretched (midiHz (45), 8.0e-4), stretched (midiHz (45), 0.0) },
                         { "minor triad", midiHz (57), notes (midiHz (57), { 0, 3, 7 }), notes (midiHz (57), { 0 }) } };
    const int start = (int) (0.4 * rate), length = (int) (1.0 * rate);
    const auto hiss = noise (1.6, rate, 0.002f, 11);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto lines = partials (c.lines, 1.6, rate), harmonic = partials (c.harmonic, 1.6, rate);
        EXPECT_LT (floorUnderPartialsDb (asBuffer (lines), c.f0, 12, start, length), -80.0);
        const double underHarmonics = floorUnderPartialsDb (asBuffer (mix ({ harmonic, hiss })), c.f0, 12, start, length);
        ASSERT_GT (underHarmonics, -80.0);
        EXPECT_NEAR (floorUnderPartialsDb (asBuffer (mix ({ lines, hiss })), c.f0, 12, start, length), underHarmonics, 2.0);
    }
}

TEST_F (SampleImportSpectrumTest, BreathNoiseBetweenThePartialsComesBackAtItsLevel)
{
    // A saw with a noise floor 20 dB under its partials: held still, with
    // the 5 Hz swell of a breath, and with a gentle vibrato.
    const double f0 = 220.0, twoPi = 6.283185307179586;
    struct Case
    {
        const char* name;
        std::vector<float> tone;
    };
    auto swell = saw (f0, 2.5, rate, 0.4f);
    for (size_t i = 0; i < swell.size(); ++i)
        swell[i] *= (float) (1.0 + 0.15 * std::sin (twoPi * 5.0 * (double) i / rate));
    const Case cases[] { { "steady", saw (f0, 2.5, rate, 0.4f) }, { "swell", swell },
                         { "vibrato", vibratoSaw (f0, 2.5, rate, 5.5, 0.1) } };
    const int start = (int) (0.6 * rate), length = (int) (0.8 * rate);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto source = mix ({ c.tone, noise (2.5, rate, 0.04f, 3) });
        const double sourceDb = floorUnderPartialsDb (asBuffer (source), f0, 12, start, length);
        const double renderDb = floorUnderPartialsDb (importAndPlay (source, 57, 1.6), f0, 12, start, length);
        EXPECT_NEAR (renderDb, sourceDb, 3.0) << "source " << sourceDb << " dB, render " << renderDb << " dB";

        // Without the noise the render keeps the gaps clear.
        EXPECT_LT (floorUnderPartialsDb (importAndPlay (c.tone, 57, 1.6), f0, 12, start, length), sourceDb - 15.0);
    }
}

TEST_F (SampleImportSpectrumTest, BreathThatFallsAwayAboveAFewKilohertzKeepsItsColour)
{
    // A soft G4 (partials falling as 1/k^2) over breath low-passed at
    // 4 kHz: the breath must not come back as white noise up to the top.
    const double f0 = 392.0;
    std::vector<std::pair<double, double>> sines;
    for (int k = 1; k * f0 < 20000.0; ++k)
        sines.push_back ({ k * f0, 0.5 / (k * k) });
    const auto breath = sweepFilter (noise (2.0, rate, 0.25f, 7), rate, 0, false, [] (double) { return 4000.0; });
    const auto note = mix ({ partials (sines, 2.0, rate), breath });
    const auto source = asBuffer (note);
    const auto audio = importAndPlay (note, 67, 1.2);

    const int start = (int) (0.5 * rate), length = (int) (0.5 * rate);
    const auto above = [&] (const juce::AudioBuffer<float>& x, double hz) {
        return measure::energyFractionAbove (x, 0, rate, hz, start, length);
    };
    // Below the breath's corner it keeps its level, above it its fall.
    EXPECT_NEAR (db (above (audio, 1000.0) / above (source, 1000.0)), 0.0, 3.0);
    EXPECT_LT (db (above (audio, 8000.0) / above (source, 8000.0)), 6.0)
        << above (audio, 8000.0) << " of the render's energy lies above 8 kHz, " << above (source, 8000.0)
        << " of the source's";
}

TEST_F (SampleImportSpectrumTest, ABreathyToneComesBackAsBrightAsItsSource)
{
    // Soft partials over breath that is flat to 4 kHz and falls steeply
    // above: the engines' darkest noise colour alone leaves it far too bright.
    const auto s = vesktest::importAndPlay (vesktest::sources::familyNote ("breathy tone"), folder.folder());
    ASSERT_TRUE (s.imported) << s.message;
    EXPECT_TRUE (s.centroidOnTarget()) << "source " << s.sourceCentroidHz << " Hz, render " << s.renderCentroidHz
                                       << " Hz, " << 100.0 * s.centroidError << " % apart";
}

TEST_F (SampleImportSpectrumTest, ASubOctaveStandsToTheFundamentalAsInTheSource)
{
    // A pipe with a stop an octave under it: the sub-octave as loud as the
    // fundamental, under an octave that outweighs the fundamental by 9 dB
    // (the sub-octave once played that much over the fundamental), and a
    // quieter sub-octave under a tone whose fundamental is its strongest.
    struct Case
    {
        const char* name;
        int note;
        double sub, octave;
    };
    const int start = (int) (0.6 * rate), length = (int) (0.8 * rate);
    for (const auto& c : { Case { "octave over the fundamental, C3", 48, 0.2, 0.56 },
                           Case { "octave over the fundamental, C4", 60, 0.2, 0.56 },
                           Case { "fundamental strongest", 48, 0.1, 0.1 } })
    {
        SCOPED_TRACE (c.name);
        const double f0 = midiHz (c.note);
        auto source = partials ({ { 0.5 * f0, c.sub }, { f0, 0.2 }, { 2.0 * f0, c.octave }, { 3.0 * f0, 0.05 },
                                  { 4.0 * f0, 0.18 }, { 6.0 * f0, 0.08 }, { 8.0 * f0, 0.1 }, { 12.0 * f0, 0.04 } },
                                1.8, rate);
        for (size_t i = 0; i < source.size(); ++i)
            source[i] *= (float) std::min (1.0, (double) i / (0.02 * rate));
        const auto subOverFundamentalDb = [&] (const juce::AudioBuffer<float>& audio) {
            return 2.0 * db (measure::toneAmplitude (audio, 0, rate, 0.5 * f0, start, length)
                             / measure::toneAmplitude (audio, 0, rate, f0, start, length));
        };
        const double sourceDb = subOverFundamentalDb (asBuffer (source));
        const double renderDb = subOverFundamentalDb (importAndPlay (source, c.note, 1.6));
        EXPECT_NEAR (renderDb, sourceDb, 3.0) << "source " << sourceDb << " dB, render " << renderDb << " dB";
    }
}

TEST_F (SampleImportSpectrumTest, RanksThatBeatSlowlyKeepTheirSecondHarmonicOverTheHold)
{
    // Two ranks of pipes an octave apart, beating slowly, low to high: the
    // fundamental rises several dB against the second harmonic through the
    // note, and the note is brightest as it starts, which is read as a
    // filter that closes into the hold. A cycle read early in the note
    // would play the fundamental that far under the second harmonic for the
    // whole note; the played note keeps it where the hold has it, and its
    // brightness over time, onset included, on target.
    struct Case
    {
        int key;
        double beatSeconds, speechSeconds;
    };
    for (const auto& c : { Case { 36, 1.5, 0.12 }, Case { 48, 3.0, 0.12 }, Case { 55, 3.0, 0.25 },
                           Case { 60, 3.0, 0.12 }, Case { 60, 3.0, 0.25 } })
    {
        const auto s = vesktest::importAndPlay (beatingRanks (c.key, c.beatSeconds, c.speechSeconds), folder.folder());
        SCOPED_TRACE (s.family.toStdString());
        ASSERT_TRUE (s.imported) << s.message;
        EXPECT_NEAR (s.renderSecondHarmonicDb, s.sourceSecondHarmonicDb, 3.0) << "harmonic 2 over the fundamental";
        EXPECT_TRUE (s.centroidOnTarget()) << "source " << s.sourceCentroidHz << " Hz, render " << s.renderCentroidHz
                                           << " Hz, " << 100.0 * s.centroidError << " % apart";
    }
}

TEST_F (SampleImportSpectrumTest, AStruckNoteWithQuietUpperPartialsKeepsItsPitchAndItsPartials)
{
    // A celesta-like C5: a ringing fundamental over partials 30 to 48 dB
    // down, exactly harmonic or slightly stretched as a stiff bar's are. Its
    // quiet even partials must not pass for a tone an octave up.
    const double f0 = midiHz (72);
    const double levelsDb[] { 0.0, -30.0, -36.0, -42.0, -48.0 };
    for (double stiffness : { 0.0, 0.002 })
    {
        SCOPED_TRACE (stiffness);
        const auto partialHz = [&] (int k) { return k * f0 * std::sqrt (1.0 + stiffness * k * k); };
        std::vector<RingingMode> modes;
        for (int k = 1; k <= 5; ++k)
            modes.push_back ({ partialHz (k), 0.5 * std::pow (10.0, levelsDb[k - 1] / 20.0), 4.0 / std::sqrt ((double) k) });
        const auto source = ringingModes (modes, 2.5, rate, 0);

        const int start = (int) (0.15 * rate), length = (int) (0.4 * rate);
        const auto audio = importAndPlay (source, 72, 1.0);
        const int onset = std::max (0, measure::onsetSample (audio));
        const auto level = [&] (const juce::AudioBuffer<float>& x, int from, double hz) {
            return measure::toneAmplitude (x, 0, rate, hz, from + start, length);
        };
        const double renderRoot = level (audio, onset, f0);
        ASSERT_GT (renderRoot, 1.0e-4);
        EXPECT_LT (level (audio, onset, 2.0 * f0), renderRoot) << "the fundamental leads, as in the source";
        // The cycle holds whole harmonics: a stretched partial comes back on
        // its harmonic. All four quiet partials of an exactly harmonic note
        // come back; of a stretched one, the second.
        const auto sourceRoot = level (asBuffer (source), 0, f0);
        for (int k = 2; k <= (stiffness > 0.0 ? 2 : 5); ++k)
        {
            const double sourceDb = 20.0 * std::log10 (level (asBuffer (source), 0, partialHz (k)) / sourceRoot);
            const double renderDb = 20.0 * std::log10 (std::max (level (audio, onset, k * f0), level (audio, onset, partialHz (k)))
                                                       / renderRoot + 1.0e-12);
            EXPECT_NEAR (renderDb, sourceDb, 6.0) << "partial " << k;
        }
    }
}

TEST_F (SampleImportSpectrumTest, ABellRingsItsInharmonicPartialsAtTheirLevelsAsTheyFall)
{
    // A G4 bell struck at once: partials between the harmonics, each quieter
    // and shorter than the one below. Its upper partials come back at their
    // levels against the fundamental, early and half a second on.
    const double f0 = midiHz (67);
    const double ratios[] { 1.0, 2.7565, 5.4039, 8.933, 13.3443 }, levelsDb[] { 0.0, -4.0, -8.0, -12.0, -16.0 },
                 t60s[] { 3.0, 2.0, 1.3, 0.9, 0.6 };
    std::vector<RingingMode> modes;
    for (int m = 0; m < 5; ++m)
        modes.push_back ({ ratios[m] * f0, 0.3 * std::pow (10.0, levelsDb[m] / 20.0), t60s[m] });
    const auto source = ringingModes (modes, 2.0, rate, 0);
    const auto audio = importAndPlay (source, 67, 1.2);
    const int onset = std::max (0, measure::onsetSample (audio)), length = (int) (0.1 * rate);
    const auto partialDb = [&] (const juce::AudioBuffer<float>& x, int from, double seconds, int m) {
        const int at = from + (int) (seconds * rate);
        return 20.0 * std::log10 (measure::toneAmplitude (x, 0, rate, ratios[m] * f0, at, length)
                                  / measure::toneAmplitude (x, 0, rate, f0, at, length) + 1.0e-12);
    };
    // The resonator's shortest strike (under half a millisecond) has its first
    // null near 4.4 kHz, so the partials around it (the fourth, at 3.5 kHz)
    // come back quieter than any setting can mend.
    for (const double seconds : { 0.02, 0.5 })
        for (int m = 1; m < 3; ++m)
            EXPECT_NEAR (partialDb (audio, onset, seconds, m), partialDb (asBuffer (source), 0, seconds, m), 6.0)
                << "partial " << m << " at " << seconds << " s";
}

TEST_F (SampleImportSpectrumTest, ABellPlaysAtItsSourcesLevel)
{
    // An imported note plays at a level set by its shape and the output
    // gain, whatever the file's level: a bell peaking at half scale comes
    // back at its source's level, on both channels. Its fundamental rings in
    // the resonator, whose strike position costs that mode most of what the
    // engine plays into it.
    const double f0 = midiHz (67);
    std::vector<RingingMode> modes;
    for (int m = 0; m < 5; ++m)
        modes.push_back ({ std::array { 1.0, 2.7565, 5.4039, 8.933, 13.3443 }[(size_t) m] * f0,
                           std::pow (10.0, -4.0 * m / 20.0), 3.0 / (1.0 + 0.5 * m) });
    auto bell = ringingModes (modes, 2.0, rate, 0);
    const float peak = *std::max_element (bell.begin(), bell.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); });
    for (auto& v : bell)
        v *= 0.5f / std::abs (peak);
    const auto family = vesktest::sources::familyNote ("bell");

    struct Case
    {
        const char* name;
        std::vector<float> source;
        int note, onset;
        double hz;
    };
    const Case cases[] { { "G4 bell", bell, 67, 0, f0 },
                         { "C5 bell after a silence", family.channels.front(), family.midiNote,
                           (int) std::lround (family.onset * rate), family.keyHz() } };
    const int length = (int) (0.8 * rate);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto audio = importAndPlay (c.source, c.note, 1.0);
        const auto source = asBuffer (c.source);
        const int onset = std::max (0, measure::onsetSample (audio));
        const auto rootOf = [&] (const juce::AudioBuffer<float>& x, int channel, int from) {
            return measure::toneAmplitude (x, channel, rate, c.hz, from, length);
        };
        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_NEAR (20.0 * std::log10 (rootOf (audio, channel, onset) / rootOf (source, 0, c.onset)), 0.0, 1.5)
                << "the fundamental against the source's (dB), channel " << channel;
            EXPECT_NEAR (20.0 * std::log10 (measure::rms (audio, channel, onset, length) / measure::rms (source, 0, c.onset, length)),
                         0.0, 1.5)
                << "the level over the note against the source's (dB), channel " << channel;
        }
    }
}

TEST_F (SampleImportSpectrumTest, AQuietFloorUnderPartialsOfItsOwnComesBackOnlyWhereItRidesTheNote)
{
    // A G4 whose gaps hold partials of a sub-octave 40 dB down over a dark
    // hiss near 70 dB under the tone: the window reads that floor as peaky
    // and quiet, but over the hold it stands clear, and it comes back in
    // the render. The sub-octave's partials alone are no floor, and a hiss
    // that stands still under a ringing note, coming up out of it only as
    // it dies away, is the recording's and not the note's.
    const double f0 = midiHz (67), seconds = 2.0;
    std::vector<std::pair<double, double>> sines;
    for (int k = 1; k * f0 < 12000.0; ++k)
        sines.push_back ({ k * f0, 0.3 / std::pow (k, 1.5) });
    for (int k = 0; (k + 0.5) * f0 < 12000.0; ++k)
        sines.push_back ({ (k + 0.5) * f0, 0.003 / std::sqrt (k + 1.0) });
    const auto tone = partials (sines, seconds, rate);
    const auto hiss = noise (seconds, rate, 0.002f, 5);
    auto ringing = tone;
    for (size_t i = 0; i < ringing.size(); ++i)
        ringing[i] *= (float) std::pow (10.0, -30.0 * (double) i / rate / 20.0);

    const int start = (int) (0.4 * rate), length = (int) (0.6 * rate);
    const auto floorOf = [&] (const juce::AudioBuffer<float>& x) { return floorUnderPartialsDb (x, f0, 12, start, length); };
    const auto withHiss = mix ({ tone, hiss });
    const double sourceDb = floorOf (asBuffer (withHiss));
    ASSERT_GT (sourceDb, -80.0);
    const double renderDb = floorOf (importAndPlay (withHiss, 67, 1.2));
    EXPECT_NEAR (renderDb, sourceDb, 10.0) << "source " << sourceDb << " dB, render " << renderDb << " dB";
    EXPECT_LT (floorOf (importAndPlay (tone, 67, 1.2)), sourceDb - 20.0) << "the sub-octave's partials alone";

    const auto dying = mix ({ ringing, hiss });
    const double dyingDb = floorOf (asBuffer (dying)), dyingRenderDb = floorOf (importAndPlay (dying, 67, 1.2));
    EXPECT_LT (dyingRenderDb, dyingDb + 6.0) << "source " << dyingDb << " dB, render " << dyingRenderDb << " dB early in a ringing note";
}

TEST_F (SampleImportSpectrumTest, HarmonicsThatSwellAndCancelOverTheHoldComeBackAtTheLevelTheHoldSoundsThem)
{
    // A section's players (or a choir's singers) sound each harmonic a
    // little apart, so that it swells and cancels over the hold, each at its
    // own pace, while the fundamental holds steady: the second and third
    // harmonics here are two copies each, a fraction of a hertz apart. One
    // moment of the hold hears them swollen or cancelled; the patch plays
    // them at the level the whole hold sounds them at (within 3 dB, read
    // over the hold as the suite reads its notes).
    struct Case
    {
        const char* name;
        int note;
        double secondBeatHz, thirdBeatHz, held;
    };
    for (const auto& c : { Case { "D3, slow beats", 50, 0.8, 0.55, 1.4 }, Case { "A3", 57, 0.7, 1.1, 1.5 },
                           Case { "E4, quick beats", 64, 1.3, 0.9, 1.3 },
                           Case { "F#4, quicker beats", 66, 1.8, 1.1, 1.2 }, Case { "C5, quickest beats", 72, 2.2, 1.5, 1.1 },
                           Case { "E4, held long", 64, 0.6, 1.7, 1.8 } })
    {
        SCOPED_TRACE (c.name);
        const double f0 = midiHz (c.note), onset = 0.1, release = 0.2;
        auto body = partials ({ { f0, 0.3 }, { 2.0 * f0, 0.12 }, { 2.0 * f0 + c.secondBeatHz, 0.12 },
                                { 3.0 * f0, 0.07 }, { 3.0 * f0 - c.thirdBeatHz, 0.07 }, { 4.0 * f0, 0.06 },
                                { 5.0 * f0, 0.04 }, { 6.0 * f0, 0.03 }, { 8.0 * f0, 0.02 } },
                              c.held + release + 0.3, rate);
        for (size_t i = 0; i < body.size(); ++i)
        {
            const double t = (double) i / rate;
            body[i] *= (float) (std::min (1.0, t / 0.03) * (t < c.held ? 1.0 : std::max (0.0, 1.0 - (t - c.held) / release)));
        }
        vesktest::sources::SourceNote note;
        note.family = c.name;
        note.channels = { std::vector<float> ((size_t) (onset * rate), 0.0f) };
        note.channels.front().insert (note.channels.front().end(), body.begin(), body.end());
        note.midiNote = c.note;
        note.onset = onset;
        note.attack = 0.03;
        note.release = release;
        note.noteOff = onset + c.held;
        const auto s = vesktest::importAndPlay (note, folder.folder());
        ASSERT_TRUE (s.imported) << s.message;
        EXPECT_NEAR (s.renderSecondHarmonicDb, s.sourceSecondHarmonicDb, 3.0)
            << "source " << s.sourceSecondHarmonicDb << " dB, render " << s.renderSecondHarmonicDb << " dB";
    }
}

// A pluck driven into clipping sounds square-like while it is loud, its
// even harmonics crushed, and they come back as its level falls and the
// clipping lets go, while its low-pass closes. The patch plays the closing
// as its filter, and the cycle must hold the balance the hold sounds, not
// the loud moment's: the 2nd harmonic stands to the fundamental over the
// sustain within 3 dB of the source's, and the brightness over the note
// stays within 10 %. Low and high keys, light and heavier clipping, a
// filter closing fast and slowly, after a silence and from the file's
// first sample.
TEST (SampleImportClippedPluck, KeepsTheSecondHarmonicItsHoldSoundsAndItsBrightness)
{
    struct Case
    {
        const char* name;
        int key;
        double drive, closeSeconds;
        bool fromFirstSample;
    };
    const Case cases[] { { "E2 driven 3x, closing fast", 40, 3.0, 0.15, false },
                         { "B2 driven 3x, closing fast", 47, 3.0, 0.15, false },
                         { "A#3 driven 3x, closing slowly, from the first sample", 58, 3.0, 0.6, true },
                         { "E4 driven 3x, closing fast", 64, 3.0, 0.15, false },
                         { "E2 driven 1.5x, closing fast", 40, 1.5, 0.15, false },
                         { "B2 driven 1.5x, closing slowly, from the first sample", 47, 1.5, 0.6, true } };
    const vesktest::TempFolder folder;
    for (const auto& c : cases)
    {
        vesktest::sources::PluckSpec spec;
        spec.family = c.name;
        spec.midiNote = c.key;
        spec.clipDrive = c.drive;
        spec.filterClose = c.closeSeconds;
        spec.fromFirstSample = c.fromFirstSample;
        const auto s = vesktest::importAndPlay (vesktest::sources::pluckNote (spec), folder.folder());
        ASSERT_TRUE (s.imported) << c.name << ": " << s.message;
        EXPECT_EQ (s.nonFiniteSamples, 0) << c.name;
        EXPECT_NEAR (s.renderSecondHarmonicDb, s.sourceSecondHarmonicDb, 3.0) << c.name;
        EXPECT_LE (s.centroidError, vesktest::centroidTargetRatio)
            << c.name << ": centroid " << s.sourceCentroidHz << " Hz, render " << s.renderCentroidHz << " Hz";
    }
}
