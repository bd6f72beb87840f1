// Every family of played note, imported into a patch and played back at its
// key: the render keeps the source's pitch, envelope times and brightness
// over time. The synthesised families are made here from their recipes; the
// recorded ones are notes of sampled instruments kept as fixtures, which the
// import was not tuned on. Each note is imported and played once per run;
// each test reads the same figures.
#include "support/ImportAndPlay.h"
#include "support/RecordedNotes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>

using vesktest::ImportStanding;

namespace
{
std::vector<ImportStanding> importAndPlayAll (const std::vector<vesktest::sources::SourceNote>& notes)
{
    const vesktest::TempFolder folder;
    std::vector<ImportStanding> result;
    for (const auto& note : notes)
        result.push_back (vesktest::importAndPlay (note, folder.folder()));
    return result;
}

const std::vector<ImportStanding>& standings()
{
    static const auto all = importAndPlayAll (vesktest::sources::importFamilies());
    return all;
}

const std::vector<ImportStanding>& recordedStandings()
{
    static const auto all = importAndPlayAll (vesktest::sources::recordedNotes());
    return all;
}

/** Whether the family imported and played without a non-finite sample (a failure names it). */
bool played (const ImportStanding& s)
{
    if (! s.imported)
        ADD_FAILURE() << s.family << ": the import failed: " << s.message;
    else if (s.nonFiniteSamples > 0)
        ADD_FAILURE() << s.family << ": " << s.nonFiniteSamples << " non-finite samples in the render";
    return s.imported && s.nonFiniteSamples == 0;
}

/** The figures still off their target (pitch within 3 cents, envelope times
    within 15 %, centroid within 10 %, the vibrato's rate and depth within
    10 % and its onset within 0.1 s, the power above 10 kHz within 3 dB), as
    "family/measure". Every one stays
    measured: a listed figure that reaches its target fails until it is taken
    off the list, every figure not listed must be on target, and a listed
    family that is not in the suite fails too. */
using OpenFigures = std::set<std::string>;

void expectTarget (const OpenFigures& open, const ImportStanding& s, const char* measure, bool onTarget,
                   const juce::String& figures)
{
    if (open.count (s.family.toStdString() + "/" + measure) > 0)
        EXPECT_FALSE (onTarget) << s.family << ", " << measure << " is on target now (" << figures
                                << "): take it off the open list";
    else
        EXPECT_TRUE (onTarget) << s.family << ", " << measure << ": " << figures;
}

juce::String shownVibrato (const vesktest::measure::Vibrato& v)
{
    return v.found() ? juce::String (v.depthCents, 1) + " cents at " + juce::String (v.rateHz, 2) + " Hz from "
                           + juce::String (v.onsetSeconds, 2) + " s"
                     : juce::String ("none");
}

void expectOpenNamesNotes (const std::vector<ImportStanding>& all, const OpenFigures& open)
{
    for (const auto& entry : open)
    {
        const auto family = entry.substr (0, entry.rfind ('/'));
        EXPECT_TRUE (std::any_of (all.begin(), all.end(), [&] (const auto& s) { return s.family.toStdString() == family; }))
            << entry << " names no note of the suite";
    }
}

void expectEveryTarget (const std::vector<ImportStanding>& all, const OpenFigures& open)
{
    using Times = vesktest::measure::EnvelopeTimes;
    const std::array<std::pair<const char*, double Times::*>, 3> stages { { { "attack", &Times::attack },
                                                                            { "decay", &Times::decay },
                                                                            { "release", &Times::release } } };
    const auto shown = [] (double t) { return t < 0.0 ? juce::String ("none") : juce::String (t, 3) + " s"; };
    expectOpenNamesNotes (all, open);
    for (const auto& s : all)
    {
        if (! played (s))
            continue;
        expectTarget (open, s, "pitch", s.pitchOnTarget(),
                      "source " + juce::String (s.sourceCents, 2) + " cents, render " + juce::String (s.renderCents, 2));
        for (const auto& [name, time] : stages)
            expectTarget (open, s, name, vesktest::timeOnTarget (s.source.*time, s.render.*time),
                          "source " + shown (s.source.*time) + ", render " + shown (s.render.*time));
        expectTarget (open, s, "centroid", s.centroidOnTarget(),
                      "source " + juce::String (s.sourceCentroidHz, 0) + " Hz, render " + juce::String (s.renderCentroidHz, 0)
                          + " Hz, " + juce::String (100.0 * s.centroidError, 1) + " % apart");
        expectTarget (open, s, "vibrato", s.vibratoOnTarget(),
                      "source " + shownVibrato (s.sourceVibrato) + ", render " + shownVibrato (s.renderVibrato));
        expectTarget (open, s, "above 10 kHz", s.highBandOnTarget(),
                      "source " + juce::String (s.sourceHighDb, 1) + " dB, render " + juce::String (s.renderHighDb, 1)
                          + " dB of the power");
    }
}
/** How the level moves while the note is held: where it stands at the
    note-off against its peak ("sustain", within 1 dB) and how far it swings
    over the hold ("movement", within 0.5 dB or a quarter of the source's
    swing). A hold played as a flat line, or a sag that ends high, misses. */
void expectLevelMovement (const std::vector<ImportStanding>& all, const OpenFigures& open)
{
    expectOpenNamesNotes (all, open);
    const auto shown = [] (double source, double render) {
        return "source " + juce::String (source, 1) + " dB, render " + juce::String (render, 1) + " dB";
    };
    for (const auto& s : all)
    {
        if (! s.imported || s.nonFiniteSamples > 0)
            continue;
        const auto &source = s.sourceMovement, &render = s.renderMovement;
        expectTarget (open, s, "sustain", std::abs (render.sustainDb - source.sustainDb) <= 1.0,
                      shown (source.sustainDb, render.sustainDb));
        expectTarget (open, s, "movement", vesktest::movementOnTarget (source.movementDb, render.movementDb),
                      shown (source.movementDb, render.movementDb));
    }
}
} // namespace

TEST (ImportAndPlay, EveryFamilyKeepsItsPitchEnvelopeTimesAndBrightness)
{
    const OpenFigures open {
        "ensemble/decay", "ensemble/centroid",
        "ensemble @0/decay", "ensemble @0/release", "ensemble @0/centroid",
    };
    expectEveryTarget (standings(), open);
}

TEST (ImportAndPlay, EveryRecordedInstrumentKeepsItsPitchEnvelopeTimesAndBrightness)
{
    // Struck, plucked, bowed, blown, sung, organ, mallet and bass notes, low
    // to high, two with vibrato and four tuned off their key.
    EXPECT_GE (recordedStandings().size(), 16u) << "the recorded-note fixtures are missing";
    const OpenFigures open {
        "string ensemble G3/attack", "string ensemble G3/decay",
        "string ensemble G3/centroid",
        "choir aahs C4/decay", "choir aahs C4/centroid",
        "marimba C5/attack",
    };
    expectEveryTarget (recordedStandings(), open);
}

TEST (ImportAndPlay, TheSecondHarmonicStandsToTheFundamentalAsInTheSource)
{
    // Within 3 dB, wherever the source has a second harmonic of weight: a
    // partial whose level beats (detuned copies) or a resonance fitted where
    // none is would lift or sink it against the fundamental.
    // A struck note's partials die at their own rates (a low piano's 2nd
    // harmonic falls well away from its fundamental over the hold), so a
    // cycle drawn late in the hold plays the whole note as it sounds there.
    const OpenFigures open { "ensemble/h2", "ensemble @0/h2" };
    for (const auto* suite : { &standings(), &recordedStandings() })
        for (const auto& s : *suite)
        {
            if (! played (s) || s.sourceSecondHarmonicDb < -40.0)
                continue;
            expectTarget (open, s, "h2", std::abs (s.renderSecondHarmonicDb - s.sourceSecondHarmonicDb) <= 3.0,
                          "source " + juce::String (s.sourceSecondHarmonicDb, 1) + " dB, render "
                              + juce::String (s.renderSecondHarmonicDb, 1) + " dB");
        }
}

TEST (ImportAndPlay, TheMiddleHarmonicsComeBackAtTheirLevels)
{
    // Steady harmonic tones, one under a fixed low-pass whose knee reads as
    // a body: a cycle read under a body is played back through it, so the
    // two together must give the harmonics their levels again (within
    // 1.5 dB in the mean over harmonics 8 to 48).
    const std::set<std::string> steady { "low filtered saw", "low filtered saw @0", "bowed swell", "bowed swell @0",
                                         "15 cents sharp", "10 ms onset" };
    int measured = 0;
    for (const auto& s : standings())
    {
        if (steady.count (s.family.toStdString()) == 0 || ! played (s))
            continue;
        ++measured;
        EXPECT_LE (std::abs (s.renderMiddleHarmonicsDb - s.sourceMiddleHarmonicsDb), 1.5)
            << s.family << ": source " << s.sourceMiddleHarmonicsDb << " dB, render " << s.renderMiddleHarmonicsDb << " dB";
    }
    EXPECT_EQ (measured, (int) steady.size()) << "a steady family is missing from the suite";
}

/** Where the source has a floor between its partials of its own (breath, a
    bow, a hammer and board, a room), within 80 dB of them, the render keeps
    it within 10 dB. */
void expectFloors (const std::vector<ImportStanding>& all, const OpenFigures& open)
{
    for (const auto& s : all)
    {
        if (! played (s) || s.sourceFloorDb < -80.0)
            continue;
        expectTarget (open, s, "floor", std::abs (s.renderFloorDb - s.sourceFloorDb) <= 10.0,
                      "source " + juce::String (s.sourceFloorDb, 1) + " dB, render " + juce::String (s.renderFloorDb, 1) + " dB");
    }
}

TEST (ImportAndPlay, TheFloorBetweenThePartialsIsKept)
{
    expectFloors (standings(), {});
    expectFloors (recordedStandings(), {});
}

/** Where the source holds little above 10 kHz (under -40 dB of its power,
    so the band-above target does not apply), the render adds at most 12 dB
    there: a noise part played brighter than the floor it was read from (a
    voice's breath that falls away above its formants, played as a noise
    that goes on to the top of the band) lights up a band the source leaves
    dark and lifts the whole note's brightness. */
void expectNoAddedTop (const std::vector<ImportStanding>& all, const OpenFigures& open)
{
    expectOpenNamesNotes (all, open);
    for (const auto& s : all)
    {
        if (! played (s) || s.sourceHighDb >= vesktest::audibleHighBandDb)
            continue;
        expectTarget (open, s, "top", s.renderHighDb - s.sourceHighDb <= 12.0,
                      "source " + juce::String (s.sourceHighDb, 1) + " dB, render " + juce::String (s.renderHighDb, 1)
                          + " dB of the power above 10 kHz");
    }
}

TEST (ImportAndPlay, NoNoisePartBrightensABandTheSourceLeavesDark)
{
    expectNoAddedTop (standings(), {});
    expectNoAddedTop (recordedStandings(), {});
}

TEST (ImportAndPlay, EveryFamilyKeepsHowItsLevelMovesWhileHeld)
{
    const OpenFigures open {
        "ensemble/sustain", "ensemble/movement", "ensemble @0/sustain", "ensemble @0/movement",
    };
    expectLevelMovement (standings(), open);
}

TEST (ImportAndPlay, EveryRecordedInstrumentKeepsHowItsLevelMovesWhileHeld)
{
    // The ensemble swings over the hold where the render plays a flat line.
    const OpenFigures open {
        "string ensemble G3/sustain", "string ensemble G3/movement",
    };
    expectLevelMovement (recordedStandings(), open);
}

// The measures themselves, on the sources: what was made is read back, and a
// note reads the same whether it starts after a silence or at the first sample.
TEST (ImportAndPlay, MeasuresReadTheSourcesAsMade)
{
    namespace measure = vesktest::measure;
    const auto notes = vesktest::sources::importFamilies();
    const auto figures = [] (const vesktest::sources::SourceNote& note) {
        const double rate = vesktest::sources::sourceRate;
        juce::AudioBuffer<float> audio (1, (int) note.channels.front().size());
        audio.copyFrom (0, 0, note.channels.front().data(), audio.getNumSamples());
        const measure::NoteSpan span { (int) std::lround (note.onset * rate), (int) std::lround (note.noteOff * rate) };
        return std::pair { measure::medianCents (audio, rate, span, note.keyHz()),
                           measure::envelopeTimes (audio, rate, span, note.keyHz()) };
    };

    const size_t families = notes.size() / 2;
    for (size_t i = 0; i < families; ++i)
    {
        const auto& note = notes[i];
        const auto [cents, times] = figures (note);
        const auto [centsAt0, timesAt0] = figures (notes[i + families]);
        EXPECT_NEAR (centsAt0, cents, 0.1) << note.family;
        EXPECT_NEAR (timesAt0.attack, times.attack, 0.002) << note.family;
        EXPECT_NEAR (timesAt0.decay, times.decay, 0.002) << note.family;
        EXPECT_NEAR (timesAt0.release, times.release, 0.002) << note.family;
    }

    // Notes with a clear pitch and a plain envelope read as they were made:
    // the attack is 80 % of a linear rise, the release falls 20 dB in its
    // time; the bell's fundamental rings on into it at 15 dB a second.
    struct Made
    {
        const char* family;
        double cents, attack, release;
    };
    for (const auto& made : { Made { "15 cents sharp", 15.0, -1.0, 0.2 }, Made { "slow pad", 0.0, 0.8, 0.8 },
                              Made { "bell", 0.0, -1.0, 20.0 / (20.0 / 0.5 + 15.0) }, Made { "chord", 0.0, -1.0, 0.3 },
                              Made { "sub", 0.0, -1.0, 0.1 }, Made { "struck decay", 0.0, -1.0, -1.0 } })
    {
        const auto note = std::find_if (notes.begin(), notes.end(), [&] (const auto& n) { return n.family == made.family; });
        ASSERT_NE (note, notes.end()) << made.family;
        const auto [cents, times] = figures (*note);
        EXPECT_NEAR (cents, made.cents, 0.5) << made.family;
        if (made.attack > 0.0)
            EXPECT_NEAR (times.attack, made.attack, 0.15 * made.attack) << made.family;
        if (made.release > 0.0)
            EXPECT_NEAR (times.release, made.release, 0.15 * made.release) << made.family;
    }
}

TEST (ImportAndPlay, VibratoAndTopOfTheBandMeasuresReadTheSourcesAsMade)
{
    // Each vibrato as made (peak to peak; the measure's 43 ms window keeps
    // a few percent less), its onset where half the swing is reached; a
    // steady note and a stack of beating copies have none. A full saw holds
    // power above 10 kHz, twelve harmonics of A3 none.
    namespace measure = vesktest::measure;
    const double rate = vesktest::sources::sourceRate;
    const auto read = [rate] (const juce::String& family) {
        const auto note = vesktest::sources::familyNote (family);
        juce::AudioBuffer<float> audio (1, (int) note.channels.front().size());
        audio.copyFrom (0, 0, note.channels.front().data(), audio.getNumSamples());
        const measure::NoteSpan span { (int) std::lround (note.onset * rate), (int) std::lround (note.noteOff * rate) };
        return std::pair { measure::vibratoOf (audio, rate, span, note.keyHz()),
                           measure::powerAboveDb (audio, rate, span, vesktest::highBandHz) };
    };
    struct Made
    {
        const char* family;
        double cents, hz, onset;
    };
    for (const auto& made : { Made { "late vibrato", 40.0, 6.2, 0.75 }, Made { "saw lead vibrato", 50.0, 5.8, 0.0 },
                              Made { "vibrato lead", 60.0, 5.5, 0.65 } })
    {
        const auto [vibrato, high] = read (made.family);
        SCOPED_TRACE (made.family);
        EXPECT_TRUE (vibrato.found());
        EXPECT_NEAR (vibrato.depthCents, 0.96 * made.cents, 0.05 * made.cents);
        EXPECT_NEAR (vibrato.rateHz, made.hz, 0.1);
        if (made.onset > 0.0)
            EXPECT_NEAR (vibrato.onsetSeconds, made.onset, 0.06);
        else
            EXPECT_LT (vibrato.onsetSeconds, 0.2);
    }
    EXPECT_FALSE (read ("15 cents sharp").first.found());
    EXPECT_FALSE (read ("twelve harmonics").first.found());
    // Detuned copies beat, steady (the unison pad) or each with a slight
    // vibrato of its own (the ensemble): no vibrato moves them together.
    EXPECT_FALSE (read ("unison pad").first.found());
    EXPECT_FALSE (read ("ensemble").first.found());
    {
        // Three copies 12 cents apart carrying one vibrato of 40 cents at
        // 5.5 Hz: they beat, and the vibrato is still read.
        SCOPED_TRACE ("a stack with one vibrato");
        const double seconds = 1.6, keyHz = 220.0;
        juce::AudioBuffer<float> audio (1, (int) (seconds * rate));
        audio.clear();
        for (const double cents : { -12.0, 0.0, 12.0 })
        {
            double phase = 0.37 * (cents + 12.0) / 12.0;
            for (int i = 0; i < audio.getNumSamples(); ++i)
            {
                const double t = i / rate;
                phase += keyHz * std::exp2 ((cents + 20.0 * std::sin (6.283185307179586 * 5.5 * t)) / 1200.0) / rate;
                double v = 0.0;
                for (int k = 1; k <= 12; ++k)
                    v += std::sin (6.283185307179586 * k * phase) / k;
                audio.addSample (0, i, (float) (0.1 * v));
            }
        }
        const auto vibrato = measure::vibratoOf (audio, rate, { 0, (int) (1.5 * rate) }, keyHz);
        EXPECT_TRUE (vibrato.found());
        EXPECT_NEAR (vibrato.rateHz, 5.5, 0.3);
        EXPECT_NEAR (vibrato.depthCents, 40.0, 8.0);
    }
    EXPECT_GT (read ("saw lead vibrato").second, -25.0);
    EXPECT_LT (read ("twelve harmonics").second, -80.0);
}

TEST (ImportAndPlay, CentroidOfALowNoteDoesNotHangOnTheWavesPhase)
{
    // The plucked bass against itself started a third of a period later in
    // its wave: the same sound, which a played note need not start in phase.
    namespace measure = vesktest::measure;
    const double rate = vesktest::sources::sourceRate;
    const auto notes = vesktest::sources::importFamilies();
    const auto note = std::find_if (notes.begin(), notes.end(), [] (const auto& n) { return n.family == "plucked bass"; });
    ASSERT_NE (note, notes.end());
    const auto& x = note->channels.front();
    const int onset = (int) std::lround (note->onset * rate), held = (int) std::lround (note->heldSeconds() * rate);
    const int shift = (int) std::lround (rate / note->keyHz() / 3.0);
    juce::AudioBuffer<float> audio (1, (int) x.size());
    audio.copyFrom (0, 0, x.data(), audio.getNumSamples());
    const auto track = measure::centroidTrack (audio, rate, { onset, onset + held }, note->keyHz());
    const auto later = measure::centroidTrack (audio, rate, { onset + shift, onset + shift + held }, note->keyHz());
    EXPECT_LT (measure::centroidError (track, later), 0.02);
}

namespace
{
/** Each note `make` builds from one of `specs`, written to a file, imported and played. */
template <typename Spec, typename Make>
std::vector<ImportStanding> importedFrom (const std::vector<Spec>& specs, Make make)
{
    std::vector<vesktest::sources::SourceNote> notes;
    for (const auto& spec : specs)
        notes.push_back (make (spec));
    return importAndPlayAll (notes);
}

/** Each note played keeps the floor between its partials within 10 dB of
    its source's and adds at most 3 dB of power above 10 kHz. */
void expectFloorKeptUnderADarkTop (const std::vector<ImportStanding>& all)
{
    for (const auto& s : all)
    {
        ASSERT_TRUE (played (s)) << s.family << ": " << s.message;
        EXPECT_LE (std::abs (s.renderFloorDb - s.sourceFloorDb), 10.0)
            << s.family << ": floor between the partials, source " << s.sourceFloorDb << " dB, render " << s.renderFloorDb << " dB";
        EXPECT_LE (s.renderHighDb, s.sourceHighDb + 3.0)
            << s.family << ": source " << s.sourceHighDb << " dB, render " << s.renderHighDb << " dB of the power above 10 kHz";
    }
}
} // namespace

TEST (ImportAndPlay, ABreathyTonesHarmonicsOverItsBreathsLowpassKeepTheirLevels)
{
    // Steady tones over breath noise that falls away steeply above a few
    // kHz, at several keys, slopes and breaths: the breath is played through
    // filter 1 as a low-pass, and the tone's harmonics over that cutoff
    // (little of its power, much of its brightness) must come out of it as
    // the source holds them: the band above 10 kHz within 1.5 dB, harmonics
    // 8 to 48 no more than 9 dB short in the mean (played through the
    // filter as read, they came out up to 22 dB short).
    using vesktest::sources::BreathySpec;
    const std::vector<BreathySpec> notes {
        { "breathy 55, k^-2 over a 4 kHz breath", 55, 2.0, 0.25f, 4000.0, 3 },
        { "breathy 62, k^-1.5 over a 3 kHz breath", 62, 1.5, 0.1f, 3000.0, 5 },
        { "breathy 64, k^-2 over a 3.5 kHz breath", 64, 2.0, 0.2f, 3500.0, 31 },
        { "breathy 67, k^-2 over a 4 kHz breath", 67, 2.0, 0.25f, 4000.0, 29 },
        { "breathy 69, k^-2.5 over a 3 kHz breath", 69, 2.5, 0.05f, 3000.0, 11 },
        { "breathy 71, k^-2.5 over a 4 kHz breath", 71, 2.5, 0.1f, 4000.0, 37 },
        { "breathy 74, k^-2.5 over a quiet 3 kHz breath", 74, 2.5, 0.05f, 3000.0, 13 },
    };
    for (const auto& s : importedFrom (notes, vesktest::sources::breathyNote))
    {
        if (! played (s))
            continue;
        EXPECT_LE (std::abs (s.renderHighDb - s.sourceHighDb), 1.5)
            << s.family << ": source " << s.sourceHighDb << " dB, render " << s.renderHighDb << " dB of the power above 10 kHz";
        EXPECT_GE (s.renderMiddleHarmonicsDb, s.sourceMiddleHarmonicsDb - 9.0)
            << s.family << ": harmonics 8 to 48, source " << s.sourceMiddleHarmonicsDb << " dB, render "
            << s.renderMiddleHarmonicsDb << " dB";
    }
}

TEST (ImportAndPlay, ABreathLowpassedUnderItsToneIsPlayedAsDarkAsItIs)
{
    // Steady tones over breath noise through a low-pass at 1.5 to 2.5 kHz,
    // keys 48 to 67, loud and quiet breaths. A quiet one whose top third
    // falls far under the whole is not taken for noise in the cycle's
    // window, though it is heard over the hold: played as a white hiss it
    // lit up the band above 10 kHz by 18 to 22 dB and put the centroid off
    // by nearly 200 %. The render keeps the floor between the partials
    // within 10 dB and adds at most 3 dB above 10 kHz.
    using vesktest::sources::BreathySpec;
    const std::vector<BreathySpec> notes {
        { "breathy 48, k^-2 over a 1.5 kHz breath", 48, 2.0, 0.3f, 1500.0, 3 },
        { "breathy 52, k^-1.5 over a 2 kHz breath", 52, 1.5, 0.2f, 2000.0, 5 },
        { "breathy 55, k^-2 over a 2.5 kHz breath", 55, 2.0, 0.3f, 2500.0, 31 },
        { "breathy 57, k^-2 over a quiet 2 kHz breath", 57, 2.0, 0.1f, 2000.0, 7 },
        { "breathy 60, k^-2 over a 1.5 kHz breath", 60, 2.0, 0.15f, 1500.0, 11 },
        { "breathy 64, k^-2 over a 2 kHz breath", 64, 2.0, 0.25f, 2000.0, 37 },
        { "breathy 67, k^-2.5 over a quiet 2.5 kHz breath", 67, 2.5, 0.1f, 2500.0, 13 },
    };
    expectFloorKeptUnderADarkTop (importedFrom (notes, vesktest::sources::breathyNote));
}

TEST (ImportAndPlay, ABreathUnderAVowelsFormantsIsPlayedUnderThem)
{
    // Sung vowels whose breath goes through the same throat as the tone:
    // the floor between the partials rises under the formants and falls away
    // far under them above the last, a shape the noise's colour alone cannot
    // follow. Held down to where that floor stands lowest at the top of the
    // band, the breath was lost (the floor 40 to 90 dB under the source's);
    // played through its low-pass at the level that gives the floor read
    // over the hold, it keeps the floor within 10 dB and adds at most 3 dB
    // above 10 kHz. Keys 48 to 60, four vowels, loud and softer breaths.
    using vesktest::sources::SungSpec;
    const std::vector<SungSpec> notes {
        { "sung 48, aa over a loud breath", 48, { 700.0, 1200.0, 3200.0 }, 0.4f, 4500.0, 3 },
        { "sung 53, oo over a loud breath", 53, { 300.0, 870.0, 2250.0 }, 0.4f, 3500.0, 5 },
        { "sung 55, eh over a breath", 55, { 530.0, 1850.0, 2500.0 }, 0.3f, 4000.0, 11 },
        { "sung 57, aa over a breath", 57, { 700.0, 1200.0, 3200.0 }, 0.3f, 4500.0, 13 },
        { "sung 59, ee over a loud breath", 59, { 270.0, 2300.0, 3000.0 }, 0.4f, 5000.0, 43 },
        { "sung 60, eh over a softer breath", 60, { 530.0, 1850.0, 2500.0 }, 0.25f, 4000.0, 17 },
    };
    expectFloorKeptUnderADarkTop (importedFrom (notes, vesktest::sources::sungNote));
}

TEST (ImportAndPlay, AChoirsUpperHarmonicsKeepTheLevelItsSingersSpreadThemAt)
{
    // Vowels sung by six to ten singers a few cents apart, each drifting
    // on its own: up the series each harmonic's power spreads over the band
    // about its place, which the cycle's own reading of the harmonic holds
    // only part of. Carried onto the hold as the band heard it, the cycle
    // played the upper harmonics 3 to 8 dB dark. The share of the power
    // above 1.5 kHz and above 3 kHz stays within 2 dB of the source's.
    // Keys 50 to 67, four vowels, softer and louder breaths.
    using vesktest::sources::SungSpec;
    const std::vector<SungSpec> notes {
        { "choir 50, eh", 50, { 530.0, 1850.0, 2500.0 }, 0.15f, 5000.0, 7, 10, 28.0 },
        { "choir 52, aa", 52, { 700.0, 1200.0, 3200.0 }, 0.1f, 5000.0, 3, 8, 24.0 },
        { "choir 55, oo", 55, { 300.0, 870.0, 2250.0 }, 0.1f, 4500.0, 19, 8, 30.0 },
        { "choir 60, aa", 60, { 700.0, 1200.0, 3200.0 }, 0.15f, 6000.0, 11, 10, 30.0 },
        { "choir 62, aa", 62, { 700.0, 1200.0, 3200.0 }, 0.05f, 6000.0, 23, 6, 18.0 },
        { "choir 64, eh", 64, { 530.0, 1850.0, 2500.0 }, 0.1f, 5000.0, 13, 8, 26.0 },
        { "choir 67, ee", 67, { 270.0, 2300.0, 3000.0 }, 0.05f, 6000.0, 17, 6, 22.0 },
    };
    for (const auto& s : importedFrom (notes, vesktest::sources::sungNote))
    {
        ASSERT_TRUE (played (s)) << s.family << ": " << s.message;
        for (size_t b = 0; b < vesktest::upperBandsHz.size(); ++b)
            EXPECT_NEAR (s.renderUpperDb[b], s.sourceUpperDb[b], 2.0)
                << s.family << ": share of the power above " << vesktest::upperBandsHz[b] << " Hz, dB";
    }
}

TEST (ImportAndPlay, AChoirsBreathIsHeldUnderItsFloorThroughTheFilterAsItClosesOverTheHold)
{
    // Vowels sung by four to eight singers over a breath that falls away
    // far under the formants above a few kHz: their brightness is played by
    // filter 1 opening at once and closing over most of the hold, and their
    // breath goes through it. Held under the floor at the top of the band as
    // though the filter stood at the cutoff it ends at, the breath was heard
    // through the open filter for most of the hold, 33 to 52 dB over the
    // source above 10 kHz, the centroid 28 to 135 % off. Each adds at most
    // 12 dB there and keeps its centroid within its bound (a choir's
    // harmonics alone are played up to 18 % off); single singers and stacks
    // whose filter stands still from the onset are kept as they were, the
    // single ones within the centroid's 10 %. Keys 45 to 67, four vowels.
    using vesktest::sources::SungSpec;
    const std::vector<std::pair<SungSpec, double>> notes {
        { { "choir 55, oo by 8 over a breath", 55, { 300.0, 870.0, 2250.0 }, 0.3f, 2500.0, 19, 8, 30.0 }, 0.2 },
        { { "choir 52, ee by 8 over a breath", 52, { 270.0, 2300.0, 3000.0 }, 0.25f, 3500.0, 7, 8, 30.0 }, 0.2 },
        { { "choir 50, oo by 6 over a breath", 50, { 300.0, 870.0, 2250.0 }, 0.3f, 2500.0, 59, 6, 26.0 }, 0.2 },
        { { "choir 58, oo by 8 over a breath", 58, { 300.0, 870.0, 2250.0 }, 0.25f, 2500.0, 67, 8, 30.0 }, 0.2 },
        { { "choir 53, eh by 8 over a breath", 53, { 530.0, 1850.0, 2500.0 }, 0.3f, 2500.0, 71, 8, 30.0 }, 0.2 },
        { { "choir 60, aa by 6 over a breath", 60, { 700.0, 1200.0, 3200.0 }, 0.3f, 3500.0, 23, 6, 24.0 }, 0.2 },
        { { "choir 57, eh by 6 over a breath", 57, { 530.0, 1850.0, 2500.0 }, 0.3f, 3000.0, 11, 6, 26.0 }, 0.2 },
        { { "choir 67, oo by 3 over a breath", 67, { 300.0, 870.0, 2250.0 }, 0.3f, 2500.0, 37, 3, 16.0 }, 0.2 },
        { { "choir 45, aa by 8 over a breath", 45, { 700.0, 1200.0, 3200.0 }, 0.3f, 3000.0, 53, 8, 30.0 }, 0.1 },
        { { "sung 55, oo over a breath", 55, { 300.0, 870.0, 2250.0 }, 0.3f, 2500.0, 19, 1, 0.0 }, 0.1 },
        { { "sung 50, aa over a breath", 50, { 700.0, 1200.0, 3200.0 }, 0.3f, 3000.0, 41, 1, 0.0 }, 0.1 },
    };
    std::vector<SungSpec> specs;
    for (const auto& note : notes)
        specs.push_back (note.first);
    const auto all = importedFrom (specs, vesktest::sources::sungNote);
    for (size_t i = 0; i < all.size(); ++i)
    {
        const auto& s = all[i];
        ASSERT_TRUE (played (s)) << s.family << ": " << s.message;
        EXPECT_LE (s.renderHighDb - s.sourceHighDb, 12.0)
            << s.family << ": source " << s.sourceHighDb << " dB, render " << s.renderHighDb << " dB of the power above 10 kHz";
        EXPECT_LE (s.centroidError, notes[i].second)
            << s.family << ": source " << s.sourceCentroidHz << " Hz, render " << s.renderCentroidHz << " Hz";
    }
}

TEST (ImportAndPlay, ABreathPlayedAtTheLevelOfItsHeldFloorComesBackAtThatFloor)
{
    // Steady tones over breath through a low-pass at 1.5 to 2.5 kHz, quiet
    // enough that the cycle's window leaves its colour unread, and a sung
    // vowel whose breath goes through the throat: the noise is played at the
    // level that gives the floor read over the hold again. Matched on a white
    // louder than the engines' own, it came back 4 to 5 dB under that floor;
    // set against the cycle before the cycle was raised for the noise's
    // low-pass (and held at its unit peak, softer), up to 7 dB over it. Keys
    // 46 to 67, slopes k^-1.5 and k^-2, breaths 0.08 to 0.15: the floor
    // between the partials comes back within 3 dB of the source's.
    using vesktest::sources::BreathySpec;
    const std::vector<BreathySpec> breaths {
        { "breathy 46, k^-2 over a 1.5 kHz breath", 46, 2.0, 0.1f, 1500.0, 41 },
        { "breathy 46, k^-1.5 over a 1.5 kHz breath", 46, 1.5, 0.1f, 1500.0, 43 },
        { "breathy 46, k^-2 over a 2.5 kHz breath", 46, 2.0, 0.1f, 2500.0, 47 },
        { "breathy 52, k^-2 over a 1.5 kHz breath", 52, 2.0, 0.1f, 1500.0, 53 },
        { "breathy 52, k^-1.5 over a 2.5 kHz breath", 52, 1.5, 0.1f, 2500.0, 59 },
        { "breathy 57, k^-2 over a 2 kHz breath", 57, 2.0, 0.15f, 2000.0, 61 },
        { "breathy 60, k^-2 over a 2.5 kHz breath", 60, 2.0, 0.1f, 2500.0, 67 },
        { "breathy 64, k^-2 over a quiet 2 kHz breath", 64, 2.0, 0.08f, 2000.0, 71 },
        { "breathy 67, k^-2 over a 1.5 kHz breath", 67, 2.0, 0.1f, 1500.0, 73 },
    };
    using vesktest::sources::SungSpec;
    const std::vector<SungSpec> vowels { { "sung 55, aa over a breath", 55, { 700.0, 1200.0, 3200.0 }, 0.3f, 4500.0, 79 } };
    auto all = importedFrom (breaths, vesktest::sources::breathyNote);
    for (auto& s : importedFrom (vowels, vesktest::sources::sungNote))
        all.push_back (std::move (s));
    for (const auto& s : all)
    {
        ASSERT_TRUE (played (s)) << s.family << ": " << s.message;
        EXPECT_NEAR (s.renderFloorDb, s.sourceFloorDb, 3.0)
            << s.family << ": floor between the partials, source " << s.sourceFloorDb << " dB, render " << s.renderFloorDb << " dB";
    }
}

TEST (ImportAndPlay, ALowStringsDarkFloorIsPlayedWhereItStandsClearOfItsPartials)
{
    // Low plucked strings, keys 28 to 45, over their body's thump (a mode a
    // few semitones under the fundamental, 6 dB over it at the strike) or
    // none, over a dark floor riding their level (through a low-pass at 300
    // to 800 Hz, 45 to 56 dB under the partials between them), some over a
    // steady hiss besides, as a recording's quietest bits leave one. At
    // these keys a frame of the note's level is a period or two long: it
    // reads the note's own waveform and its thump's beating as level, and
    // the note's partials played under that level were taken to leave as
    // much between them as the floor, which was then not played: 22 to 42
    // dB short. Steady dark strings (their partials falling as k^-3, so
    // filter 1 stands open) over a rumble through four one-poles at 80 to
    // 200 Hz and a hiss 80 to 85 dB under their peak, keys 28 to 45: the
    // rumble stands some 50 dB over the hiss, and held down to the hiss at
    // the top of the band it came back 20 to 45 dB short. The render keeps
    // the floor between the partials within 10 dB, and adds none where the
    // source has none, or a hiss alone.
    using vesktest::sources::LowStringSpec;
    const std::vector<LowStringSpec> notes {
        { "pluck 28 over a thump, floor", 28, 0.25, 1.0, 24.0, 6.0, 0.07, 0.1f, 500.0, -200.0, 3 },
        { "pluck 28 over a thump, louder floor", 28, 0.25, 1.0, 24.0, 6.0, 0.07, 0.3f, 500.0, -200.0, 5 },
        { "pluck 28 bare, floor and hiss", 28, 0.25, 1.0, 0.0, -200.0, 0.07, 0.2f, 500.0, -90.0, 7 },
        { "pluck 31 over a thump held 1.2 s, floor", 31, 0.25, 1.2, 27.0, 6.0, 0.07, 0.2f, 600.0, -200.0, 13 },
        { "pluck 33 over a thump, floor under 300 Hz and hiss", 33, 0.3, 1.0, 29.0, 6.0, 0.07, 0.2f, 300.0, -85.0, 17 },
        { "pluck 35 over a thump, floor and hiss", 35, 0.3, 1.0, 31.0, 6.0, 0.07, 0.1f, 700.0, -90.0, 19 },
        { "pluck 35 over a thump, louder floor and hiss", 35, 0.3, 1.0, 31.0, 6.0, 0.07, 0.3f, 700.0, -90.0, 23 },
        { "pluck 40 bare, floor", 40, 0.3, 1.0, 0.0, -200.0, 0.07, 0.2f, 600.0, -200.0, 29 },
        { "pluck 45 over a thump, floor", 45, 0.3, 1.0, 40.0, 6.0, 0.07, 0.2f, 800.0, -200.0, 31 },
        { "pluck 28 over a thump, no floor", 28, 0.25, 1.0, 24.0, 6.0, 0.07, 0.0f, 500.0, -200.0, 37 },
        { "dark 28 over a thump, rumble under 80 Hz and hiss", 28, 0.0, 1.0, 24.0, 6.0, 0.07, 0.5f, 80.0, -80.0, 41, 3.0, 4 },
        { "dark 31 over a thump, rumble under 80 Hz and hiss", 31, 0.0, 1.0, 27.0, 6.0, 0.07, 0.5f, 80.0, -85.0, 47, 3.0, 4 },
        { "dark 33 over a thump, rumble under 120 Hz and hiss", 33, 0.0, 1.2, 29.0, 6.0, 0.07, 0.4f, 120.0, -80.0, 53, 3.0, 4 },
        { "dark 36 over a thump, rumble under 150 Hz and hiss", 36, 0.0, 1.0, 32.0, 6.0, 0.07, 0.3f, 150.0, -80.0, 59, 3.0, 4 },
        { "dark 40 bare, rumble under 150 Hz and hiss", 40, 0.0, 1.0, 0.0, -200.0, 0.07, 0.3f, 150.0, -85.0, 61, 3.0, 4 },
        { "dark 45 over a thump, rumble under 200 Hz and hiss", 45, 0.0, 1.0, 40.0, 6.0, 0.07, 0.3f, 200.0, -80.0, 67, 3.0, 4 },
        { "dark 28 over a thump, hiss alone", 28, 0.0, 1.0, 24.0, 6.0, 0.07, 0.0f, 100.0, -80.0, 71, 3.0, 4 },
    };
    for (const auto& s : importedFrom (notes, vesktest::sources::lowStringNote))
    {
        ASSERT_TRUE (played (s)) << s.family << ": " << s.message;
        const double over = s.renderFloorDb - s.sourceFloorDb;
        EXPECT_LE (s.sourceFloorDb < -80.0 ? over : std::abs (over), 10.0)
            << s.family << ": floor between the partials, source " << s.sourceFloorDb << " dB, render " << s.renderFloorDb << " dB";
    }
}
