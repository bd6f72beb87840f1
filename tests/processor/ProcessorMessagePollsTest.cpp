// The message thread's polls of what the audio thread leaves it drop to a
// slow watch once no audio block arrives between two of them, and what the
// next blocks leave still reaches its destination. The polls run on the
// test's clock, as they do on an open editor's refresh: no timer, no sleep.
#include "processor/PluginProcessor.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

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

    p.learnMap.ids[21].clear();
    p.midiLearnPublish();
    p.rideMessagePolls (false);
}
