/*
 * Keeps a desktop window at a fixed offset from the component it follows, lets the user drag it,
 * and supplies helpers for stored geometry, clamping and zoom. `startFollowing` records both
 * positions and starts a timer that moves the window when the followed component moves. The timer
 * and `dragMove` share these positions and the offset: moving the window itself changes the
 * offset, while moving the followed component keeps it.
 */
#include "ui/common/VeskDesktopPanel.h"

#include "ui/common/VeskCursors.h"

#include "platform/WindowOwner.h"
#include "processor/PluginProcessor.h"

#include <cmath>

VeskDesktopPanel::VeskDesktopPanel (juce::Component& w) : window (&w) {}

VeskDesktopPanel::~VeskDesktopPanel() { stopTimer(); }

void VeskDesktopPanel::startFollowing (juce::Component& component)
{
    followed = &component;
    lastFollowedPos = component.getScreenPosition();
    lastWindowPos = window->getPosition();
    followOffset = lastWindowPos - lastFollowedPos;
    // A second call just switches the target; the running timer carries on.
    if (! isTimerRunning())
        startTimer (33);
}

void VeskDesktopPanel::stopFollowing()
{
    stopTimer();
    followed = nullptr;
}

void VeskDesktopPanel::timerCallback()
{
    if (followed == nullptr)
        return;
    // Done before the drag test so that the stacking is kept up during a drag too.
    veskdesktop::keepAboveOwner (*window, followed);
    if (dragging)
        return;

    // The window was moved by something other than this timer or a drag, so its new place becomes
    // the offset to keep. With the followed component at x 100, a move from 500 to 520 changes the
    // offset from 400 to 420.
    if (window->getPosition() != lastWindowPos)
    {
        lastWindowPos = window->getPosition();
        followOffset = lastWindowPos - followed->getScreenPosition();
    }
    const auto followedPos = followed->getScreenPosition();
    if (followedPos == lastFollowedPos)
        return;
    lastFollowedPos = followedPos;

    auto bounds = window->getBounds().withPosition (followedPos + followOffset);
    const auto displays = veskdisplays::current();
    if (const auto* display = veskdisplays::holdingMost (displays, followed->getScreenBounds()))
        bounds = veskdisplays::constrainedInto (bounds, display->userArea);
    window->setBounds (bounds);
    // Read back after constraining, so the next tick does not take a clamped position for a move
    // by the user. `followOffset` is left alone, and the window regains its old distance once
    // there is room.
    lastWindowPos = window->getPosition();
}

void VeskDesktopPanel::dragPress (const juce::MouseEvent& e)
{
    dragging = getDragHandleBounds().contains (e.getPosition());
    if (dragging)
        dragger.startDraggingComponent (window, e);
}

void VeskDesktopPanel::dragMove (const juce::MouseEvent& e)
{
    if (! dragging)
        return;
    dragger.dragComponent (window, e, &displayConstrainer);
    lastWindowPos = window->getPosition();
    if (followed != nullptr)
    {
        // Refreshed with the window position, so the first tick after the drag leaves the window
        // where it was dropped.
        lastFollowedPos = followed->getScreenPosition();
        followOffset = lastWindowPos - lastFollowedPos;
    }
}

juce::MouseCursor VeskDesktopPanel::dragCursorAt (juce::Point<int> windowPos) const
{
    return getDragHandleBounds().contains (windowPos) ? veskWindowDragCursor()
                                                      : juce::MouseCursor (juce::MouseCursor::ParentCursor);
}

void VeskDesktopPanel::DisplayConstrainer::checkBounds (juce::Rectangle<int>& bounds,
                                                        const juce::Rectangle<int>& previous,
                                                        const juce::Rectangle<int>& limits, bool top, bool left,
                                                        bool bottom, bool right)
{
    ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, top, left, bottom, right);
    const auto displays = veskdisplays::current();
    if (const auto* display = veskdisplays::holdingMost (displays, bounds))
        bounds = veskdisplays::constrainedInto (bounds, display->userArea);
}

namespace veskdesktop
{
StoredGeometry readGeometry (VeskAudioProcessor& processor, const juce::String& name)
{
    auto& settings = processor.settings();
    StoredGeometry g;
    // The defaults mark missing entries: zero sizes and `noPosition` make `openWindow` fall back
    // to its default size and centring.
    g.zoom = settings.getDouble (name + "Zoom", 1.0);
    g.w = settings.getInt (name + "W", 0);
    g.h = settings.getInt (name + "H", 0);
    g.x = settings.getInt (name + "X", noPosition);
    g.y = settings.getInt (name + "Y", noPosition);
    return g;
}

void storeSetting (VeskAudioProcessor& processor, const juce::String& key, const juce::var& value)
{
    processor.settings().setValue (key, value);
}

juce::Rectangle<int> userAreaFor (juce::Rectangle<int> r, juce::Rectangle<int> fallback,
                                  const veskdisplays::List& displays)
{
    const auto* display = veskdisplays::holdingMost (displays, r);
    return display != nullptr ? display->userArea : fallback;
}

int clampLength (int length, int scaledMinimum, int areaLength)
{
    // The area wins over the minimum: length 200 with minimum 300 and area 250 is raised to 300,
    // then cut to 250.
    if (juce::jmin (scaledMinimum, areaLength) > length)
        length = scaledMinimum;
    return juce::jmin (length, areaLength);
}

juce::Point<int> placeInArea (juce::Point<int> p, juce::Point<int> size, juce::Rectangle<int> area)
{
    // The left and top edges are applied last, so a window larger than the area starts at its
    // corner and overhangs to the right and below.
    p.x = juce::jmax (area.getX(), juce::jmin (p.x, area.getRight() - size.x));
    p.y = juce::jmax (area.getY(), juce::jmin (p.y, area.getBottom() - size.y));
    return p;
}

double wheelZoom (double zoom, float deltaY)
{
    const double step = deltaY > 0.0f ? 0.1 : -0.1;
    // Snaps to tenths: 1.04 turned up gives 1.14, which rounds to 1.1.
    const double next = juce::jlimit (0.6, 2.0, (double) std::lround ((zoom + step) * 10.0) / 10.0);
    const double diff = std::abs (next - zoom);
    // Hands back the exact old value when nothing really changed, as at the 0.6 and 2.0 limits,
    // because the caller compares with `==`.
    if (diff <= std::numeric_limits<double>::min()
        || diff <= juce::jmax (std::abs (next), std::abs (zoom)) * std::numeric_limits<double>::epsilon())
        return zoom;
    return next;
}

void keepAboveOwner (juce::Component& window, juce::Component* owner)
{
    // Linux has no child windows across processes: the window stays always on
    // top instead, and the follow timer keeps it placed by the editor.
    const bool parented = owner != nullptr && window.getPeer() != nullptr && owner->getPeer() != nullptr
                          && veskplatform::windows::attachToOwner (window, *owner);
    if (! parented)
        window.setAlwaysOnTop (true);
}

void FitConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                                  const juce::Rectangle<int>& limits, bool top, bool left, bool bottom, bool right)
{
    if (! fitSize)
    {
        ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, top, left, bottom, right);
        return;
    }
    // Only the dragged width counts; the height follows from `fitSize`, and the base class limits
    // are not applied here.
    const auto size = fitSize (bounds.getWidth());
    auto fitted = bounds.withSize (size.x, size.y);
    // Dragging the left edge must hold the right one still: with the right edge at 500 and a
    // fitted width of 320, x becomes 180.
    if (left)
        fitted.setX (previous.getRight() - size.x);
    if (top)
        fitted.setY (previous.getBottom() - size.y);
    juce::ignoreUnused (bottom, right);
    bounds = fitted;
}
} // namespace veskdesktop

void VeskDesktopWindowResizeBorder::mouseUp (const juce::MouseEvent& e)
{
    // The base class ends the resize first, so the callback sees the final bounds.
    juce::ResizableBorderComponent::mouseUp (e);
    if (onResizeEnd)
        onResizeEnd();
}
