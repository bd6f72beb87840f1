// Importing a note and playing the patch back at the note's key: the render
// sits at the source's pitch (its own tuning, the centre of a vibrato or of a
// detuned stack, the fundamental of a low note, a bass under a filter that
// closes after the pluck) and carries its vibrato.
#include "../analysis/sample/SampleFiles.h"
#include "analysis/sample/LoadSample.h"

#include "processor/PluginProcessor.h"
#include "support/ImportAndPlay.h"
#include "support/ImportSources.h"
#include "support/Measure.h"
#include "support/PresetLoads.h"
#include "support/TestHost.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

using vesktest::TestHost;
using namespace vesktest::samples;
namespace measure = vesktest::measure;

namespace
{
constexpr double rate = 48000.0;
constexpr double twoPi = 6.283185307179586;
constexpr double seconds = 3.0;

/** A held tone of band-limited harmonics (amplitude `harmonic (k)`) whose
    pitch is `hz` moved by `centsAt (t)` and whose level is `gainAt (t)`;
    `darkAt (t)` (0..1) fades towards harmonics falling a further 1/k, as a
    bowed or blown tone's body colours its vibrato. */
std::vector<float> tone (double hz, const std::function<double (int)>& harmonic,
                         const std::function<double (double)>& centsAt, const std::function<double (double)>& gainAt,
                         const std::function<double (double)>& darkAt = {})
{
    constexpr int tableSize = 1 << 14;
    std::vector<double> bright (tableSize + 1, 0.0), dark (tableSize + 1, 0.0);
    for (int k = 1; k * hz * 1.06 < 0.45 * rate; ++k)
        if (const double a = harmonic (k); a != 0.0)
            for (int i = 0; i < tableSize; ++i)
            {
                const double v = a * std::sin (twoPi * k * i / tableSize);
                bright[(size_t) i] += v;
                dark[(size_t) i] += v * 2.0 / (k + 1);
            }
    bright[tableSize] = bright[0];
    dark[tableSize] = dark[0];

    std::vector<float> x ((size_t) (seconds * rate));
    double phase = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double t = (double) i / rate;
        const double at = phase * tableSize;
        const auto j = (size_t) at;
        const double u = at - (double) j;
        const double b = bright[j] + u * (bright[j + 1] - bright[j]), d = dark[j] + u * (dark[j + 1] - dark[j]);
        const double mix = darkAt ? darkAt (t) : 0.0;
        x[i] = (float) (0.4 * gainAt (t) * (b + mix * (d - b)));
        phase += hz * std::exp2 (centsAt (t) / 1200.0) / rate;
        phase -= std::floor (phase);
    }
    return x;
}

double sawHarmonic (int k) { return 0.6 / k; }
double squareHarmonic (int k) { return k % 2 == 1 ? 0.8 / k : 0.0; }
double sineOnly (int k) { return k == 1 ? 1.0 : 0.0; }
double steady (double) { return 0.0; }

/** Level with a 10 ms rise that holds to 2.6 s and falls away after. */
double held (double t) { return std::clamp (std::min (t / 0.01, (2.8 - t) / 0.2), 0.0, 1.0); }

/** Level with a 10 ms rise that holds to 1.8 s and falls away after. */
double heldTwoSeconds (double t) { return std::clamp (std::min (t / 0.01, (2.0 - t) / 0.2), 0.0, 1.0); }

/** A plucked string's level: a fast rise, then a slow exponential fall. */
double plucked (double t) { return std::min (t / 0.004, 1.0) * std::exp (-t / 1.2); }

std::function<double (double)> vibrato (double rateHz, double peakCents, double delay = 0.0)
{
    return [=] (double t) { return t < delay ? 0.0 : peakCents * std::sin (twoPi * rateHz * (t - delay)); };
}

/** The body colour that follows a vibrato: darker as the pitch rises. */
std::function<double (double)> colourWith (double rateHz, double delay = 0.0)
{
    return [=] (double t) { return t < delay ? 0.5 : 0.5 + 0.5 * std::sin (twoPi * rateHz * (t - delay)); };
}

/** Rising or falling into tune from `cents` away, most of the way in `tau` seconds. */
std::function<double (double)> glide (double cents, double tau)
{
    return [=] (double t) { return cents * std::exp (-t / tau); };
}

/** Four soft voices 16 cents below middle C on average, each with its own
    vibrato, drifting against each other. */
std::vector<float> choir()
{
    std::vector<float> x ((size_t) (seconds * rate), 0.0f);
    const double offsets[] = { -24.0, -16.0, -8.0, -16.0 };
    for (int n = 0; n < 4; ++n)
    {
        const double r = 4.6 + 0.4 * n, phase = 0.3 * n;
        const auto voice = tone (
            261.63 * std::exp2 (offsets[n] / 1200.0), [] (int k) { return k <= 6 ? 0.5 / (k * k) : 0.0; },
            [=] (double t) { return 12.0 * std::sin (twoPi * r * t + phase); }, held);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] += 0.3f * voice[i];
    }
    return x;
}

struct PitchCase
{
    const char* name;
    double hz;
    std::function<std::vector<float>()> make;
    double vibratoHz = 0.0, vibratoCents = 0.0, vibratoDelay = 0.0;
    /** When the pitch is compared from, seconds: later for a glide still settling. */
    double settledBy = 0.35;
};

/** The pitch in cents against `referenceHz` over `from` .. `to` seconds,
    each reading over a window of at least four periods: one each 10 ms, or
    each 50 ms below 100 Hz where no vibrato is measured. */
std::vector<double> centsTrack (const juce::AudioBuffer<float>& audio, double referenceHz, double from, double to)
{
    const int window = std::max (2048, (int) (4.0 * rate / referenceHz));
    const int hop = (int) ((referenceHz < 100.0 ? 0.05 : 0.01) * rate);
    const double lowHz = 0.7 * referenceHz, highHz = 1.4 * referenceHz;
    std::vector<double> track;
    for (int at = (int) (from * rate); at + window <= (int) (to * rate) && at + window <= audio.getNumSamples();
         at += hop)
        if (const double hz = measure::fundamentalHz (audio, 0, rate, at, window, lowHz, highHz); hz > 0.0)
            track.push_back (1200.0 * std::log2 (hz / referenceHz));
    return track;
}

double median (std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::nth_element (v.begin(), v.begin() + (long) v.size() / 2, v.end());
    return v[v.size() / 2];
}

/** The strongest periodic movement of a 100 Hz track between 2 and 10 Hz:
    its rate and its peak depth. */
struct Movement
{
    double hz = 0.0, depth = 0.0;
};

Movement strongestMovement (const std::vector<double>& track)
{
    double mean = 0.0;
    for (double v : track)
        mean += v / (double) track.size();
    Movement best;
    for (double f = 2.0; f <= 10.0; f += 0.02)
    {
        double re = 0.0, im = 0.0;
        for (size_t i = 0; i < track.size(); ++i)
        {
            re += (track[i] - mean) * std::cos (twoPi * f * (double) i * 0.01);
            im += (track[i] - mean) * std::sin (twoPi * f * (double) i * 0.01);
        }
        if (const double depth = 2.0 * std::hypot (re, im) / (double) track.size(); depth > best.depth)
            best = { f, depth };
    }
    return best;
}

/** The mean of a 10 ms pitch track over as many whole cycles of a movement at `hz` as it holds. */
double wholeCycleMean (const std::vector<double>& track, double hz)
{
    const double cycles = std::floor ((double) track.size() * 0.01 * hz);
    const auto count = cycles >= 1.0 ? (size_t) std::lround (cycles / hz / 0.01) : track.size();
    double sum = 0.0;
    for (size_t i = 0; i < count && i < track.size(); ++i)
        sum += track[i];
    return sum / (double) std::min (count, track.size());
}

juce::AudioBuffer<float> asBuffer (const std::vector<float>& x)
{
    juce::AudioBuffer<float> b (1, (int) x.size());
    std::copy (x.begin(), x.end(), b.getWritePointer (0));
    return b;
}

/** Both channels summed, so that panned unison voices count alike. */
juce::AudioBuffer<float> monoSum (const juce::AudioBuffer<float>& audio)
{
    juce::AudioBuffer<float> b (1, audio.getNumSamples());
    b.clear();
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        b.addFrom (0, 0, audio, ch, 0, audio.getNumSamples());
    return b;
}

int keyOf (double hz) { return (int) std::lround (69.0 + 12.0 * std::log2 (hz / 440.0)); }

double keyHz (int key) { return 440.0 * std::exp2 ((key - 69) / 12.0); }

void PrintTo (const PitchCase& c, std::ostream* os) { *os << c.name; }

class SampleImportPitchTest : public ::testing::TestWithParam<PitchCase>
{
protected:
    vesktest::TempFolder folder;
    TestHost host;
};
} // namespace

TEST_P (SampleImportPitchTest, PlaysAtTheSourcesPitchWithItsVibrato)
{
    const auto& c = GetParam();
    const auto source = c.make();
    const auto file = folder.file (juce::String (c.name) + ".wav");
    ASSERT_TRUE (writeAudio (file, { source }, rate, 32));

    host.processor().setNonRealtime (true);
    host.prepare (rate, 256);
    VeskAudioProcessor::SampleImportOutcome outcome;
    ASSERT_TRUE (host.vesk().importSample (file, true, nullptr, &outcome)) << outcome.message;

    const int key = keyOf (c.hz);
    host.addMidi (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
    const auto render = monoSum (host.renderSeconds (2.4).audio);
    ASSERT_EQ (measure::nonFiniteCount (render), 0);

    // The sustain, past any onset glide and the vibrato's delay.
    const double from = std::max (c.settledBy, c.vibratoDelay + 0.25), to = 2.3;
    const auto sourceTrack = centsTrack (asBuffer (source), keyHz (key), from, to);
    const auto renderTrack = centsTrack (render, keyHz (key), from, to);
    ASSERT_GT (renderTrack.size(), sourceTrack.size() / 2) << "the render is not periodic";

    const double pitchKnob = vesktest::plainOf (host.vesk(), "pitch");
    const int vibratoSlot = host.vesk().sampleModSlots[VeskAudioProcessor::vibratoRole];
    if (c.vibratoHz <= 0.0)
    {
        EXPECT_NEAR (median (renderTrack), median (sourceTrack), 3.0) << "PITCH " << pitchKnob;
        return;
    }
    // Under a vibrato the pitch heard is its centre over whole cycles; a
    // median over a part cycle leans to wherever the cut falls.
    const auto heard = strongestMovement (sourceTrack), played = strongestMovement (renderTrack);
    EXPECT_NEAR (wholeCycleMean (renderTrack, played.hz), wholeCycleMean (sourceTrack, heard.hz), 3.0)
        << "PITCH " << pitchKnob << ", vibrato slot " << vibratoSlot;
    ASSERT_GE (vibratoSlot, 0) << "no vibrato was carried";
    EXPECT_NEAR (played.hz, heard.hz, 0.1 * heard.hz);
    EXPECT_NEAR (played.depth, heard.depth, 0.25 * heard.depth);

    // A vibrato that sets in late is still missing in the first part of the note.
    if (c.vibratoDelay > 0.0)
    {
        const auto early = centsTrack (render, keyHz (key), 0.05, c.vibratoDelay - 0.1);
        EXPECT_LT (strongestMovement (early).depth, 0.4 * played.depth);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Notes, SampleImportPitchTest,
    ::testing::Values (
        PitchCase { "sawVibrato", 440.0, [] { return tone (440.0, sawHarmonic, vibrato (5.5, 50.0), held); }, 5.5, 50.0 },
        PitchCase { "detunedStack", 220.0,
                    [] {
                        auto x = tone (220.0, sawHarmonic, steady, held);
                        for (double cents : { -14.0, 14.0 })
                        {
                            const auto voice = tone (220.0 * std::exp2 (cents / 1200.0), sawHarmonic, steady, held);
                            for (size_t i = 0; i < x.size(); ++i)
                                x[i] += voice[i];
                        }
                        for (auto& v : x)
                            v *= 0.4f;
                        return x;
                    } },
        PitchCase { "subSine41", 41.2, [] { return tone (41.2, sineOnly, steady, held); } },
        PitchCase { "subSine55", 55.0, [] { return tone (55.0, sineOnly, steady, held); } },
        PitchCase { "pluckedSaw55", 55.0, [] { return tone (55.0, sawHarmonic, steady, plucked); } },
        PitchCase { "pluckedSquare41", 41.2, [] { return tone (41.2, squareHarmonic, steady, plucked); } },
        PitchCase { "pluckedBassUnderClosingFilter", 65.41,
                    [] { return vesktest::sources::familyNote ("plucked bass").channels.front(); } },
        PitchCase { "bowedLateVibrato", 330.0,
                    [] { return tone (330.0, sawHarmonic, vibrato (6.0, 16.0, 0.3), held, colourWith (6.0, 0.3)); }, 6.0,
                    16.0, 0.3 },
        PitchCase { "fluteGentleVibrato", 587.33,
                    [] { return tone (587.33, sawHarmonic, vibrato (4.3, 8.0), held, colourWith (4.3)); }, 4.3, 8.0 },
        PitchCase { "glideIntoFlat", 220.0 * std::exp2 (-25.0 / 1200.0),
                    [] { return tone (220.0 * std::exp2 (-25.0 / 1200.0), sawHarmonic, glide (-300.0, 0.15), held); } },
        PitchCase { "slowGlideIntoTune", 220.0, [] { return tone (220.0, sawHarmonic, glide (-100.0, 0.4), heldTwoSeconds); },
                    0.0, 0.0, 0.0, 1.2 },
        PitchCase { "sharpOfKey", 440.0 * std::exp2 (15.0 / 1200.0),
                    [] { return tone (440.0 * std::exp2 (15.0 / 1200.0), sawHarmonic, steady, held); } },
        PitchCase { "flatOfKey", 261.63 * std::exp2 (-16.0 / 1200.0),
                    [] { return tone (261.63 * std::exp2 (-16.0 / 1200.0), squareHarmonic, steady, held); } },
        PitchCase { "choirFlatOfKey", 261.63 * std::exp2 (-16.0 / 1200.0), choir }),
    [] (const ::testing::TestParamInfo<PitchCase>& info) { return std::string (info.param.name); });

TEST (SampleImportLowPitch, StiffLowStringsUnderAClosingFilterPlayAtTheirHeldPitch)
{
    // A stiff low string darkens as its upper partials ring away, which the
    // patch plays as a low-pass closing towards the fundamental. The closing
    // cutoff holds the fundamental ever further back in phase, so it sounds
    // flat, by several cents low down, unless the tuning makes up for it.
    // Notes whose partials went through a filter of their own (the plucked
    // bass), and a sub and a saw under a fixed filter, keep their tune.
    struct Case
    {
        const char* family;
        int key;
        double cents;
    };
    const vesktest::TempFolder folder;
    for (const auto& c : { Case { "stiff string sharp", 28, 0.0 }, Case { "stiff string sharp", 31, 13.0 },
                           Case { "stiff string sharp", 40, -17.0 }, Case { "plucked bass", 33, -17.0 },
                           Case { "sub", 24, 0.0 }, Case { "low filtered saw", 24, 13.0 } })
    {
        const auto name = juce::String (c.family) + " key " + juce::String (c.key) + " " + juce::String (c.cents, 0) + " c";
        const auto s = vesktest::importAndPlay (vesktest::sources::familyNoteAt (c.family, name, c.key, c.cents), folder.folder());
        ASSERT_TRUE (s.imported) << name << ": " << s.message;
        EXPECT_TRUE (s.pitchOnTarget()) << name << ": source " << s.sourceCents << " c, render " << s.renderCents << " c";
    }
}

namespace
{
/** A low plucked string of the suite's kind, bare of any floor. */
vesktest::sources::SourceNote pluckedString (const juce::String& name, int key, double partialFall, double held,
                                             double bodyHz = 0.0, double bodyDb = -200.0)
{
    vesktest::sources::LowStringSpec spec;
    spec.family = name;
    spec.midiNote = key;
    spec.partialFall = partialFall;
    spec.held = held;
    spec.bodyHz = bodyHz;
    spec.bodyDb = bodyDb;
    return vesktest::sources::lowStringNote (spec);
}

/** One string of a table: its name, key, how fast its partials ring out,
    how long it is held and its body's thump (none at -200 dB). */
struct PluckedCase
{
    const char* name;
    int key;
    double partialFall, held, bodyHz, bodyDb;

    vesktest::sources::SourceNote note() const { return pluckedString (name, key, partialFall, held, bodyHz, bodyDb); }
};

/** Reads where the import places the note-off of a plucked case (which
    must be where its key was let go), then imports and plays it. */
vesktest::ImportStanding letGoAndPlayed (const PluckedCase& c, const vesktest::TempFolder& folder)
{
    const auto note = c.note();
    const auto file = folder.file (juce::String (c.name) + " analysed.wav");
    EXPECT_TRUE (vesktest::samples::writeAudio (file, note.channels, rate, 32)) << c.name;
    std::array<float, 4096> a {}, b {};
    const auto info = VeskSampleImport::loadSample (file, a.data(), b.data());
    EXPECT_NEAR (info.holdTime, note.noteOff, 0.03) << c.name << ": the note-off";
    return vesktest::importAndPlay (note, folder.folder());
}
} // namespace

TEST (SampleImportLowPitch, APluckOverABodysThumpIsLetGoWhereItsKeyWasLetGo)
{
    // Plucks held low to high, over a body's low thump (its mode standing
    // 6 to 9 dB over the fundamental at the strike and dying away) and bare.
    // The thump holds the frames' level up past the strike, and they show
    // a hold with no release after it; the samples show the note let go
    // where the key was, and the played note must fall from there as fast
    // as the source.
    const PluckedCase cases[] = {
        { "E1 over a 33 Hz thump", 28, 0.25, 1.6, 33.0, 9.0 }, { "G1 over a 36 Hz thump", 31, 0.25, 1.6, 36.0, 9.0 },
        { "A2 over a 55 Hz thump", 45, 0.3, 1.2, 55.0, 6.0 },  { "E2 over a 55 Hz thump", 40, 0.3, 1.4, 55.0, 6.0 },
        { "C3 over a 40 Hz thump", 48, 0.4, 1.2, 40.0, 6.0 },  { "C4", 60, 0.8, 1.0, 0.0, -200.0 },
        { "C5", 72, 0.8, 1.0, 0.0, -200.0 },
    };
    const vesktest::TempFolder folder;
    for (const auto& c : cases)
    {
        const auto s = letGoAndPlayed (c, folder);
        ASSERT_TRUE (s.imported) << c.name << ": " << s.message;
        EXPECT_TRUE (vesktest::timeOnTarget (s.source.release, s.render.release))
            << c.name << ": source release " << s.source.release << " s, render " << s.render.release << " s";
    }
}

TEST (SampleImportLowPitch, APluckWhoseUpperPartialsDieFirstHoldsItsPitch)
{
    // A plucked string darkens as its upper partials ring out first, while
    // every partial keeps its frequency. The patch plays that darkening as
    // a closing low-pass, whose moving cutoff turns the fundamental's phase
    // back as it goes: the played note must still hold the string's pitch,
    // low or high, short or long, over a body's thump or bare.
    const PluckedCase cases[] = {
        { "E1 over a 33 Hz thump", 28, 0.25, 1.6, 33.0, 9.0 }, { "C1 over a 35 Hz thump", 24, 0.25, 1.6, 35.0, 9.0 },
        { "G1 over a 36 Hz thump", 31, 0.25, 1.6, 36.0, 9.0 }, { "A1 over a 31 Hz thump", 33, 0.25, 2.0, 31.0, 9.0 },
        { "E1", 28, 0.25, 1.6, 0.0, -200.0 },                  { "G1", 31, 0.25, 1.6, 0.0, -200.0 },
        { "C1", 24, 0.25, 1.6, 0.0, -200.0 },                  { "C1 long", 24, 0.15, 2.6, 0.0, -200.0 },
        { "E1 short", 28, 0.4, 0.9, 0.0, -200.0 },             { "C2", 36, 0.3, 1.4, 0.0, -200.0 },
        { "A2 fast fall", 45, 0.6, 1.2, 0.0, -200.0 },         { "E2 over a 55 Hz thump", 40, 0.3, 1.4, 55.0, 6.0 },
        { "C3", 48, 0.4, 1.2, 0.0, -200.0 },                   { "C4", 60, 0.8, 1.0, 0.0, -200.0 },
    };
    const vesktest::TempFolder folder;
    for (const auto& c : cases)
    {
        const auto s = vesktest::importAndPlay (c.note(), folder.folder());
        ASSERT_TRUE (s.imported) << c.name << ": " << s.message;
        EXPECT_TRUE (s.pitchOnTarget()) << c.name << ": source " << s.sourceCents << " c, render " << s.renderCents << " c";
    }
}

TEST (SampleImportLowPitch, ASawThroughALowPassThatReallyClosesStaysInTune)
{
    // Saws whose own low-pass closes after the pluck carry the turn of
    // the closing filter in their source: the patch's filter, closing as
    // that one did, plays the same, and the tuning must not make up for it
    // a second time. Several keys, tunings and closing times.
    struct Case
    {
        const char* name;
        int key;
        double fineCents, filterClose, held;
    };
    const Case cases[] = {
        { "E1 bass", 28, 0.0, 0.0, 1.0 },       { "A1 bass 2 c flat", 33, -2.0, 0.0, 1.0 },
        { "C2 bass", 36, 0.0, 0.0, 1.0 },       { "G2 bass 4 c sharp", 43, 4.0, 0.0, 1.0 },
        { "C3 bass", 48, 0.0, 0.0, 1.0 },       { "E2 pluck", 40, 0.0, 0.3, 1.2 },
        { "E2 slow pluck", 40, 0.0, 0.8, 1.6 }, { "A1 quick pluck", 33, 0.0, 0.12, 1.0 },
        { "C4 pluck", 60, 0.0, 0.3, 1.2 },
    };
    const vesktest::TempFolder folder;
    for (const auto& c : cases)
    {
        vesktest::sources::SourceNote note;
        if (c.filterClose > 0.0)
        {
            vesktest::sources::PluckSpec spec;
            spec.family = c.name;
            spec.midiNote = c.key, spec.filterClose = c.filterClose, spec.held = c.held;
            note = vesktest::sources::pluckNote (spec);
        }
        else
            note = vesktest::sources::familyNoteAt ("plucked bass", c.name, c.key, c.fineCents);
        ASSERT_FALSE (note.channels.empty()) << c.name;
        const auto s = vesktest::importAndPlay (note, folder.folder());
        ASSERT_TRUE (s.imported) << c.name << ": " << s.message;
        EXPECT_TRUE (s.pitchOnTarget()) << c.name << ": source " << s.sourceCents << " c, render " << s.renderCents << " c";
    }
}

TEST (SampleImportBodyPitch, ASawThroughOneStrongNarrowResonanceFarUpPlaysAtItsFundamental)
{
    // Bowed saws, steady or with a vibrato, through a body whose one narrow
    // resonance far up (2 to 8 kHz, 10 to 120 times the body's floor) makes a
    // single high partial the loudest, keyed from E2 to C5. A period that
    // fits that partial and only roughly fits the full series under it
    // correlates best at many keys; the played note must sit at the saw's
    // pitch, and a steady one keep its brightness.
    struct Case
    {
        int key;
        double resonanceHz, peak, vibratoCents;
    };
    const Case cases[] = {
        { 45, 6150.0, 40.0, 0.0 }, { 50, 6150.0, 40.0, 0.0 }, { 55, 6150.0, 40.0, 0.0 }, { 57, 6150.0, 40.0, 0.0 },
        { 59, 6150.0, 40.0, 0.0 }, { 60, 6150.0, 40.0, 0.0 }, { 62, 6150.0, 40.0, 0.0 }, { 69, 6150.0, 40.0, 0.0 },
        { 57, 6150.0, 40.0, 26.0 }, { 50, 2200.0, 40.0, 0.0 }, { 58, 3500.0, 20.0, 0.0 }, { 48, 4500.0, 60.0, 0.0 },
        { 62, 5000.0, 10.0, 0.0 }, { 56, 8000.0, 40.0, 0.0 }, { 62, 8000.0, 40.0, 0.0 }, { 48, 3000.0, 40.0, 26.0 },
        { 54, 7000.0, 80.0, 26.0 }, { 62, 7000.0, 80.0, 26.0 }, { 66, 7000.0, 80.0, 26.0 }, { 70, 7000.0, 80.0, 26.0 },
        { 65, 7000.0, 80.0, 40.0 }, { 58, 6000.0, 120.0, 26.0 },
    };
    const vesktest::TempFolder folder;
    for (const auto& c : cases)
    {
        vesktest::sources::SwingSpec spec;
        spec.family = juce::String (c.key) + " through " + juce::String (c.resonanceHz) + " Hz x" + juce::String (c.peak)
                      + (c.vibratoCents > 0.0 ? " with vibrato" : "");
        spec.midiNote = c.key, spec.vibratoCents = c.vibratoCents;
        spec.highResonanceHz = c.resonanceHz, spec.highResonancePeak = c.peak;
        const auto s = vesktest::importAndPlay (vesktest::sources::swingingNote (spec), folder.folder());
        ASSERT_TRUE (s.imported) << spec.family << ": " << s.message;
        EXPECT_TRUE (s.pitchOnTarget()) << spec.family << ": " << s.pitchError() << " cents off the source";
        // A vibrato carries the partials back and forth over the resonance,
        // which a single cycle does not: only the steady tones' brightness
        // is held to the target.
        if (c.vibratoCents == 0.0)
            EXPECT_TRUE (s.centroidOnTarget()) << spec.family << ": centroid " << 100.0 * s.centroidError << " % off";
    }
}

TEST (SampleImportLowPitch, AHeldPluckIsLetGoWhereItsKeyWasLetGo)
{
    // A plucked string held falls all the while its key is down, and falls
    // steeper once let go. Keyed low to middle, held short to long, its
    // partials dying slow to fast: the import must place the note-off
    // where the key was let go, not where the fall has come some way under
    // the level held after the pluck, and the played note must decay and
    // fall from there as fast as the source.
    const PluckedCase cases[] = {
        { "E1 held", 28, 0.25, 1.6, 0.0, -200.0 },          { "C2 held", 36, 0.3, 1.4, 0.0, -200.0 },
        { "A1 quick partials", 33, 0.5, 1.0, 0.0, -200.0 }, { "E2 slow partials", 40, 0.15, 2.0, 0.0, -200.0 },
        { "G1 briefly held", 31, 0.25, 0.8, 0.0, -200.0 },  { "C3 held", 48, 0.4, 1.2, 0.0, -200.0 },
    };
    const vesktest::TempFolder folder;
    for (const auto& c : cases)
    {
        const auto s = letGoAndPlayed (c, folder);
        ASSERT_TRUE (s.imported) << c.name << ": " << s.message;
        EXPECT_TRUE (vesktest::timeOnTarget (s.source.decay, s.render.decay))
            << c.name << ": source decay " << s.source.decay << " s, render " << s.render.decay << " s";
        EXPECT_TRUE (vesktest::timeOnTarget (s.source.release, s.render.release))
            << c.name << ": source release " << s.source.release << " s, render " << s.render.release << " s";
    }
}
