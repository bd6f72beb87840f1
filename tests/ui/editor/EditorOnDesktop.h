#pragma once

#include "PanelRig.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/UiFixture.h"
#include "ui/editor/PluginEditor.h"

#include <memory>

namespace vesktest::ui
{
/** The whole editor as a window on the test desktop, driven through its
    peer; points are given in panel coordinates and mapped into the window.
    Every section starts collapsed (a test opens what it needs before `open`),
    so what a test clicks fits on any display. */
struct EditorOnDesktop : PanelRig
{
    EditorOnDesktop() { setAllCollapsed (true); }

    ~EditorOnDesktop()
    {
        driver.reset();
        window.reset();
        editor.reset();
    }

    VeskEditorContent& open()
    {
        editor = std::make_unique<VeskAudioProcessorEditor> (processor());
        window = std::make_unique<DesktopWindow> (*editor, juce::Point<int> (0, 0));
        driver = std::make_unique<PeerDriver> (*editor);
        return editor->panel();
    }

    VeskEditorContent& panel() { return editor->panel(); }

    /** Window coordinates of a point of the panel. */
    juce::Point<int> at (juce::Point<int> panelPoint) { return editor->getLocalPoint (&panel(), panelPoint); }
    juce::Point<int> centre (juce::Rectangle<int> panelRect) { return at (panelRect.getCentre()); }

    /** Runs the panel's 33 ms poll. */
    void tick (int times = 1)
    {
        for (int i = 0; i < times; ++i)
            panel().timerCallback();
    }

    /** Parameter changes reach the state tree, and so the undo history, when the
        parameter state flushes them (on its own timer; a copy of the state flushes too). */
    void flushParameters() { processor().getParameterState().copyState(); }

    juce::UndoManager& undo() { return processor().getUndoManager(); }
    int undoSteps() { return undo().getUndoDescriptions().size(); }

    std::unique_ptr<VeskAudioProcessorEditor> editor;
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<PeerDriver> driver;
};
} // namespace vesktest::ui
