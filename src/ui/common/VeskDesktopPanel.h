#pragma once

#include "ui/common/VeskDisplays.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <limits>

class VeskAudioProcessor;

/** Dragging a borderless desktop window by a handle its content provides, and
    following the editor: every 33 ms the window is kept always on top and
    moved by as much as the editor moved, keeping the offset the user gave it.
    Message thread. */
class VeskDesktopPanel : private juce::Timer
{
public:
    /** Keeps a dragged window on the display that holds most of it. */
    class DisplayConstrainer : public juce::ComponentBoundsConstrainer
    {
    public:
        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                          const juce::Rectangle<int>& limits, bool top, bool left, bool bottom, bool right) override;
    };

    explicit VeskDesktopPanel (juce::Component& window);
    ~VeskDesktopPanel() override;

    /** Window coordinates in which a press starts a drag of the window. */
    virtual juce::Rectangle<int> getDragHandleBounds() const = 0;

    /** Starts following the component (the timer at 33 ms unless it runs). */
    void startFollowing (juce::Component& component);
    /** Stops the timer and forgets the followed component. */
    void stopFollowing();
    /** One tick of the follow timer. */
    void followTick() { timerCallback(); }
    bool isFollowTimerRunning() const { return isTimerRunning(); }

    /** The drag routines; the event may come from any component of the window. */
    void dragPress (const juce::MouseEvent& e);
    void dragMove (const juce::MouseEvent& e);
    /** Ends a drag. */
    void dragRelease() { dragging = false; }
    /** The dragging hand inside the handle, else the parent's cursor. */
    juce::MouseCursor dragCursorAt (juce::Point<int> windowPos) const;

    juce::Component* window;
    juce::Component* followed = nullptr;
    juce::Point<int> lastFollowedPos, followOffset, lastWindowPos;
    bool dragging = false;
    juce::ComponentDragger dragger;
    DisplayConstrainer displayConstrainer;

private:
    void timerCallback() override;
};

/** Geometry rules shared by every pop-out window. */
namespace veskdesktop
{
constexpr int noPosition = std::numeric_limits<int>::min();
constexpr int noRequestedWidth = 1000000;

/** What the settings hold for a window name (defaults where nothing is stored). */
struct StoredGeometry
{
    double zoom = 1.0;
    int w = 0, h = 0, x = noPosition, y = noPosition;
};
StoredGeometry readGeometry (VeskAudioProcessor& processor, const juce::String& name);
/** Writes one of the window's settings. */
void storeSetting (VeskAudioProcessor& processor, const juce::String& key, const juce::var& value);

/** The user area of the display that holds most of the rectangle, or
    `fallback` without displays. */
juce::Rectangle<int> userAreaFor (juce::Rectangle<int> r, juce::Rectangle<int> fallback,
                                  const veskdisplays::List& displays);

/** A length raised to the scaled minimum (unless the area is smaller still)
    and cut to the area's length. */
int clampLength (int length, int scaledMinimum, int areaLength);

/** A position moved into the area for a window of that size (never left of
    or above the area). */
juce::Point<int> placeInArea (juce::Point<int> position, juce::Point<int> size, juce::Rectangle<int> area);

/** One wheel step of the zoom: ±0.1 on the 0.1 grid within 0.6..2.0; returns
    the old zoom when the step changes nothing. */
double wheelZoom (double zoom, float deltaY);

/** Sets the window's always-on-top flag unless it could be made a child
    window of the owner's native window. */
void keepAboveOwner (juce::Component& window, juce::Component* owner);

/** The size fitting that a pane-fitting window's resize border applies. */
class FitConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                      const juce::Rectangle<int>& limits, bool top, bool left, bool bottom, bool right) override;

    /** Physical width → physical size; empty except for pane-fitting windows. */
    std::function<juce::Point<int> (int)> fitSize;
};
} // namespace veskdesktop

/** The six-pixel resize border of a pop-out window; stores the geometry once
    the resize ends. */
class VeskDesktopWindowResizeBorder : public juce::ResizableBorderComponent
{
public:
    using juce::ResizableBorderComponent::ResizableBorderComponent;

    void mouseUp (const juce::MouseEvent& e) override;

    std::function<void()> onResizeEnd;
};
