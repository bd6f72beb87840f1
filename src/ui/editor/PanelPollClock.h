#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Runs the panel's poll about every 33 ms. While the panel is on screen the
    poll rides on the display's vertical blank, which wakes the message thread
    anyway: a timer of its own would add some thirty wake-ups a second of the
    framework's timer thread and the message loop, the larger part of what an
    idle editor costs. Without blanks (no window yet, or a host whose window
    gets none) its own timer runs the poll, and a slow watch notices when the
    blanks stop. Message thread only. */
class PanelPollClock : private juce::Timer
{
public:
    /** Another owner's periodic work that rides on the same blanks while
        they drive the poll, so its own timer can rest: `ride` says when it
        starts (true) and stops (false) riding, `blank` runs on each blank
        with the blank's time and does what is due. */
    struct Rider
    {
        std::function<void (bool riding)> ride;
        std::function<void (double nowMs)> blank;
    };

    PanelPollClock (juce::Component& panel, std::function<void()> poll, Rider rider = {});
    ~PanelPollClock() override;

    static constexpr int pollMs = 33;

private:
    void timerCallback() override;
    void onBlank();

    void setRiding (bool);

    std::function<void()> poll;
    Rider rider;
    bool riding = false;
    juce::VBlankAttachment blank;
    double lastPollMs = 0.0, lastBlankMs = -1.0e9;

    /** How often the timer looks whether blanks still arrive while they drive the poll. */
    static constexpr int watchMs = 250;
    /** A blank that comes up to this much early still polls: at 100 Hz every third blank, at 60 Hz every second. */
    static constexpr int earlyMs = 5;
};
