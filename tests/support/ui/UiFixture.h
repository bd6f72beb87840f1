#pragma once

#include "support/TestHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vesktest::ui
{
/** Makes the test display ready for the framework's windows. A bare Xvfb
    has no window manager, so the window-manager atoms the framework sets on
    its windows do not exist yet and the X server would reject them; this
    creates them once, when the test program starts. */
void prepareDisplay();

/** Puts a component on the Xvfb desktop as its own window while it lives.
    Without a window manager the window sits exactly where it is put. */
class DesktopWindow
{
public:
    explicit DesktopWindow (juce::Component& component, juce::Point<int> topLeft = { 40, 40 });
    ~DesktopWindow();

    juce::ComponentPeer& peer() const;

private:
    juce::Component& component;
};

/** A processor through the test host (prepared, a few blocks rendered) and
    its editor, created on first use; `showOnDesktop` opens the whole editor
    as a window for pointer and window tests. */
class EditorFixture
{
public:
    EditorFixture();
    ~EditorFixture();

    TestHost& host() noexcept { return testHost; }
    juce::AudioProcessorEditor& editor();
    void showOnDesktop (juce::Point<int> topLeft = { 40, 40 });

private:
    TestHost testHost;
    std::unique_ptr<juce::AudioProcessorEditor> editorWindow;
    std::unique_ptr<DesktopWindow> window;
};

/** Runs the message loop until everything posted before the call has run
    (a posted marker came through); false when the bound ran out first. */
bool drainMessages (int maxRounds = 200);

/** Gives `component`'s window the keyboard focus and runs the message loop
    until the display has moved it there and the focus events that follow
    have run; false when the bound ran out first. A newly opened window gets
    its focus events late, and a text field being edited in it when they
    arrive loses its focus and closes. */
bool settleFocusOn (juce::Component& component, int maxRounds = 200);
} // namespace vesktest::ui
