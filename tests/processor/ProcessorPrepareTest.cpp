/*
 * Prepares a synthesizer processor inside a test host and checks what must be settled before the
 * first block: buffer sizes, the latency told to the host, modulation start values and the tables
 * behind the first notes. Settings go in as parameters or as root properties of the state tree,
 * then prepare runs, then sizes or rendered audio are compared with literal numbers. The panic
 * test takes another path: it writes straight into voices, effects and post chain and expects one
 * block to clear them.
 */
#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"
#include "support/Measure.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

using vesktest::TestHost;

namespace
{
// Takes the value in the parameter's own units and sends it normalised, with host notification.
// The id must name an existing parameter.
void setPlain (VeskAudioProcessor& p, const char* id, float plain)
{
    auto* param = p.getParameterState().getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (plain));
}

void sideChainLookahead (VeskAudioProcessor& p, int range)
{
    setPlain (p, "fxRez_mode", 4.0f);
    setPlain (p, "fxRez_sclook", 1.0f);
    setPlain (p, "fxRez_scrange", (float) range);
    // The bypass is a root property of the state tree, not a parameter, so setPlain cannot reach
    // it. While it is true the wanted look-ahead is 0.
    p.getParameterState().state.setProperty ("fxBypass6", false, nullptr);
}

/** Samples from a note-on at sample 1000 to its first audible output sample. */
int measuredNoteDelay (TestHost& host)
{
    // MIDI positions count from the host's first rendered sample, but the onset is found within
    // this render alone. After 256 rendered samples the note goes to 1256, and still only 1000
    // comes off the onset.
    const juce::int64 at = host.samplesRendered() + 1000;
    host.addMidi (juce::MidiMessage::noteOn (1, 60, 1.0f), at);
    const auto out = host.renderSeconds (0.15);
    // The detector sees the first audible sample one after the attack starts.
    return vesktest::measure::onsetSample (out.audio) - 1000 - 1;
}
} // namespace

TEST (ProcessorPrepare, ReportedLatencyFollowsTheRate)
{
    struct Case { double rate; int limiter, latency; };
    // Each latency is the limiter's look-ahead plus 125 samples: 66 + 125 = 191, 72 + 125 = 197,
    // 144 + 125 = 269.
    for (const auto& c : { Case { 44100.0, 66, 191 }, Case { 48000.0, 72, 197 }, Case { 96000.0, 144, 269 } })
    {
        TestHost host;
        host.prepare (c.rate, 512);
        EXPECT_EQ (host.vesk().getLimiter().lookaheadSamples(), c.limiter) << c.rate;
        EXPECT_EQ (host.processor().getLatencySamples(), c.latency) << c.rate;
    }
}

TEST (ProcessorPrepare, Rere8rLookaheadIsAppliedAndReported)
{
    // The side-chain mode delays dry and wet by its look-ahead (2.5 periods
    // of the range's lowest pitch plus 5 ms), and the host is told so.
    const int wanted[] = { 4240, 3240, 1740, 990 };
    // At 48 kHz, 5 ms is 240 samples. Range 0 leaves 4000 for 2.5 periods, so one period is 1600
    // samples, or 30 Hz; the other ranges come to 40, 80 and 160 Hz.
    for (int r = 0; r < 4; ++r)
    {
        TestHost host;
        sideChainLookahead (host.vesk(), r);
        host.prepare (48000.0, 256);
        EXPECT_EQ (host.vesk().rezLookaheadWantedSamples(), wanted[r]) << "range " << r;
        EXPECT_EQ (host.vesk().rezLookaheadAppliedSamples(), wanted[r]) << "range " << r;
        EXPECT_EQ (host.processor().getLatencySamples(), 197 + wanted[r]) << "range " << r;
    }

    TestHost host;
    sideChainLookahead (host.vesk(), 0);
    host.prepare (48000.0, 256);
    EXPECT_EQ (host.processor().getLatencySamples(), 4437);
    // Checks the report against sound. The render holds 7200 samples, enough for a note at 1000 to
    // come out at 1000 + 4437 = 5437.
    EXPECT_EQ (measuredNoteDelay (host), host.processor().getLatencySamples());

    TestHost bypassed;
    sideChainLookahead (bypassed.vesk(), 0);
    bypassed.vesk().getParameterState().state.setProperty ("fxBypass6", true, nullptr);
    bypassed.prepare (48000.0, 256);
    EXPECT_EQ (bypassed.vesk().rezLookaheadWantedSamples(), 0);

    TestHost masterOff;
    sideChainLookahead (masterOff.vesk(), 0);
    // The effect's own switch stays on here, so the zero must come from the master bypass.
    masterOff.vesk().getParameterState().state.setProperty ("fxMasterBypass", true, nullptr);
    masterOff.prepare (48000.0, 256);
    EXPECT_EQ (masterOff.vesk().rezLookaheadWantedSamples(), 0);
}

TEST (ProcessorPrepare, LatencyStaysTrueWhileTheLookaheadChangesInPlay)
{
    TestHost host;
    sideChainLookahead (host.vesk(), 0);
    host.prepare (48000.0, 256);

    setPlain (host.vesk(), "fxRez_scrange", 3.0f);
    host.render (1);
    EXPECT_EQ (host.vesk().rezLookaheadWantedSamples(), 990);
    // The report reaches the host on the message thread's next poll.
    TestHost::pumpMessagesUntil ([&] { return host.processor().getLatencySamples() == 197 + 990; },
                                 100 * veskblock::LatencyReport::pollIntervalMs);
    // The wait is bounded in time, so the value has to be checked again once it ends.
    EXPECT_EQ (host.processor().getLatencySamples(), 197 + 990);
    // A correct report could still hide a delay line of the old length, so a note is timed too:
    // 1187 samples.
    EXPECT_EQ (measuredNoteDelay (host), host.processor().getLatencySamples());
}

TEST (ProcessorPrepare, LimiterSizesFollowTheRate)
{
    struct Case { double rate; int lookahead, pipe, window, hold; };
    // The look-ahead is 1.5 ms and the hold 5 ms, rounded: 220.5 becomes 221 at 44.1 kHz. The
    // window is the look-ahead plus 36, as in 66 + 36 = 102. The pipe is a power of two, which
    // lets mask + 1 stand for its length.
    for (const auto& c : { Case { 44100.0, 66, 256, 102, 221 }, Case { 48000.0, 72, 256, 108, 240 },
                           Case { 96000.0, 144, 512, 180, 480 }, Case { 192000.0, 288, 512, 324, 960 } })
    {
        veskpost::LimitModule lim;
        lim.prepare (c.rate);
        EXPECT_EQ (lim.lookahead, c.lookahead) << c.rate;
        EXPECT_EQ (lim.mask + 1, c.pipe) << c.rate;
        EXPECT_EQ (lim.dequeCap, c.window) << c.rate;
        EXPECT_EQ (lim.histDecim, c.hold) << c.rate;
        EXPECT_EQ ((int) lim.chans[1].osResidual.size(), 4 * c.pipe);
    }
}

TEST (ProcessorPrepare, EffectLinesFollowTheRate)
{
    // At the plate's own rate the tank lines hold three times their nominal
    // length, the modulated all-passes 64 samples more for the excursion.
    veskfx::ReverbModule reverb;
    reverb.prepare (29761.0);
    const int diffusers[] = { 142, 107, 379, 277 };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (reverb.diffuserDelay[(size_t) i], diffusers[i]);
        EXPECT_EQ (reverb.diffuser[(size_t) i].lineSize, diffusers[i] + 8);
    }
    const veskfx::ReverbModule::Line* tank[] = { &reverb.apL1, &reverb.delayL1, &reverb.apL2, &reverb.delayL2,
                                                 &reverb.apR1, &reverb.delayR1, &reverb.apR2, &reverb.delayR2 };
    const int sizes[] = { 2016 + 64, 13359 + 8, 5400 + 8, 11160 + 8, 2724 + 64, 12651 + 8, 7968 + 8, 9489 + 8 };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (tank[i]->lineSize, sizes[i]) << i;
    EXPECT_EQ (reverb.predelayLength, 5953 + 8);

    struct Case { double rate; int history, cloud; };
    // The history is 2 s and the cloud 4 s, neither below 65536 samples. At 22050 Hz, 2 s would be
    // 44100, so the floor applies, while 4 s gives 88200 and stands.
    for (const auto& c : { Case { 48000.0, 96000, 192000 }, Case { 16000.0, 65536, 65536 }, Case { 22050.0, 65536, 88200 } })
    {
        veskfx::SmearModule smear;
        smear.prepare (c.rate);
        EXPECT_EQ (smear.historyLength, c.history) << c.rate;
        EXPECT_EQ ((int) smear.cloudL.size(), c.cloud) << c.rate;
    }
}

TEST (ProcessorPrepare, MeshTablesAndModulationRestart)
{
    veskmesh::Tables at48, at8, at4;
    at48.build (48000.0);
    at8.build (8000.0);
    at4.build (4000.0);
    EXPECT_NEAR (at48.crossover[0], 0.0321953f, 1e-6f);
    EXPECT_NEAR (at48.crossover[3], 0.4451451f, 1e-6f);
    EXPECT_NEAR (at48.energy[0], 0.016361f, 1e-5f);
    EXPECT_NEAR (at48.energy[14], 0.3960035f, 1e-5f);
    EXPECT_NEAR (at48.energyRe700[14], 0.0204109f, 1e-5f);
    EXPECT_NEAR (at48.energyPow700[14], 0.0032152f, 1e-5f);
    EXPECT_NEAR (at48.meanPow700, 0.0457829f, 1e-5f);
    // Exact equality: below 8 kHz the energy table must not go on changing with the rate.
    EXPECT_EQ (at8.energy, at4.energy);

    TestHost host;
    host.prepare (44100.0, 256);
    // Held by value, so the second prepare cannot alter it. The four blocks in between let the
    // modulation run on, and the new rate and block size must not influence the restart.
    const auto first = host.vesk().getModRunState();
    host.render (4);
    host.prepare (96000.0, 64);
    const auto& again = host.vesk().getModRunState();
    for (size_t k = 0; k < 12; ++k)
    {
        EXPECT_EQ (first[k].randomNow, again[k].randomNow);
        EXPECT_EQ (first[k].randomNext, again[k].randomNext);
        EXPECT_GE (again[k].randomNow, -1.0f);
        EXPECT_LT (again[k].randomNow, 1.0f);
        EXPECT_NE (again[k].conditions[0].randomState, 0u);
    }
    // Slots must not share one random sequence, or their random modulation would move together.
    EXPECT_NE (first[0].randomNow, first[1].randomNow);
}

TEST (ProcessorPanic, SilencesEveryPathAtTheNextBlockAndLeavesTheSettings)
{
    TestHost host;
    host.prepare (48000.0, 256);
    auto& p = host.vesk();
    auto& pool = p.getVoicePool();
    // Every third voice is made to sound, so the check over the whole pool covers both busy and
    // idle voices.
    for (int i = 0; i < pool.size(); i += 3)
    {
        pool[i].note = 40 + i % 60;
        pool[i].ampEnv.stage = 2;
    }
    p.getParameterState().state.setProperty ("fxBypass4", false, nullptr); // REVERB on
    p.getFxRack().bypassed[4] = false;
    p.getFxRack().fadeLevel[4] = 0.4f;
    p.getFxRack().reverbModule.apL2.samples[10] = 0.9f;
    p.getPostChain().level[1] = 0.6f;
    // Taken after the REVERB switch is changed, so a difference later can only come from the block
    // that handles the panic.
    const auto before = p.getParameterState().copyState();

    p.panicRequested = true;
    p.panicRequested = true;
    const auto out = host.render (1);

    for (int i = 0; i < pool.size(); ++i)
    {
        EXPECT_EQ (pool[i].note, -1);
        EXPECT_FALSE (pool[i].isActive());
    }
    // Fades jump to their end instead of gliding: the effect that is on goes from 0.4 to 1, the
    // post stage below from 0.6 to 0.
    EXPECT_EQ (p.getFxRack().fadeLevel[4], 1.0f);
    EXPECT_EQ (p.getFxRack().reverbModule.apL2.samples[10], 0.0f);
    EXPECT_EQ (p.getPostChain().level[1], 0.0f);
    EXPECT_EQ (vesktest::measure::peak (out.audio), 0.0f);
    EXPECT_TRUE (p.getParameterState().copyState().isEquivalentTo (before));
}

namespace
{
/** Harmonic k of note 69 relative to its fundamental, over the first 10 ms of the note. */
double firstTenMsHarmonic (TestHost& host, int k)
{
    // Position 0 is the host's very first sample, so this helper needs a host that has not
    // rendered yet.
    host.addMidi (juce::MidiMessage::noteOn (1, 69, 1.0f), 0);
    const auto out = host.render (8);
    const int onset = vesktest::measure::onsetSample (out.audio);
    if (onset < 0)
        return -1.0;
    const int tenMs = (int) (0.01 * host.sampleRate());
    const double h1 = vesktest::measure::toneAmplitude (out.audio, 0, host.sampleRate(), 440.0, onset, tenMs);
    const double hk = vesktest::measure::toneAmplitude (out.audio, 0, host.sampleRate(), 440.0 * k, onset, tenMs);
    // A ratio over a near-silent fundamental would mean nothing, so it gives -1, as a missing
    // onset does. Callers therefore test for at least 0 before trusting a small ratio.
    return h1 > 1.0e-3 ? hk / h1 : -1.0;
}
} // namespace

TEST (ProcessorPrepare, FirstNotesPlayThePatchTables)
{
    // The default patch is a square on engine A and a sine on engine B: no
    // even harmonics, unlike the saw that default table parameters make.
    for (const bool offline : { false, true })
    {
        TestHost host;
        host.processor().setNonRealtime (offline);
        host.prepare (48000.0, 256);
        const double h2 = firstTenMsHarmonic (host, 2);
        EXPECT_GE (h2, 0.0) << "the note sounds; offline " << offline;
        // A saw's second harmonic is half its fundamental, ten times this bound, so notes played
        // from the wrong tables stand out.
        EXPECT_LT (h2, 0.05) << "offline " << offline;
    }
}

TEST (ProcessorPrepare, OfflineRenderTakesTheTablesOfAChangeMadeBeforePrepare)
{
    // A sine on both engines: the square's third harmonic must not fade out
    // over the first notes of an offline render.
    TestHost host;
    // The shape changes before prepare, so prepare itself has to bring the tables up to date for
    // the first note.
    setPlain (host.vesk(), "shape", (float) shapeSine);
    host.processor().setNonRealtime (true);
    host.prepare (48000.0, 256);
    const double h3 = firstTenMsHarmonic (host, 3);
    EXPECT_GE (h3, 0.0) << "the note sounds";
    EXPECT_LT (h3, 0.02);
}

TEST (ProcessorPrepare, BlocksBeforePrepareAreSilentAndPlayingStartsOncePrepared)
{
    // Some hosts run a block before they prepare; nothing is sized yet, so
    // the answer is silence, never a stall or a read of unsized buffers.
    TestHost host;
    host.addMidi (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    const auto early = host.renderSeconds (0.1);
    EXPECT_EQ (vesktest::measure::rms (early.audio, 0, 0, early.audio.getNumSamples()), 0.0);

    host.prepare (48000.0, 256);
    host.addMidi (juce::MidiMessage::noteOn (1, 60, 1.0f), host.samplesRendered());
    const auto played = host.renderSeconds (0.3);
    EXPECT_EQ (vesktest::measure::nonFiniteCount (played.audio), 0);
    // Measures from 0.1 s to 0.2 s, well after the latency and the start of the note.
    EXPECT_GT (vesktest::measure::rms (played.audio, 0, 4800, 4800), 1.0e-3);
}
