#include "ui/editor/PanelPollClock.h"

PanelPollClock::PanelPollClock (juce::Component& panel, std::function<void()> pollIn)
    : poll (std::move (pollIn)), blank (&panel, [this] { onBlank(); })
{
    startTimer (pollMs);
}

PanelPollClock::~PanelPollClock() { stopTimer(); }

void PanelPollClock::onBlank()
{
    const double now = juce::Time::getMillisecondCounterHiRes();
    lastBlankMs = now;
    if (getTimerInterval() != watchMs)
        startTimer (watchMs);
    if (now - lastPollMs < pollMs - earlyMs)
        return;
    lastPollMs = now;
    poll();
}

void PanelPollClock::timerCallback()
{
    const double now = juce::Time::getMillisecondCounterHiRes();
    if (now - lastBlankMs < 2 * watchMs)
        return;
    if (getTimerInterval() != pollMs)
        startTimer (pollMs);
    lastPollMs = now;
    poll();
}
