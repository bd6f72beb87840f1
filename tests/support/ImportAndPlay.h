#pragma once

#include "support/ImportMeasures.h"
#include "support/ImportSources.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <functional>

class VeskAudioProcessor;

/** A source note against the patch imported from it: the note is written to
    a file, imported into a fresh processor, played at its key for its held
    time and let go, and both are measured by the same code. */
namespace vesktest
{
/** What an imported patch must keep of its source: pitch within 3 cents,
    envelope times within 15 % and the centroid over time within 10 %. */
constexpr double pitchTargetCents = 3.0, timeTargetRatio = 0.15, centroidTargetRatio = 0.10;

/** What a render must keep of its source's vibrato: the rate within 10 %,
    the depth within 10 % and the onset within 0.1 s, or none where the
    source has none; and its power above 10 kHz within 3 dB, where the
    source holds at least -40 dB of its power there (below that the top of
    the band is not heard and not measured). */
/** Where the bands whose share of the power `ImportStanding` reads start. */
constexpr std::array<double, 2> upperBandsHz { 1500.0, 3000.0 };

constexpr double vibratoRateRatio = 0.10, vibratoDepthRatio = 0.10, vibratoOnsetSeconds = 0.1, highBandTargetDb = 3.0,
                 highBandHz = 10000.0, audibleHighBandDb = -40.0;

/** Whether a render's vibrato is on target against its source's. */
bool vibratoOnTarget (const measure::Vibrato& source, const measure::Vibrato& render);

/** Whether a render's envelope time is on target: within 15 % of the
    source's, or absent (-1) where the source's is. */
bool timeOnTarget (double source, double render);

/** Whether how far a render's level moves over the hold (dB) is on target:
    within a quarter of the source's movement, or 0.5 dB where that is more. */
bool movementOnTarget (double sourceDb, double renderDb);

struct ImportStanding;

/** Whether a render is let go within 1 dB of where its source is (each
    against its own peak) and moves as far over the hold (movementOnTarget);
    `why` tells the figures where it is not. */
bool heldLevelOnTarget (const ImportStanding& s, juce::String& why);

/** Expects the render's level every half second of the hold (dB against
    its own peak) within `withinDb` of the source's, at every point from
    `from` on where the source stands above `aboveDb`. */
void expectLevelTrackFollows (const ImportStanding& s, double withinDb, double aboveDb = -1.0e9, size_t from = 0);

struct ImportStanding
{
    juce::String family;
    bool imported = false;
    /** Why the import failed, when it did. */
    juce::String message;
    double importSeconds = 0.0;
    int nonFiniteSamples = 0;

    double sourceCents = 0.0, renderCents = 0.0;
    measure::EnvelopeTimes source, render;
    /** A stack's attack read on its level averaged over its beat; 0 for a note that does not beat. */
    double sourceRiseOverBeat = 0.0, renderRiseOverBeat = 0.0;
    /** Mean centroid in Hz of the frames both sound in, and their mean relative difference. */
    double sourceCentroidHz = 0.0, renderCentroidHz = 0.0, centroidError = 0.0;
    double logMelDistance = 0.0;
    /** The floor between the first 12 partials in dB under them, over the
        sustain, each read at its own measured pitch. */
    double sourceFloorDb = 0.0, renderFloorDb = 0.0;
    /** Harmonic 2 over the fundamental in dB over the sustain, at the measured pitch. */
    double sourceSecondHarmonicDb = 0.0, renderSecondHarmonicDb = 0.0;
    /** The mean level in dB of harmonics 8 to 48 (those under 0.45 of the
        rate) over the fundamental, over the sustain, at the measured pitch:
        where a body or a fixed filter shapes the middle of the spectrum. */
    double sourceMiddleHarmonicsDb = 0.0, renderMiddleHarmonicsDb = 0.0;
    /** RMS level in dB of the held part of the note (its key down). */
    double sourceLevelDb = 0.0, renderLevelDb = 0.0;
    measure::Vibrato sourceVibrato, renderVibrato;
    /** The share of the power above 10 kHz in dB, over the second half of the hold. */
    double sourceHighDb = 0.0, renderHighDb = 0.0;
    /** The share of the power above each of `upperBandsHz` in dB, over the
        second half of the hold: where the upper harmonics of a voice stand. */
    std::array<double, 2> sourceUpperDb {}, renderUpperDb {};
    /** How the level moves over the held part. */
    measure::LevelMovement sourceMovement, renderMovement;
    /** The level over 50 ms against the peak every half second of the hold. */
    std::vector<double> sourceLevelTrackDb, renderLevelTrackDb;

    double pitchError() const { return renderCents - sourceCents; }
    bool pitchOnTarget() const { return std::abs (pitchError()) <= pitchTargetCents; }
    bool centroidOnTarget() const { return centroidError <= centroidTargetRatio; }
    bool vibratoOnTarget() const { return vesktest::vibratoOnTarget (sourceVibrato, renderVibrato); }
    bool highBandOnTarget() const
    {
        return sourceHighDb < audibleHighBandDb || std::abs (renderHighDb - sourceHighDb) <= highBandTargetDb;
    }
};

/** What is done to the imported patch before it is played (a user's edit or
    action); false fails the standing with `why` as its message. */
using AfterImport = std::function<bool (VeskAudioProcessor&, juce::String& why)>;

ImportStanding importAndPlay (const sources::SourceNote& note, const juce::File& folder, const AfterImport& afterImport = {});

/** A key and a tuning a suite's family is played at beside its own. */
struct KeyAndCents
{
    int key;
    double cents;
};

/** The suite's `family` at `at`, imported and played; `name` tells the note. */
ImportStanding familyImportedAt (const char* family, KeyAndCents at, const juce::File& folder, juce::String& name);
} // namespace vesktest
