#pragma once

#include "support/ui/DialogScript.h"
#include "support/ui/UiFixture.h"
#include "ui/common/PopoutRig.h"
#include "ui/common/VeskPaths.h"
#include "ui/presets/VeskPresetBrowser.h"

#include <memory>

namespace vesktest::ui
{
/** The preset browser window beside an editor stand-in (the pop-out rig:
    a fresh home, a processor, one 1920 × 1080 display, the stand-in at
    (300, 200), 900 × 700), with the dialogs scripted. `open` shows it as
    the editor's opener does, on the preset and section libraries of the
    fresh home. */
struct BrowserRig : PopoutRig
{
    BrowserRig() { browser = std::make_unique<VeskPresetBrowser>(); }

    void open()
    {
        browser->showBeside (&processor(), &anchor);
        content().presetsDir = VeskPaths::presetsDir();
        content().refreshLibrary();
        content().refreshSectionLibrary();
    }

    VeskPresetBrowserContent& content() { return browser->content; }

    /** Window coordinates of a point of the content (which the window scales by its zoom). */
    juce::Point<int> inWindow (const juce::Component& c, juce::Point<int> local) const
    {
        return browser->getLocalPoint (&c, local);
    }
    juce::Point<int> centreInWindow (const juce::Component& c) const
    {
        return inWindow (c, c.getLocalBounds().getCentre());
    }

    DialogScript script;
    std::unique_ptr<VeskPresetBrowser> browser;
};
} // namespace vesktest::ui
