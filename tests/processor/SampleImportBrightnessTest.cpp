// Importing notes whose brightness moves or whose tone colour matters, then
// playing the imported patch at the source's note: the render's spectral
// centroid over time follows the source's, and a filter sweep is not taken
// for the note's own level rise.
#include "analysis/sample/SampleFiles.h"

#include "processor/PluginProcessor.h"
#include "support/Measure.h"
#include "support/PresetLoads.h"
#include "support/ImportAndPlay.h"
#include "support/TempFolder.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

using vesktest::ImportStanding;
using vesktest::TestHost;
using namespace vesktest::samples;
namespace measure = vesktest::measure;

namespace
{
constexpr double rate = 48000.0;
constexpr double twoPi = 6.283185307179586;
constexpr int frameLength = 1024, frameHop = 960; // about 20 ms

/** The render's centroid within the suites' tolerance of its source's, the
    two told where it is not. */
void expectAsBrightAsItsSource (const ImportStanding& s, const juce::String& name)
{
    EXPECT_LE (s.centroidError, vesktest::centroidTargetRatio)
        << name << ": centroid " << s.sourceCentroidHz << " Hz in the source, " << s.renderCentroidHz
        << " Hz in the render, " << 100.0 * s.centroidError << " % apart";
}

/** The suite's `family` at `at`, imported, played and expected as bright as
    its source; `name` tells the note for the caller's own checks. */
ImportStanding expectFamilyAsBrightAt (const char* family, vesktest::KeyAndCents at, const juce::File& folder,
                                       juce::String& name)
{
    const auto s = vesktest::familyImportedAt (family, at, folder, name);
    EXPECT_TRUE (s.imported) << name << ": " << s.message;
    if (s.imported)
        expectAsBrightAsItsSource (s, name);
    return s;
}

/** A four-pole resonant low-pass: four one-pole stages in a loop with
    feedback `k` (4 rings on its own), its cutoff following `cutoffAt`. */
std::vector<float> ladderLowPass (const std::vector<float>& x, double k, const std::function<double (double)>& cutoffAt)
{
    std::vector<float> y (x.size());
    double s[4] {};
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double g = 1.0 - std::exp (-twoPi * cutoffAt ((double) i / rate) / rate);
        double in = x[i] - k * s[3];
        for (auto& stage : s)
        {
            stage += g * (in - stage);
            in = stage;
        }
        y[i] = (float) (s[3] * (1.0 + k));
    }
    return y;
}

std::vector<float> scaled (std::vector<float> x, const std::function<double (double)>& gainAt)
{
    for (size_t i = 0; i < x.size(); ++i)
        x[i] *= (float) gainAt ((double) i / rate);
    return x;
}

/** Linear fade in over `in` seconds and out over the last `out` seconds. */
std::vector<float> faded (std::vector<float> x, double in, double out)
{
    const double length = (double) x.size() / rate;
    return scaled (std::move (x), [=] (double t) { return std::min ({ 1.0, t / in, std::max (0.0, (length - t) / out) }); });
}

/** Harmonics of `hz` with amplitudes `amplitudeOf (k, frequency)`, up to 0.45 x the rate. */
std::vector<float> harmonicTone (double hz, double seconds, const std::function<double (int, double)>& amplitudeOf)
{
    std::vector<std::pair<double, double>> sines;
    for (int k = 1; k * hz < 0.45 * rate; ++k)
        sines.emplace_back (k * hz, amplitudeOf (k, k * hz));
    return partials (sines, seconds, rate);
}

/** White noise through a one-pole low-pass at `hz`. */
std::vector<float> softNoise (double seconds, float level, double hz)
{
    auto x = noise (seconds, rate, level, 7);
    const double a = std::exp (-twoPi * hz / rate);
    double y = 0.0;
    for (auto& v : x)
    {
        y = (1.0 - a) * v + a * y;
        v = (float) y;
    }
    return x;
}

std::vector<float> added (std::vector<float> a, const std::vector<float>& b)
{
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        a[i] += b[i];
    return a;
}

/** A saw at 110 Hz whose four-pole resonant low-pass opens from the
    fundamental to 2 kHz over 1.4 s and then holds; 0.09 s amp attack. */
std::vector<float> filterSweep()
{
    const auto note = adsrNote (110.0, 3.0, rate, 0.09, 0.01, 1.0f, 2.4, 0.3);
    return ladderLowPass (note, 1.5, [] (double t) { return 110.0 * std::pow (2000.0 / 110.0, std::min (t / 1.4, 1.0)); });
}

/** A saw at 110 Hz under two equal resonant low-pass sections whose cutoff
    opens, closes part way and opens again: a contour no filter envelope plays. */
std::vector<float> openCloseOpenSweep()
{
    auto note = scaled (saw (110.0, 2.2, rate, 0.5f), [] (double t) {
        return std::min (t / 0.01, 1.0) * (t < 1.8 ? 1.0 : std::pow (10.0, -(t - 1.8) / 0.2));
    });
    return sweepFilter (note, rate, 0, true, [] (double t) {
        if (t < 0.5)
            return 150.0 * std::pow (2000.0 / 150.0, t / 0.5);
        if (t < 1.0)
            return 2000.0 * std::pow (400.0 / 2000.0, (t - 0.5) / 0.5);
        return 400.0 * std::pow (1500.0 / 400.0, std::min (t - 1.0, 0.5) / 0.5);
    }, 2.0);
}

/** A saw at 220 Hz with a vibrato of half a semitone either way at 5.5 Hz. */
std::vector<float> vibratoNote() { return faded (vibratoSaw (220.0, 2.0, rate, 5.5, 0.5), 0.02, 0.05); }

/** A choir-like tone at 220 Hz that opens slowly: its low-pass rises from 900 Hz to 2 kHz over 2.2 s. */
std::vector<float> openingTone()
{
    const auto note = faded (saw (220.0, 2.6, rate, 0.5f), 0.12, 0.2);
    return sweepFilter (note, rate, 0, false, [] (double t) { return 900.0 * std::pow (2.2, std::min (t / 2.2, 1.0)); });
}

/** A bowed tone at 196 Hz whose partials fall as a soft low-pass, with bow noise. */
std::vector<float> bowedTone()
{
    const auto tone = harmonicTone (196.0, 2.5, [] (int, double f) { return 0.2 / std::sqrt (1.0 + std::pow (f / 900.0, 2.0)); });
    return faded (added (tone, softNoise (2.5, 0.03f, 4000.0)), 0.1, 0.2);
}

/** A plucked string at 196 Hz: the higher partials die sooner, so it darkens as it decays. */
std::vector<float> pluckedString()
{
    std::vector<RingingMode> modes;
    for (int k = 1; k * 196.0 < 12000.0; ++k)
        modes.push_back ({ k * 196.0, 0.4 / k, 3.0 / (1.0 + 0.35 * (k - 1)) });
    return ringingModes (modes, 3.0, rate, 0);
}

/** An organ stop at 220 Hz from the file's first sample: only the odd
    harmonics up to the ninth, so an engine wave that goes on above them
    (a square) is too bright. */
std::vector<float> organTone()
{
    return faded (harmonicTone (220.0, 1.6, [] (int k, double) { return k % 2 == 1 && k <= 9 ? 0.3 / k : 0.0; }), 0.005, 0.02);
}

/** A plucked saw at `hz` whose low-pass closes from 6 kHz towards 500 Hz
    within a quarter second, its level falling with a time constant of
    `fallSeconds` (0: held), after `silence` seconds of silence (0: from the
    file's first sample); let go after 1.2 s. */
vesktest::sources::SourceNote sweptPluck (double hz, int key, double fallSeconds, double silence)
{
    auto note = scaled (saw (hz, 1.4, rate, 0.5f), [fallSeconds] (double t) {
        return std::min (t / 0.002, 1.0) * (fallSeconds > 0.0 ? std::exp (-t / fallSeconds) : 1.0);
    });
    note = sweepFilter (note, rate, 0, false, [] (double t) { return 500.0 + 5500.0 * std::exp (-t / 0.25); });
    std::vector<float> x ((size_t) std::lround (silence * rate), 0.0f);
    x.insert (x.end(), note.begin(), note.end());
    vesktest::sources::SourceNote source;
    source.family = "swept pluck at " + juce::String (hz, 0) + " Hz" + (silence > 0.0 ? "" : " @0");
    source.channels = { std::move (x) };
    source.midiNote = key;
    source.onset = silence;
    source.noteOff = silence + 1.2;
    return source;
}

struct Case
{
    const char* name;
    std::function<std::vector<float>()> make;
    int note;
    double heldSeconds;   // note-off after this long; the whole file when longer than it
    double comparedSeconds;
};

juce::AudioBuffer<float> bufferOf (const std::vector<float>& x)
{
    juce::AudioBuffer<float> buffer (1, (int) x.size());
    buffer.copyFrom (0, 0, x.data(), (int) x.size());
    return buffer;
}

/** How a render follows its source over the compared span from each one's onset. */
struct Likeness
{
    double centroidError = 1.0;   // mean of |render / source - 1| over the frames
    std::vector<double> source, render;
};

Likeness compare (const juce::AudioBuffer<float>& source, const juce::AudioBuffer<float>& render, double seconds)
{
    const int sourceStart = measure::onsetSample (source, 1.0e-3f), renderStart = measure::onsetSample (render, 1.0e-3f);
    const int frames = (int) (seconds * rate) / frameHop;
    Likeness out;
    if (sourceStart < 0 || renderStart < 0)
        return out;
    const auto sourceTrack = measure::centroidTrack (source, 0, rate, sourceStart, frameLength, frameHop);
    const auto renderTrack = measure::centroidTrack (render, 0, rate, renderStart, frameLength, frameHop);
    const int n = std::min ({ frames, (int) sourceTrack.size(), (int) renderTrack.size() });

    double loudest = 0.0;
    for (int k = 0; k < n; ++k)
        loudest = std::max (loudest, (double) measure::rms (source, 0, sourceStart + k * frameHop, frameLength));
    double error = 0.0;
    for (int k = 0; k < n; ++k)
    {
        const double level = measure::rms (source, 0, sourceStart + k * frameHop, frameLength);
        if (level < 0.03 * loudest || sourceTrack[(size_t) k] <= 0.0)
            continue;
        out.source.push_back (sourceTrack[(size_t) k]);
        out.render.push_back (renderTrack[(size_t) k]);
        error += std::abs (renderTrack[(size_t) k] / sourceTrack[(size_t) k] - 1.0);
    }
    if (! out.source.empty())
        out.centroidError = error / (double) out.source.size();
    return out;
}

std::string describe (const Likeness& l)
{
    std::string text = "centroid error " + std::to_string (l.centroidError) + "\n  source/render Hz:";
    for (size_t k = 0; k < l.source.size(); k += 5)
        text += " " + std::to_string ((int) l.source[k]) + "/" + std::to_string ((int) l.render[k]);
    return text;
}

class SampleImportBrightness : public ::testing::Test
{
protected:
    vesktest::TempFolder folder;
    TestHost host;

    Likeness importAndPlay (const Case& c)
    {
        const auto x = c.make();
        const auto file = folder.file (juce::String (c.name) + ".wav");
        EXPECT_TRUE (writeAudio (file, { x }, rate, 32));
        host.processor().setNonRealtime (true);
        host.prepare (rate, 256);
        VeskAudioProcessor::SampleImportOutcome outcome;
        EXPECT_TRUE (host.vesk().importSample (file, true, nullptr, &outcome)) << outcome.message;

        const double length = (double) x.size() / rate;
        host.addMidi (juce::MidiMessage::noteOn (1, c.note, (juce::uint8) 100), host.samplesRendered());
        if (c.heldSeconds < length)
            host.addMidi (juce::MidiMessage::noteOff (1, c.note),
                          host.samplesRendered() + (juce::int64) (c.heldSeconds * rate));
        const auto render = host.renderSeconds (length + 0.2).audio;
        EXPECT_EQ (measure::nonFiniteCount (render), 0);
        return compare (bufferOf (x), render, c.comparedSeconds);
    }
};

class SampleImportBrightnessTest : public SampleImportBrightness, public ::testing::WithParamInterface<Case>
{
};

const Case sweepCase { "FilterSweep", filterSweep, 45, 2.4, 2.4 };
} // namespace

TEST_P (SampleImportBrightnessTest, RenderFollowsTheSourcesBrightness)
{
    const auto likeness = importAndPlay (GetParam());
    EXPECT_LT (likeness.centroidError, 0.10) << describe (likeness);
}

TEST_F (SampleImportBrightness, FilterSweepIsNotReadAsALevelRise)
{
    importAndPlay (sweepCase);
    // The source's own amp attack is 0.09 s; the opening filter adds the rest of its rise.
    EXPECT_NEAR (vesktest::plainOf (host.vesk(), "aattack"), 0.09f, 0.04f);
    EXPECT_EQ (vesktest::plainOf (host.vesk(), "filtslope"), 1.0f);
}

INSTANTIATE_TEST_SUITE_P (
    Notes, SampleImportBrightnessTest,
    ::testing::Values (sweepCase,
                       Case { "OpenCloseOpenSweep", openCloseOpenSweep, 45, 1.8, 1.8 },
                       Case { "VibratoSaw", vibratoNote, 57, 9.0, 1.9 },
                       Case { "BowedTone", bowedTone, 55, 9.0, 2.2 },
                       Case { "OpeningTone", openingTone, 57, 9.0, 2.3 },
                       Case { "PluckedString", pluckedString, 55, 9.0, 2.5 },
                       Case { "OrganFromTheFirstSample", organTone, 57, 9.0, 1.5 }),
    [] (const ::testing::TestParamInfo<Case>& info) { return std::string (info.param.name); });

// A note that starts at the file's first sample keeps the brightness it has
// after a silence: its vibrato or its beating is not taken for a filter
// closing, and its brightness is read where it was measured.
TEST (SampleImportBrightnessFromTheFirstSample, KeepsTheBrightnessItHasAfterASilence)
{
    const vesktest::TempFolder folder;
    int checked = 0;
    for (const auto& note : vesktest::sources::importFamilies())
        if (note.family == "vibrato lead @0" || note.family == "bright lead @0")
        {
            const auto s = vesktest::importAndPlay (note, folder.folder());
            ASSERT_TRUE (s.imported) << note.family << ": " << s.message;
            expectAsBrightAsItsSource (s, note.family);
            ++checked;
        }
    EXPECT_EQ (checked, 2);
}

// A plucked note whose filter closes is read at the same moment of the
// note whether it starts at the file's first sample or after a silence:
// what is taken out of its cycle is that moment's filter, so it comes back
// on target and within 5 points of the note after the silence, not darker.
TEST (SampleImportBrightnessFromTheFirstSample, ASweptPluckIsAsBrightAsAfterASilence)
{
    const vesktest::TempFolder folder;
    for (const auto& [hz, key, fall] : { std::tuple { 164.81, 52, 0.6 }, std::tuple { 220.0, 57, 0.0 } })
    {
        const auto after = vesktest::importAndPlay (sweptPluck (hz, key, fall, 0.1), folder.folder());
        const auto first = vesktest::importAndPlay (sweptPluck (hz, key, fall, 0.0), folder.folder());
        ASSERT_TRUE (after.imported && first.imported) << after.message << first.message;
        const auto shown = [] (const ImportStanding& s) {
            return s.family + ": centroid " + juce::String (s.sourceCentroidHz, 0) + " Hz in the source, "
                   + juce::String (s.renderCentroidHz, 0) + " Hz in the render, " + juce::String (100.0 * s.centroidError, 1)
                   + " % apart";
        };
        EXPECT_LE (first.centroidError, vesktest::centroidTargetRatio) << shown (first);
        EXPECT_LE (first.centroidError, after.centroidError + 0.05) << shown (first) << "\n" << shown (after);
    }
}

namespace
{
/** A brass-like swell: harmonics of `hz` at 1/h, the level rising in a
    straight line over `levelRise`, each harmonic from the third up rising
    after it over a time that grows from 20 ms to `upperRise` with its number
    (the upper harmonics lag the level); held 1.2 s after 0.1 s of silence. */
vesktest::sources::SourceNote brassSwell (double hz, int key, double levelRise, double upperRise)
{
    const double silence = 0.1, length = 1.6;
    std::vector<float> x ((size_t) std::lround ((silence + length) * rate), 0.0f);
    const int count = (int) std::floor (0.45 * rate / hz);
    for (size_t i = (size_t) std::lround (silence * rate); i < x.size(); ++i)
    {
        const double t = (double) i / rate - silence;
        const double level = std::min (t / levelRise, 1.0) * (t > 1.2 ? std::exp (-(t - 1.2) / 0.04) : 1.0);
        double v = 0.0;
        for (int h = 1; h <= count; ++h)
        {
            const double rise = h < 3 ? 0.0 : 0.02 + (upperRise - 0.02) * std::min (1.0, (h - 3) / 9.0);
            const double grown = rise > 0.0 ? 1.0 - std::exp (-t / (rise / 3.0)) : 1.0;
            v += std::sin (twoPi * hz * h * t) * grown / h;
        }
        x[i] = (float) (0.3 * level * v);
    }
    vesktest::sources::SourceNote source;
    source.family = "brass swell at " + juce::String (hz, 0) + " Hz over " + juce::String (1000.0 * upperRise, 0) + " ms";
    source.channels = { std::move (x) };
    source.midiNote = key;
    source.onset = silence;
    source.noteOff = silence + 1.2;
    return source;
}
} // namespace

// A note whose upper harmonics only lag its level (a brass swell) is loud
// while it is still dark: its brightness opens up after the level is there,
// and the imported filter opens no deeper than that, so the render reaches
// its level as fast as the source and keeps the source's brightness.
TEST (SampleImportBrightnessSwell, ABrassSwellReachesItsLevelAsFastAsTheSource)
{
    const vesktest::TempFolder folder;
    for (const auto& [hz, key, levelRise, rise] : { std::tuple { 233.08, 58, 0.04, 0.08 }, std::tuple { 349.23, 65, 0.05, 0.15 },
                                                    std::tuple { 466.16, 70, 0.03, 0.05 }, std::tuple { 587.33, 74, 0.04, 0.25 } })
    {
        const auto s = vesktest::importAndPlay (brassSwell (hz, key, levelRise, rise), folder.folder());
        ASSERT_TRUE (s.imported) << s.message;
        EXPECT_TRUE (vesktest::timeOnTarget (s.source.attack, s.render.attack))
            << s.family << ": attack " << s.source.attack << " s in the source, " << s.render.attack << " s in the render";
        expectAsBrightAsItsSource (s, s.family);
    }
}

// A note whose level is up at once while a low-pass keeps opening over most
// of a second is a filter that moves: its slow brightening is kept.
TEST (SampleImportBrightnessSwell, AFastLevelUnderASlowOpeningKeepsItsBrightening)
{
    const vesktest::TempFolder folder;
    for (const auto& [hz, key] : { std::pair { 220.0, 57 }, std::pair { 466.16, 70 } })
    {
        const double silence = 0.1;
        auto note = scaled (saw (hz, 1.6, rate, 0.4f), [] (double t) {
            return std::min (t / 0.015, 1.0) * (t > 1.2 ? std::exp (-(t - 1.2) / 0.04) : 1.0);
        });
        note = sweepFilter (note, rate, 0, false, [hz] (double t) { return 1.5 * hz * std::pow (8.0, std::min (t / 0.8, 1.0)); });
        std::vector<float> x ((size_t) std::lround (silence * rate), 0.0f);
        x.insert (x.end(), note.begin(), note.end());
        vesktest::sources::SourceNote source;
        source.family = "slow opening at " + juce::String (hz, 0) + " Hz";
        source.channels = { std::move (x) };
        source.midiNote = key;
        source.onset = silence;
        source.noteOff = silence + 1.2;
        const auto s = vesktest::importAndPlay (source, folder.folder());
        ASSERT_TRUE (s.imported) << s.message;
        expectAsBrightAsItsSource (s, s.family);
    }
}

namespace
{
/** A struck bar at `key`, 0.1 s into the file and held 1 s: its modes at
    `modes` (ratio to the fundamental, level, 60 dB ring time), the higher
    dying sooner. */
vesktest::sources::SourceNote struckModes (const char* name, int key, std::initializer_list<std::array<double, 3>> modes)
{
    const double f0 = 440.0 * std::exp2 ((key - 69) / 12.0);
    std::vector<RingingMode> ringing;
    for (const auto& [ratio, level, t60] : modes)
        ringing.push_back ({ ratio * f0, 0.3 * level, t60 });
    vesktest::sources::SourceNote note;
    note.family = name;
    note.channels = { ringingModes (ringing, 1.5, rate, (int) (0.1 * rate)) };
    note.midiNote = key;
    note.onset = 0.1;
    note.noteOff = 1.1;
    return note;
}

/** A struck note of the table below, with which of its level's figures
    the import already plays as the source holds them. */
struct StruckCase
{
    vesktest::sources::SourceNote note;
    bool decayHolds = true, levelAtNoteOffHolds = true;
};

constexpr double levelAtNoteOffTargetDb = 3.0;
} // namespace

// A struck bar's modes lie between the harmonics, each ringing shorter the
// higher it is: the played note holds them and darkens as they die, so its
// centroid over time follows the source's, at other pitches and mode
// ratios than the suite's bar. The darkening is the modes dying, not the
// note's level: the note keeps falling as its source does, to a level at
// the note-off near the source's, and is not held where the filter settles.
// Its pitch is the fundamental's: the strike's upper modes pull a period
// reading off it, which must not be played as a glide. The modes dying can
// read as a low-pass closing on past the fundamental; played so, it would
// take the fundamental's level a second time (the glockenspiel-like bars).
// The tuned D6 bar's level at the note-off is not yet played as the
// source's: its one falling stage cannot follow so long a plain fall.
TEST (SampleImportBrightnessOfStruckBars, TheModesBetweenTheHarmonicsArePlayedAndDieAway)
{
    const vesktest::TempFolder folder;
    for (const auto& [note, decayHolds, levelHolds] :
         { StruckCase { struckModes ("tuned bar A4", 69, { { 1.0, 1.0, 2.0 }, { 3.9, 0.4, 0.7 }, { 9.8, 0.15, 0.25 } }) },
           StruckCase { struckModes ("tuned bar D6", 86, { { 1.0, 1.0, 1.5 }, { 3.9, 0.3, 0.5 }, { 9.8, 0.1, 0.2 } }), true, false },
           StruckCase { struckModes ("free bar E5", 76, { { 1.0, 1.0, 2.5 }, { 2.756, 0.5, 1.0 }, { 5.404, 0.25, 0.5 } }) },
           StruckCase { struckModes ("glockenspiel-like G6", 91,
                                     { { 1.0, 1.0, 2.0 }, { 2.75, 0.4, 0.6 }, { 4.37, 0.2, 0.4 }, { 5.24, 0.15, 0.3 } }) },
           StruckCase { struckModes ("glockenspiel-like B5", 83,
                                     { { 1.0, 1.0, 2.0 }, { 2.75, 0.45, 0.6 }, { 4.37, 0.25, 0.4 }, { 5.25, 0.15, 0.3 } }) },
           StruckCase { struckModes ("glockenspiel-like C7", 96,
                                     { { 1.0, 1.0, 2.0 }, { 2.75, 0.45, 0.6 }, { 4.37, 0.25, 0.4 }, { 5.25, 0.15, 0.3 } }) },
           StruckCase { struckModes ("free bar G4", 67, { { 1.0, 1.0, 3.0 }, { 2.756, 0.6, 1.2 }, { 5.404, 0.3, 0.6 } }) } })
    {
        const auto s = vesktest::importAndPlay (note, folder.folder());
        ASSERT_TRUE (s.imported) << note.family << ": " << s.message;
        expectAsBrightAsItsSource (s, note.family);
        EXPECT_TRUE (s.pitchOnTarget()) << note.family << ": " << s.pitchError() << " cents off";
        if (decayHolds)
            EXPECT_TRUE (vesktest::timeOnTarget (s.source.decay, s.render.decay))
                << note.family << ": decay " << s.source.decay << " s in the source, " << s.render.decay << " s in the render";
        if (levelHolds)
            EXPECT_NEAR (s.renderMovement.sustainDb, s.sourceMovement.sustainDb, levelAtNoteOffTargetDb)
                << note.family << ": level at the note-off, in dB under the peak";
    }
}

// A bell's modes die at their own rates, the upper ones sooner, and the
// resonator the patch strikes rings them so. Over an octave under the
// bell's own key its brightness was also read as a low-pass closing, which
// played that fall a second time and took the fundamental down with it,
// and at some keys a mode a few cents off a harmonic place was read into
// the cycle as well, held on there where the mode dies away: the bell came
// back 11 to 17 % off its source's brightness and let go 4 to 6.5 dB under
// where its source is. Keys through that octave, on and off the key.
TEST (SampleImportBrightnessOfABell, ABellUnderItsOwnKeyDiesAwayAsItsSourceDoes)
{
    const vesktest::TempFolder folder;
    for (const vesktest::KeyAndCents at : { vesktest::KeyAndCents { 55, 0.0 }, { 56, 0.0 }, { 58, -30.0 }, { 62, 0.0 },
                                            { 62, 25.0 }, { 63, 0.0 }, { 65, 0.0 }, { 67, 0.0 } })
    {
        juce::String name;
        const auto s = expectFamilyAsBrightAt ("bell", at, folder.folder(), name);
        EXPECT_NEAR (s.renderMovement.sustainDb, s.sourceMovement.sustainDb, 2.0)
            << name << ": level at the note-off, in dB under the peak";
    }
}

// A struck stiff string darkens as its upper partials die away, which the
// patch plays as a closing filter over a cycle read at one moment of the
// note: that moment comes early when the note follows a silence and later
// when it starts at the file's first sample. Wherever the cycle was read,
// the render darkens as the source does from there on, with the attack and
// the pitch kept. Low and high keys, soft and stiff strings, on the key and
// off it, short and long rings.
TEST (SampleImportBrightnessOfStiffStrings, DarkenLikeTheSourceWhereverTheCycleWasRead)
{
    const vesktest::TempFolder folder;
    struct StringCase
    {
        int key;
        double cents, stiffness, ring;
        bool fromFirstSample;
    };
    for (const auto& c : { StringCase { 36, 0.0, 4.0e-4, 1.0, false }, StringCase { 36, 0.0, 4.0e-4, 1.0, true },
                           StringCase { 36, 15.0, 1.0e-4, 2.0, false }, StringCase { 36, 15.0, 1.0e-4, 2.0, true },
                           StringCase { 40, 15.0, 2.5e-3, 1.0, false }, StringCase { 52, -15.0, 2.0e-4, 1.3, false },
                           StringCase { 60, 0.0, 1.2e-3, 1.5, true }, StringCase { 64, 15.0, 1.0e-4, 1.0, false },
                           StringCase { 72, -15.0, 1.0e-4, 2.0, false }, StringCase { 72, -15.0, 1.0e-4, 2.0, true } })
    {
        vesktest::sources::StiffStringSpec spec;
        spec.family = "stiff string " + juce::String (c.key) + " " + juce::String (c.cents, 0) + " c B "
                      + juce::String (c.stiffness, 5) + " ring " + juce::String (c.ring, 1);
        spec.midiNote = c.key;
        spec.fineCents = c.cents;
        spec.stiffness = c.stiffness;
        spec.ringScale = c.ring;
        spec.fromFirstSample = c.fromFirstSample;
        const auto note = vesktest::sources::stiffStringNote (spec);
        const auto s = vesktest::importAndPlay (note, folder.folder());
        ASSERT_TRUE (s.imported) << note.family << ": " << s.message;
        EXPECT_EQ (s.nonFiniteSamples, 0) << note.family;
        expectAsBrightAsItsSource (s, note.family);
        EXPECT_TRUE (vesktest::timeOnTarget (s.source.attack, s.render.attack))
            << note.family << ": attack " << s.source.attack << " s in the source, " << s.render.attack << " s in the render";
        EXPECT_TRUE (s.pitchOnTarget()) << note.family << ": " << s.pitchError() << " cents off";
    }
}

TEST (SampleImportBrightnessOfATopThatEnds, ASawWhoseHarmonicsStopBelowTheBandSoundsNoneAboveThem)
{
    // Saws of 64 harmonics, which stop well under the file's band at low
    // keys and just under where the noise is read at middle C, keyed from E2
    // to C5: bare, through a body with one narrow strong resonance (between
    // its partials or on one), and with a slow swing of their level. An
    // engine whose saw goes on above the last harmonic matches every one the
    // cycle keeps, yet the many weak ones it adds above them, each under
    // 1 % of the power, make the note sound (and its centroid read) up to
    // three times as bright.
    struct Case
    {
        int key;
        double resonanceHz, peak, swingHz, swingDb, held;
    };
    const Case cases[] = {
        { 40, 0.0, 0.0, 0.0, 0.0, 1.8 },       { 47, 0.0, 0.0, 0.0, 0.0, 1.2 },    { 60, 0.0, 0.0, 0.0, 0.0, 1.8 },
        { 61, 0.0, 0.0, 0.0, 0.0, 1.4 },       { 72, 0.0, 0.0, 0.0, 0.0, 1.8 },    { 40, 3500.0, 20.0, 0.0, 0.0, 1.8 },
        { 52, 3500.0, 20.0, 0.0, 0.0, 1.5 },   { 56, 2600.0, 30.0, 0.0, 0.0, 1.8 }, { 40, 6150.0, 40.0, 0.0, 0.0, 1.8 },
        { 48, 5000.0, 10.0, 0.0, 0.0, 1.8 },   { 60, 7500.0, 60.0, 0.0, 0.0, 1.8 }, { 43, 0.0, 0.0, 1.6, 6.0, 2.3 },
        { 55, 0.0, 0.0, 2.2, 3.0, 1.8 },       { 60, 0.0, 0.0, 3.0, 4.0, 1.6 },    { 50, 4200.0, 25.0, 1.8, 5.0, 2.0 },
    };
    const vesktest::TempFolder folder;
    for (const auto& c : cases)
    {
        vesktest::sources::SwingSpec spec;
        spec.family = "saw " + juce::String (c.key) + (c.peak > 0.0 ? " through " + juce::String (c.resonanceHz) + " Hz x"
                                                                           + juce::String (c.peak) : juce::String())
                      + (c.swingHz > 0.0 ? " swinging " + juce::String (c.swingDb) + " dB at " + juce::String (c.swingHz)
                                               + " Hz" : juce::String());
        spec.midiNote = c.key, spec.held = c.held, spec.vibratoCents = 0.0;
        spec.throughBody = c.peak > 0.0;
        spec.highResonanceHz = c.resonanceHz, spec.highResonancePeak = c.peak;
        spec.tremoloHz = c.swingHz, spec.tremoloDb = c.swingDb;
        const auto s = vesktest::importAndPlay (vesktest::sources::swingingNote (spec), folder.folder());
        ASSERT_TRUE (s.imported) << spec.family << ": " << s.message;
        expectAsBrightAsItsSource (s, spec.family);
        EXPECT_TRUE (s.pitchOnTarget()) << spec.family << ": " << s.pitchError() << " cents off";
    }
}

TEST (SampleImportBrightnessOfAGapInTheSeries, AToneWithNothingBetweenItsLowAndItsTopHarmonicsPlaysNoneThere)
{
    // The suite's tone of harmonics 1-4 and 23-32, nothing between, a few
    // keys under and at its own: an engine's saw matched every harmonic it
    // sounds and filled the gap at the level of its top, some 90 dB over
    // the source there; and the still filter written fully open rang the
    // resonance read from the gap's edge at the top of its range, lifting
    // the band's harmonic there 11 dB over the rest. Between its fourth and
    // its 23rd the render holds nothing either, and it is as bright as its
    // source, with as much of its power above 10 kHz.
    const vesktest::TempFolder folder;
    for (const int key : { 70, 72, 74, 76 })
        for (const double cents : { 0.0, -12.0 })
        {
            juce::String name;
            const auto s = expectFamilyAsBrightAt ("bright partials to 21 kHz", { key, cents }, folder.folder(), name);
            EXPECT_LE (s.renderMiddleHarmonicsDb, -60.0)
                << name << ": harmonics 8 and up " << s.renderMiddleHarmonicsDb << " dB over the fundamental in the render, "
                << s.sourceMiddleHarmonicsDb << " dB in the source";
            EXPECT_TRUE (s.highBandOnTarget()) << name << ": above 10 kHz " << s.sourceHighDb << " dB in the source, "
                                               << s.renderHighDb << " dB in the render";
        }
}

TEST (SampleImportBrightnessOfATopThatFallsAway, PadsThroughAFixedLowPassAreAsBrightAsTheirSourceAtEveryKey)
{
    // A stack of detuned saws and a bowed swell, each through a low-pass
    // that stays where it is, played a few keys above their own: the
    // corner comes down onto their middle harmonics and their top falls
    // away under the harmonics loud enough to compare one by one. An
    // engine's saw that matches those compared (and was chosen over the
    // drawn cycle for it) goes on above them, each harmonic weak but many
    // together, and the note came back 20 to 53 % brighter than its source.
    // Their own keys, and a pad whose top falls as a saw's, stay as they
    // were.
    struct Case
    {
        const char* family;
        vesktest::KeyAndCents at;
    };
    const Case cases[] = {
        { "unison pad", { 57, 0.0 } },   { "unison pad", { 59, 10.0 } },  { "unison pad", { 62, -12.0 } },
        { "unison pad", { 64, -8.0 } },  { "unison pad", { 66, 25.0 } },  { "unison pad", { 71, 0.0 } },
        { "bowed swell", { 55, 0.0 } },  { "bowed swell", { 60, -12.0 } },
        { "bowed swell", { 62, -8.0 } }, { "bowed swell", { 64, 25.0 } }, { "bowed swell", { 66, -25.0 } },
        { "bowed swell", { 69, 0.0 } },  { "bowed swell", { 72, 0.0 } },  { "slow pad", { 60, 0.0 } },
        { "slow pad", { 67, 0.0 } },
    };
    const vesktest::TempFolder folder;
    for (const auto& c : cases)
    {
        juce::String name;
        const auto s = expectFamilyAsBrightAt (c.family, c.at, folder.folder(), name);
        EXPECT_TRUE (! s.imported || s.pitchOnTarget()) << name << ": " << s.pitchError() << " cents off";
    }
}

TEST (SampleImportBrightnessOfABreath, ABreathyToneHighUpIsAsBrightAsItsSource)
{
    // A tone over a breath low-passed at 4 kHz, played from a few keys above
    // its own up to two octaves over middle C: the breath's noise moves the
    // note's brightness reading a little from frame to frame, and where the
    // analysed cycle stood in one of its darker moments, the filter was read
    // to darken the cycle there and then open, up to the noise's low-pass,
    // over the hold; and the tone was played through that low-pass as read,
    // its harmonics above it cut. The note came back 20 to 40 % darker than
    // its source. Its own key and one below stay as they were.
    const vesktest::KeyAndCents keys[] = { { 67, 0.0 },   { 58, 0.0 },  { 72, -12.0 }, { 76, -12.0 }, { 76, 0.0 },
                                           { 78, 0.0 },   { 80, 15.0 }, { 81, 0.0 },   { 82, 0.0 },   { 86, -12.0 } };
    const vesktest::TempFolder folder;
    for (const auto at : keys)
    {
        juce::String name;
        const auto s = expectFamilyAsBrightAt ("breathy tone", at, folder.folder(), name);
        EXPECT_TRUE (! s.imported || s.highBandOnTarget()) << name << ": above 10 kHz " << s.sourceHighDb << " dB in the source, "
                                                    << s.renderHighDb << " dB in the render";
    }
}

TEST (SampleImportBrightnessOfAStack, ALowPadWhoseCopiesCancelWhereItIsReadIsAsBrightAsItsSource)
{
    // Seven saws 5 cents apart a few keys under the pad's own: the copies
    // of the fundamental drift apart slowly and cancel for much of a second,
    // and the moment the cycle is read hears the fundamental (and some of
    // the low harmonics) far under the level the hold sounds it at, deeper
    // than the beat at that moment alone could mend; the note came back 12
    // to 18 % brighter than its source. Its harmonics are taken at the
    // copies' own levels over the hold instead; its own key stays as it was.
    const vesktest::KeyAndCents keys[] = { { 57, 0.0 },  { 53, -12.0 }, { 53, 0.0 }, { 54, -12.0 }, { 54, -8.0 },
                                           { 54, 0.0 }, { 55, -8.0 },  { 55, 0.0 }, { 56, -12.0 }, { 56, 0.0 } };
    const vesktest::TempFolder folder;
    for (const auto at : keys)
    {
        juce::String name;
        expectFamilyAsBrightAt ("unison pad", at, folder.folder(), name);
    }
}

TEST (SampleImportBrightnessOfAStack, ALowPadWhoseCopiesFillTheGapsUpItsSeriesKeepsItsTop)
{
    // Seven saws spread over 30 cents a little under the pad's own key: up
    // its series the outer copies lie ever nearer the gaps beside each
    // harmonic and fill them, so that harmonics well up (still sounding,
    // though far under the fundamental) no longer stand clear of the gaps.
    // Where a run of them fell short, the cycle's harmonics ended there,
    // half way up the band, and the engine's saw, taken for what was left,
    // played its own top over the source's: the pad came back 44 to 48 %
    // brighter. Keys either side, where the cycle kept its top, stay as
    // they were.
    const vesktest::KeyAndCents keys[] = { { 50, 0.0 }, { 50, 8.0 }, { 52, -8.0 }, { 50, 15.0 }, { 51, 0.0 }, { 53, 15.0 } };
    const vesktest::TempFolder folder;
    for (const auto at : keys)
    {
        juce::String name;
        expectFamilyAsBrightAt ("unison pad", at, folder.folder(), name);
    }
}

TEST (SampleImportBrightnessOfAStack, ALeadWhoseOuterCopiesAreQuieterIsAsBrightAsItsSource)
{
    // The bright lead's three saws, the outer two at 0.3 of the middle
    // one's level, a couple of octaves under its own key, on and off the
    // key: their copies beat so slowly that the moment the cycle is read
    // hears the lowest harmonics partly cancelled. Read as copies of one
    // level, that passed for a cancellation deeper than the beat could
    // mend; the fundamental was lifted 12 dB over the rest and the lead
    // came back 12 to 39 % darker than its source.
    const vesktest::KeyAndCents keys[] = { { 45, 0.0 },   { 49, 0.0 }, { 50, 0.0 },  { 51, 0.0 }, { 52, 0.0 },
                                           { 49, -12.0 }, { 49, 8.0 }, { 49, 25.0 }, { 52, -12.0 }, { 52, 8.0 } };
    const vesktest::TempFolder folder;
    for (const auto at : keys)
    {
        juce::String name;
        expectFamilyAsBrightAt ("bright lead", at, folder.folder(), name);
    }
}

TEST (SampleImportBrightnessOfAStack, AStackWhoseBrightnessSwingsWithItsBeatIsPlayedThroughNoMovingFilter)
{
    // Stacked saws with no filter: the bright lead (three copies, the outer
    // two quieter) under and over its own key, on and off the key, and the
    // detuned saw lead (three of one level) under its own. Their brightness
    // swings as the copies beat, and a filter envelope fitted to a swell of
    // it played a closing the note does not make, over the beat the stack
    // plays itself: they came back 12 to 23 % darker than their source.
    const std::pair<const char*, vesktest::KeyAndCents> notes[] = {
        { "bright lead", { 44, 0.0 } },      { "bright lead", { 48, 0.0 } },  { "bright lead", { 54, 0.0 } },
        { "bright lead", { 59, 0.0 } },      { "bright lead", { 60, 0.0 } },  { "bright lead", { 63, 0.0 } },
        { "bright lead", { 68, 0.0 } },      { "bright lead", { 72, 0.0 } },  { "bright lead", { 55, -12.0 } },
        { "bright lead", { 61, -12.0 } },    { "detuned saw lead", { 48, 0.0 } }, { "detuned saw lead", { 50, 8.0 } },
    };
    const vesktest::TempFolder folder;
    for (const auto& [family, at] : notes)
    {
        juce::String name;
        expectFamilyAsBrightAt (family, at, folder.folder(), name);
    }
}

TEST (SampleImportBrightnessOfAStack, APadIsPlayedAsAStackNotAsAStiffString)
{
    // At some keys and tunings the pad's detuned copies were read as the
    // stretched partials of a stiff string: no stack was found, the cycle
    // was read on stretched places and its level taken for a string's
    // falling away; the pad came back 20 to 48 % off its source's
    // brightness, and some of it out of tune by up to 20 cents.
    const vesktest::KeyAndCents keys[] = { { 50, -8.0 }, { 54, 8.0 }, { 57, -8.0 }, { 57, 8.0 },
                                           { 58, -8.0 }, { 59, 0.0 }, { 63, 0.0 },  { 63, 15.0 } };
    const vesktest::TempFolder folder;
    for (const auto at : keys)
    {
        juce::String name;
        const auto s = expectFamilyAsBrightAt ("unison pad", at, folder.folder(), name);
        EXPECT_TRUE (! s.imported || s.pitchOnTarget()) << name << ": " << s.pitchError() << " cents off";
    }
}
