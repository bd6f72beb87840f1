#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Whether a component shows, for work that runs on every tick of the poll
    (the animations): `juce::Component::isShowing`, but the window's
    minimised state, which the window system answers only by a round trip to
    the display server, is asked again only when the component has just come
    to show or `askMs` after the last ask. The component tree's own flags
    are read on every call. Message thread only. */
class ShowingWatch
{
public:
    explicit ShowingWatch (const juce::Component& component) : component (component) {}

    bool showing (double nowMs);

    /** How long a minimised state that was asked stays believed. */
    static constexpr double askMs = 250.0;

private:
    const juce::Component& component;
    bool shownLastTime = false, minimised = false;
    double askedMs = 0.0;
};
