#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

namespace vesktest::ui
{
/** Drives a window on the desktop through its peer, the way the windowing
    system does: window coordinates, explicit modifiers (also made the current
    modifiers) and increasing timestamps, so the framework's own hit testing,
    mouse listeners, double-click timing and drag thresholds all run. */
class PeerDriver
{
public:
    explicit PeerDriver (juce::Component& window);

    void click (juce::Point<int> at, juce::ModifierKeys mods = {});
    /** A right click, with extra modifiers such as Shift when given. */
    void rightClick (juce::Point<int> at, juce::ModifierKeys mods = {});
    /** A click with the command key (Ctrl on this platform). */
    void commandClick (juce::Point<int> at);
    void doubleClick (juce::Point<int> at, juce::ModifierKeys mods = {});
    /** A press, moves and release with the given button held (the left one unless told). */
    void drag (juce::Point<int> from, juce::Point<int> to, int steps = 8, juce::ModifierKeys mods = {},
               juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier);
    /** A press, then moves each with its own modifiers (the left button held), and the
        release at the last point: for gestures whose modifiers change on the way. */
    void drag (juce::Point<int> from, const std::vector<std::pair<juce::Point<int>, juce::ModifierKeys>>& moves,
               juce::ModifierKeys pressMods = {});
    /** A drag in parts, for gestures that read the clock between moves: the press, moves with the
        button still held, and the release. */
    void pressAt (juce::Point<int> at, juce::ModifierKeys mods = {},
                  juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier);
    void moveHeldTo (juce::Point<int> at);
    void releaseAt (juce::Point<int> at);
    void wheel (juce::Point<int> at, float deltaY, juce::ModifierKeys mods = {}, float deltaX = 0.0f);
    /** A move with no button held, with modifiers such as Alt when given. */
    void hover (juce::Point<int> at, juce::ModifierKeys mods = {});
    void keyPress (const juce::KeyPress& key);
    /** Types each character into the focused component. */
    void type (const juce::String& text);
    /** Clicks the target to give it focus, then types. */
    void typeInto (juce::Component& target, const juce::String& text);

    /** Files dragged from the desktop over a point of the window, as the
        windowing system reports them; whether a target there wants them. */
    bool dragFilesOver (const juce::StringArray& files, juce::Point<int> at);
    /** The same files let go at the point. */
    void dropFiles (const juce::StringArray& files, juce::Point<int> at);

    /** Window coordinates of a component's centre. */
    juce::Point<int> centreOf (const juce::Component& c) const;

private:
    void send (juce::Point<int> at, juce::ModifierKeys mods);
    void press (juce::Point<int> at, juce::ModifierKeys mods, juce::ModifierKeys::Flags button);
    juce::ComponentPeer& peer() const;

    juce::Component& window;
    juce::int64 time;
    juce::ModifierKeys held;
};
} // namespace vesktest::ui
