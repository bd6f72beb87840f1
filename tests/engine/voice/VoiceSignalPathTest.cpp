#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"
#include "support/Measure.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// A played note through the voice's whole sound path: MIDI in, the filters
// (alone, in series, in parallel), the modal resonator, AIR and MESH, BODY and
// the per-voice effects, audio out of the processor.

using vesktest::TestHost;
namespace measure = vesktest::measure;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

using Settings = std::vector<std::pair<const char*, float>>;

/** The normalised cutoff whose frequency is `hz` (20 Hz .. 20 kHz, exponential). */
float cutoffFor (double hz) { return (float) (std::log (hz / 20.0) / std::log (1000.0)); }

/** Renders one held note with these parameters and root properties, set
    before preparing so the first block takes them; returns the output
    with the processor's latency removed. Renders offline, so the voices read
    their tables from the first note on, and with a fixed voice seed. */
juce::AudioBuffer<float> playNote (const Settings& settings, const juce::NamedValueSet& root, int note, double seconds,
                                   double sampleRate = rate, double holdSeconds = -1.0)
{
    TestHost host;
    host.processor().setNonRealtime (true);
    if (! root.isEmpty())
        host.restoreWith (root);
    for (const auto& [id, plain] : settings)
        vesktest::setPlain (host.vesk(), id, plain);
    host.prepare (sampleRate, blockSize);
    host.vesk().setVoiceRandomSeed (1234);
    // The output alignment settles on the engaged latency in 15 ms after preparing.
    host.render (8);
    const auto start = host.samplesRendered();
    host.addMidi (juce::MidiMessage::noteOn (1, note, 0.9f), start);
    if (holdSeconds >= 0.0)
        host.addMidi (juce::MidiMessage::noteOff (1, note), start + (juce::int64) (holdSeconds * sampleRate));
    const auto audio = host.renderSeconds (seconds).audio;
    const int late = host.processor().getLatencySamples();
    juce::AudioBuffer<float> out (2, audio.getNumSamples() - late);
    for (int c = 0; c < 2; ++c)
        out.copyFrom (c, 0, audio, c, late, out.getNumSamples());
    return out;
}

int at (double seconds) { return (int) (seconds * rate); }

/** Level in dB of the tone at `hz` in a steady stretch of the held note. */
double toneDb (const juce::AudioBuffer<float>& audio, double hz)
{
    return 20.0 * std::log10 (measure::toneAmplitude (audio, 0, rate, hz, at (0.4), at (0.3)));
}

double largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from = 0)
{
    double worst = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int i = from; i < juce::jmin (a.getNumSamples(), b.getNumSamples()); ++i)
            worst = std::max (worst, (double) std::abs (a.getSample (c, i) - b.getSample (c, i)));
    return worst;
}

/** Normalised correlation of a steady stretch of channel 0 with itself `lag` samples later. */
double correlationAt (const juce::AudioBuffer<float>& audio, double lag)
{
    const int d = (int) std::lround (lag), from = at (0.3), to = at (0.7);
    double num = 0.0, e0 = 0.0, e1 = 0.0;
    for (int i = from; i < to; ++i)
    {
        const double x = audio.getSample (0, i), y = audio.getSample (0, i + d);
        num += x * y;
        e0 += x * x;
        e1 += y * y;
    }
    return num / std::sqrt (e0 * e1);
}

/** A filter's gain in dB at each harmonic of a held note up to maxHz: the
    note through it against the same note with the filter section bypassed. */
struct HarmonicResponse
{
    std::vector<double> hz, db;

    HarmonicResponse (const juce::AudioBuffer<float>& filtered, const juce::AudioBuffer<float>& open, double f0, double maxHz)
    {
        for (double f = f0; f <= maxHz; f += f0)
        {
            hz.push_back (f);
            db.push_back (toneDb (filtered, f) - toneDb (open, f));
        }
    }

    size_t peak() const { return (size_t) (std::max_element (db.begin(), db.end()) - db.begin()); }
    double peakDb() const { return db[peak()]; }

    /** The highest point, read between harmonics through a parabola. */
    double peakHz() const
    {
        const size_t k = peak();
        if (k == 0 || k + 1 == db.size())
            return hz[k];
        const double curve = db[k - 1] - 2.0 * db[k] + db[k + 1];
        return hz[k] + (curve < 0.0 ? 0.5 * (db[k - 1] - db[k + 1]) / curve : 0.0) * (hz[1] - hz[0]);
    }

    /** Where the response first falls 3 dB under its highest point, read
        between harmonics: the half-power point above any resonant peak. */
    double halfPowerHz() const
    {
        const double top = peakDb();
        for (size_t k = peak() + 1; k < db.size(); ++k)
            if (db[k] <= top - 3.0)
            {
                const double t = (db[k - 1] - (top - 3.0)) / (db[k - 1] - db[k]);
                return hz[k - 1] * std::pow (hz[k] / hz[k - 1], t);
            }
        return hz.back();
    }
};

double octavesBetween (double a, double b) { return std::abs (std::log2 (a / b)); }

const juce::NamedValueSet filter2On { { "filter2Active", true } };
} // namespace

TEST (VoiceSignalPath, FilterTypesAtTheirDefiningPoints)
{
    // Note 69 is 440 Hz; every filter is tuned to it. The open low-pass passes the note unchanged.
    const float atNote = cutoffFor (440.0);
    const auto open = playNote ({}, {}, 69, 0.8);
    const double reference = toneDb (open, 440.0);
    ASSERT_GT (reference, -40.0);

    struct Case
    {
        const char* name;
        Settings settings;
        juce::NamedValueSet root;
        double expectedDb, toleranceDb;
    };
    const Case cases[] = {
        { "LP 12 dB", { { "filttype", 0 }, { "cutoff", atNote } }, {}, -6.02, 0.1 },
        { "LP 24 dB", { { "filttype", 0 }, { "filtslope", 1 }, { "cutoff", atNote } }, {}, -9.03, 0.1 },
        { "HP 12 dB", { { "filttype", 2 }, { "cutoff", atNote } }, {}, -6.02, 0.1 },
        { "HP 24 dB", { { "filttype", 2 }, { "filtslope", 1 }, { "cutoff", atNote } }, {}, -9.03, 0.1 },
        { "BP 12 dB at its centre", { { "filttype", 1 }, { "cutoff", atNote } }, {}, -6.02, 0.1 },
        { "NOTCH at its centre", { { "filttype", 7 }, { "cutoff", atNote } }, {}, -60.0, 25.0 },
        { "LP 24 dB one octave below the note", { { "filttype", 0 }, { "filtslope", 1 }, { "cutoff", cutoffFor (220.0) } }, {}, -26.28, 0.3 },
        { "parallel LP and LP average to one LP", { { "cutoff", atNote }, { "f2_cutoff", atNote }, { "filt2route", 1 } },
          filter2On, -6.02, 0.1 },
        { "series LP into LP", { { "cutoff", atNote }, { "f2_cutoff", atNote } }, filter2On, -12.04, 0.15 },
        { "filter section bypassed", { { "cutoff", atNote } }, { { "filterBypass", true } }, 0.0, 0.05 },
    };
    for (const auto& c : cases)
    {
        const auto audio = playNote (c.settings, c.root, 69, 0.8);
        EXPECT_EQ (measure::nonFiniteCount (audio), 0) << c.name;
        EXPECT_NEAR (toneDb (audio, 440.0) - reference, c.expectedDb, c.toleranceDb) << c.name;
    }
}

TEST (VoiceSignalPath, CutoffMovesTheSpectrumOfThePlayedNote)
{
    // A low cutoff keeps the upper harmonics out; key tracking carries the cutoff up with the note.
    const auto open = playNote ({}, {}, 45, 0.8);
    const auto closed = playNote ({ { "cutoff", cutoffFor (300.0) }, { "filtslope", 1 } }, {}, 45, 0.8);
    const auto tracked = playNote ({ { "cutoff", cutoffFor (300.0) }, { "filtslope", 1 }, { "keytrack", 1 } }, {}, 81, 0.8);
    const auto trackedOff = playNote ({ { "cutoff", cutoffFor (300.0) }, { "filtslope", 1 } }, {}, 81, 0.8);
    const double openHigh = measure::energyFractionAbove (open, 0, rate, 1000.0, at (0.3), at (0.4));
    ASSERT_GT (openHigh, 0.01);
    EXPECT_LT (measure::energyFractionAbove (closed, 0, rate, 1000.0, at (0.3), at (0.4)), 0.05 * openHigh);
    // Note 81 is 880 Hz: without key tracking the 300 Hz cutoff sits far below
    // it, with it the cutoff moves up by the 21 semitones from the anchor.
    EXPECT_GT (toneDb (tracked, 880.0) - toneDb (trackedOff, 880.0), 12.0);
}

TEST (VoiceSignalPath, OversampledLaddersKeepTheTotalLatency)
{
    // Fully open, LP and LADDER both pass the note; the ladder runs at twice
    // the rate and carries 31 samples of latency, which the output alignment
    // takes back, and parallel with an LP it delays the LP to match. (The
    // amplifier follows the filters, so only its attack is not delayed: the
    // comparison starts once the note is steady.)
    const auto lp = playNote ({}, {}, 60, 0.3);
    const auto ladder = playNote ({ { "filttype", 4 } }, {}, 60, 0.3);
    const auto diodeWithLp = playNote ({ { "filttype", 5 }, { "filt2route", 1 } }, filter2On, 60, 0.3);
    const auto lpWithLadder = playNote ({ { "f2_filttype", 4 }, { "filt2route", 1 } }, filter2On, 60, 0.3);
    const auto twoLadders = playNote ({ { "filttype", 4 }, { "f2_filttype", 5 }, { "filt2route", 1 } }, filter2On, 60, 0.3);
    const float level = measure::peak (lp);
    ASSERT_GT (level, 1.0e-2f);
    const int steady = at (0.05);
    EXPECT_LT (largestDifference (lp, ladder, steady), 1.0e-2 * level);
    EXPECT_LT (largestDifference (lp, diodeWithLp, steady), 1.0e-2 * level);
    EXPECT_LT (largestDifference (lp, lpWithLadder, steady), 1.0e-2 * level);
    EXPECT_LT (largestDifference (lp, twoLadders, steady), 1.0e-2 * level);
}

TEST (VoiceSignalPath, ResoRingsAtTheModesOfItsMaterial)
{
    // CLANG's second mode lies at 2.7565 times the note: 606.4 Hz for note 57,
    // where the oscillator has no harmonic. The strike and the note ring it.
    const Settings reso { { "filttype", 9 }, { "filtreso_material", 4 }, { "keytrack", 1 }, { "keytrack_anchor", 57 },
                          { "resonance", 0.8f }, { "filtreso_excite", 1 }, { "filtreso_mix", 1 }, { "cutoff", 1 } };
    const auto rung = playNote (reso, {}, 57, 0.8);
    const auto plain = playNote ({}, {}, 57, 0.8);
    const double mode = 220.0 * 2.7565;
    EXPECT_EQ (measure::nonFiniteCount (rung), 0);
    EXPECT_GT (toneDb (rung, mode) - toneDb (plain, mode), 20.0) << "the bank adds its own mode";
    EXPECT_GT (toneDb (rung, mode) - toneDb (rung, 520.0), 15.0) << "a peak, not a raised floor";

    // HARMONIC passes the note's harmonics; ODD leaves out the even ones.
    auto odd = reso;
    odd[1].second = 1.0f;
    auto harmonic = reso;
    harmonic[1].second = 0.0f;
    const auto oddAudio = playNote (odd, {}, 57, 0.8), harmonicAudio = playNote (harmonic, {}, 57, 0.8);
    EXPECT_GT ((toneDb (harmonicAudio, 440.0) - toneDb (harmonicAudio, 660.0)) - (toneDb (oddAudio, 440.0) - toneDb (oddAudio, 660.0)),
               12.0);
}

TEST (VoiceSignalPath, MeshRingsAtThePitchOfTheNote)
{
    // The same note with and without AIR: the difference is the voice's air
    // layer alone. Plain noise has no pitch; through the mesh it rings at the note.
    const auto dry = playNote ({}, {}, 45, 0.8);
    const auto withMesh = playNote ({ { "air", 1 }, { "mesh", 1 } }, {}, 45, 0.8);
    const auto withAir = playNote ({ { "air", 1 } }, {}, 45, 0.8);
    const auto layer = [&dry] (juce::AudioBuffer<float> audio)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                audio.setSample (c, i, audio.getSample (c, i) - dry.getSample (c, i));
        return audio;
    };
    const auto meshLayer = layer (withMesh), airLayer = layer (withAir);
    ASSERT_GT (measure::rms (meshLayer, 0, at (0.3), at (0.4)), 1.0e-3f);
    ASSERT_GT (measure::rms (airLayer, 0, at (0.3), at (0.4)), 1.0e-3f);
    const double period = rate / 110.0;
    EXPECT_GT (correlationAt (meshLayer, period), 0.15) << "the mesh repeats every period of the note";
    for (const double off : { 0.5, 0.75, 1.25, 1.5 })
        EXPECT_LT (std::abs (correlationAt (meshLayer, off * period)), 0.05) << "and at no other lag, " << off;
    EXPECT_LT (std::abs (correlationAt (airLayer, period)), 0.05) << "plain air has no pitch";
}

TEST (VoiceSignalPath, BodyBandsLiftTheirFrequencies)
{
    // All three bands at 990 Hz, the ninth harmonic of note 45: with full
    // mix and gains the band adds three times the signal there (+12 dB) and
    // leaves the fundamental nearly alone.
    const auto plain = playNote ({}, {}, 45, 0.8);
    const auto body = playNote ({ { "body_mix", 1 }, { "body_f1", 990 }, { "body_f2", 990 }, { "body_f3", 990 }, { "body_q", 6 } },
                                {}, 45, 0.8);
    EXPECT_NEAR (toneDb (body, 990.0) - toneDb (plain, 990.0), 12.04, 0.5);
    EXPECT_NEAR (toneDb (body, 110.0) - toneDb (plain, 110.0), 0.0, 1.0);
}

TEST (VoiceSignalPath, ExtremeSettingsStayFiniteAndBounded)
{
    struct Case
    {
        const char* name;
        Settings settings;
        juce::NamedValueSet root;
        double sampleRate;
    };
    const Case cases[] = {
        { "LADDER self-oscillating", { { "filttype", 4 }, { "resonance", 1 }, { "cutoff", 0.5f } }, {}, rate },
        { "DIODE self-oscillating", { { "filttype", 5 }, { "resonance", 1 }, { "cutoff", 0.5f } }, {}, 192000.0 },
        { "CMB at full feedback", { { "filttype", 3 }, { "resonance", 1 }, { "cutoff", 0 } }, {}, 96000.0 },
        { "RESO endless BUZZ", { { "filttype", 9 }, { "filtreso_material", 3 }, { "resonance", 1 }, { "filtreso_excite", 1 },
                                 { "filtreso_gain", 24 }, { "filtreso_modes", 32 } }, {}, 44100.0 },
        { "parallel ladders with air and mesh",
          { { "filttype", 4 }, { "resonance", 1 }, { "f2_filttype", 5 }, { "f2_resonance", 1 }, { "filt2route", 1 },
            { "air", 1 }, { "mesh", 1 }, { "aircolor", 1 }, { "body_mix", 1 }, { "body_q", 20 } }, filter2On, rate },
    };
    for (const auto& c : cases)
    {
        const auto audio = playNote (c.settings, c.root, 30, 0.5, c.sampleRate);
        EXPECT_EQ (measure::nonFiniteCount (audio), 0) << c.name;
        EXPECT_LT (measure::peak (audio), 16.0f) << c.name;
        EXPECT_GT (measure::peak (audio), 1.0e-3f) << c.name;
    }
}

TEST (VoiceSignalPath, PerVoiceDelayEchoesOutliveTheNote)
{
    // A short note through DELAY in POLY mode: the voice's own delay copy
    // keeps the voice running through the quiet gaps between its echoes.
    const Settings settings { { "fxDelay_poly", 1 }, { "fxDelay_time", 0.25f }, { "fxDelay_feedback", 0.6f },
                              { "fxDelay_mix", 0.5f }, { "arelease", 0.005f }, { "aattack", 0.001f } };
    const juce::NamedValueSet delayOn { { "fxBypass3", false } };
    const auto audio = playNote (settings, delayOn, 60, 1.2, rate, 0.05);
    const auto rmsAt = [&audio] (double from, double to) { return measure::rms (audio, 0, at (from), at (to) - at (from)); };
    const float note = rmsAt (0.01, 0.05);
    ASSERT_GT (note, 1.0e-2f);
    EXPECT_LT (rmsAt (0.12, 0.22), 1.0e-3f * note) << "silence after the note";
    for (const double echo : { 0.25, 0.5, 0.75 })
        EXPECT_GT (rmsAt (echo + 0.01, echo + 0.05), 0.02f * note) << "echo at " << echo << " s";
}

TEST (VoiceSignalPath, PanKnobsPlaceTheVoiceByItsMorphPosition)
{
    // PAN and PAN B are blended by the voice's morph position; ENGINE MODE A
    // alone makes both lanes PAN's.
    struct Case
    {
        const char* name;
        Settings settings;
        float leftShare; // of the summed level
    };
    const Case cases[] = {
        { "centred", {}, 0.5f },
        { "PAN hard left at position 0", { { "pan", 0 }, { "pan_b", 1 }, { "position", 0 } }, 1.0f },
        { "PAN B hard right at position 1", { { "pan", 0 }, { "pan_b", 1 }, { "position", 1 } }, 0.0f },
        { "half-way between", { { "pan", 0 }, { "pan_b", 1 }, { "position", 0.5f } }, 0.5f },
        { "engine A alone keeps PAN", { { "pan", 0 }, { "pan_b", 1 }, { "position", 1 }, { "engmode", 0 } }, 1.0f },
    };
    for (const auto& c : cases)
    {
        const auto audio = playNote (c.settings, {}, 57, 0.5);
        const float l = measure::rms (audio, 0, at (0.2), at (0.2)), r = measure::rms (audio, 1, at (0.2), at (0.2));
        ASSERT_GT (l + r, 1.0e-3f) << c.name;
        // Constant power: the shares of the squared levels.
        EXPECT_NEAR (l * l / (l * l + r * r), c.leftShare, 0.02f) << c.name;
    }
}

TEST (VoiceSignalPath, DiodeCornerAndResonantPeakSitAtTheCutoff)
{
    // The harmonics of a played saw sample the response; near each cutoff
    // they lie a fifth of an octave apart or closer. At the note's full level
    // the stages saturate, which must not move the corner either. Whatever
    // the stored slope, the diode's half-power point is at CUTOFF without
    // resonance and its resonant peak is there with it, above the input;
    // resonance costs its pass band no more level than it costs the
    // transistor ladder's.
    struct Case
    {
        double cutoffHz;
        int note;
    };
    const Case cases[] = { { 250.0, 24 }, { 1000.0, 36 }, { 4000.0, 48 } };
    for (const auto& c : cases)
    {
        const double f0 = 440.0 * std::pow (2.0, (c.note - 69) / 12.0);
        const auto play = [&] (int type, int slope, float resonance, const juce::NamedValueSet& root = {})
        {
            return playNote ({ { "engmode", 0 }, { "shape", 0 }, { "cutoff", cutoffFor (c.cutoffHz) }, { "filttype", (float) type },
                               { "filtslope", (float) slope }, { "resonance", resonance } },
                             root, c.note, 0.8);
        };
        const auto open = play (0, 0, 0.0f, { { "filterBypass", true } });
        const auto response = [&] (const juce::AudioBuffer<float>& audio) { return HarmonicResponse (audio, open, f0, 4.0 * c.cutoffHz); };
        const double ladderPassDb = response (play (4, 1, 0.95f)).db[0];
        for (const int slope : { 0, 1 })
        {
            const auto where = juce::String (c.cutoffHz) + " Hz, slope " + juce::String (slope);
            const auto resonantAudio = play (5, slope, 0.95f);
            const auto plain = response (play (5, slope, 0.0f)), resonant = response (resonantAudio);
            ASSERT_EQ (measure::nonFiniteCount (resonantAudio), 0) << where;
            EXPECT_LT (octavesBetween (plain.halfPowerHz(), c.cutoffHz), 1.0 / 6.0) << where;
            EXPECT_LT (octavesBetween (resonant.peakHz(), c.cutoffHz), 1.0 / 6.0) << where;
            EXPECT_GT (resonant.peakDb(), 3.0) << where;
            EXPECT_NEAR (resonant.db[0], ladderPassDb, 1.5) << where << ": the pass band";
        }
    }
}
