/*
 * Switches the poll between two drivers, the vertical blank and a timer, with lastBlankMs and
 * lastPollMs as the shared record of which is alive and when work is next due.
 */
#include "ui/editor/PanelPollClock.h"

PanelPollClock::PanelPollClock (juce::Component& panel, std::function<void()> pollIn, Rider riderIn)
    : poll (std::move (pollIn)), rider (std::move (riderIn)), blank (&panel, [this] { onBlank(); })
{
    startTimer (pollMs);
}

PanelPollClock::~PanelPollClock()
{
    stopTimer();
    setRiding (false);
}

void PanelPollClock::setRiding (bool on)
{
    if (on == riding || ! rider.ride)
        return;
    riding = on;
    rider.ride (on);
}

void PanelPollClock::onBlank()
{
    const double now = juce::Time::getMillisecondCounterHiRes();
    lastBlankMs = now;
    if (getTimerInterval() != watchMs)
        startTimer (watchMs);
    setRiding (true);
    if (riding && rider.blank)
        rider.blank (now);
    // At 60 Hz the first blank after a poll comes at about 16.7 ms, under the limit of 28, and is
    // skipped; the second, at 33.3, polls.
    if (now - lastPollMs < pollMs - earlyMs)
        return;
    lastPollMs = now;
    poll();
}

void PanelPollClock::timerCallback()
{
    const double now = juce::Time::getMillisecondCounterHiRes();
    // Blanks count as stopped only after 500 ms without one.
    if (now - lastBlankMs < 2 * watchMs)
        return;
    if (getTimerInterval() != pollMs)
        startTimer (pollMs);
    setRiding (false);
    lastPollMs = now;
    poll();
}
