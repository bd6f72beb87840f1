/*
 * Takes a source note through a WAV file into a fresh processor, plays the imported patch offline,
 * and measures source and render with the same functions. The figures gather in one
 * ImportStanding, which the on-target checks then judge against tolerances relative to the source.
 * The order matters: the import has to succeed and its fade has to pass before the note is played,
 * and the reported latency is cut off before anything is measured.
 */
#include "support/ImportAndPlay.h"

#include "processor/PluginProcessor.h"
#include "support/Measure.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vesktest
{
namespace
{
constexpr int blockSize = 256;

// Averages `track` over the frames where both tracks are above 0, the value centroidTrack gives to
// frames too quiet to read. Calling it twice with the arguments swapped yields two means over the
// same frames. With {1000, 0, 3000} against {900, 800, 0} only the first frame counts, giving 1000
// and 900.
double meanOfSounding (const std::vector<double>& track, const std::vector<double>& other)
{
    double sum = 0.0;
    int n = 0;
    for (size_t i = 0; i < std::min (track.size(), other.size()); ++i)
        if (track[i] > 0.0 && other[i] > 0.0)
            sum += track[i], ++n;
    return n > 0 ? sum / n : 0.0;
}
/** `length` samples of the render from `from` on as one channel: the mean
    of its channels, so that unison voices panned apart (the flatter ones to
    one side) all count, as they do to the ear. */
juce::AudioBuffer<float> heardAsMono (const juce::AudioBuffer<float>& audio, int from, int length)
{
    length = std::min (length, audio.getNumSamples() - from);
    juce::AudioBuffer<float> mono (1, length);
    mono.clear();
    const int channels = audio.getNumChannels();
    // Each channel is weighted by one over their number, so 0.4 and 0.2 give 0.3, and content of
    // opposite phase cancels.
    for (int ch = 0; ch < channels; ++ch)
        mono.addFrom (0, 0, audio, ch, from, length, 1.0f / (float) channels);
    return mono;
}
} // namespace

bool timeOnTarget (double source, double render)
{
    // A negative time means that none was found, so it must not reach the ratio below. A source
    // time of 0.20 s accepts about 0.17 to 0.23 s.
    if (source < 0.0 || render < 0.0)
        return source < 0.0 && render < 0.0;
    return std::abs (render - source) <= timeTargetRatio * source;
}

bool movementOnTarget (double sourceDb, double renderDb)
{
    // The two limits meet at a source movement of 2 dB: a source of 1 dB allows 0.5 dB either way,
    // one of 4 dB allows 1 dB.
    return std::abs (renderDb - sourceDb) <= std::max (0.5, 0.25 * sourceDb);
}

// Both checks append to `why`, and the result is whether it stayed empty, so a render that misses
// both has both figures told.
bool heldLevelOnTarget (const ImportStanding& s, juce::String& why)
{
    const auto &source = s.sourceMovement, &render = s.renderMovement;
    why.clear();
    if (std::abs (render.sustainDb - source.sustainDb) > 1.0)
        why << "let go " << juce::String (render.sustainDb, 2) << " dB under its peak against " << juce::String (source.sustainDb, 2)
            << " dB; ";
    if (! movementOnTarget (source.movementDb, render.movementDb))
        why << "the hold moves " << juce::String (render.movementDb, 2) << " dB against " << juce::String (source.movementDb, 2)
            << " dB";
    return why.isEmpty();
}

void expectLevelTrackFollows (const ImportStanding& s, double withinDb, double aboveDb, size_t from)
{
    const auto &source = s.sourceLevelTrackDb, &render = s.renderLevelTrackDb;
    // Equal sizes keep render[i] in range below. A failed ASSERT leaves only this function, so the
    // calling test goes on.
    ASSERT_EQ (source.size(), render.size()) << s.family;
    for (size_t i = from; i < source.size(); ++i)
        if (source[i] > aboveDb)
            EXPECT_NEAR (render[i], source[i], withinDb) << s.family << ": " << 0.5 * (double) i << " s in, dB against the peak";
}

bool vibratoOnTarget (const measure::Vibrato& source, const measure::Vibrato& render)
{
    // Settled before the divisions, so that ratios are taken only when both have a vibrato. A
    // source at 5 Hz then accepts about 4.5 to 5.5 Hz.
    if (! source.found() || ! render.found())
        return source.found() == render.found();
    return std::abs (render.rateHz / source.rateHz - 1.0) <= vibratoRateRatio
           && std::abs (render.depthCents / source.depthCents - 1.0) <= vibratoDepthRatio
           && std::abs (render.onsetSeconds - source.onsetSeconds) <= vibratoOnsetSeconds;
}

// Returns early when the file, the import or the hook fails, with the reason in `message`. The
// figures then keep their defaults of 0, which pitchOnTarget would accept, so look at `imported`
// before reading them.
ImportStanding importAndPlay (const sources::SourceNote& note, const juce::File& folder, const AfterImport& afterImport)
{
    const double rate = sources::sourceRate;
    ImportStanding standing;
    standing.family = note.family;

    // Notes of one family name share a path within `folder`, so runs side by side need folders of
    // their own.
    const auto file = folder.getChildFile (juce::File::createLegalFileName (note.family) + ".wav");
    if (! samples::writeAudio (file, note.channels, rate, 32))
    {
        standing.message = "the source file could not be written";
        return standing;
    }

    TestHost host;
    auto& p = host.vesk();
    host.processor().setNonRealtime (true);
    host.prepare (rate, blockSize);
    VeskAudioProcessor::SampleImportOutcome outcome;
    const auto started = std::chrono::steady_clock::now();
    standing.imported = p.importSample (file, true, nullptr, &outcome);
    standing.importSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    standing.message = outcome.message;
    // Done before the result is looked at, so a failed import leaves no file behind either.
    file.deleteFile();
    if (! standing.imported)
        return standing;
    if (afterImport && ! afterImport (p, standing.message))
    {
        standing.imported = false;
        return standing;
    }

    // The note is played once the load's fade is over, as a player would:
    // the output is muted until the new tables are in (at most 200 ms).
    host.renderSeconds (0.25);
    const auto held = (juce::int64) std::lround (note.heldSeconds() * rate);
    // Events are placed on the host's running sample count, which the wait above has already
    // advanced.
    const auto start = host.samplesRendered();
    host.addMidi (juce::MidiMessage::noteOn (1, note.midiNote, (juce::uint8) 100), start);
    host.addMidi (juce::MidiMessage::noteOff (1, note.midiNote), start + held);
    // A host lines the output up with the note by the latency the processor
    // reports (its look-ahead), so the render is read from there on.
    const int latency = p.reportedLatencyNow();
    const double length = note.heldSeconds() + note.tailSeconds();
    // Renders `latency` samples more than needed and drops as many from the front, so sample 0 is
    // the note-on. The length is rounded up to whole blocks: 1000 samples become 4 * 256 = 1024.
    const auto render = heardAsMono (host.renderSeconds (length + latency / rate).audio,
                                     latency, (int) std::ceil (length * rate / blockSize) * blockSize);
    standing.nonFiniteSamples = measure::nonFiniteCount (render);

    juce::AudioBuffer<float> source (1, (int) note.channels.front().size());
    source.copyFrom (0, 0, note.channels.front().data(), source.getNumSamples());
    const auto onset = (int) std::lround (note.onset * rate);
    // The source's span starts at its onset in the file, the render's at 0. Both are `held`
    // samples long, which lets their tracks be compared index by index.
    const measure::NoteSpan sourceSpan { onset, onset + (int) held }, renderSpan { 0, (int) held };

    standing.sourceCents = measure::medianCents (source, rate, sourceSpan, note.keyHz());
    standing.renderCents = measure::medianCents (render, rate, renderSpan, note.keyHz());
    standing.source = measure::envelopeTimes (source, rate, sourceSpan, note.keyHz());
    standing.render = measure::envelopeTimes (render, rate, renderSpan, note.keyHz());
    if (note.beatSeconds > 0.0)
    {
        // Beating voices swell by themselves, which can blur the attack, so this reading averages
        // the power over one beat first.
        standing.sourceRiseOverBeat = measure::riseOverBeat (source, rate, sourceSpan, note.keyHz(), note.beatSeconds);
        standing.renderRiseOverBeat = measure::riseOverBeat (render, rate, renderSpan, note.keyHz(), note.beatSeconds);
    }
    const auto sourceCentroid = measure::centroidTrack (source, rate, sourceSpan, note.keyHz());
    const auto renderCentroid = measure::centroidTrack (render, rate, renderSpan, note.keyHz());
    standing.centroidError = measure::centroidError (sourceCentroid, renderCentroid);
    standing.sourceMovement = measure::heldLevelMovement (source, rate, sourceSpan, note.keyHz());
    standing.renderMovement = measure::heldLevelMovement (render, rate, renderSpan, note.keyHz());
    standing.sourceLevelTrackDb = measure::heldLevelTrackDb (source, rate, sourceSpan, note.keyHz(), 0.5);
    standing.renderLevelTrackDb = measure::heldLevelTrackDb (render, rate, renderSpan, note.keyHz(), 0.5);
    standing.sourceCentroidHz = meanOfSounding (sourceCentroid, renderCentroid);
    standing.renderCentroidHz = meanOfSounding (renderCentroid, sourceCentroid);
    // These frames run from the note-on to the end of each buffer, so the release counts too.
    standing.logMelDistance = measure::logMelDistance (measure::logMelFrames (source, rate, sourceSpan),
                                                       measure::logMelFrames (render, rate, renderSpan));
    // The floor and the second harmonic are read over the sustain (from a
    // quarter of the held time in), each at its note's measured pitch.
    const auto overSustain = [&] (const auto& read, const juce::AudioBuffer<float>& audio, const measure::NoteSpan& span,
                                  double cents) {
        const int from = span.start + (span.noteOff - span.start) / 4;
        // A pitch that could not be read (NaN) falls back to the key's own. The measured one
        // matters higher up: 10 cents off at harmonic 48 is already a shift of 0.28 of the
        // fundamental.
        const double f0 = note.keyHz() * std::exp2 ((std::isfinite (cents) ? cents : 0.0) / 1200.0);
        return read (audio, f0, from, span.noteOff - from);
    };
    const auto floorDb = [rate] (const juce::AudioBuffer<float>& audio, double f0, int from, int length) {
        return measure::floorBetweenPartialsDb (audio, rate, f0, 12, from, length);
    };
    const auto secondHarmonicDb = [rate] (const juce::AudioBuffer<float>& audio, double f0, int from, int length) {
        return measure::partialOverFundamentalDb (audio, rate, f0, 2, from, length);
    };
    const auto middleHarmonicsDb = [rate] (const juce::AudioBuffer<float>& audio, double f0, int from, int length) {
        double sum = 0.0;
        int count = 0;
        // At a rate of 48 kHz the limit is 21600 Hz, so a fundamental of 1000 Hz reads harmonics 8
        // to 21. From 2700 Hz up none fits and the result is 0. The mean is taken over decibels,
        // so a weak harmonic weighs as much as a strong one.
        for (int k = 8; k <= 48 && k * f0 < 0.45 * rate; ++k, ++count)
            sum += measure::partialOverFundamentalDb (audio, rate, f0, k, from, length);
        return count > 0 ? sum / count : 0.0;
    };
    standing.sourceMiddleHarmonicsDb = overSustain (middleHarmonicsDb, source, sourceSpan, standing.sourceCents);
    standing.renderMiddleHarmonicsDb = overSustain (middleHarmonicsDb, render, renderSpan, standing.renderCents);
    standing.sourceFloorDb = overSustain (floorDb, source, sourceSpan, standing.sourceCents);
    standing.renderFloorDb = overSustain (floorDb, render, renderSpan, standing.renderCents);
    standing.sourceSecondHarmonicDb = overSustain (secondHarmonicDb, source, sourceSpan, standing.sourceCents);
    standing.renderSecondHarmonicDb = overSustain (secondHarmonicDb, render, renderSpan, standing.renderCents);
    const auto heldLevelDb = [] (const juce::AudioBuffer<float>& audio, const measure::NoteSpan& span) {
        const float level = measure::rms (audio, 0, span.start, span.noteOff - span.start);
        // The floor keeps the logarithm finite: silence reads -180 dB.
        return 20.0 * std::log10 (std::max (1.0e-9, (double) level));
    };
    standing.sourceLevelDb = heldLevelDb (source, sourceSpan);
    standing.renderLevelDb = heldLevelDb (render, renderSpan);
    standing.sourceVibrato = measure::vibratoOf (source, rate, sourceSpan, note.keyHz());
    standing.renderVibrato = measure::vibratoOf (render, rate, renderSpan, note.keyHz());
    standing.sourceHighDb = measure::powerAboveDb (source, rate, sourceSpan, highBandHz);
    standing.renderHighDb = measure::powerAboveDb (render, rate, renderSpan, highBandHz);
    for (size_t b = 0; b < upperBandsHz.size(); ++b)
    {
        // The shares overlap: power above 3000 Hz is also part of the share above 1500 Hz.
        standing.sourceUpperDb[b] = measure::powerAboveDb (source, rate, sourceSpan, upperBandsHz[b]);
        standing.renderUpperDb[b] = measure::powerAboveDb (render, rate, renderSpan, upperBandsHz[b]);
    }
    return standing;
}

// Sets `name` before the import, so a failure can be reported by it too. Family "pad" at key 60
// and -7 cents gives "pad at 60 -7 c".
ImportStanding familyImportedAt (const char* family, KeyAndCents at, const juce::File& folder, juce::String& name)
{
    name = juce::String (family) + " at " + juce::String (at.key) + " " + juce::String (at.cents, 0) + " c";
    return importAndPlay (sources::familyNoteAt (family, name, at.key, at.cents), folder);
}
} // namespace vesktest
