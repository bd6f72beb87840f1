// REFINE from the processor: the imported note's engines tuned toward its
// cycles, heard closer to the note, as one undo step; refusals change nothing.
#include "analysis/sample/SampleFiles.h"

#include "processor/PluginProcessor.h"
#include "support/ImportAndPlay.h"
#include "support/Measure.h"
#include "support/StateTrees.h"
#include "support/TempFolder.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vesktest::samples;
namespace measure = vesktest::measure;

namespace
{
constexpr double rate = 48000.0, f0 = 220.0;
constexpr int comparedHarmonics = 24;

/** A 20 % pulse at 220 Hz: harmonic k at |sin (0.2 pi k)| / k, every fifth missing. */
std::vector<float> pulseNote()
{
    std::vector<std::pair<double, double>> sines;
    for (int k = 1; k * f0 < 20000.0; ++k)
        sines.push_back ({ k * f0, 0.4 * std::abs (std::sin (0.2 * juce::MathConstants<double>::pi * k)) / k });
    return partials (sines, 2.0, rate);
}

/** Levels of harmonics 1..24 in dB against the strongest, floored at -60 dB. */
std::vector<double> harmonicLevels (const juce::AudioBuffer<float>& audio, int start, int length)
{
    std::vector<double> amplitude;
    for (int k = 1; k <= comparedHarmonics; ++k)
        amplitude.push_back (measure::toneAmplitude (audio, 0, rate, k * f0, start, length));
    const double strongest = *std::max_element (amplitude.begin(), amplitude.end());
    std::vector<double> db;
    for (double a : amplitude)
        db.push_back (std::max (-60.0, 20.0 * std::log10 (a / strongest + 1.0e-12)));
    return db;
}

/** Mean squared dB difference of two sets of harmonic levels. */
double distance (const std::vector<double>& a, const std::vector<double>& b)
{
    double sum = 0.0;
    for (size_t k = 0; k < a.size(); ++k)
        sum += (a[k] - b[k]) * (a[k] - b[k]);
    return sum / (double) a.size();
}

float plain (VeskAudioProcessor& p, const char* id) { return p.getParameterState().getRawParameterValue (id)->load(); }

struct RefineAction : ::testing::Test
{
    vesktest::TempFolder folder;
    vesktest::TestHost host;
    std::vector<float> note = pulseNote();
    VeskAudioProcessor& p() { return host.vesk(); }

    void SetUp() override
    {
        host.processor().setNonRealtime (true);
        host.prepare (rate, 256);
    }

    void importNote()
    {
        const auto file = folder.file ("pulse.wav");
        ASSERT_TRUE (writeAudio (file, { note }, rate, 32));
        VeskAudioProcessor::SampleImportOutcome outcome;
        ASSERT_TRUE (p().importSample (file, true, nullptr, &outcome)) << outcome.message;
        ASSERT_NE ((int) plain (p(), "shape"), (int) shapeDraw) << "the import should leave descriptors to refine";
    }

    /** The imported patch played at the note's own pitch, measured on its sustain. */
    std::vector<double> playedLevels()
    {
        host.addMidi (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), host.samplesRendered());
        const auto audio = host.renderSeconds (1.0).audio;
        host.addMidi (juce::MidiMessage::noteOff (1, 57), host.samplesRendered());
        host.renderSeconds (1.5);
        EXPECT_EQ (measure::nonFiniteCount (audio), 0);
        return harmonicLevels (audio, (int) (0.4 * rate), (int) (0.4 * rate));
    }

    std::vector<double> sourceLevels()
    {
        juce::AudioBuffer<float> source (1, (int) note.size());
        source.copyFrom (0, 0, note.data(), (int) note.size());
        return harmonicLevels (source, (int) (0.5 * rate), (int) (0.4 * rate));
    }
};
} // namespace

TEST_F (RefineAction, AFullRefineBringsThePlayedNoteCloserToTheFile)
{
    importNote();
    const double before = distance (playedLevels(), sourceLevels());

    juce::String reason;
    ASSERT_TRUE (p().refineEngines (true, &reason)) << reason;
    const double after = distance (playedLevels(), sourceLevels());
    EXPECT_LT (after, 0.25 * before) << "before " << before << " dB^2, after " << after << " dB^2";
}

TEST_F (RefineAction, AQuickRefineIsOneUndoStep)
{
    importNote();
    const auto before = p().captureFullState();
    ASSERT_TRUE (p().refineEngines (false));
    const auto after = p().captureFullState();
    ASSERT_FALSE (before.isEquivalentTo (after)) << "the refine should move some descriptor";
    EXPECT_EQ (p().getUndoManager().getUndoDescription(), "REFINE");

    ASSERT_TRUE (p().getUndoManager().undo());
    EXPECT_TRUE (p().captureFullState().isEquivalentTo (before));
    ASSERT_TRUE (p().getUndoManager().redo());
    EXPECT_TRUE (p().captureFullState().isEquivalentTo (after));
}

TEST_F (RefineAction, WithoutAnImportOrWithADrawnCycleNothingChanges)
{
    const auto refused = [this] (const char* why)
    {
        const auto state = p().captureFullState();
        juce::String reason;
        EXPECT_FALSE (p().refineEngines (true, &reason));
        EXPECT_TRUE (reason.startsWith (why)) << reason;
        EXPECT_TRUE (p().captureFullState().isEquivalentTo (state));
    };
    refused ("Import a wavetable first");

    importNote();
    p().setPlainParameter ("shape_b", (float) shapeDraw);
    refused ("This patch plays the sample's exact harmonic levels through a DRAW cycle");
}

// The imported note played after REFINE, against the same note played as
// imported, both measured against the file: a refined timbre keeps the
// note's loudness (the tables play every frame at one peak, whatever its
// crest factor) and its brightness comes no farther from the file's, for a
// note whose colour the import split between the engine and a moving
// low-pass as for a plain pulse, which comes closer (also with engine A
// alone sounding), a low sine gets no steps or drive added, and a lead
// whose vibrato blurs its upper harmonics is not charged for them.
TEST (RefinedImport, KeepsTheLevelAndComesNoFartherFromTheSourcesBrightness)
{
    vesktest::sources::SourceNote pulse;
    pulse.family = "pulse";
    pulse.channels = { pulseNote() };
    pulse.midiNote = 57;
    pulse.noteOff = 2.0;
    struct Case
    {
        vesktest::sources::SourceNote note;
        bool closer; // whether the refine must bring the brightness closer, not only keep it
        bool engineAOnly = false; // the player leaves only engine A sounding, engine B another shape
        double slack = 0.005;     // how much farther the brightness may come (a vibrato's blurred top moves a little)
    };
    const Case cases[] { { vesktest::sources::familyNote ("bowed brightening"), false },
                         { pulse, true },
                         { pulse, true, true },
                         { vesktest::sources::familyNote ("sub"), false },
                         { vesktest::sources::familyNote ("vibrato lead"), false, false, 0.05 } };

    const vesktest::TempFolder folder;
    for (const auto& c : cases)
    {
        const auto edit = [&c] (VeskAudioProcessor& p) {
            if (! c.engineAOnly)
                return;
            p.setPlainParameter ("engmode", 0.0f);
            p.setPlainParameter ("shape_b", 2.0f); // TRIANGLE: B's refine starts elsewhere and moves its level otherwise
        };
        const auto imported = vesktest::importAndPlay (c.note, folder.folder(), [&edit] (VeskAudioProcessor& p, juce::String&) {
            edit (p);
            return true;
        });
        ASSERT_TRUE (imported.imported) << c.note.family << ": " << imported.message;
        for (const bool full : { false, true })
        {
            const auto refined = vesktest::importAndPlay (c.note, folder.folder(), [full, &edit] (VeskAudioProcessor& p, juce::String& why) {
                edit (p);
                return p.refineEngines (full, &why);
            });
            const auto name = c.note.family + (c.engineAOnly ? ", engine A alone" : "") + (full ? ", full" : ", quick");
            ASSERT_TRUE (refined.imported) << name << ": " << refined.message;
            EXPECT_EQ (refined.nonFiniteSamples, 0) << name;
            EXPECT_NEAR (refined.renderLevelDb, imported.renderLevelDb, 0.3) << name;
            const double allowed = c.closer ? 0.5 * imported.centroidError : imported.centroidError + c.slack;
            EXPECT_LE (refined.centroidError, allowed)
                << name << ": centroid " << imported.renderCentroidHz << " -> " << refined.renderCentroidHz << " Hz, source "
                << imported.sourceCentroidHz << " Hz";
        }
    }
}
