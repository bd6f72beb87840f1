// The amplifier envelope of a slowly beating unison stack, read through the
// whole analysis: how its copies happen to start decides where they line up
// and where they cancel, never whether the note holds or how it fades.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/LoadSample.h"
#include "analysis/sample/StackEnvelope.h"
#include "analysis/sample/StageFits.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace VeskSampleImport;
using namespace vesktest::samples;

namespace
{
constexpr double rate = 48000.0, hz = 220.0, lead = 0.1, attack = 0.4, held = 1.6, release = 0.6;

/** Seven saws spread over 30 cents, voice v from `phases[v]` (of a period)
    on, under a soft low-pass: a 0.4 s swell, held to 1.6 s, then falling
    20 dB every 0.6 s. */
std::vector<float> pad (const std::array<double, 7>& phases)
{
    const double seconds = held + 2.5 * release + 0.15;
    const auto length = (size_t) std::lround (seconds * rate);
    std::vector<float> x (length, 0.0f);
    for (int v = 0; v < 7; ++v)
    {
        const double voiceHz = hz * std::exp2 ((-15.0 + 5.0 * v) / 1200.0);
        const auto voice = saw (voiceHz, seconds + 0.01, rate, 0.2f);
        const auto shift = (size_t) std::lround (phases[(size_t) v] * rate / voiceHz);
        for (size_t i = 0; i < length; ++i)
            x[i] += voice[i + shift];
    }
    x = sweepFilter (x, rate, 0, false, [] (double) { return 3000.0; });
    float peak = 0.0f;
    for (size_t i = 0; i < length; ++i)
    {
        const double t = (double) i / rate;
        x[i] *= (float) (t < held ? std::min (t / attack, 1.0) : std::pow (10.0, -(t - held) / release));
        peak = std::max (peak, std::abs (x[i]));
    }
    std::vector<float> out ((size_t) std::lround (lead * rate), 0.0f);
    for (auto v : x)
        out.push_back (v * 0.5f / peak);
    return out;
}

/** Seconds into the imported release stage at which it has fallen `db` dB. */
double secondsDown (const Info& info, double db)
{
    double lo = 0.0, hi = 1.0;
    for (int k = 0; k < 40; ++k)
    {
        const double mid = 0.5 * (lo + hi);
        (stageFall (info.ampCurveKind[2], info.ampCurveBend[2], mid) > std::pow (10.0, -db / 20.0) ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi) * info.ampRelease;
}
} // namespace

TEST (StackEnvelope, SlowlyBeatingPadHoldsAndFadesWhateverItsPhases)
{
    const vesktest::TempFolder folder;
    const std::array<std::array<double, 7>, 4> phaseSets { {
        { 0.0, 0.37, 0.74, 0.11, 0.48, 0.85, 0.22 },        // lined up a second in
        { 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0 },              // lined up at the start and at the note-off
        { 0.0, 1 / 14.0, 2 / 14.0, 3 / 14.0, 4 / 14.0, 5 / 14.0, 6 / 14.0 }, // lined up just before the note-off
        { 0.62, 0.05, 0.91, 0.33, 0.77, 0.18, 0.49 },       // never quite lined up
    } };
    for (size_t p = 0; p < phaseSets.size(); ++p)
    {
        const auto file = folder.file ("pad.wav");
        ASSERT_TRUE (writeAudio (file, { pad (phaseSets[p]) }, rate, 32));
        std::vector<float> cycleA (4096), cycleB (4096);
        const auto info = loadSample (file, cycleA.data(), cycleB.data());
        ASSERT_TRUE (info.unisonFound) << "phase set " << p;
        EXPECT_GE (info.ampSustain, 0.9f) << "phase set " << p << ": decay " << info.ampDecay;
        // The stage falls as the source does, 20 dB down at its release
        // and 10 dB half way there: a straight line that meets it at 20 dB
        // is 10 dB down only half as late again, and the pad sounds held
        // on. (The steepest bent stage still comes 10 dB down a tenth late.)
        for (const auto [db, within] : { std::pair { 10.0, 0.3 }, { 20.0, 0.25 } })
            EXPECT_NEAR (secondsDown (info, db) / (release * db / 20.0), 1.0, within)
                << "phase set " << p << ": " << db << " dB down after " << secondsDown (info, db) << " s";
    }
}

TEST (StackEnvelope, StackFallingFasterThanItBeatsIsNoHeldPad)
{
    // Five saws spread over 24 cents, each from its own phase, struck and
    // falling to 40 % within half a second: their beat takes over a second,
    // and the fall is no beat to average away.
    const vesktest::TempFolder folder;
    std::vector<float> x ((size_t) (2.5 * rate), 0.0f);
    for (int v = 0; v < 5; ++v)
    {
        const auto voice = saw (hz * std::exp2 (6.0 * (v - 2) / 1200.0), 2.6, rate, 0.2f);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] += voice[i + (size_t) (v * 97)];
    }
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double t = (double) i / rate;
        x[i] *= (float) (std::min (t / 0.005, 1.0) * (0.4 + 0.6 * std::pow (10.0, -3.0 * t / 0.8))
                         * (t < 2.0 ? 1.0 : std::pow (10.0, -(t - 2.0) / 0.2)));
    }
    const auto file = folder.file ("struck.wav");
    ASSERT_TRUE (writeAudio (file, { x }, rate, 32));
    std::vector<float> cycleA (4096), cycleB (4096);
    const auto info = loadSample (file, cycleA.data(), cycleB.data());
    ASSERT_TRUE (info.unisonFound);
    EXPECT_LT (info.ampSustain, 0.94f);
}

TEST (StackEnvelope, CopiesSteppedEvenlyApartLineUpWhenTheSourcesDo)
{
    // Where neighbouring copies start against each other decides when the
    // stack lines up: when the steps have drifted round to a whole period.
    // Copies at unrelated phases give no step.
    struct Case
    {
        const char* name;
        double step;   // -1: phases with no common step
    };
    const Case cases[] = { { "lined up a second in", 0.37 }, { "lined up just before the note-off", 1 / 14.0 },
                           { "lined up 0.6 s in", 0.6 }, { "never quite lined up", -1.0 } };
    const double beat = 1.0 / (hz * (std::exp2 (5.0 / 1200.0) - 1.0));
    const vesktest::TempFolder folder;
    for (const auto& c : cases)
    {
        std::array<double, 7> phases { 0.62, 0.05, 0.91, 0.33, 0.77, 0.18, 0.49 };
        if (c.step >= 0.0)
            for (int v = 0; v < 7; ++v)
                phases[(size_t) v] = std::fmod (c.step * v, 1.0);
        const auto file = folder.file ("pad.wav");
        ASSERT_TRUE (writeAudio (file, { pad (phases) }, rate, 32));
        std::vector<float> cycleA (4096), cycleB (4096);
        const auto info = loadSample (file, cycleA.data(), cycleB.data());
        ASSERT_TRUE (info.unisonFound) << c.name;
        if (c.step < 0.0)
        {
            EXPECT_LT (info.unisonPhaseStep, 0.0f) << c.name;
            continue;
        }
        ASSERT_GE (info.unisonPhaseStep, 0.0f) << c.name;
        // The step is read against the stack's own beat, so that a copy of
        // it played with the detune it reads lines up at the same moment.
        const double readBeat = stackBeatSeconds (info.fundamentalHz, info.unisonDetuneCents, info.unisonVoices);
        EXPECT_NEAR ((1.0 - info.unisonPhaseStep) * readBeat, (1.0 - c.step) * beat, 0.03) << c.name;
    }
}

TEST (StackEnvelope, LeadWhoseCopiesStartTogetherSagsOntoItsSustain)
{
    // Three saws 6 cents apart, all from the same phase, so that they swell
    // at the note's start and line up again a beat later; the level sags in
    // a straight line onto its sustain, quickly or slowly, still falling
    // through the first beat.
    struct Sag
    {
        double keyHz, seconds, sustain, held;
    };
    const vesktest::TempFolder folder;
    for (const auto& sag : { Sag { 330.0, 0.3, 0.4, 1.5 }, Sag { 440.0, 0.8, 0.6, 1.4 }, Sag { 262.0, 0.5, 0.75, 1.8 } })
    {
        const double seconds = lead + sag.held + 0.6;
        std::vector<float> x ((size_t) std::lround (seconds * rate), 0.0f);
        for (const auto [cents, level] : { std::pair { 0.0, 0.3f }, { 6.0, 0.1f }, { -6.0, 0.1f } })
        {
            const auto voice = saw (sag.keyHz * std::exp2 (cents / 1200.0), seconds, rate, level);
            for (size_t i = (size_t) std::lround (lead * rate); i < x.size(); ++i)
                x[i] = voice[i - (size_t) std::lround (lead * rate)] + x[i];
        }
        for (size_t i = 0; i < x.size(); ++i)
        {
            const double t = (double) i / rate - lead;
            const double sagged = 1.0 - (1.0 - sag.sustain) * std::clamp ((t - 0.01) / sag.seconds, 0.0, 1.0);
            x[i] *= (float) (t < 0.0 ? 0.0 : std::min (t / 0.01, 1.0) * sagged
                                                 * (t < sag.held ? 1.0 : std::pow (10.0, -(t - sag.held) / 0.2)));
        }
        const auto file = folder.file ("lead.wav");
        ASSERT_TRUE (writeAudio (file, { x }, rate, 32));
        std::vector<float> cycleA (4096), cycleB (4096);
        const auto info = loadSample (file, cycleA.data(), cycleB.data());
        ASSERT_TRUE (info.unisonFound) << sag.seconds << " s sag";
        EXPECT_NEAR (20.0 * std::log10 (info.ampSustain / sag.sustain), 0.0, 1.0) << sag.seconds << " s sag: sustain " << info.ampSustain;
        EXPECT_NEAR (info.ampDecay / sag.seconds, 1.0, 0.25) << sag.seconds << " s sag: decay " << info.ampDecay;
    }
}
