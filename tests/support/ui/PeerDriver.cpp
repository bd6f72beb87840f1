/*
 * Turns test gestures into the raw mouse, wheel, file-drag and key calls a window's peer takes.
 * Pointer gestures go through send, which moves one running clock forward, sets the current
 * modifiers and passes on a position with its button state; JUCE derives presses, drags and
 * releases from how that state changes between calls. Whole gestures first add a long pause, so
 * none merges with the one before, while pressAt, moveHeldTo and releaseAt share the held
 * modifiers across calls. The window has to be on the desktop before any of this runs.
 */
#include "support/ui/PeerDriver.h"

namespace vesktest::ui
{
namespace
{
constexpr int stepMs = 16;
constexpr int apartMs = 1000; // keeps separate clicks from reading as a double click
} // namespace

// The wall clock is read only here; later stamps grow by the constants above, so the gaps between
// events don't depend on the machine's speed.
PeerDriver::PeerDriver (juce::Component& w) : window (w), time (juce::Time::currentTimeMillis()) {}

juce::ComponentPeer& PeerDriver::peer() const
{
    auto* p = window.getPeer();
    jassert (p != nullptr); // the window must be on the desktop
    return *p;
}

void PeerDriver::send (juce::Point<int> at, juce::ModifierKeys mods)
{
    time += stepMs;
    // Set before the dispatch, because JUCE takes an event's keyboard modifiers from this global
    // and only the buttons from the argument.
    juce::ModifierKeys::currentModifiers = mods;
    peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
}

// Arrives with no button, then goes down and up at the same point. Button flags in mods are
// dropped, so only the given button is held.
void PeerDriver::press (juce::Point<int> at, juce::ModifierKeys mods, juce::ModifierKeys::Flags button)
{
    send (at, mods.withoutMouseButtons());
    send (at, mods.withoutMouseButtons().withFlags (button));
    send (at, mods.withoutMouseButtons());
}

void PeerDriver::click (juce::Point<int> at, juce::ModifierKeys mods)
{
    time += apartMs;
    press (at, mods, juce::ModifierKeys::leftButtonModifier);
}

void PeerDriver::rightClick (juce::Point<int> at, juce::ModifierKeys mods)
{
    time += apartMs;
    press (at, mods, juce::ModifierKeys::rightButtonModifier);
}

void PeerDriver::commandClick (juce::Point<int> at) { click (at, juce::ModifierKeys (juce::ModifierKeys::commandModifier)); }

void PeerDriver::doubleClick (juce::Point<int> at, juce::ModifierKeys mods)
{
    // One pause before both presses and none between: the second button-down comes three steps, 48
    // ms, after the first. Two click calls put 1048 ms between theirs.
    time += apartMs;
    press (at, mods, juce::ModifierKeys::leftButtonModifier);
    press (at, mods, juce::ModifierKeys::leftButtonModifier);
}

void PeerDriver::drag (juce::Point<int> from, juce::Point<int> to, int steps, juce::ModifierKeys mods,
                       juce::ModifierKeys::Flags button)
{
    time += apartMs;
    const auto plain = mods.withoutMouseButtons();
    const auto held = plain.withFlags (button);
    send (from, plain);
    send (from, held);
    // With no steps the button would go up at the end point without a single held move, so there
    // is at least one.
    steps = juce::jmax (1, steps);
    // Multiplying before dividing makes the last move land exactly on the end: 30 px in 8 steps
    // gives 3, 7, 11, 15, 18, 22, 26, 30.
    for (int i = 1; i <= steps; ++i)
        send (from + (to - from) * i / steps, held);
    send (to, plain);
}

void PeerDriver::drag (juce::Point<int> from, const std::vector<std::pair<juce::Point<int>, juce::ModifierKeys>>& moves,
                       juce::ModifierKeys pressMods)
{
    time += apartMs;
    const auto holding = [] (juce::ModifierKeys m) {
        return m.withoutMouseButtons().withFlags (juce::ModifierKeys::leftButtonModifier);
    };
    send (from, pressMods.withoutMouseButtons());
    send (from, holding (pressMods));
    // Starts as the press itself, so an empty list of moves still releases, at the starting point.
    auto last = std::make_pair (from, pressMods);
    for (const auto& move : moves)
    {
        send (move.first, holding (move.second));
        last = move;
    }
    send (last.first, last.second.withoutMouseButtons());
}

void PeerDriver::pressAt (juce::Point<int> at, juce::ModifierKeys mods, juce::ModifierKeys::Flags button)
{
    time += apartMs;
    held = mods.withoutMouseButtons().withFlags (button);
    send (at, mods.withoutMouseButtons());
    send (at, held);
}

void PeerDriver::moveHeldTo (juce::Point<int> at) { send (at, held); }

// Releases with the keyboard modifiers of the press, then forgets them; a moveHeldTo after this is
// a plain move.
void PeerDriver::releaseAt (juce::Point<int> at)
{
    send (at, held.withoutMouseButtons());
    held = {};
}

void PeerDriver::wheel (juce::Point<int> at, float deltaY, juce::ModifierKeys mods, float deltaX)
{
    // The wheel call carries no modifiers, so this move sets them as well as placing the pointer.
    // The extra step below gives the wheel a later stamp than the move.
    send (at, mods.withoutMouseButtons());
    time += stepMs;
    juce::MouseWheelDetails details;
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), time, details);
}

void PeerDriver::hover (juce::Point<int> at, juce::ModifierKeys mods) { send (at, mods.withoutMouseButtons()); }

bool PeerDriver::dragFilesOver (const juce::StringArray& files, juce::Point<int> at)
{
    return peer().handleDragMove ({ files, {}, at });
}

// JUCE delivers the drop in a posted message, so the target hears of it only once the message loop
// has run.
void PeerDriver::dropFiles (const juce::StringArray& files, juce::Point<int> at)
{
    peer().handleDragDrop ({ files, {}, at });
}

void PeerDriver::keyPress (const juce::KeyPress& key)
{
    juce::ModifierKeys::currentModifiers = key.getModifiers();
    peer().handleKeyPress (key);
    // Cleared so that a shortcut's modifiers don't stay current after the key.
    juce::ModifierKeys::currentModifiers = {};
}

void PeerDriver::type (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        keyPress (juce::KeyPress ((int) c, juce::ModifierKeys(), c));
    }
}

void PeerDriver::typeInto (juce::Component& target, const juce::String& text)
{
    click (centreOf (target));
    // A click moves the focus only to a component that takes it on clicks, so it is also asked for
    // directly.
    target.grabKeyboardFocus();
    type (text);
}

juce::Point<int> PeerDriver::centreOf (const juce::Component& c) const
{
    return window.getLocalPoint (&c, c.getLocalBounds().getCentre());
}
} // namespace vesktest::ui
