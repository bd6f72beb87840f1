#include "processor/PluginProcessor.h"

// The message thread's polls of what the audio thread leaves it, their sleep
// while no block arrives, and everything that wakes them.

VeskAudioProcessor::PlaySlotSyncPoller::PlaySlotSyncPoller (VeskAudioProcessor& p) : owner (p) { startTimer (quickMs); }

VeskAudioProcessor::PlaySlotSyncPoller::~PlaySlotSyncPoller()
{
    cancelPendingUpdate();
    stopTimer();
}

void VeskAudioProcessor::PlaySlotSyncPoller::ride (bool riding)
{
    ridden = riding;
    if (riding)
        stopTimer();
    else if (! sleeping && ! isTimerRunning())
        startTimer (quickMs);
}

void VeskAudioProcessor::PlaySlotSyncPoller::runIfDue (double nowMs)
{
    if (nowMs - lastPollMs >= quickMs - earlyMs)
        timerCallback();
}

void VeskAudioProcessor::PlaySlotSyncPoller::wake()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        awaken();
    else
        triggerAsyncUpdate();
}

void VeskAudioProcessor::PlaySlotSyncPoller::timerCallback()
{
    lastPollMs = juce::Time::getMillisecondCounterHiRes();
    owner.pollPlaySlotSync();
    owner.latencyReport.poll();
    if (owner.midiLearnPoller != nullptr)
        owner.midiLearnPoller->restingPoll();
    const auto blocks = owner.blocksRendered.load();
    const bool audioRan = blocks != blocksSeen;
    blocksSeen = blocks;
    if (audioRan || owner.slotBank.holdsRetired())
    {
        if (sleeping)
            awaken();
    }
    else if (! sleeping)
    {
        fallAsleep();
    }
}

void VeskAudioProcessor::PlaySlotSyncPoller::fallAsleep()
{
    // The flag goes up before the block count is read again, and the audio
    // thread counts its block before it reads the flag: either this read
    // sees the new block, or that block sees the flag and wakes the polls.
    asleep.store (true);
    if (owner.blocksRendered.load() != blocksSeen)
    {
        asleep.store (false);
        return;
    }
    sleeping = true;
    stopTimer();
    owner.restParameterFlush();
}

void VeskAudioProcessor::PlaySlotSyncPoller::awaken()
{
    asleep.store (false);
    if (sleeping)
        owner.resumeParameterFlush();
    sleeping = false;
    if (! ridden && ! isTimerRunning())
        startTimer (quickMs);
}

void VeskAudioProcessor::ParameterMoveWake::audioProcessorParameterChanged (juce::AudioProcessor*, int, float)
{
    if (owner != nullptr && owner->playSlotSyncPoller != nullptr)
        owner->playSlotSyncPoller->wakeIfAsleep();
}

// The parameter state derives from the timer privately; a cast of this form
// is the conversion to such a base that the language allows.
juce::Timer& VeskAudioProcessor::parameterFlushTimer() noexcept { return (juce::Timer&) parameterState; }
const juce::Timer& VeskAudioProcessor::parameterFlushTimer() const noexcept { return (const juce::Timer&) parameterState; }

void VeskAudioProcessor::restParameterFlush()
{
    // Its callback is the flush (and starts the timer again).
    auto& flush = parameterFlushTimer();
    flush.timerCallback();
    flush.stopTimer();
}

void VeskAudioProcessor::resumeParameterFlush()
{
    // The spacing the parameter state takes after a flush that found a change.
    auto& flush = parameterFlushTimer();
    if (! flush.isTimerRunning())
        flush.startTimer (20);
}

void VeskAudioProcessor::rideMessagePolls (bool riding)
{
    if (playSlotSyncPoller != nullptr)
        playSlotSyncPoller->ride (riding);
}

void VeskAudioProcessor::runMessagePollsIfDue (double nowMs)
{
    if (playSlotSyncPoller != nullptr)
        playSlotSyncPoller->runIfDue (nowMs);
}

bool VeskAudioProcessor::messagePollsResting() const noexcept
{
    return playSlotSyncPoller != nullptr && playSlotSyncPoller->resting()
           && ! parameterFlushTimer().isTimerRunning();
}
