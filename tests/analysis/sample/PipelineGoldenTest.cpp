// The whole import analysis on a set of synthesised notes: the key fields of
// each record are compared with a checked-in golden file within per-field
// tolerances, so a change to any stage that moves a result shows up here.
// Set VESK_UPDATE_GOLDEN=1 to rewrite the file after an intended change, then
// review the difference before checking it in.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/LoadSample.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>

using namespace VeskSampleImport;
using namespace vesktest::samples;

namespace
{
constexpr double pi = 3.14159265358979323846;

// The folder comes from the build's VESK_TEST_DATA_DIR and not from the working directory, so an
// update run writes to the same file that later runs read.
const juce::File goldenFile()
{
    return juce::File (juce::String (VESK_TEST_DATA_DIR) + "/analysis/sample/golden/pipeline.json");
}

// The name serves three times: as key in the golden JSON, as stem of the audio file and for lookup
// by name in the repeat test. Renaming a fixture therefore needs a golden rewrite. The audio is
// only synthesised when `make` is called, so listing the fixtures costs next to nothing.
struct Fixture
{
    const char* name;
    double rate;
    std::function<Channels()> make;
};

// The first part sets the length: longer parts are cut there, shorter ones count as silence after
// their end. The list must not be empty, since its first element is read straight away.
std::vector<float> sum (std::initializer_list<std::vector<float>> parts)
{
    std::vector<float> x (parts.begin()->size(), 0.0f);
    for (const auto& p : parts)
        for (size_t i = 0; i < x.size() && i < p.size(); ++i)
            x[i] += p[i];
    return x;
}

// Works on its own copy, so the caller's signal stays usable. `gainAt` is given seconds, not
// samples: at 44100 Hz, sample 22050 asks for the gain at 0.5 s.
std::vector<float> scaled (std::vector<float> x, const std::function<double (double)>& gainAt, double rate)
{
    for (size_t i = 0; i < x.size(); ++i)
        x[i] *= (float) gainAt ((double) i / rate);
    return x;
}

/** About a dozen notes, each picked for the stages it exercises. */
const std::vector<Fixture>& fixtures()
{
    // Built on the first call and kept for the whole run, so references and iterators taken from
    // separate calls all point into the same vector.
    static const std::vector<Fixture> all {
        { "saw", 44100, [] { return Channels { saw (220, 2.0, 44100, 0.5f) }; } },
        { "square", 44100,
          [] {
              std::vector<std::pair<double, double>> sines;
              // Odd harmonics at 1/h level make a square wave. The limit is 0.45 * 44100 = 19845
              // Hz, so the last one is h = 59 at 19470 Hz, which keeps the series under half the
              // sample rate with no aliasing.
              for (int h = 1; h * 330.0 < 0.45 * 44100; h += 2)
                  sines.emplace_back (h * 330.0, 0.4 / h);
              return Channels { partials (sines, 2.0, 44100) };
          } },
        { "adsr note", 44100, [] { return Channels { adsrNote (110, 3.0, 44100, 0.05, 0.3, 0.5f, 2.3, 0.4) }; } },
        { "tremolo", 44100,
          [] {
              // The gain swings between 2/3 and 4/3 five times a second, a ratio of 2 or about 6
              // dB from trough to crest.
              return Channels { scaled (adsrNote (110, 3.5, 44100, 0.02, 0.1, 1.0f, 3.0, 0.3),
                                        [] (double t) { return 1.0 + std::sin (2.0 * pi * 5.0 * t) / 3.0; }, 44100) };
          } },
        { "vibrato", 48000, [] { return Channels { vibratoSaw (220, 3.0, 48000, 5.0, 0.5) }; } },
        { "saw triad", 44100,
          [] {
              // The upper two notes lie four and seven equal-tempered semitones above 220 Hz, a
              // major triad. All three have the same level, so none stands out as the one true
              // pitch.
              return Channels { sum ({ saw (220.0, 2.0, 44100, 0.25f), saw (277.18, 2.0, 44100, 0.25f),
                                       saw (329.63, 2.0, 44100, 0.25f) }) };
          } },
        { "kick sweep", 44100,
          [] {
              // A sine falling from 180 Hz to 50 Hz within 60 ms, dying in half a second.
              std::vector<float> x (44100);
              double phase = 0.0;
              for (size_t i = 0; i < x.size(); ++i)
              {
                  const double t = (double) i / 44100;
                  x[i] = (float) (0.8 * std::exp (-t / 0.15) * std::sin (phase));
                  // The phase is summed from the momentary frequency, because sin (2 pi f(t) t)
                  // would sound at another pitch while f changes. The step goes from 180 Hz at the
                  // start to 50 + 130 * exp (-3), about 56.5 Hz, at 60 ms.
                  phase += 2.0 * pi * (50.0 + 130.0 * std::exp (-t / 0.02)) / 44100;
              }
              return Channels { x };
          } },
        { "stiff partials", 44100,
          [] {
              std::vector<RingingMode> modes;
              // Each partial is stretched by sqrt (1 + 0.0004 k^2): the tenth sounds near 1121.8
              // Hz instead of 1100. The loop limit tests the unstretched frequency, so the last
              // one, k = 72, has 7920 Hz there but sounds near 13.9 kHz, still below half the
              // sample rate.
              for (int k = 1; k * 110.0 < 8000.0; ++k)
                  modes.push_back ({ k * 110.0 * std::sqrt (1.0 + 4.0e-4 * k * k), 0.3 / k, 4.0 / std::sqrt (k) });
              return Channels { ringingModes (modes, 3.0, 44100, 0) };
          } },
        { "stereo -6 dB", 48000,
          [] {
              // The right channel is the left one at half gain, 20 log10 (0.5) = -6.02 dB, so the
              // two differ in level and in nothing else.
              auto left = adsrNote (165, 2.5, 48000, 0.02, 0.2, 0.7f, 2.0, 0.3);
              return Channels { left, scaled (left, [] (double) { return 0.5; }, 48000) };
          } },
        { "detuned stack", 44100,
          [] {
              std::vector<float> x ((size_t) (3.0 * 44100), 0.0f);
              // The five voices sit at -20, -10, 0, 10 and 20 cents, from about 197.7 to 202.3 Hz.
              // The silent buffer above comes first in each sum and so fixes the length.
              for (int v = 0; v < 5; ++v)
                  x = sum ({ x, saw (200.0 * std::pow (2.0, (v - 2) * 10.0 / 1200.0), 3.0, 44100, 0.15f) });
              return Channels { x };
          } },
        { "noise burst", 44100,
          [] {
              return Channels { scaled (noise (1.5, 44100, 0.8f, 21), [] (double t) { return std::exp (-t / 0.2); },
                                        44100) };
          } },
        { "breathy attack", 48000,
          [] {
              // The hiss gain starts at 0.104 and is down to about 0.009 after 0.36 s. The
              // constant 0.004 leaves a faint noise under the whole note, so the attack and the
              // later part differ in noise level.
              const auto hiss = scaled (noise (2.5, 48000, 1.0f, 11),
                                        [] (double t) { return 0.004 + 0.1 * std::exp (-t / 0.12); }, 48000);
              return Channels { sum ({ saw (330, 2.5, 48000, 0.4f), hiss }) };
          } },
        { "modal strike", 48000, [] { return Channels { modalStrike() }; } },
    };
    return all;
}

/** One compared field: its value and how far a result may move from the golden one. */
struct Field
{
    const char* name;
    // An absolute distance in the field's own unit. Zero is for flags and other values that must
    // not move at all.
    double tolerance;
    // Everything is read as a double, so that flags, counts and floats can share one table and one
    // comparison.
    std::function<double (const Info&)> get;
};

// This table drives writing, golden comparison and the repeat test alike. A field added here fails
// the golden test until the file is rewritten, and names must be unique because they become JSON
// keys.
const std::vector<Field>& fields()
{
    static const std::vector<Field> all {
        { "ok", 0, [] (const Info& i) { return (double) i.ok; } },
        { "pitched", 0, [] (const Info& i) { return (double) i.pitched; } },
        { "fundamentalHz", 0.5, [] (const Info& i) { return (double) i.fundamentalHz; } },
        { "chordDetected", 0, [] (const Info& i) { return (double) i.chordDetected; } },
        { "sweepDetected", 0, [] (const Info& i) { return (double) i.sweepDetected; } },
        { "inharmonic", 0, [] (const Info& i) { return (double) i.inharmonic; } },
        { "gainModFound", 0, [] (const Info& i) { return (double) i.gainMod.found; } },
        { "pitchModFound", 0, [] (const Info& i) { return (double) i.pitchMod.found; } },
        { "unisonFound", 0, [] (const Info& i) { return (double) i.unisonFound; } },
        { "filterMoving", 0, [] (const Info& i) { return (double) i.filterMoving; } },
        { "bodyFound", 0, [] (const Info& i) { return (double) i.bodyFound; } },
        { "ampAttack", 0.02, [] (const Info& i) { return (double) i.ampAttack; } },
        { "ampSustain", 0.05, [] (const Info& i) { return (double) i.ampSustain; } },
        { "holdTime", 0.05, [] (const Info& i) { return (double) i.holdTime; } },
        { "harmonicsA", 2, [] (const Info& i) { return (double) i.harmonicsA; } },
        { "nhrDbA", 3, [] (const Info& i) { return (double) i.nhrDbA; } },
        { "noiseA", 0.02, [] (const Info& i) { return (double) i.noiseA; } },
        { "noiseB", 0.02, [] (const Info& i) { return (double) i.noiseB; } },
        { "noiseToneA", 0.05, [] (const Info& i) { return (double) i.noiseToneA; } },
        { "subOctaveA", 0.03, [] (const Info& i) { return (double) i.subOctaveA; } },
        { "stereoEngines", 0, [] (const Info& i) { return (double) i.stereoEngines; } },
        { "rightLeftDb", 0.1, [] (const Info& i) { return (double) i.rightLeftDb; } },
        { "pan", 0.01, [] (const Info& i) { return (double) i.pan; } },
        { "lrCorrelation", 0.02, [] (const Info& i) { return (double) i.lrCorrelation; } },
        { "sideDecorrelated", 0.02, [] (const Info& i) { return (double) i.sideDecorrelated; } },
        { "burstFound", 0, [] (const Info& i) { return (double) i.burstFound; } },
        { "burstAmount", 0.03, [] (const Info& i) { return (double) i.burstAmount; } },
        { "burstTau", 0.02, [] (const Info& i) { return (double) i.burstTau; } },
        { "fineTuneCents", 1, [] (const Info& i) { return (double) i.fineTuneCents; } },
        { "resoAnalysed", 0, [] (const Info& i) { return (double) i.resoAnalysed; } },
        { "resoFitAccepted", 0, [] (const Info& i) { return (double) i.resoFitAccepted; } },
        { "resoMaterial", 0, [] (const Info& i) { return (double) i.resoMaterial; } },
        { "resoPartials", 1, [] (const Info& i) { return (double) i.resoPartials; } },
        { "resoModes", 1, [] (const Info& i) { return (double) i.resoModes; } },
        { "resoDecay", 0.03, [] (const Info& i) { return (double) i.resoDecay; } },
        { "resoPosition", 0.02, [] (const Info& i) { return (double) i.resoPosition; } },
        { "resoTone", 0.05, [] (const Info& i) { return (double) i.resoTone; } },
    };
    return all;
}

struct Analysis
{
    Info info;
    // loadSample gets bare pointers with no length, so these vectors must be at least as long as
    // what it writes. The zero fill gives an untouched buffer a defined content that can be
    // compared.
    std::vector<float> cycleA = std::vector<float> (4096, 0.0f), cycleB = std::vector<float> (4096, 0.0f);
};

// A failed load is reported with its message but does not stop the caller, which still gets the
// record. gtest's ASSERT macros cannot be used in a function that returns a value.
Analysis analyseFile (const juce::File& file)
{
    Analysis a;
    juce::String message;
    a.info = loadSample (file, a.cycleA.data(), a.cycleB.data(), &message);
    EXPECT_TRUE (a.info.ok) << file.getFileName() << ": " << message;
    return a;
}

// Spaces in the name become underscores, so "saw triad" is written as saw_triad.wav. The caller
// owns the folder and keeps it until the analysis is done.
juce::File writeFixture (const vesktest::TempFolder& folder, const Fixture& f)
{
    const auto file = folder.file (juce::String (f.name).replaceCharacter (' ', '_') + ".wav");
    EXPECT_TRUE (writeAudio (file, f.make(), f.rate, 32));
    return file;
}

juce::var record (const Info& info)
{
    // DynamicObject is reference counted: the var returned below takes it over, so nothing here
    // deletes it.
    auto* object = new juce::DynamicObject();
    for (const auto& f : fields())
    {
        // Rounded so the file reads well; the tolerances are far coarser.
        const double v = f.get (info);
        object->setProperty (f.name, std::round (v * 1.0e5) / 1.0e5);
    }
    return juce::var (object);
}
} // namespace

TEST (PipelineGolden, KeyFieldsMatchTheGoldenRecords)
{
    vesktest::TempFolder folder;
    auto* results = new juce::DynamicObject();
    // The var owns the object from here on, while `results` stays a plain pointer for filling it.
    juce::var all (results);
    for (const auto& f : fixtures())
        results->setProperty (f.name, record (analyseFile (writeFixture (folder, f)).info));

    const char* update = std::getenv ("VESK_UPDATE_GOLDEN");
    // Only the exact value 1 rewrites the file. An update run then goes on to the comparison
    // below, which reads back what was just written.
    if (update != nullptr && juce::String (update) == "1")
    {
        // Written beside the golden file and then moved over it, so a failed write leaves the old
        // records in place.
        const auto tmp = goldenFile().getSiblingFile ("pipeline.json.tmp");
        ASSERT_TRUE (tmp.replaceWithText (juce::JSON::toString (all) + "\n"));
        ASSERT_TRUE (tmp.moveFileTo (goldenFile()));
    }

    const auto golden = juce::JSON::parse (goldenFile().loadFileAsString());
    // A missing file loads as empty text, which does not parse to an object, so it ends here as
    // well.
    ASSERT_TRUE (golden.isObject()) << "missing or broken " << goldenFile().getFullPathName();
    // The loop below only looks up fixtures that exist in the table. The count is what catches
    // records left behind by a removed one.
    ASSERT_EQ (golden.getDynamicObject()->getProperties().size(), (int) fixtures().size());
    for (const auto& fixture : fixtures())
    {
        const auto& expected = golden[fixture.name];
        ASSERT_TRUE (expected.isObject()) << fixture.name << " is not in the golden file";
        const auto& actual = all[fixture.name];
        for (const auto& field : fields())
        {
            // An absent property would read as 0 and pass unnoticed wherever 0 is the right
            // answer, as with a flag that is off.
            ASSERT_TRUE (expected.hasProperty (field.name)) << fixture.name << ": " << field.name;
            // Both sides were rounded to five decimals, each by up to 0.000005, so together they
            // can add 0.00001 to the difference. The slack covers that and keeps a zero tolerance
            // usable.
            EXPECT_NEAR ((double) actual[field.name], (double) expected[field.name], field.tolerance + 1.0e-5)
                << fixture.name << ": " << field.name;
        }
    }
}

// Both runs read one file and are compared unrounded with no tolerance, so state carried over from
// the first analysis or a read of unset memory would show as a difference.
TEST (PipelineGolden, SameFileGivesAnIdenticalRecord)
{
    vesktest::TempFolder folder;
    for (const auto* name : { "modal strike", "stereo -6 dB", "breathy attack" })
    {
        // The result is dereferenced directly, so each name in the list must be spelled exactly as
        // in fixtures(). Wrapping in juce::String compares the text instead of the pointers.
        const auto& fixture = *std::find_if (fixtures().begin(), fixtures().end(),
                                             [&] (const Fixture& f) { return juce::String (f.name) == name; });
        const auto file = writeFixture (folder, fixture);
        const auto first = analyseFile (file), second = analyseFile (file);
        for (const auto& field : fields())
            EXPECT_EQ (field.get (first.info), field.get (second.info)) << name << ": " << field.name;
        // From here on come the cycles and curves, which the table of single numbers does not
        // cover.
        EXPECT_EQ (first.cycleA, second.cycleA) << name;
        EXPECT_EQ (first.cycleB, second.cycleB) << name;
        EXPECT_EQ (first.info.burstAmounts, second.info.burstAmounts) << name;
        EXPECT_EQ (first.info.pitchEnvCents, second.info.pitchEnvCents) << name;
        EXPECT_EQ (first.info.filterCutoffCurve, second.info.filterCutoffCurve) << name;
        EXPECT_EQ (first.info.resoT60, second.info.resoT60) << name;
        EXPECT_EQ (first.info.resoLevelErrorFitted, second.info.resoLevelErrorFitted) << name;
        EXPECT_EQ (first.info.lrSpreadDb, second.info.lrSpreadDb) << name;
        EXPECT_EQ (first.info.brightMseg, second.info.brightMseg) << name;
    }
}

TEST (PipelineGolden, DecodedFilesAreAlwaysAnalysedToTheEnd)
{
    // A handful of samples and a lone click decode fine and give a finished
    // record with the stages' start values where they found nothing.
    vesktest::TempFolder folder;
    std::vector<float> click (44100, 0.0f);
    click[20000] = 0.9f;
    auto handful = saw (220.0, 1.0, 44100, 0.25f);
    // 3000 samples are 68 ms, about 15 periods at 220 Hz.
    handful.resize (3000);
    const Channels cases[] = { { handful }, { click } };
    for (const auto& channels : cases)
    {
        // Both cases share the name, which works because each is analysed before the next is
        // written.
        const auto file = folder.file ("edge.wav");
        ASSERT_TRUE (writeAudio (file, channels, 44100, 32));
        const auto a = analyseFile (file);
        EXPECT_FALSE (a.info.resoFitAccepted);
        EXPECT_FALSE (a.info.burstFound);
        // Stops at the first bad value instead of reporting up to 4096 of them.
        for (const float v : a.cycleA)
            ASSERT_TRUE (std::isfinite (v));
    }
}
