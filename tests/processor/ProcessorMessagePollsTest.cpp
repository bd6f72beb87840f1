// The message thread's polls of what the audio thread leaves it sleep once
// no audio block arrives between two of them (no timer of theirs, nor the
// parameter state's flush, runs), and what the next blocks, parameter moves,
// slot edits and other instances leave still reaches its destination. The
// first test runs the polls on its own clock, as an open editor's refresh
// does; the others run the message loop until the outcome shows.
#include "processor/PluginProcessor.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
constexpr int waitMs = 5000;

bool restsSoon (VeskAudioProcessor& p)
{
    return vesktest::TestHost::pumpMessagesUntil ([&p] { return p.messagePollsResting(); }, waitMs);
}

/** Binds a controller to a parameter in every instance of the process, and clears it again. */
struct SharedBinding
{
    SharedBinding (VeskAudioProcessor& p, int controller, const juce::String& id) : owner (p), cc (controller)
    {
        for (auto& bound : owner.learnMap.ids)
            bound.clear();
        owner.learnMap.bind (cc, id);
        owner.midiLearnPublish();
    }
    ~SharedBinding()
    {
        owner.learnMap.ids[(size_t) cc].clear();
        owner.midiLearnPublish();
    }
    VeskAudioProcessor& owner;
    int cc;
};

float treeValue (VeskAudioProcessor& p, const juce::String& id)
{
    return (float) p.getParameterState().state.getChildWithProperty ("id", id).getProperty ("value");
}
} // namespace

TEST (ProcessorMessagePolls, RestWhileNoBlockArrivesAndStillDeliverTheNextBlocksControllers)
{
    vesktest::TestHost host;
    auto& p = host.vesk();
    host.prepare (48000.0, 256);
    p.rideMessagePolls (true);
    const double t0 = juce::Time::getMillisecondCounterHiRes();
    int polls = 0;
    const auto poll = [&] { p.runMessagePollsIfDue (t0 + 1000.0 * ++polls); };

    for (auto& id : p.learnMap.ids)
        id.clear();
    p.learnMap.bind (21, "bright");
    p.midiLearnPublish();
    auto* bright = p.getParameterState().getParameter ("bright");
    bright->setValueNotifyingHost (0.0f);

    host.render (2);
    poll();
    EXPECT_FALSE (p.messagePollsResting());
    poll();
    EXPECT_TRUE (p.messagePollsResting());
    poll();
    EXPECT_TRUE (p.messagePollsResting());

    // The stream comes back with a bound controller's move: the next poll
    // takes up the quick spacing and applies it.
    host.addMidi (juce::MidiMessage::controllerEvent (1, 21, 127), host.samplesRendered() + 10);
    host.render (1);
    EXPECT_FLOAT_EQ (bright->getValue(), 0.0f);
    poll();
    EXPECT_FALSE (p.messagePollsResting());
    EXPECT_FLOAT_EQ (bright->getValue(), 1.0f);

    // A prepare (a stream about to start) wakes the polls without a block.
    poll();
    ASSERT_TRUE (p.messagePollsResting());
    host.prepare (44100.0, 128);
    EXPECT_FALSE (p.messagePollsResting());

    // The refresh stops with the polls asleep: no timer starts for them.
    poll();
    ASSERT_TRUE (p.messagePollsResting());
    p.learnMap.ids[21].clear();
    p.midiLearnPublish();
    p.rideMessagePolls (false);
    EXPECT_TRUE (p.messagePollsResting());
}

TEST (ProcessorMessagePolls, SleepOnTheirOwnTimerAndTheNextBlockWakesThemWithItsControllers)
{
    vesktest::TestHost host;
    auto& p = host.vesk();
    host.prepare (48000.0, 256);
    const SharedBinding binding (p, 22, "soft");
    auto* soft = p.getParameterState().getParameter ("soft");
    soft->setValueNotifyingHost (0.0f);

    host.render (2);
    ASSERT_TRUE (restsSoon (p));
    // Nothing moves: nothing wakes them.
    vesktest::TestHost::pumpMessages (120);
    EXPECT_TRUE (p.messagePollsResting());

    host.addMidi (juce::MidiMessage::controllerEvent (1, 22, 127), host.samplesRendered() + 3);
    host.render (1);
    EXPECT_TRUE (vesktest::TestHost::pumpMessagesUntil ([&] { return soft->getValue() == 1.0f; }, waitMs));
    EXPECT_TRUE (restsSoon (p));
}

TEST (ProcessorMessagePolls, AParameterMovedWhileTheyRestReachesTheStateTreeFromAnyThread)
{
    vesktest::TestHost host;
    auto& p = host.vesk();
    host.prepare (48000.0, 256);
    host.render (1);
    auto* param = p.getParameterState().getParameter ("bright");

    for (const float normalised : { 0.7f, 0.2f, 0.9f })
    {
        ASSERT_TRUE (restsSoon (p));
        // The first move comes from the message thread, the others from another one.
        const auto move = [param, normalised] { param->setValueNotifyingHost (normalised); };
        if (normalised == 0.7f)
            move();
        else
            std::thread (move).join();
        const float expected = param->convertFrom0to1 (normalised);
        EXPECT_TRUE (vesktest::TestHost::pumpMessagesUntil (
            [&] { return treeValue (p, "bright") == expected && p.messagePollsResting(); }, waitMs))
            << normalised;
    }
}

TEST (ProcessorMessagePolls, AMapAnotherInstancePublishesReachesOneAtRestBeforeItsNextBlock)
{
    vesktest::TestHost first, second;
    first.prepare (48000.0, 256);
    second.prepare (48000.0, 256);
    first.render (1);
    second.render (1);
    ASSERT_TRUE (restsSoon (first.vesk()));
    ASSERT_TRUE (restsSoon (second.vesk()));

    const SharedBinding binding (second.vesk(), 23, "full");
    auto& resting = first.vesk();
    EXPECT_TRUE (vesktest::TestHost::pumpMessagesUntil ([&] { return resting.learnMap.ids[23] == "full"; }, waitMs));
    ASSERT_TRUE (restsSoon (resting));

    // The first block after the rest already carries a move of the new binding.
    auto* full = resting.getParameterState().getParameter ("full");
    full->setValueNotifyingHost (0.0f);
    ASSERT_TRUE (restsSoon (resting));
    first.addMidi (juce::MidiMessage::controllerEvent (1, 23, 127), first.samplesRendered());
    first.render (1);
    EXPECT_TRUE (vesktest::TestHost::pumpMessagesUntil ([&] { return full->getValue() == 1.0f; }, waitMs));
}

TEST (ProcessorMessagePolls, ASlotBlockReplacedWhileTheyRestIsFreedAndTheyRestAgain)
{
    vesktest::TestHost host;
    auto& p = host.vesk();
    host.prepare (48000.0, 256);
    host.render (1);
    ASSERT_TRUE (restsSoon (p));

    auto snapshot = p.getSlotSnapshot (4);
    p.editSlotSnapshot (4, snapshot, nullptr);
    EXPECT_FALSE (p.messagePollsResting());
    EXPECT_TRUE (restsSoon (p));
}
