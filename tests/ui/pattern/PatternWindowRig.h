#pragma once

#include "processor/PluginProcessor.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/TestDisplays.h"
#include "ui/editor/EditorOnDesktop.h"
#include "ui/pattern/VeskPatternWindow.h"

#include <memory>

namespace vesktest::ui
{
/** The editor on the desktop with PLAY expanded, on a display tall enough
    for the pattern window's default size; the window opened through the
    PLAY panel's EDIT button and driven through its own peer. */
struct PatternWindowRig : EditorOnDesktop
{
    PatternWindowRig()
    {
        processor().getParameterState().state.setProperty (VeskEditorContent::collapseKey (Play), false, nullptr);
        open();
        undo().clearUndoHistory();
    }

    VeskPatternWindow& openByEdit()
    {
        auto& edit = panel().playEditButton;
        driver->click (at (panel().getLocalPoint (&edit, edit.getLocalBounds().getCentre())));
        if (panel().popouts.patternWindow != nullptr)
            windowDriver = std::make_unique<PeerDriver> (window());
        return content();
    }

    VeskPatternWindow& content() { return window().content; }
    VeskDesktopContentWindow<VeskPatternWindow>& window() { return *panel().popouts.patternWindow; }
    bool showing() { return veskPopoutShowing (panel().popouts.patternWindow); }
    juce::Point<int> inWindow (juce::Component& c) { return window().getLocalPoint (&c, c.getLocalBounds().getCentre()); }
    void clickInWindow (juce::Component& c) { windowDriver->click (inWindow (c)); }
    juce::StringArray undoNames() { return undo().getUndoDescriptions(); }

    ScopedDisplays displays { { displayOf ({ 0, 0, 2560, 1600 }) } };
    std::unique_ptr<PeerDriver> windowDriver;
};
} // namespace vesktest::ui
