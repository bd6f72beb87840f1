#include "processor/PluginProcessor.h"
#include "support/Measure.h"
#include "support/PresetLoads.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using vesktest::TestHost;
namespace measure = vesktest::measure;

// The block keeps the effect settings it worked out until a setting moves:
// whatever path writes a setting, the block right after plays it.

namespace
{
constexpr int kBlock = 32;
constexpr juce::uint32 kLearnedAt = 5000;

juce::RangedAudioParameter& outputOf (VeskAudioProcessor& p)
{
    auto* param = p.getParameterState().getParameter ("fxSat_output");
    EXPECT_NE (param, nullptr);
    return *param;
}

float normalisedDb (VeskAudioProcessor& p, float db) { return outputOf (p).convertTo0to1 (db); }

void sendCc (TestHost& host, int cc, int value)
{
    host.addMidi (juce::MidiMessage::controllerEvent (1, cc, value), host.samplesRendered());
}

/** One way a setting reaches the instrument: what both hosts do before the
    note settles, and the change made between two blocks of one of them. */
struct WritePath
{
    const char* what;
    std::function<void (TestHost&)> before;
    std::function<void (TestHost&)> change;
    float lateRatio; ///< the changed host's level over the unchanged one's once the change has settled
};

/** A held note through SATURATE at blocks of 32, with the same random sources every time. */
void saturateOn (VeskAudioProcessor& p)
{
    p.getParameterState().state.setProperty ("fxBypass" + juce::String (veskfx::saturate), false, nullptr);
    p.getParameterState().state.setProperty ("fxMasterBypass", false, nullptr);
    vesktest::setPlain (p, "fxSat_mix", 1.0f);
    vesktest::setPlain (p, "fxSat_drive", 1.0f);
}

void startNote (TestHost& host)
{
    auto& p = host.vesk();
    host.prepare (48000.0, kBlock);
    saturateOn (p);
    p.setVoiceRandomSeed (5);
    // The note starts once the switched-on module has faded in.
    host.renderSeconds (0.05);
    host.addMidi (juce::MidiMessage::noteOn (1, 57, 1.0f), host.samplesRendered());
}

float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start, int length)
{
    float most = 0.0f;
    for (int ch = 0; ch < juce::jmin (a.getNumChannels(), b.getNumChannels()); ++ch)
        for (int i = start; i < start + length; ++i)
            most = juce::jmax (most, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return most;
}
} // namespace

TEST (SettingChanges, AnEffectSettingChangedBetweenTwoBlocksIsHeardInTheNextBlockWhateverWroteIt)
{
    const auto editor = [] (TestHost& host, float db)
    {
        auto& p = host.vesk();
        auto& param = outputOf (p);
        param.beginChangeGesture();
        param.setValueNotifyingHost (normalisedDb (p, db));
        param.endChangeGesture();
    };
    const WritePath paths[] = {
        { "host automation",
          {},
          [] (TestHost& host)
          {
              // As the plug-in wrappers apply the host's automation: stored, then announced, no gesture.
              auto& param = outputOf (host.vesk());
              const float value = normalisedDb (host.vesk(), -24.0f);
              param.setValue (value);
              param.sendValueChangedMessageToListeners (value);
          },
          0.063f },
        { "the editor", {}, [&] (TestHost& host) { editor (host, -24.0f); }, 0.063f },
        { "MIDI learn",
          [] (TestHost& host)
          {
              auto& p = host.vesk();
              p.midiLearnArm ("fxSat_output", kLearnedAt);
              sendCc (host, 21, 64);
              host.render (1);
              p.midiLearnPoll (kLearnedAt + 16);
              ASSERT_EQ (p.learnMap.ids[21], "fxSat_output");
          },
          [] (TestHost& host)
          {
              // The controller arrives in a block; the message thread applies it before the next.
              sendCc (host, 21, 0);
              host.render (1);
              host.vesk().midiLearnPoll (kLearnedAt + 48);
          },
          0.063f },
        { "undo",
          [&] (TestHost& host)
          {
              auto& p = host.vesk();
              p.getUndoManager().beginNewTransaction();
              editor (host, -24.0f);
              ASSERT_TRUE (TestHost::pumpMessagesUntil (
                  [&p] { return (float) p.getParameterState().state.getChildWithProperty ("id", "fxSat_output")["value"] == -24.0f; },
                  5000));
              p.getUndoManager().beginNewTransaction();
          },
          [] (TestHost& host) { ASSERT_TRUE (host.vesk().getUndoManager().undo()); }, 15.8f },
        { "a response curve",
          {},
          [] (TestHost& host)
          { ASSERT_TRUE (host.vesk().setParamCurveHeard ("fxSat_output", "N 0,0 1,0 | 0 0 | 1 1", false)); },
          0.063f },
        { "a routing",
          [] (TestHost& host)
          {
              host.vesk().setLfoActive (0, true, nullptr);
              vesktest::setPlain (host.vesk(), "lfo1_depth", 1.0f);
          },
          [] (TestHost& host) { host.vesk().setRouting (0, vesktest::targetIndex ("fxSat_output"), 1.0f); },
          -1.0f },
    };

    for (const auto& path : paths)
    {
        TestHost changed, unchanged;
        for (auto* host : { &changed, &unchanged })
        {
            startNote (*host);
            if (path.before)
                path.before (*host);
            host->renderSeconds (0.1);
        }
        ASSERT_EQ (changed.samplesRendered(), unchanged.samplesRendered()) << path.what;

        // One more block each, so neither host's first look at the settings
        // after the other's setup can pick up the change on its own.
        changed.render (1);
        unchanged.render (1);
        path.change (changed);
        unchanged.render ((int) ((changed.samplesRendered() - unchanged.samplesRendered()) / kBlock));
        // The block after the change leaves the instrument the reported latency later.
        const int latency = changed.processor().getLatencySamples();
        const int blocks = latency / kBlock + 2;
        const auto next = changed.render (blocks).audio;
        const auto same = unchanged.render (blocks).audio;
        ASSERT_GT (measure::peak (same), 0.01f) << path.what;
        EXPECT_EQ (maxDifference (next, same, 0, latency), 0.0f) << path.what << ": before the change";
        EXPECT_GT (maxDifference (next, same, latency, kBlock), 1.0e-3f * measure::peak (same))
            << path.what << ": the next block";

        const auto late = changed.renderSeconds (0.1).audio;
        const auto lateSame = unchanged.renderSeconds (0.1).audio;
        EXPECT_EQ (measure::nonFiniteCount (late), 0) << path.what;
        if (path.lateRatio > 0.0f)
        {
            const int from = late.getNumSamples() / 2;
            const float ratio = measure::rms (late, 0, from) / measure::rms (lateSame, 0, from);
            EXPECT_NEAR (std::log (ratio), std::log (path.lateRatio), 0.2f) << path.what << ": once settled";
        }
        changed.vesk().midiLearnForgetCc (21);
    }
}

TEST (SettingChanges, ARestoredStateAndALoadedPresetPlayTheirEffectSettings)
{
    // Both replace the settings in one go behind the load fade; a note played
    // once it has passed plays the level they carry.
    struct Load
    {
        const char* what;
        std::function<void (TestHost&, float db)> load;
    };
    const Load loads[] = {
        { "a restored state",
          [] (TestHost& host, float db)
          {
              TestHost source;
              saturateOn (source.vesk());
              vesktest::setPlain (source.vesk(), "fxSat_output", db);
              host.restoreState (source.saveState());
          } },
        { "a loaded preset",
          [] (TestHost& host, float db)
          {
              auto& p = host.vesk();
              EXPECT_TRUE (vesktest::loadPreset (p, vesktest::presetWith (p, "fxSat_output", normalisedDb (p, db))).loaded);
          } },
    };
    for (const auto& load : loads)
    {
        float level[2] {};
        for (int quiet = 0; quiet < 2; ++quiet)
        {
            TestHost host;
            saturateOn (host.vesk());
            host.prepare (48000.0, 256);
            host.renderSeconds (0.1);
            load.load (host, quiet == 1 ? -24.0f : 0.0f);
            level[quiet] = vesktest::settledNoteLevel (host);
        }
        ASSERT_GT (level[0], 0.01f) << load.what;
        EXPECT_NEAR (std::log (level[1] / level[0]), std::log (0.063f), 0.2f) << load.what;
    }
}
