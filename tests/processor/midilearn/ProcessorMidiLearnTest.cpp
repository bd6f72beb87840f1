/*
 * Drives MIDI learn through a whole processor without audio or a real clock: controller bytes go
 * to midiLearnCapture, and midiLearnPoll acts on them at the time it is given. Arming an id,
 * moving a controller and polling creates a binding; later moves are applied by later polls inside
 * a change gesture. Bindings are shared by the instances in the process and mirrored in the
 * settings, so the fixture clears them before each test. Times are unsigned milliseconds that may
 * wrap.
 */
#include "processor/PluginProcessor.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

using vesktest::TestHost;

namespace
{
/** Counts the change gestures a parameter reports to the host. */
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    int begins = 0, ends = 0;
    void parameterValueChanged (int, float) override {}
    // The conditional selects the counter itself, so the one increment lands on begins or ends.
    void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends) += 1; }
};

/** The normalised value a CC value writes: snapped to the parameter's legal values. */
float snapped (const juce::RangedAudioParameter& param, int ccValue)
{
    // Snapping works on plain values, so the CC fraction is converted to the plain range, snapped,
    // and converted back to 0..1.
    const auto& range = param.getNormalisableRange();
    return range.convertTo0to1 (range.snapToLegalValue (range.convertFrom0to1 ((float) ccValue / 127.0f)));
}

void sendCc (VeskAudioProcessor& p, int cc, int value, int channel = 1)
{
    const auto m = juce::MidiMessage::controllerEvent (channel, cc, value);
    // The bytes go straight to capture; nothing reaches the parameter until the next poll.
    p.midiLearnCapture (m.getRawData(), m.getRawDataSize());
}

/** Every test starts from a process with no bindings. */
class ProcessorMidiLearn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A binding left by an earlier test would show up in this instance too. The ids are
        // emptied first and the result is published once.
        for (auto& id : p().learnMap.ids)
            id.clear();
        p().midiLearnPublish();
    }

    VeskAudioProcessor& p() { return host.vesk(); }

    /** Arms id, moves cc and lets the poller learn it at time now. */
    void learn (const juce::String& id, int cc, juce::uint32 now)
    {
        p().midiLearnArm (id, now);
        // The move must come after arming, and its value is used up by the learning: the poll
        // binds cc but does not apply the 1.
        sendCc (p(), cc, 1);
        p().midiLearnPoll (now + 16);
    }

    TestHost host;
};
} // namespace

TEST_F (ProcessorMidiLearn, PadIds)
{
    int pad = -1;
    bool y = false;
    EXPECT_TRUE (VeskAudioProcessor::midiLearnIsPadId ("mod12_pady", &pad, &y));
    // Pads are numbered from 1 in ids and from 0 in code, so mod12 gives 11.
    EXPECT_EQ (pad, 11);
    EXPECT_TRUE (y);
    EXPECT_TRUE (VeskAudioProcessor::midiLearnIsPadId ("mod1_padx", &pad, &y));
    EXPECT_EQ (pad, 0);
    EXPECT_FALSE (y);
    // Rejected are numbers outside 1 to 12, a leading zero, a missing or non-numeric number, three
    // digits, a wrong axis letter and a wrong prefix.
    for (auto* bad : { "mod13_padx", "mod0_padx", "mod01_padx", "mod_padx", "modx_pady", "mod1_padz", "mod123_padx", "mo1_padx" })
        EXPECT_FALSE (VeskAudioProcessor::midiLearnIsPadId (bad)) << bad;
}

TEST_F (ProcessorMidiLearn, PadIdsBuiltForEveryPadMapBack)
{
    EXPECT_EQ (VeskAudioProcessor::midiLearnPadId (0, false), "mod1_padx");
    EXPECT_EQ (VeskAudioProcessor::midiLearnPadId (0, true), "mod1_pady");
    EXPECT_EQ (VeskAudioProcessor::midiLearnPadId (11, false), "mod12_padx");
    EXPECT_EQ (VeskAudioProcessor::midiLearnPadId (11, true), "mod12_pady");
    for (int pad = 0; pad < 12; ++pad)
        for (bool y : { false, true })
        {
            int back = -1;
            // Both outputs start at values that differ from the expected ones, so an output left
            // unwritten fails the test.
            bool backY = ! y;
            EXPECT_TRUE (VeskAudioProcessor::midiLearnIsPadId (VeskAudioProcessor::midiLearnPadId (pad, y), &back, &backY));
            EXPECT_EQ (back, pad);
            EXPECT_EQ (backY, y);
        }
}

TEST_F (ProcessorMidiLearn, LearnsTheControllerMovedAfterArmingAndAppliesLaterValues)
{
    auto* bright = p().getParameterState().getParameter ("bright");
    ASSERT_NE (bright, nullptr);
    GestureCounter gestures;
    bright->addListener (&gestures);
    const float before = bright->getValue();

    sendCc (p(), 20, 100); // moving before arming cannot be learned
    p().midiLearnArm ("bright", 1000);
    p().midiLearnPoll (1016);
    EXPECT_EQ (p().armedId, "bright");

    sendCc (p(), 21, 127);
    p().midiLearnPoll (1032);
    EXPECT_TRUE (p().armedId.isEmpty());
    EXPECT_EQ (p().lastLearnedId, "bright");
    EXPECT_EQ (p().learnMap.ids[21], "bright");
    EXPECT_FLOAT_EQ (bright->getValue(), before); // the value that caused the binding is not applied
    EXPECT_EQ (p().settings().getText ("midiLearnMap"), "21=bright");

    // Turning it continuously: one gesture, ended 300 ms after the last move.
    for (juce::uint32 t = 1100; t < 1400; t += 50)
    {
        // The moves come at 1100 to 1350 in steps of 50 and send 0, 12, 25, 37, 50 and 62. The
        // last move, 62 at 1350, is the base for all the times below.
        sendCc (p(), 21, (int) (t - 1100) / 4);
        p().midiLearnPoll (t);
    }
    EXPECT_FLOAT_EQ (bright->getValue(), snapped (*bright, 62));
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 0);
    // The state tree must hold the new plain value as soon as the poll returns, not just the
    // parameter object.
    const auto child = p().getParameterState().state.getChildWithProperty ("id", "bright");
    EXPECT_FLOAT_EQ ((float) child.getProperty ("value"), bright->convertFrom0to1 (bright->getValue()));

    // Automation within 600 ms is overwritten by the held controller value.
    bright->setValueNotifyingHost (0.0f);
    // 150 ms after the last move the hold is still active, so the poll writes 62 over the
    // automated 0.
    p().midiLearnPoll (1500);
    EXPECT_FLOAT_EQ (bright->getValue(), snapped (*bright, 62));
    p().midiLearnPoll (1649);
    EXPECT_EQ (gestures.ends, 0);
    // 1350 + 300 = 1650. The rewrite at 1500 was no controller move and so did not extend the
    // gesture.
    p().midiLearnPoll (1650);
    EXPECT_EQ (gestures.ends, 1);
    // 650 ms after the last move, past the 600 ms hold, so the 0 set next survives the poll at
    // 2016.
    p().midiLearnPoll (2000); // hold expired: automation wins
    bright->setValueNotifyingHost (0.0f);
    p().midiLearnPoll (2016);
    EXPECT_FLOAT_EQ (bright->getValue(), 0.0f);
    bright->removeListener (&gestures);
}

TEST_F (ProcessorMidiLearn, SteppedParametersSnapAndPadsMove)
{
    learn ("shape", 30, 10);
    auto* shape = p().getParameterState().getParameter ("shape");
    sendCc (p(), 30, 70);
    p().midiLearnPoll (100);
    const auto& range = shape->getNormalisableRange();
    const float real = range.convertFrom0to1 (shape->getValue());
    // A whole number shows that the parameter is stepped; the next check shows that it is the step
    // nearest to the controller's value.
    EXPECT_FLOAT_EQ (real, std::round (real));
    EXPECT_FLOAT_EQ (real, range.snapToLegalValue (range.convertFrom0to1 (70.0f / 127.0f)));

    learn ("mod3_pady", 31, 200);
    // mod3 is pad index 2. X is remembered to show that a controller bound to Y leaves it alone.
    const float x = p().xyPadX[2];
    sendCc (p(), 31, 127);
    p().midiLearnPoll (300);
    EXPECT_FLOAT_EQ (p().xyPadY[2], 1.0f);
    EXPECT_FLOAT_EQ (p().xyPadX[2], x);
}

TEST_F (ProcessorMidiLearn, ArmingTimesOutAndIgnoresUnknownIds)
{
    // The change count rises once for arming and once for the time-out, hence count + 2 below; an
    // unknown id raises nothing.
    const int count = p().midiLearnChangeCount.load();
    p().midiLearnArm ("no_such_param", 0);
    EXPECT_TRUE (p().armedId.isEmpty());
    EXPECT_EQ (p().midiLearnChangeCount.load(), count);

    p().midiLearnArm ("bright", 0xFFFFF000u); // the millisecond counter wraps during the wait
    // The counter wraps 4096 ms after arming, so the elapsed time comes out right only as an
    // unsigned difference: 14999 still waits and 15000 ends it.
    p().midiLearnPoll (0xFFFFF000u + 14999);
    EXPECT_EQ (p().armedId, "bright");
    p().midiLearnPoll (0xFFFFF000u + 15000);
    EXPECT_TRUE (p().armedId.isEmpty());
    EXPECT_EQ (p().midiLearnChangeCount.load(), count + 2);
    EXPECT_TRUE (p().lastLearnedId.isEmpty());
}

TEST_F (ProcessorMidiLearn, AnArmStampedAheadOfThePollWaitsTheFullTimeOutFromThePoll)
{
    // The stamp may lie ahead of the poll's now (seconds, or across the
    // counter's wrap); the arm then neither times out at once nor waits longer
    // than the time-out from the first poll that sees it.
    for (const juce::uint32 poll : { 1000000u, 0xFFFFFF00u })
    {
        // 20000 is longer than the time-out itself, and 900 added to 0xFFFFFF00 passes the wrap,
        // which is 256 ms away.
        for (const juce::uint32 ahead : { 1u, 900u, 20000u })
        {
            SCOPED_TRACE (juce::String (poll) + " + " + juce::String (ahead));
            p().midiLearnArm ("bright", poll + ahead);
            // With a stamp 1 ms ahead, a plain unsigned difference would be 4294967295 ms and
            // would end the arm at once. The 15000 ms are counted from this poll instead.
            p().midiLearnPoll (poll);
            EXPECT_EQ (p().armedId, "bright");
            p().midiLearnPoll (poll + 14999);
            EXPECT_EQ (p().armedId, "bright");
            p().midiLearnPoll (poll + 15000);
            EXPECT_TRUE (p().armedId.isEmpty());
        }
    }
}

TEST_F (ProcessorMidiLearn, BindingsAreSharedBetweenInstancesAndForgettingClearsTheSetting)
{
    TestHost other;
    auto& q = other.vesk();
    q.midiLearnPoll (0);

    learn ("bright", 40, 0);
    // Another instance's binding is adopted in q's own poll, so until then q keeps its old map.
    EXPECT_TRUE (q.learnMap.ids[40].isEmpty());
    q.midiLearnPoll (16);
    EXPECT_EQ (q.learnMap.ids[40], "bright");
    EXPECT_EQ (q.settings().getText ("midiLearnMap"), "40=bright");

    // A value captured by q before it adopted the binding is not applied.
    auto* qBright = q.getParameterState().getParameter ("bright");
    const float before = qBright->getValue();
    q.midiLearnPoll (32);
    EXPECT_FLOAT_EQ (qBright->getValue(), before);

    // Forgetting works from either instance, whichever learned the binding. With the last binding
    // gone the key is removed rather than stored as empty text, and p follows at its next poll.
    q.midiLearnForgetCc (40);
    q.midiLearnForgetCc (200); // ignored
    EXPECT_FALSE (q.settings().containsKey ("midiLearnMap"));
    p().midiLearnPoll (48);
    EXPECT_TRUE (p().learnMap.ids[40].isEmpty());
    EXPECT_FALSE (p().settings().containsKey ("midiLearnMap"));
}

TEST_F (ProcessorMidiLearn, DeletingAnInstanceClosesOpenGestures)
{
    // Declared outside the block because the processor's destruction still calls this listener.
    GestureCounter gestures;
    {
        TestHost other;
        auto& q = other.vesk();
        q.midiLearnArm ("bright", 0);
        sendCc (q, 50, 1);
        q.midiLearnPoll (10);
        // Added after learning, so the counter sees just the gesture opened by the value 90.
        q.getParameterState().getParameter ("bright")->addListener (&gestures);
        sendCc (q, 50, 90);
        // The gesture opened here would end by itself at 320, but no further poll comes; leaving
        // the block has to end it.
        q.midiLearnPoll (20);
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 0);
    }
    EXPECT_EQ (gestures.ends, 1);
}

TEST_F (ProcessorMidiLearn, FlagFileSwitchesOnTheDebugLog)
{
    const auto folder = GlobalUiSettings::settingsFile().getParentDirectory();
    ASSERT_TRUE (folder.createDirectory());
    const auto flag = folder.getChildFile ("Vesk_midilearn_debug.flag");
    const auto logFile = folder.getChildFile ("Vesk_midilearn.log");
    // The flag is written before the host is built, because the switch is expected to be on
    // straight after construction.
    ASSERT_TRUE (flag.replaceWithText ("on"));
    // Old text would satisfy the checks below, since the log is appended to.
    logFile.deleteFile();
    {
        TestHost other;
        auto& q = other.vesk();
        ASSERT_TRUE (q.isMidiLearnDebugOn());
        q.midiLearnArm ("bright", 0);
        sendCc (q, 60, 1);
        q.midiLearnPoll (10);
        sendCc (q, 60, 64);
        q.midiLearnPoll (20);
        // 380 ms after the last move, past the 300 ms limit, so the gesture's end is logged as
        // well.
        q.midiLearnPoll (400);
    }
    // Read after the instance is gone, so that what it still had to write is in the file.
    const auto text = logFile.loadFileAsString();
    EXPECT_TRUE (text.contains (" cc60 CC-IN (value a) a=0.5039 b=0.0000 [")) << text;
    EXPECT_TRUE (text.contains (" cc60 APPLY  (wrote a, was b) a=")) << text;
    EXPECT_TRUE (text.contains (" cc60 GEST-BEGIN a=0.0000 b=0.0000 [msg-thread]\r\n")) << text;
    EXPECT_TRUE (text.contains (" cc60 GEST-END")) << text;
    flag.deleteFile();
    logFile.deleteFile();
}
