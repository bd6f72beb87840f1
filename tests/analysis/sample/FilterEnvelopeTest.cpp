// The filter envelope stage: which source it takes, when it stays flat, and
// a wah read from a file into an envelope and a brightness MSEG.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/FilterEnvelope.h"
#include "analysis/sample/LoadSample.h"
#include "engine/modulation/CurveText.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VeskSampleImport;
using namespace vesktest::samples;

namespace
{
constexpr double rate = 44100;

/** A 2 s note whose centroid (and cutoff track) rises from `from` to `to`
    Hz over its first half and holds; the brightness map was not used. */
AnalysisContext centroidNote (float from, float to)
{
    AnalysisContext c;
    c.sampleRate = rate;
    c.hop = 512;
    c.hopSeconds = 512.0f / (float) rate;
    c.envelopes.hop = 512;
    c.envelopes.fftSize = 2048;
    c.envelopes.sampleRate = rate;
    const int frames = 172;
    c.envelopes.rms.assign ((size_t) frames, 0.5f);
    c.activeStart = 0;
    c.activeEnd = frames - 1;
    c.glideFreeCentroid.resize ((size_t) frames);
    for (int k = 0; k < frames; ++k)
        c.glideFreeCentroid[(size_t) k] = from + (to - from) * std::min (1.0f, (float) k / 86.0f);
    c.glideFreeBright = c.glideFreeCentroid;
    c.cutoffTrack.cutoff = c.glideFreeCentroid;
    c.cutoffTrack.scale = 1.6f;
    return c;
}

Info analyseFile (const std::vector<float>& x)
{
    juce::String message;
    auto info = analyseMono (x, rate, message);
    EXPECT_TRUE (info.ok) << message;
    return info;
}

void expectFlat (const Info& info, const char* name)
{
    EXPECT_TRUE (info.filterEnvValid) << name;
    EXPECT_EQ (info.filterEnvBase, 1.0f) << name;
    EXPECT_EQ (info.filterEnvAmount, 0.0f) << name;
    EXPECT_FALSE (info.brightMsegValid) << name;
    EXPECT_EQ (info.filterAttack, 0.01f) << name; // no ADSR was read
}
} // namespace

TEST (FilterEnvelope, CentroidFallbackScalesTheRangeBySixTenths)
{
    // A note that darkens from 4 kHz to 1 kHz over its first second, its
    // cycle read at the brightest moment of the range (frame 4): the filter
    // is open there and falls to 1.6 times the darkest centroid.
    auto c = centroidNote (4000.0f, 1000.0f);
    c.analysisFrame = 4;
    Info info;
    fitFilterEnvelope (c, info);
    ASSERT_TRUE (info.filterEnvValid);
    EXPECT_NEAR (info.filterEnvBase, normalisedLogCutoff (1.6f * 1000.0f), 0.01f);
    EXPECT_NEAR (info.filterEnvAmount, 1.6f * (1.0f - info.filterEnvBase), 1e-5f);
    EXPECT_GT (info.filterDecay, 0.5f); // the fall takes about a second
}

TEST (FilterEnvelope, TheFallbackFilterDoesNotDarkenTheCycleWhereItWasRead)
{
    // The centroid fallback reads a moment as a low-pass at 1.6 times its
    // centroid, but the cycle read at a moment already holds that moment's
    // darkening: the filter passes it there, and every moment as bright or
    // brighter, as it is.
    struct Case
    {
        const char* name;
        float from, to;
        int analysisFrame;
    };
    for (const auto& k : { Case { "a darkening note read in the hold", 4000.0f, 1000.0f, 120 },
                           Case { "a brightening note read at its start", 1000.0f, 4000.0f, 4 } })
    {
        SCOPED_TRACE (k.name);
        auto c = centroidNote (k.from, k.to);
        c.analysisFrame = k.analysisFrame;
        Info info;
        fitFilterEnvelope (c, info);
        ASSERT_TRUE (info.filterEnvValid);
        EXPECT_GE (info.filterEnvBase, 0.99f);
    }
}

TEST (FilterEnvelope, FlatEnvelopeTable)
{
    struct Case
    {
        const char* name;
        float from, to;
        bool hasBrightTrack, mapRejected, sweep, moving;
    };
    const Case cases[] = {
        { "pitched, map never valid", 1000.0f, 4000.0f, true, false, false, false },
        { "pitched, map never valid, moving filter", 1000.0f, 4000.0f, true, false, false, true },
        { "pitch sweep", 1000.0f, 4000.0f, false, false, true, false },
        { "centroid moves less than 30 %", 1000.0f, 1250.0f, false, false, false, false },
    };
    for (const auto& k : cases)
    {
        auto c = centroidNote (k.from, k.to);
        c.hasBrightTrack = k.hasBrightTrack;
        c.cutoffTrack.mapRejected = k.mapRejected;
        if (k.moving)
        {
            c.filterModel.found = c.filterModel.moving = true;
            c.filterModel.cutoffCurve = c.glideFreeCentroid;
        }
        Info info;
        info.sweepDetected = k.sweep;
        fitFilterEnvelope (c, info);
        expectFlat (info, k.name);
    }

    // A rejected map falls back to the centroid and still moves the filter
    // (up to the cycle, read in the bright hold).
    auto c = centroidNote (1000.0f, 4000.0f);
    c.hasBrightTrack = true;
    c.cutoffTrack.mapRejected = true;
    c.analysisFrame = 120;
    Info info;
    fitFilterEnvelope (c, info);
    EXPECT_GT (info.filterEnvAmount, 0.2f);
}

TEST (FilterEnvelope, WahFromAFileGivesAFilterEnvelopeAndABrightnessMseg)
{
    // A saw whose low-pass opens and closes twice in 2 s, held on to 2.6 s.
    const auto wah = [] (double t) { return 300.0 * std::pow (12.0, std::pow (std::sin (3.14159265358979 * t), 2.0)); };
    const auto x = sweepFilter (saw (110, 2.6, rate, 0.4f), rate, 0, true, wah);
    const auto info = analyseFile (x);

    EXPECT_TRUE (info.brightMapUsed);
    EXPECT_TRUE (info.filterEnvValid);
    EXPECT_GT (info.filterEnvAmount, 0.1f);
    EXPECT_GE (info.brightMsegReversals, 2);
    ASSERT_TRUE (info.brightMsegValid);
    VeskMsegModel model;
    ASSERT_TRUE (veskParseMsegModel (info.brightMseg, model)) << info.brightMseg;
    EXPECT_EQ ((int) model.nodes.size(), info.brightMsegNodes);
    EXPECT_GT (info.brightMsegDepth, 0.05f);
    EXPECT_GE (info.brightMsegRange[0], 2.0f);
}

TEST (FilterEnvelope, NoiseFromAFileUsesTheCentroidTrack)
{
    // Noise whose low-pass opens from 400 Hz to 6 kHz over its first second.
    const auto opening = [] (double t) { return 400.0 * std::pow (15.0, std::min (t, 1.0)); };
    const auto x = sweepFilter (noise (2.0, rate, 0.5f), rate, 0, true, opening);
    const auto info = analyseFile (x);
    EXPECT_FALSE (info.pitched);
    EXPECT_FALSE (info.brightMapUsed);
    EXPECT_TRUE (info.filterEnvValid);
    EXPECT_GT (info.filterEnvAmount, 0.2f);
    EXPECT_LT (info.filterEnvBase, normalisedLogCutoff (1.6f * 6000.0f));
}

TEST (FilterEnvelope, FilterHeldOpenAtNoteOffClosesNoSoonerThanTheLevel)
{
    // The rise holds open to the note-off, where the cycle was read; the
    // stage sees no cutoff after it.
    auto c = centroidNote (1000.0f, 4000.0f);
    c.analysisFrame = 120;
    c.structure.found = c.structure.hasRelease = true;
    c.structure.releaseStart = 150;
    Info info;
    info.ampRelease = 0.6f;
    fitFilterEnvelope (c, info);
    ASSERT_TRUE (info.filterEnvValid);
    ASSERT_GT (info.filterSustain, 0.9f);
    EXPECT_GE (info.filterRelease, info.ampRelease);
}

TEST (FilterEnvelope, ANoteTooShortToReadClearOfItsEndsKeepsItsFilterOpen)
{
    // Plain saws of 60 to 120 ms, from the file's first sample or after a
    // silence: every frame of their brightness track reaches into the
    // silence around them, which darkens it at both ends, and they get no
    // filter envelope that would close on them.
    struct Case
    {
        double hz, held, lead;
    };
    for (const auto& k : { Case { 329.6, 0.08, 0.0 }, Case { 329.6, 0.08, 0.2 }, Case { 220.0, 0.1, 0.0 },
                           Case { 523.3, 0.06, 0.15 }, Case { 440.0, 0.12, 0.0 }, Case { 147.0, 0.09, 0.1 } })
    {
        auto x = adsrNote (k.hz, k.held + 0.2, rate, 0.005, 0.0, 1.0f, k.held, 0.03);
        x.insert (x.begin(), (size_t) std::lround (k.lead * rate), 0.0f);
        const auto name = juce::String (k.hz) + " Hz for " + juce::String (k.held) + " s after " + juce::String (k.lead);
        expectFlat (analyseFile (x), name.toRawUTF8());
    }
}

TEST (FilterEnvelope, TheEnvelopePassesTheCycleAsReadWhereItWasRead)
{
    // A struck note read through the brightness map: its cutoff track falls
    // from 8 kHz to 1 kHz over the first second and holds there (a rising
    // note the other way round). The engines play the cycle read at the
    // analysis frame; read in the hold, it already holds the darkening, and
    // the filter there passes it as it is instead of darkening it again.
    struct Case
    {
        const char* name;
        float from, to;
        int analysisFrame;
        bool liftedToBrightest;
    };
    for (const auto& k : { Case { "read at the strike", 8000.0f, 1000.0f, 6, false },
                           Case { "read in the hold", 8000.0f, 1000.0f, 120, true },
                           Case { "read before a rise ends", 1000.0f, 8000.0f, 40, false } })
    {
        SCOPED_TRACE (k.name);
        auto c = centroidNote (k.from, k.to);
        c.cutoffTrack.scale = 1.0f;
        c.cutoffTrack.valid = true;
        c.cutoffTrack.mapUsed = true;
        c.hasBrightTrack = true;
        c.analysisFrame = k.analysisFrame;
        Info info;
        fitFilterEnvelope (c, info);
        ASSERT_TRUE (info.filterEnvValid);
        const float held = info.filterEnvBase + info.filterEnvAmount * info.filterSustain;
        const float brightest = normalisedLogCutoff (8000.0f), darkest = normalisedLogCutoff (1000.0f);
        if (k.liftedToBrightest)
            EXPECT_GE (held, brightest - 0.02f);
        else
            EXPECT_NEAR (std::min (held, info.filterEnvBase + info.filterEnvAmount), k.from > k.to ? darkest : brightest, 0.05f);
    }
}

TEST (FilterEnvelope, AFlashInTheHoldDoesNotSetTheEnvelopesTop)
{
    // A struck note read through the brightness map darkens from 4 kHz to
    // 1 kHz over its first second; a click two frames long in its hold reads
    // as a moment far brighter than the strike. The envelope opens as far as
    // the note itself did, and the click moves no filter.
    for (const float flashHz : { 8000.0f, 21600.0f })
    {
        SCOPED_TRACE (flashHz);
        auto c = centroidNote (4000.0f, 1000.0f);
        c.cutoffTrack.scale = 1.0f;
        c.cutoffTrack.valid = true;
        c.cutoffTrack.mapUsed = true;
        c.hasBrightTrack = true;
        c.analysisFrame = 6;
        c.cutoffTrack.cutoff[120] = c.cutoffTrack.cutoff[121] = flashHz;
        Info info;
        fitFilterEnvelope (c, info);
        ASSERT_TRUE (info.filterEnvValid);
        const float strike = 4000.0f - 3000.0f * 4.0f / 86.0f; // the range starts at frame 4
        EXPECT_NEAR (info.filterEnvBase + info.filterEnvAmount, normalisedLogCutoff (strike), 0.01f);
        EXPECT_NEAR (info.filterEnvBase, normalisedLogCutoff (1000.0f), 0.01f);
    }
}

TEST (FilterEnvelope, APathFlatOnTheLowestPartialsClosesOnToTheNoteOff)
{
    // A moving low-pass read closing in a straight line (halving every
    // 0.3 s from 4 kHz) that the frames place no lower than a floor from
    // about 1 s on, with the note let go at 1.4 s. Under the third partial
    // of a 150 Hz note every lower cutoff darkens the frames alike: where
    // the note goes on darkening after the path lands, the envelope closes
    // on down the line to the note-off. Where its brightness holds from
    // there, the filter stopped where it was read to, and so does a floor
    // over the third partial.
    struct Case
    {
        const char* name;
        float floorHz;
        bool darkensOn, closesOn;
    };
    for (const auto& k : { Case { "floor at 2.6 times the fundamental", 390.0f, true, true },
                           Case { "floor at 2 times the fundamental", 300.0f, true, true },
                           Case { "floor at 2.6 times, the brightness held from there", 390.0f, false, false },
                           Case { "floor at 4 times the fundamental", 600.0f, true, false } })
    {
        SCOPED_TRACE (k.name);
        auto c = centroidNote (1000.0f, 1000.0f);
        const int frames = (int) c.envelopes.rms.size(), noteOff = 120;
        c.structure.found = c.structure.hasRelease = true;
        c.structure.releaseStart = noteOff;
        const auto along = [&c] (int frame) { return 4000.0f * std::exp2 (-(float) frame * c.hopSeconds / 0.3f); };
        c.filterModel.found = c.filterModel.moving = true;
        c.filterModel.cutoffCurve.resize ((size_t) frames);
        for (int e = 0; e < frames; ++e)
        {
            c.filterModel.cutoffCurve[(size_t) e] = std::max (along (e), k.floorHz);
            // The note's brightness follows the filter on down, or holds where the frames' reading does.
            c.glideFreeBright[(size_t) e] = 150.0f + 0.5f * (k.darkensOn ? along (e) : std::max (along (e), k.floorHz));
        }
        Info info;
        info.fundamentalHz = 150.0f;
        fitFilterEnvelope (c, info);
        ASSERT_TRUE (info.filterEnvValid);
        // The span the envelope's range is read over ends 4 frames before the note-off.
        const float expected = normalisedLogCutoff (k.closesOn ? along (noteOff - 4) : k.floorHz);
        EXPECT_NEAR (info.filterEnvBase, expected, 0.01f);
        EXPECT_NEAR (info.filterEnvBase + info.filterEnvAmount, normalisedLogCutoff (along (4)), 0.02f);
    }
}
